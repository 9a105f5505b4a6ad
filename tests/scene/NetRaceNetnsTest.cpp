// A race of the demo track between two programs in network namespaces, one
// hosting and one joining over real sockets, each player's car on a
// road-following driver and the other's on the game's network driver: both
// reach the end of the race with the same finishing times and ranking.
#include "NetnsLab.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <string>
#include <vector>

using nettest::NetnsLab;
using nettest::PeerProcess;

namespace
{

constexpr int kStepMs = 20;

std::string Find(const std::vector<std::string>& lines, const std::string& prefix)
{
    for (const std::string& l : lines)
        if (l.rfind(prefix, 0) == 0)
            return l;
    return "";
}

// The race lines ("race ..." and "car ...") of a program.
std::vector<std::string> Standings(PeerProcess& p)
{
    std::vector<std::string> lines = p.Run("race");
    lines.erase(std::remove_if(lines.begin(), lines.end(),
                               [](const std::string& l)
                               { return l.rfind("race", 0) != 0 && l.rfind("car", 0) != 0; }),
                lines.end());
    return lines;
}

TEST(NetRaceNetns, TwoProgramsRaceTheDemoTrackToTheSameResults)
{
    NetnsLab lab;
    NETNS_NEED_LAB(lab, lab.Create(2));
    PeerProcess& host = lab.Program(0, {TARMIQ_RACE_PEER_DRIVER}, "race-host");
    PeerProcess& client = lab.Program(1, {TARMIQ_RACE_PEER_DRIVER}, "race-client");
    const std::vector<PeerProcess*> both = {&host, &client};
    auto tickUntil = [&](auto done, int limitMs)
    {
        for (int t = 0; t <= limitMs; t += kStepMs)
        {
            if (done())
                return true;
            NetnsLab::Tick(both, kStepMs, 1);
        }
        return done();
    };

    ASSERT_EQ(Find(host.Run("host 2"), "result"), "result 1") << host.ErrorLog();
    ASSERT_EQ(Find(client.Run("search"), "result"), "result 1") << client.ErrorLog();
    ASSERT_TRUE(tickUntil([&] { return Find(client.Run("list"), "count") != "count 0"; }, 3000));
    ASSERT_EQ(Find(client.Run("join 0"), "result"), "result 1");
    ASSERT_TRUE(tickUntil([&] { return Find(client.Run("state"), "state ") == "state 11 local 1"; }, 3000));
    host.Run("go");

    // The host's car is the slower one.
    ASSERT_EQ(Find(host.Run("load 2 60"), "result"), "result 1") << host.ErrorLog();
    ASSERT_EQ(Find(client.Run("load 2 70"), "result"), "result 1") << client.ErrorLog();
    NetnsLab::Tick(both, kStepMs, 10);
    host.Run("skip");
    ASSERT_TRUE(tickUntil([&] { return host.HasEvent("race 3") && client.HasEvent("race 3"); }, 30000))
        << "the start hand-shake";
    ASSERT_TRUE(tickUntil([&] { return host.HasEvent("race 12") && client.HasEvent("race 12"); }, 120000))
        << host.ErrorLog() << client.ErrorLog();

    const std::vector<std::string> atHost = Standings(host);
    const std::vector<std::string> atClient = Standings(client);
    ASSERT_EQ(atHost.size(), 3u);
    EXPECT_EQ(atHost, atClient);
    EXPECT_EQ(atHost[0], "race 12 ranks 1 0") << "the faster client wins";
    EXPECT_THAT(atHost[1], ::testing::StartsWith("car 0 finished 1 time "));
    EXPECT_THAT(atHost[2], ::testing::StartsWith("car 1 finished 1 time "));
    EXPECT_EQ(host.CountEvents("action 3"), 1);
    EXPECT_EQ(client.CountEvents("action 3"), 1);
}

} // namespace
