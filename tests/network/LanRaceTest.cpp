// A local-network race of several phones from the menus to the finish: each
// phone is a JVM running the host stand-in's play driver on the demo data, in
// a network namespace of its own on one bridge. Phone 0 hosts the game and
// starts it once the lobby lists every phone; the others join the first game
// found and declare themselves ready. Every phone must end on the race's end
// menu with all cars ranked, the same ranking on each, and no sanitizer report.
#include "NetnsLab.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

namespace
{

using nettest::LaunchedProgram;
using nettest::NetnsLab;

// One limit of 20 minutes (1,200,000 ms) for the whole race, shared by the phones.
constexpr int kRaceTimeoutMs = 20 * 60 * 1000;

// The defaults fail the checks in CheckRace, so a phone that never printed a result line cannot
// pass: its cars stay 0.
struct PhoneResult
{
    int exitCode = -1;
    std::string output;
    std::string ranks; // "ranks by car" of the driver's result line, empty without one
    int cars = 0;
};

std::string MakeTempDir()
{
    char pattern[] = "/tmp/tarmiq-lan-race-XXXXXX";
    const char* made = mkdtemp(pattern);
    return made ? made : "";
}

// The command goes through the shell, so callers must quote arguments with blanks themselves. True
// only when it exits with 0; its output is dropped.
bool Sh(const std::string& command)
{
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// With a preload library set, the sanitizer runtime is loaded ahead of a java program that was not
// built with it. handle_segv=0 leaves SIGSEGV to the JVM, which uses that signal in normal
// running, and leak checking is off.
std::vector<std::string> JvmEnvironment()
{
    std::vector<std::string> env;
    const std::string preload = TARMIQ_LAN_RACE_PRELOAD;
    if (!preload.empty())
    {
        env.push_back("LD_PRELOAD=" + preload);
        env.push_back("ASAN_OPTIONS=detect_leaks=0,handle_segv=0");
    }
    return env;
}

// Entry i of the result belongs to phone i. An empty result means that the namespaces could not be
// made: already a failure where they are required, otherwise for the caller to skip.
std::vector<PhoneResult> Race(int phones)
{
    std::vector<PhoneResult> results(static_cast<size_t>(phones));
    NetnsLab lab;
    if (!lab.Create(phones))
    {
        if (NetnsLab::Required())
            ADD_FAILURE() << "network namespaces cannot be made, and CI needs them: " << lab.Failure();
        else
            std::printf("network namespaces cannot be made here: %s\n", lab.Failure().c_str());
        results.clear();
        return results;
    }
    const std::string base = MakeTempDir();
    EXPECT_FALSE(base.empty());
    std::vector<LaunchedProgram*> running;
    for (int i = 0; i < phones; ++i)
    {
        const std::string dir = base + "/phone" + std::to_string(i);
        const std::string name = "Phone " + std::to_string(i);
        EXPECT_TRUE(Sh("mkdir -p " + dir + "/assets " + dir + "/saves " + dir + "/out"));
        EXPECT_TRUE(Sh(std::string(TARMIQ_LAN_RACE_DEMO_DATA) + " " + dir + "/assets " + dir + "/saves '" + name + "'"))
            << "demo data of " << name;
        std::vector<std::string> env = JvmEnvironment();
        env.push_back("TARMIQ_ASSET_DIR=" + dir + "/assets/");
        env.push_back("TARMIQ_SAVE_DIR=" + dir + "/saves");
        // The -D options must come before the main class, since java hands what follows it to the
        // program. The TARMIQ_LAN_RACE macros joined to them must be string literals.
        std::vector<std::string> command = {TARMIQ_LAN_RACE_JAVA,
                                            "-cp",
                                            TARMIQ_LAN_RACE_HOST_JAR,
                                            "-Dtarmiq.lib=" TARMIQ_LAN_RACE_LIB,
                                            "-Dtarmiq.hostlib=" TARMIQ_LAN_RACE_HOST_LIB,
                                            "-Dtarmiq.playlib=" TARMIQ_LAN_RACE_PLAY_LIB,
                                            "com.corvane.android.KWNL.ZeltoRVQN.RX.HostMain",
                                            "--play",
                                            "--multiplayer"};
        // The host is told the number of phones because it starts the game once that many are in
        // the lobby.
        if (i == 0)
        {
            command.push_back("host");
            command.push_back(std::to_string(phones));
        }
        else
        {
            command.push_back("join");
        }
        for (const char* a : {"--until", "race-end", "--size", "240x160", "--every", "0", "--patience", "300",
                              "--frames", "200000", "--out"})
            command.push_back(a);
        command.push_back(dir + "/out");
        // Launch must not wait for the program to end: the phones need one another to get past the
        // lobby, so the waits come in a loop of their own.
        running.push_back(&lab.Launch(i, command, env, "phone"));
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kRaceTimeoutMs);
    // Group 1 is the number of cars and group 2 the ranks with their leading blank: "Race result:
    // the player 1 of 2; ranks by car: 1 2;" gives 2 and " 1 2".
    const std::regex result("Race result: the player \\d+ of (\\d+); ranks by car:([ 0-9]*);");
    for (int i = 0; i < phones; ++i)
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        PhoneResult& r = results[static_cast<size_t>(i)];
        // Each wait gets what is left of the shared limit: if phone 0 takes 19 minutes, phone 1
        // has one more. The floor of 1000 ms still gives later phones a moment once the limit has
        // passed.
        r.exitCode = running[static_cast<size_t>(i)]->Wait(std::max<int>(1000, static_cast<int>(left.count())));
        r.output = running[static_cast<size_t>(i)]->Output();
        std::smatch m;
        if (std::regex_search(r.output, m, result))
        {
            r.cars = std::stoi(m[1].str());
            r.ranks = m[2].str();
        }
    }
    Sh("rm -rf " + base);
    return results;
}

void CheckRace(int phones)
{
    const auto start = std::chrono::steady_clock::now();
    const std::vector<PhoneResult> results = Race(phones);
    if (results.empty())
    {
        // Race may have recorded a failure already; a skip is right only when it did not.
        if (!::testing::Test::HasFailure())
            GTEST_SKIP() << "network namespaces cannot be made here";
        return;
    }
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start).count();
    std::printf("%d phones raced in %lld s\n", phones, static_cast<long long>(seconds));
    for (int i = 0; i < phones; ++i)
    {
        const PhoneResult& r = results[static_cast<size_t>(i)];
        const std::string tail = r.output.size() > 6000 ? r.output.substr(r.output.size() - 6000) : r.output;
        EXPECT_EQ(r.exitCode, 0) << "phone " << i << ":\n" << tail;
        EXPECT_EQ(r.cars, phones) << "phone " << i << ":\n" << tail;
        // Each rank follows a blank, so " 0" finds a car without a rank in " 1 0" but does not
        // match inside " 10".
        EXPECT_EQ(r.ranks.find(" 0"), std::string::npos) << "every car is ranked on phone " << i << ": " << r.ranks;
        // Phone 0 is the host, so its ranking is the yardstick for the others.
        EXPECT_EQ(r.ranks, results[0].ranks) << "phone " << i << " agrees with the host";
        EXPECT_EQ(r.output.find("ERROR: AddressSanitizer"), std::string::npos) << "phone " << i << ":\n" << tail;
        EXPECT_EQ(r.output.find("runtime error:"), std::string::npos) << "phone " << i << ":\n" << tail;
    }
}

TEST(LanRaceTest, TwoPhonesRaceFromTheMenusToTheFinish)
{
    CheckRace(2);
}

TEST(LanRaceTest, SixPhonesRaceFromTheMenusToTheFinish)
{
    if (std::string(TARMIQ_LAN_RACE_PRELOAD) != "")
        GTEST_SKIP() << "six phones under the sanitizers take too long: run in the Release build";
    CheckRace(6);
}

} // namespace
