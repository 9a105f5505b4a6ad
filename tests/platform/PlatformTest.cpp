#include "platform/AtomicFile.h"
#include "platform/Clock.h"
#include "platform/StorageFolders.h"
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
