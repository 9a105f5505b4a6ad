#include "BarIndexWriter.h"
#include "DemoMenus.h"
#include "ByteWriter.h"
#include "app/AppLog.h"
#include "app/StoragePaths.h"
#include "game/BaseFile.h"
#include "game/DataSavBlocks.h"
#include "game/Game.h"
#include "game/SaveWriter.h"
#include "support/Fifo.h"
#include "support/GameFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

using testsupport::Fifo;
using testsupport::GameFixture;
using testsupport::TempFolders;

namespace
{

// A block of two words standing in for the settings block: it shows that the
// container writes, reads and resets its blocks in order.
struct FakeSettings
{
    static int32_t a, b;
    static int resets;
    static bool Write(SaveWriter& out) { return out.WriteI32(a) && out.WriteI32(b); }
    static bool Read(BaseFile& in)
    {
        a = in.readInt();
        b = in.readInt();
        return !in.HasShortRead() && b >= 0 && b <= 100;
    }
    static void Reset()
    {
        a = b = 0;
        ++resets;
    }
};
int32_t FakeSettings::a, FakeSettings::b;
int FakeSettings::resets;

class GameDataTest : public GameFixture
{
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        StartGame();
        DataSavBlockFns fns;
        fns.write = &FakeSettings::Write;
        fns.read = &FakeSettings::Read;
        fns.reset = &FakeSettings::Reset;
        SetDataSavBlock(DATA_SAV_SETTINGS, fns);
        // The container alone: the achievements and phone-data blocks are left out.
        SetDataSavBlock(DATA_SAV_ACHIEVEMENTS, DataSavBlockFns());
        SetDataSavBlock(DATA_SAV_PHONE, DataSavBlockFns());
        FakeSettings::resets = 0;
    }
    void TearDown() override
    {
        SetDataSavBlock(DATA_SAV_SETTINGS, DataSavBlockFns());
        GameFixture::TearDown();
    }
    std::string DataSav() const { return folders->SavePath("data.sav"); }
};

TEST_F(GameDataTest, DataSavRoundTrip)
{
    FakeSettings::a = 1234;
    FakeSettings::b = 56;
    ASSERT_EQ(game->SaveSettingData(), 0);
    tools::ByteWriter expected;
    expected.U32(18);
    expected.I32(1234);
    expected.I32(56);
    EXPECT_EQ(TempFolders::ReadFile(DataSav()), expected.Data());

    FakeSettings::a = FakeSettings::b = -1;
    EXPECT_EQ(game->LoadSettingData(true), 0);
    EXPECT_EQ(FakeSettings::a, 1234);
    EXPECT_EQ(FakeSettings::b, 56);
}

struct BadFileCase
{
    const char* what;
    std::vector<uint8_t> bytes;
    bool resets;       // the blocks are reset (the version was right)
    const char* cause; // of the line that sets the file aside
};

TEST_F(GameDataTest, AnUnusableDataSavIsSetAsideNeverOverwritten)
{
    auto file = [](uint32_t version, std::vector<int32_t> words, size_t cut = 0) {
        tools::ByteWriter w;
        w.U32(version);
        for (int32_t v : words)
            w.I32(v);
        std::vector<uint8_t> bytes = w.Take();
        bytes.resize(bytes.size() - cut);
        return bytes;
    };
    const BadFileCase cases[] = {
        {"version 17", file(17, {1, 2}), false, "version 17, not 18"},
        {"empty", {}, false, "shorter than its version word"},
        {"cut version", {18, 0}, false, "shorter than its version word"},
        {"all zeros", std::vector<uint8_t>(12, 0), false, "version 0, not 18"},
        {"truncated block", file(18, {1, 2}, 3), true, "the settings block is short or out of range"},
        {"out of range", file(18, {1, 500}), true, "the settings block is short or out of range"},
    };
    const std::string aside = DataSav() + ".bad";
    for (const BadFileCase& c : cases)
    {
        folders->WriteSave("data.sav", c.bytes);
        FakeSettings::a = 77;
        FakeSettings::b = 7;
        FakeSettings::resets = 0;
        host->SetAnswer("DetectPhoneLang", 3);
        log->Clear();
        EXPECT_EQ(game->LoadSettingData(true), -1) << c.what;
        EXPECT_EQ(FakeSettings::resets, c.resets ? 1 : 0) << c.what;
        if (!c.resets)
        {
            EXPECT_EQ(FakeSettings::a, 77) << c.what;
        }
        // Nothing already saved is lost: the file is kept aside, with a line.
        EXPECT_FALSE(TempFolders::Exists(DataSav())) << c.what;
        EXPECT_EQ(TempFolders::ReadFile(aside), c.bytes) << c.what;
        EXPECT_EQ(log->Count(kLogTag, DataSav() + " cannot be used (" + c.cause + "): kept as " + aside +
                                          ", starting afresh"),
                  1)
            << c.what;
    }
    // The next save starts a fresh file beside the one set aside.
    ASSERT_EQ(game->SaveSettingData(), 0);
    EXPECT_EQ(game->LoadSettingData(true), 0);
    EXPECT_EQ(TempFolders::ReadFile(aside), cases[5].bytes);

    // The game's own reset (the version word 0 alone) is logged and kept.
    ASSERT_EQ(game->ResetSettingData(), 0);
    log->Clear();
    EXPECT_EQ(game->LoadSettingData(true), -1);
    EXPECT_TRUE(log->Contains(kLogTag, "data.sav was reset: settings at their defaults"));
    EXPECT_TRUE(TempFolders::Exists(DataSav()));
    std::remove(DataSav().c_str());
    EXPECT_EQ(game->LoadSettingData(true), -1); // missing
}

TEST_F(GameDataTest, AFifoInPlaceOfDataSavNeitherBlocksNorStaysInTheWay)
{
    Fifo fifo(DataSav());
    ASSERT_TRUE(fifo.Ok());
    int result = 0;
    EXPECT_TRUE(fifo.ReturnsWithin([&] { result = game->LoadSettingData(true); }, 5000));
    EXPECT_EQ(result, -1);
    EXPECT_TRUE(log->Contains(kLogTag, DataSav() + " is not a regular file: not opened"));
    // The next save puts a regular file in its place.
    FakeSettings::a = 5;
    FakeSettings::b = 6;
    ASSERT_EQ(game->SaveSettingData(), 0);
    EXPECT_TRUE(std::filesystem::is_regular_file(DataSav()));
    EXPECT_EQ(game->LoadSettingData(true), 0);
}

TEST_F(GameDataTest, AFailedSaveIsReported)
{
    // The save folder vanished: no file can be written.
    std::snprintf(g_savePath, sizeof(g_savePath), "%s/missing", folders->Saves().c_str());
    const std::string line = std::string(g_savePath) +
                             "/data.sav could not be written (create: No such file or directory): the old "
                             "file is kept";
    EXPECT_EQ(game->SaveSettingData(), -1);
    EXPECT_EQ(log->Count(kLogTag, line), 1);
    EXPECT_EQ(game->ResetSettingData(), -1);
    EXPECT_EQ(log->Count(kLogTag, line), 2);
}

// "sprites.bar" holds exactly 8 records.
std::vector<uint8_t> SpriteArchive(int records)
{
    std::vector<std::vector<uint8_t>> entries;
    for (int i = 0; i < records; ++i)
        entries.push_back(std::vector<uint8_t>(4 + i, static_cast<uint8_t>(i)));
    return tools::WriteBarArchive(entries);
}

TEST_F(GameDataTest, TheSpriteArchiveMustHoldEightRecords)
{
    for (int records : {7, 9})
    {
        folders->WriteAsset("sprites.bar", SpriteArchive(records));
        game->m_spriteWanted[3] = 1;
        log->Clear();
        EXPECT_EQ(game->RefreshSprites(), -1) << records;
        EXPECT_EQ(game->m_pSprites, nullptr) << records;
        EXPECT_TRUE(log->Contains(kLogTag, folders->AssetPath("sprites.bar") +
                                               " cannot be read (its index does not list 8 records)"));
    }
    folders->WriteAsset("sprites.bar", SpriteArchive(8));
    game->m_spriteWanted[3] = 0;
    EXPECT_EQ(game->RefreshSprites(), 0);
    ASSERT_NE(game->m_pSprites, nullptr);
    EXPECT_EQ(game->m_spriteArchiveIndex.Count(), 8);
    // With the table made and nothing wanted, the archive is not opened again.
    std::remove(folders->AssetPath("sprites.bar").c_str());
    EXPECT_EQ(game->RefreshSprites(), 0);
}

TEST_F(GameDataTest, BadSpriteIndexesAreRefused)
{
    const struct
    {
        const char* what;
        std::vector<int32_t> offsets;
        const char* cause;
    } cases[] = {
        {"falling", {0, 8, 4, 12, 16, 20, 24, 28}, "a record offset falls or lies outside the file"},
        {"past the end", {0, 4, 8, 12, 16, 20, 24, 100000}, "its index is damaged"},
        {"negative", {-40, 4, 8, 12, 16, 20, 24, 28}, "its index is damaged"},
    };
    for (const auto& c : cases)
    {
        std::vector<uint8_t> bytes = tools::WriteBarIndex(8, c.offsets);
        bytes.resize(bytes.size() + 40, 0);
        folders->WriteAsset("sprites.bar", bytes);
        log->Clear();
        EXPECT_EQ(game->RefreshSprites(), -1) << c.what;
        EXPECT_TRUE(
            log->Contains(kLogTag, folders->AssetPath("sprites.bar") + " cannot be read (" + c.cause + ")"))
            << c.what;
    }
    std::remove(folders->AssetPath("sprites.bar").c_str());
    EXPECT_EQ(game->RefreshSprites(), -1); // missing
    EXPECT_TRUE(log->Contains(kLogTag, folders->AssetPath("sprites.bar") + " cannot be read (missing)"));
}

TEST_F(GameDataTest, ADamagedRewardMovieIsLoggedWithTheFileAndTheCause)
{
    const std::vector<uint8_t> whole = tools::DemoRewardsMovie();
    std::vector<uint8_t> other(whole.size());
    for (size_t i = 0; i < other.size(); ++i)
        other[i] = static_cast<uint8_t>(i * 53 + 7);
    std::vector<uint8_t> longer = whole; // the header claims more than the file holds
    longer[4] = static_cast<uint8_t>(longer[4] + 1);
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"empty", {}},
        {"cut in half", {whole.begin(), whole.begin() + static_cast<long>(whole.size() / 2)}},
        {"other bytes", other},
        {"a length past the end", longer},
    };
    const std::string path = folders->AssetPath("RewardsMenu.swf");
    for (const Case& c : cases)
    {
        log->Clear();
        folders->WriteAsset("RewardsMenu.swf", c.bytes);
        const bool cancel = false;
        game->LoadFlashReward(cancel);
        EXPECT_TRUE(log->Contains("CORVANE", "Movie " + path + " cannot be played: ")) << c.what;
        game->FreeFlashMenus();
    }
}

} // namespace
