// The quick race's summary screen ("QR_MainMenu"): the chosen track with its
// minimap, length, direction and weather, the player's car on the preview, the
// mode, lap and opponent choices with their arrows, and the rally warning. The
// movie opens the mode, class, track, car and driving-aid screens from it and
// starts the race with "StartGame".
//
// While it is stacked (from its Show to its Hide; a screen pushed over it only
// covers it) Game::m_bHostSetup is set, and the quick-race screens write every
// choice into the saved quick-race set-up as well; each GotFocus restores the
// race set-up from that saved copy, so a quick race comes back as it was left.
#pragma once

#include "Menu/CarRenderingMenu.h"

class QR_MainMenu : public CarRenderingMenu
{
public:
    static constexpr int kMusic = 148;            // the quick-race music
    static constexpr int kRaceLengthText = 68740; // a format of one string: the track's length

    explicit QR_MainMenu(const char* clipName = "QR_MainMenu");
    ~QR_MainMenu() override;

    using CarRenderingMenu::Update;
    // The base's Create, the music, the track minimap on "RenderTrack", the
    // car's brand on "RenderBrand" and the preview camera's rail.
    void Create() override;
    void Show() override; // sets Game::m_bHostSetup
    void Hide() override; // clears it
    // Restores the race set-up from the saved copy and shows it.
    void GotFocus() override;
    // Covered by another quick-race screen: the flag and the preview stay.
    void LostFocus() override;
    // The lap, opponent and mode arrows; then the saved copy (while the flag
    // is set) and the base (car browsing, colours).
    void OnEvent(RenderFX::Event& event) override;

    // False for modes 3 (drag) and 5 (licence test), which this screen does not offer.
    static bool isRaceModeValid(int mode);
    // The next (step > 0) or previous valid mode from mode, counting 0..4 and
    // wrapping (0, 1, 2, 4); mode itself when no other is valid.
    static int StepRaceMode(int mode, int step);
    // The first track of the menu order open for a quick race, -1 when none.
    static int FirstQuickRaceTrack();

private:
    // The arrows and counts of the current mode (knockout: no lap arrows; time
    // attack: no opponent arrows or count), then the arrows at the limits hidden.
    void ShowModeControls();
    void ShowClip(const char* path, bool visible);
    void WriteCount(const char* path, int value);
    void WriteTrackTexts(int track);
    void OnLapsArrow(bool right);
    void OnOpponentsArrow(bool right);
    void OnModeArrow(bool right);
    // Deletes a network manager left from a multiplayer game unless it is still logging out.
    static void ReleaseNetworkManager();
};
