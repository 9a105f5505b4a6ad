// Replies a service should never send, to the login, message and leaderboard
// parsers: absurd and negative counts, fields of 10 000 bytes, fields that
// are missing. Each is parsed whole, reaches the observer once, and leaves
// what its buffers and limits allow.
#include "OrvaltServiceTest.h"
#include "lib/Orvalt/src/Online/Common/OrvaltLeaderboard.h"
#include "lib/Orvalt/src/Online/Common/OrvaltLogin.h"
#include "lib/Orvalt/src/Online/Common/OrvaltMessage.h"

#include <climits>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{

using orvalt_test::FeedReply;

// The base fixture supplies only the login component. The test adds the message and leaderboard
// parsers as locals and hooks them to the same observer, so all three report into one call list.
class OrvaltHostileReplyTest : public orvalt_test::ServiceComponentTest<OrvaltLogin>
{
};

// Builds replies with up to 100 000 records. An n of zero or less gives an empty string.
std::string Many(const std::string& piece, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i)
        out += piece;
    return out;
}

// Counts null as 0, so a getter that returns null fails its comparison instead of crashing strlen
// and ending the whole run.
size_t Length(const char* text)
{
    return text ? std::strlen(text) : 0;
}

TEST_F(OrvaltHostileReplyTest, RepliesPastTheirLimitsAreCutOrRefused)
{
    const std::string huge(10000, 'x');
    OrvaltLogin& login = *component;
    OrvaltMessage messages;
    OrvaltLeaderboard board;
    messages.RegisterObserver(&observer);
    board.RegisterObserver(&observer);
    // The component is held by reference, so what one reply stores is still there when the next
    // case for that component runs.
    struct Case
    {
        const char* name;
        OrvaltWebComponent& component;
        std::string reply;
        std::function<void()> check;
    };
    // Order matters, because the components are not rebuilt between cases. The keep-alive without
    // its t expects INT_MAX because the overflowing login just before it left that value, and
    // error 48 without a name expects the cut name of the case above it.
    const std::vector<Case> cases = {
        {"a login with a 10 000-byte user id and t", login,
         "f|15|r|s|u|" + huge + "|t|" + huge + "|un|" + huge + "|",
         [&]
         {
             EXPECT_TRUE(login.IsLoggedIn());
             // One byte of the buffer goes to the terminator, so the longest stored text is the
             // size less one. The same holds for the other limits written with "- 1u".
             EXPECT_EQ(Length(login.GetUID()), OrvaltWebComponent::kTokenSize - 1u);
             EXPECT_EQ(login.GetTValue(), 0); // not a number
             EXPECT_EQ(Length(login.GetUserName()), OrvaltWebComponent::kTokenSize - 1u);
         }},
        {"a login with an overflowing t", login, "f|15|r|s|u|8812|t|99999999999999999999|",
         [&] { EXPECT_EQ(login.GetTValue(), INT_MAX); }},
        {"a keep-alive without its t", login, "f|16|r|s|", [&] { EXPECT_EQ(login.GetTValue(), INT_MAX); }},
        {"push settings of 10 000 bytes", login,
         "f|83|r|s|" + huge + "|99|" + huge + "|1|" + huge + "|" + huge,
         [&]
         {
             EXPECT_EQ(Length(login.getAPNSIP()), OrvaltLogin::kHostSize - 1u);
             // The cut shortens the stored copy, not the parse. The 10 000-byte field before the
             // port is still skipped whole, so 99 is found in its place.
             EXPECT_EQ(login.getAPNSPort(), 99);
             EXPECT_EQ(Length(login.getAPNSFeedBackIP()), OrvaltLogin::kHostSize - 1u);
             EXPECT_EQ(Length(login.getAPNSPublicPemPath()), OrvaltLogin::kPathSize - 1u);
             EXPECT_EQ(Length(login.getAPNSPrivateKeyPemPath()), OrvaltLogin::kPathSize - 1u);
             // The reply ends after the private key path, so the field behind it reads as empty.
             EXPECT_STREQ(login.getAPNSPrivateKeyPassword(), "");
         }},
        {"push settings missing", login, "f|83|r|s|",
         [&]
         {
             // The case before stored a long host here. A missing field therefore has to overwrite
             // the old value with an empty one, unlike t in a keep-alive.
             EXPECT_STREQ(login.getAPNSIP(), "");
             EXPECT_EQ(login.getAPNSFeedBackPort(), 0);
             EXPECT_STREQ(login.getAPNSPrivateKeyPassword(), "");
         }},
        {"100 000 products", login, "f|95|r|s|" + Many("1^2^x|", 100000),
         [&]
         {
             // Records past the limit are dropped and the earlier ones kept, so the last permitted
             // index still holds a product.
             EXPECT_EQ(login.getProductListCount(), OrvaltLogin::kMaxProducts);
             EXPECT_STREQ(login.getProductName(OrvaltLogin::kMaxProducts - 1), "x");
         }},
        {"a product name of 10 000 bytes", login, "f|95|r|s|1^2^" + huge,
         [&] { EXPECT_EQ(Length(login.getProductName(0)), OrvaltLogin::kPathSize - 1u); }},
        {"a suggested name of 10 000 bytes", login, "f|11|r|e|48|u|" + huge,
         [&] { EXPECT_EQ(Length(login.GetSuggestedUserName()), OrvaltLogin::kSuggestedNameSize - 1u); }},
        {"error 48 without a name", login, "f|11|r|e|48|",
         [&] { EXPECT_EQ(Length(login.GetSuggestedUserName()), OrvaltLogin::kSuggestedNameSize - 1u); }},

        {"an inbox count past the records", messages, "f|75|r|s|0|2147483647|0|1^8^a^b^c^d^0|2^8^e^f^g^h^1|",
         [&] { EXPECT_EQ(messages.getMsgListCount(), 2); }},
        {"a negative inbox count", messages, "f|75|r|s|0|-5|0|1^8^a^b^c^d^0|",
         [&] { EXPECT_EQ(messages.getMsgListCount(), 0); }},
        {"an inbox past the limit", messages, "f|75|r|s|0|100000|0|" + Many("1^8^a^b^c^d^0|", 100000),
         [&] { EXPECT_EQ(messages.getMsgListCount(), OrvaltMessage::kMaxMessages); }},
        {"a count below the records", messages, "f|92|r|s|0|1|0|1^a^100^ann^t|2^b^101^bob^t|",
         [&] { EXPECT_EQ(messages.getMsgListCount(), 1); }},
        {"a header of 10 000-byte fields", messages,
         "f|75|r|s|0|1|0|7^8^" + huge + "^" + huge + "^" + huge + "^" + huge + "^1|",
         [&]
         {
             // The getters below need row 0. A failed ASSERT leaves only this lambda, so the cases
             // after it still run.
             ASSERT_EQ(messages.getMsgListCount(), 1);
             EXPECT_EQ(Length(messages.getMsgTitle(0)), OrvaltMessage::kTextSize - 1u);
             EXPECT_EQ(Length(messages.getMsgSender(0)), OrvaltMessage::kTextSize - 1u);
             EXPECT_EQ(Length(messages.getMsgSenderNumber(0)), OrvaltMessage::kTextSize - 1u);
             EXPECT_EQ(Length(messages.getMsgCreatedTime(0)), OrvaltMessage::kTextSize - 1u);
             // This is the field after four oversized ones, so a right value shows that cutting
             // them did not shift the record.
             EXPECT_EQ(messages.getMsgReadState(0), 1);
         }},
        {"destinations of 10 000 bytes", messages, "f|92|r|s|0|1|0|7^t^" + huge + "^" + huge + "^t|",
         [&]
         {
             // The caller owns the returned array, and unique_ptr<char[]> releases it with
             // delete[].
             std::unique_ptr<char[]> entry(messages.getMsgDesUserName(0, 0));
             // A single name is limited by the entry size, while the number list is limited by the
             // larger text field it is kept in.
             EXPECT_EQ(Length(entry.get()), OrvaltMessage::kDestinationEntrySize - 1u);
             EXPECT_EQ(Length(messages.getMsgDesUserNumberList(0)), OrvaltMessage::kTextSize - 1u);
         }},
        {"a header with its fields missing", messages, "f|75|r|s|0|1|0|9|",
         [&]
         {
             ASSERT_EQ(messages.getMsgListCount(), 1);
             // The record is just "9", so the id is read and each field behind it falls back to
             // empty or 0.
             EXPECT_EQ(messages.getMsgID(0), 9);
             EXPECT_STREQ(messages.getMsgTitle(0), "");
             EXPECT_EQ(messages.getMsgType(0), 0);
         }},
        {"counts missing", messages, "f|74|r|s|", [&] { EXPECT_EQ(messages.getMsgCount(1, 0), 0); }},
        {"a body of 10 000 bytes", messages, "f|76|r|s|" + huge,
         [&] { EXPECT_EQ(Length(messages.getMsgBody()), huge.size()); }},

        {"a ranking of 100 000 rows", board, "f|13|r|s|" + Many("1|ann|5|", 100000),
         [&] { EXPECT_EQ(board.getLeaderboardSize(), OrvaltLeaderboard::kMaxRows); }},
        {"a ranking name of 10 000 bytes", board, "f|12|r|s|n|1|" + huge + "|5|",
         [&]
         {
             ASSERT_EQ(board.getLeaderboardSize(), 1);
             // This limit is a text length that does not count the terminator, hence no "- 1u"
             // here.
             EXPECT_EQ(Length(board.getLeaderboardEntryPlayerName(0)),
                       static_cast<size_t>(OrvaltLeaderboard::kMaxTextLength));
         }},
        {"a ranking of separators only", board, "f|12|r|s|" + Many("|", 10000),
         [&] { EXPECT_EQ(board.getLeaderboardSize(), -1); }},
        {"a ranking with its numbers missing", board, "f|12|r|s|n||||",
         [&]
         {
             // After "n|" come three empty fields, each closed by its "|". That makes one whole
             // row with position 0 and an empty name, whereas a reply of separators only has no
             // leading y or n and leaves the size at -1.
             ASSERT_EQ(board.getLeaderboardSize(), 1);
             EXPECT_EQ(board.getLeaderboardEntryPlayerPosition(0), 0);
             EXPECT_STREQ(board.getLeaderboardEntryPlayerName(0), "");
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The observer is shared by all cases, so its list is emptied to make the count below
        // belong to this reply alone.
        observer.calls.clear();
        FeedReply(c.component, c.reply);
        EXPECT_EQ(observer.calls.size(), 1u);
        c.check();
    }
}

} // namespace
