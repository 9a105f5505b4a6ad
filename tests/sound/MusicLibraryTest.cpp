// The device music library (fixed answers: there is none), the simulated
// library of DebugMusicPlayer and the sample-table front end CSoundWrap.
#include "sound/CSoundWrap.h"
#include "sound/DebugMusicPlayer.h"
#include "sound/SoundManager.h"

#include "support/RecordingHostBridge.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{

// Drives three sound front ends through their public calls. A SoundManager must give fixed answers
// to its library queries, ignore the setters and send nothing to the recording host bridge. The
// simulated player keeps the playlist, state, collection type and track it is given and builds
// names from them. The sample table accepts start and stop requests without starting an instance.
// Each test builds its own objects, so the tests need no order among themselves.
TEST(DeviceMusicLibrary, AnswersThatThereIsNone)
{
    testsupport::RecordingHostBridge host;
    SoundManager sm;
    sm.init();
    struct Case
    {
        const char* what;
        int answer;
        int expected;
    };
    // The queries run while this array is being filled, so all answers are in before the first
    // check. Yes/no questions, the song count and the current track answer 0; other counts,
    // indexes and states answer -1.
    const Case cases[] = {
        {"canUseIPod", sm.canUseIPod(), 0},
        {"isUsingIpod", sm.isUsingIpod(), 0},
        {"isCollectionSongs", sm.isCollectionSongs(), 0},
        {"getPlaylistCount", sm.getPlaylistCount(), -1},
        {"getPlaylistIndexFromString", sm.getPlaylistIndexFromString("Driving"), -1},
        {"getCurPlaylist", sm.getCurPlaylist(), -1},
        {"getIpodState", sm.getIpodState(), -1},
        {"getIPodPlayerState", sm.getIPodPlayerState(), -1},
        {"getCollectionCount", sm.getCollectionCount(), -1},
        {"getCollectionType", sm.getCollectionType(), -1},
        {"getSongsCount", sm.getSongsCount(), 0},
        {"getCurTrack", sm.getCurTrack(), 0},
        {"StartIpodMusic", sm.StartIpodMusic(), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.answer, c.expected) << c.what;

    char name[16] = "unchanged";
    sm.getPlaylistName(0, name);
    EXPECT_STREQ(name, "");
    // The call above emptied the buffer, so it is refilled: only then can the three calls below be
    // seen to leave it untouched.
    std::strcpy(name, "unchanged");
    sm.getTrackName(0, name);
    sm.getCurrentTrackName(name);
    sm.getCollectionItemName(0, name);
    EXPECT_STREQ(name, "unchanged");

    // The values differ from -1, so the getters below would show it if a setter had stored
    // anything.
    sm.setPlaylist(2);
    sm.setCurrentTrack(3);
    sm.ResumeIpodMusic();
    sm.StopIpodMusic();
    sm.PauseIpodMusic();
    sm.NextIpodMusicTrack();
    sm.PreviousIpodMusicTrack();
    sm.setIpodState(1);
    sm.setCollectionItems(1);
    sm.setCollectionType(2);
    sm.setActiveCollection();
    EXPECT_EQ(sm.getCurPlaylist(), -1);
    EXPECT_EQ(sm.getCollectionType(), -1);
    EXPECT_TRUE(host.Calls().empty());
}

TEST(DebugMusicPlayer, SimulatesALibraryWithFixedData)
{
    DebugMusicPlayer p;
    EXPECT_TRUE(p.isInitialized());
    EXPECT_EQ(p.getPlaylist(), -2);
    EXPECT_EQ(p.getState(), -1);

    // All rows act on the same player, and the bool picks the state: pause gives 2 or 4, stop
    // gives 1 or 3.
    const struct
    {
        void (*act)(DebugMusicPlayer&);
        int state;
    } states[] = {
        {[](DebugMusicPlayer& d) { d.play(); }, 0},       {[](DebugMusicPlayer& d) { d.pause(true); }, 2},
        {[](DebugMusicPlayer& d) { d.pause(false); }, 4}, {[](DebugMusicPlayer& d) { d.stop(true); }, 1},
        {[](DebugMusicPlayer& d) { d.stop(false); }, 3},  {[](DebugMusicPlayer& d) { d.setState(7); }, 7},
    };
    for (const auto& s : states)
    {
        s.act(p);
        EXPECT_EQ(p.getState(), s.state);
    }

    // Ten playlists make 0 to 9 the valid range: 9 is kept, 10 becomes -1.
    p.setPlaylist(9);
    EXPECT_EQ(p.getPlaylist(), 9);
    p.setPlaylist(10);
    EXPECT_EQ(p.getPlaylist(), -1);
    EXPECT_EQ(p.getPlaylistCount(), 10);
    EXPECT_EQ(p.getSongsCount(), 36);
    EXPECT_EQ(p.getTrackID(17), 17);

    char out[32];
    // The type selects both count and name prefix. The item index is not held to the count: type 1
    // has 2 items, yet item 4 gets a name.
    p.setCollectionType(2);
    EXPECT_FALSE(p.isCollectionSongs());
    EXPECT_EQ(p.getCollectionCount(), 12);
    p.getCollectionItemName(3, out);
    EXPECT_STREQ(out, "Artist - Name 3");
    p.setCollectionType(1);
    EXPECT_EQ(p.getCollectionCount(), 2);
    p.getCollectionItemName(4, out);
    EXPECT_STREQ(out, "Playlist - Name 4");
    p.setCollectionItems(0); // a chosen playlist lists its songs
    EXPECT_TRUE(p.isCollectionSongs());
    p.getCollectionItemName(5, out);
    EXPECT_STREQ(out, "Track - Name 5");
    p.setCollectionType(3);
    EXPECT_EQ(p.getCollectionCount(), 55);
    p.setCollectionType(0);
    EXPECT_TRUE(p.isCollectionSongs());

    p.setCurrentTrack(12);
    p.getCurrentTrackName(out);
    EXPECT_STREQ(out, "Track - Name 12");
    p.getPlaylistName(2, out);
    EXPECT_STREQ(out, "PlayList - Name 2");
}

TEST(CSoundWrap, KeepsItsTableButPlaysNothing)
{
    // Four entries make 3 the last valid index and 4 the first one outside.
    CSoundWrap w(4);
    char path[] = "sounds/";
    EXPECT_TRUE(w.Init(path));
    EXPECT_TRUE(w.IsInitialised());
    w.Suspend();
    EXPECT_FALSE(w.IsInitialised());
    w.Resume();
    EXPECT_TRUE(w.IsInitialised());

    // No sample ever gets an instance here.
    EXPECT_EQ(w.SampleStart(2, false, 1.f, 0, 1.f), -1);
    EXPECT_FALSE(w.SamplePlaying(2, 0));
    w.SampleStop(2, 0, -1);
    w.SampleStop(0, 0, 3);
    w.StopAllSounds(0);
    EXPECT_EQ(w.SampleGetTime(3), 0);
    // Entries outside the table are ignored.
    EXPECT_EQ(w.SampleStart(4, false, 1.f, 0, 1.f), -1);
    EXPECT_EQ(w.SampleStart(-1, false, 1.f, 0, 1.f), -1);
    w.SampleStop(0, 0, 99);
    EXPECT_EQ(w.SampleGetTime(99), 0);
    // A negative size must still give an object that can be stopped and destroyed.
    CSoundWrap empty(-2);
    empty.StopAllSounds(0);
}

} // namespace
