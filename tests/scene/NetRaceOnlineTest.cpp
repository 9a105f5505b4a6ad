// Online races of the demo track on loopback: two and three phone programs
// (the race peer driver in its online mode) log in against the test service,
// meet in the test lobby server's lobby, move to the test relay server when
// the host launches the game, and race to the finish, the relay playing the
// host's side of the race start and end. Every phone ends with the same
// finishing times and ranking.
#include "NetnsLab.h"
#include "lib/OrvaltService.h"
#include "support/LobbyServerFixture.h"
#include "support/ServerFixture.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <sstream>
#include <utility>
#include <string>
#include <thread>
#include <vector>

using nettest::NetnsLab;
using nettest::PeerProcess;

namespace
{

constexpr int kStepMs = 20;
constexpr int kMaxSpeedUp = 4;

std::string Find(const std::vector<std::string>& lines, const std::string& prefix)
{
    for (const std::string& l : lines)
        if (l.rfind(prefix, 0) == 0)
            return l;
    return "";
}

std::vector<std::string> Standings(PeerProcess& p)
{
    std::vector<std::string> lines = p.Run("race");
    lines.erase(std::remove_if(lines.begin(), lines.end(),
                               [](const std::string& l)
                               { return l.rfind("race", 0) != 0 && l.rfind("car", 0) != 0; }),
                lines.end());
    return lines;
}

void RaceOnline(int players)
{
    OrvaltService service;
    testsupport::LobbyServerFixture lobby;
    ServerFixture relay;
    ASSERT_TRUE(service.Start());
    ASSERT_TRUE(lobby.Start());
    ASSERT_TRUE(relay.Start(TARMIQ_RELAY_SERVER));
    ASSERT_TRUE(relay.Command("expect " + std::to_string(players)));
    ASSERT_TRUE(lobby.Command("mode lobby"));
    ASSERT_TRUE(lobby.Command("relay 127.0.0.1 " + std::to_string(relay.Port())));
    ASSERT_TRUE(service.Lobby("127.0.0.1:" + std::to_string(lobby.Port())));

    std::vector<std::unique_ptr<PeerProcess>> phones;
    std::vector<PeerProcess*> all;
    const char* names[] = {"ann", "ben", "cat"};
    for (int i = 0; i < players; ++i)
    {
        const std::string name = names[i];
        const OrvaltService::Account account = service.AddAccount(name, "pw-" + name);
        ASSERT_FALSE(account.uid.empty());
        ASSERT_TRUE(lobby.Command("name " + account.uid + " " + name));
        phones.push_back(std::make_unique<PeerProcess>(
            "", std::vector<std::string>{TARMIQ_RACE_PEER_DRIVER, "online", service.Url()},
            testing::TempDir() + "online-race-" + name + ".log"));
        all.push_back(phones.back().get());
    }
    // The servers answer in real time: the phones' clock may run ahead of it
    // at most kMaxSpeedUp times, or a fast build would count the relay as
    // silent before its keep-alive can arrive.
    const auto started = std::chrono::steady_clock::now();
    long long fakeMs = 0;
    auto tickUntil = [&](auto done, int limitMs)
    {
        for (int t = 0; t <= limitMs; t += kStepMs)
        {
            if (done())
                return true;
            const auto due = started + std::chrono::milliseconds(fakeMs / kMaxSpeedUp);
            std::this_thread::sleep_until(due);
            NetnsLab::Tick(all, kStepMs, 1);
            fakeMs += kStepMs;
        }
        return done();
    };
    auto allIn = [&](const std::string& state)
    {
        for (PeerProcess* p : all)
            if (Find(p->Run("state"), "state ").rfind(state, 0) != 0)
                return false;
        return true;
    };
    PeerProcess& host = *phones[0];

    for (int i = 0; i < players; ++i)
        ASSERT_EQ(Find(phones[i]->Run("login " + std::string(names[i]) + " pw-" + names[i]), "result"), "result 1");
    ASSERT_TRUE(tickUntil([&] { return allIn("state 7 "); }, 20000)) << host.ErrorLog();
    ASSERT_EQ(Find(host.Run("host " + std::to_string(players)), "result"), "result 1");
    ASSERT_TRUE(tickUntil([&] { return Find(host.Run("state"), "state ") == "state 8 local 0"; }, 20000));
    for (int i = 1; i < players; ++i)
    {
        PeerProcess& client = *phones[i];
        ASSERT_EQ(Find(client.Run("search"), "result"), "result 1");
        ASSERT_TRUE(tickUntil([&] { return Find(client.Run("list"), "count") == "count 1"; }, 20000));
        ASSERT_EQ(Find(client.Run("join 0"), "result"), "result 1");
        const std::string joined = "state 11 local " + std::to_string(i);
        ASSERT_TRUE(tickUntil([&] { return Find(client.Run("state"), "state ") == joined; }, 20000));
    }
    host.Run("launch");
    ASSERT_TRUE(tickUntil([&] { return allIn("state 16 "); }, 20000)) << host.ErrorLog();

    // The later a phone joined, the faster its car.
    for (int i = 0; i < players; ++i)
        ASSERT_EQ(Find(phones[i]->Run("load " + std::to_string(players) + " " + std::to_string(60 + 10 * i)),
                       "result"),
                  "result 1")
            << phones[i]->ErrorLog();
    tickUntil([] { return false; }, 9 * kStepMs);
    host.Run("skip");
    auto allHave = [&](const std::string& event)
    {
        for (PeerProcess* p : all)
            if (!p->HasEvent(event))
                return false;
        return true;
    };
    ASSERT_TRUE(tickUntil([&] { return allHave("race 3"); }, 30000)) << "the start hand-shake";
    ASSERT_TRUE(tickUntil([&] { return allHave("race 12"); }, 150000)) << host.ErrorLog();

    // A phone that finished early may count its race over before the last car
    // is in; the relay's results reach it all the same.
    auto settled = [&]
    {
        const std::vector<std::string> first = Standings(host);
        for (const std::string& line : first)
            if (line.find(" finished 0 ") != std::string::npos)
                return false;
        for (int i = 1; i < players; ++i)
            if (Standings(*phones[i]) != first)
                return false;
        return true;
    };
    EXPECT_TRUE(tickUntil(settled, 30000));
    const std::vector<std::string> atHost = Standings(host);
    ASSERT_EQ(atHost.size(), static_cast<size_t>(players + 1));
    for (int i = 1; i < players; ++i)
        EXPECT_EQ(Standings(*phones[i]), atHost) << names[i];
    for (int k = 0; k < players; ++k)
        EXPECT_THAT(atHost[k + 1], ::testing::StartsWith("car " + std::to_string(k) + " finished 1 time "));
    // The ranking is the relay's, by the finishing times the phones reported.
    std::string finished;
    ASSERT_TRUE(relay.Command("results", &finished));
    std::istringstream in(finished.substr(2));
    std::vector<std::pair<int, int>> byTime; // time, player
    std::string entry;
    while (in >> entry)
        byTime.emplace_back(std::stoi(entry.substr(entry.find(':') + 1)), std::stoi(entry));
    ASSERT_EQ(byTime.size(), static_cast<size_t>(players));
    std::sort(byTime.begin(), byTime.end());
    std::string ranks = "race 12 ranks";
    for (const auto& t : byTime)
        ranks += " " + std::to_string(t.second);
    EXPECT_EQ(atHost[0], ranks);
    if (players == 2)
        EXPECT_EQ(atHost[0], "race 12 ranks 1 0") << "the faster car wins";
}

TEST(NetRaceOnline, TwoPhonesRaceThroughTheRelayToTheSameResults)
{
    RaceOnline(2);
}

TEST(NetRaceOnline, ThreePhonesRaceThroughTheRelayToTheSameResults)
{
    RaceOnline(3);
}

} // namespace
