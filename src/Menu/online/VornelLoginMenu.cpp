/*
 * Lets the player type a name and a password on the Game's keyboard, logs in through the network
 * manager and turns the outcome into a pop-up or the next screen. GotFocus fills the movie's text
 * fields from the remembered profile, Update copies typed text into the field being edited, and
 * SendLoginRequest reads the fields back, so the fields, not the entries, decide what is sent.
 * Results come as listener callbacks or as the manager's state, which Update polls. A lost
 * connection is closed in Update, by way of m_bCloseRequested. The entries are wiped when focus is
 * lost and on destruction.
 */
#include "Menu/online/VornelLoginMenu.h"

#include "Menu/MenuFX.h"
#include "app/AppLog.h"
#include "app/AppShell.h"
#include "app/HostCalls.h"
#include "career/ProfileManager.h"
#include "career/StringManager.h"
#include "career/str_utils.h"
#include "game/Game.h"
#include "game/GameText.h"
#include "gameswf/character.h"
#include "lib/Orvalt/src/Online/Common/OrvaltWipe.h"
#include "network/NetworkManager.h"

#include <cstdio>
#include <cstring>

namespace
{
constexpr const char* kUserField = "VornelLoginMenu.AllBox.Profile_name.field";
constexpr const char* kPasswordField = "VornelLoginMenu.AllBox.Password.field";
// The password has two clips: kPasswordField holds the real text and is hidden in GotFocus, while
// this one shows an X per character. Both must be written together.
constexpr const char* kPasswordMask = "VornelLoginMenu.AllBox.Password.FPSText";
constexpr const char* kUserInput = "VornelLoginMenu.AllBox.Profile_name.btnInput";
constexpr const char* kPasswordInput = "VornelLoginMenu.AllBox.Password.btnInput";
constexpr const char* kAcceptPath = "VornelLoginMenu.btnAccept";
constexpr const char* kForgotPath = "VornelLoginMenu.btnForgot";
constexpr const char* kRememberPath = "VornelLoginMenu.btnRememberMe";
constexpr const char* kRememberSwitch = "VornelLoginMenu.btnRememberMe.OnOff";
constexpr const char* kConnectionPopup = "VornelLoginMenu.ConnectionPopup";
constexpr const char* kConnectionSpinner = "VornelLoginMenu.ConnectionPopup.RenderLoading";
constexpr const char* kEnterName = "VornelLoginMenu.AllBox.LoginBox.txtEnterName";
constexpr const char* kServerTypeScreen = "ServerTypeMenu";
constexpr const char* kKeyboardClip = "keyboard";
constexpr int kPathSize = 160;
constexpr int kKoreanLanguage = 6;
// UTF-8 of an entry or of the keyboard's Latin-1 text: at most two bytes a character.
constexpr int kUtf8TextSize = TextKeyboardState::kTextSize * 2;
constexpr int kNarrowSize = VornelLoginMenu::kFieldChars + 1;

bool Named(const RenderFX::Event& event, const char* name)
{
    return event.name && std::strcmp(event.name, name) == 0;
}

// Whether the event's clip path is path, or ends in it after a dot (a movie
// may name an ancestor above the screen).
bool AtPath(RenderFX::Event& event, const char* path)
{
    // Compares the tail, then checks that it starts at a whole clip name. For path "A.b" (3) and
    // own "_root.A.b" (9) the tail starts at 6 and own[5] is the dot, so it matches; "xA.b" has
    // 'x' there and does not.
    const char* own = event.GetCharacterPath();
    const size_t ownLength = std::strlen(own);
    const size_t length = std::strlen(path);
    if (ownLength < length || std::strcmp(own + ownLength - length, path) != 0)
        return false;
    return ownLength == length || own[ownLength - length - 1] == '.';
}

// Whether the event's clip is the Game's keyboard or inside it.
bool OnKeyboard(RenderFX::Event& event)
{
    const char* path = event.GetCharacterPath();
    const size_t length = std::strlen(kKeyboardClip);
    // The clip name must be a whole component of the path: "_root.keyboard.key" matches,
    // "mykeyboard" does not. The search goes on one character after a rejected hit, since a real
    // component may follow it.
    for (const char* at = std::strstr(path, kKeyboardClip); at; at = std::strstr(at + 1, kKeyboardClip))
        if ((at == path || at[-1] == '.') && (at[length] == '.' || at[length] == '\0'))
            return true;
    return false;
}

// The entry narrowed to the service's 8-bit text (the keyboard types Latin-1).
void Narrow(const unsigned short* entry, char (&out)[kNarrowSize])
{
    int i = 0;
    // Stops one short of the array to leave room for the terminator. A Latin-1 letter such as 0xE9
    // stays one byte here, where UTF-8 would take two.
    for (; i < kNarrowSize - 1 && entry[i]; ++i)
        out[i] = static_cast<char>(entry[i] & 0xFF);
    out[i] = '\0';
}

// The entry widened from 8-bit text, bounded.
void Widen(const char* text, unsigned short* entry)
{
    int i = 0;
    // The entry must hold kFieldChars + 1 units; null text leaves it empty. The cast through
    // unsigned char keeps a byte like 0xE9 at 0x00E9, where a signed char would extend to 0xFFE9.
    for (; text && i < VornelLoginMenu::kFieldChars && text[i]; ++i)
        entry[i] = static_cast<unsigned char>(text[i]);
    entry[i] = 0;
}
} // namespace

VornelLoginMenu::VornelLoginMenu(const char* clipName) : AbstractMenu(clipName) {}

VornelLoginMenu::~VornelLoginMenu()
{
    NetworkManager* net = Manager();
    // Another listener may have registered since, and it must stay; the registration is cleared
    // just when it still points at this object.
    if (net && net->m_pListener == static_cast<NetworkListener*>(this))
        net->RegisterListener(nullptr);
    ClearEntries();
}

NetworkManager* VornelLoginMenu::Manager()
{
    return g_pMainGameClass ? g_pMainGameClass->m_pNetworkManager : nullptr;
}

int VornelLoginMenu::LoginFailureText(int code)
{
    // Codes without a text of their own fall to the general failure text, so an unknown code still
    // gives the player a message.
    switch (code)
    {
    case kCodeConnectionLost:
        return kTextConnectionLost;
    case 46:
        return kTextLoginCode46;
    case 47:
        return kTextLoginCode47;
    case 49:
        return kTextLoginCode49;
    case 67:
        return kTextLoginCode67;
    default:
        return kTextLoginFailed;
    }
}

bool VornelLoginMenu::IsEntered(const char* text)
{
    if (!text)
        return false;
    unsigned short wide[kFieldChars + 1];
    // Widened first, so that a multi-byte character counts as one unit and the scan stays within
    // kFieldChars. Spaces alone do not count as an entry: "  " gives false, " a" gives true.
    str_utils::ConvertUTF8ToUnicode(wide, text, Capacity(wide));
    for (int i = 0; i < kFieldChars && wide[i]; ++i)
        if (wide[i] != ' ')
            return true;
    return false;
}

int VornelLoginMenu::ServicePageLanguage(int languageIndex)
{
    // Page numbers start one below the language index: 1 gives 0, 5 gives 4. Index 6 stays 6 when
    // USE_KR_LANG is 1 and gives 5 otherwise.
    if (languageIndex == kKoreanLanguage && USE_KR_LANG == 1)
        return kKoreanLanguage;
    return languageIndex - 1;
}

void VornelLoginMenu::PlayChild(const char* child, const char* label)
{
    if (!m_pOwner)
        return;
    char path[kPathSize];
    std::snprintf(path, sizeof(path), "%s.%s", GetName(), child);
    m_pOwner->GotoFrame(path, label, true);
}

bool VornelLoginMenu::IsPopupOk(const RenderFX::Event& event) const
{
    // Matches by the clip's name, not its path. When Create did not find the button, no event
    // counts as OK.
    return m_pProblemsOk && event.name && std::strcmp(event.name, m_pProblemsOk->get_name().c_str()) == 0;
}

void VornelLoginMenu::ClearEntries()
{
    OrvaltWipe(m_wUserName, sizeof(m_wUserName));
    OrvaltWipe(m_wPassword, sizeof(m_wPassword));
}

void VornelLoginMenu::EditEntry(bool userName)
{
    Game* game = g_pMainGameClass;
    if (!game)
        return;
    // Update copies the keyboard's text into the field that m_bEditingUserName selects, so the
    // keyboard is reset together with the change of field; otherwise text typed for one field
    // could land in the other.
    game->Reset_Game_Keyboard();
    m_bEditingUserName = userName ? 1 : 0;
    game->Show_Game_Keyboard(true);
}

void VornelLoginMenu::ReadField(const char* path, unsigned short* entry)
{
    // Without an owner or a text the entry becomes empty rather than keeping its old content. The
    // entry must hold kFieldChars + 1 units.
    const char* text = m_pOwner ? m_pOwner->GetText(path) : nullptr;
    str_utils::ConvertUTF8ToUnicode(entry, text ? text : "", kFieldChars + 1);
}

void VornelLoginMenu::Create()
{
    AbstractMenu::Create();
    m_nMenuMusic = kLoginMusic;
    if (m_pOwner)
    {
        m_pAcceptButton = m_pOwner->Find(kAcceptPath);
        m_pForgotButton = m_pOwner->Find(kForgotPath);
        m_pRememberButton = m_pOwner->Find(kRememberPath);
        char path[kPathSize];
        std::snprintf(path, sizeof(path), "%s.ConnectionProblemsPopup", GetName());
        m_pProblemsPopup = m_pOwner->Find(path);
        std::snprintf(path, sizeof(path),
                      "%s.ConnectionProblemsPopup.PopupCongrats.txtExcuses.NoCashText.TxtNoCash", GetName());
        m_pProblemsText = m_pOwner->Find(path);
        std::snprintf(path, sizeof(path), "%s.ConnectionProblemsPopup.PopupCongrats.btnOk", GetName());
        m_pProblemsOk = m_pOwner->Find(path);
        m_pOwner->RegisterDisplayCallback(kConnectionSpinner, AbstractMenu::RenderLoading, nullptr);
    }
    // One missing clip, or no owner at all, logs a single failed check and the screen carries on,
    // so later code has to expect null clips.
    if (!m_pAcceptButton || !m_pForgotButton || !m_pRememberButton || !m_pProblemsPopup || !m_pProblemsText ||
        !m_pProblemsOk)
        LogFailedCheck();
    m_bCloseRequested = 0;
    m_bLoginPending = 0;
    m_bAutoConnect = false;
}

void VornelLoginMenu::Show()
{
    AbstractMenu::Show();
    m_bAutoConnect = false;
    if (NetworkManager* net = Manager())
        net->RegisterListener(this);
    // Forgets the name of an earlier login; SendLoginRequest fills it again.
    if (Game* game = g_pMainGameClass)
        std::memset(game->m_sVornelLoginName, 0, sizeof(game->m_sVornelLoginName));
    UpdateAcceptButton();
}

void VornelLoginMenu::Hide()
{
    AbstractMenu::Hide();
    m_bAutoConnect = false;
}

void VornelLoginMenu::GotFocus()
{
    Game* game = g_pMainGameClass;
    EditEntry(true);
    if (m_pOwner)
        m_pOwner->SetVisible(kPasswordField, false);
    if (Orientation == -1)
        SetFinalOrientation(Orientation);

    ProfileManager* profiles = g_pProfileManager;
    // Must come before the remembered flag, the name and the password are read below.
    if (profiles)
        profiles->LoadOnlineProfile();
    m_bPopupFired = 0;
    m_bLoginPending = 0;
    m_bAutoConnect = false;
    if (NetworkManager* net = Manager())
        net->RegisterListener(this);

    // Cleared before the remembered values are filled in, so that without a remembered profile
    // both fields start empty instead of showing an earlier entry.
    ClearEntries();
    const bool remembered = profiles && profiles->IsOnlineProfileRemembered();
    if (remembered)
    {
        Widen(profiles->GetOnlineProfileUserName(), m_wUserName);
        Widen(profiles->GetOnlineProfilePassword(), m_wPassword);
        // The keyboard starts on the remembered name, so that the frame's
        // copy of the typed text keeps it in its field.
        if (game)
            game->set_Game_Keyboard_text(kFieldChars, profiles->GetOnlineProfileUserName());
        if (m_pOwner)
            m_pOwner->GotoFrame(kRememberSwitch, "On", true);
        // Arms the automatic login, which Update sends once the network manager is initialized. It
        // needs both a remembered profile and "False" in m_strBackOnline.
        m_bAutoConnect = std::strcmp(m_strBackOnline, "False") == 0;
    }
    else if (m_pOwner)
    {
        m_pOwner->GotoFrame(kRememberSwitch, "Off", true);
    }
    m_bRememberMe = remembered ? 1 : 0;
    PlayChild("btnRememberMe", "Show");

    if (m_pOwner)
    {
        m_pOwner->SetText(kUserField, UTF16ToUTF8(m_wUserName).c_str(), false);
        std::string mask;
        // One "X " per character, so a password of three shows as "X X X ". While the password is
        // being typed, Update replaces this with a mask without spaces.
        for (int i = 0; i < kFieldChars && m_wPassword[i]; ++i)
            mask += "X ";
        m_pOwner->SetText(kPasswordMask, mask.c_str(), false);
        std::string password = UTF16ToUTF8(m_wPassword);
        m_pOwner->SetText(kPasswordField, password.c_str(), false);
        // This temporary holds the password in the clear, so its buffer is wiped before the string
        // releases it. For an empty password the size is 0 and &password[0] is still valid.
        OrvaltWipe(&password[0], password.size());
    }
    AbstractMenu::GotFocus();
}

void VornelLoginMenu::UpdateAcceptButton()
{
    if (!m_pOwner)
        return;
    const bool user = IsEntered(m_pOwner->GetText(kUserField));
    const bool password = IsEntered(m_pOwner->GetText(kPasswordField));
    // Joined with & and not &&, so that all three calls run even when one clip is missing; &&
    // would leave the later buttons with a stale visibility. Accept needs both entries, the other
    // two just the name.
    const bool found = m_pOwner->SetVisible(kAcceptPath, user && password) &
                       m_pOwner->SetVisible(kForgotPath, user) & m_pOwner->SetVisible(kRememberPath, user);
    if (!found)
        LogFailedCheck();
}

void VornelLoginMenu::SendLoginRequest(bool automatic)
{
    Game* game = g_pMainGameClass;
    if (m_pOwner)
    {
        m_pOwner->SetVisible(kConnectionPopup, true);
        m_pOwner->GotoFrame(kConnectionPopup, "Show", true);
    }
    if (game)
        game->Show_Game_Keyboard(false);

    // Also right for the automatic login, because GotFocus has already put the remembered name and
    // password into these fields.
    ReadField(kUserField, m_wUserName);
    ReadField(kPasswordField, m_wPassword);
    char user[kNarrowSize];
    char password[kNarrowSize];
    Narrow(m_wUserName, user);
    Narrow(m_wPassword, password);
    // Pending before the send: a refusal reported inside it ends it.
    m_bLoginPending = 1;
    m_bAutoConnect = false;
    if (NetworkManager* net = Manager())
        net->SendLogin(user, password);
    if (game)
    {
        // The clearing supplies the terminator, as the copy below takes the characters without it.
        // The member must therefore be longer than the narrowed name, which has at most
        // kFieldChars characters.
        std::memset(game->m_sVornelLoginName, 0, sizeof(game->m_sVornelLoginName));
        std::memcpy(game->m_sVornelLoginName, user, std::strlen(user));
    }
    if (ProfileManager* profiles = g_pProfileManager)
    {
        profiles->SetOnlineProfileRemembered(m_bRememberMe != 0);
        // With the switch off the name and password setters are not called; GotFocus reads the
        // stored values just when the remembered flag is set.
        if (m_bRememberMe)
        {
            profiles->SetOnlineProfileUserName(user);
            profiles->SetOnlineProfilePassword(password);
        }
        profiles->SaveActiveProfile();
    }
    // Has to stay after both SendLogin and the profile have been given the password.
    OrvaltWipe(password, sizeof(password));
    // Plays the accept button as if the player had pressed it.
    if (automatic)
    {
        if (m_pOwner)
            m_pOwner->GotoFrame(kAcceptPath, "Clicked", true);
        std::snprintf(m_strBackOnline, sizeof(m_strBackOnline), "%s", "False");
    }
}

void VornelLoginMenu::Update()
{
    Game* game = g_pMainGameClass;
    // Stepped before the typed text is copied below, so that the fields show this frame's input.
    if (game)
        game->Step_Game_Keyboard();
    AbstractMenu::Update();

    NetworkManager* net = Manager();
    // Stays armed from frame to frame until the manager is initialized. SendLoginRequest disarms
    // it, so it sends one request per GotFocus at most.
    if (m_bAutoConnect && net && net->IsOrvaltinitialized())
        SendLoginRequest(true);
    net = Manager();
    // A manager back in its idle state while a login is pending means that no answer will come,
    // which is treated as a lost connection. FirePopup clears the pending flag, so this is
    // reported once.
    if (m_bLoginPending && net && net->m_nState == NetworkManager::STATE_IDLE)
        OnRequestLoginFailed(kCodeConnectionLost);
    // The failure callbacks just set the flag, so the connection is closed here and not from
    // inside the manager's own call to its listener. A loss detected just above is closed in the
    // same Update.
    if (m_bCloseRequested)
    {
        if (NetworkManager* current = Manager())
            current->CloseConnection();
        m_bCloseRequested = 0;
    }

    // Once the keyboard is hidden the fields are left alone and keep their last text for
    // SendLoginRequest to read.
    if (game && game->m_keyboard.shown && m_pOwner)
    {
        char typed[kUtf8TextSize];
        game->get_Game_Keyboard_text_UTF8(typed, sizeof(typed));
        if (m_bEditingUserName)
        {
            m_pOwner->SetText(kUserField, typed, false);
        }
        else
        {
            int length = game->m_keyboard.length;
            // Clamped to 0..kMaskedChars before the cast: -1 would otherwise become a huge size_t
            // and the string's construction would throw.
            length = length < 0 ? 0 : length > kMaskedChars ? kMaskedChars : length;
            const std::string mask(static_cast<size_t>(length), 'X');
            m_pOwner->SetText(kPasswordMask, mask.c_str(), false);
            m_pOwner->SetText(kPasswordField, typed, false);
        }
        OrvaltWipe(typed, sizeof(typed));
    }
    // Runs after the copy, so that the buttons follow the text typed in this frame.
    UpdateAcceptButton();

    net = Manager();
    if (net && m_pOwner && net->m_nState == NetworkManager::STATE_LOGGED_IN)
    {
        // Set before the push, so that the value is already there when the next screen opens.
        m_pOwner->SetMember("_root", "UpNp", net->IsMultiplayerAvailable() ? "True" : "False");
        m_pOwner->PushMenu(kServerTypeScreen);
    }
}

void VornelLoginMenu::OnEvent(RenderFX::Event& event)
{
    Game* game = g_pMainGameClass;
    // Taken once at entry, so that a key which hides the keyboard while this event is handled does
    // not change how the rest of it is treated.
    const bool keyboardShown = game && game->m_keyboard.shown;
    const bool press = event.type == RenderFX::CLICKED || event.type == RenderFX::RELEASE;
    // On the keyboard the clip names spell what is typed: nothing is logged
    // while it shows, nor for its keys (a key's click may come after the done
    // key has hidden it).
    if (press && !keyboardShown && !OnKeyboard(event))
        appPrint("key pressed -------->%s", event.name ? event.name : "");

    if (event.type == RenderFX::CLICKED)
    {
        if (Named(event, "btnVornel"))
        {
            const StringManager* strings = game ? game->m_pStringManager : nullptr;
            // Without a string manager the language counts as 1, which gives page 0.
            nativeMyOpenDalvo(ServicePageLanguage(strings ? strings->GetLanguage() : 1));
        }
        else if (!keyboardShown)
        {
            if (IsPopupOk(event))
            {
                // Lets the next FirePopup show again; the release of the same button then brings
                // back the remember button.
                m_bPopupFired = 0;
                m_bLoginPending = 0;
            }
            else if (Named(event, "btnCancel"))
            {
                if (NetworkManager* net = Manager())
                    net->CloseConnection();
                m_bCloseRequested = 0;
                // Without this, Update would find the manager idle with a login still pending and
                // report the player's own cancel as a lost connection.
                m_bLoginPending = 0;
                PlayChild("btnRememberMe", "Show");
            }
        }
    }
    else if (event.type == RenderFX::RELEASE)
    {
        // The two input areas are tested before the keyboard takes the release, so that the player
        // can switch fields while it is shown. Other releases then go to the keyboard, and accept,
        // forgot and remember react just when it is hidden.
        if (AtPath(event, kUserInput))
        {
            EditEntry(true);
        }
        else if (AtPath(event, kPasswordInput))
        {
            EditEntry(false);
        }
        else if (keyboardShown)
        {
            game->Handle_Game_Keyboard(event);
        }
        else if (Named(event, "btnAccept"))
        {
            SendLoginRequest(false);
        }
        else if (IsPopupOk(event))
        {
            PlayChild("btnRememberMe", "Show");
        }
        else if (Named(event, "btnForgot"))
        {
            if (game)
                game->Show_Game_Keyboard(false);
            ReadField(kUserField, m_wUserName);
            char user[kNarrowSize];
            Narrow(m_wUserName, user);
            if (NetworkManager* net = Manager())
                net->SendRequestLostPassword(user);
        }
        else if (Named(event, "btnRememberMe"))
        {
            m_bRememberMe = m_bRememberMe ? 0 : 1;
            if (m_pOwner)
                m_pOwner->GotoFrame(kRememberSwitch, m_bRememberMe ? "On" : "Off", true);
        }
    }
    // The base gets the event in every case, including those handled above.
    AbstractMenu::OnEvent(event);
}

void VornelLoginMenu::FirePopup(int textId)
{
    // Cleared before the early return, so that a login ends even when its pop-up is suppressed.
    m_bLoginPending = 0;
    // The first message stays: later ones are dropped until OK is clicked or the screen gets focus
    // again. A failure reported by both a callback and the polled state thus shows one pop-up.
    if (m_bPopupFired)
        return;
    m_bPopupFired = 1;
    const unsigned short* text = GetStringShort(textId);
    static const unsigned short kEmpty[1] = {0};
    snprintf(m_wText, Capacity(m_wText), "%s", text ? text : kEmpty);
    m_strText = UTF16ToUTF8(m_wText);
    // Takes away the waiting pop-up and the controls behind the message.
    for (const char* child : {"ConnectionPopup", "btnAccept", "AllBox", "btnForgot", "btnRememberMe"})
        PlayChild(child, "Hide");
    if (m_pOwner)
    {
        m_pOwner->SetText(m_pProblemsText.get_ptr(), m_strText.c_str(), false);
        if (m_pProblemsPopup)
            m_pOwner->GotoFrame(m_pProblemsPopup.get_ptr(), "Show", true);
    }
}

void VornelLoginMenu::OnRequestLoginFailed(int code)
{
    // The close is requested even if FirePopup shows nothing because a message is already up.
    FirePopup(LoginFailureText(code));
    if (code == kCodeConnectionLost && Manager())
        m_bCloseRequested = 1;
}

void VornelLoginMenu::OnRequestPasswordFailed(int code)
{
    appPrint("REQUEST PASSWORD FAILED");
    if (code == kCodeConnectionLost)
    {
        FirePopup(kTextConnectionLost);
        m_bCloseRequested = 1;
        return;
    }
    FirePopup(kTextPasswordFailed);
}

void VornelLoginMenu::OnRequestPasswordSuccess()
{
    appPrint("REQUEST PASSWORD SUCCESSFULL");
    // Success uses the same pop-up as the failures, with another text, so it too is dropped while
    // a message is showing.
    FirePopup(kTextPasswordSent);
}

void VornelLoginMenu::LostFocus()
{
    if (ProfileManager* profiles = g_pProfileManager)
    {
        // Keeps a remember switch that was changed without a login being sent.
        profiles->SetOnlineProfileRemembered(m_bRememberMe != 0);
        profiles->SaveOnlineProfile();
    }
    AbstractMenu::LostFocus();
    // Both are dropped so that an Update after the focus is gone neither reports a lost login nor
    // starts an automatic one.
    m_bLoginPending = 0;
    m_bAutoConnect = false;
    if (m_pOwner)
    {
        const unsigned short* enter = GetStringShort(kEnterNameText);
        m_pOwner->SetText(kEnterName, enter ? UTF16ToUTF8(enter).c_str() : "", false);
        // The fields held the typed password in the clear.
        m_pOwner->SetText(kPasswordField, "", false);
        m_pOwner->SetText(kPasswordMask, "", false);
    }
    ClearEntries();
    if (Game* game = g_pMainGameClass)
        game->Reset_Game_Keyboard();
    // Undoes the SetVisible of SendLoginRequest, so that the waiting pop-up is not still there
    // when the player comes back.
    if (m_pOwner)
        m_pOwner->SetVisible(kConnectionPopup, false);
    if (m_pRememberButton)
        m_pRememberButton->set_visible(false);
}
