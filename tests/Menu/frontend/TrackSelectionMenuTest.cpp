// The track choice: the carousel over the menu order, the weather and
// direction buttons, the commit of "btnChooseTrack", on the demo front end's clips.
#include "QuickRaceFixture.h"

#include "Lib3D/Sprite.h"
#include "Menu/frontend/TrackSelectionMenu.h"
#include "app/AppLog.h"
#include "game/Game.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quickracetest
{
namespace
{
constexpr const char* kChoose = "TrackSelectionScreen.btnChooseTrack";
constexpr const char* kLeftArrow = "TrackSelectionScreen.btnLeftArrow";
constexpr const char* kRightArrow = "TrackSelectionScreen.btnRightArrow";

class TrackChoiceTest : public QuickRaceTest
{
protected:
    void SetUp() override
    {
        QuickRaceTest::SetUp();
        if (HasFatalFailure())
            return;
        // Menu order: fixed, then open (by index), then locked: fixed, open,
        // forward, locked.
        open = AddQuickRaceTrack(20, TrackDesc::kAvailable, true, 1500, false, true);
        locked = AddQuickRaceTrack(21, TrackDesc::kLocked, false, 2500, false, true);
        fixed = AddQuickRaceTrack(22, TrackDesc::kFixed);
        forward = AddQuickRaceTrack(23, TrackDesc::kAvailable, false, 3500, false, true);
    }
    std::vector<int> Shown() const
    {
        const int* a = TrackSelectionMenu::m_ArrayTrackIndex;
        return {a[0], a[1], a[2]};
    }
    void Open(int track, bool hostSetup)
    {
        game->m_bHostSetup = hostSetup ? 1 : 0;
        AbstractMenu::m_nCrtTrackSelection = track;
        Push("TrackSelectionMenu");
    }
    void Frames(int n, int ms)
    {
        game->m_nFrameTime = ms;
        for (int i = 0; i < n; ++i)
            tracksMenu->Update();
    }

    int open = 0, locked = 0, fixed = 0, forward = 0;
};

TEST_F(TrackChoiceTest, TheHostFlagLeavesOutTheFixedTracks)
{
    // The quick race (flag set): no fixed track before the first open one.
    Open(open, true);
    EXPECT_EQ(Shown(), (std::vector<int>{open, open, forward}));
    Frames(1, 16); // the arrows follow the carousel's step
    EXPECT_FALSE(Visible(*tracksMenu, kLeftArrow));
    EXPECT_TRUE(Visible(*tracksMenu, kRightArrow));
    Pop();
    // Hosting a multiplayer game (flag clear): every track is listed.
    Open(open, false);
    EXPECT_EQ(Shown(), (std::vector<int>{fixed, open, forward}));
    Frames(1, 16);
    EXPECT_TRUE(Visible(*tracksMenu, kLeftArrow));
    EXPECT_TRUE(Visible(*tracksMenu, kRightArrow));
    // The last track: no next one.
    AbstractMenu::m_nCrtTrackSelection = locked;
    Pop();
    Push("TrackSelectionMenu");
    EXPECT_EQ(Shown(), (std::vector<int>{forward, locked, locked}));
    Frames(1, 16);
    EXPECT_TRUE(Visible(*tracksMenu, kLeftArrow));
    EXPECT_FALSE(Visible(*tracksMenu, kRightArrow));
}

TEST_F(TrackChoiceTest, WeatherAndDirectionButtonsGiveTheVariant)
{
    struct Case
    {
        const char* what;
        int track;
        std::vector<const char*> clicks;
        int variant, weather;
    } cases[] = {
        {"snow, then reverse", 0, {"btnSnow", "btnReverse"}, 3, 2},
        {"snow, reverse, then sun", 0, {"btnSnow", "btnReverse", "btnSun"}, 2, 0},
        {"rain", 0, {"btnDrop"}, 1, 1},
        {"reverse, then rain", 0, {"btnReverse", "btnDrop"}, 3, 1},
        {"reverse, then normal in the rain", 0, {"btnReverse", "btnDrop", "btnNormal"}, 1, 1},
        {"sun", 0, {"btnSnow", "btnSun"}, 0, 0},
        // A track without reverse layouts never keeps a reverse variant.
        {"reverse without reverse layouts", 1, {"btnReverse"}, 0, 0},
        {"snow and reverse without reverse layouts", 1, {"btnSnow", "btnReverse"}, 1, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const int track = c.track == 0 ? open : forward;
        game->m_nWeather = 0;
        game->m_nTrackVariant = 0;
        Open(track, true);
        for (const char* button : c.clicks)
            Click(*tracksMenu, (std::string("TrackSelectionScreen.") + button).c_str());
        EXPECT_EQ(TrackSelectionMenu::m_NewTrackRaceType, c.variant);
        EXPECT_EQ(TrackSelectionMenu::m_NewTrackWeather, c.weather);
        EXPECT_EQ(game->m_nTrackVariant, 0); // nothing is taken before the choice
        EXPECT_EQ(Visible(*tracksMenu, "TrackSelectionScreen.btnReverse"), c.track == 0);
        ASSERT_TRUE(Send(*tracksMenu, kChoose, RenderFX::RELEASE));
        EXPECT_EQ(game->m_nTrackVariant, c.variant);
        EXPECT_EQ(game->m_nWeather, c.weather);
        EXPECT_EQ(game->m_nTrackIndex, track);
        EXPECT_EQ(AbstractMenu::m_nCrtTrackSelection, track);
        EXPECT_EQ(game->m_nQRTrack, track);
        EXPECT_EQ(game->m_nQRTrackVariant, c.variant);
        EXPECT_EQ(game->m_nQRWeather, c.weather);
        Pop();
    }
    // A saved reverse variant on a track without reverse layouts is shown forward.
    game->m_nTrackVariant = 3;
    game->m_nWeather = 1;
    Open(forward, true);
    EXPECT_EQ(TrackSelectionMenu::m_NewTrackRaceType, 1);
    EXPECT_TRUE(AtLabel(*tracksMenu, "TrackSelectionScreen.btnNormal", "Selected"));
    Click(*tracksMenu, "TrackSelectionScreen.btnReverse");
    EXPECT_EQ(TrackSelectionMenu::m_NewTrackRaceType, 1);
    EXPECT_TRUE(AtLabel(*tracksMenu, "TrackSelectionScreen.btnNormal", "Clicked"));
    EXPECT_TRUE(AtLabel(*tracksMenu, "TrackSelectionScreen.btnReverse", "Idle"));
}

TEST_F(TrackChoiceTest, ALockedTrackIsShownDisabledAndNeverTaken)
{
    Open(locked, false);
    EXPECT_TRUE(AtLabel(*tracksMenu, kChoose, "Disabled"));
    EXPECT_TRUE(Visible(*tracksMenu, "AllFiles.File2.btnLockedOverlay"));
    EXPECT_FALSE(Visible(*tracksMenu, "AllFiles.File1.btnLockedOverlay"));
    game->m_nTrackIndex = open;
    Send(*tracksMenu, kChoose, RenderFX::RELEASE);
    EXPECT_EQ(game->m_nTrackIndex, open);
    game->m_nTrackIndex = open;
    Send(*tracksMenu, kChoose, RenderFX::FOCUS_OUT);
    EXPECT_EQ(game->m_nTrackIndex, open);
    // Stepping to an open track takes it.
    Click(*tracksMenu, kLeftArrow);
    EXPECT_EQ(TrackSelectionMenu::m_NewTrackIndex, forward);
    EXPECT_TRUE(AtLabel(*tracksMenu, kChoose, "Idle"));
    Send(*tracksMenu, kChoose, RenderFX::RELEASE);
    EXPECT_EQ(game->m_nTrackIndex, forward);
    // Without the quick-race screen stacked the saved copy stays.
    EXPECT_EQ(game->m_nQRTrack, 0);
}

TEST_F(TrackChoiceTest, ADragThrownLeftBringsInTheNextTrack)
{
    Open(open, true);
    ASSERT_EQ(tracksMenu->GetCarousel().position, 50);
    // The drag area is the stage's width: half of it moves a quarter of a track.
    Pointer(400);
    Send(*tracksMenu, "AllFiles.btnDrag", RenderFX::PRESS);
    Pointer(160);
    Send(*tracksMenu, "AllFiles.btnDrag", RenderFX::DRAG);
    EXPECT_EQ(tracksMenu->GetCarousel().position, 75);
    Lift(); // a release has left the touch table
    Send(*tracksMenu, "AllFiles.btnDrag", RenderFX::RELEASE);
    EXPECT_EQ(tracksMenu->GetCarousel().direction, +1);
    Frames(40, 40);
    EXPECT_EQ(TrackSelectionMenu::m_NewTrackIndex, forward);
    EXPECT_EQ(tracksMenu->GetCarousel().position, 50);
    EXPECT_EQ(Frame(*tracksMenu, "AllFiles"), 50);
    EXPECT_EQ(Shown(), (std::vector<int>{open, forward, locked}));
    // Nothing is taken by the carousel alone.
    EXPECT_EQ(game->m_nTrackIndex, open);

    // Thrown right from the first track it cannot pass rest.
    Click(*tracksMenu, kLeftArrow);
    ASSERT_EQ(TrackSelectionMenu::m_NewTrackIndex, open);
    Pointer(100);
    Send(*tracksMenu, "AllFiles.btnDrag", RenderFX::PRESS);
    Pointer(400);
    Send(*tracksMenu, "AllFiles.btnDrag", RenderFX::DRAG);
    EXPECT_EQ(tracksMenu->GetCarousel().position, 50);
    Lift();
    Send(*tracksMenu, "AllFiles.btnDrag", RenderFX::RELEASE);
    Frames(40, 40);
    EXPECT_EQ(TrackSelectionMenu::m_NewTrackIndex, open);
}

TEST_F(TrackChoiceTest, AnArrowPressedWhileTheCarouselMovesIsRefused)
{
    Open(open, true);
    Pointer(400);
    Send(*tracksMenu, "AllFiles.btnDrag", RenderFX::PRESS);
    Pointer(300);
    Send(*tracksMenu, "AllFiles.btnDrag", RenderFX::DRAG);
    Lift();
    Send(*tracksMenu, "AllFiles.btnDrag", RenderFX::RELEASE);
    ASSERT_NE(tracksMenu->GetCarousel().direction, 0);
    Send(*tracksMenu, kRightArrow, RenderFX::PRESS);
    EXPECT_FALSE(Send(*tracksMenu, kRightArrow, RenderFX::RELEASE));
    // At rest a tap on the drag area leaves it at rest and the arrows work.
    Frames(40, 40);
    Pointer(240);
    Send(*tracksMenu, "AllFiles.btnDrag", RenderFX::PRESS);
    Send(*tracksMenu, "AllFiles.btnDrag", RenderFX::RELEASE);
    Frames(5, 40);
    EXPECT_EQ(tracksMenu->GetCarousel().position, 50);
    EXPECT_EQ(tracksMenu->GetCarousel().direction, 0);
    Send(*tracksMenu, kRightArrow, RenderFX::PRESS);
    EXPECT_TRUE(Send(*tracksMenu, kRightArrow, RenderFX::RELEASE));
}

TEST_F(TrackChoiceTest, TheShownTracksSpritesStepOncePerTick)
{
    Open(open, true); // open is shown twice: no previous track
    Sprite* centre = tracks.m_tracks[static_cast<size_t>(open)].m_pMenuSprite.get();
    Sprite* next = tracks.m_tracks[static_cast<size_t>(forward)].m_pMenuSprite.get();
    Sprite* hidden = tracks.m_tracks[static_cast<size_t>(locked)].m_pMenuSprite.get();
    Frames(1, 99);
    EXPECT_EQ(centre->GetCurrentAnimation(0), -1); // not started before the first 100 ms
    Frames(1, 1);
    EXPECT_EQ(centre->GetCurrentAnimation(0), 0);
    EXPECT_EQ(centre->GetCurrentAnimationFrame(0), 1); // once, not twice
    EXPECT_EQ(next->GetCurrentAnimation(1), 1);
    EXPECT_EQ(next->GetCurrentAnimationFrame(1), 1);
    EXPECT_EQ(hidden->GetCurrentAnimation(0), -1);
    // The direction buttons start the centre's normal or reverse animation.
    Click(*tracksMenu, "TrackSelectionScreen.btnReverse");
    EXPECT_EQ(centre->GetCurrentAnimation(0), 1);
    Click(*tracksMenu, "TrackSelectionScreen.btnNormal");
    EXPECT_EQ(centre->GetCurrentAnimation(0), 0);
}

TEST_F(TrackChoiceTest, NoTrackLeavesTheScreenEmptyAndTheRaceAlone)
{
    tracks.m_tracks.clear();
    tracks.m_menuOrder.clear();
    game->m_nTrackIndex = 2;
    Open(-1, true);
    Frames(1, 16);
    EXPECT_EQ(TrackSelectionMenu::m_NewTrackIndex, -1);
    EXPECT_EQ(Shown(), (std::vector<int>{-1, -1, -1}));
    EXPECT_EQ(Text(*tracksMenu, "AllFiles.File2.TrackName"), "");
    EXPECT_TRUE(AtLabel(*tracksMenu, kChoose, "Disabled"));
    EXPECT_FALSE(Visible(*tracksMenu, kLeftArrow));
    EXPECT_FALSE(Visible(*tracksMenu, kRightArrow));
    Click(*tracksMenu, kRightArrow);
    Send(*tracksMenu, kChoose, RenderFX::RELEASE);
    Frames(3, 40);
    EXPECT_EQ(game->m_nTrackIndex, 2);
}

TEST_F(TrackChoiceTest, ASingleTrackHoldsTheCarouselAtRest)
{
    // Every other track is left out of the quick race's list.
    for (int other : {forward, locked})
        tracks.m_tracks[static_cast<size_t>(other)].m_nAvailability = TrackDesc::kFixed;
    tracks.SortTrackForMenu();
    Open(open, true);
    EXPECT_EQ(Shown(), (std::vector<int>{open, open, open}));
    Pointer(400);
    Send(*tracksMenu, "AllFiles.btnDrag", RenderFX::PRESS);
    Pointer(100);
    Send(*tracksMenu, "AllFiles.btnDrag", RenderFX::DRAG);
    Lift();
    Send(*tracksMenu, "AllFiles.btnDrag", RenderFX::RELEASE);
    Frames(40, 40);
    EXPECT_EQ(tracksMenu->GetCarousel().position, 50);
    EXPECT_EQ(TrackSelectionMenu::m_NewTrackIndex, open);
    EXPECT_FALSE(Visible(*tracksMenu, kLeftArrow));
    EXPECT_FALSE(Visible(*tracksMenu, kRightArrow));
}

TEST(TrackChoiceUnbound, TheCarouselStepIsSafeBeforeTheClipsAreFound)
{
    // Create and Show run UpdateDrag: an unbound screen has nothing to move.
    TrackSelectionMenu screen;
    screen.UpdateDrag();
    screen.Update();
    RenderFX::Event e;
    e.type = RenderFX::DRAG;
    screen.OnEvent(e);
    EXPECT_EQ(screen.GetCarousel().position, 50);
}

// A front end whose track screen lacks its carousel ("AllFiles"): the screen
// says so once and shows no panel, and its choose button still takes the track.
class TrackChoiceWithoutCarouselTest : public TrackChoiceTest
{
protected:
    void Tweak(tools::ScreenMovie& movie) const override
    {
        ASSERT_TRUE(movie.root.RemovePath("TrackSelectionMenu.AllFiles"));
    }
};

TEST_F(TrackChoiceWithoutCarouselTest, IsLoggedAndTheChoiceStillTakesTheTrack)
{
    Open(open, true);
    Frames(3, 40);
    EXPECT_EQ(Clip(*tracksMenu, "AllFiles"), nullptr);
    EXPECT_EQ(log->Count(kLogTag, "Track selection: the screen has no clip \"AllFiles\": the tracks' panels are left out"),
              1);
    ASSERT_TRUE(Send(*tracksMenu, kChoose, RenderFX::RELEASE));
    EXPECT_EQ(game->m_nTrackIndex, open);
}

} // namespace
} // namespace quickracetest
