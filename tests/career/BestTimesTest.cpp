/*
 * Checks how best laps and win counts are kept, saved and uploaded. A BestTimeBase keeps the
 * fastest lap for each combination of a track, and a new best can be passed on to the global
 * device records in sPhoneBase. Uploads turn waiting records into one request text, which a fake
 * connection stores instead of sending. A record's state is 1 while it waits and 2 while it is
 * being sent; a confirmed upload clears it to 0 and a failed one puts it back to 1. Because the
 * device records are global, the fixture resets them before and after each test.
 */
#include "career/BestTimeBase.h"
#include "career/CarDesc.h"
#include "career/CarManager.h"
#include "career/GameStats.h"
#include "career/PhoneBase.h"
#include "career/ProfileManager.h"
#include "career/Requester.h"
#include "game/Game.h"
#include "game/MemoryFile.h"
#include "game/SaveWriter.h"
#include "network/NetworkManagerOnline.h"
#include "support/GameFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testsupport::GameFixture;
using testsupport::TempFolders;

namespace
{
LapTime Lap(int ms, int car = 0)
{
    LapTime lap;
    lap.m_nTime = ms;
    lap.m_nCarIndex = car;
    return lap;
}

// Stands in for the connection: its fixed ids reappear in the expected texts as 4711 and uid42,
// and each request is copied, so it outlives the caller's buffer.
class FakeOnline : public NetworkManagerOnline
{
public:
    void Update(int) override {}
    int GetGGI() override { return 4711; }
    const char* GetUID() override { return "uid42"; }
    int SendFendrelRequest(char* text) override
    {
        sent.push_back(text);
        return 1;
    }
    std::vector<std::string> sent;
};

// A started Game with an online connection that records the requests, the
// device records empty and "data.sav" read back through the Game.
class Leaderboards : public GameFixture
{
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        StartGame();
        net = new FakeOnline();
        game->m_pNetworkManager = net;
        game->m_nMPType = Game::MP_ONLINE;
        // Comes after StartGame, so that nothing loaded during the start stays in the records.
        PhoneBase::PhoneBase_Init();
    }
    void TearDown() override
    {
        PhoneBase::PhoneBase_Init();
        GameFixture::TearDown();
    }
    FakeOnline* net = nullptr; // owned by the Game
};
} // namespace

TEST(BestTimes, KeepTheFastestLapAndMarkOnlyNewBests)
{
    BestTimeBase times;
    LapTime first = Lap(62000, 3);
    LapTime slower = Lap(63000, 4);
    LapTime* stored = times.BestTimeBase_SetBestTime(5, 1, 2, &first, false);
    ASSERT_NE(stored, nullptr);
    times.BestTimeBase_SetBestTime(5, 1, 2, &slower, false);
    // The mark is set on the lap passed in, not just on the stored one, so the caller can tell
    // whether it was a new best.
    EXPECT_EQ(first.m_nState, 1);
    EXPECT_EQ(slower.m_nState, 0);
    EXPECT_EQ(stored->m_nTime, 62000);
    EXPECT_EQ(times.BestTimeBase_GetCarUsed(5, 1, 2), 3);
    EXPECT_EQ(times.BestTimeBase_GetCarUsed(6, 0, 0), -1);
    // The track's other seven records have no time.
    const BestTime* t = times.BestTimeBase_GetTimeByTrack(5);
    ASSERT_NE(t, nullptr);
    int empty = 0;
    for (const LapTime& lap : t->m_laps)
        empty += lap.m_nTime == kNoTime && lap.m_nCarIndex == -1 ? 1 : 0;
    // A track has 2 x 4 = 8 records and one was set. The two calls below go one past each of these
    // ranges, with 2 and with 4, and are refused.
    EXPECT_EQ(empty, 7);
    EXPECT_EQ(times.BestTimeBase_SetBestTime(5, 2, 0, &first, false), nullptr);
    EXPECT_EQ(times.BestTimeBase_SetBestTime(5, 0, 4, &first, false), nullptr);
}

TEST(BestTimes, BlockRoundTripsAndRefusesShortOrOversizedCounts)
{
    TempFolders folders;
    BestTimeBase times;
    for (int track : {3, 9})
    {
        LapTime lap = Lap(50000 + track, track);
        lap.m_splits[7] = track;
        times.BestTimeBase_SetBestTime(track, track & 1, 3, &lap, false);
    }
    const std::string path = folders.SavePath("block.bin");
    SaveWriter out(path.c_str());
    ASSERT_TRUE(times.BestTimeBase_Write(out));
    ASSERT_TRUE(out.Commit());
    std::vector<uint8_t> bytes = TempFolders::ReadFile(path);
    // A 4-byte count, then for both tracks a 4-byte number and 8 laps of 11 ints: 4 + 2 x 356 =
    // 716 bytes.
    ASSERT_EQ(bytes.size(), 4u + 2 * (4 + 8 * 11 * 4));

    MemoryFile in(bytes);
    BestTimeBase back;
    ASSERT_TRUE(back.BestTimeBase_Read(in));
    EXPECT_EQ(back.Count(), 2u);
    EXPECT_EQ(back.BestTimeBase_GetBestTime(9, 1, 3)->m_nTime, 50009);
    EXPECT_EQ(back.BestTimeBase_GetBestTime(9, 1, 3)->m_splits[7], 9);

    // The cuts fall inside the count, inside the first track and one byte before the end. A failed
    // read has to leave the two tracks already loaded as they were.
    for (size_t cut : {size_t(2), size_t(100), bytes.size() - 1})
    {
        MemoryFile shortFile(bytes.data(), cut);
        EXPECT_FALSE(back.BestTimeBase_Read(shortFile));
        EXPECT_EQ(back.Count(), 2u);
    }
    // This is the count's highest byte, so 2 becomes 0x40000002.
    bytes[3] = 0x40; // count far beyond the file
    MemoryFile huge(bytes);
    EXPECT_FALSE(back.BestTimeBase_Read(huge));
    EXPECT_EQ(back.Count(), 2u);
}

TEST_F(Leaderboards, ProfileBestsReachTheDeviceOnlyWhenFaster)
{
    LapTime device = Lap(60000);
    PhoneBase::PhoneBase_OnBestScore(4, 0, 1, &device);
    EXPECT_EQ(sPhoneBaseHasChanged, 1);
    // Cleared by hand, to see which of the next calls sets it again.
    sPhoneBaseHasChanged = 0;
    BestTimeBase profile;
    LapTime slower = Lap(61000);
    // The last argument passes a new best on to the device. 61000 is the best of the empty profile
    // but slower than the device's 60000, so it stops here.
    profile.BestTimeBase_SetBestTime(4, 0, 1, &slower, true);
    EXPECT_EQ(sPhoneBase.BestTimeBase_GetBestTime(4, 0, 1)->m_nTime, 60000);
    EXPECT_EQ(sPhoneBaseHasChanged, 0);
    LapTime faster = Lap(59000);
    profile.BestTimeBase_SetBestTime(4, 0, 1, &faster, true);
    EXPECT_EQ(sPhoneBase.BestTimeBase_GetBestTime(4, 0, 1)->m_nTime, 59000);
    EXPECT_EQ(sPhoneBaseHasChanged, 1);

    PhoneBase::PhoneBase_AddWin(WIN_MODE_NONE, 1);
    PhoneBase::PhoneBase_AddWin(WIN_MODE_SINGLE, 2);
    PhoneBase::PhoneBase_AddWin(WIN_MODE_SINGLE, 2);
    PhoneBase::PhoneBase_AddWin(WIN_MODE_ONLINE, 0);
    // Single-player wins follow four online ones, so class 2 lands at 4 + 2 = 6. The total of 3
    // below shows that WIN_MODE_NONE counted nothing.
    EXPECT_EQ(sPhoneBaseWins[6], 2);
    EXPECT_EQ(sPhoneBaseWins[0], 1);
    int total = 0;
    for (int w : sPhoneBaseWins)
        total += w;
    EXPECT_EQ(total, 3);

    // The phone-data block of "data.sav" reads back as written.
    PhoneBase::PhoneBase_Init();
    ASSERT_EQ(game->LoadSettingData(true), 0);
    EXPECT_EQ(sPhoneBase.BestTimeBase_GetBestTime(4, 0, 1)->m_nTime, 59000);
    EXPECT_EQ(sPhoneBaseWins[6], 2);
    EXPECT_EQ(sPhoneBaseWinsUplState[6], 1);
    EXPECT_EQ(sPhoneBaseHasChanged, 1);
}

TEST_F(Leaderboards, RequestTextsHaveTheirFixedFormat)
{
    g_pCarManager = new CarManager();
    g_pCarManager->m_cars.resize(2);
    g_pCarManager->m_cars[1].m_desc[CarDesc::kCarId] = 77;
    sPhoneBaseWins[1] = 5;
    sPhoneBaseWinsUplState[1] = 1;
    sPhoneBaseWins[4] = 2;
    sPhoneBaseWinsUplState[4] = 1;
    bool ok = false;
    EXPECT_TRUE(PhoneBase::PhoneBase_UploadWins(&ok));
    EXPECT_TRUE(ok);
    ASSERT_EQ(net->sent.size(), 1u);
    // Keys carry the item's number. The index modulo 4 picks the letter from C, B, A, S: win count
    // 1 gives B and win count 4 gives C.
    EXPECT_EQ(net->sent[0], "g|101|i|4711|u|uid42|t0|1|s0|5|c0|B|on0|0|t1|1|s1|2|c1|C|on1|1");
    EXPECT_EQ(sPhoneBaseWinsUplState[1], 2);
    PhoneBase::PhoneBase_UnValidateUploadWins();
    EXPECT_EQ(sPhoneBaseWinsUplState[1], 1);
    PhoneBase::PhoneBase_ValidateUploadWins();
    EXPECT_EQ(sPhoneBaseWinsUplState[4], 0);

    LapTime lap = Lap(83456, 1);
    PhoneBase::PhoneBase_OnBestScore(12, 1, 3, &lap);
    EXPECT_TRUE(PhoneBase::PhoneBase_UploadTimes(&ok));
    ASSERT_EQ(net->sent.size(), 2u);
    // The lap holds car index 1, but the text carries that car's id, 77, which is why a car
    // manager is needed here.
    EXPECT_EQ(net->sent[1], "g|101|i|4711|u|uid42|l0|12|t0|2|s0|83456|c0|S|d0|R|cr0|77");
    PhoneBase::PhoneBase_ValidateUploadTime();
    EXPECT_EQ(sPhoneBaseHasChanged, 0);
    // Nothing is waiting any more, so no request goes out, and the two ranking requests below
    // bring the total to exactly four.
    EXPECT_FALSE(PhoneBase::PhoneBase_UploadTimes(&ok));

    sRequester.Request_GetRankingWins(false, 2, 0, 3);
    sRequester.Request_GetRankingTime(true, 12, 0, 0, 1);
    ASSERT_EQ(net->sent.size(), 4u);
    EXPECT_EQ(net->sent[2], "g|112|i|4711|u|uid42|p|3|t|1|c|A|on|0");
    EXPECT_EQ(net->sent[3], "g|113|i|4711|u|uid42|p|1|t|2|l|12|c|C|d|N");
    delete g_pCarManager;
    g_pCarManager = nullptr;
}

TEST_F(Leaderboards, AnUploadStopsAtTheItemThatPassesTheLimit)
{
    for (int track = 0; track < 20; ++track)
    {
        LapTime lap = Lap(100000 + track);
        // Seven-digit track numbers make the items long enough that twenty don't fit into one
        // request.
        PhoneBase::PhoneBase_OnBestScore(1000000 + track, 0, 0, &lap);
    }
    bool ok = true;
    EXPECT_TRUE(PhoneBase::PhoneBase_UploadTimes(&ok));
    // The call returned true because a request went out; ok turns false because some times were
    // left behind.
    EXPECT_FALSE(ok);
    ASSERT_EQ(net->sent.size(), 1u);
    EXPECT_LE(net->sent[0].size(), static_cast<size_t>(Requester::kMaxRequestLength));
    int sending = 0;
    int waiting = 0;
    for (BestTime& t : sPhoneBase.m_times)
    {
        sending += t.m_laps[0].m_nState == 2 ? 1 : 0;
        waiting += t.m_laps[0].m_nState == 1 ? 1 : 0;
    }
    EXPECT_GT(sending, 0);
    // Times that did not fit keep state 1, so a later upload can take them.
    EXPECT_EQ(sending + waiting, 20);
    PhoneBase::PhoneBase_UnValidateUploadTime();
    // After a failed upload the sent times wait again beside those left out, so none is lost.
    for (BestTime& t : sPhoneBase.m_times)
        EXPECT_EQ(t.m_laps[0].m_nState, 1);
}
