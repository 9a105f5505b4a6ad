// The online login screen ("VornelLoginMenu"): the player types the user name
// and the password of the online account on the Game's keyboard (the password
// shows masked), may have the account remembered or ask for a lost password,
// and sends the login through the network manager. Refusals show in the
// screen's own connection-problems pop-up; once the manager reports the login
// (state 7) the server type screen is pushed. A remembered account logs in on
// its own once per focus when the player has not just come back from the
// online screens (auto-connect).
//
// The typed password goes only to the manager and, when remembered, to the
// profile manager, which keeps it protected on file; no log line shows it or
// the keys typed. Entries are at most kFieldChars characters and are wiped
// when the screen loses the focus.
#pragma once

#include "Menu/AbstractMenu.h"
#include "network/NetworkListener.h"

#include <cstdint>

class NetworkManager;

class VornelLoginMenu : public AbstractMenu, public NetworkListener
{
public:
    static constexpr int kFieldChars = 15;  // characters of the user name and of the password
    static constexpr int kMaskedChars = 32; // most "X" of the typed password's mask
    static constexpr int kLoginMusic = 143; // "m_title.wav"
    static constexpr int kEnterNameText = 23554;
    // Pop-up texts.
    static constexpr int kTextLoginFailed = 67800;
    static constexpr int kTextLoginCode67 = 67801;
    static constexpr int kTextLoginCode46 = 67802;
    static constexpr int kTextLoginCode47 = 67803;
    static constexpr int kTextLoginCode49 = 67804;
    static constexpr int kTextConnectionLost = 67805;
    static constexpr int kTextPasswordSent = 67808;
    static constexpr int kTextPasswordFailed = 67809;
    // The service's code for a lost connection: the connection is closed too.
    static constexpr int kCodeConnectionLost = 41;

    explicit VornelLoginMenu(const char* clipName);
    // Stops being the manager's listener when it still is.
    ~VornelLoginMenu() override;

    // Finds the buttons and the pop-up clips (a missing one is a failed
    // check), clears the flags and registers the connection pop-up's spinner.
    void Create() override;
    // Listens to the manager, empties Game::m_sVornelLoginName.
    void Show() override;
    void Hide() override;
    // The keyboard shown on the user name, the online profile loaded and, when
    // remembered, its account in the fields (the password masked "X " per
    // character); auto-connect armed by m_strBackOnline.
    void GotFocus() override;
    // Stores the remembered flag, saves the online profile, wipes both entries
    // and the keyboard and hides the connection pop-up.
    void LostFocus() override;
    // Keyboard countdown, auto-connect, a pending login dropped by the
    // manager, the close request, the typed text into the fields, the accept
    // button, and on the login the server type screen.
    void Update() override;
    void OnEvent(RenderFX::Event& event) override;

    // The service's answers (the listener part of the screen).
    void OnRequestPasswordSuccess() override;
    void OnRequestPasswordFailed(int code) override;
    void OnRequestLoginFailed(int code) override;

    // Accept shown while both entries hold a character that is not a space
    // (within their first kFieldChars); forgot and remember-me while the user
    // name does.
    void UpdateAcceptButton();
    // The problems pop-up with the text (once; later calls are dropped until
    // its OK button is pressed). The pending login ends either way.
    void FirePopup(int textId);

    // The pop-up text of a login refusal code.
    static int LoginFailureText(int code);
    // Whether one of the first kFieldChars characters of text (UTF-8) is not a space.
    static bool IsEntered(const char* text);
    // The language code the service page is opened with: the string
    // manager's language index minus one (the Korean edition keeps 6).
    static int ServicePageLanguage(int languageIndex);

    bool IsRememberMe() const { return m_bRememberMe != 0; }
    bool IsEditingUserName() const { return m_bEditingUserName != 0; }
    bool IsPopupFired() const { return m_bPopupFired != 0; }
    bool IsCloseRequested() const { return m_bCloseRequested != 0; }
    bool IsLoginPending() const { return m_bLoginPending != 0; }
    const unsigned short* GetUserName() const { return m_wUserName; }
    const unsigned short* GetPassword() const { return m_wPassword; }

private:
    static NetworkManager* Manager();
    // Sends the login from the fields (stored only, without a manager).
    void SendLoginRequest(bool automatic);
    // The field's text (UTF-8) into the entry, bounded and terminated.
    void ReadField(const char* path, unsigned short* entry);
    // Both entries wiped.
    void ClearEntries();
    // The keyboard reset and shown on the user name (1) or the password (0).
    void EditEntry(bool userName);
    // The clip at "<state name>.<child>" goes to the label (playing).
    void PlayChild(const char* child, const char* label);
    // Whether the event's clip is the named button of the pop-up.
    bool IsPopupOk(const RenderFX::Event& event) const;

    unsigned short m_wUserName[kFieldChars + 1] = {};
    unsigned short m_wPassword[kFieldChars + 1] = {};
    uint8_t m_bRememberMe = 0;
    uint8_t m_bEditingUserName = 1;
    gameswf::smart_ptr<gameswf::character> m_pAcceptButton;
    gameswf::smart_ptr<gameswf::character> m_pForgotButton;
    gameswf::smart_ptr<gameswf::character> m_pRememberButton;
    uint8_t m_bPopupFired = 0;
    gameswf::smart_ptr<gameswf::character> m_pProblemsPopup;
    gameswf::smart_ptr<gameswf::character> m_pProblemsText;
    gameswf::smart_ptr<gameswf::character> m_pProblemsOk;
    uint8_t m_bCloseRequested = 0;
    uint8_t m_bLoginPending = 0;
};
