// The HTTP transport against the loopback service in raw mode: the request
// forms byte for byte, where a reply's body ends, hostile replies, the
// per-step send limit and the descriptors a restart leaves.
#include "lib/Orvalt/src/Online/Common/OrvaltHttp.h"
#include "OrvaltService.h"
#include "OrvaltTestConfig.h"
#include "lib/Orvalt/src/Online/Common/CAndriodSocket.h"
#include "lib/Orvalt/src/Online/Common/OrvaltHttpFraming.h"
#include "lib/Orvalt/src/Online/Common/OrvaltSocket.h"
#include "lib/Orvalt/src/Online/Common/OrvaltSocketFactory.h"
#include "lib/Orvalt/src/Online/Common/OrvaltSocketObserver.h"
#include "support/FakeHostResolver.h"
#include "support/LogCapture.h"
#include "support/TestClock.h"

#include <gtest/gtest.h>

#include <utility>

#include <chrono>
#include <cstring>
#include <dirent.h>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{

// Real time, measured with steady_clock. Moving the fixture's test clock does not bring this
// deadline nearer.
constexpr int kDeadlineMs = 10000;
// The two-byte body matches its Content-Length, so the exchange ends as done with "ok".
const std::string kShortReply = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";

// Runs step until done() or the deadline; done's last answer.
bool RunUntil(const std::function<void()>& step, const std::function<bool()>& done)
{
    // The condition is tested before each step and before the deadline. A condition that already
    // holds takes no step, and one met by the last step still counts even if time has run out
    // meanwhile.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kDeadlineMs);
    while (!done())
    {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Only differences between two calls mean anything. The count includes the "." and ".." entries
// and the descriptor opendir itself holds, and it is 0 if /proc cannot be read.
int OpenDescriptors()
{
    int count = 0;
    if (DIR* dir = opendir("/proc/self/fd"))
    {
        while (readdir(dir))
            ++count;
        closedir(dir);
    }
    return count;
}

class OrvaltHttpTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        orvalt_test::ForgetHosts();
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use http
        // without checking it for null.
        ASSERT_TRUE(service.Start());
        ASSERT_TRUE(service.Raw());
        // The "7" is the version that turns up as "v=7" in the GET, form POST and video requests.
        http = std::make_unique<OrvaltHttp>(service.Host().c_str(), "7", "/ope/x.php");
    }
    void TearDown() override
    {
        // The client goes first, while the service, resolver and clock it runs against still
        // exist.
        http.reset();
        orvalt_test::ForgetHosts();
    }

    // Fetches the socket anew at each call, so a test does not hold on to one from before a
    // restart. Tests read its fields directly.
    OrvaltSocket& Socket() { return *http->GetSocket(); }
    int State() { return Socket().m_state; }
    // Steps the requester until the exchange has ended (state 6, 7 or 8).
    bool Finish()
    {
        // Ending is not succeeding: an error or a cancel also stops the progress, so callers check
        // State() afterwards.
        return RunUntil([&] { http->UpdateRequest(); }, [&] { return http->IsInProgress() == 0; });
    }
    std::string Reply()
    {
        // Copies by length, so zero bytes in a body survive. A missing reply becomes "(null)",
        // which keeps it apart from an empty body that was properly received.
        return http->GetResponse() ? std::string(http->GetResponse(), http->GetResponseLen()) : "(null)";
    }

    testsupport::TestClock clock;
    testsupport::FakeHostResolver resolver;
    testsupport::LogCapture log;
    OrvaltService service;
    // Declared last, so it would also be destroyed before the members above if TearDown did not
    // reset it.
    std::unique_ptr<OrvaltHttp> http;
};

TEST_F(OrvaltHttpTest, EveryRequestFormGoesOutByteForByte)
{
    ASSERT_TRUE(service.Script("close", {kShortReply}));
    const std::string host = service.Host();
    const std::string url = service.Url("/ope/x.php");
    // The explicit length keeps the zero byte and the x behind it. Without it the string would
    // stop after "AVI", and the test would not show that the data is sent by length.
    const std::string video("AVI\0x", 5);
    // Each delimiter line is "--" followed by the boundary named in the header, which itself
    // starts with four dashes, hence six here. The closing line adds two more at its end.
    const std::string multipart = "------CV_HTTP_POST_AVI\r\nContent-Disposition: form-data; name=\"file\"; "
                                  "filename=\"r.avi\"\r\nContent-Type: video/avi\r\n\r\n" +
                                  video + "\r\n------CV_HTTP_POST_AVI--\r\n";
    // The downloads write "Host:" without a blank after the colon, while the other forms have one.
    // The comparison is exact, so the two must not be merged.
    const std::string download = "GET " + url + " HTTP/1.1\r\nHost:" + host + "\r\n";
    const std::string tail = "Accept:*/*\r\nUser-Agent:Mozilla/4.0 (compatible; MSIE 5.00; Windows 98)\r\n"
                             "Connection:Keep-Alive\r\n";
    // Takes the length that sendVideoByPost writes back, and is checked after the loop.
    int videoLength = 0;
    struct Case
    {
        const char* name;
        std::function<int()> send;
        std::string expected;
    };
    // GET and the video POST put the version in the query, while the form POST puts it in the
    // body, where "b=abc&v=7" makes the Content-length of 9. A download from 0 sends no Range line
    // even though its end is 50, and an end not above the start gives the open range "100-".
    const std::vector<Case> cases = {
        {"GET", [&] { return http->sendByGet(url.c_str(), "b=abc"); },
         "GET " + url + "?b=abc&v=7 HTTP/1.1\r\nHost: " + host + "\r\n\r\n"},
        {"GET without version", [&] { return http->sendByGetWithNoVer(url.c_str(), "b=abc"); },
         "GET " + url + "?b=abc HTTP/1.1\r\nHost: " + host + "\r\n\r\n"},
        {"form POST", [&] { return http->sendByPost(url.c_str(), "b=abc"); },
         "POST " + url + " HTTP/1.1\r\nHost: " + host +
             "\r\nContent-type: application/x-www-form-urlencoded\r\nContent-length: 9\r\n\r\nb=abc&v=7"},
        {"download from 0 with referer and cookie",
         [&] { return http->downloadFile(host.c_str(), url.c_str(), "c=1", "http://ref.test/", 0, 50); },
         download + "Referer:http://ref.test/\r\n" + tail + "Set Cookie:0c=1\r\n\r\n"},
        {"download from 100 to 200",
         [&] { return http->downloadFile(host.c_str(), url.c_str(), nullptr, nullptr, 100, 200); },
         download + tail + "Range: bytes=100-200\r\n\r\n"},
        {"download from 100, to not above",
         [&] { return http->downloadFile(host.c_str(), url.c_str(), nullptr, nullptr, 100, 100); },
         download + tail + "Range: bytes=100-\r\n\r\n"},
        {"video POST",
         [&]
         {
             // Passed by reference: it goes in as 5, the size of the data, and comes back as the
             // size of the whole request.
             videoLength = static_cast<int>(video.size());
             return http->sendVideoByPost(url.c_str(), "b=abc", video.data(), videoLength, "r.avi");
         },
         "POST " + url + "?b=abc&v=7 HTTP/1.1\r\nHost: " + host +
             "\r\nAccept: */*\r\nContent-Type: multipart/form-data; boundary=----CV_HTTP_POST_AVI\r\n"
             "Content-length: " +
             std::to_string(multipart.size()) +
             "\r\nProxy-Connection: Keep-Alive\r\nPragma: no-cache\r\n\r\n" + multipart},
    };
    int index = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.send(), 1);
        ASSERT_TRUE(Finish());
        EXPECT_EQ(State(), OrvaltSocket::kStateDone);
        EXPECT_EQ(Reply(), "ok");
        // The service records requests on its own side, so the test waits for the count before it
        // reads the entry by index.
        ASSERT_TRUE(service.WaitForCount(index + 1));
        EXPECT_EQ(service.RawRequest(index), c.expected);
        // Sent, so wiped.
        EXPECT_EQ(http->GetRequestLength(), 0);
        // The length argument is needed because the expected bytes are zeros. Reading them as a C
        // string would give an empty text whatever followed.
        EXPECT_EQ(std::string(http->GetRequestData(), 16), std::string(16, '\0'));
        ++index;
    }
    // Relies on the video POST being the last row of the table. A case added after it would make
    // back() the wrong request.
    EXPECT_EQ(videoLength, static_cast<int>(cases.back().expected.size()));
}

TEST_F(OrvaltHttpTest, RequestsThatDoNotFitOrBreakTheFormAreRefused)
{
    const std::string url = service.Url("/ope/x.php");
    // The path alone has 256 characters with its slash, so the URL is over the limit whatever the
    // host is.
    const std::string longUrl = "http://" + service.Host() + "/" + std::string(255, 'p');
    // The query already fills 1024 bytes, so the method, URL and headers push the request past the
    // limit.
    const std::string longQuery(1024, 'q');
    const std::string longPath = "/" + std::string(1100, 'p');
    // Not const, because the video call takes its length by reference. A refused call must leave
    // it alone, which is checked after the loop.
    int length = 4;
    struct Case
    {
        const char* name;
        std::function<int()> send;
    };
    // The last rows hold characters that would change the request's form: a blank ends the request
    // target, a CRLF starts another header line, and a quote closes the file name early.
    const std::vector<Case> cases = {
        {"null URL", [&] { return http->sendByGet(nullptr, "b=abc"); }},
        {"null query", [&] { return http->sendByGetWithNoVer(url.c_str(), nullptr); }},
        {"null body", [&] { return http->sendByPost(url.c_str(), nullptr); }},
        {"URL of 256 characters", [&] { return http->sendByGet(longUrl.c_str(), "b=abc"); }},
        {"URL without a host", [&] { return http->sendByGet("http:///x", "b=abc"); }},
        {"GET over 1024 bytes", [&] { return http->sendByGet(url.c_str(), longQuery.c_str()); }},
        {"query with a blank", [&] { return http->sendByGet(url.c_str(), "b=a HTTP/1.0"); }},
        {"download over 1024 bytes",
         [&] { return http->downloadFile("h", longPath.c_str(), nullptr, nullptr, 0, 0); }},
        {"header value with CRLF", [&] { return http->downloadFile("h", "/f", "a\r\nX: 1", nullptr, 0, 0); }},
        {"file name with a quote",
         [&] { return http->sendVideoByPost(url.c_str(), "b=a", "data", length, "a\".avi"); }},
        {"negative data length",
         [&]
         {
             // A variable of its own, so the shared length stays 4 for the check at the end.
             int negative = -1;
             return http->sendVideoByPost(url.c_str(), "b=a", "data", negative, "a.avi");
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.send(), 0);
        // A refusal comes before the socket is started, so there is neither a state change nor a
        // reply.
        EXPECT_EQ(State(), OrvaltSocket::kStateIdle);
        EXPECT_EQ(http->GetResponse(), nullptr);
    }
    EXPECT_TRUE(log.Contains(nullptr, "OrvaltHttp::sendByGet() invalid parameters"));
    EXPECT_EQ(length, 4);
    // No case got as far as connecting, so the refusals happen before any network traffic.
    EXPECT_EQ(service.Connections(), 0);
}

TEST_F(OrvaltHttpTest, TheBodyEndsAtItsLengthAtTheLastChunkOrAtTheClose)
{
    const std::string ok = "HTTP/1.1 200 OK\r\n";
    // Chunk sizes are hexadecimal: "b" announces the 11 bytes of "f|15|r|s|1|".
    const std::string chunked = ok + "Transfer-Encoding: chunked\r\n\r\n";
    struct Case
    {
        const char* name;
        const char* end; // "keep": the server never closes, so state 6 came without the close
        // The first part goes out with the connection, and each later one only when the test calls
        // Next().
        std::vector<std::string> parts;
        // 6 means done and 7 means error. A body that is cut short or malformed still ends in 6,
        // and the replies past the size limits end in 7.
        int state;
        std::string body;
    };
    // Of a chunked body only whole chunks count. A chunk that is cut off, or that lacks its
    // closing CRLF, is dropped along with all that follows, so "4\r\nf|15XX7" leaves nothing.
    // Several rows sit one byte past 1 MiB: a Content-Length of 1048577, chunks of 0xFFFFF + 2 = 1
    // 048 577 bytes, and a body of 1024 * 1024 + 1 bytes without a length.
    const std::vector<Case> cases = {
        {"length, whole", "keep", {ok + "Content-Length: 11\r\n\r\nf|15|r|s|1|"}, 6, "f|15|r|s|1|"},
        {"length, blank line in the second read",
         "keep",
         {ok + "Content-Length: 11\r\n", "\r\nf|15|r|s|1|"},
         6,
         "f|15|r|s|1|"},
        {"length, body in three reads",
         "keep",
         {ok + "Content-Length: 11\r\n\r\nf|1", "5|r|s", "|1|"},
         6,
         "f|15|r|s|1|"},
        {"length in lower case", "keep", {ok + "content-length:11\r\n\r\nf|15|r|s|1|"}, 6, "f|15|r|s|1|"},
        {"bytes past the length", "keep", {ok + "Content-Length: 4\r\n\r\nf|15|r|s|1|"}, 6, "f|15"},
        {"empty body by length", "keep", {ok + "Content-Length: 0\r\n\r\n"}, 6, ""},
        {"an error status with a body",
         "keep",
         {"HTTP/1.1 500 Internal Server Error\r\nContent-Length: 5\r\n\r\noops!"},
         6,
         "oops!"},
        {"one chunk", "keep", {chunked + "b\r\nf|15|r|s|1|\r\n0\r\n\r\n"}, 6, "f|15|r|s|1|"},
        {"two chunks in two reads",
         "keep",
         {chunked + "4\r\nf|15\r\n", "7\r\n|r|s|1|\r\n0\r\n\r\n"},
         6,
         "f|15|r|s|1|"},
        {"a chunk with an extension, then the close",
         "close",
         {chunked + "B;x=1\r\nf|15|r|s|1|\r\n0\r\n\r\n"},
         6,
         "f|15|r|s|1|"},
        {"chunked wins over a length",
         "keep",
         {ok + "Content-Length: 3\r\nTransfer-Encoding: chunked\r\n\r\n4\r\nabcd\r\n0\r\n\r\n"},
         6,
         "abcd"},
        {"no length, not chunked: up to the close", "close", {ok + "\r\nb\r\nplain"}, 6, "b\r\nplain"},
        {"a negative length is none", "close", {ok + "Content-Length: -5\r\n\r\nabc"}, 6, "abc"},
        {"the close cuts a chunk: the whole ones stay",
         "close",
         {chunked + "4\r\nf|15\r\n7\r\n|r|"},
         6,
         "f|15"},
        {"a malformed chunk size ends the body",
         "keep",
         {chunked + "4\r\nf|15\r\nzz\r\nabc\r\n0\r\n\r\n"},
         6,
         "f|15"},
        {"a chunk without its CRLF ends the body",
         "keep",
         {chunked + "4\r\nf|15XX7\r\n|r|s|1|\r\n0\r\n\r\n"},
         6,
         ""},
        {"the header never ends", "close", {"HTTP/1.1 200 OK\r\nContent-Len"}, 6, ""},
        {"nothing at all", "close", {}, 6, ""},
        {"a chunk size past every limit", "keep", {chunked + "FFFFFFFFFFFFFFFFFFFFFFFF\r\nabc"}, 7, "(null)"},
        {"chunks adding up past the cap",
         "keep",
         {chunked + "FFFFF\r\n" + OrvaltService::Repeat('a', 0xFFFFF) + "\r\n2\r\nab\r\n"},
         7,
         "(null)"},
        {"a huge Content-Length",
         "keep",
         {ok + "Content-Length: 99999999999999999999\r\n\r\nabc"},
         7,
         "(null)"},
        {"a Content-Length past the cap", "keep", {ok + "Content-Length: 1048577\r\n\r\nabc"}, 7, "(null)"},
        {"an endless body",
         "close",
         {ok + "\r\n" + OrvaltService::Repeat('a', 1024 * 1024 + 1)},
         7,
         "(null)"},
    };
    // The same client serves all the cases, so each send also shows that a new exchange can start
    // after a finished or failed one.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(service.Script(c.end, c.parts));
        // Taken before the send, so the check at the end can tell that this case opened exactly
        // one connection.
        const int connections = service.Connections();
        ASSERT_EQ(http->sendByGet(service.Url("/ope/x.php").c_str(), "b=abc"), 1);
        // The header may be split between parts, so its end is searched for in the joined text.
        std::string whole;
        for (const std::string& part : c.parts)
            whole += part;
        // This is npos when the header never ends. Those cases have at most one part, so the loop
        // below that uses the value does not run for them.
        const size_t headerEnd = whole.find("\r\n\r\n", 1);
        // Counts the bytes the server has been allowed to send so far, starting with the first
        // part.
        size_t sent = c.parts.empty() ? 0 : c.parts[0].size();
        for (size_t part = 1; part < c.parts.size(); ++part)
        {
            // Every byte sent so far has been received before the next part goes.
            ASSERT_TRUE(RunUntil([&] { http->UpdateRequest(); },
                                 [&]
                                 {
                                     const OrvaltSocket& s = Socket();
                                     // While the header is pending, m_reply holds everything
                                     // received. Afterwards it holds only the raw body, chunk
                                     // framing included, so the header and its four closing bytes
                                     // are added back. With "f|1" as the first piece of body that
                                     // is 35 + 4 + 3 = 42 bytes, the size of the first part.
                                     const size_t received = s.m_bHeaderPending
                                                                 ? s.m_reply.size()
                                                                 : headerEnd + 4 + s.m_reply.size();
                                     // Waiting for the exact count fixes where one read ends and
                                     // the next begins. Otherwise the parts could arrive together,
                                     // and the split cases would test nothing.
                                     return s.m_state == OrvaltSocket::kStateReceiving && received == sent;
                                 }));
            ASSERT_TRUE(service.Next());
            sent += c.parts[part].size();
        }
        ASSERT_TRUE(Finish());
        EXPECT_EQ(State(), c.state);
        EXPECT_EQ(Reply(), c.body);
        // The client closes its own end as soon as the reply is complete, even when the server
        // would have kept the connection open.
        EXPECT_EQ(Socket().m_socket, -1);
        ASSERT_TRUE(service.WaitForOpen(0)) << "the client closed the connection";
        // One more connection than before: the request was neither repeated nor sent over an
        // earlier connection.
        EXPECT_EQ(service.Connections(), connections + 1);
    }
}

// Hands the socket a request of a given size and takes the reply.
class FixedRequest : public OrvaltSocketObserver
{
public:
    explicit FixedRequest(std::string request) : m_request(std::move(request)) {}
    // Points into m_request, so the pointer holds only while this object lives and the string is
    // unchanged.
    char* GetRequestData() override { return &m_request[0]; }
    int GetRequestLength() override { return static_cast<int>(m_request.size()); }
    // Copies the bytes at once and keeps no pointer to the socket's buffer. The length makes
    // SetResponseLen redundant here.
    void SetResponseData(char* data, int length) override { reply.assign(data, static_cast<size_t>(length)); }
    void SetResponseLen(int) override {}
    std::string reply;

private:
    std::string m_request;
};

TEST_F(OrvaltHttpTest, AtMost2048BytesGoOutPerStep)
{
    ASSERT_TRUE(service.Script("close", {kShortReply}));
    // The header takes 42 bytes, which leaves 5000 - 42 = 4958 for the body. A change to this text
    // must keep the two in step.
    std::string head = "POST /x HTTP/1.1\r\nContent-Length: 4958\r\n\r\n";
    FixedRequest request(head + std::string(5000 - head.size(), 'z'));
    ASSERT_EQ(request.GetRequestLength(), 5000);
    // Owns the socket from the factory. It is declared after the request, so it is destroyed first
    // and never outlives the observer it points to.
    std::unique_ptr<OrvaltSocket> socket(
        OrvaltSocketFactory::GetSocket(service.Host().c_str(), 80, &request));
    socket->Start();
    // Stops as soon as the state turns to sending, so the steps recorded below start with the
    // first bytes sent.
    ASSERT_TRUE(
        RunUntil([&] { socket->Run(); }, [&] { return socket->m_state == OrvaltSocket::kStateSending; }));
    std::vector<int> steps;
    ASSERT_TRUE(RunUntil(
        [&]
        {
            const int before = socket->m_nBytesSent;
            socket->Run();
            // A step in which the system takes no bytes is left out, so the list holds only steps
            // that made progress.
            if (socket->m_nBytesSent != before)
                steps.push_back(socket->m_nBytesSent - before);
        },
        [&] { return socket->m_state != OrvaltSocket::kStateSending; }));
    // 2048 + 2048 + 904 = 5000: two full steps and the remainder.
    EXPECT_EQ(steps, (std::vector<int>{2048, 2048, 904}));
    ASSERT_TRUE(RunUntil([&] { socket->Run(); }, [&] { return socket->IsInProgress() == 0; }));
    EXPECT_EQ(socket->m_state, OrvaltSocket::kStateDone);
    EXPECT_EQ(request.reply, "ok");
    ASSERT_TRUE(service.WaitForCount(1));
    // The pieces arrive as one request with nothing lost or doubled between steps.
    EXPECT_EQ(service.RawRequest(0).size(), 5000u);
}

TEST_F(OrvaltHttpTest, ARestartOrACancelLeavesNoDescriptorBehind)
{
    // The service gives no answer, so each exchange stays in the receiving state with its
    // connection open.
    ASSERT_TRUE(service.Script("never"));
    const std::string url = service.Url("/ope/x.php");
    const auto sentAndWaiting = [&] { return State() == OrvaltSocket::kStateReceiving; };
    ASSERT_EQ(http->sendByGet(url.c_str(), "b=1"), 1);
    ASSERT_TRUE(RunUntil([&] { http->UpdateRequest(); }, sentAndWaiting));
    // The baseline is taken with one connection open, so it already includes one client socket.
    const int open = OpenDescriptors();
    for (int i = 0; i < 3; ++i)
    {
        // Sent while the last request is still waiting. The restart has to close the old socket as
        // it opens the new one, otherwise the count would grow by one each round.
        ASSERT_EQ(http->sendByGet(url.c_str(), "b=2"), 1);
        ASSERT_TRUE(RunUntil([&] { http->UpdateRequest(); }, sentAndWaiting));
        EXPECT_EQ(OpenDescriptors(), open);
    }
    // Four requests in all: the first one and the three restarts.
    ASSERT_TRUE(service.WaitForCount(4));
    EXPECT_EQ(service.Connections(), 4);
    ASSERT_TRUE(service.WaitForOpen(1)) << "the server saw the earlier connections closed";

    http->Cancel();
    EXPECT_EQ(State(), OrvaltSocket::kStateCancelled);
    // Cancelling closes the one connection in the baseline, hence one descriptor fewer.
    EXPECT_EQ(OpenDescriptors(), open - 1);
    EXPECT_EQ(http->GetResponse(), nullptr);
    EXPECT_EQ(http->GetResponseLen(), 0);
    http->UpdateRequest(); // a cancelled exchange does nothing more
    EXPECT_EQ(State(), OrvaltSocket::kStateCancelled);
    EXPECT_TRUE(log.Contains(nullptr, "m_state is 8, quit Run()!!"));
    ASSERT_TRUE(service.WaitForOpen(0));
}

TEST_F(OrvaltHttpTest, ARefusedConnectAndAnUnknownHostEndInTheErrorState)
{
    // With the service no longer listening, the connect to its address is refused.
    ASSERT_TRUE(service.Unlisten());
    ASSERT_EQ(http->sendByGet(service.Url("/x").c_str(), "b=1"), 1);
    ASSERT_TRUE(Finish());
    EXPECT_EQ(http->IsErrorOccurred(), 1);
    EXPECT_EQ(Socket().m_socket, -1);

    // A lookup that fails is given 10 s (the test clock's), then the error.
    OrvaltHttp elsewhere("nowhere.test", "7", "/x");
    ASSERT_EQ(elsewhere.sendByGet("http://nowhere.test/x", "b=1"), 1);
    // Goes on until the resolver has been asked, so that the wait for the lookup has begun before
    // the clock is moved.
    ASSERT_TRUE(
        RunUntil([&] { elsewhere.UpdateRequest(); }, [&] { return resolver.Calls("nowhere.test") == 1; }));
    // More steps at an unchanged time must not end the exchange: a failed lookup becomes an error
    // only when its time is up.
    for (int i = 0; i < 5; ++i)
        elsewhere.UpdateRequest();
    EXPECT_EQ(elsewhere.IsInProgress(), 1);
    // Moves the clock by exactly the limit, and a single step then has to report the error,
    // without any real waiting.
    clock.Advance(OrvaltSocket::kLookupTimeoutMs);
    elsewhere.UpdateRequest();
    EXPECT_EQ(elsewhere.IsErrorOccurred(), 1);
}

TEST(OrvaltHttpFramingTest, HeaderFieldsAreFoundInAnyLetterCase)
{
    // A length of -1 stands for no usable Content-Length, which is different from a length of 0.
    struct Case
    {
        const char* header;
        long long length;
        bool chunked;
    };
    // The value must be digits only, so "5x", "+5" and an empty one count as none, and of two
    // fields the first wins. A number too large to hold becomes the cap plus one, so that it still
    // reads as over the limit instead of wrapping to a small value.
    const Case cases[] = {
        {"HTTP/1.1 200 OK\r\nContent-Length: 11", 11, false},
        {"HTTP/1.1 200 OK\r\nCONTENT-LENGTH:7\r\nX: y", 7, false},
        {"HTTP/1.1 200 OK\r\nContent-Length: 5\r\nContent-Length: 9", 5, false},
        {"HTTP/1.1 200 OK\r\nContent-Length: 5x", -1, false},
        {"HTTP/1.1 200 OK\r\nContent-Length: +5", -1, false},
        {"HTTP/1.1 200 OK\r\nContent-Length:", -1, false},
        {"HTTP/1.1 200 OK\r\nContent-Length: 123456789012345678901234567890",
         static_cast<long long>(orvalt_http::kMaxReplyBytes) + 1, false},
        {"HTTP/1.1 200 OK\r\nX-Content-Length: 5", -1, false},
        {"Content-Length: 5", -1, false}, // the status line is never a field
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip, Chunked", -1, true},
        {"HTTP/1.1 200 OK\r\ntransfer-encoding: identity", -1, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.header);
        // The header is passed by length and without its closing blank line, so its last field
        // ends where the text ends.
        const orvalt_http::ReplyHeader h = orvalt_http::ParseReplyHeader(c.header, std::strlen(c.header));
        EXPECT_EQ(h.contentLength, c.length);
        EXPECT_EQ(h.chunked, c.chunked);
    }
}

TEST(OrvaltHttpFramingTest, TheStatusCodeComesFromTheStatusLine)
{
    // A code counts only as exactly three digits after an HTTP version. "4044", "20" and "2x0"
    // give 0, as does a line that starts with "ICY".
    const std::pair<const char*, int> cases[] = {
        {"HTTP/1.1 200 OK\r\nContent-Length: 1", 200},
        {"HTTP/1.0 206 Partial Content", 206},
        {"HTTP/1.1 404", 404},
        {"HTTP/1.1 4044 Odd", 0},
        {"HTTP/1.1 20", 0},
        {"HTTP/1.1 2x0 OK", 0},
        {"ICY 200 OK", 0},
        {"Content-Length: 5", 0},
        {"", 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.first);
        EXPECT_EQ(orvalt_http::ParseReplyHeader(c.first, std::strlen(c.first)).status, c.second);
    }
}

} // namespace
