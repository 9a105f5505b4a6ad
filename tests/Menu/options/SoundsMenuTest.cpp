// The sound screen: the volumes and what the sound manager makes of them, the
// in-race screen's music and player tab, the trimming of track names, the
// music player on a library over DebugMusicPlayer, and the playlist screen.
#include "OptionsFixture.h"

#include "Menu/ScreenMovieFixture.h"
#include "Menu/options/MusicMenu.h"
#include "Menu/options/SoundsMenu.h"
#include "sound/SoundManager.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using optionstest::DebugMusicLibrary;
using optionstest::InRaceOptionsTest;
using optionstest::Settings;

class SoundsMenuTest : public InRaceOptionsTest
{
protected:
    SoundsMenu& Screen() { return ScreenOf<SoundsMenu>("SoundsMenu"); }
    SoundManager& Sound() { return *game->m_pSoundManager; }
};

TEST_F(SoundsMenuTest, VolumesAreMusicAndEffectsTimesMasterAndMasterZeroSilencesBoth)
{
    Open("SoundsMenu");
    SoundsMenu& s = Screen();
    s.SetVolume(SoundsMenu::VOLUME_MUSIC, 0.6f);
    s.SetVolume(SoundsMenu::VOLUME_EFFECTS, 0.3f);
    s.SetVolume(SoundsMenu::VOLUME_MASTER, 0.5f);
    EXPECT_FLOAT_EQ(Sound().m_fMusicVolume, 0.3f);
    EXPECT_FLOAT_EQ(Sound().m_fSfxVolume, 0.15f);
    s.SetVolume(SoundsMenu::VOLUME_MASTER, 0.f);
    EXPECT_EQ(Sound().m_fMusicVolume, 0.f);
    EXPECT_EQ(Sound().m_fSfxVolume, 0.f);
    EXPECT_EQ(Settings().m_nMusicVolume, 60); // the sliders keep their own values
    // Above the range the master is held at 1.0, stored as 100. The music comes back as 0.6 x 1.0
    // because the slider's 60 survived the master's zero.
    s.SetVolume(SoundsMenu::VOLUME_MASTER, 1.5f);
    EXPECT_EQ(Settings().m_nMasterVolume, 100);
    EXPECT_FLOAT_EQ(Sound().m_fMusicVolume, 0.6f);
}

TEST_F(SoundsMenuTest, StepsAndDragsGiveWholePercentsWithinTheSlider)
{
    Settings().m_nMusicVolume = 50;
    Settings().m_nSfxVolume = 98;
    Open("SoundsMenu");
    // Two clicks take 50 to 40, so a step is 5. The shown text and the frame of the Value clip
    // follow the setting.
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(Send("SoundsMenu.MusicSlider.btnLeft", RenderFX::CLICKED).handled);
    EXPECT_EQ(Settings().m_nMusicVolume, 40);
    EXPECT_EQ(Text("SoundsMenu.MusicSlider.txtValue"), "40%");
    EXPECT_EQ(Frame("SoundsMenu.MusicSlider.btnSlider.Value"), 40);
    // The first click would pass the end, 98 + 5 = 103, and stops at 100; the second must stay
    // there.
    for (int i = 0; i < 2; ++i)
    {
        Send("SoundsMenu.SoundsSlider.btnRight", RenderFX::CLICKED);
        EXPECT_EQ(Settings().m_nSfxVolume, 100);
    }
    // A 200 px track with a 12 px knob.
    const char* track = "SoundsMenu.MasterSlider.btnSlider";
    host->Clear();
    // The knob can travel 200 - 12 = 188 pixels, so 94 is half way and gives 50. The drags to 400
    // and -50 lie outside the track and end at 100 and 0.
    EXPECT_TRUE(Send(track, RenderFX::PRESS, 94.f).handled);
    EXPECT_EQ(Settings().m_nMasterVolume, 50);
    EXPECT_EQ(host->Count("PlaySound(24,"), 1); // the press on the master slider sounds
    Send(track, RenderFX::DRAG, 400.f);
    EXPECT_EQ(Settings().m_nMasterVolume, 100);
    Send(track, RenderFX::DRAG, -50.f);
    EXPECT_EQ(Settings().m_nMasterVolume, 0);
    EXPECT_EQ(Text("SoundsMenu.MasterSlider.txtValue"), "0%");
    host->Clear();
    Send("SoundsMenu.MusicSlider.btnSlider", RenderFX::PRESS, 10.f);
    EXPECT_EQ(host->Count("PlaySound(24,"), 0); // the music slider does not
}

TEST_F(SoundsMenuTest, TheInRaceScreenTakesTheMusicOverAndGivesItBack)
{
    game->m_nMusicTrack = 152;
    Open("SoundsMenu");
    EXPECT_EQ(game->m_nMusicTrack, SoundsMenu::kMenuMusic);
    EXPECT_EQ(host->Count("PlaySound(148,0,"), 1);
    for (const char* tab : {"SoundsMenu.btnThrottleTab", "SoundsMenu.TabBig2", "SoundsMenu.TabSmall2"})
        EXPECT_FALSE(Visible(tab)) << tab; // no music library
    Screen().SetVolume(SoundsMenu::VOLUME_MASTER, 0.7f);
    movie->PopMenu();
    EXPECT_EQ(game->m_nMusicTrack, 152);
    EXPECT_EQ(host->Count("StopSound(148,"), 1);
    EXPECT_EQ(optionstest::SavedSettings(*profiles).m_nMasterVolume, 70);

    // Without music the race music does not come back.
    Open("SoundsMenu");
    Screen().SetVolume(SoundsMenu::VOLUME_MUSIC, 0.f);
    movie->PopMenu();
    EXPECT_EQ(game->m_nMusicTrack, -1);
}

TEST(SoundsMenuTrim, TrackNamesAreCutWholeCharactersWithDots)
{
    const std::string name45 = "Abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHI"; // 45 characters
    ASSERT_EQ(name45.size(), 45u);
    // The limit counts characters, not bytes, and includes the three dots: 38 leaves 35 characters
    // of the name. Spaces at the cut go as well, so 16 leaves the 13 characters "Twenty four: "
    // and then "Twenty four:" before the dots. A limit too small for the dots still gives all
    // three, as with "Abcdef" and 2.
    const struct
    {
        std::string text;
        int max;
        bool dots;
        std::string expected;
    } cases[] = {
        {name45, 38, true, name45.substr(0, 35) + "..."},
        {name45, 38, false, name45.substr(0, 38)},
        {"Ab cd", 3, false, "Ab"}, // the trailing space goes
        {"Twenty four: 1 2 3 4 5", 16, true, "Twenty four:..."},
        {"Abcdef gh", 10, true, "Abcdef gh"},   // within the limit
        {"0123456789", 10, true, "0123456789"}, // at the limit
        {"\xc3\xa9t\xc3\xa9 \xc3\xa0 Paris", 6, true,
         "\xc3\xa9t\xc3\xa9..."}, // two-byte characters stay whole
        {"\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\xe3\x81\xae\xe6\xad\x8c", 4, false,
         "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\xe3\x81\xae"},
        {"Abcdef", 2, true, "..."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SoundsMenu::TrimTrackName(c.text.c_str(), c.max, c.dots), c.expected)
            << c.text << " " << c.max;
    EXPECT_EQ(SoundsMenu::TrimTrackName(nullptr, 5, true), "");
}

class SoundsPlayerTest : public SoundsMenuTest
{
protected:
    void SetUp() override
    {
        SoundsMenuTest::SetUp();
        if (HasFatalFailure())
            return;
        // The library has to be installed before the screen opens, since without one the player's
        // tabs stay hidden, as the in-race test above shows.
        library = std::make_unique<DebugMusicLibrary>();
        Open("SoundsMenu"); // the songs collection: 55 tracks
    }
    void TearDown() override
    {
        library.reset();
        SoundsMenuTest::TearDown();
    }
    // k counts entries from 0 while the clips are numbered from 1, so Title(0) reads SongButton1.
    // It names the entry's clip, not an item: after scrolling the same clip can show another item.
    std::string Title(int k)
    {
        return Text(("SoundsMenu.mc_content.SongButton" + std::to_string(k + 1) + ".Music1").c_str());
    }

    std::unique_ptr<DebugMusicLibrary> library;
};

TEST_F(SoundsPlayerTest, TheListScrollsWithinItsItemsAndWrapsItsEntries)
{
    SoundsMenu& s = Screen();
    ASSERT_EQ(s.GetItemCount(), 55);
    EXPECT_TRUE(Visible("SoundsMenu.TabBig2")); // the player is shown
    EXPECT_EQ(Title(0), "Track - Name 0");
    EXPECT_EQ(s.GetEntry(11).y, 9 + 38 * 11);

    s.UpdateScrollingList(-10, 16); // above the first item: refused
    EXPECT_EQ(s.GetScrollOffset(), 0);
    for (int i = 0; i < 5; ++i)
        s.UpdateScrollingList(40, 16);
    EXPECT_EQ(s.GetScrollOffset(), 200);
    EXPECT_EQ(s.GetFirstRow(), 5); // 200 / 38, remainder 10
    // The first row is rounded to the nearest: offset 220 is 5 rows and 30 pixels, closer to row
    // 6, while 200 is 5 rows and 10 pixels.
    s.UpdateScrollingList(20, 16);
    EXPECT_EQ(s.GetFirstRow(), 6); // remainder 30: the next row
    // Back at offset 200 the first row is 5 again. The entries are reused as a ring of 12: entry 0
    // moves on to item 12, at 9 + 456 - 200 = 265, while entry 5 still shows item 5.
    s.UpdateScrollingList(-20, 16);
    // Entries 0..4 left above the window and show items 12..16 at the bottom.
    EXPECT_EQ(s.GetEntry(0).item, 12);
    EXPECT_EQ(s.GetEntry(0).y, 9 + 38 * 12 - 200);
    EXPECT_EQ(Title(0), "Track - Name 12");
    EXPECT_EQ(s.GetEntry(5).item, 5);
    s.UpdateScrollingList(-200, 16);
    EXPECT_EQ(s.GetEntry(0).item, 0);
    EXPECT_EQ(s.GetEntry(0).y, 9);

    // The rows take 55 x 38 = 2090 pixels and the window shows 142, so 1948 is the largest offset.
    // That is 51 rows and 10 pixels.
    const int last = 55 * 38 - 142;
    s.UpdateScrollingList(last, 16);
    EXPECT_EQ(s.GetScrollOffset(), last);
    EXPECT_EQ(s.GetFirstRow(), last / 38); // remainder 10
    s.UpdateScrollingList(1, 16);          // beyond the last item: refused
    EXPECT_EQ(s.GetScrollOffset(), last);
    // Twelve entries counted from row 51 would run past item 54, so the ones with no item left
    // below must stay on an earlier one.
    for (int k = 0; k < SoundsMenu::kEntries; ++k)
        EXPECT_LT(s.GetEntry(k).item, 55) << k;
}

TEST_F(SoundsPlayerTest, AClickPicksTheNearestOfTheVisibleRowsAndPlaysIt)
{
    SoundsMenu& s = Screen();
    // 95 lies in row 2, which covers 85 to 123. 313 would be row 8, but only four rows are
    // visible, so the last of those is picked.
    EXPECT_EQ(s.GetScrollingListClickedItem(9 + 38 * 2 + 10), 2);
    EXPECT_EQ(s.GetScrollingListClickedItem(9 + 38 * 8), 3); // beyond the four rows: the last of them
    s.UpdateScrollingList(40, 16);
    EXPECT_EQ(s.GetScrollingListClickedItem(0), 1);

    library->commands.clear();
    // With the list scrolled by 40, row 2 covers 45 to 83, so 60 falls in it. Picking gives two
    // commands in this order: the track is set, then started.
    Send("SoundsMenu.btn_area", RenderFX::PRESS, 0.f, 60.f);
    Send("SoundsMenu.btn_area", RenderFX::CLICKED, 0.f, 60.f); // row 2 at y 9 + 76 - 40
    EXPECT_EQ(s.GetSelected(), 2);
    EXPECT_TRUE(AtLabel("SoundsMenu.mc_content.SongButton3", "Selected"));
    EXPECT_TRUE(AtLabel("SoundsMenu.mc_content.SongButton2", "Idle"));
    EXPECT_EQ(library->commands, (std::vector<std::string>{"SetCurrentTrack 2", "Start"}));

    // A click that ends a drag picks nothing.
    library->commands.clear();
    Send("SoundsMenu.btn_area", RenderFX::PRESS, 0.f, 60.f);
    Send("SoundsMenu.btn_area", RenderFX::DRAG, 0.f, 50.f);
    Send("SoundsMenu.btn_area", RenderFX::CLICKED, 0.f, 50.f);
    EXPECT_TRUE(library->commands.empty());

    // In a playlist collection a click opens the item.
    Send("SoundsMenu.TabBig2.btnPlaylistButton", RenderFX::CLICKED);
    EXPECT_EQ(s.GetItemCount(), 2);
    EXPECT_TRUE(AtLabel("SoundsMenu.TabBig2.btnPlaylistButton", "Selected"));
    EXPECT_TRUE(AtLabel("SoundsMenu.TabBig2.btnSongsButton", "Idle"));
    EXPECT_EQ(Title(1), "Playlist - Name 1");
    // 57 is in row 1 only if the new collection starts unscrolled, though the songs list was
    // scrolled before. The click opens the playlist through SetCollectionItems and not
    // SetCurrentTrack.
    Send("SoundsMenu.btn_area", RenderFX::PRESS, 0.f, 9 + 38 + 10);
    Send("SoundsMenu.btn_area", RenderFX::CLICKED, 0.f, 9 + 38 + 10);
    EXPECT_EQ(library->commands.back(), "SetCollectionItems 1");
}

TEST_F(SoundsPlayerTest, AFlickGivesAVelocityThatDecaysEachUpdate)
{
    SoundsMenu& s = Screen();
    Send("SoundsMenu.btn_area", RenderFX::PRESS, 0.f, 100.f);
    clock->Advance(20);
    Send("SoundsMenu.btn_area", RenderFX::DRAG, 0.f, 80.f);
    clock->Advance(20);
    Send("SoundsMenu.btn_area", RenderFX::DRAG, 0.f, 60.f);
    clock->Advance(10);
    Send("SoundsMenu.btn_area", RenderFX::RELEASE, 0.f, 60.f); // 40 px up in 50 ms
    // The velocity is the distance times 14 over the clock's time since the press: 40 x 14 / 50 =
    // 11.2.
    EXPECT_FLOAT_EQ(s.GetVelocity(), 40.f * 14.f / 50.f);
    // Update takes off 1.5 for 100 ms and then moves by the whole pixels left: 9.7 gives 9 and 8.2
    // gives 8, 17 together. The last update would take 15 from 8.2, so the list stops without
    // another move.
    s.Update(100); // 11.2 - 1.5
    EXPECT_FLOAT_EQ(s.GetVelocity(), 9.7f);
    EXPECT_EQ(s.GetScrollOffset(), 9);
    s.Update(100);
    EXPECT_EQ(s.GetScrollOffset(), 9 + 8);
    s.Update(1000); // decayed to rest
    EXPECT_EQ(s.GetVelocity(), 0.f);
    EXPECT_EQ(s.GetScrollOffset(), 17);

    // A flick towards the top from the top stops at once.
    s.InitScrollingList(55);
    Send("SoundsMenu.btn_area", RenderFX::PRESS, 0.f, 60.f);
    Send("SoundsMenu.btn_area", RenderFX::DRAG, 0.f, 100.f);
    clock->Advance(40);
    Send("SoundsMenu.btn_area", RenderFX::RELEASE, 0.f, 100.f);
    EXPECT_GT(s.GetVelocity(), 0.f);
    // Both flicks, up and down, give a positive velocity, so its sign does not tell the direction.
    // Here 40 x 14 / 40 = 14 could not decay away in 16 ms; it is dropped because the list is
    // already at its top.
    s.Update(16);
    EXPECT_EQ(s.GetVelocity(), 0.f);
    EXPECT_EQ(s.GetScrollOffset(), 0);
}

using NarrowSliderTest = menutest::ScreenMovieTest;

TEST_F(NarrowSliderTest, ASliderNoWiderThanItsKnobLeavesTheVolumeAlone)
{
    tools::ScreenMovie m;
    // The track is as wide as the 12-pixel knob, so the knob's travel is 0 and a position cannot
    // be divided by it. The press is still handled but leaves the 0.5 as it was, wherever it
    // lands.
    tools::ScreenClip& track = m.Screen("SoundsMenu").Clip("MasterSlider").Button("btnSlider", 0, 0, 12, 20);
    track.Clip("Value").Label("frames", 100).plate = true;
    track.children.back().width = 12;
    MenuFX movie;
    movie.Load(WriteMovie(m).c_str(), nullptr);
    movie.Update(0, false);
    SoundsMenu screen("SoundsMenu");
    movie.RegisterState(&screen, "SoundsMenu");
    movie.PushMenu("SoundsMenu");
    screen.SetVolume(SoundsMenu::VOLUME_MASTER, 0.5f);
    for (float x : {0.f, 6.f, 30.f})
    {
        EXPECT_TRUE(
            optionstest::SendEvent(movie, "SoundsMenu.MasterSlider.btnSlider", RenderFX::PRESS, x).handled);
        EXPECT_FLOAT_EQ(screen.GetVolume(SoundsMenu::VOLUME_MASTER), 0.5f) << x;
    }
}

// The playlist screen on a movie of its own.
class MusicMenuTest : public menutest::ScreenMovieTest
{
protected:
    void SetUp() override
    {
        ScreenMovieTest::SetUp();
        tools::ScreenMovie m;
        tools::ScreenClip& screen = m.Screen("MusicMenu");
        for (int n = 9; n <= 16; ++n)
            screen.Text("txtSongTitle" + std::to_string(n), 10, 20 * (n - 8), "");
        screen.Text("txtMainSong", 10, 200, "");
        for (const char* b :
             {"btn_play", "btn_pause", "btnRight", "btnLeft", "btnPlaylist", "btnSongs3", "btnSongs9"})
            screen.Button(b, 200, 20);
        screen.Clip("btnSlider").Clip("Value").Label("frames", 100);
        movie.Load(WriteMovie(m).c_str(), nullptr);
        movie.Update(0, false);
        movie.RegisterState(&menu, "MusicMenu");
        movie.PushMenu("MusicMenu");
    }
    std::string Title(int n) { return movie.GetText(("txtSongTitle" + std::to_string(n)).c_str()); }
    void Click(const char* name) { optionstest::SendEvent(movie, name, RenderFX::CLICKED); }

    DebugMusicLibrary library; // installed before the screen reads its playlists
    // Declared before the movie, which keeps a pointer to it after RegisterState: members are
    // destroyed in reverse order, so the movie goes first.
    MusicMenu menu{"MusicMenu"};
    MenuFX movie;
};

TEST_F(MusicMenuTest, TheRingShowsEightPlaylistsAndEmptyTitlesPastTheLast)
{
    EXPECT_EQ(MusicMenu::g_musicMenu, &menu);
    ASSERT_EQ(menu.GetPlaylistCount(), 10);
    EXPECT_EQ(Title(9), "PlayList - Name 0");
    EXPECT_EQ(Title(16), "PlayList - Name 7");
    // Playlist i has its title in clip 9 + i % 8, wherever the list stands: 5 is in clip 14, 8 in
    // 9 and 9 in 10. Clip 11 would be next for playlist 10, which does not exist, so it is
    // emptied.
    for (int i = 0; i < 5; ++i)
        menu.MoveListDown();
    EXPECT_EQ(menu.GetFirst(), 5);
    // Playlist 5 in the sixth title clip, then the ring goes round.
    EXPECT_EQ(Title(14), "PlayList - Name 5");
    EXPECT_EQ(Title(16), "PlayList - Name 7");
    EXPECT_EQ(Title(9), "PlayList - Name 8");
    EXPECT_EQ(Title(10), "PlayList - Name 9");
    EXPECT_EQ(Title(11), "");
    EXPECT_EQ(Title(13), "");
    for (int i = 0; i < 10; ++i)
        menu.MoveListDown();
    EXPECT_EQ(menu.GetFirst(), 9); // the last playlist stays shown
    Click("btnPlaylist");
    EXPECT_EQ(menu.GetFirst(), 0);
    menu.MoveListUp();
    EXPECT_EQ(menu.GetFirst(), 0);
    EXPECT_EQ(Title(9), "PlayList - Name 0");

    // The buttons count from 1, so with the list at the top the third one picks playlist 2.
    Click("btnSongs3");
    EXPECT_EQ(library.commands, (std::vector<std::string>{"SetPlaylist 2", "Start"}));
    EXPECT_FALSE(RenderFX::IsVisible(movie.Find("btn_play")));
    library.commands.clear();
    Click("btnSongs9"); // no such title
    EXPECT_TRUE(library.commands.empty());
    // Button numbers start at 1, so 0 is free to mean a name that is not a songs button, whether
    // its digit is 0, missing, followed by more characters or behind another prefix.
    EXPECT_EQ(MusicMenu::SongsButtonNumber("btnSongs8"), 8);
    for (const char* bad : {"btnSongs0", "btnSongs12", "btnSongs1x", "btnSongs", "Songs1"})
        EXPECT_EQ(MusicMenu::SongsButtonNumber(bad), 0) << bad;

    menu.Update(MusicMenu::kRefreshMs);
    EXPECT_STREQ(movie.GetText("txtMainSong"), "Track - Name 0");
}

} // namespace
