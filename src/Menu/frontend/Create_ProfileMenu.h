// The profile creation screen ("Create_ProfileMenu"): it drives the Game's
// on-screen keyboard (shown on focus, toggled by its done key after a
// countdown, mode labels), shows the typed name and offers "btnAccept" while
// the name is valid. Accepting creates a profile in the active slot; a slot
// that already holds one is never overwritten.
#pragma once

#include "Menu/AbstractMenu.h"
#include "Menu/frontend/ProfileName.h"
#include "game/Game.h"

class Create_ProfileMenu : public AbstractMenu
{
public:
    static constexpr int kDefaultNameText = 67757; // the name of a profile created without a valid one
    static constexpr int kDoneCountdown = Game::kKeyboardDoneCountdown; // the keyboard's done countdown when idle

    explicit Create_ProfileMenu(const char* clipName);
    ~Create_ProfileMenu() override;

    // Keyboard reset and shown, name cleared; the base's GotFocus does not run.
    void GotFocus() override;
    // The base's LostFocus, keyboard reset (hidden), name cleared.
    void LostFocus() override;
    // The keyboard's done countdown and mode labels, the typed name copied and
    // shown, "btnAccept" shown while the name is valid. The base's Update does
    // not run.
    void Update() override;
    // Releases: "btnAccept" creates the profile; while the keyboard is shown
    // every other release is a key; while it is hidden any other release shows
    // it again. Then the base's handling.
    void OnEvent(RenderFX::Event& event) override;

    const unsigned short* GetProfileName() const { return m_profileName; }

private:
    // The keyboard's text into the name buffer (cut to the name's size).
    void CopyTypedName();
    // Creates the profile from the name (the default text when the name is not
    // valid): in the active slot when it is empty, else in the first empty slot;
    // with every slot used nothing is created. Both cases are logged.
    void Accept();

    unsigned short m_profileName[ProfileName::kSize] = {}; // zero when empty
};
