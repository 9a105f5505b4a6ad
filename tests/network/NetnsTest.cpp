// Real programs on real sockets, in network namespaces the tests make: the peer
// driver (our transport) against the independent wire peer (bytes, ports,
// byte order and magic as the wire layout gives them), the server list with
// seventeen hosts, six players reaching the start, killed programs, descriptor
// leaks over a hundred joins, and busy ports. Each program runs on its own fake
// clock, stepped in lockstep by 20 ms.
#include "NetDatagramWriter.h"
#include "NetnsLab.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

using nettest::NetnsLab;
using nettest::PeerProcess;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using Lines = std::vector<std::string>;

namespace
{

constexpr int kStepMs = 20;

std::string Hex(const std::vector<uint8_t>& bytes)
{
    std::string s;
    char b[3];
    for (uint8_t v : bytes)
    {
        std::snprintf(b, sizeof(b), "%02x", v);
        s += b;
    }
    return s;
}

// The first line that starts with the prefix, or "".
std::string Find(const Lines& lines, const std::string& prefix)
{
    for (const std::string& l : lines)
        if (l.rfind(prefix, 0) == 0)
            return l;
    return "";
}

bool AnyFails(const Lines& lines)
{
    return std::any_of(lines.begin(), lines.end(),
                       [](const std::string& l) { return l.rfind("fail", 0) == 0 || l == "broken"; });
}

int Fds(PeerProcess& p)
{
    int n = -1;
    std::sscanf(Find(p.Run("fds"), "fds ").c_str(), "fds %d", &n);
    return n;
}

long long Clock(PeerProcess& p)
{
    long long ms = -1;
    std::sscanf(Find(p.Run("clock"), "clock ").c_str(), "clock %lld", &ms);
    return ms;
}

class Netns : public ::testing::Test
{
protected:
    // Steps the programs until the predicate holds: true when it did in time.
    template <typename Done> bool TickUntil(const std::vector<PeerProcess*>& peers, Done done, int limitMs)
    {
        for (int t = 0; t <= limitMs; t += kStepMs)
        {
            if (done())
                return true;
            NetnsLab::Tick(peers, kStepMs, 1);
        }
        return done();
    }

    // Joins the first listed host; true when the client reached state 11.
    bool Join(PeerProcess& client, const std::vector<PeerProcess*>& everyone)
    {
        if (Find(client.Run("search"), "result") != "result 1")
            return false;
        if (!TickUntil(
                everyone, [&] { return Find(client.Run("list"), "count") != "count 0"; }, 3000))
            return false;
        if (Find(client.Run("join 0"), "result") != "result 1")
            return false;
        return TickUntil(
            everyone, [&] { return Find(client.Run("state"), "state ").rfind("state 11", 0) == 0; }, 3000);
    }

    NetnsLab lab;
};

TEST_F(Netns, HostSpeaksTheWireLayoutToAnIndependentClient)
{
    NETNS_NEED_LAB(lab, lab.Create(2));
    PeerProcess& host = lab.Driver(0, "Alpha");
    PeerProcess& wire = lab.Wire(1);
    wire.Run("listen-discovery");
    EXPECT_THAT(host.Run("host 6 4 2 5 1"), ElementsAre("result 1"));
    host.Run("info 4711");
    host.Run("tick 20");
    EXPECT_THAT(wire.Run("expect-discovery 3000"),
                ElementsAre("discovery 10.77.0.1 Alpha track 4 variant 2 laps 5 players 1 limit 6 class 1"));

    wire.Run("join 10.77.0.1 Wire");
    host.Run("tick 20 2");
    EXPECT_THAT(wire.Run("expect-answer 3000"), ElementsAre("accepted 1 from 10.77.0.1"));

    // Its info in a frame to its own port on the host: 14623 + 256.
    const std::string info = Hex(tools::WriteUserInfo("Wire", 99));
    wire.Run("send-frame 10.77.0.1 14879 0 1:060102" + info);
    host.Run("tick 20 3");
    EXPECT_TRUE(host.HasEvent("connect 1"));
    EXPECT_TRUE(host.HasEvent("info 1"));
    const Lines frame = wire.Run("expect-frame 14367 3000 1");
    ASSERT_FALSE(AnyFails(frame)) << ::testing::PrintToString(frame);
    EXPECT_EQ(frame[0], "frame from 10.77.0.1 ack 1");
    EXPECT_THAT(frame, Contains(HasSubstr(" 060102" + info))); // its own info, passed on
    EXPECT_THAT(frame, Contains(HasSubstr(" 060000" + Hex(tools::WriteUserInfo("Alpha", 4711)))));

    host.Run("send 25 123456");
    host.Run("tick 20 2");
    EXPECT_THAT(wire.Run("expect-frame 14367 3000 1"), Contains(HasSubstr(" 1940e20100")));

    wire.Run("send-raw 10.77.0.1 14879 04");
    host.Run("tick 20 2");
    EXPECT_TRUE(host.HasEvent("disconnect 1"));
    EXPECT_THAT(host.Run("state"), ElementsAre("state 8 local 0 server 1 clients 0"));
}

TEST_F(Netns, ClientSpeaksTheWireLayoutToAnIndependentHost)
{
    NETNS_NEED_LAB(lab, lab.Create(2));
    PeerProcess& wire = lab.Wire(0);
    PeerProcess& client = lab.Driver(1, "Beta");
    wire.Run("bind 28190");
    wire.Run("bind 15135"); // the host's port for slot 2
    EXPECT_THAT(client.Run("search"), ElementsAre("result 1"));
    wire.Run("beacon 10.77.0.1 Py 1 0 3 1 6 2");
    client.Run("tick 20 2");
    const Lines list = client.Run("list");
    EXPECT_THAT(list, Contains(HasSubstr(
                          "server 0 10.77.0.1 Py track 1 variant 0 laps 3 players 1 limit 6 class 2")));
    EXPECT_THAT(client.Run("join 0"), ElementsAre("result 1"));
    EXPECT_THAT(wire.Run("joins"), ElementsAre("join 1 10.77.0.2 14367 Beta"));
    wire.Run("answer 10.77.0.2 2");
    client.Run("tick 20 2");
    EXPECT_THAT(client.Run("state"), ElementsAre("state 11 local 2 server 0 clients 0"));

    client.Run("tick 20 50"); // a keep-alive frame within a second
    Lines frame = wire.Run("expect-frame 15135 3000");
    ASSERT_FALSE(AnyFails(frame)) << ::testing::PrintToString(frame);
    EXPECT_EQ(frame[0], "frame from 10.77.0.2 ack 0");

    wire.Run("send-frame 10.77.0.2 14367 0 1:1909030000");
    client.Run("tick 20 2");
    EXPECT_TRUE(client.HasEvent("packet 25 from 0 value 777"));
    client.Run("send 24 5");
    client.Run("tick 20 2");
    frame = wire.Run("expect-frame 15135 3000 1");
    ASSERT_FALSE(AnyFails(frame)) << ::testing::PrintToString(frame);
    EXPECT_THAT(frame, ElementsAre("frame from 10.77.0.2 ack 1", "entry 1 1805000000"));

    wire.Run("send-raw 10.77.0.2 14367 04");
    client.Run("tick 20 2");
    EXPECT_TRUE(client.HasEvent("error 1"));
    EXPECT_THAT(client.Run("state"), Contains(HasSubstr("state 0 ")));
}

TEST_F(Netns, UnansweredJoinIsRepeatedThreeTimesThenFails)
{
    NETNS_NEED_LAB(lab, lab.Create(2));
    PeerProcess& wire = lab.Wire(0);
    PeerProcess& client = lab.Driver(1, "Gamma");
    wire.Run("bind 28190");
    client.Run("search");
    wire.Run("beacon 10.77.0.1 Mute 0 0 3 1 6 0");
    client.Run("tick 20 2");
    EXPECT_THAT(client.Run("join 0"), ElementsAre("result 1"));
    client.Run("tick 20 420");
    EXPECT_THAT(wire.Run("joins"),
                ElementsAre("join 1 10.77.0.2 14367 Gamma", "join 2 10.77.0.2 14367 Gamma",
                            "join 2 10.77.0.2 14367 Gamma", "join 2 10.77.0.2 14367 Gamma"));
    const long long failed = client.EventTime("error 3");
    EXPECT_GT(failed, 40 + 8000); // four waits of 2000 ms after the join at 40 ms
    EXPECT_LE(failed, 40 + 8000 + 4 * kStepMs);
    EXPECT_THAT(client.Run("state"), Contains(HasSubstr("state 0 ")));
}

TEST_F(Netns, ServerListHoldsSixteenHostsAndForgetsSilentOnes)
{
    NETNS_NEED_LAB(lab, lab.Create(2));
    for (int k = 0; k < 17; ++k)
        ASSERT_TRUE(lab.AddAddress(0, "10.77.0." + std::to_string(100 + k)));
    PeerProcess& wire = lab.Wire(0);
    PeerProcess& client = lab.Driver(1, "Delta");
    client.Run("search");
    auto beacon = [&](int k)
    {
        char name[8];
        std::snprintf(name, sizeof(name), "H%02d", k);
        wire.Run("beacon 10.77.0." + std::to_string(100 + k) + " " + name + " 0 0 3 1 6 0");
    };
    for (int k = 0; k < 17; ++k)
        beacon(k);
    client.Run("tick 20 40");
    Lines list = client.Run("list");
    EXPECT_EQ(Find(list, "count"), "count 16");
    EXPECT_THAT(list, Contains(HasSubstr(" 10.77.0.115 H15 ")));
    EXPECT_EQ(Find(list, "server 16"), "");
    EXPECT_THAT(list, Not(Contains(HasSubstr(" H16 "))));
    EXPECT_TRUE(client.HasEvent("serverlist"));

    // H03 falls silent; the others, H16 among them, go on once a second.
    for (int second = 1; second <= 6; ++second)
    {
        for (int k = 0; k < 17; ++k)
            if (k != 3)
                beacon(k);
        client.Run("tick 20 50");
        list = client.Run("list");
        EXPECT_EQ(Find(list, "count"), "count 16") << second;
        const bool listed = std::any_of(list.begin(), list.end(),
                                        [](const std::string& l)
                                        { return l.find(" 10.77.0.103 H03 ") != std::string::npos; });
        if (second <= 4)
            EXPECT_TRUE(listed) << second;
        else
            EXPECT_FALSE(listed) << second;
    }
    EXPECT_THAT(list, Contains(HasSubstr(" 10.77.0.116 H16 ")));
}

TEST_F(Netns, SixPlayersReachTheStartAndASeventhFindsTheGameFull)
{
    NETNS_NEED_LAB(lab, lab.Create(7));
    PeerProcess& host = lab.Driver(0, "Host");
    std::vector<PeerProcess*> players = {&host};
    ASSERT_THAT(host.Run("host 6"), ElementsAre("result 1"));
    host.Run("info 100");
    host.Run("status 3");
    for (int c = 1; c <= 5; ++c)
    {
        PeerProcess& client = lab.Driver(c, "P" + std::to_string(c));
        players.push_back(&client);
        ASSERT_TRUE(Join(client, players)) << c;
        EXPECT_THAT(client.Run("state"), Contains(HasSubstr("local " + std::to_string(c))));
        client.Run("info " + std::to_string(100 + c));
        client.Run("status 2");
    }
    PeerProcess& seventh = lab.Driver(6, "P6");
    std::vector<PeerProcess*> everyone = players;
    everyone.push_back(&seventh);
    EXPECT_FALSE(Join(seventh, everyone));
    EXPECT_TRUE(seventh.HasEvent("error 2"));
    EXPECT_THAT(seventh.Run("state"), Contains(HasSubstr("state 0 ")));
    EXPECT_THAT(host.Run("state"), ElementsAre("state 8 local 0 server 1 clients 5"));

    NetnsLab::Tick(players, kStepMs, 20);
    for (int c = 1; c <= 5; ++c)
    {
        for (int other = 0; other <= 5; ++other)
            EXPECT_TRUE(other == c || players[c]->HasEvent("connect " + std::to_string(other)))
                << c << " " << other;
        EXPECT_EQ(players[c]->Run("players").size(), 6u) << c;
    }
    host.Run("start");
    NetnsLab::Tick(players, kStepMs, 10);
    for (PeerProcess* p : players)
    {
        EXPECT_EQ(p->CountEvents("gamestart"), 1);
        EXPECT_FALSE(p->HasEvent("error 3"));
        EXPECT_THAT(p->Run("state"), Contains(HasSubstr("state 11 ")));
    }
}

TEST_F(Netns, KilledClientIsDroppedAfterSevenSeconds)
{
    NETNS_NEED_LAB(lab, lab.Create(3));
    PeerProcess& host = lab.Driver(0, "Host");
    PeerProcess& a = lab.Driver(1, "A");
    PeerProcess& b = lab.Driver(2, "B");
    ASSERT_THAT(host.Run("host 6"), ElementsAre("result 1"));
    ASSERT_TRUE(Join(a, {&host, &a}));
    ASSERT_TRUE(Join(b, {&host, &a, &b}));
    a.Run("info 1");
    b.Run("info 2");
    NetnsLab::Tick({&host, &a, &b}, kStepMs, 100);
    b.Kill();
    const long long killedAt = Clock(host);
    NetnsLab::Tick({&host, &a}, kStepMs, 400);
    const long long dropped = host.EventTime("disconnect 2");
    // b's last frame came at most a keep-alive interval before it was killed.
    EXPECT_GT(dropped - killedAt, 6000);
    EXPECT_LE(dropped - killedAt, 7000 + 2 * kStepMs);
    EXPECT_TRUE(a.HasEvent("disconnect 2"));
    EXPECT_FALSE(host.HasEvent("error 1")); // a lobby goes on
    EXPECT_THAT(host.Run("state"), ElementsAre("state 8 local 0 server 1 clients 1"));
}

TEST_F(Netns, KilledHostGivesConnectionFailedOnEveryClient)
{
    NETNS_NEED_LAB(lab, lab.Create(3));
    PeerProcess& host = lab.Driver(0, "Host");
    PeerProcess& a = lab.Driver(1, "A");
    PeerProcess& b = lab.Driver(2, "B");
    ASSERT_THAT(host.Run("host 6"), ElementsAre("result 1"));
    ASSERT_TRUE(Join(a, {&host, &a}));
    ASSERT_TRUE(Join(b, {&host, &a, &b}));
    host.Run("start");
    NetnsLab::Tick({&host, &a, &b}, kStepMs, 100);
    host.Run("send 30 1"); // a frame that each client notes with its own clock
    host.Run("tick 20");
    NetnsLab::Tick({&a, &b}, kStepMs, 1);
    host.Kill();
    NetnsLab::Tick({&a, &b}, kStepMs, 400);
    for (PeerProcess* p : {&a, &b})
    {
        const long long lastHeard = p->EventTime("packet 30 from 0 value 1");
        const long long failed = p->EventTime("error 3");
        ASSERT_GE(lastHeard, 0);
        EXPECT_GT(failed - lastHeard, 6000);
        EXPECT_LE(failed - lastHeard, 7000 + 2 * kStepMs);
        EXPECT_THAT(p->Run("state"), Contains(HasSubstr("state 0 ")));
    }
}

TEST_F(Netns, HundredJoinsAndLeavesOverLoopbackLeaveNoDescriptorOpen)
{
    NETNS_NEED_LAB(lab, lab.CreateLoopback());
    PeerProcess& host = lab.Driver(0, "Host");
    PeerProcess& client = lab.Driver(0, "Guest");
    PeerProcess& watcher = lab.Driver(0, "Watcher"); // a second program of the device searching all along
    ASSERT_THAT(host.Run("host 6"), ElementsAre("result 1"));
    ASSERT_THAT(watcher.Run("search"), ElementsAre("result 1"));
    int hostFds = -1;
    int clientFds = -1;
    for (int round = 1; round <= 100; ++round)
    {
        ASSERT_TRUE(Join(client, {&host, &client})) << round;
        client.Run("leave");
        ASSERT_TRUE(TickUntil(
            {&host, &client}, [&] { return host.CountEvents("disconnect 1") == round; }, 2000))
            << round;
        client.Run("close");
        if (round == 1)
        {
            hostFds = Fds(host);
            clientFds = Fds(client);
        }
    }
    EXPECT_EQ(Fds(host), hostFds);
    EXPECT_EQ(Fds(client), clientFds);
    EXPECT_THAT(host.Run("state"), ElementsAre("state 8 local 0 server 1 clients 0"));
}

TEST_F(Netns, BusyPortsFailCleanly)
{
    NETNS_NEED_LAB(lab, lab.Create(1));
    PeerProcess& wire = lab.Wire(0);
    PeerProcess& peer = lab.Driver(0, "Busy");
    const int idle = Fds(peer);

    wire.Run("bind 28190");
    EXPECT_THAT(peer.Run("host 6"), ElementsAre("result 0"));
    EXPECT_THAT(peer.Run("state"), Contains(HasSubstr("state 0 ")));
    EXPECT_EQ(Fds(peer), idle);

    wire.Run("bind 14367");
    EXPECT_THAT(peer.Run("search"), ElementsAre("result 1"));
    wire.Run("beacon 10.77.0.1 Other 0 0 3 1 6 0");
    peer.Run("tick 20 2");
    EXPECT_THAT(peer.Run("join 0"), ElementsAre("result 0"));
    EXPECT_THAT(peer.Run("state"), Contains(HasSubstr("state 2 ")));
    peer.Run("close");
    EXPECT_EQ(Fds(peer), idle);

    wire.Run("bind 54046"); // without address reuse
    EXPECT_THAT(peer.Run("search"), ElementsAre("result 0"));
    EXPECT_EQ(Fds(peer), idle);
    EXPECT_FALSE(peer.broken) << peer.ErrorLog();
}

} // namespace
