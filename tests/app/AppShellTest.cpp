/*
 * Calls the app shell's entry points as the host would, from start, frames, pause and resume to
 * touches, keys, storage paths and quit, and checks what they do to the Game. Results are read
 * from the journal the recording states write, the log, the host's call counts and the touch
 * queue. The shell keeps its state in globals such as g_pMainGameClass, Orientation and
 * m_bPauseApp, so a test sets those it depends on. Frames do game work only after a start that
 * succeeded, outside a pause and before the quit. The quit frees the Game, so a test that quits
 * must also clear its own game pointer.
 */
#include "Touchscreen/CTouchScreen.h"
#include "app/AppShell.h"
#include "app/StoragePaths.h"
#include "game/GS_ResumeManager.h"
#include "game/Game.h"
#include "platform/ProcessExit.h"
#include "support/GameFixture.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using testsupport::GameFixture;
using testsupport::RecordingState;
using testsupport::TempFolders;

namespace
{

// A queued event without its pointer id, so that a whole queue can be compared with a list. Type 0
// is a press, 1 a move and 3 a release.
struct QueuedTouch
{
    int type, x, y;
    bool operator==(const QueuedTouch& o) const { return type == o.type && x == o.x && y == o.y; }
};

// Copies the queue without processing it, so the events are still there for a later
// ProcessMouseEventQueue.
std::vector<QueuedTouch> QueuedTouches()
{
    std::vector<QueuedTouch> out;
    for (int i = 0; i < CTouchScreen::s_MouseEvenQueueLength; ++i)
    {
        const MouseEvent& e = CTouchScreen::s_MouseEventQueue[i];
        out.push_back({e.type, e.x, e.y});
    }
    return out;
}

class AppShellTest : public GameFixture
{
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        CTouchScreen::Reset();
    }
    void TearDown() override
    {
        CTouchScreen::Reset();
        GameFixture::TearDown();
    }
};

TEST_F(AppShellTest, NoFrameRunsBeforeTheStart)
{
    // 0 is also the answer while the app is paused and after the quit.
    EXPECT_EQ(appUpdate(), 0);
}

TEST_F(AppShellTest, ThreeRenderCallsAfterAResumeDoNoGameWork)
{
    StartApp();
    game->PushState(NewState("Menu", STATE_KIND_MENU));
    appPause();
    EXPECT_EQ(appUpdate(), 0);
    // A paused call does no frame, but it still reports the callback as finished.
    EXPECT_EQ(mTimeCallbackFinished, 1);
    appResume();
    // The first resume pushed the resume manager above the menu.
    ASSERT_TRUE(game->CurrentState()->isKindOf(STATE_KIND_RESUME));
    // Pushing the menu and the pause have written lines of their own.
    journal.clear();
    // The resume sets m_timerForResume to 3. Each of these calls takes one off and answers 1
    // without reaching a state.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(appUpdate(), 1) << i;
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(m_timerForResume, 0);
    EXPECT_EQ(m_bPauseApp, 0);
    EXPECT_TRUE(log->Contains("CorVane", "--- APPPAUSE ---"));
    EXPECT_TRUE(log->Contains("CorVane", "--- APPRESUME ---"));
    // The fourth runs a frame (of the resume manager).
    const int stepBefore = static_cast<GS_ResumeManager*>(game->CurrentState())->m_nStep;
    appUpdate();
    EXPECT_EQ(static_cast<GS_ResumeManager*>(game->CurrentState())->m_nStep, stepBefore + 1);
}

// One row of the key table: the key, the current screen's name and the orientation go in, and the
// taps and the background request are expected out.
struct TapCase
{
    int key;
    const char* screen;
    int orientation;
    std::vector<std::pair<int, int>> taps; // press and release at each point
    // The value expected in IsRequestToSendAppBackground, which is zeroed before each row.
    int backgroundRequest;
};

TEST_F(AppShellTest, ANewContextIsReloadedWhereItArrives)
{
    StartApp();
    game->PushState(NewState("Race", STATE_KIND_RACE));
    constexpr const char* kLine = "A new OpenGL context: the textures and buffers of the old one are forgotten and "
                                  "made again";
    // The same context again: only the flag is stored.
    appOnNewContext(0);
    EXPECT_FALSE(game->CurrentState()->isKindOf(STATE_KIND_RESUME));
    EXPECT_FALSE(log->Contains("CORVANE", kLine));

    // Replaces the real context, so the reload that follows works on one that has none of the old
    // textures and buffers.
    ASSERT_TRUE(egl->Recreate());
    appOnNewContext(1);
    EXPECT_EQ(m_bOGLLostContext, 1);
    EXPECT_TRUE(log->Contains("CORVANE", kLine));
    ASSERT_TRUE(game->CurrentState()->isKindOf(STATE_KIND_RESUME));
    // The resume manager keeps the kind of the state it covers, here the race.
    EXPECT_EQ(static_cast<GS_ResumeManager*>(game->CurrentState())->m_nInterruptedKind, STATE_KIND_RACE);
    // A second one during the reload replaces it: one resume manager over the race.
    appOnNewContext(1);
    EXPECT_TRUE(game->CurrentState()->isKindOf(STATE_KIND_RESUME));
    // Had the second call stacked another one, the parent would be a resume manager instead of the
    // race.
    EXPECT_TRUE(game->ParentState()->isKindOf(STATE_KIND_RACE));
    // The limit of ten makes a reload that never ends fail the check below instead of hanging the
    // test.
    for (int i = 0; i < 10 && game->CurrentState()->isKindOf(STATE_KIND_RESUME); ++i)
        appUpdate();
    EXPECT_TRUE(game->CurrentState()->isKindOf(STATE_KIND_RACE));

    // While paused the resume reloads.
    appPause();
    appOnNewContext(1);
    // Nothing is pushed while the app is paused. The new context is remembered until appResume
    // puts the resume manager on top.
    EXPECT_TRUE(game->CurrentState()->isKindOf(STATE_KIND_RACE));
    appResume();
    EXPECT_TRUE(game->CurrentState()->isKindOf(STATE_KIND_RESUME));
}

TEST_F(AppShellTest, BackAndMenuKeysTapFixedPoints)
{
    // The menu key is 82 and the back key 4. They work by queuing taps where the current screen
    // has its buttons, so a row breaks if a button moves. The two CarDealer rows show the reversed
    // orientation: 800 - 35 = 765 and 480 - 20 = 460.
    const TapCase cases[] = {
        {82, "HUD", 1, {{35, 20}}, 0},
        {82, "PauseMenu", 1, {{530, 280}, {100, 140}}, 0},
        {82, "MainMenu", 1, {}, 0},
        {4, "MainMenu", 1, {}, 1},
        {4, "GS_Splash", -1, {}, 1},
        {4, "Exit_Menu", 1, {{600, 330}}, 0},
        {4, "PauseMenu", 1, {{680, 140}, {500, 250}}, 0},
        {4, "XPR_SEC", -1, {{25, 450}}, 0},
        {4, "EndMenu", 1, {{90, 410}}, 0},
        {4, "ReplayMenu", -1, {{740, 30}}, 0},
        {4, "CarDealer", 1, {{35, 20}}, 0},
        {4, "CarDealer", -1, {{765, 460}}, 0},
    };
    for (const TapCase& c : cases)
    {
        CTouchScreen::Reset();
        OS_SCREEN_W = 800;
        OS_SCREEN_H = 480;
        Orientation = c.orientation;
        IsRequestToSendAppBackground = 0;
        MySetCurrentState(c.screen);
        // 0 means the key was handled, even on a screen where it taps nothing.
        EXPECT_EQ(getState(c.key), 0);
        std::vector<QueuedTouch> expected;
        for (const auto& p : c.taps)
        {
            expected.push_back({0, p.first, p.second});
            expected.push_back({3, p.first, p.second});
        }
        EXPECT_EQ(QueuedTouches(), expected) << c.key << " " << c.screen << " " << c.orientation;
        EXPECT_EQ(IsRequestToSendAppBackground, c.backgroundRequest) << c.screen;
    }
    // The count covers the whole table, so exactly one row may stop the sounds.
    EXPECT_EQ(host->Count("StopAllSounds"), 1); // BACK on the promotion screen
}

TEST_F(AppShellTest, OtherKeysChangeNothing)
{
    MySetCurrentState("HUD");
    // Set beforehand, so that a key which cleared the request would be noticed as well as one that
    // made it.
    IsRequestToSendAppBackground = 1;
    // 3, 5, 81 and 83 are the direct neighbours of the two handled keys. The answer 1 tells the
    // host that the key was not used.
    for (int key : {0, 3, 5, 24, 81, 83})
        EXPECT_EQ(getState(key), 1) << key;
    EXPECT_TRUE(QueuedTouches().empty());
    EXPECT_EQ(IsRequestToSendAppBackground, 1);
}

TEST_F(AppShellTest, OrientationReportsNeedTheProfileSetting)
{
    StartGame();
    Enable_Orientation = 0;
    // With the setting off the report is dropped whole: neither the shell's value nor the game's
    // changes.
    appSetHostOrientation(-1);
    EXPECT_EQ(Orientation, 1);
    EXPECT_EQ(game->m_nOrientation, 1);
    EXPECT_TRUE(log->Contains("Orientation not Enable for this proffile", "0000"));

    Enable_Orientation = 1;
    appSetHostOrientation(-1);
    EXPECT_EQ(Orientation, -1);
    // The shell says -1 where the game uses 3, one of the orientations in which touches are
    // mirrored.
    EXPECT_EQ(game->m_nOrientation, 3);
    EXPECT_TRUE(log->Contains("Orientation", "Orientation REVERSE MODE"));
}

TEST_F(AppShellTest, OrientationAndStopReportsWithoutAGameAreIgnored)
{
    g_appAlive = 1; // the host started the shell, but no Game was made
    Enable_Orientation = 1;
    appSetHostOrientation(-1);
    EXPECT_EQ(Orientation, -1); // the host's report is still kept
    EXPECT_TRUE(log->Contains("Orientation", "Orientation REVERSE MODE"));
    // Has to return quietly when there is no Game to pass the stop to.
    setStopOnMusic(3, 0);
    OS_SCREEN_W = 800;
    OS_SCREEN_H = 480;
    MySetCurrentState("CarDealer");
    EXPECT_EQ(getState(4), 0);
    // The mirrored tap needs only the shell's own Orientation, so the back key works without a
    // Game.
    EXPECT_EQ(QueuedTouches(), (std::vector<QueuedTouch>{{0, 765, 460}, {3, 765, 460}}));

    appPause();
    EXPECT_EQ(m_bPauseApp, 1);
    EXPECT_EQ(appUpdate(), 0);
    appResume();
    EXPECT_EQ(m_bPauseApp, 0);
    EXPECT_EQ(m_timerForResume, 3);
    // Set by hand to show that it is cleared again without a Game.
    m_bOpenIGM = 1;
    FocusChanged(0);
    FocusChanged(1);
    // Three calls use up the resume timer. The fourth would run a frame, but finds no Game and
    // still answers 1.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(appUpdate(), 1) << i;
    EXPECT_EQ(m_timerForResume, 0);
    EXPECT_EQ(m_bOpenIGM, 0);
    EXPECT_EQ(mTimeCallbackFinished, 1);
    EXPECT_EQ(g_pMainGameClass, nullptr);
    EXPECT_FALSE(log->Contains("CORVANE", "Notification Pause"));
}

TEST_F(AppShellTest, AFailedStartLeavesTheHalfBuiltGameAlone)
{
    // A global that an earlier test may have changed. It has to start at 0 for the check at the
    // end to mean anything.
    g_ResumePlayBack = 0;
    // No "shaderSettings.bar": the render-state presets cannot be read.
    EXPECT_EQ(appInit(), 0);
    // A failed appInit still leaves its Game in g_pMainGameClass.
    game = g_pMainGameClass; // freed by the fixture
    g_appAlive = 1;
    ASSERT_NE(game, nullptr);
    // This flag, not the pointer, tells that the Game can be used. The calls below find a Game
    // that is not null and must still leave it alone.
    EXPECT_FALSE(g_bGameInitOk);
    EXPECT_TRUE(log->Contains("CORVANE", "Failed to initialize 3D shaders!"));
    EXPECT_FALSE(log->Contains("CORVANE", "App initialized successfully"));
    EXPECT_EQ(game->StateCount(), 0);

    // A state on the half-built Game hears nothing of the pause, the resume,
    // the focus reports and the frames after them.
    game->PushState(NewState("Menu", STATE_KIND_MENU));
    journal.clear();
    appPause();
    appResume();
    FocusChanged(0);
    FocusChanged(1);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(appUpdate(), 1) << i;
    // The message is built only when the check fails, so front() is not called on an empty
    // journal.
    EXPECT_TRUE(journal.empty()) << journal.front();
    EXPECT_EQ(game->StateCount(), 1); // no resume manager
    EXPECT_FALSE(game->CurrentState()->isKindOf(STATE_KIND_RESUME));
    EXPECT_EQ(game->m_bTouchInvalidation, 0);
    EXPECT_EQ(game->m_bSuspended, 0);
    EXPECT_EQ(g_ResumePlayBack, 0);
    EXPECT_FALSE(log->Contains("CORVANE", "Notification Pause"));
    g_ResumePlayBack = 0;
}

TEST_F(AppShellTest, TouchesArePointerSafeAndQueued)
{
    // The arguments are the action, x, y and the pointer. Action 1 is a press, 2 a move and 0 a
    // release, and they are queued as types 0, 1 and 3.
    appOnTouch(1, 10, 20, 0);
    EXPECT_EQ(mouseLButtHeld[0], 1);
    // Pointers 8 and -1 have no place in mouseLButtHeld and must not be used as an index into it.
    appOnTouch(1, 10, 20, 8);  // queued, not recorded
    appOnTouch(1, 10, 20, -1); // queued, not recorded
    appOnTouch(2, 11, 21, 0);
    EXPECT_EQ(g_xcoord, 11);
    appOnTouch(0, 11, 21, 0);
    appOnTouch(7, 11, 21, 0); // unknown action
    EXPECT_EQ(mouseLButtHeld[0], 0);
    // Three presses, one move and one release. The unknown action added nothing.
    const std::vector<QueuedTouch> expected = {{0, 10, 20}, {0, 10, 20}, {0, 10, 20}, {1, 11, 21}, {3, 11, 21}};
    EXPECT_EQ(QueuedTouches(), expected);
    EXPECT_TRUE(log->Contains("CORVANE", "TouchPhaseBegan, x = 10, y = 20, pointerId = 0"));
    EXPECT_TRUE(log->Contains("CORVANE", "TouchPhaseEnded, x = 11, y = 21, pointerId = 0"));
}

TEST_F(AppShellTest, TouchesAreClampedToTheGamesScreenAtTheEntry)
{
    OS_SCREEN_W = 800;
    OS_SCREEN_H = 480;
    struct Case
    {
        int x, y;
        int queuedX, queuedY;
    };
    // Coordinates end up within 0 to 799 and 0 to 479. Without that, 70000 would not fit a 16-bit
    // field and would wrap to 70000 - 65536 = 4464.
    const Case cases[] = {
        {INT_MAX, 0, 799, 0},     {-5, -7, 0, 0},      {70000, 300, 799, 300},
        {400, INT_MIN, 400, 0},   {10, 479, 10, 479},  {799, 480, 799, 479},
        {INT_MIN, INT_MAX, 0, 479},
    };
    for (const Case& c : cases)
    {
        CTouchScreen::Reset();
        // Gives the move a known start, so the horizontal delta is the clamped x less 10, for
        // example 799 - 10 = 789.
        appOnTouch(1, 10, 10, 0);
        appOnTouch(2, c.x, c.y, 0);
        const std::vector<QueuedTouch> queued = QueuedTouches();
        // Stops the test here, because the next line reads the second entry.
        ASSERT_EQ(queued.size(), 2u);
        EXPECT_EQ(queued[1], (QueuedTouch{1, c.queuedX, c.queuedY})) << c.x << ", " << c.y;
        // The move as the frame dispatches it, in the table's 16-bit fields.
        CTouchScreen::ProcessMouseEventQueue();
        EXPECT_EQ(CTouchScreen::s_tMouseX, c.queuedX) << c.x;
        EXPECT_EQ(CTouchScreen::s_tMouseY, c.queuedY) << c.y;
        EXPECT_EQ(CTouchScreen::s_tMouseDX, c.queuedX - 10) << c.x;
        // Clears the held flag for the next case. The event itself is never processed, as the
        // reset at the top of the loop drops it.
        appOnTouch(0, c.x, c.y, 0);
    }
}

TEST_F(AppShellTest, ScreenSizeKeepsTheLargerSideAsWidth)
{
    // A portrait size is turned round, so the width is the larger side whichever way the host
    // reports it.
    SetScreenSize(480, 800);
    int w = 0, h = 0;
    GetScreenSize(&w, &h);
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 480);
}

TEST_F(AppShellTest, CurrentMenuNameIsBounded)
{
    const std::string longName(200, 'M');
    MySetCurrentState(longName.c_str());
    // The name is cut to leave room for its terminator.
    EXPECT_EQ(std::string(MyGetCurrentState()), longName.substr(0, kCurrentMenuSize - 1));
    MySetCurrentState("HUD");
    // A short name after a long one leaves no tail of the old name behind.
    EXPECT_STREQ(MyGetCurrentState(), "HUD");
}

TEST_F(AppShellTest, SavePathsAreBoundedByTheirBuffer)
{
    char out[16];
    EXPECT_FALSE(GetSaveFilePath(out, sizeof(out), "a-very-long-file-name.sav"));
    // The file name alone has 25 characters, so it cannot fit in 16. The result is an empty string
    // rather than a cut path, which would name some other file.
    EXPECT_STREQ(out, "");
    char big[512];
    ASSERT_TRUE(GetSaveFilePath(big, sizeof(big), "data.sav"));
    EXPECT_EQ(std::string(big), folders->SavePath("data.sav"));
    // This variant looks in the asset folder, not the save folder.
    ASSERT_TRUE(GetSaveFilePath_Kst(big, sizeof(big), "oconf.bar"));
    EXPECT_EQ(std::string(big), folders->AssetPath("oconf.bar"));
}

TEST_F(AppShellTest, TheStartCreatesAMissingSaveFolderWithItsParents)
{
    const std::string deep = folders->Saves() + "/new/deeper";
    // Has to be set before StartApp, which reads it and creates the folder.
    setenv("TARMIQ_SAVE_DIR", deep.c_str(), 1);
    StartApp();
    EXPECT_TRUE(std::filesystem::is_directory(deep));
    // 0 is success; the last check of the path tests has -1 for a save that was refused.
    EXPECT_EQ(game->SaveSettingData(), 0);
    EXPECT_TRUE(TempFolders::Exists(deep + "/data.sav"));

    // A file where the folder should be: refused with a line naming both.
    const std::string blocked = folders->Saves() + "/file";
    folders->WriteSave("file", {1});
    // Writes the recorded folder directly, so CreateSaveFolder can be tried on it without a second
    // start. Its parent is a plain file, which is why the system answers "Not a directory".
    std::snprintf(g_savePath, sizeof(g_savePath), "%s/sub", blocked.c_str());
    EXPECT_FALSE(CreateSaveFolder());
    EXPECT_TRUE(
        log->Contains("CORVANE", "the save folder " + blocked + "/sub cannot be created: Not a directory"));
}

TEST_F(AppShellTest, ASaveFolderTooLongForItsBufferIsRefusedEverywhere)
{
    std::string longFolder = folders->Saves() + "/";
    // Stops at least 10 characters beyond the limit, so the path is still too long when the last
    // slash is taken off.
    while (longFolder.size() < kSavePathSize + 10)
        longFolder += "long-folder-name/";
    longFolder.pop_back();
    // The folder really exists, so a refusal can only come from its length, and the last check can
    // prove that nothing was written into it.
    ASSERT_TRUE(std::filesystem::create_directories(longFolder));
    setenv("TARMIQ_SAVE_DIR", longFolder.c_str(), 1);
    // Roomy enough for the long folder and the file name, so it is not the caller's buffer that
    // causes the refusal.
    char path[kSavePathSize + 128];
    for (bool recorded : {false, true})
    {
        // Before the shell records the folders, and after it refused this one.
        g_savePath[0] = '\0';
        if (recorded)
        {
            EXPECT_FALSE(InitStoragePaths());
        }
        EXPECT_STREQ(g_savePath, "");
        EXPECT_FALSE(GetSaveFilePath(path, sizeof(path), "data.sav")) << recorded;
        EXPECT_STREQ(path, "");
        EXPECT_FALSE(GetSaveFolder(path, sizeof(path)));
        EXPECT_FALSE(CreateSaveFolder());
    }
    EXPECT_TRUE(log->Contains("CORVANE", "the save folder path is too long: nothing is saved"));
    StartGame();
    // The save fails as a whole instead of going to a shortened path.
    EXPECT_EQ(game->SaveSettingData(), -1);
    EXPECT_TRUE(std::filesystem::is_empty(longFolder));
}

struct LanguageCase
{
    int host;
    int language;
};

TEST_F(AppShellTest, PhoneLanguageMapsTheHostAnswer)
{
    StartGame();
    // Answers from 1 to 6 are taken as they are. Anything else, on either side of the range,
    // becomes language 1.
    const LanguageCase cases[] = {{1, 1}, {2, 2}, {6, 6}, {7, 1}, {0, 1}, {8, 1}, {-3, 1}};
    for (const LanguageCase& c : cases)
    {
        host->SetAnswer("DetectPhoneLang", c.host);
        EXPECT_EQ(game->GetPhoneLanguage(), c.language) << c.host;
    }
    // The log has the host's own answer, 7, not the 1 it was mapped to.
    EXPECT_TRUE(log->Contains("CORVANE", "and My Language is......  7"));
}

// Atomic, because the quit can run on a thread other than the one that reads the count.
std::atomic<int> s_exitCalls{0};
// Stands in for the end of the process. It returns, so the code after a quit goes on running and
// can be checked.
void RecordExit(int code)
{
    EXPECT_EQ(code, 0);
    ++s_exitCalls;
}

TEST_F(AppShellTest, DestroyFreesTheGameAndEndsTheProcessEachTime)
{
    StartGame();
    game->PushState(NewState("A"));
    s_exitCalls = 0;
    platform::SetExitHandler(&RecordExit);
    appDestroy();
    game = nullptr; // freed by appDestroy
    EXPECT_EQ(g_pMainGameClass, nullptr);
    // There is no Game left to free, but the process is still ended, which makes the count 2.
    appDestroy();
    platform::SetExitHandler(nullptr);
    EXPECT_EQ(s_exitCalls, 2);
    EXPECT_EQ(appUpdate(), 0); // no frame starts after the quit
}

// Holds a frame open inside a state's update on one thread and quits on another. The quit may free
// the Game only after that frame has ended.
TEST_F(AppShellTest, AQuitFromAnotherThreadWaitsForTheFrameInProgress)
{
    StartApp();
    RecordingState* race = NewState("Race");
    std::promise<void> entered;
    std::promise<void> release;
    std::shared_future<void> go = release.get_future().share();
    bool first = true;
    race->onUpdate = [&]
    {
        // Setting a promise a second time throws, so only the first update takes part.
        if (!first)
            return;
        first = false;
        entered.set_value();
        go.wait();
    };
    game->PushState(race);
    s_exitCalls = 0;
    platform::SetExitHandler(&RecordExit);
    std::thread renderer([] { appUpdate(); });
    // The quit starts only once the frame is known to be inside the update. Otherwise it could
    // come first and leave no frame to wait for.
    entered.get_future().wait();
    std::thread quit([] { appDestroy(); });
    // Gives the quit time to do harm if it did not wait: the exit count would be 1 and the Game
    // pointer null.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(s_exitCalls, 0) << "the quit did not wait for the frame";
    EXPECT_EQ(g_pMainGameClass, game);
    // Must come before the joins: the renderer waits for it, and the quit waits for the renderer.
    release.set_value();
    renderer.join();
    quit.join();
    game = nullptr; // freed by the quit
    platform::SetExitHandler(nullptr);
    EXPECT_EQ(s_exitCalls, 1);
    // The frame ended (its render) before the quit freed the state.
    const auto render = std::find(journal.begin(), journal.end(), "Race: Render");
    const auto freed = std::find(journal.begin(), journal.end(), "Race: delete");
    // A missing render line would give the end of the journal, which is not before the delete
    // line, so that case fails too.
    EXPECT_TRUE(render < freed && freed != journal.end());
    journal.clear();
    EXPECT_EQ(appUpdate(), 0);
    EXPECT_TRUE(journal.empty());
}

// Here the quit is asked for from inside the frame, on the frame's own thread. Waiting for the
// frame would then never end, so nativeExit returns at once and appUpdate does the quitting when
// the frame is over.
TEST_F(AppShellTest, AQuitAskedForDuringAFrameEndsTheProcessAfterTheFrame)
{
    StartGame();
    // Frames leave a Game alone while this is false, and this test makes its Game without appInit.
    g_bGameInitOk = true;
    RecordingState* state = NewState("A");
    bool asked = false;
    state->onUpdate = [&]
    {
        if (asked)
            return;
        asked = true;
        nativeExit();
        // Shows that nativeExit came back and the rest of the update still ran.
        journal.push_back("after the quit was asked for");
    };
    game->PushState(state);
    s_exitCalls = 0;
    platform::SetExitHandler(&RecordExit);
    const int result = appUpdate();
    platform::SetExitHandler(nullptr);
    game = nullptr; // freed by the quit
    // The frame did run, but the answer is already the one of a shell that has quit.
    EXPECT_EQ(result, 0);
    EXPECT_EQ(s_exitCalls, 1);
    EXPECT_EQ(g_pMainGameClass, nullptr);
    // The frame ran to its end (the state drew) before the Game went.
    EXPECT_THAT(journal, ::testing::ElementsAre("A: Create", "A: Update 16", "after the quit was asked for",
                                                "A: Render", "A: Release", "A: delete"));
    EXPECT_EQ(appUpdate(), 0); // no frame starts after the quit
}

} // namespace

namespace
{

TEST_F(AppShellTest, TheStartRunsTheIntroScreenForSixUpdates)
{
    StartApp();
    EXPECT_TRUE(log->Contains("CORVANE", "App initialized successfully"));
    EXPECT_EQ(host->Count("DetectPhoneLang"), 1);
    EXPECT_EQ(host->Count("LoadMovie(tarmiq.mp4)"), 1);
    ASSERT_NE(game->CurrentState(), nullptr);
    EXPECT_TRUE(game->CurrentState()->isKindOf(STATE_KIND_INTRO));

    // Five updates leave the intro screen in place, each 16 ms after the last. The sixth, after
    // the loop, is the one that leaves it.
    for (int frame = 0; frame < 5; ++frame)
    {
        clock->Advance(16);
        EXPECT_EQ(appUpdate(), 1);
        EXPECT_TRUE(game->CurrentState()->isKindOf(STATE_KIND_INTRO)) << frame;
    }
    // The intro screen drew opaque white.
    EXPECT_EQ(egl->PixelRGBA(400, 240), 0xFFFFFFFFu);
    clock->Advance(16);
    appUpdate(); // the sixth update changes to the legal notice
    EXPECT_FALSE(game->CurrentState()->isKindOf(STATE_KIND_INTRO));
    // The next state replaced the intro; had it been pushed on top, the count would be 2.
    EXPECT_EQ(game->StateCount(), 1);
}

} // namespace
