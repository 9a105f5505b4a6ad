// The track database read from track archives written by the tools: menu
// order, walks with wrap, quick-race weather, layout records, malformed archives.
#include "app/AppLog.h"
#include "career/StringPack.h"
#include "career/TrackManager.h"
#include "game/BaseFile.h"
#include "game/Random.h"
#include "support/LogCapture.h"
#include "support/TempFolders.h"

#include "ArchiveContainerWriter.h"
#include "SpriteRecordWriter.h"
#include "TrackArchiveWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
using testsupport::LogCapture;
using testsupport::TempFolders;

// The file layer reads in blocks of 32 bytes and logs a failed check when a
// small file's length is not a multiple of that; fixtures are padded so that
// only the loaders' own checks are counted.
std::vector<uint8_t> Padded(std::vector<uint8_t> bytes)
{
    // Rounds the length up to the next multiple of 32 and fills with zero bytes: 33 bytes become
    // 64, 64 stay 64 and an empty vector stays empty.
    bytes.resize((bytes.size() + 31) / 32 * 32);
    return bytes;
}

// Each test writes its archives first and calls Init after that, because Init is what reads the
// folder. The members are built in the order folders, log, tracks and destroyed in reverse, so the
// track manager goes away while the asset folder and the log capture still exist.
class TrackDatabase : public ::testing::Test
{
protected:
    // Tracks t0..tN-1 with ids 100 + i and the given availabilities.
    void WriteTracks(const std::vector<int>& availability)
    {
        for (size_t i = 0; i < availability.size(); ++i)
        {
            tools::TrackArchiveSpec track;
            track.id = 100 + static_cast<int>(i);
            track.availability = static_cast<int8_t>(availability[i]);
            // The weather mode follows the index, so three tracks cover modes 0, 1 and 2 once
            // each; the weather test depends on this.
            track.weatherMode = static_cast<int8_t>(i % 3);
            track.name = u"Track " + std::u16string(1, static_cast<char16_t>(u'A' + i));
            // Each layout record holds its own address as three bytes: track index, layout, record
            // number. A record opened from the wrong place then shows which one it was.
            for (int v = 0; v < tools::kTrackLayouts; ++v)
                for (int r = 0; r < tools::kTrackLayoutRecords; ++r)
                    track.layouts[v][r] = {static_cast<uint8_t>(i), static_cast<uint8_t>(v),
                                           static_cast<uint8_t>(r)};
            track.minimap = {static_cast<uint8_t>(i), 0xEE};
            // The digit in the name makes name order equal to index order, so the test can speak
            // of track i. This holds for up to ten tracks; a t10 would sort before t2.
            folders.WriteAsset("t" + std::to_string(i) + ".ba2", Padded(tools::WriteTrackArchive(track)));
        }
    }
    // Turns menu positions into track indices: element p of the result is the track shown at
    // position p.
    std::vector<int> MenuOrder() const
    {
        std::vector<int> order;
        for (int p = 0; p < tracks.GetTrackCount(); ++p)
            order.push_back(tracks.GetSortedTrackAtIndex(p));
        return order;
    }
    // Counts from the start of the test or from the last log.Clear(), so a test that expects an
    // exact number has to take earlier failures into account.
    int FailedChecks() const { return log.Count(kLogTag, kFailedCheckText); }

    TempFolders folders;
    LogCapture log;
    TrackManager tracks;
};

// Availability 2 comes first, then 1, then 0, and equal values keep their index order. For {0, 1,
// 0, 2, 1} that is track 3, then 1 and 4, then 0 and 2.
TEST_F(TrackDatabase, OrdersTheMenuByAvailability)
{
    WriteTracks({0, 1, 0, 2, 1});
    ASSERT_EQ(tracks.Init(), 0);
    ASSERT_EQ(tracks.GetTrackCount(), 5);
    EXPECT_EQ(MenuOrder(), (std::vector<int>{3, 1, 4, 0, 2}));
    // Ids are 100 + index here, so 103 is found at index 3, and 99, which no track has, gives -1.
    EXPECT_EQ(tracks.GetTrackIndex(103), 3);
    EXPECT_EQ(tracks.GetTrackIndex(99), -1);
    EXPECT_EQ(tracks.GetTrackID(4), 104);
    ASSERT_TRUE(tracks.m_tracks[2].m_pTexts);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(tracks.m_tracks[2].m_pTexts->GetString(0))),
              u"Track C");

    tracks.SetTrackAvailability(3, 0); // fixed: unchanged
    EXPECT_EQ(tracks.m_tracks[3].m_nAvailability, 2);
    // The order is rebuilt on each change. Track 0 raised to 1 joins tracks 1 and 4 and stands
    // before them by index; track 4 lowered to 0 then goes behind track 2.
    tracks.SetTrackAvailability(0, 1);
    EXPECT_EQ(MenuOrder(), (std::vector<int>{3, 0, 1, 4, 2}));
    tracks.SetTrackAvailability(4, 0);
    EXPECT_EQ(MenuOrder(), (std::vector<int>{3, 0, 1, 2, 4}));
    // The defaults are the values read from the archives, so both changes are undone and the first
    // order returns.
    tracks.ResetTrackAvailabilityToDefault();
    EXPECT_EQ(MenuOrder(), (std::vector<int>{3, 1, 4, 0, 2}));
}

TEST_F(TrackDatabase, WalksTheMenuOrderWithAndWithoutWrap)
{
    WriteTracks({0, 1, 0, 2, 1}); // menu order 3, 1, 4, 0, 2
    tracks.Init();
    // Both current and next are track indices, not menu positions; -1 as current means no track
    // yet, and -1 as next means nothing found.
    struct WalkCase
    {
        int direction, current;
        bool skipFixed;
        int next;
    };
    // Only the sign of the direction counts: 5 from track 0 gives its neighbour 2, while five real
    // steps in a menu of five would end on track 0 again. Direction 0 finds nothing. Going back
    // from track 1 while skipping passes the fixed track 3 and wraps to track 2.
    const WalkCase cases[] = {
        {1, 2, false, 3},  {1, 2, true, 1},   {-1, 3, false, 2}, {-1, 1, true, 2},  {1, 1, false, 4},
        {-1, 4, false, 1}, {0, 1, false, -1}, {5, 0, false, 2},  {1, -1, false, 3}, {1, -1, true, 1},
    };
    for (const WalkCase& c : cases)
        EXPECT_EQ(tracks.GetSortedTrack(c.direction, c.current, c.skipFixed), c.next)
            << c.direction << " from " << c.current << (c.skipFixed ? " skipping" : "");

    // These two walks do not wrap: track 2 is the last in the menu, so nothing follows it, and
    // before track 1 there is only the fixed track 3. Starting from -1 gives the first track going
    // forward and the last going back.
    EXPECT_EQ(tracks.GetNextSortedTrack(-1, true), 1);
    EXPECT_EQ(tracks.GetNextSortedTrack(-1, false), 3);
    EXPECT_EQ(tracks.GetNextSortedTrack(0, false), 2);
    EXPECT_EQ(tracks.GetNextSortedTrack(2, false), -1);
    EXPECT_EQ(tracks.GetPreviousSortedTrack(1, false), 3);
    EXPECT_EQ(tracks.GetPreviousSortedTrack(1, true), -1);
    EXPECT_EQ(tracks.GetPreviousSortedTrack(-1, false), 2);
}

TEST_F(TrackDatabase, WrapFindsNothingWhenEveryOtherTrackIsFixed)
{
    // Track 1 is the only one that is not fixed. The wrapping walk must stop after one round and
    // must not offer the starting track as its own neighbour, but a walk that starts from no track
    // may still find it.
    WriteTracks({2, 1, 2, 2});
    tracks.Init();
    EXPECT_EQ(tracks.GetSortedTrack(1, 1, true), -1);
    EXPECT_EQ(tracks.GetSortedTrack(-1, 1, true), -1);
    EXPECT_NE(tracks.GetSortedTrack(1, 1, false), -1);
    EXPECT_EQ(tracks.GetNextSortedTrack(-1, true), 1);
}

TEST_F(TrackDatabase, ChoosesTheQuickRaceWeather)
{
    WriteTracks({1, 1, 1}); // weather modes 0 rain, 1 snow, 2 either
    tracks.Init();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(tracks.GetQuickRaceWeather(i, true), 0) << i;
    // The result is numbered differently from the mode: mode 0 gives weather 1 (rain) and mode 1
    // gives weather 2 (snow).
    EXPECT_EQ(tracks.GetQuickRaceWeather(0, false), 1);
    EXPECT_EQ(tracks.GetQuickRaceWeather(1, false), 2);
    // "Either" is rain or snow, never sun, both about as often, drawn from the
    // general stream: the same seed gives the same weathers, the in-game stream
    // plays no part, and the fixed modes draw nothing.
    auto draw = [&](unsigned seed, unsigned inGameSeed)
    {
        setRand(seed);
        setRandInGame(inGameSeed);
        std::vector<int> weathers;
        for (int i = 0; i < 200; ++i)
            weathers.push_back(tracks.GetQuickRaceWeather(2, false));
        return weathers;
    };
    const std::vector<int> weathers = draw(77u, 1u);
    const auto snow = std::count(weathers.begin(), weathers.end(), 2);
    EXPECT_EQ(std::count(weathers.begin(), weathers.end(), 1) + snow, 200);
    // With even odds 200 draws give about 100 snows with a deviation of about 7, so the limits are
    // more than five deviations away. The seed is fixed, so the outcome is the same on every run.
    EXPECT_GT(snow, 60);
    EXPECT_LT(snow, 140);
    EXPECT_EQ(draw(77u, 999u), weathers);
    EXPECT_NE(draw(78u, 1u), weathers);
    // Notes the first number after seed 5, seeds again and makes three calls that must not draw.
    // If one of them did, the next number would no longer be the first.
    setRand(5u);
    const int first = getRand();
    setRand(5u);
    tracks.GetQuickRaceWeather(0, false);
    tracks.GetQuickRaceWeather(1, false);
    tracks.GetQuickRaceWeather(2, true);
    EXPECT_EQ(getRand(), first);
    EXPECT_EQ(FailedChecks(), 0);
    // An unknown mode and an index outside the list both fall back to rain, and each logs one
    // failed check.
    tracks.m_tracks[0].m_nWeatherMode = 5;
    EXPECT_EQ(tracks.GetQuickRaceWeather(0, false), 1);
    EXPECT_EQ(tracks.GetQuickRaceWeather(-1, false), 1);
    EXPECT_EQ(FailedChecks(), 2);
}

TEST_F(TrackDatabase, OpensLayoutRecords)
{
    WriteTracks({1, 1});
    tracks.Init();
    struct RecordCase
    {
        const char* what;
        // The three getters share one signature, so a member pointer lets one loop test them all.
        BaseFile* (TrackManager::*open)(int, int) const;
        int record;
    };
    const RecordCase cases[] = {{"script", &TrackManager::GetTrackScript, 0},
                                {"level", &TrackManager::GetTrackLevel, 1},
                                {"collision", &TrackManager::GetTrackCollision, 2}};
    for (const RecordCase& c : cases)
    {
        for (int layout = 0; layout < 4; ++layout)
        {
            BaseFile* file = (tracks.*c.open)(1, layout);
            ASSERT_NE(file, nullptr) << c.what << " " << layout;
            // The bytes come back in the order WriteTracks stored them: track 1, the layout, the
            // record number.
            EXPECT_EQ(file->readChar(), 1) << c.what;
            EXPECT_EQ(file->readChar(), layout) << c.what;
            EXPECT_EQ(file->readChar(), c.record) << c.what;
            BaseFile::Close(file);
        }
    }
    BaseFile* minimap = tracks.GetTrackMinimapSprite(1);
    ASSERT_NE(minimap, nullptr);
    EXPECT_EQ(minimap->readChar(), 1);
    // readUChar extends the sign, so 0xEE arrives as -18; the mask brings back the stored byte.
    EXPECT_EQ(minimap->readUChar() & 0xFF, 0xEE);
    BaseFile::Close(minimap);

    // Layouts run from 0 to 3 and tracks from 0 to 1 here. Each of the three calls is one step
    // outside its range, returns null and logs one failed check.
    EXPECT_EQ(tracks.GetTrackLevel(1, 4), nullptr);
    EXPECT_EQ(tracks.GetTrackScript(2, 0), nullptr);
    EXPECT_EQ(tracks.GetTrackMinimapSprite(-1), nullptr);
    EXPECT_EQ(FailedChecks(), 3);
}

TEST_F(TrackDatabase, LeavesMalformedArchivesOut)
{
    tools::TrackArchiveSpec track;
    track.id = 5;
    auto write = [this](const char* name, const std::vector<uint8_t>& bytes)
    { folders.WriteAsset(name, Padded(bytes)); };
    write("a_good.ba2", tools::WriteTrackArchive(track));
    std::vector<std::vector<uint8_t>> entries = tools::TrackArchiveEntries(track);
    // The container is well formed but has one entry less than a track needs, so only the entry
    // count can reject it.
    std::vector<std::vector<uint8_t>> fewer(entries.begin(), entries.end() - 1);
    write("b_fewer.ba2", tools::WriteArchiveContainer(fewer));
    std::vector<uint8_t> outside = tools::WriteTrackArchive(track);
    // The index is a 2-byte count followed by 6 bytes per entry, so entry 21 starts at byte 128,
    // and byte 131 is the high byte of its little-endian offset. The offset becomes at least
    // 0x40000000.
    outside[2 + 6 * 21 + 3] = 0x40; // last entry far past the end
    write("c_outside.ba2", outside);
    std::vector<std::vector<uint8_t>> shortRecord = entries;
    // Only the content of entry 0 is too short; the container is written again around it, so its
    // index still agrees with the data.
    shortRecord[0].resize(9);
    write("d_short.ba2", tools::WriteArchiveContainer(shortRecord));
    track.id = 6;
    write("e_good.ba2", tools::WriteTrackArchive(track));

    // The bad archives lie between two good ones, so loading has to go on after each failure. The
    // good tracks get indices 0 and 1 without gaps, and each bad archive logs one failed check.
    ASSERT_EQ(tracks.Init(), 0);
    ASSERT_EQ(tracks.GetTrackCount(), 2);
    EXPECT_EQ(tracks.GetTrackID(0), 5);
    EXPECT_EQ(tracks.GetTrackID(1), 6);
    EXPECT_EQ(MenuOrder(), (std::vector<int>{0, 1}));
    EXPECT_EQ(FailedChecks(), 3);
}

// The menu sprite is read from its own entry only: an empty entry is no
// sprite (not the minimap's record that follows it), and a record cut short
// is refused, not completed from the next entry.
TEST_F(TrackDatabase, ReadsTheMenuSpriteFromItsOwnEntryOnly)
{
    tools::SpriteRecord sprite;
    sprite.textureId = 7;
    sprite.modules = {{0, 0, 16, 8}};
    sprite.frameModules = {{0, 0, 0, 0}};
    sprite.frames = {{1, 0}};
    const std::vector<uint8_t> whole = tools::WriteSpriteRecord(sprite);
    std::vector<uint8_t> cut = whole;
    // Six bytes are missing at the end, and the minimap's record follows at once, so a reader that
    // ignored the entry's length would find bytes to go on with.
    cut.resize(cut.size() - 6);
    struct Case
    {
        const char* file;
        std::vector<uint8_t> menuSprite;
        bool loaded;
    };
    const Case cases[] = {
        {"a_whole.ba2", whole, true},
        {"b_empty.ba2", {}, false},
        {"c_cut.ba2", cut, false},
    };
    for (const Case& c : cases)
    {
        tools::TrackArchiveSpec track;
        track.menuSprite = c.menuSprite;
        track.minimap = whole; // a sprite record right behind the menu sprite's entry
        folders.WriteAsset(c.file, Padded(tools::WriteTrackArchive(track)));
    }
    ASSERT_EQ(tracks.Init(), 0);
    // A track without a usable menu sprite is still a track: all three are listed, and only the
    // sprite pointer differs.
    ASSERT_EQ(tracks.GetTrackCount(), 3);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(tracks.m_tracks[i].m_pMenuSprite != nullptr, cases[i].loaded) << cases[i].file;
}

TEST_F(TrackDatabase, ReleasesAndReloadsMenuTexts)
{
    WriteTracks({1, 1, 1});
    tracks.Init();
    tracks.FreeMenuSpritesAndStrings(); // no race track without a game
    for (const TrackDesc& t : tracks.m_tracks)
        EXPECT_FALSE(t.m_pTexts->IsLoaded());
    // An index reloads the texts of that track alone, and -1 reloads those of all tracks.
    tracks.ReloadMenuSpritesAndStrings(1);
    EXPECT_TRUE(tracks.m_tracks[1].m_pTexts->IsLoaded());
    EXPECT_FALSE(tracks.m_tracks[0].m_pTexts->IsLoaded());
    tracks.ReloadMenuSpritesAndStrings(-1);
    for (const TrackDesc& t : tracks.m_tracks)
        EXPECT_TRUE(t.m_pTexts->IsLoaded());
    log.Clear();
    // Both values lie just outside the accepted range, which is -1 to 2 for three tracks. The log
    // was cleared so that only these two refusals are counted.
    tracks.ReloadMenuSpritesAndStrings(-2);
    tracks.ReloadMenuSpritesAndStrings(3);
    EXPECT_EQ(FailedChecks(), 2);
}

} // namespace
