// The downloader's pure parts: a game link's template is expanded textually
// and refused when it could do anything but name a target on the package
// host, and the reply reading that decides what counts as a whole success.
#include "promotion/src/download/XPRHttpReply.h"
#include "promotion/src/download/XPRLinks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{

// A port other than 80, so that a link has to spell it out to match.
constexpr const char* kHost = "packages.test";
constexpr int kPort = 8080;

// The first placeholder takes the number passed in, 7. The 3 for the second is not an argument of
// the call, so ExpandGameLink supplies it itself.
TEST(DownloadLinks, TemplatesExpandOnlyTwoLiteralPlaceholders)
{
    // The accepted links come first: an escape such as "%2F" passes through unchanged, the host is
    // compared without regard to case but keeps its spelling, and a link needs no placeholder at
    // all. The refused ones have a third placeholder, another conversion, an unfinished escape, a
    // different scheme, host or port, a user name, or a space or line break.
    struct Case
    {
        const char* link;
        const char* expanded; // null: refused
    } cases[] = {
        {"http://packages.test:8080/get.php?n=%d&v=%d", "http://packages.test:8080/get.php?n=7&v=3"},
        {"http://packages.test:8080/a%2Fb?n=%d&v=%d", "http://packages.test:8080/a%2Fb?n=7&v=3"},
        {"http://PACKAGES.test:8080/x?n=%d", "http://PACKAGES.test:8080/x?n=7"},
        {"http://packages.test:8080/plain", "http://packages.test:8080/plain"},
        {"http://packages.test:8080/x?n=%d&v=%d&w=%d", nullptr},
        {"http://packages.test:8080/x?n=%s", nullptr},
        {"http://packages.test:8080/x?n=%n", nullptr},
        {"http://packages.test:8080/x?n=%dA", nullptr}, // "%dA" is also the escape %DA
        {"http://packages.test:8080/x?n=%", nullptr},
        {"http://packages.test:8080/x?n=%2", nullptr},
        {"http://other.test:8080/x?n=%d", nullptr},
        {"http://packages.test.evil:8080/x", nullptr},
        {"http://packages.test:8081/x", nullptr},
        {"http://packages.test/x", nullptr}, // port 80 is not the configured one
        {"http://user@packages.test:8080/x", nullptr},
        {"https://packages.test:8080/x", nullptr},
        {"ftp://packages.test:8080/x", nullptr},
        {"http://packages.test:8080/x\r\nX: y", nullptr},
        {"http://packages.test:8080/x\ny", nullptr},
        {"http://packages.test:8080/x y", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases)
    {
        // The old content makes a refusal visible: the string must come back empty, not merely
        // untouched, so a caller cannot go on with an earlier link.
        std::string out = "stale";
        const bool accepted = xpr::ExpandGameLink(c.link, 7, kHost, kPort, out);
        EXPECT_EQ(accepted, c.expanded != nullptr) << c.link;
        EXPECT_EQ(out, c.expanded ? c.expanded : "") << c.link;
    }
    std::string out;
    EXPECT_FALSE(xpr::ExpandGameLink(nullptr, 7, kHost, kPort, out));
}

TEST(DownloadLinks, TargetsAreAtMost255Characters)
{
    const std::string origin = "http://packages.test:8080/";
    // The origin has 26 characters, so 229 letters fill the link to exactly 255. One more letter
    // makes 256 and is refused.
    const std::string fits = origin + std::string(255 - origin.size(), 'a');
    std::string out;
    EXPECT_TRUE(xpr::ExpandGameLink(fits.c_str(), 1, kHost, kPort, out));
    EXPECT_FALSE(xpr::ExpandGameLink((fits + "a").c_str(), 1, kHost, kPort, out));
    // The expansion counts too: "%d" (2) becomes "-2147483648" (11).
    const std::string grows = origin + std::string(255 - origin.size() - 2, 'a') + "%d";
    // The lowest int is written as a subtraction because 2147483648 does not fit an int, and a
    // minus sign in front would apply to a wider type.
    EXPECT_FALSE(xpr::ExpandGameLink(grows.c_str(), -2147483647 - 1, kHost, kPort, out));
}

TEST(DownloadLinks, QueryValuesAreEscaped)
{
    EXPECT_EQ(xpr::QueryEscape("TQRX1"), "TQRX1");
    // A space becomes "%20" and not "+", and the hexadecimal digits are capitals: the carriage
    // return, 13, gives "%0D". The percent sign is escaped as well, otherwise a value could bring
    // its own escapes.
    EXPECT_EQ(xpr::QueryEscape("a b&c=%\r"), "a%20b%26c%3D%25%0D");
    // Port 80 is the default of http and is left out; another port is written after the host.
    EXPECT_EQ(xpr::LinkOrigin("h.test", 80), "http://h.test");
    EXPECT_EQ(xpr::LinkOrigin("h.test", 81), "http://h.test:81");
}

// Hands over the bytes with their length, so the end of the reply is where the string ends and not
// at a terminating zero.
xpr::XPRReply Parse(const std::string& bytes)
{
    return xpr::ParseReply(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int>(bytes.size()));
}

// A Content-Length must agree exactly with the bytes after the blank line: for "abcd" 4 passes,
// while 5 (cut short) and 3 (bytes left over) are refused. Without the header the rest of the
// reply is the body. Refused too are a length with other characters after its digits, two lengths
// that differ, a status other than 200, an unexpected protocol, a head without its blank line and
// a head that is too long.
TEST(DownloadReplies, OnlyWholeSuccessesGiveABody)
{
    struct Case
    {
        std::string reply;
        int body; // body length, -1 refused
    } cases[] = {
        {"HTTP/1.0 200 OK\r\nContent-Length: 4\r\n\r\nabcd", 4},
        {"HTTP/1.1 200 OK\r\n\r\nabcd", 4},
        {"HTTP/1.0 200\r\ncontent-length:  4 \r\n\r\nabcd", 4},
        {"HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\nabcd", -1},
        {"HTTP/1.0 200 OK\r\nContent-Length: 3\r\n\r\nabcd", -1},
        {"HTTP/1.0 200 OK\r\nContent-Length: 4x\r\n\r\nabcd", -1},
        {"HTTP/1.0 200 OK\r\nContent-Length: 4\r\nContent-Length: 5\r\n\r\nabcd", -1},
        {"HTTP/1.0 404 Not Found\r\n\r\nabcd", -1},
        {"HTTP/1.0 2000 OK\r\n\r\nabcd", -1},
        {"HTTP/2.0 200 OK\r\n\r\nabcd", -1},
        {"ICY 200 OK\r\n\r\nabcd", -1},
        {"HTTP/1.0 200 OK\r\nContent-Length: 4\r\nabcd", -1},
        {"HTTP/1.0 200 OK\r\nX: " + std::string(xpr::kMaxReplyHead, 'x') + "\r\n\r\nabcd", -1},
    };
    for (const Case& c : cases)
    {
        const xpr::XPRReply reply = Parse(c.reply);
        // Only the first 60 characters go into the message, because the last case holds a head of
        // more than kMaxReplyHead bytes.
        EXPECT_EQ(reply.ok, c.body >= 0) << c.reply.substr(0, 60);
        // The length is compared for accepted replies only; a refused case has just -1 as its
        // mark.
        if (reply.ok)
            EXPECT_EQ(reply.bodyLength, c.body);
    }
}

TEST(DownloadReplies, LocationIsTheHeadersValueWithoutItsCarriageReturn)
{
    // The header's name is matched without regard to case but as a whole: "X-Location" comes first
    // and must not be taken for it.
    const std::string head = "HTTP/1.0 302 Found\r\nX-Location: no\r\nlocation: http://h.test/a?b=1\r\n\r\n";
    char out[256];
    ASSERT_TRUE(xpr::ReplyLocation(head.data(), static_cast<int>(head.size()), out, sizeof(out)));
    EXPECT_STREQ(out, "http://h.test/a?b=1");
    const std::string none = "HTTP/1.0 302 Found\r\nServer: x\r\n\r\n";
    EXPECT_FALSE(xpr::ReplyLocation(none.data(), static_cast<int>(none.size()), out, sizeof(out)));
    // The buffer holds 255 characters and the terminating zero. A value of 256 is refused as a
    // whole, since a shortened address would name another target.
    const std::string longValue = "HTTP/1.0 302 Found\r\nLocation: " + std::string(256, 'a') + "\r\n\r\n";
    EXPECT_FALSE(xpr::ReplyLocation(longValue.data(), static_cast<int>(longValue.size()), out, sizeof(out)));
}

} // namespace
