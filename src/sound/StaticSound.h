// A native sound played from the one audio-layer buffer of in-memory sound data.
#pragma once

#include "sound/CSound.h"

class StaticSound : public CSound
{
public:
    StaticSound() = default; // empty, for the pool; Init binds it
    // CSound's data constructor, then the data's buffer is attached.
    explicit StaticSound(CSoundData* data);
    ~StaticSound() override = default;

    // CSound::Init, then the data's buffer is attached to the source; false
    // (failed check logged) when there is no data or it has no buffer.
    bool Init(CSoundData* data);
    void Stop(int fadeOutMs) override;

private:
    bool AttachBuffer();
};
