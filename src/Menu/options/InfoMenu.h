// The information screen ("InfoMenu", in the front end and the in-race
// menus): the game's information, the social link opened in the phone's
// browser, and the hidden tap sequence on "btnCheat1" and "btnCheat2" that
// unlocks the debug screens for the rest of the run (only in a build with
// TARMIQ_DEBUG_UNLOCK, the default; without it no tap unlocks anything and
// "btnDebug" stays hidden).
#pragma once

#include "Menu/AbstractMenu.h"

#include <array>
#include <string>

struct InfoMenuSettings;

class InfoMenu : public AbstractMenu
{
public:
    static constexpr int kSequenceTaps = 8;
    static constexpr int kUnlockSound = 28;
    static constexpr const char* kDefaultSequence = "2,1,2,1,1,2,1,2";
    using Sequence = std::array<int, kSequenceTaps>;

    explicit InfoMenu(const char* clipName);
    ~InfoMenu() override;

    // The sequence restarts; "InfoMenu.btnDebug" is hidden while the debug
    // screens are locked and shown once they are; then the base's GotFocus.
    void GotFocus() override;
    // A click on "btnTwitter" opens the link; while locked, each release is a
    // tap of the sequence (1 on "btnCheat1", 2 on "btnCheat2", 0 elsewhere).
    // Every event then goes to the base.
    void OnEvent(RenderFX::Event& event) override;

    // Whether this build lets the sequence unlock the debug screens.
    static bool UnlockAvailable();
    // The sequence of the setting: eight entries of 1 or 2; any other setting
    // gives the default sequence.
    static Sequence ParseSequence(const std::string& setting);
    // scheme://host/redir/?from=F&op=O&game=G&t=twitter with the codes
    // URL-encoded.
    static std::string SocialLink(const InfoMenuSettings& settings);
    // Letters, digits and "-._~" as they are, every other byte as %XX.
    static std::string UrlEncode(const std::string& value);

    int GetTapIndex() const { return m_nTapIndex; }

private:
    void Tap(int tap);

    int m_nTapIndex = 0; // entries of the sequence matched so far, 0..8
};
