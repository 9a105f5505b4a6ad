#include "platform/AtomicFile.h"
#include "platform/Clock.h"
#include "platform/StorageFolders.h"
#include "support/LogCapture.h"
#include "support/TempFolders.h"
#include "support/TestClock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using testsupport::TempFolders;

namespace
{

std::vector<uint8_t> Bytes(const std::string& s)
{
    return std::vector<uint8_t>(s.begin(), s.end());
}

TEST(AtomicFileTest, CommitReplacesTheOldFileWhole)
{
    TempFolders folders;
    const std::string path = folders.SavePath("data.sav");
    folders.WriteSave("data.sav", Bytes("old"));
    platform::AtomicFileWriter w;
    ASSERT_TRUE(w.Open(path.c_str()));
    ASSERT_TRUE(w.Write("new!", 4));
    // Until the commit the old file is untouched.
    EXPECT_EQ(TempFolders::ReadFile(path), Bytes("old"));
    ASSERT_TRUE(w.Commit());
    EXPECT_EQ(TempFolders::ReadFile(path), Bytes("new!"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folders.Saves()), {}), 1);
}

TEST(AtomicFileTest, AnAbortedOrFailedWriteKeepsTheOldFile)
{
    TempFolders folders;
    const std::string path = folders.SavePath("profiles.sav");
    folders.WriteSave("profiles.sav", Bytes("old"));
    {
        platform::AtomicFileWriter w;
        ASSERT_TRUE(w.Open(path.c_str()));
        w.Write("partial", 7);
    } // destroyed without commit
    EXPECT_EQ(TempFolders::ReadFile(path), Bytes("old"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folders.Saves()), {}), 1);

    platform::AtomicFileWriter missingFolder;
    EXPECT_FALSE(missingFolder.Open((folders.Saves() + "/no/such/dir/x.sav").c_str()));
    EXPECT_FALSE(missingFolder.Write("x", 1));
    EXPECT_FALSE(missingFolder.Commit());
    EXPECT_EQ(missingFolder.ErrorText(), "create: No such file or directory");
}

TEST(AtomicFileTest, AFailedRenameIsReportedAndLeavesNoTemporaryFile)
{
    TempFolders folders;
    const std::string dir = folders.Saves() + "/ro";
    std::filesystem::create_directory(dir);
    platform::AtomicFileWriter w;
    ASSERT_TRUE(w.Open((dir + "/data.sav").c_str()));
    ASSERT_TRUE(w.Write("abc", 3));
    // Replace the target by a folder: rename over a non-empty folder fails.
    std::filesystem::create_directories(dir + "/data.sav/inner");
    EXPECT_FALSE(w.Commit());
    EXPECT_EQ(w.ErrorText().rfind("rename: ", 0), 0u) << w.ErrorText();
    size_t files = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        files += e.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 0u);
}

TEST(AtomicFileTest, OnlyTheWritersStaleTemporariesAreRemoved)
{
    TempFolders folders;
    testsupport::LogCapture log;
    struct Case
    {
        const char* name;
        bool removed;
    };
    const Case cases[] = {
        {"Profile.0.tqs.tmpAb12Cd", true},
        {"profiles.sav.tmpXXXXXX", true},
        {"data.sav.tmp000000", true},
        {"data.sav.tmp1234567", false}, // seven letters
        {"data.sav.tmp12345", false},
        {"data.sav.tmpab-cde", false},
        {".tmpabcdef", false}, // no name before it
        {"notes.tmp", false},
        {"Profile.0.tqs", false},
        {"Profile.0.tqs.bad", false},
    };
    for (const Case& c : cases)
        folders.WriteSave(c.name, Bytes("x"));
    std::filesystem::create_directory(folders.SavePath("dir.tmpabcdef"));

    EXPECT_EQ(platform::RemoveStaleTemporaries(folders.Saves().c_str()), 3);
    for (const Case& c : cases)
    {
        const std::string path = folders.SavePath(c.name);
        EXPECT_EQ(TempFolders::Exists(path), !c.removed) << c.name;
        EXPECT_EQ(log.Contains("CORVANE", "removed " + path + ", left by a save that did not end"), c.removed)
            << c.name;
    }
    EXPECT_TRUE(std::filesystem::is_directory(folders.SavePath("dir.tmpabcdef")));
    EXPECT_EQ(platform::RemoveStaleTemporaries(folders.Saves().c_str()), 0);
}

TEST(StorageFoldersTest, EnvironmentOverridesFollowTheSlashRule)
{
    unsetenv("TARMIQ_ASSET_DIR");
    unsetenv("TARMIQ_SAVE_DIR");
    EXPECT_EQ(platform::AssetFolder(), "/sdcard/corvane/games/Tarmiq/");
    EXPECT_EQ(platform::SaveFolder(), "/data/data/com.corvane.android.KWNL.ZeltoRVQN.RX");
    setenv("TARMIQ_ASSET_DIR", "/tmp/a", 1);
    setenv("TARMIQ_SAVE_DIR", "/tmp/s///", 1);
    EXPECT_EQ(platform::AssetFolder(), "/tmp/a/");
    EXPECT_EQ(platform::SaveFolder(), "/tmp/s");
    unsetenv("TARMIQ_ASSET_DIR");
    unsetenv("TARMIQ_SAVE_DIR");
}

TEST(ClockTest, TheTestClockReplacesTimeAndSleeps)
{
    const uint32_t before = platform::MonotonicMs();
    {
        testsupport::TestClock clock(5000);
        EXPECT_EQ(platform::MonotonicMs(), 5000u);
        platform::SleepMs(125);
        platform::YieldCpu();
        EXPECT_EQ(platform::MonotonicMs(), 5125u);
        EXPECT_EQ(clock.Yields(), 1);
    }
    EXPECT_GE(platform::MonotonicMs() - before, 0u);
}

} // namespace
