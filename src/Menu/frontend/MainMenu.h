// The main menu ("MainMenu"), the front door of the front end: it sends the
// host's usage report once the front end is built, leaves any multiplayer game
// (dropping the network manager unless it is still logging out), and opens the
// promotion screen and the online service's page for the host. Moving on to
// the other screens is the movie's own navigation.
#pragma once

#include "Menu/AbstractMenu.h"

class MainMenu : public AbstractMenu
{
public:
    static constexpr int kMusic = 143;         // the main menu's music
    static constexpr int kLoggingOutState = 4; // NetworkManager::STATE_LOGGING_OUT
    static constexpr const char* kTrackingTag = "USE_TRACKING";
    static constexpr const char* kPromotionTag = "XPR";
    static constexpr const char* kLoggingOutLine = "LOGGIN OUT";

    explicit MainMenu(const char* clipName);
    ~MainMenu() override;

    // The usage report, the base's Create, no track selected (the next screen
    // created selects the first in menu order), the music, "NoProfile".
    void Create() override;
    // No active event, no multiplayer, the base's GotFocus, the connection
    // released, "InCareer" false, the cash clip hidden, "NoProfile".
    void GotFocus() override;
    // Only releases the connection: the base's Update does not run.
    void Update() override;
    // Clicks of "btnMoreGames" and "btnVornel", then the base's handling.
    void OnEvent(RenderFX::Event& event) override;

    // The language code the online service's page takes for a string-manager
    // language 1..7: the language minus one, except 6 for language 6 in the
    // Korean edition; -1 (no page) for any other language.
    static int OnlinePageLanguage(int language, bool koreanEdition);

private:
    // Deletes the Game's network manager unless it is logging out; a logout in
    // progress is logged once, when it is first seen.
    void ReleaseConnection();

    bool m_bLogoutSeen = false; // the manager was logging out at the last release
};
