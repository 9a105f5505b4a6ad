// The title splash: the title picture with the blinking "touch to continue"
// text and the rights text of the front-end movie, under the title music. The
// first touch release opens the front end on Game::m_sReturnMenu. Set up
// entirely by its constructor (the main-menu loader builds it just before it
// changes to it); its destruction frees the title picture.
#pragma once

#include "game/gxGameState.h"

namespace gameswf
{
class character;
}

class GS_Splash : public gxGameState
{
public:
    static constexpr int kTitleMusic = 143;
    static constexpr int kTapSound = 22;
    static constexpr int kBlinkMs = 750; // the text shows and hides for this long in turn

    GS_Splash();
    ~GS_Splash() override; // clears sprite flag 0 and refreshes the sprites

    bool isKindOf(int kind) const override { return kind == STATE_KIND_MENU; }
    void Update(int dt) override;
    void Render() override;

    int BlinkClock() const { return m_nBlinkClock; }
    // Whether the "touch to continue" text is drawn at this blink clock.
    static bool IsClickTextShown(int blinkClock) { return (blinkClock / kBlinkMs) % 2 == 0; }

private:
    int m_nBlinkClock = 0;                       // ms since the splash appeared
    gameswf::character* m_pClickText = nullptr;  // "txtClickToContinue", null when the movie has none
    gameswf::character* m_pRightsText = nullptr; // "txtRights", null when the movie has none
};
