// The replay screen's bar over replays of short races recorded by the real
// race recorder: the excerpt of a recording, the arrows' rules, the slider's
// seek, play, pause, stop, camera and back, and the upload form's fields.
#include "InRaceMenusFixture.h"

#include "HudMovieWriter.h"
#include "Lib3D/CGameCamera.h"
#include "Menu/GS_InGameMenuFlash.h"
#include "Menu/ReplayMenu.h"
#include "Touchscreen/CTouchScreen.h"
#include "app/AppShell.h"
#include "career/ProfileManager.h"
#include "career/RaceRecorder.h"
#include "game/GameText.h"
#include "game/gxGameState.h"
#include "gameswf/geometry.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

// The race state under the bar: it only holds the touch table's pointers.
class RaceStandIn : public gxGameState
{
public:
    bool isKindOf(int kind) const override { return kind == STATE_KIND_RACE; }
    void Update(int) override {}
};

class ReplayScreenTest : public menutest::InRaceMenusTest
{
protected:
    static constexpr int kCars = 3;

    void SetUp() override
    {
        InRaceMenusTest::SetUp();
        CTouchScreen::Reset();
        game->SetMenuViewport(movie, 0, 0, OS_SCREEN_W, OS_SCREEN_H);
        folders->WriteAsset("Hud_In_Game.swf", tools::WriteHudInGameMovie());
        hud = std::make_unique<MenuFX>();
        hud->Load(folders->AssetPath("Hud_In_Game.swf").c_str(), nullptr);
        ASSERT_NE(hud->GetRoot(), nullptr);
        hud->Update(0, false);
        game->m_pHudFX = hud.get();
        game->PushState(new RaceStandIn());
        NewRace(kCars);
        movie->PushMenu("ReplayMenu");
        bar = &ScreenOf<ReplayMenu>("ReplayMenu");
    }
    void TearDown() override
    {
        game->m_raceRecorder.Uninit();
        game->ClearStateStack();
        game->m_pHudFX = nullptr;
        hud.reset();
        CTouchScreen::Reset();
        InRaceMenusTest::TearDown();
    }

    RaceRecorder& Recorder() { return game->m_raceRecorder; }
    // A race of `seconds` recorded by the recorder, then its replay started
    // as the end menu's replay button starts it.
    void RecordAndReplay(int seconds)
    {
        RaceRecorder& r = Recorder();
        r.Init();
        r.StartRecordRace(game->m_pScene);
        for (int k = 0; k < seconds * 4; ++k)
            r.RecordState(RaceRecorder::kFrameTime, false);
        r.EndRecordRace(true);
        r.SaveRaceResults();
        r.StartReplay(0);
    }
    // The replay played on to its end, as the race state stops it there.
    void PlayToTheEnd()
    {
        RaceRecorder& r = Recorder();
        while (r.UpdateReplayState() != 0)
            r.UpdatePlayback(RaceRecorder::kFrameTime);
        r.PauseReplay();
        r.m_bEndReached = 1;
        ReplayMenu::SetPlayStatus(true);
        game->m_bReplayPaused = 1;
    }
    int Head() { return Recorder().m_nCurrentFrame - Recorder().m_nRingStart; }
    gameswf::character* Clip(const char* name) { return movie->Find(name, bar->GetCharacter()); }
    bool Enabled(const char* name) { return Clip(name)->to_sprite()->get_enabled(); }
    RenderFX::Event Event(const char* name, int type, float localX = 0.f)
    {
        RenderFX::Event e;
        e.character = Clip(name);
        e.name = name;
        e.type = type;
        e.x = localX;
        return e;
    }
    void Click(const char* name)
    {
        RenderFX::Event e = Event(name, RenderFX::CLICKED);
        bar->OnEvent(e);
    }
    // A drag of an arrow with the finger at x pixels of the screen.
    void DragArrow(const char* name, int x)
    {
        CTouchScreen::ClearEvents();
        CTouchScreen::AddTouch(x, 270, 4);
        RenderFX::Event e = Event(name, RenderFX::DRAG);
        bar->OnEvent(e);
    }

    std::unique_ptr<MenuFX> hud;
    ReplayMenu* bar = nullptr;
};

TEST_F(ReplayScreenTest, ARecordedRaceGivesItsExcerptOfAtMost180Seconds)
{
    const struct
    {
        int seconds;
        int start;
        const char* startText;
        const char* endText;
    } cases[] = {
        {0, 0, "0:00", "0:00"}, {150, 0, "0:00", "2:30"}, {180, 0, "0:00", "3:00"}, {300, 40, "2:00", "5:00"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.seconds);
        RecordAndReplay(c.seconds);
        EXPECT_EQ(bar->GetArrowStart(), c.start);
        EXPECT_EQ(bar->GetArrowEnd(), 100);
        EXPECT_EQ(Text("txtStartTime"), c.startText);
        EXPECT_EQ(Text("txtEndTime"), c.endText);
        EXPECT_EQ(Frame("ReplayMenu.btnArrowStart"), c.start);
        EXPECT_EQ(Frame("ReplayMenu.btnArrowEnd"), 0);
        // The replay plays: pause offered, play not.
        EXPECT_TRUE(Enabled("btnPause"));
        EXPECT_FALSE(Enabled("btnPlay"));
    }
    // A step of the replay moves the slider and writes both times.
    Recorder().UpdatePlayback(RaceRecorder::kFrameTime);
    for (int i = 0; i < 4 * 60; ++i)
    {
        Recorder().UpdatePlayback(RaceRecorder::kFrameTime);
        Recorder().UpdateReplayState();
    }
    EXPECT_EQ(Frame("ReplayMenu.btnTimeSlider.Value"), 20); // one minute of five
    EXPECT_EQ(Text("txtCurrentTime"), "1:00");
    EXPECT_EQ(Text("txtFullTime"), "5:00");
}

TEST_F(ReplayScreenTest, ArrowsKeepTheExcerptBetweenFiveAnd180Seconds)
{
    using E = ReplayMenu::Excerpt;
    const float spp = 3.f; // a 300-second replay
    struct Case
    {
        bool startArrow;
        E before;
        int pos;
        E after;
    };
    const Case cases[] = {
        // Within 5 s of the end: both move along, the span kept.
        {true, {20, 60}, 59, {59, 99}},
        // ... until the end reaches 100, where the start stops.
        {true, {20, 98}, 97, {22, 100}},
        // Beyond 180 s: the end is pulled after the start.
        {true, {50, 100}, 10, {10, 70}},
        {true, {50, 100}, 45, {45, 100}},
        // The same for the end arrow, leftwards.
        {false, {40, 80}, 41, {1, 41}},
        {false, {2, 50}, 3, {0, 48}},
        {false, {10, 50}, 90, {30, 90}},
        {false, {40, 80}, 90, {40, 90}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << (c.startArrow ? "start " : "end ") << c.before.start << ".."
                                        << c.before.end << " to " << c.pos);
        const E e = c.startArrow ? ReplayMenu::MoveStartArrow(c.before, c.pos, spp)
                                 : ReplayMenu::MoveEndArrow(c.before, c.pos, spp);
        EXPECT_EQ(e.start, c.after.start);
        EXPECT_EQ(e.end, c.after.end);
    }

    // Through the bar: the finger's x on the slider (220..460 of the stage)
    // is the position, clamped to its ends.
    RecordAndReplay(300);
    ASSERT_EQ(OS_SCREEN_W, 480);
    DragArrow("btnArrowStart", 220 + 24); // 10 %: the end pulled to 70
    EXPECT_EQ(bar->GetArrowStart(), 10);
    EXPECT_EQ(bar->GetArrowEnd(), 70);
    EXPECT_EQ(Frame("ReplayMenu.btnArrowStart"), 10);
    EXPECT_EQ(Frame("ReplayMenu.btnArrowEnd"), 30);
    EXPECT_EQ(Text("txtStartTime"), "0:30");
    EXPECT_EQ(Text("txtEndTime"), "3:30");
    DragArrow("btnArrowEnd", 479); // past the slider's end: 100, the start pushed to 40
    EXPECT_EQ(bar->GetArrowEnd(), 100);
    EXPECT_EQ(bar->GetArrowStart(), 40);
    EXPECT_EQ(ReplayMenu::ArrowPercent(300.f, 220.f, 220.f, nullptr), false);
    int pos = -1;
    EXPECT_FALSE(ReplayMenu::ArrowPercent(300.f, 220.f, 220.f, &pos)); // a slider without width
    EXPECT_EQ(pos, -1);
}

TEST_F(ReplayScreenTest, SliderSeeksOnlyWithinItsExtentAndPlaysFromThere)
{
    RecordAndReplay(60);
    PlayToTheEnd();
    game->m_pScene->m_pCamera->m_nBaseView = 2;
    game->m_pScene->m_pCamera->m_nView = 5;
    game->m_bReplayAutoCamera = 1;
    const float extent = 240.f * 20.f; // twips
    for (float x : {-20.f, extent + 20.f})
    {
        SCOPED_TRACE(x);
        RenderFX::Event press = Event("btnTimeSlider", RenderFX::PRESS, x);
        bar->OnEvent(press);
        EXPECT_FALSE(press.handled);
        EXPECT_EQ(Head(), Recorder().GetFrameCount() - 1);
        EXPECT_TRUE(Recorder().IsReplayPaused());
        EXPECT_EQ(game->m_bReplayCameraChanged, 0);
    }
    RenderFX::Event drag = Event("btnTimeSlider", RenderFX::DRAG, extent / 4.f);
    bar->OnEvent(drag);
    EXPECT_TRUE(drag.handled);
    EXPECT_EQ(Head(), Recorder().GetFrameCount() / 4);
    EXPECT_EQ(Frame("ReplayMenu.btnTimeSlider.Value"), 25);
    EXPECT_FALSE(Recorder().IsReplayPaused());
    EXPECT_EQ(Recorder().m_bEndReached, 0);
    EXPECT_EQ(game->m_bReplayPaused, 0);
    EXPECT_EQ(game->m_pScene->m_pCamera->m_nView, 2);
    EXPECT_EQ(game->m_bReplayAutoCamera, 0);
    EXPECT_EQ(game->m_bReplayCameraChanged, 1);
    EXPECT_TRUE(Enabled("btnPause"));
    EXPECT_FALSE(Enabled("btnPlay"));
}

TEST_F(ReplayScreenTest, PlayPauseCameraAndBack)
{
    RecordAndReplay(20);
    Recorder().UpdatePlayback(RaceRecorder::kFrameTime);
    Recorder().UpdateReplayState();
    game->m_nReplayCamera = 2;

    Click("btnPause");
    EXPECT_TRUE(Recorder().IsReplayPaused());
    EXPECT_EQ(game->m_bReplayPaused, 1);
    EXPECT_TRUE(Enabled("btnPlay"));
    EXPECT_FALSE(Enabled("btnPause"));
    Click("btnCamera"); // ignored while paused
    EXPECT_EQ(game->m_nReplayCamera, 2);

    const int head = Head();
    Click("btnPlay"); // on from where it was paused
    EXPECT_FALSE(Recorder().IsReplayPaused());
    EXPECT_EQ(Head(), head);
    EXPECT_EQ(game->m_bReplayPaused, 0);
    EXPECT_TRUE(Enabled("btnPause"));
    Click("btnCamera");
    EXPECT_EQ(game->m_nReplayCamera, 3);

    // After the end the play button starts the replay again from its first frame.
    PlayToTheEnd();
    EXPECT_GT(Head(), 0);
    Click("btnPlay");
    EXPECT_EQ(Head(), 0);
    EXPECT_EQ(Recorder().m_bEndReached, 0);
    EXPECT_FALSE(Recorder().IsReplayPaused());
    EXPECT_EQ(game->m_bReplayPaused, 0);
    EXPECT_TRUE(Recorder().IsReplayPlaying());

    Recorder().SwitchReplayState(RaceRecorder::REPLAY_IDLE);
    Click("btnBackReplay");
    EXPECT_EQ(Recorder().m_eReplayState, RaceRecorder::REPLAY_PLAYING);
}

TEST_F(ReplayScreenTest, StopRestoresTheRaceAndOpensOneEndMenuOverTheReplay)
{
    Finish(0, 61000);
    game->m_pScene->m_cars[0]->m_nRank = 1;
    RecordAndReplay(30); // the results kept before the replay
    for (const char* path : {"HUD.Home.btnHome", "HUD.wrongDirectionZone"})
        hud->SetVisible(path, false);
    PlayToTheEnd();
    game->m_pScene->m_cars[0]->m_nRank = 3; // what the replay showed last
    game->m_pScene->m_cars[0]->m_nRaceTime = 0;
    const int states = game->StateCount();

    Click("btnStop");
    EXPECT_EQ(game->StateCount(), states + 1);
    auto* menu = dynamic_cast<GS_InGameMenuFlash*>(game->CurrentState());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->m_bKeepRunning, 1);
    EXPECT_FALSE(menu->IsMusicPage());
    for (const char* path : {"HUD.Home.btnHome", "HUD.wrongDirectionZone"})
        EXPECT_TRUE(hud->Find(path)->get_visible()) << path;
    EXPECT_EQ(game->m_pScene->m_cars[0]->m_nRank, 1);
    EXPECT_EQ(game->m_pScene->m_cars[0]->m_nRaceTime, 61000);
    // The replay plays on from its start under the end menu.
    EXPECT_TRUE(Recorder().IsReplayPlaying());
    EXPECT_FALSE(Recorder().IsReplayPaused());
    EXPECT_EQ(Recorder().m_bEndReached, 0);
    EXPECT_EQ(Head(), 0);
    EXPECT_EQ(game->m_bReplayPaused, 0);
}

TEST_F(ReplayScreenTest, UploadFormFieldsAndTheSavedLogin)
{
    CreateProfile(CarSetup());
    auto units = [](const std::string& s) {
        std::vector<uint16_t> u(s.begin(), s.end());
        u.push_back(0);
        return u;
    };
    const std::string longName(45, 'n');
    const std::string password = "s3cretWord";
    EXPECT_TRUE(bar->SetYouTubeText(ReplayMenu::kFieldUser, units(longName).data()));
    EXPECT_TRUE(bar->SetYouTubeText(ReplayMenu::kFieldTitle, units("Lap").data()));
    EXPECT_FALSE(bar->SetYouTubeText(4, units("x").data()));

    // Without a password nothing can be sent.
    bar->UpdateYouTubeInfo();
    EXPECT_EQ(Text("txtYoutubeName"), T(68736) + " " + longName);
    EXPECT_EQ(Text("txtYoutubePass"), T(68737) + " ");
    EXPECT_EQ(Text("txtYoutubeTitle"), T(68738) + " Lap");
    EXPECT_FALSE(Clip("btnSendIt")->get_visible());
    EXPECT_FALSE(Clip("txtSendInfo")->get_visible());
    EXPECT_TRUE(bar->SetYouTubeText(ReplayMenu::kFieldPassword, units(password).data()));
    bar->UpdateYouTubeInfo();
    EXPECT_EQ(Text("txtYoutubePass"), T(68737) + " " + std::string(password.size(), '*'));
    EXPECT_TRUE(Clip("btnSendIt")->get_visible());
    EXPECT_TRUE(Clip("txtSendInfo")->get_visible());

    uint16_t out[ReplayMenu::kUploadFieldSize] = {1};
    for (int field : {-1, 4})
        EXPECT_FALSE(bar->GetYouTubeText(out, field)) << field;
    EXPECT_EQ(out[0], 1); // untouched
    ASSERT_TRUE(bar->GetYouTubeText(out, ReplayMenu::kFieldTitle));
    EXPECT_EQ(UTF16ToUTF8(out), "Lap");

    bar->SetStatusMessage("Sent", true);
    EXPECT_EQ(Text("txtConnectName"), "Sent");
    EXPECT_FALSE(Clip("loading")->get_visible());
    EXPECT_TRUE(Clip("goToReplay")->get_visible());

    // The login goes to the profile cut to its 32 units; the saved file and
    // the log never hold the password in the clear.
    log->Clear();
    bar->SaveYouYubeLoginInformation();
    EXPECT_EQ(UTF16ToUTF8(profiles->GetYouTubeUserName()), longName.substr(0, 31));
    EXPECT_EQ(UTF16ToUTF8(profiles->GetYouTubePassword()), password);
    for (const auto& line : log->Lines())
        EXPECT_EQ(line.text.find(password), std::string::npos) << line.text;
    const std::vector<uint8_t> saved = testsupport::TempFolders::ReadFile(folders->SavePath("Profile.0.tqs"));
    ASSERT_FALSE(saved.empty());
    const std::string bytes(saved.begin(), saved.end());
    std::string wide;
    for (char ch : password)
        wide += std::string{ch, '\0'};
    EXPECT_EQ(bytes.find(wide), std::string::npos);
    EXPECT_EQ(bytes.find(password), std::string::npos);

    // A new bar starts from the profile's login.
    ReplayMenu again("ReplayMenu");
    again.Create();
    ASSERT_TRUE(again.GetYouTubeText(out, ReplayMenu::kFieldPassword));
    EXPECT_EQ(UTF16ToUTF8(out), password);
    ASSERT_TRUE(again.GetYouTubeText(out, ReplayMenu::kFieldTitle));
    EXPECT_EQ(out[0], 0);
}

} // namespace
