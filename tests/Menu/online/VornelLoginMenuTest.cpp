// The online login screen on the demo front end with a recording network
// manager: which buttons the entries offer, the masked password, auto-connect,
// the service's refusals in the problems pop-up, the typed login reaching the
// manager without a secret in the log, and the remembered account on file.
#include "MultiplayerFixture.h"

#include "Menu/AbstractMenu.h"
#include "Menu/MenuFX.h"
#include "Menu/online/VornelLoginMenu.h"
#include "career/ProfileManager.h"
#include "game/Game.h"
#include "game/GameText.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{

using multiplayertest::RecordingManager;

constexpr const char* kUserField = "VornelLoginMenu.AllBox.Profile_name.field";
constexpr const char* kPasswordField = "VornelLoginMenu.AllBox.Password.field";
// The text drawn in place of the password. The letters themselves stay in kPasswordField, so the
// tests compare the two separately.
constexpr const char* kPasswordMask = "VornelLoginMenu.AllBox.Password.FPSText";
constexpr const char* kUserInput = "VornelLoginMenu.AllBox.Profile_name.btnInput";
constexpr const char* kPasswordInput = "VornelLoginMenu.AllBox.Password.btnInput";
constexpr const char* kProblemsText =
    "VornelLoginMenu.ConnectionProblemsPopup.PopupCongrats.txtExcuses.NoCashText.TxtNoCash";
constexpr const char* kProblemsOk = "VornelLoginMenu.ConnectionProblemsPopup.PopupCongrats.btnOk";
constexpr const char* kLetters = "qwertyuiopasdfghjklzxcvbnm"; // btnKey1..26 in the lower-case mode

// Records the account calls; the online component's readiness is the test's.
class LoginManager : public RecordingManager
{
public:
    int SendLogin(char* user, char* password) override
    {
        // User and password are joined by a slash, so one string comparison checks both, as in
        // "racer/abcde".
        logins.push_back(std::string(user) + "/" + password);
        // Puts the manager in the state of a login under way. What happens next is up to the test,
        // which writes m_nState itself: STATE_LOGGED_IN for success, STATE_IDLE for a lost
        // connection.
        m_nState = STATE_LOGGING_IN;
        return 1;
    }
    int SendRequestLostPassword(char* user) override
    {
        // Recorded in the form the test looks up with Called(), for example
        // SendRequestLostPassword(ann).
        calls.push_back(std::string("SendRequestLostPassword(") + user + ")");
        return 1;
    }
    bool IsOrvaltinitialized() override { return initialized; }

    std::vector<std::string> logins;
    // Ready by default, so a test can log in without waiting. The auto-connect test clears it
    // first to hold the login back.
    bool initialized = true;
};

// Runs the login screen against a manager the test controls. The usual order is Online(), then
// Push(), then typed or directly set entries, then a release on a button, with UpdateTop() for
// whatever the screen does on a frame.
class VornelLoginMenuTest : public multiplayertest::MultiplayerTest
{
protected:
    void SetUp() override
    {
        MultiplayerTest::SetUp();
        // These two members are static and outlive a test, so they are cleared here and again in
        // TearDown. Otherwise a leftover "False" could start a login in a test that expects none.
        std::memset(AbstractMenu::m_strBackOnline, 0, sizeof(AbstractMenu::m_strBackOnline));
        AbstractMenu::m_bAutoConnect = false;
    }
    void TearDown() override
    {
        std::memset(AbstractMenu::m_strBackOnline, 0, sizeof(AbstractMenu::m_strBackOnline));
        AbstractMenu::m_bAutoConnect = false;
        MultiplayerTest::TearDown();
    }
    std::vector<std::string> ScreenNames() const override
    {
        std::vector<std::string> names = MultiplayerTest::ScreenNames();
        names.push_back("VornelLoginMenu");
        return names;
    }
    // Replaces the game's manager with a recording one, which then belongs to the game. The
    // returned pointer must not be used after the next Online() or DeleteNetworkManager().
    LoginManager* Online()
    {
        auto* net = new LoginManager();
        game->DeleteNetworkManager();
        game->m_pNetworkManager = net;
        game->m_nMPType = Game::MP_ONLINE;
        return net;
    }
    VornelLoginMenu& Login() const { return ScreenOf<VornelLoginMenu>("VornelLoginMenu"); }
    void Remember(const char* user, const char* password)
    {
        g_pProfileManager->SetOnlineProfileRemembered(true);
        g_pProfileManager->SetOnlineProfileUserName(user);
        g_pProfileManager->SetOnlineProfilePassword(password);
        // A failed ASSERT leaves only this helper, not the test that called it, and it compiles
        // here because the helper returns void.
        ASSERT_EQ(g_pProfileManager->SaveOnlineProfile(), 1);
    }
    // Types the lower-case letters on the keyboard's keys, then its done key
    // (the keyboard goes two frames later).
    void Type(const std::string& text)
    {
        for (char c : text)
        {
            // The offset in kLetters plus one is the key's number: 'q' at 0 gives btnKey1 and 'm'
            // at 25 gives btnKey26. The text may hold only letters from kLetters, because strchr
            // returns null for others and the subtraction would mean nothing.
            const int key = static_cast<int>(std::strchr(kLetters, c) - kLetters) + 1;
            Release(("VornelLoginMenu.keyboard.btnKey" + std::to_string(key)).c_str());
            UpdateTop();
        }
        Release("VornelLoginMenu.keyboard.btnKey31");
        // Stops as soon as the keyboard is gone. The limit of three frames keeps a keyboard that
        // stays open from hanging the test.
        for (int i = 0; i < 3 && game->m_keyboard.shown; ++i)
            UpdateTop();
    }
    // Writes into the movie directly, past the keyboard. Tests that go on to release a button hide
    // the keyboard before they do.
    void SetField(const char* path, const char* text) { Movie().SetText(path, text, false); }
    std::string SavedOnlineProfile() const
    {
        // Opened as binary because the caller searches the raw bytes. A file that cannot be opened
        // gives an empty string, which the caller has to rule out before it trusts a failed
        // search.
        std::ifstream in(folders->SavePath("profile.sav"), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
};

TEST_F(VornelLoginMenuTest, EntriesDecideWhichButtonsShow)
{
    struct Case
    {
        const char* user;
        const char* password;
        // Accept needs both entries, while forgot needs the name alone. The remember button is
        // checked against the forgot value too.
        bool accept, forgot;
    };
    const Case cases[] = {
        {"ann", "pw", true, true},
        {"   ", "pw", false, false}, // a name of spaces hides accept, forgot and remember
        {"ann", "   ", false, true}, // a password of spaces hides accept only
        {"", "", false, false},
        {" a ", " b", true, true},                // one character that is not a space is enough
        {"               x", "pw", false, false}, // only the first 15 characters count
    };
    Push("VornelLoginMenu");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string("'") + c.user + "' / '" + c.password + "'");
        SetField(kUserField, c.user);
        SetField(kPasswordField, c.password);
        // Called directly after the fields are set, so the cases depend on neither a frame nor the
        // keyboard.
        Login().UpdateAcceptButton();
        EXPECT_EQ(Visible("VornelLoginMenu.btnAccept"), c.accept);
        EXPECT_EQ(Visible("VornelLoginMenu.btnForgot"), c.forgot);
        EXPECT_EQ(Visible("VornelLoginMenu.btnRememberMe"), c.forgot);
    }
}

TEST_F(VornelLoginMenuTest, RememberedPasswordShowsSpacedMaskAndTypedOneShowsPlainMask)
{
    // The account has to be on file before the push, since the fields are checked straight after
    // it without a frame in between.
    Remember("racer", "abcde");
    Push("VornelLoginMenu");
    EXPECT_TRUE(Login().IsRememberMe());
    EXPECT_EQ(Text(kUserField), "racer");
    // Each of the five letters becomes an X and a space, so the mask is ten characters long and
    // ends in a space.
    EXPECT_EQ(Text(kPasswordMask), "X X X X X ");
    EXPECT_EQ(Text(kPasswordField), "abcde");
    EXPECT_FALSE(Visible(kPasswordField));
    EXPECT_TRUE(AtLabel("VornelLoginMenu.btnRememberMe.OnOff", "On"));
    // The keyboard starts on the name: a frame keeps the remembered one.
    UpdateTop();
    EXPECT_EQ(Text(kUserField), "racer");
    EXPECT_TRUE(Visible("VornelLoginMenu.btnAccept"));

    Release(kPasswordInput);
    EXPECT_FALSE(Login().IsEditingUserName());
    // The new letters replace the remembered password instead of adding to it: "abcde" becomes
    // "qwert", and the mask loses its spaces.
    Type("qwert");
    EXPECT_EQ(Text(kPasswordMask), "XXXXX");
    EXPECT_EQ(Text(kPasswordField), "qwert");
    EXPECT_EQ(Text(kUserField), "racer");
}

TEST_F(VornelLoginMenuTest, RememberedAccountConnectsByItselfOnceOnlyAfterLeavingTheOnlineScreens)
{
    struct Case
    {
        const char* backOnline;
        bool remembered;
        int logins;
    };
    const Case cases[] = {
        {"False", true, 1},
        {"True", true, 0},
        {"", true, 0},
        {"False", false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.backOnline) + (c.remembered ? " remembered" : " not remembered"));
        LoginManager* net = Online();
        net->initialized = false;
        if (c.remembered)
        {
            Remember("racer", "abcde");
        }
        else
        {
            // The earlier cases left a remembered account in the profile, so this case has to
            // clear the flag and save it, or it would test the same thing as they did.
            g_pProfileManager->SetOnlineProfileRemembered(false);
            g_pProfileManager->SaveOnlineProfile();
        }
        // Written before the push and again for each case, because the static buffer keeps the
        // previous case's text. The size argument cuts a text that would not fit.
        std::snprintf(AbstractMenu::m_strBackOnline, sizeof(AbstractMenu::m_strBackOnline), "%s",
                      c.backOnline);
        Push("VornelLoginMenu");
        UpdateTop(); // the online component is not ready yet: nothing is sent
        EXPECT_TRUE(net->logins.empty());
        net->initialized = true;
        // More frames than one login needs, so a second login sent on a later frame would show up
        // in the count.
        for (int i = 0; i < 5; ++i)
            UpdateTop();
        // An ASSERT, because logins[0] is read below and the vector may be empty when this fails.
        ASSERT_EQ(static_cast<int>(net->logins.size()), c.logins);
        if (c.logins)
        {
            EXPECT_EQ(net->logins[0], "racer/abcde");
            EXPECT_TRUE(Login().IsLoginPending());
            EXPECT_TRUE(AtLabel("VornelLoginMenu.btnAccept", "Clicked"));
            EXPECT_STREQ(game->m_sVornelLoginName, "racer");
        }
        Pop();
    }
}

TEST_F(VornelLoginMenuTest, RefusalsShowTheirTextInOnePopupAtATime)
{
    struct Case
    {
        int code;
        int text;
    };
    // Codes 3 and 0 share text 67800, while the other five codes each have a text of their own.
    const Case cases[] = {{41, 67805}, {46, 67802}, {47, 67803}, {49, 67804},
                          {67, 67801}, {3, 67800},  {0, 67800}};
    Online();
    Push("VornelLoginMenu");
    game->Show_Game_Keyboard(false); // as after a login was sent
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(VornelLoginMenu::LoginFailureText(c.code), c.text);
        Login().OnRequestLoginFailed(c.code);
        EXPECT_TRUE(Login().IsPopupFired());
        EXPECT_EQ(Text(kProblemsText), GetStringUTF8(c.text));
        EXPECT_TRUE(AtLabel("VornelLoginMenu.ConnectionProblemsPopup", "Show"));
        // A second answer while it shows is dropped.
        Login().OnRequestLoginFailed(67);
        // For code 41 the pop-up must still show 67805 and not the 67801 that belongs to code 67.
        EXPECT_EQ(Text(kProblemsText), GetStringUTF8(c.text));
        // The pop-up has to be dismissed before the next case, whose answer would otherwise be
        // dropped like the second one above.
        Click(kProblemsOk);
        EXPECT_FALSE(Login().IsPopupFired());
    }
}

TEST_F(VornelLoginMenuTest, LostConnectionClosesItOnTheNextUpdate)
{
    // Code 41 from the login, from the password request, and a pending login
    // whose manager fell back to state 0.
    for (int how = 0; how < 3; ++how)
    {
        SCOPED_TRACE(how);
        // A new manager for each pass starts with an empty record, so a CloseConnection call from
        // the pass before cannot satisfy this one.
        LoginManager* net = Online();
        Push("VornelLoginMenu");
        if (how == 0)
            Login().OnRequestLoginFailed(41);
        if (how == 1)
            Login().OnRequestPasswordFailed(41);
        if (how == 2)
        {
            SetField(kUserField, "ann");
            SetField(kPasswordField, "pw");
            game->Show_Game_Keyboard(false);
            Release("VornelLoginMenu.btnAccept");
            ASSERT_TRUE(Login().IsLoginPending());
            // Nobody calls the screen about this change. It has to notice on its own update that
            // the manager has left the logging-in state.
            net->m_nState = NetworkManager::STATE_IDLE;
        }
        // The answer only asks for the close. The connection must still be open here, as closing
        // is left to the next update.
        EXPECT_FALSE(net->Called("CloseConnection"));
        UpdateTop();
        // This way takes two updates: the first finds the idle manager and shows text 67805, the
        // same as for code 41, and the second carries out the close.
        if (how == 2)
        {
            EXPECT_EQ(Text(kProblemsText), GetStringUTF8(67805));
            UpdateTop(); // the refusal's close request
        }
        EXPECT_TRUE(net->Called("CloseConnection"));
        // The request must be used up once carried out, or a later update would close again.
        EXPECT_FALSE(Login().IsCloseRequested());
        EXPECT_FALSE(Login().IsLoginPending());
        Pop();
    }
    // Without a manager nothing is closed, and cancel and the answers do not fail.
    game->DeleteNetworkManager();
    Push("VornelLoginMenu");
    Login().OnRequestLoginFailed(41);
    EXPECT_FALSE(Login().IsCloseRequested());
    game->Show_Game_Keyboard(false);
    Click("VornelLoginMenu.ConnectionPopup.btnCancel");
    UpdateTop();
    EXPECT_FALSE(Login().IsLoginPending());
}

TEST_F(VornelLoginMenuTest, PasswordRequestAnswersGoToTheLog)
{
    struct Case
    {
        int code; // -1: success
        int text;
        const char* line;
    };
    const Case cases[] = {{-1, 67808, "REQUEST PASSWORD SUCCESSFULL"}, {7, 67809, "REQUEST PASSWORD FAILED"}};
    LoginManager* net = Online();
    Push("VornelLoginMenu");
    SetField(kUserField, "ann");
    game->Show_Game_Keyboard(false);
    Release("VornelLoginMenu.btnForgot");
    EXPECT_TRUE(net->Called("SendRequestLostPassword(ann)"));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.line);
        // Created anew for each case, so a line logged for the success cannot count for the
        // failure.
        testsupport::LogCapture log;
        if (c.code < 0)
            Login().OnRequestPasswordSuccess();
        else
            Login().OnRequestPasswordFailed(c.code);
        EXPECT_EQ(Text(kProblemsText), GetStringUTF8(c.text));
        EXPECT_TRUE(log.Contains(nullptr, c.line));
        // Clears the pop-up, which the password answers share with the login refusals, before the
        // next answer arrives.
        Click(kProblemsOk);
    }
}

TEST_F(VornelLoginMenuTest, TypedLoginReachesTheManagerWithoutSecretsInTheLog)
{
    LoginManager* net = Online();
    // Capturing starts before the push, so the lines logged while typing are covered as well as
    // those of the login.
    testsupport::LogCapture log;
    Push("VornelLoginMenu");
    EXPECT_TRUE(Login().IsEditingUserName());
    Type("racer");
    EXPECT_EQ(Text(kUserField), "racer");
    // The name alone is not enough for the accept button, which appears once the password has been
    // typed too.
    EXPECT_FALSE(Visible("VornelLoginMenu.btnAccept"));
    Release(kPasswordInput);
    Type("zxqvbn");
    EXPECT_EQ(Text(kPasswordMask), "XXXXXX");
    EXPECT_TRUE(Visible("VornelLoginMenu.btnAccept"));
    Release("VornelLoginMenu.btnAccept");
    // Comparing the whole vector also proves that exactly one login was sent.
    ASSERT_EQ(net->logins, std::vector<std::string>{"racer/zxqvbn"});
    EXPECT_TRUE(Visible("VornelLoginMenu.ConnectionPopup"));
    EXPECT_STREQ(game->m_sVornelLoginName, "racer");
    EXPECT_TRUE(game->CompareNameWithVornelLogin("RACER"));

    // Plays the service's success. The screen reads the state on the next frame and moves on to
    // ServerTypeMenu.
    net->m_nState = NetworkManager::STATE_LOGGED_IN;
    UpdateTop();
    EXPECT_STREQ(Movie().GetCurrentState()->GetName(), "ServerTypeMenu");
    EXPECT_EQ(RootMember("UpNp"), "True");
    for (const testsupport::LogLine& line : log.Lines())
    {
        EXPECT_EQ(line.text.find("zxqvbn"), std::string::npos) << line.text;
        // Key names would give the password away as surely as its letters: 'z' is btnKey20 and 'x'
        // is btnKey21.
        EXPECT_EQ(line.text.find("btnKey"), std::string::npos) << line.text;
    }
    // An ordinary button's release is logged, which shows that the searches above did not pass
    // merely because nothing was captured.
    EXPECT_TRUE(log.Contains(nullptr, "key pressed -------->btnAccept"));
    // Leaving the screen wipes the entries and the password's fields.
    EXPECT_EQ(Login().GetPassword()[0], 0);
    EXPECT_EQ(Login().GetUserName()[0], 0);
    EXPECT_EQ(Text(kPasswordField), "");
    // The keyboard has a buffer of its own, which last held the password, so it must be emptied
    // along with the fields.
    EXPECT_EQ(game->m_keyboard.length, 0);
    // A key's click delivered once the keyboard has gone is not logged either.
    Push("VornelLoginMenu");
    game->Show_Game_Keyboard(false);
    log.Clear();
    Click("VornelLoginMenu.keyboard.btnKey31");
    Release("VornelLoginMenu.keyboard.btnKey5");
    EXPECT_FALSE(log.Contains(nullptr, "btnKey"));
    Pop();
}

TEST_F(VornelLoginMenuTest, RememberedAccountIsStoredBoundedAndItsPasswordNeverInTheClear)
{
    Online();
    Push("VornelLoginMenu");
    game->Show_Game_Keyboard(false);
    Release("VornelLoginMenu.btnRememberMe");
    EXPECT_TRUE(Login().IsRememberMe());
    EXPECT_TRUE(AtLabel("VornelLoginMenu.btnRememberMe.OnOff", "On"));
    SetField(kUserField, "a-name-longer-than-15");
    SetField(kPasswordField, "pass-longer-than-15");
    Release("VornelLoginMenu.btnAccept");
    // The name is cut to its first 15 characters, and the password below likewise:
    // "pass-longer-than-15" becomes "pass-longer-tha".
    EXPECT_STREQ(game->m_sVornelLoginName, "a-name-longer-t");
    Pop(); // the profile is saved when the screen loses the focus

    const std::string saved = SavedOnlineProfile();
    ASSERT_FALSE(saved.empty());
    // Searches for the start of the password only. The full typed text would not be found even in
    // an open copy, since the stored one is cut to 15 characters.
    EXPECT_EQ(saved.find("pass-longer"), std::string::npos);
    EXPECT_NE(saved.find("a-name-longer-t"), std::string::npos);
    // A second manager has to read the file, so the values cannot come from what g_pProfileManager
    // still holds in memory. It also shows that the stored password can be turned back into its
    // text.
    ProfileManager again;
    ASSERT_EQ(again.LoadOnlineProfile(), 1);
    EXPECT_TRUE(again.IsOnlineProfileRemembered());
    EXPECT_STREQ(again.GetOnlineProfileUserName(), "a-name-longer-t");
    EXPECT_STREQ(again.GetOnlineProfilePassword(), "pass-longer-tha");
}

TEST_F(VornelLoginMenuTest, WithoutTheServiceSettingTheLoginEndsInItsPopup)
{
    const char* setting = std::getenv("TARMIQ_ONLINE_CONFIG_URL");
    // Copied before unsetenv, after which the text behind getenv's pointer may be gone. Later the
    // pointer is only tested for null.
    const std::string old = setting ? setting : "";
    unsetenv("TARMIQ_ONLINE_CONFIG_URL");
    game->m_nMPType = Game::MP_ONLINE;
    game->CreateNetworkManager();
    ASSERT_NE(game->m_pNetworkManager, nullptr);
    Push("VornelLoginMenu");
    Type("racer");
    Release(kPasswordInput);
    Type("secret");
    Release("VornelLoginMenu.btnAccept");
    // The manager updates before the screen, so the screen can see a failure in the same round.
    // Five rounds are the limit if no pop-up comes.
    for (int i = 0; i < 5 && !Login().IsPopupFired(); ++i)
    {
        game->m_pNetworkManager->Update(16);
        UpdateTop();
    }
    EXPECT_TRUE(Login().IsPopupFired());
    EXPECT_EQ(Text(kProblemsText), GetStringUTF8(VornelLoginMenu::kTextLoginFailed));
    for (int i = 0; i < 10; ++i)
        Movie().Update(33, false);
    EXPECT_TRUE(Visible("VornelLoginMenu.ConnectionProblemsPopup"));
    EXPECT_FALSE(Visible("VornelLoginMenu.ConnectionPopup"));
    // One side is a std::string so that the texts are compared. Two char pointers would be
    // compared by address.
    EXPECT_NE(Movie().GetCurrentState()->GetName(), std::string("ServerTypeMenu"));
    Pop();
    game->DeleteNetworkManager();
    // A variable that was not set before the test stays unset.
    if (setting)
        setenv("TARMIQ_ONLINE_CONFIG_URL", old.c_str(), 1);
}

TEST_F(VornelLoginMenuTest, ServicePageLanguageIsTheIndexMinusOne)
{
    // Index 1 gives 0 and index 7 gives 6. The index is printed on failure because the loop has no
    // other trace.
    for (int index = 1; index <= 7; ++index)
        EXPECT_EQ(VornelLoginMenu::ServicePageLanguage(index), index - 1) << index;
}

} // namespace
