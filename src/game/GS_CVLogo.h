// The maker-logo state: sprite 6 centred (frame 0 on screens up to 480 pixels
// high, frame 1 on taller ones) for 2500 ms, then the intro movie. It loads the
// text packs on its first update with time. The start-up never constructs it.
#pragma once

#include "game/gxGameState.h"

#include <cstdint>

class GS_CVLogo : public gxGameState
{
public:
    static constexpr int kShowMs = 2500;

    GS_CVLogo() = default;

    bool isKindOf(int kind) const override { return kind == STATE_KIND_INTRO; }
    int Create() override;
    void Update(int dt) override;
    void Render() override;
    void Release() override;

    int Elapsed() const { return m_nElapsed; }

private:
    int m_nElapsed = 0;           // ms shown so far (the first two updates add nothing)
    int m_nUpdates = 0;           // updates seen
    int m_nHold = 0;              // always 0; while non-zero the state neither draws nor leaves
    uint8_t m_bStringsLoaded = 0; // the text packs were loaded
};
