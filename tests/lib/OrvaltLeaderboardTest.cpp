// The score tables: request texts, score rows written for a submission, the
// ranking parsers (general, with countries, friends, around the player, with
// extra values), the pass-through of the game's own replies, and a board
// through the loopback service.
#include "lib/Orvalt/src/Online/Common/OrvaltLeaderboard.h"
#include "OrvaltServiceTest.h"

#include <functional>
#include <string>
#include <vector>

namespace
{

using orvalt_test::CapturingComponent;
using orvalt_test::FeedReply;
using Strings = std::vector<std::string>;

// Marks a missing position or score of the player. Row getters asked for a bad index differ: the
// score getter returns this value, the position getter -1.
constexpr int kNoValue = OrvaltLeaderboard::kNoValue;

using OrvaltLeaderboardTest = orvalt_test::ServiceComponentTest<OrvaltLeaderboard>;

// A board whose scores carry two values more.
class TwoValueBoard : public OrvaltLeaderboard
{
public:
    // The count tells the parser how many numbers follow each score, so it has to be set before
    // the first reply is read.
    TwoValueBoard() { m_nExtraCount = 2; }
};

// The rows as "position name country score" lines ("-" for no country).
Strings Rows(const OrvaltLeaderboard& board)
{
    // A size of -1, meaning no ranking was read, gives an empty list just as 0 does. Tests that
    // care about the difference check the size as well.
    Strings rows;
    for (int i = 0; i < board.getLeaderboardSize(); ++i)
    {
        const char* country = board.getLeaderboardEntryPlayerCountry(i);
        rows.push_back(std::to_string(board.getLeaderboardEntryPlayerPosition(i)) + " " +
                       board.getLeaderboardEntryPlayerName(i) + " " + (country ? country : "-") + " " +
                       std::to_string(board.getLeaderboardEntryPlayerScore(i)));
    }
    return rows;
}

TEST_F(OrvaltLeaderboardTest, RequestsCarryTheirPairs)
{
    CapturingComponent<OrvaltLeaderboard> probe;
    probe.SetUID("8812");
    const std::string head = "i|4242|u|8812|";
    std::string scores;
    const int values[] = {4, 5};
    // The main score goes out in slot 0 and each further value as a full group of its own, with
    // the same l and t and the next slot: 10, 4 and 5 take slots 0, 1 and 2.
    ASSERT_EQ(OrvaltLeaderboard::addScoreEntry(scores, 10, 3, 1, values, 2), 1);
    EXPECT_EQ(scores, "l|3|t|1|sl|0|s|10|l|3|t|1|sl|1|s|4|l|3|t|1|sl|2|s|5|");
    std::string single;
    // A null array is accepted as long as the count is 0.
    ASSERT_EQ(OrvaltLeaderboard::addScoreEntry(single, -7, 0, 2, nullptr, 0), 1);
    EXPECT_EQ(single, "l|0|t|2|sl|0|s|-7|");
    // A count without an array is refused before anything is appended, so the text built so far
    // stays usable.
    EXPECT_EQ(OrvaltLeaderboard::addScoreEntry(single, 1, 0, 2, nullptr, 1), 0);
    EXPECT_EQ(single, "l|0|t|2|sl|0|s|-7|");

    // A first argument of -1 in the rankings, or a second of -1 in sendHighScore, leaves the l
    // pair out altogether instead of sending -1. In the rankings that pair comes last.
    const std::vector<orvalt_test::RequestCase> cases = {
        {[&] { return probe.sendHighScore(500, -1, 2); }, "f|0|" + head + "t|2|s|500|"},
        {[&] { return probe.sendHighScore(500, 3, 2); }, "f|0|" + head + "l|3|t|2|s|500|"},
        {[&] { return probe.sendHighScore(scores.c_str()); }, "f|0|" + head + scores},
        {[&] { return probe.sendRankGet(-1, 0, 1, 2, true); }, "f|12|" + head + "p|1|t|2|x|0|c|1|"},
        {[&] { return probe.sendRankGet(4, 9, 1, 2, false); }, "f|12|" + head + "p|1|t|2|x|9|c|0|l|4|"},
        {[&] { return probe.sendRankGetAroundPlayer(4, 1, 2); }, "f|13|" + head + "p|1|t|2|l|4|"},
        {[&] { return probe.sendRankGetFriends(-1, 1, 2); }, "f|12|" + head + "p|1|t|2|"},
    };
    orvalt_test::ExpectRequests(probe, cases);

    // Only sendRankGet with countries asks for them; the other rankings do not.
    const std::vector<std::function<int()>> clearing = {
        [&] { return probe.sendRankGet(-1, 0, 1, 2, false); },
        [&] { return probe.sendRankGetAroundPlayer(-1, 1, 2); },
        [&] { return probe.sendRankGetFriends(-1, 1, 2); },
    };
    for (const auto& send : clearing)
    {
        // Sets the flag first, so that the check below shows the other call clearing it and not
        // merely finding it unset.
        probe.sendRankGet(-1, 0, 1, 2, true);
        EXPECT_TRUE(probe.IsWithCountries());
        send();
        EXPECT_FALSE(probe.IsWithCountries());
    }

    // Rows that are not whole pairs would shift the fields after them.
    probe.RegisterObserver(&observer);
    // The texts are cut after a key, before the closing "|", or hold an empty value. The cast
    // gives the null entry the type of the others, without which the list's element type could not
    // be deduced.
    for (const char* fields : {"l|3|t|", "l|3|t|1", "l||t|1|s", static_cast<const char*>(nullptr)})
    {
        observer.calls.clear();
        probe.sent.clear();
        EXPECT_EQ(probe.sendHighScore(fields), 0);
        // The caller gets a 0 and the observer a failure with -100, while nothing goes out.
        EXPECT_EQ(observer.calls, Strings{"failure 0 -100"});
        EXPECT_TRUE(probe.sent.empty());
    }
}

TEST_F(OrvaltLeaderboardTest, RankingRepliesAreReadIntoRows)
{
    struct Case
    {
        const char* reply;
        bool withCountries; // asked for with sendRankGet
        // Position and score are kNoValue when the reply holds no entry of the player.
        int position;
        int score;
        const char* country;
        // Kept apart from rows because 0 means a ranking without rows and -1 a reply that could
        // not be read as one.
        int size;
        Strings rows;
    };
    // After "y" comes the player's own entry and then the rows. In the first case "7|ann|5000" is
    // the player, and the six fields left make two rows of three. With countries an entry has four
    // fields, so the same text would split differently.
    const std::vector<Case> cases = {
        {"f|12|r|s|y|7|ann|5000|1|bob|9000|2|ann|8800|",
         false,
         7,
         5000,
         nullptr,
         2,
         {"1 bob - 9000", "2 ann - 8800"}},
        {"f|12|r|s|n|1|bob|9000|", false, kNoValue, kNoValue, nullptr, 1, {"1 bob - 9000"}},
        {"f|12|r|s|y|3|ann|fr|700|1|bob|de|900|", true, 3, 700, "fr", 1, {"1 bob de 900"}},
        // A negative position: no entry of the player, rows after four fields.
        {"f|12|r|s|y|-1|ann|0|1|bob|9000|", false, kNoValue, kNoValue, nullptr, 1, {"1 bob - 9000"}},
        {"f|12|r|s|y|-1|ann|0|1|bob|de|9000|", true, kNoValue, kNoValue, nullptr, 1, {"1 bob de 9000"}},
        // An odd tail and a field without its "|" are no row.
        {"f|12|r|s|n|1|bob|9000|2|cat|", false, kNoValue, kNoValue, nullptr, 1, {"1 bob - 9000"}},
        {"f|12|r|s|n|1|bob|9000", false, kNoValue, kNoValue, nullptr, 0, {}},
        {"f|12|r|s|n|", false, kNoValue, kNoValue, nullptr, 0, {}},
        {"f|12|r|s|x|1|bob|9000|", false, kNoValue, kNoValue, nullptr, -1, {}},
        {"f|12|r|s|y|7|", false, kNoValue, kNoValue, nullptr, -1, {}},
        {"f|13|r|s|6|cat|100|7|ann|90|",
         false,
         kNoValue,
         kNoValue,
         nullptr,
         2,
         {"6 cat - 100", "7 ann - 90"}},
        // A friends ranking never carries countries.
        {"f|8888|r|s|y|2|ann|800|1|bob|900|2|ann|800|",
         true,
         2,
         800,
         nullptr,
         2,
         {"1 bob - 900", "2 ann - 800"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.reply);
        // A new board for each case, so an expected kNoValue or -1 cannot be left over from the
        // case before.
        CapturingComponent<OrvaltLeaderboard> board;
        board.RegisterObserver(&observer);
        // Sent only to set the country flag, which the parser later uses to decide how many fields
        // a row has.
        board.sendRankGet(-1, 0, 1, 2, c.withCountries);
        // Drops anything the request itself reported, so that the single call counted below comes
        // from the reply.
        observer.calls.clear();
        FeedReply(board, c.reply);
        ASSERT_EQ(observer.calls.size(), 1u);
        // Even a ranking that cannot be read, with size -1, is reported as a success, because the
        // reply's own status is "s". Callers have to look at the size.
        EXPECT_EQ(observer.calls[0].rfind("success ", 0), 0u);
        EXPECT_EQ(board.getCurrentPlayerLeaderboardPosition(), c.position);
        EXPECT_EQ(board.getCurrentPlayerLeaderboardScore(), c.score);
        // Building a std::string from null is undefined, so a missing country is turned into "-"
        // first.
        EXPECT_EQ(std::string(board.getCurrentPlayerLeaderboardCountry()
                                  ? board.getCurrentPlayerLeaderboardCountry()
                                  : "-"),
                  c.country ? c.country : "-");
        EXPECT_EQ(board.getLeaderboardSize(), c.size);
        EXPECT_EQ(Rows(board), c.rows);
        EXPECT_EQ(board.getCurrentPlayerLeaderboardScoreData(), nullptr);
    }
}

TEST_F(OrvaltLeaderboardTest, EntriesAreReadByIndexAndOtherRepliesPassThrough)
{
    FeedReply(*component, "f|12|r|s|y|7|ann|5000|1|bob|9000|2|ann|8800|");
    const char* name = nullptr;
    int position = 0;
    int score = 0;
    const int* values = nullptr;
    // Starts at -1, so the 0 expected below must have been written by the call.
    int valueCount = -1;
    // The index counts from 0 and is not the position: row 1 is the one ranked second.
    ASSERT_EQ(component->getLeaderboardEntry(1, name, position, score, values, valueCount), 1);
    EXPECT_STREQ(name, "ann");
    EXPECT_EQ(position, 2);
    EXPECT_EQ(score, 8800);
    EXPECT_EQ(values, nullptr);
    EXPECT_EQ(valueCount, 0);
    // The index equal to the size is the first one refused.
    EXPECT_EQ(component->getLeaderboardEntry(2, name, position, score, values, valueCount), 0);
    EXPECT_EQ(component->getLeaderboardEntry(-1, name, position, score, values, valueCount), 0);
    EXPECT_EQ(component->getLeaderboardEntryPlayerName(2), nullptr);
    EXPECT_EQ(component->getLeaderboardEntryPlayerCountry(0), nullptr);
    EXPECT_EQ(component->getLeaderboardEntryPlayerPosition(2), -1);
    EXPECT_EQ(component->getLeaderboardEntryPlayerScore(-1), kNoValue);
    EXPECT_EQ(component->getLeaderboardEntryPlayerScoreData(0), nullptr);

    // The game's own requests are answered as 612 and 613, unparsed.
    FeedReply(*component, "g|112|r|s|y|1|zed|1|1|zed|1|");
    // The game's codes come back raised by 500, so 112 is reported as 612. The 18 is the length of
    // the text passed through.
    EXPECT_EQ(Last(), "success 612 y|1|zed|1|1|zed|1| 18");
    FeedReply(*component, "g|113|r|s|1|zed|1|");
    EXPECT_EQ(Last(), "success 613 1|zed|1| 8");
    // The rows of the first reply are still there, so the pass-through does not touch the stored
    // ranking.
    EXPECT_EQ(Rows(*component), (Strings{"1 bob - 9000", "2 ann - 8800"}));

    // The high score reply moves the player's position only.
    FeedReply(*component, "f|0|r|s|3|2|500|4|");
    // The new position is the fourth field, the 4 in "3|2|500|4|".
    EXPECT_EQ(component->getCurrentPlayerLeaderboardPosition(), 4);
    EXPECT_EQ(component->getLeaderboardSize(), 2);
    FeedReply(*component, "f|0|r|s|3|2|");
    // The shorter reply has no fourth field, so the earlier position stays.
    EXPECT_EQ(component->getCurrentPlayerLeaderboardPosition(), 4);
    FeedReply(*component, "f|12|r|e|9|");
    EXPECT_EQ(Last(), "failure 12 9");
    // A failed ranking request keeps the rows already stored.
    EXPECT_EQ(component->getLeaderboardSize(), 2);

    component->clearLeaderboard();
    // Clearing returns the board to the state of having no ranking, which is -1 and not an empty
    // one of size 0.
    EXPECT_EQ(component->getLeaderboardSize(), -1);
    EXPECT_EQ(component->getCurrentPlayerLeaderboardPosition(), kNoValue);
    EXPECT_EQ(component->getCurrentPlayerLeaderboardScore(), kNoValue);
    EXPECT_EQ(component->getLeaderboardEntry(0, name, position, score, values, valueCount), 0);
}

TEST_F(OrvaltLeaderboardTest, ExtraValuesFollowEachScore)
{
    TwoValueBoard board;
    board.RegisterObserver(&observer);
    // With two extra values an entry takes five fields. The player's is "3|ann|700|11|12", bob's
    // row is complete, and cat's has only four fields.
    FeedReply(board, "f|12|r|s|y|3|ann|700|11|12|1|bob|900|21|22|2|cat|800|31|");
    ASSERT_EQ(board.getLeaderboardSize(), 1); // cat's row is not whole
    ASSERT_NE(board.getCurrentPlayerLeaderboardScoreData(), nullptr);
    EXPECT_EQ(board.getCurrentPlayerLeaderboardScoreData()[0], 11);
    EXPECT_EQ(board.getCurrentPlayerLeaderboardScoreData()[1], 12);
    const char* name = nullptr;
    int position = 0;
    int score = 0;
    const int* values = nullptr;
    int valueCount = 0;
    ASSERT_EQ(board.getLeaderboardEntry(0, name, position, score, values, valueCount), 1);
    EXPECT_STREQ(name, "bob");
    EXPECT_EQ(score, 900);
    ASSERT_EQ(valueCount, 2);
    EXPECT_EQ(values[0], 21);
    EXPECT_EQ(values[1], 22);

    // A negative position still takes up a whole entry of five fields. The extra zeros have to be
    // skipped with it, or bob's row would start too early.
    FeedReply(board, "f|12|r|s|y|-1|ann|0|0|0|1|bob|900|21|22|");
    EXPECT_EQ(board.getCurrentPlayerLeaderboardPosition(), kNoValue);
    // The 11 and 12 from the reply before are no longer offered.
    EXPECT_EQ(board.getCurrentPlayerLeaderboardScoreData(), nullptr);
    EXPECT_EQ(Rows(board), Strings{"1 bob - 900"});
    // The reply to 13 has neither a y or n nor an entry of the player, so rows start at the first
    // field.
    FeedReply(board, "f|13|r|s|4|dan|50|1|2|5|eve|40|3|4|");
    EXPECT_EQ(Rows(board), (Strings{"4 dan - 50", "5 eve - 40"}));
    EXPECT_EQ(board.getLeaderboardEntryPlayerScoreData(1)[1], 4);
}

TEST_F(OrvaltLeaderboardTest, ABoardThroughTheService)
{
    // The account exists but has no score yet, so the 850 sent below is ann's first.
    const OrvaltService::Account ann = service.AddAccount("ann", "pw", "fr");
    for (const char* name : {"bob", "cat", "dan"})
        ASSERT_FALSE(service.AddAccount(name, "pw", "de").uid.empty());
    // The first two numbers match the 3 and 1 used in the calls below, so all the scores land in
    // one table.
    ASSERT_TRUE(service.Score(3, 1, "bob", 900));
    ASSERT_TRUE(service.Score(3, 1, "cat", 800));
    ASSERT_TRUE(service.Score(3, 1, "dan", 100));
    ASSERT_TRUE(service.Friend("ann", "cat"));
    component->SetUID(ann.uid.c_str());

    ASSERT_EQ(component->sendHighScore(850, 3, 1), 1);
    // The number is the total of observer calls since the test began, as the list is not cleared
    // in between. It therefore rises by one with each request.
    ASSERT_TRUE(PumpCalls(1));
    // 850 falls between bob's 900 and cat's 800, hence second place.
    EXPECT_EQ(component->getCurrentPlayerLeaderboardPosition(), 2);

    ASSERT_EQ(component->sendRankGet(3, 0, 1, 1, true), 1);
    ASSERT_TRUE(PumpCalls(2));
    EXPECT_EQ(component->getCurrentPlayerLeaderboardPosition(), 2);
    EXPECT_EQ(component->getCurrentPlayerLeaderboardScore(), 850);
    EXPECT_STREQ(component->getCurrentPlayerLeaderboardCountry(), "fr");
    EXPECT_EQ(Rows(*component), (Strings{"1 bob de 900", "2 ann fr 850", "3 cat de 800", "4 dan de 100"}));

    // The friends ranking comes back as 8888.
    ASSERT_EQ(component->sendRankGetFriends(3, 1, 1), 1);
    ASSERT_TRUE(PumpCalls(3));
    // Only the start of the text is compared: the code and the player's own entry, which comes
    // before the rows.
    EXPECT_EQ(Last().rfind("success 8888 y|2|ann|850|", 0), 0u);
    // Friends keep their positions in the full table, so the list starts at 2 and is not numbered
    // afresh. The countries of the ranking before are gone.
    EXPECT_EQ(Rows(*component), (Strings{"2 ann - 850", "3 cat - 800"}));

    ASSERT_EQ(component->sendRankGetAroundPlayer(3, 0, 1), 1);
    ASSERT_TRUE(PumpCalls(4));
    // This reply carries no entry of the player, so the position from the friends ranking is reset
    // even though ann is among the rows.
    EXPECT_EQ(component->getCurrentPlayerLeaderboardPosition(), kNoValue);
    EXPECT_EQ(Rows(*component), (Strings{"1 bob - 900", "2 ann - 850", "3 cat - 800", "4 dan - 100"}));
}

} // namespace
