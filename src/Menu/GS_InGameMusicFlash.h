// A music-player overlay over the race HUD: hides the HUD's race read-outs while
// it lives and closes on delayed action 0. Nothing in the game constructs it; it
// drives the in-race menus movie.
#pragma once

#include "Menu/FlashGameState.h"

class GS_InGameMusicFlash : public FlashGameState
{
public:
    explicit GS_InGameMusicFlash(bool flag);
    // Shows the HUD clips again and, while the phone's music library plays,
    // its big player with the play or pause button of the player's state.
    ~GS_InGameMusicFlash() override;

    bool isKindOf(int kind) const override { return kind == STATE_KIND_INGAME_MENU; }
    // Takes the in-race menus movie and mutes the cars' sounds.
    int Create() override;
    void Update(int dt) override;
    void Render() override;
    // 0 pops the movie's top screen and then this state; other types are ignored.
    void DoAction(int type, int value) override;
    void ProcessOnMouseButtonDown() override;
    void ProcessOnMouseDrag() override;
    void ProcessOnMouseButtonUp() override;

private:
    void ShowHudClips(bool visible);

    bool m_bFlag; // stored, not read
};
