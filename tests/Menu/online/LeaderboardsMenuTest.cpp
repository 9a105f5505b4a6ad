// The leaderboards screen on the demo front end with a recording online
// manager: the answers' tables (leading fields, caps, lenient numbers, the
// player's row, escaping), the around-the-player rule, and the request machine
// (uploads and their confirmation, re-marking, no stall, one query per change,
// the wait in ms of game time).
#include "MultiplayerFixture.h"

#include "Menu/online/LeaderboardsMenu.h"
#include "career/CarDesc.h"
#include "career/CarManager.h"
#include "career/LapTime.h"
#include "career/PhoneBase.h"
#include "career/Requester.h"
#include "game/GameText.h"
#include "gameswf/character.h"
#include "gameswf/edit_text_character.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{

using multiplayertest::MultiplayerTest;
using multiplayertest::RecordingManager;

// Drives the leaderboards screen update by update and checks what its two tables show and what it
// asks of the server. Some tests hand answer text straight to the table methods and read the cells
// back. Others play the server: the manager keeps the request, the test answers it, fails it or
// lets time pass, and later updates let the screen react. The upload marks are global state shared
// with PhoneBase, so the fixture resets them both before and after a test.
constexpr const char* kTime = "LeaderboardsMenu.TimeBox.InfoBox.";
constexpr const char* kWins = "LeaderboardsMenu.WinBox.InfoBox.";
constexpr const char* kPlayer = "Me";

// The online manager: every server-function request is kept.
class ServiceManager : public RecordingManager
{
public:
    // Copies the text, so it outlives the caller's buffer. No answer follows by itself: the screen
    // goes on waiting until the test calls one of its OnFendrelRequest methods.
    int SendFendrelRequest(char* text) override
    {
        requests.emplace_back(text);
        return 1;
    }
    const char* GetUID() override { return uid.c_str(); }

    // The requests of a server function ("g|<function>|...").
    std::vector<std::string> Of(int function) const
    {
        // The closing bar keeps a shorter number from matching a longer one: "g|11|" is no prefix
        // of "g|112|".
        const std::string head = "g|" + std::to_string(function) + "|";
        std::vector<std::string> out;
        for (const std::string& r : requests)
            if (r.compare(0, head.size(), head) == 0)
                out.push_back(r);
        return out;
    }

    std::vector<std::string> requests;
    std::string uid = "U0000abcd";
};

class LeaderboardsTest : public MultiplayerTest
{
protected:
    std::vector<std::string> ScreenNames() const override
    {
        std::vector<std::string> names = MultiplayerTest::ScreenNames();
        names.push_back("LeaderboardsMenu");
        return names;
    }
    void SetUp() override
    {
        MultiplayerTest::SetUp();
        // A fatal assertion in the base set-up only leaves that function, so without this check
        // the lines below would run on a front end that was not built.
        if (HasFatalFailure())
            return;
        PhoneBase::PhoneBase_Init();
        // Two tracks are needed so that the right arrow has somewhere to go from track 0.
        AddTrack(u"Coast", 1);
        AddTrack(u"Hills", 1);
        // This is the name the screen compares with the rows to find the player's own.
        std::snprintf(game->m_sVornelLoginName, sizeof(game->m_sVornelLoginName), "%s", kPlayer);
        // Manage is not used because it creates a plain RecordingManager, which would not keep the
        // server-function requests.
        net = new ServiceManager();
        net->m_nState = NetworkManager::STATE_LOGGED_IN;
        game->DeleteNetworkManager();
        game->m_pNetworkManager = net;
        game->m_nMPType = Game::MP_ONLINE;
    }
    void TearDown() override
    {
        // Tests change the global wins, times and marks directly, so they are reset here or they
        // would leak into the next test.
        PhoneBase::PhoneBase_Init();
        MultiplayerTest::TearDown();
    }

    LeaderboardsMenu& Screen() { return ScreenOf<LeaderboardsMenu>("LeaderboardsMenu"); }
    // The screen shown, its uploads and first query gone out and answered.
    void Open()
    {
        Push("LeaderboardsMenu");
        Settle();
    }
    // Updates until the machine idles with no answer awaited (every request
    // answered at once with an empty success), at most 100 updates.
    void Settle()
    {
        // Returns on the twelfth update (i = 11) at the earliest, because the screen can stand
        // idle for a moment before its next query goes out. If 100 updates are not enough it
        // returns without failing, and the test's own checks have to show it.
        for (int i = 0; i < 100; ++i)
        {
            // The screen has one request out at a time, so the last one sent is the one being
            // waited for.
            if (Screen().GetWait() > 0)
                Screen().OnFendrelRequestSuccess(LastFunction(), const_cast<char*>(""), 0);
            UpdateTop();
            if (Screen().GetStep() == 1 && Screen().GetWait() == 0 && i > 10)
                return;
        }
    }
    int LastFunction() const
    {
        if (net->requests.empty())
            return 0;
        // Skips "g|" and reads up to the next bar, so "g|112|..." gives 112.
        return std::atoi(net->requests.back().c_str() + 2);
    }
    // The cell's text as it was set (HTML source).
    std::string Cell(const char* box, const char* cell, int row) const
    {
        // For the time box, "txtPlayer" and row 1 this gives
        // "LeaderboardsMenu.TimeBox.InfoBox.txtPlayer1". A path that leads to no text field yields
        // "(none)", which no check can mistake for an empty cell.
        const std::string path = std::string(box) + cell + std::to_string(row);
        gameswf::character* clip = Movie().Find(path.c_str());
        gameswf::edit_text_character* field = clip ? clip->to_edit_text() : nullptr;
        return field ? field->get_html_text().c_str() : "(none)";
    }
    // The markup expected around the cells of the player's own row.
    std::string Orange(const std::string& text) const
    {
        return "<font color=\"#FF9900\">" + text + "</font>";
    }
    std::string PrecisionTime(unsigned ms) const
    {
        // The expected text comes from the game's own formatter, so the tests check which value
        // reaches the cell and do not fix the format.
        unsigned short out[64];
        game->FormatPrecisionTime(ms, out, 64, true);
        return UTF16ToUTF8(out);
    }
    std::string Number(int n) const
    {
        unsigned short out[32];
        game->FormatNumber(n, out, 32);
        return UTF16ToUTF8(out);
    }
    void ShowTime(const std::string& text, bool aroundMe, int value = 0)
    {
        // The table method takes a writable, terminated buffer, so the text is copied and given
        // its terminator. The copy is gone once the call returns.
        std::vector<char> copy(text.begin(), text.end());
        copy.push_back('\0');
        Screen().OnServerTopTime(copy.data(), value, aroundMe);
    }
    void ShowWins(const std::string& text, bool aroundMe, int value = 0)
    {
        std::vector<char> copy(text.begin(), text.end());
        copy.push_back('\0');
        Screen().OnServerTopWins(copy.data(), value, aroundMe);
    }

    ServiceManager* net = nullptr;
};

// Time rows "rank|name|ms|car|" for the names.
std::string TimeRows(const std::vector<std::string>& names)
{
    // For Ann and Bob this builds "1|Ann|60000|-1|2|Bob|61000|-1|", four fields to a row.
    std::string text;
    for (size_t i = 0; i < names.size(); ++i)
        text += std::to_string(i + 1) + "|" + names[i] + "|" + std::to_string(60000 + 1000 * i) + "|-1|";
    return text;
}

// Wins rows "rank|name|wins|", three fields each: Ann and Bob give "1|Ann|50|2|Bob|49|". The wins
// count down from 50 in unsigned arithmetic, so keep to 51 rows or fewer.
std::string WinsRows(const std::vector<std::string>& names)
{
    std::string text;
    for (size_t i = 0; i < names.size(); ++i)
        text += std::to_string(i + 1) + "|" + names[i] + "|" + std::to_string(50 - i) + "|";
    return text;
}

// Row names P0, P1, ... with the player's name at row `player` (-1 none).
std::vector<std::string> Names(int rows, int player)
{
    std::vector<std::string> names;
    for (int r = 0; r < rows; ++r)
        names.push_back(r == player ? std::string(kPlayer) : "P" + std::to_string(r));
    return names;
}

// Without rows the ranks are still filled in from 1 to 10. The two tables differ in their last
// column: a missing time shows dashes, missing wins show nothing.
TEST_F(LeaderboardsTest, AnEmptyAnswerShowsRanksOneToTenAndNoTimes)
{
    Open();
    ShowTime("", false, -1);
    ShowWins("", false, -1);
    for (int r = 1; r <= 10; ++r)
    {
        EXPECT_EQ(Cell(kTime, "txtNumber", r), std::to_string(r));
        EXPECT_EQ(Cell(kTime, "txtPlayer", r), "");
        EXPECT_EQ(Cell(kTime, "txtCar", r), "");
        EXPECT_EQ(Cell(kTime, "txtTimeNbr", r), "--:--.--");
        EXPECT_EQ(Cell(kWins, "txtNumber", r), std::to_string(r));
        EXPECT_EQ(Cell(kWins, "txtPlayer", r), "");
        EXPECT_EQ(Cell(kWins, "txtWins", r), "");
    }
}

TEST_F(LeaderboardsTest, TopTenAnswersSkipTheirLeadingFields)
{
    Open();
    struct Case
    {
        const char* what;
        bool times;
        std::string text;
        std::vector<std::string> names; // expected rows 1.., then empty
    };
    // An answer starting with y has fields to skip before its first row: eleven for times, six for
    // wins. One starting with n, be it "n" or "nobody", has only that field. So "y|1|Ann|", with
    // three fields, ends before a row could begin, and "2|Bob|" after Ann's row lacks its time and
    // car and is dropped.
    const std::string eleven = "y|4|Me|59000|-1|12|2|0|0|N|10|";
    const std::string six = "y|4|Me|9|12|10|";
    const std::vector<Case> cases = {
        {"times, 11 leading fields", true, eleven + TimeRows({"Ann", "Bob"}), {"Ann", "Bob"}},
        {"times, a first field n", true, "n|" + TimeRows({"Ann", "Bob", "Cy"}), {"Ann", "Bob", "Cy"}},
        {"times, fewer fields than the leading ones", true, "y|1|Ann|", {}},
        {"times, a half row is dropped", true, "n|" + TimeRows({"Ann"}) + "2|Bob|", {"Ann"}},
        {"wins, 6 leading fields", false, six + WinsRows({"Ann", "Bob"}), {"Ann", "Bob"}},
        {"wins, a first field n", false, "nobody|" + WinsRows({"Ann"}), {"Ann"}},
        {"wins, no trailing bar", false, "n|1|Ann|5", {"Ann"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (c.times)
            ShowTime(c.text, false);
        else
            ShowWins(c.text, false);
        const char* box = c.times ? kTime : kWins;
        for (int r = 1; r <= 10; ++r)
        {
            // Rows past the expected names must be empty, so a header field taken for a row would
            // be caught here.
            const std::string want = r <= static_cast<int>(c.names.size()) ? c.names[r - 1] : "";
            EXPECT_EQ(Cell(box, "txtPlayer", r), want) << "row " << r;
            EXPECT_EQ(Cell(box, "txtNumber", r), std::to_string(r)) << "row " << r;
        }
    }
}

TEST_F(LeaderboardsTest, CellsReadNumbersLenientlyEscapeNamesAndColourThePlayer)
{
    // The answer names a car by its id from the description, not by its index in the manager, so
    // the id is looked up after the car is added.
    const int car = AddCar(u"Falcon", 0);
    const int carId = g_pCarManager->m_cars[car].m_desc[CarDesc::kCarId];
    Open();
    // Numbers are read from their leading digits: " 7x" gives 7, "61000ms" gives 61000 and "abc"
    // gives 0. Markup in a name is escaped, so "<b>" appears as typed and cannot style the cell.
    ShowTime("n| 7x|<b>&amp|61000ms|" + std::to_string(carId) + "|abc|mE|abc|-1|", false);
    EXPECT_EQ(Cell(kTime, "txtNumber", 1), "7");
    EXPECT_EQ(Cell(kTime, "txtPlayer", 1), "&lt;b&gt;&amp;amp");
    EXPECT_EQ(Cell(kTime, "txtCar", 1), "Falcon");
    EXPECT_EQ(Cell(kTime, "txtTimeNbr", 1), PrecisionTime(61000));
    // The player's own row (the name in any case), junk numbers as 0, an unknown car empty.
    EXPECT_EQ(Cell(kTime, "txtNumber", 2), Orange("0"));
    // The name matches "Me" in any case but is shown as the answer spells it.
    EXPECT_EQ(Cell(kTime, "txtPlayer", 2), Orange("mE"));
    EXPECT_EQ(Cell(kTime, "txtCar", 2), "");
    EXPECT_EQ(Cell(kTime, "txtTimeNbr", 2), Orange("--:--.--"));

    // 99999999999 does not fit an int and becomes INT_MAX. "-0" reads as 0, and zero wins leave
    // the cell empty, without even the colour markup. "3 wins" reads as 3.
    ShowWins("n|99999999999|" + std::string(kPlayer) + "|-0|2|Bob|3 wins|", false);
    EXPECT_EQ(Cell(kWins, "txtPlayer", 1), Orange(kPlayer));
    EXPECT_EQ(Cell(kWins, "txtWins", 1), "");
    EXPECT_EQ(Cell(kWins, "txtNumber", 1), Orange(Number(INT_MAX))) << "clamped to the largest int";
    EXPECT_EQ(Cell(kWins, "txtWins", 2), "3");
}

TEST_F(LeaderboardsTest, AroundThePlayerTheFirstRowGivesWayWhenThePlayerIsLow)
{
    Open();
    struct Case
    {
        int rows;
        int player;
        int firstShown; // the row of the answer in table row 1
    };
    // Up to 11 rows are kept but only 10 shown, so one must go when all 11 are there. With the
    // player at index 6 or 10 the first row is dropped and the table starts at index 1; at index
    // 5, or with no player found, it starts at index 0 and the last row is left out. With 10 rows
    // or fewer nothing has to give way, even with the player last.
    const Case cases[] = {
        {11, 6, 1},
        {11, 5, 0},
        {11, 10, 1},
        {11, -1, 0},
        {8, 7, 0},
        {8, 2, 0},
        {10, 9, 0},
        // Past the 11 rows kept, the player is not found.
        {13, 12, 0},
    };
    for (const Case& c : cases)
        for (bool times : {true, false})
        {
            SCOPED_TRACE(testing::Message()
                         << c.rows << " rows, player in row " << c.player << (times ? ", times" : ", wins"));
            const std::vector<std::string> names = Names(c.rows, c.player);
            if (times)
                ShowTime(TimeRows(names), true);
            else
                ShowWins(WinsRows(names), true);
            const char* box = times ? kTime : kWins;
            for (int r = 1; r <= 10; ++r)
            {
                const int row = c.firstShown + r - 1;
                const bool own = row == c.player;
                // A short answer leaves the table's tail empty: with 8 rows, table row 9 asks for
                // index 8 and expects no text.
                const std::string want = row < std::min(c.rows, 11) ? names[row] : "";
                EXPECT_EQ(Cell(box, "txtPlayer", r), own ? Orange(want) : want) << "table row " << r;
            }
        }
}

TEST_F(LeaderboardsTest, AnAnswerIsKeptToItsLastByteBeforeTheBufferEnd)
{
    Open();
    // One complete row, then filler up to 3000 characters, which has to be longer than the reply
    // buffer. The filler holds no bar, so it counts as a single field and not as a second row.
    std::string text = "n|1|Ann|61000|-1|";
    text += std::string(3000 - text.size(), 'x');
    Screen().OnFendrelRequestSuccess(LeaderboardsMenu::kTopTenFunction, &text[0],
                                     static_cast<int>(text.size()));
    EXPECT_EQ(std::strlen(Screen().GetReply()), static_cast<size_t>(LeaderboardsMenu::kReplySize - 1));
    EXPECT_EQ(std::string(Screen().GetReply()), text.substr(0, LeaderboardsMenu::kReplySize - 1));
    // A length beyond the text's end stops at its terminator; a short one cuts it.
    char shortText[] = "n|2|Bob|";
    Screen().OnFendrelRequestSuccess(LeaderboardsMenu::kTopTenFunction, shortText, 4000);
    EXPECT_STREQ(Screen().GetReply(), "n|2|Bob|");
    Screen().OnFendrelRequestSuccess(LeaderboardsMenu::kTopTenFunction, shortText, 3);
    EXPECT_STREQ(Screen().GetReply(), "n|2");

    // The short answers above replaced the stored reply, so the long one is delivered again before
    // the table is filled from it.
    Screen().OnFendrelRequestSuccess(LeaderboardsMenu::kTopTenFunction, &text[0],
                                     static_cast<int>(text.size()));
    Settle();
    EXPECT_EQ(Cell(kTime, "txtPlayer", 1), "Ann");
    EXPECT_EQ(Cell(kTime, "txtPlayer", 2), "");
}

TEST_F(LeaderboardsTest, ShowUploadsTheWinsThenTheTimesEachConfirmedByItsAnswer)
{
    // Sets one win and one lap time waiting to be uploaded. Class 2 is A and the win is online,
    // which the request must carry as c0|A and on0|0.
    PhoneBase::PhoneBase_AddWin(WIN_MODE_ONLINE, 2);
    LapTime lap;
    lap.m_nTime = 61000;
    lap.m_nState = 1;
    // The last index, 1, is class B, expected as c0|B in the second request.
    PhoneBase::PhoneBase_OnBestScore(0, 0, 1, &lap);
    ASSERT_EQ(sPhoneBaseHasChanged, 1);
    Push("LeaderboardsMenu");

    UpdateTop();
    ASSERT_EQ(net->requests.size(), 1u);
    EXPECT_EQ(net->requests[0].find("g|101|"), 0u) << net->requests[0];
    EXPECT_NE(net->requests[0].find("|c0|A|on0|0"), std::string::npos) << net->requests[0];
    // A mark of 1 means waiting to be sent, 2 sent but not confirmed, and 0 confirmed.
    EXPECT_EQ(sPhoneBaseWinsUplState[2], 2);
    for (int i = 0; i < 20; ++i)
        UpdateTop();
    EXPECT_EQ(net->requests.size(), 1u) << "nothing else goes out while the answer is awaited";

    // Delivering the answer does not clear the mark; the next update does that, and the one after
    // it sends the times. The number of updates between these checks therefore matters.
    Screen().OnFendrelRequestSuccess(101, const_cast<char*>(""), 0);
    UpdateTop(); // confirms the wins
    EXPECT_EQ(sPhoneBaseWinsUplState[2], 0);
    UpdateTop(); // the times
    ASSERT_EQ(net->requests.size(), 2u);
    EXPECT_NE(net->requests[1].find("|s0|61000|c0|B|d0|N"), std::string::npos) << net->requests[1];
    Screen().OnFendrelRequestSuccess(101, const_cast<char*>(""), 0);
    UpdateTop();
    EXPECT_EQ(sPhoneBaseHasChanged, 0);
    EXPECT_EQ(sPhoneBase.BestTimeBase_GetBestTime(0, 0, 1)->m_nState, 0);
    UpdateTop(); // idle: the query of the time view
    UpdateTop();
    // The first view is the top ten times of track 0 in class C, direction N.
    ASSERT_EQ(net->Of(112).size(), 1u);
    EXPECT_NE(net->Of(112)[0].find("|p|10|t|2|l|0|c|C|d|N"), std::string::npos) << net->Of(112)[0];
}

TEST_F(LeaderboardsTest, UnconfirmedUploadsAreMarkedAgainAtShowAndWhenTheWaitRunsOut)
{
    // Sent in an earlier visit and never confirmed.
    sPhoneBaseWins[5] = 3;
    // Entries 0 to 3 hold the online wins and those from 4 on the single-player ones, so index 5
    // is single player, class 5 - 4 = 1, which is B. The request must say c0|B and on0|1. A mark
    // left at 2 is set back to 1 when the screen is shown, otherwise nothing would be sent.
    sPhoneBaseWinsUplState[5] = 2;
    Push("LeaderboardsMenu");
    UpdateTop();
    ASSERT_EQ(net->Of(101).size(), 1u);
    EXPECT_NE(net->Of(101)[0].find("|s0|3|c0|B|on0|1"), std::string::npos) << net->Of(101)[0];

    // The wait is game time: many quick frames do not end it, 12 s of them do.
    game->m_nFrameTime = 1;
    // A thousand frames of 1 ms use up only one second of the wait.
    for (int i = 0; i < 1000; ++i)
        UpdateTop();
    EXPECT_GT(Screen().GetWait(), 0);
    EXPECT_EQ(sPhoneBaseWinsUplState[5], 2);
    game->m_nFrameTime = 1000;
    // Ten frames of 1000 ms bring the total to 11 s, still short of the limit; the single update
    // after them reaches 12 s and ends the wait.
    for (int i = 0; i < 10; ++i)
        UpdateTop();
    EXPECT_GT(Screen().GetWait(), 0);
    UpdateTop();
    EXPECT_EQ(Screen().GetWait(), 0);
    EXPECT_EQ(Screen().GetStep(), 0);
    // Running out only returns the machine to step 0. It takes this further update to turn the
    // mark from 2 to 1 and reach the idle step.
    UpdateTop();
    EXPECT_EQ(sPhoneBaseWinsUplState[5], 1);
    EXPECT_EQ(Screen().GetStep(), 1);
    EXPECT_EQ(net->Of(101).size(), 1u) << "a lost upload waits for the next visit";
}

TEST_F(LeaderboardsTest, ALostQueryMarksTheUploadsAgainAndShowsTheDisconnection)
{
    Open();
    // Opening has already settled the uploads, so a mark is set to sent by hand to make the
    // re-marking visible.
    sPhoneBaseWinsUplState[1] = 2;
    struct Case
    {
        bool timeout;
        int function;
        bool popup;
    };
    // Uploads only re-mark; a query's loss shows the pop-up (once).
    for (const Case& c :
         {Case{true, 101, false}, Case{false, 101, false}, Case{false, 113, true}, Case{true, 112, true}})
    {
        SCOPED_TRACE(testing::Message() << (c.timeout ? "timeout " : "failure ") << c.function);
        if (c.timeout)
            Screen().OnFendrelRequestTimeout(c.function);
        else
            Screen().OnFendrelRequestFailure(c.function, 9999);
        EXPECT_EQ(Screen().GetStep(), 0);
        EXPECT_EQ(Screen().GetWait(), 0);
        EXPECT_EQ(Screen().IsPopupFired(), c.popup);
    }
    EXPECT_EQ(Text("LeaderboardsMenu.DisconnectedPopup.PopupCongrats.TxtCongrats"),
              GetStringUTF8(DisconnectableMenuBase::kTextLinkLost));
    EXPECT_EQ(Screen().GetPendingAction(), DisconnectableMenuBase::ACTION_BACK);
    // No update ran during the cases, so the mark still stood at 2; this one performs step 0 and
    // sets it back to 1.
    UpdateTop();
    EXPECT_EQ(sPhoneBaseWinsUplState[1], 1);
}

TEST_F(LeaderboardsTest, AnUploadThatFitsNoRequestDoesNotStallTheQueries)
{
    // A user id so long that no item fits after the request's header.
    net->uid.assign(Requester::kMaxRequestLength, 'U');
    // A single-player win in class 0 lands in entry 4, the one checked at the end.
    PhoneBase::PhoneBase_AddWin(WIN_MODE_SINGLE, 0);
    LapTime lap;
    lap.m_nTime = 61000;
    lap.m_nState = 1;
    PhoneBase::PhoneBase_OnBestScore(1, 1, 3, &lap);
    Push("LeaderboardsMenu");
    // Settle is not used here, so the query stays unanswered and exactly one must have gone out.
    // If the machine kept retrying the upload that cannot fit, there would be none.
    for (int i = 0; i < 10; ++i)
        UpdateTop();
    EXPECT_TRUE(net->Of(101).empty());
    EXPECT_EQ(net->Of(112).size(), 1u);
    EXPECT_EQ(sPhoneBaseWinsUplState[4], 1) << "still marked for a later upload";
}

TEST_F(LeaderboardsTest, EachChangeAsksOneQueryAndItsAnswerIsShownWhenIdle)
{
    Open();
    ASSERT_EQ(net->Of(112).size(), 1u);
    struct Step
    {
        const char* button;
        int function; // 0: no query
        const char* query;
    };
    // The steps build on each other, so their order matters. Class C is already chosen at the
    // start, so the first button asks nothing. The two views keep their own class: after B on the
    // time view, the wins view opens with C, and S chosen there leaves B in place for the last
    // step. The choice between top ten and the player's rank is shared, so btnWins still asks
    // function 113.
    const Step steps[] = {
        {"btnCClass", 0, nullptr},
        {"btnBClass", 112, "|p|10|t|2|l|0|c|B|d|N"},
        {"btnBClass", 0, nullptr},
        {"btnRightArrow", 112, "|p|10|t|2|l|1|c|B|d|N"},
        {"btnReverse", 112, "|p|10|t|2|l|1|c|B|d|R"},
        {"btnMyRank", 113, "|p|5|t|2|l|1|c|B|d|R"},
        {"btnMyRank", 0, nullptr},
        {"btnWins", 113, "|p|5|t|1|c|C|on|0"},
        {"btnSClass", 113, "|p|5|t|1|c|S|on|0"},
        {"btnRightArrow", 113, "|p|5|t|1|c|S|on|1"},
        {"btnTop10", 112, "|p|10|t|1|c|S|on|1"},
        {"btnTime", 112, "|p|10|t|2|l|1|c|B|d|R"},
    };
    for (const Step& s : steps)
    {
        SCOPED_TRACE(s.button);
        // Counting all requests, not just those of one function, also catches a second query or a
        // stray upload.
        const size_t before = net->requests.size();
        Release((std::string("LeaderboardsMenu.") + s.button).c_str());
        Settle();
        if (!s.function)
        {
            EXPECT_EQ(net->requests.size(), before);
            continue;
        }
        ASSERT_EQ(net->requests.size(), before + 1);
        const std::string& sent = net->requests.back();
        EXPECT_EQ(sent.find("g|" + std::to_string(s.function) + "|"), 0u) << sent;
        EXPECT_NE(sent.find(s.query), std::string::npos) << sent;
    }

    // The wins view keeps the track; its arrows switched the game type.
    EXPECT_EQ(Screen().GetCurrentTrack(), 1);
    // The game type chosen in the steps, 1 for single player, survived the visit to the time view.
    Release("LeaderboardsMenu.btnWins");
    EXPECT_EQ(Text("LeaderboardsMenu.WinBox.GameType.field"),
              GetStringUTF8(LeaderboardsMenu::kTextWinsSingle));
    Release("LeaderboardsMenu.btnLeftArrow");
    EXPECT_EQ(Text("LeaderboardsMenu.WinBox.GameType.field"),
              GetStringUTF8(LeaderboardsMenu::kTextWinsOnline));
    EXPECT_FALSE(GetStringUTF8(LeaderboardsMenu::kTextWinsOnline).empty());
    EXPECT_EQ(Screen().GetCurrentTrack(), 1);

    // An answer waits for the idle step, in the view it came in.
    Settle();
    std::string answer = "n|" + WinsRows({"Ann"});
    // Receiving only stores the answer. The cell stays empty until the updates below bring the
    // machine to its idle step, where the table is filled.
    Screen().OnFendrelRequestSuccess(LeaderboardsMenu::kTopTenFunction, &answer[0],
                                     static_cast<int>(answer.size()));
    EXPECT_EQ(Cell(kWins, "txtPlayer", 1), "");
    UpdateTop();
    UpdateTop();
    EXPECT_EQ(Cell(kWins, "txtPlayer", 1), "Ann");
    EXPECT_EQ(Cell(kWins, "txtWins", 1), "50");
}

TEST_F(LeaderboardsTest, HidingClearsTheServerFunctionListener)
{
    Open();
    // The cast yields the address of the menu's listener base, which is the pointer the manager
    // holds.
    EXPECT_EQ(net->m_pFendrelListener, static_cast<NetworkFendrelListener*>(&Screen()));
    Pop();
    // A listener left in place would send a late answer to a screen that is no longer shown.
    EXPECT_EQ(net->m_pFendrelListener, nullptr);
}

} // namespace
