/*
 * Tests CAndriodSocket over the system's own TCP and UDP sockets on loopback, while a fake
 * resolver answers the name lookups and a test clock moves the timeouts. A typical test opens a
 * listener, gets a socket from the factory, calls CreateSocket and then polls ConnectByName until
 * it reports 1 or the socket's state turns to error. The host cache and the count of lookup
 * threads are static in CAndriodSocket, so they pass from one test to the next unless the fixture
 * empties them. Timeouts are reached by advancing the clock, and Eventually waits for whatever
 * depends on threads or the network.
 */
#include "game/Memory.h"
#include "lib/Orvalt/src/Online/Common/CAndriodSocket.h"
#include "lib/Orvalt/src/Online/Common/OrvaltSocketFactory.h"
#include "platform/Ipv4Endpoint.h"
#include "platform/TcpSocketLayer.h"
#include "support/Eventually.h"
#include "support/FakeHostResolver.h"
#include "support/LogCapture.h"
#include "support/TestClock.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace
{

using testsupport::FakeHostResolver;
using testsupport::Eventually;

// Kept in host byte order, the order AddressOf returns, so the two compare directly.
constexpr uint32_t kServiceAddress = 0x0A010203; // 10.1.2.3

platform::TcpSocketLayer& Tcp()
{
    return platform::SystemTcpSockets();
}

// A listening TCP socket on 127.0.0.1 at a port of the system's choosing.
class LoopbackListener
{
public:
    explicit LoopbackListener(int backlog = 8)
    {
        m_socket = Tcp().Open();
        platform::Ipv4Endpoint local;
        local.address = platform::kIpv4Loopback;
        // LocalEndpoint overwrites the requested endpoint with the bound one, which is how the
        // chosen port gets known. If an earlier step fails it is skipped, and the port stays as it
        // was requested.
        if (m_socket >= 0 && Tcp().Bind(m_socket, local) && Tcp().Listen(m_socket, backlog))
            Tcp().LocalEndpoint(m_socket, &local);
        m_port = local.port;
    }
    ~LoopbackListener() { Tcp().Close(m_socket); }
    // Not copyable, because each copy would close the same descriptor number in its destructor.
    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;

    int Port() const { return m_port; }
    // The next connection (waits for it), -1 when none comes.
    int Accept() const
    {
        // The wait is bounded at 5000 ms, so a connection that never arrives gives -1 and a failed
        // expectation instead of a test that hangs in Accept.
        if (Tcp().Poll(m_socket, platform::TcpWait::kReadable, 5000) != 1)
            return -1;
        return Tcp().Accept(m_socket, nullptr);
    }

private:
    int m_socket = -1;
    int m_port = 0;
};

// Closes a descriptor at the end of a scope.
struct Descriptor
{
    // Owned from the moment of initialisation, so build it in place from the call that returns the
    // descriptor: a copy would close the same number twice.
    int fd;
    ~Descriptor() { Tcp().Close(fd); }
};

// The caller owns the result. The cast down from the factory's return type gives the tests access
// to members of CAndriodSocket itself. A null host is allowed and yields a socket tied to no host.
std::unique_ptr<CAndriodSocket> NewSocket(const char* host, int port)
{
    return std::unique_ptr<CAndriodSocket>(
        static_cast<CAndriodSocket*>(OrvaltSocketFactory::GetSocket(host, port, nullptr)));
}

// The host-order address of an entry's raw bytes.
uint32_t AddressOf(const OrvaltHostEntry* e)
{
    // Read as unsigned bytes, first byte most significant, so values above 127 are not
    // sign-extended: the bytes 10, 1, 2, 3 give 0x0A010203.
    const unsigned char* b = reinterpret_cast<const unsigned char*>(e->h_addr_list[0]);
    return static_cast<uint32_t>(b[0]) << 24 | static_cast<uint32_t>(b[1]) << 16 |
           static_cast<uint32_t>(b[2]) << 8 | b[3];
}

// Each test starts with an empty host cache and must leave no lookup thread behind, since both are
// shared by all sockets in the process.
class OrvaltSocketTest : public ::testing::Test
{
protected:
    void SetUp() override { CAndriodSocket::Clearup(); }
    void TearDown() override
    {
        // The order matters. A stalled lookup has to be released or its thread would never end and
        // the wait below would fail. The cache is cleared last, because a thread that finishes
        // after Clearup would put its host into the next test's cache.
        resolver.ReleaseStalled();
        EXPECT_TRUE(Eventually([] { return CAndriodSocket::RunningLookupThreads() == 0; }));
        CAndriodSocket::Clearup();
    }

    // Polls ConnectByName with the socket's own host until it gives 1 or fails.
    static bool ConnectByName(CAndriodSocket& s)
    {
        // An error also ends the polling with true, to save waiting out the deadline. The check of
        // m_nConnectStep after it is what separates a finished connect from a failed one.
        return Eventually(
                   [&]
                   {
                       // The return value is 0 both while the connect is pending and after it has
                       // failed, so m_state has to be read as well.
                       const int r = s.ConnectByName(s.m_pHostName);
                       return r == 1 || s.m_state == OrvaltSocket::kStateError;
                   }) &&
               s.m_nConnectStep == OrvaltSocket::kConnectDone;
    }

    // One exchange over a connected socket and the server's side of it.
    static void ExpectRoundTrip(CAndriodSocket& s, int server)
    {
        // A fresh connection has room to send, so it becomes writable without any action by the
        // server. A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(Eventually([&] { return s.Select(OrvaltSocket::XSOCKET_SELECT_WRITE) == 1; }));
        // IsReadyForRW is expected to follow the latest Select: 1 here, 0 after the read check
        // that finds nothing, and 1 again once the reply has arrived.
        EXPECT_EQ(s.IsReadyForRW(), 1);
        EXPECT_EQ(s.Send("ping", 4), 4);
        // Zero-filled and longer than the message, so the four received bytes are followed by a
        // terminator and can be compared as a string.
        char got[8] = {};
        ASSERT_EQ(Tcp().Poll(server, platform::TcpWait::kReadable, 5000), 1);
        EXPECT_EQ(Tcp().Receive(server, got, sizeof(got)), 4);
        EXPECT_STREQ(got, "ping");

        EXPECT_EQ(s.Select(OrvaltSocket::XSOCKET_SELECT_READ), 0); // nothing sent back yet
        EXPECT_EQ(s.IsReadyForRW(), 0);
        ASSERT_TRUE(Tcp().SendAll(server, "pong", 4));
        ASSERT_TRUE(Eventually([&] { return s.Select(OrvaltSocket::XSOCKET_SELECT_READ) == 1; }));
        EXPECT_EQ(s.IsReadyForRW(), 1);
        char reply[8] = {};
        EXPECT_EQ(s.Recv(reply, sizeof(reply)), 4);
        EXPECT_STREQ(reply, "pong");
    }

    testsupport::TestClock clock;
    // TearDown runs before the members are destroyed, so the lookup threads that use the resolver
    // have ended by the time it goes.
    FakeHostResolver resolver;
    testsupport::LogCapture log;
};

// Runs the whole path from factory to exchanged data for three ways of writing the same server.
// Each case reaches the same listener, so a wrong split of host and port shows up as a failed
// connect.
TEST_F(OrvaltSocketTest, ConnectsByNumberByLocalhostAndByHostWithPort)
{
    LoopbackListener server;
    ASSERT_GT(server.Port(), 0);
    resolver.PassToSystem("localhost");
    const std::string withPort = "127.0.0.1:" + std::to_string(server.Port());
    struct Case
    {
        std::string host;
        int port;
        const char* lookedUp;
    };
    const Case cases[] = {
        {"127.0.0.1", server.Port(), "127.0.0.1"},
        {"localhost", server.Port(), "localhost"},
        {withPort, 80, "127.0.0.1"}, // the port in the text wins over the one given
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.host);
        auto s = NewSocket(c.host.c_str(), c.port);
        EXPECT_STREQ(s->m_pHostName, c.lookedUp);
        EXPECT_EQ(s->m_nPort, server.Port());
        ASSERT_EQ(s->CreateSocket(), 1);
        ASSERT_TRUE(ConnectByName(*s));
        // Progress of the connect is kept in m_nConnectStep. m_state stays idle throughout and
        // changes only when the connect fails.
        EXPECT_EQ(s->m_state, OrvaltSocket::kStateIdle);
        Descriptor accepted{server.Accept()};
        ASSERT_GE(accepted.fd, 0);
        ExpectRoundTrip(*s, accepted.fd);
        // The 1 is given once, at the moment of completion, so a caller must act on it then or
        // look at m_nConnectStep.
        EXPECT_EQ(s->ConnectByName(s->m_pHostName), 0); // connected: later calls do nothing
    }
}

// The text is split only at a single colon with a name before it and a port from 1 to 65535,
// digits only, after it. Otherwise the whole text stays the host name and the given port is kept:
// "lobby.test:65536" is one past the range, so it keeps its colon and gets port 80.
TEST_F(OrvaltSocketTest, FactorySplitsOnlyAHostWithOneValidPort)
{
    struct Case
    {
        const char* host;
        const char* name;
        int port;
    };
    const Case cases[] = {
        {"lobby.test:8080", "lobby.test", 8080},
        {"lobby.test", "lobby.test", 80},
        {"lobby.test:0", "lobby.test:0", 80},
        {"lobby.test:65536", "lobby.test:65536", 80},
        {"lobby.test:80a", "lobby.test:80a", 80},
        {":8080", ":8080", 80},
        {"::1", "::1", 80},
        {"lobby.test:", "lobby.test:", 80},
    };
    for (const Case& c : cases)
    {
        auto s = NewSocket(c.host, 80);
        EXPECT_STREQ(s->m_pHostName, c.name) << c.host;
        EXPECT_EQ(s->m_nPort, c.port) << c.host;
    }
    // A null host still gives a usable idle object, with no descriptor until one is created.
    auto none = NewSocket(nullptr, 80);
    EXPECT_EQ(none->m_pHostName, nullptr);
    EXPECT_EQ(none->m_socket, -1);
    EXPECT_EQ(none->m_state, OrvaltSocket::kStateIdle);
}

// Three sockets for one name show that the cache belongs to the class: the first pays for the
// lookup, the second and third reuse its entry, and the resolver's count stays at 1.
TEST_F(OrvaltSocketTest, ACachedHostConnectsWithoutANewLookup)
{
    LoopbackListener server;
    resolver.Answer("service.test", platform::kIpv4Loopback);
    auto first = NewSocket("service.test", server.Port());
    ASSERT_EQ(first->CreateSocket(), 1);
    ASSERT_TRUE(ConnectByName(*first));
    EXPECT_EQ(resolver.Calls("service.test"), 1);
    EXPECT_EQ(CAndriodSocket::CachedHostCount(), 1);
    // The first socket's thread must have ended, or the count of 0 expected for the second socket
    // could still include it.
    ASSERT_TRUE(Eventually([] { return CAndriodSocket::RunningLookupThreads() == 0; }));

    auto second = NewSocket("service.test", server.Port());
    ASSERT_EQ(second->CreateSocket(), 1);
    // Returns 0 although the address was known, since the connect itself has only been started.
    EXPECT_EQ(second->ConnectByName("service.test"), 0);
    // Straight to the connect: no thread, no lookup.
    EXPECT_EQ(second->m_nConnectStep, OrvaltSocket::kConnectInProgress);
    EXPECT_EQ(CAndriodSocket::RunningLookupThreads(), 0);
    EXPECT_EQ(second->m_nLookupBusy, 0);
    ASSERT_TRUE(ConnectByName(*second));
    EXPECT_EQ(resolver.Calls("service.test"), 1);

    // Connect() uses the entry stored in the socket.
    auto third = NewSocket("service.test", server.Port());
    // Connect does no lookup of its own; the caller fills m_pHostEntry beforehand. GetHostByName
    // answers at the first call here because the name is cached.
    third->m_pHostEntry = third->GetHostByName("service.test");
    ASSERT_NE(third->m_pHostEntry, nullptr);
    ASSERT_EQ(third->CreateSocket(), 1);
    EXPECT_TRUE(Eventually([&] { return third->Connect() == 1; }));
    auto noEntry = NewSocket("service.test", server.Port());
    ASSERT_EQ(noEntry->CreateSocket(), 1);
    // Without an entry the 0 means failure, not waiting: the state turns to error and the
    // descriptor is closed.
    EXPECT_EQ(noEntry->Connect(), 0);
    EXPECT_EQ(noEntry->m_state, OrvaltSocket::kStateError);
    EXPECT_EQ(noEntry->m_socket, -1);
}

TEST_F(OrvaltSocketTest, AFailingLookupIsAnErrorAfterTenSecondsWithOneThread)
{
    // The clock wraps after 4001 ms. At 5000 ms it reads 999, and only an unsigned subtraction
    // from the start value still gives 5000, so comparing plain end times would break here.
    clock.Set(0xFFFFFFFFu - 4000u); // the window spans the clock's wrap
    auto s = NewSocket("nowhere.test", 80);
    ASSERT_EQ(s->CreateSocket(), 1);
    EXPECT_EQ(s->ConnectByName("nowhere.test"), 0);
    ASSERT_TRUE(Eventually([&] { return resolver.Calls("nowhere.test") == 1; }));
    // The lookup has already failed when the clock starts to move, so the calls below prove that a
    // failed lookup is neither repeated nor reported before the time is up.
    ASSERT_TRUE(Eventually([] { return CAndriodSocket::RunningLookupThreads() == 0; }));

    // Nine steps of 1000 ms and one of 999 ms bring the wait to 9999 ms, the last moment at which
    // the socket is still idle.
    for (int i = 0; i < 9; ++i)
    {
        clock.Advance(1000);
        EXPECT_EQ(s->ConnectByName("nowhere.test"), 0);
    }
    clock.Advance(999); // 9999 ms
    EXPECT_EQ(s->ConnectByName("nowhere.test"), 0);
    EXPECT_EQ(s->m_state, OrvaltSocket::kStateIdle);
    EXPECT_EQ(resolver.Calls("nowhere.test"), 1);

    // At exactly 10000 ms the lookup counts as timed out. The connect timeout tested further down
    // differs: it needs one millisecond more than its limit.
    clock.Advance(1);
    EXPECT_EQ(s->ConnectByName("nowhere.test"), 0);
    EXPECT_EQ(s->m_state, OrvaltSocket::kStateError);
    EXPECT_EQ(s->m_nConnectStep, OrvaltSocket::kConnectFailed);
    EXPECT_EQ(s->m_nLookupBusy, 0);
    EXPECT_EQ(s->m_socket, -1);
    EXPECT_EQ(resolver.Calls("nowhere.test"), 1);
    EXPECT_TRUE(log.Contains(nullptr, "ConnectByName(): host not resolved in time"));

    // A new attempt after the failure looks the name up again.
    s->m_state = OrvaltSocket::kStateIdle;
    // State and step must both be put back before a retry, and a new descriptor created, because
    // the failure closed the old one.
    s->m_nConnectStep = OrvaltSocket::kConnectNotStarted;
    ASSERT_EQ(s->CreateSocket(), 1);
    EXPECT_EQ(s->ConnectByName("nowhere.test"), 0);
    EXPECT_TRUE(Eventually([&] { return resolver.Calls("nowhere.test") == 2; }));
}

// A timeout gives up the attempt but cannot stop a lookup in progress. The retry has to join that
// thread, so that one socket never has two lookups running.
TEST_F(OrvaltSocketTest, ARetryAfterAStalledLookupTimedOutWaitsForTheSameThread)
{
    LoopbackListener server;
    resolver.Stall("slow.test", platform::kIpv4Loopback);
    auto s = NewSocket("slow.test", server.Port());
    ASSERT_EQ(s->CreateSocket(), 1);
    EXPECT_EQ(s->ConnectByName("slow.test"), 0);
    // The thread must be inside the lookup before the clock jumps, or the timeout could strike
    // before the resolver was even called.
    ASSERT_TRUE(resolver.WaitForStalled(1, 5000));

    clock.Advance(CAndriodSocket::kLookupTimeoutMs);
    EXPECT_EQ(s->ConnectByName("slow.test"), 0);
    EXPECT_EQ(s->m_state, OrvaltSocket::kStateError);

    // The next request of the same socket: no second thread over the first.
    s->m_state = OrvaltSocket::kStateIdle;
    s->m_nConnectStep = OrvaltSocket::kConnectNotStarted;
    ASSERT_EQ(s->CreateSocket(), 1);
    EXPECT_EQ(s->ConnectByName("slow.test"), 0);
    // Busy again through the thread of the first attempt: still one thread and one resolver call.
    EXPECT_EQ(s->m_nLookupBusy, 1);
    EXPECT_EQ(CAndriodSocket::RunningLookupThreads(), 1);
    EXPECT_EQ(resolver.Calls("slow.test"), 1);

    resolver.ReleaseStalled();
    // The late answer serves the retry, whose timeout is counted afresh. Measured from the first
    // attempt it would have failed at once, as the clock already stands at that limit.
    ASSERT_TRUE(ConnectByName(*s));
    EXPECT_EQ(resolver.Calls("slow.test"), 1);
    Descriptor accepted{server.Accept()};
    EXPECT_GE(accepted.fd, 0);
}

TEST_F(OrvaltSocketTest, DestroyingASocketDuringASlowLookupDoesNotWaitForIt)
{
    resolver.Stall("slow.test", kServiceAddress);
    auto s = NewSocket("slow.test", 80);
    ASSERT_EQ(s->CreateSocket(), 1);
    EXPECT_EQ(s->ConnectByName("slow.test"), 0);
    ASSERT_TRUE(resolver.WaitForStalled(1, 5000));

    // The lookup outlives the socket that asked for it, so the thread must not touch the socket's
    // memory once the destructor has run.
    s.reset();
    EXPECT_EQ(resolver.StalledNow(), 1); // the destructor did not wait for the lookup

    resolver.ReleaseStalled();
    ASSERT_TRUE(Eventually([] { return CAndriodSocket::RunningLookupThreads() == 0; }));
    // The orphaned lookup only filled the cache.
    EXPECT_EQ(CAndriodSocket::CachedHostCount(), 1);
    // The blocking call finds the name in the cache, which is why the resolver's count stays at 1.
    const OrvaltHostEntry* e = CAndriodSocket::GetHostIP("slow.test");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(AddressOf(e), kServiceAddress);
    EXPECT_EQ(resolver.Calls("slow.test"), 1);
}

TEST_F(OrvaltSocketTest, AConnectThatHangsIsAnErrorAfterThirtySeconds)
{
    // Backlog 0 takes one connection; the next ones stay unanswered.
    LoopbackListener server(0);
    platform::Ipv4Endpoint to;
    to.address = platform::kIpv4Loopback;
    to.port = static_cast<uint16_t>(server.Port());
    // Takes the single place in the listener's queue. Nothing accepts it and it stays open to the
    // end of the test, so the connects below get no answer.
    Descriptor filler{Tcp().Open()};
    ASSERT_TRUE(Tcp().Connect(filler.fd, to, 5000));

    auto timed = NewSocket("127.0.0.1", server.Port());
    // No host or port is given because ConnectTo receives both with each call.
    auto untimed = NewSocket(nullptr, 0);
    ASSERT_EQ(timed->CreateSocket(), 1);
    ASSERT_EQ(untimed->CreateSocket(), 1);
    EXPECT_EQ(timed->ConnectByName("127.0.0.1"), 0);
    EXPECT_EQ(untimed->ConnectTo("127.0.0.1", server.Port()), 0);
    // With the lookups out of the way, the next polls get as far as the connect step, whose
    // timeout is the one under test.
    ASSERT_TRUE(Eventually([] { return CAndriodSocket::RunningLookupThreads() == 0; }));
    // Keeps polling for at least 100 ms of real time while the test clock stands still. This
    // confirms that the connect really hangs; if the listener had accepted it, the timeout checks
    // below would mean nothing.
    for (int i = 0; i < 20; ++i)
    {
        ASSERT_EQ(timed->ConnectByName("127.0.0.1"), 0);
        ASSERT_EQ(timed->m_nConnectStep, OrvaltSocket::kConnectInProgress) << "the listener took it";
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

    // At exactly the limit the socket is still waiting; the next millisecond makes it an error.
    clock.Advance(CAndriodSocket::kConnectTimeoutMs);
    EXPECT_EQ(timed->ConnectByName("127.0.0.1"), 0);
    EXPECT_EQ(timed->m_state, OrvaltSocket::kStateIdle);
    clock.Advance(1);
    EXPECT_EQ(timed->ConnectByName("127.0.0.1"), 0);
    EXPECT_EQ(timed->m_state, OrvaltSocket::kStateError);
    EXPECT_EQ(timed->m_nConnectStep, OrvaltSocket::kConnectFailed);
    EXPECT_EQ(timed->m_socket, -1);

    // ConnectTo waits for as long as it is polled.
    clock.Advance(2 * CAndriodSocket::kConnectTimeoutMs);
    // The clock now stands three limits and 1 ms past this socket's first call, and the connect is
    // still pending.
    EXPECT_EQ(untimed->ConnectTo("127.0.0.1", server.Port()), 0);
    EXPECT_EQ(untimed->m_state, OrvaltSocket::kStateIdle);
    EXPECT_EQ(untimed->m_nConnectStep, OrvaltSocket::kConnectInProgress);
}

TEST_F(OrvaltSocketTest, FiveHostsResolveAndTheOneBeyondTheCacheIsServedUncached)
{
    // The sockets are kept alive to the end because the second one is asked again after the loop.
    std::vector<std::unique_ptr<CAndriodSocket>> sockets;
    for (int i = 1; i <= 5; ++i)
    {
        const std::string name = "127.0.0." + std::to_string(i);
        SCOPED_TRACE(name);
        sockets.push_back(NewSocket(name.c_str(), 80));
        CAndriodSocket& s = *sockets.back();
        const OrvaltHostEntry* e = nullptr;
        // GetHostByName starts the lookup and gives null until the answer is there, so it is
        // polled; the lambda keeps the entry it finally returns.
        ASSERT_TRUE(Eventually([&] { return (e = s.GetHostByName(name.c_str())) != nullptr; }));
        EXPECT_STREQ(e->h_name, name.c_str());
        // The address type is 0, not AF_INET, so users of an entry have to go by its length and
        // raw bytes. Both lists end with a null pointer.
        EXPECT_EQ(e->h_addrtype, 0);
        EXPECT_EQ(e->h_length, 4);
        EXPECT_EQ(e->h_aliases[0], nullptr);
        EXPECT_EQ(e->h_addr_list[1], nullptr);
        EXPECT_EQ(AddressOf(e), platform::kIpv4Loopback - 1u + static_cast<uint32_t>(i));
        // For the fifth host the full cache cannot supply this answer, yet the total of five
        // lookups checked below leaves no room for a second one.
        EXPECT_EQ(s.GetHostByName(name.c_str()), e); // asked again: the same answer, no new lookup
    }
    EXPECT_EQ(CAndriodSocket::CachedHostCount(), CAndriodSocket::kHostCacheSize);
    EXPECT_EQ(resolver.Calls(), 5);

    // The blocking form serves the fifth host too.
    const OrvaltHostEntry* blocking = CAndriodSocket::GetHostIP("127.0.0.5");
    ASSERT_NE(blocking, nullptr);
    EXPECT_EQ(AddressOf(blocking), platform::kIpv4Loopback + 4u);
    EXPECT_EQ(CAndriodSocket::CachedHostCount(), CAndriodSocket::kHostCacheSize);
    // Cached hosts give the same entry through either call. Only the fifth host cost another
    // lookup, which makes six.
    EXPECT_EQ(CAndriodSocket::GetHostIP("127.0.0.2"), sockets[1]->GetHostByName("127.0.0.2"));
    EXPECT_EQ(resolver.Calls(), 6);
}

TEST_F(OrvaltSocketTest, OverlongNamesAreRefusedWithoutALookup)
{
    // The two lengths sit on either side of the limit: the first is the longest name still looked
    // up, the second is one character over.
    const std::string longest(CAndriodSocket::kMaxHostNameLength, 'a');
    const std::string overlong(CAndriodSocket::kMaxHostNameLength + 1, 'a');
    auto s = NewSocket(overlong.c_str(), 80);
    EXPECT_EQ(s->GetHostByName(overlong.c_str()), nullptr);
    EXPECT_EQ(s->GetHostByName(nullptr), nullptr);
    EXPECT_EQ(CAndriodSocket::GetHostIP(overlong.c_str()), nullptr);
    ASSERT_EQ(s->CreateSocket(), 1);
    EXPECT_EQ(s->ConnectByName(overlong.c_str()), 0);
    EXPECT_EQ(s->m_state, OrvaltSocket::kStateError); // at once, not after ten seconds
    EXPECT_EQ(resolver.Calls(), 0);

    // Null here only means that the lookup has been started; the resolver's count tells it from a
    // refusal.
    EXPECT_EQ(s->GetHostByName(longest.c_str()), nullptr); // looked up (and failing)
    EXPECT_TRUE(Eventually([&] { return resolver.Calls(longest) == 1; }));
}

TEST_F(OrvaltSocketTest, SelectRefusesAClosedSocketAndUnknownFlags)
{
    auto s = NewSocket("127.0.0.1", 80);
    EXPECT_EQ(s->Select(OrvaltSocket::XSOCKET_SELECT_READ), -1);
    EXPECT_EQ(s->Select(OrvaltSocket::XSOCKET_SELECT_WRITE), -1);
    ASSERT_EQ(s->CreateSocket(), 1);
    // The descriptor is open at this point, so the -1 can only come from the flag.
    EXPECT_EQ(s->Select(static_cast<OrvaltSocket::XSocketSelectFlag>(2)), -1);
    EXPECT_EQ(s->Select(static_cast<OrvaltSocket::XSocketSelectFlag>(-1)), -1);
    EXPECT_EQ(s->IsReadyForRW(), 0);
    EXPECT_EQ(s->CloseSocket(), 1);
    EXPECT_EQ(s->m_socket, -1);
    EXPECT_EQ(s->Select(OrvaltSocket::XSOCKET_SELECT_WRITE), -1);
    EXPECT_EQ(s->CloseSocket(), 1); // closing twice is harmless
}

// Sending to a closed peer raises SIGPIPE unless the send suppresses it. Send has to return an
// error by itself, without relying on the process ignoring the signal.
TEST_F(OrvaltSocketTest, ASendToAPeerThatHasGoneFailsAndTheProcessLives)
{
    // SIGPIPE at its default (ends the process) for this test.
    struct sigaction previous
    {
    };
    struct sigaction dflt
    {
    };
    // Set explicitly because Startup makes the process ignore SIGPIPE; with that in force this
    // test would pass whatever Send did.
    dflt.sa_handler = SIG_DFL;
    sigemptyset(&dflt.sa_mask);
    ASSERT_EQ(sigaction(SIGPIPE, &dflt, &previous), 0);

    LoopbackListener server;
    auto s = NewSocket("127.0.0.1", server.Port());
    ASSERT_EQ(s->CreateSocket(), 1);
    ASSERT_TRUE(ConnectByName(*s));
    Tcp().Close(server.Accept());

    int result = 0;
    // The first sends may succeed, since data is accepted locally before the peer's reset comes
    // back. Sending is repeated until one fails.
    EXPECT_TRUE(Eventually([&] { return (result = s->Send("data", 4)) < 0; }));
    const int error = s->GetLastError();
    // Which of the two appears depends on whether the reset is reported by this send or was
    // already taken note of.
    EXPECT_TRUE(error == EPIPE || error == ECONNRESET) << error;
    sigaction(SIGPIPE, &previous, nullptr);
}

TEST_F(OrvaltSocketTest, ServerAndDatagramOperationsOnLoopback)
{
    CAndriodSocket server(nullptr, 0, nullptr);
    ASSERT_EQ(server.CreateTcpSocket(), 1);
    EXPECT_EQ(server.GetSocketType(), OrvaltSocket::kSocketTcp);
    // Port 0 lets the system choose, and Bind returns the port it got.
    const int port = server.Bind("127.0.0.1", 0);
    ASSERT_GT(port, 0);
    EXPECT_EQ(server.GetSocketPort(), port);
    EXPECT_EQ(server.Listen(4), 1);

    // The port is taken by a listener: Bind moves on to the next one up.
    CAndriodSocket second(nullptr, 0, nullptr);
    ASSERT_EQ(second.CreateTcpSocket(), 1);
    // The result may be any port from one above the taken one up to kBindPortTries above it, as
    // others on the machine may hold some of them.
    const int next = second.Bind("127.0.0.1", static_cast<unsigned short>(port));
    EXPECT_GT(next, port);
    EXPECT_LE(next, port + CAndriodSocket::kBindPortTries);
    EXPECT_EQ(second.Bind("127.0.0.x", 0), -1);

    CAndriodSocket client(nullptr, 0, nullptr);
    ASSERT_EQ(client.CreateSocket(), 1);
    ASSERT_TRUE(Eventually([&] { return client.ConnectTo("127.0.0.1", port) == 1; }));
    // The caller owns the accepted socket. It carries the peer's address and port, but no host
    // name or port of its own.
    std::unique_ptr<OrvaltSocket> accepted(server.Accept());
    ASSERT_NE(accepted, nullptr);
    EXPECT_STREQ(accepted->GetAcceptIP(), "127.0.0.1");
    EXPECT_EQ(accepted->GetAcceptPort(), client.GetSocketPort());
    EXPECT_EQ(accepted->GetSocketType(), OrvaltSocket::kSocketTcp);
    EXPECT_EQ(accepted->m_pHostName, nullptr);
    EXPECT_EQ(accepted->m_nPort, 0);
    ExpectRoundTrip(client, accepted->m_socket);

    CAndriodSocket a(nullptr, 0, nullptr);
    CAndriodSocket b(nullptr, 0, nullptr);
    ASSERT_EQ(a.CreateUdpSocket(), 1);
    ASSERT_EQ(b.CreateUdpSocket(), 1);
    EXPECT_EQ(a.GetSocketType(), OrvaltSocket::kSocketUdp);
    const int portA = a.Bind("127.0.0.1", 0);
    const int portB = b.Bind(nullptr, 0);
    ASSERT_GT(portA, 0);
    ASSERT_GT(portB, 0);
    // A missing destination sends nothing, which the empty receive that follows confirms.
    EXPECT_EQ(b.SendTo("hi", 2, nullptr, portA), 0);
    char buffer[8] = {};
    EXPECT_EQ(a.RecvFrom(buffer, sizeof(buffer)), -1); // nothing came
    EXPECT_EQ(b.SendTo("hi", 2, "127.0.0.1", portA), 2);
    char* from = nullptr;
    int fromPort = 0;
    int got = -1;
    ASSERT_TRUE(
        Eventually([&] { return (got = a.RecvFromUnkownIP(buffer, sizeof(buffer), &from, &fromPort)) > 0; }));
    EXPECT_EQ(got, 2);
    EXPECT_STREQ(buffer, "hi");
    ASSERT_NE(from, nullptr);
    EXPECT_STREQ(from, "127.0.0.1");
    EXPECT_EQ(fromPort, portB);
    // The sender's address is allocated with new[] and belongs to the caller.
    delete[] from;
    // A datagram longer than the buffer gives what fits.
    EXPECT_EQ(a.SendTo("abcdefghij", 10, "127.0.0.1", portB), 10);
    char small[4] = {};
    // The buffer takes four of the ten bytes and the rest of the datagram is lost. All four places
    // are filled, so there is no terminator and the comparison gives the length.
    ASSERT_TRUE(Eventually([&] { return (got = b.RecvFrom(small, sizeof(small))) >= 0; }));
    EXPECT_EQ(got, 4);
    EXPECT_EQ(std::string(small, 4), "abcd");
    EXPECT_EQ(a.SetBroadcast(), 1);
}

TEST_F(OrvaltSocketTest, BlockingLookupsForCallersOutsideTheClient)
{
    resolver.Answer("relay.test", kServiceAddress);
    struct Case
    {
        const char* name;
        const char* dotted; // null: the lookup fails
    };
    const Case cases[] = {{"relay.test", "10.1.2.3"}, {"127.0.0.9", "127.0.0.9"}, {"missing.test", nullptr}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // TransToIp replaces the pointer it is given and releases the old block, so the text must
        // come from Alloc, not from a literal or new[]. The result, null after a failed lookup, is
        // released with Dealloc.
        char* block = static_cast<char*>(Alloc(std::strlen(c.name) + 1));
        std::strcpy(block, c.name);
        CAndriodSocket::TransToIp(block); // the old block is released (LeakSanitizer checks)
        if (c.dotted)
        {
            ASSERT_NE(block, nullptr);
            EXPECT_STREQ(block, c.dotted);
        }
        else
        {
            EXPECT_EQ(block, nullptr);
        }
        Dealloc(block);
    }
    ASSERT_NE(CAndriodSocket::GetHostIP("relay.test"), nullptr); // cached by TransToIp
    EXPECT_EQ(resolver.Calls("relay.test"), 1);

    CAndriodSocket::Clearup();
    EXPECT_EQ(CAndriodSocket::CachedHostCount(), 0);
    // After Clearup the same name costs a second lookup.
    ASSERT_NE(CAndriodSocket::GetHostIP("relay.test"), nullptr);
    EXPECT_EQ(resolver.Calls("relay.test"), 2);

    // Startup empties the cache too (and ignores SIGPIPE: put back after).
    struct sigaction previous
    {
    };
    // A null new action only reads the current one, so it can be restored at the end.
    sigaction(SIGPIPE, nullptr, &previous);
    CAndriodSocket::Startup();
    EXPECT_EQ(CAndriodSocket::CachedHostCount(), 0);
    struct sigaction now
    {
    };
    sigaction(SIGPIPE, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_IGN);
    sigaction(SIGPIPE, &previous, nullptr);
}

TEST_F(OrvaltSocketTest, DeviceNameAndAddresses)
{
    CAndriodSocket s(nullptr, 0, nullptr);
    char* device = nullptr;
    // Success is 0 here, unlike the calls that answer 1. The name is allocated with new[] for the
    // caller.
    ASSERT_EQ(s.GetHostName(&device), 0);
    ASSERT_NE(device, nullptr);
    EXPECT_GT(std::strlen(device), 0u);
    // The device's name differs between machines, so the answer is registered at run time.
    // GetSocketAddr looks that name up.
    resolver.Answer(device, kServiceAddress);
    const char* address = s.GetSocketAddr();
    ASSERT_NE(address, nullptr);
    EXPECT_STREQ(address, "10.1.2.3");
    delete[] device;

    // Sixteen characters hold the longest dotted address, 15 characters, and its terminator.
    char local[16] = "untouched";
    EXPECT_EQ(s.GetLocalIP(local), 1);
    uint32_t parsed = 0;
    // Only loopback here leaves the text as it was; any other address is dotted.
    EXPECT_TRUE(std::strcmp(local, "untouched") == 0 ||
                (platform::ParseDottedIpv4(local, &parsed) && parsed != platform::kIpv4Loopback))
        << local;
    EXPECT_EQ(s.GetSocketPort(), -1); // no descriptor
}

TEST_F(OrvaltSocketTest, CancelAndTheStateQueries)
{
    auto s = NewSocket("127.0.0.1", 80);
    struct Case
    {
        int state;
        int inProgress;
        int error;
        int afterCancel;
    };
    // States 1, 3 and 5 count as in progress and become 8 when cancelled. States 0, 6, 7 and 8
    // stay as they are, and only 7 counts as an error.
    const Case cases[] = {{0, 0, 0, 0}, {1, 1, 0, 8}, {3, 1, 0, 8}, {5, 1, 0, 8},
                          {6, 0, 0, 6}, {7, 0, 1, 7}, {8, 0, 0, 8}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.state);
        ASSERT_EQ(s->CreateSocket(), 1);
        s->m_state = c.state;
        s->m_nConnectStep = OrvaltSocket::kConnectInProgress;
        EXPECT_EQ(s->IsInProgress(), c.inProgress);
        EXPECT_EQ(s->IsErrorOccurred(), c.error);
        s->Cancel();
        EXPECT_EQ(s->m_state, c.afterCancel);
        // This includes the row that starts in state 8: its state does not change, yet the new
        // descriptor must be closed.
        if (c.afterCancel == OrvaltSocket::kStateCancelled)
        {
            EXPECT_EQ(s->m_socket, -1);
            EXPECT_EQ(s->m_nConnectStep, OrvaltSocket::kConnectNotStarted);
        }
    }
    // Start begins a new exchange on a fresh descriptor and forgets the host.
    ASSERT_EQ(s->CreateSocket(), 1);
    s->m_pHostEntry = CAndriodSocket::GetHostIP("127.0.0.1");
    // Marked by hand so that the clearing done by Start becomes visible.
    s->m_recvBuffer[0] = 'x';
    s->Start();
    EXPECT_EQ(s->m_state, 1);
    // Start opens no descriptor itself; it drops the old one and leaves -1.
    EXPECT_EQ(s->m_socket, -1);
    EXPECT_EQ(s->m_pHostEntry, nullptr);
    EXPECT_EQ(s->m_recvBuffer[0], '\0');
}

} // namespace
