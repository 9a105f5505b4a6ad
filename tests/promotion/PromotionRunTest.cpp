// The promotion module driven through its entry functions over the demo
// promotion set, on a headless 480 x 320 context (so surface pixels of the
// portrait screen are logical units): the frames from loading to browsing,
// taps and the back key, the unloading, the OpenGL state given back, the
// pointer rules, the free entry functions and the configuration download.
#include "PromotionFixture.h"

#include "promotion/src/XPRAD.h"
#include "promotion/src/XPRGlobals.h"
#include "promotion/src/cXPR.h"
#include "promotion/src/download/XPRUpdater.h"
#include "promotion/src/drawing/XPRTexture.h"
#include "promotion/src/images/UIImage.h"
#include "promotion/src/pages/WhatsNewViewController.h"
#include "promotion/src/pages/cGameInformation.h"
#include "promotion/src/records/XPRGame.h"
#include "promotion/src/sprites/ASpriteXPR.h"
#include "promotion/src/touch/TouchManager.h"
#include "promotion/src/util/XPRSettings.h"

#include "support/EglContext.h"
#include "support/LoopbackHttpServer.h"
#include "support/TestClock.h"

#include "ByteWriter.h"
#include "DemoPromotion.h"
#include "PromotionFilesWriter.h"

#include <GLES/gl.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{

using xpr::cXPR;
using StateStep = std::pair<int, int>;

// Drives the module through an XPRAD object the way a host would: Start sends the game
// information, initialises and enters, Step runs frames, and X() looks into the controller the
// entry object made. Tests compare the controller's state, the surface pixels and the OpenGL state
// with what is expected.
class PromotionRun : public promotiontest::PromotionFixture
{
protected:
    void SetUp() override
    {
        m_egl = std::make_unique<testsupport::EglContext>(480, 320);
        ASSERT_TRUE(m_egl->Ok()) << "no headless EGL context";
        PromotionFixture::SetUp();
        m_xpr.reset(); // the entry object makes its own controller
        m_clock = std::make_unique<testsupport::TestClock>(10000);
        // XPR_init overwrites these globals, so they are kept here for TearDown.
        m_savedScales = {SCREEN_WIDTH_SCALE, SCREEN_HEIGHT_SCALE};
        std::string error;
        // The files have to be in place before the module starts loading.
        ASSERT_TRUE(tools::WriteDemoPromotion(DataDir() + "/", error)) << error;
        m_entry = std::make_unique<XPRAD>();
    }

    void TearDown() override
    {
        m_entry.reset(); // its textures go before the context
        // Inside the class m_xpr means the fixture's member; the qualified name is the global
        // controller of the free entry functions. It is still set only if a test ended before
        // releasing it.
        if (::m_xpr)
            ::XPR_release();
        m_clock.reset();
        SCREEN_WIDTH_SCALE = m_savedScales.first;
        SCREEN_HEIGHT_SCALE = m_savedScales.second;
        PromotionFixture::TearDown();
        m_egl.reset();
    }

    // With 320 and 480 the touch coordinates need no scaling. The module does not run yet after
    // this: the first Step takes it into allocation.
    void Start(int a = 320, int b = 480)
    {
        m_entry->XPRSendGameInfo(0, "1.1.3", DataDir().c_str());
        m_entry->XPR_init(DataDir().c_str(), DataDir().c_str(), a, b);
        m_entry->XPR_enter(0);
    }

    // One frame 60 ms after the last: update and draw.
    int Step(int n = 1)
    {
        // Gives the result of the last update, 0 once the run has finished, which is why loops
        // wait with Step() != 0.
        int result = 0;
        for (int i = 0; i < n; ++i)
        {
            m_clock->Advance(60);
            result = m_entry->XPR_update();
            m_entry->XPR_draw();
        }
        return result;
    }

    // Frames until browsing: the state and step after each update.
    std::vector<StateStep> RunToBrowse()
    {
        std::vector<StateStep> trace;
        // The limit ends a run that never reaches browsing; the trace then shows where it stuck.
        while (trace.size() < 200 && m_entry->XPR_GetState() != cXPR::kStateBrowse)
        {
            Step();
            trace.push_back({X().m_state, X().m_step});
        }
        return trace;
    }

    // A frame runs between press and release, so an update sees the finger down before it is
    // lifted, and another lets the release take effect.
    void Tap(int x, int y)
    {
        m_entry->XPR_touchPressed(0, x, y, 1);
        Step();
        m_entry->XPR_touchReleased(0, x, y);
        Step();
    }

    // This is the entry object's controller; the fixture's own m_xpr was released in SetUp.
    cXPR& X() const { return *m_entry->Controller(); }
    const xpr::TouchPoint& Point() const { return *X().m_touchManager->getTouchPoint(0); }

    // The pixels of the surface whose colour is within 30 of rgb.
    int CountColour(std::array<uint8_t, 3> rgb) const
    {
        // A wanted channel of 200 accepts 170 to 230. Alpha is skipped, and black pixels count too
        // if the wanted colour is dark enough.
        const std::vector<uint8_t> px = m_egl->ReadRGBA();
        int n = 0;
        for (size_t o = 0; o + 3 < px.size(); o += 4)
            if (std::abs(px[o] - rgb[0]) <= 30 && std::abs(px[o + 1] - rgb[1]) <= 30 &&
                std::abs(px[o + 2] - rgb[2]) <= 30)
                ++n;
        return n;
    }

    std::unique_ptr<testsupport::EglContext> m_egl;
    std::unique_ptr<testsupport::TestClock> m_clock;
    std::unique_ptr<XPRAD> m_entry;
    std::pair<int, int> m_savedScales;
};

// A game's OpenGL state that differs from the module's in every item.
void SetGameState(GLuint texture)
{
    // Most values here also differ from OpenGL's defaults, so a module that merely reset the state
    // instead of restoring it would be noticed.
    glAlphaFunc(GL_LESS, 0.5f);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_BLEND);
    glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, static_cast<GLfloat>(GL_REPLACE));
    glEnable(GL_CULL_FACE);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisable(GL_TEXTURE_2D);
    glViewport(3, 4, 100, 50);
    glEnable(GL_DEPTH_TEST);
    glBlendFunc(GL_ONE, GL_ZERO);
    // Masking a single channel shows whether the four mask values are kept separately.
    glColorMask(GL_TRUE, GL_FALSE, GL_TRUE, GL_TRUE);
    glEnable(GL_SCISSOR_TEST);
    glScissor(1, 2, 30, 40);
    glEnableClientState(GL_COLOR_ARRAY);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrthof(0.f, 10.f, 0.f, 20.f, -1.f, 1.f);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(1.f, 2.f, 3.f);
    // The mode itself is part of the state: it is left on the texture matrix after the other two
    // matrices were changed.
    glMatrixMode(GL_TEXTURE);
    glBindTexture(GL_TEXTURE_2D, texture);
    glClearColor(0.1f, 0.2f, 0.3f, 0.4f);
    glColor4f(0.25f, 0.5f, 0.75f, 1.f);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
}

// Follows one whole run and checks its visible results on the way: the order of the steps, the
// lists, the drawn covers, a page opened and closed, and the release of the parts. The OpenGL
// state taken before the start is compared at the end.
TEST_F(PromotionRun, DemoSetRunsFromLoadingToBrowsingAndBackOut)
{
    GLuint gameTexture = 0;
    glGenTextures(1, &gameTexture);
    SetGameState(gameTexture);
    // Both snapshots must be taken before Start, because XPR_init already sets the module's own
    // state.
    GLStateXPR before;
    before.Save();
    GLStateAroundXPR beforeAround;
    beforeAround.Save();

    Start();
    // One step per update: allocation 0 .. 7, loading 1 .. 14 (3 and 4 in one
    // update, step 6 once per game and once more), then browsing.
    std::vector<StateStep> want;
    for (int s = 1; s <= 7; ++s)
        want.push_back({cXPR::kStateAlloc, s});
    // The eighth update finishes allocation: the step is back at 1 and loading is asked for, but
    // m_state follows only in the next update. The trace shows the state after each update, hence
    // this mixed pair.
    want.push_back({cXPR::kStateAlloc, 1});
    want.insert(want.end(), {{2, 2}, {2, 3}, {2, 5}, {2, 6}});
    for (int g = 0; g < tools::kDemoPromotionGames; ++g)
        want.push_back({2, 6});
    for (int s = 7; s <= 14; ++s)
        want.push_back({2, s});
    // The same delay at the other end: step 14 appears a second time before the state turns to
    // browsing. With G games the trace has 22 + G entries, far below the limit of RunToBrowse.
    want.push_back({2, 14});
    want.push_back({cXPR::kStateBrowse, 14});
    EXPECT_EQ(RunToBrowse(), want);

    ASSERT_EQ(m_entry->XPR_GetState(), cXPR::kStateBrowse);
    EXPECT_EQ(X().m_gameCount, tools::kDemoPromotionGames);
    EXPECT_EQ(X().m_listBSCount, 3);
    EXPECT_EQ(X().m_listWNCount, 3);
    EXPECT_EQ(X().m_listFYCount, 2);
    EXPECT_EQ(X().m_listCatalogCount, tools::kDemoPromotionGames);
    EXPECT_EQ(X().m_selectedView, X().m_pageBS.get());
    const int demo = tools::kDemoPromotionDemoGame;
    EXPECT_TRUE(X().m_games[demo]->hasDemoAndFilesSlow()) << "the demo files were unpacked";

    Step(30); // the covers come to rest
    const std::vector<tools::DemoPromotionGame>& games = tools::DemoPromotionGames();
    // The index points into the current list, not into m_games, so the game is fetched through the
    // list.
    xpr::XPRGame* middle = X().GetGameList()[X().GetGameIndex()];
    ASSERT_EQ(middle, X().m_games[0].get()) << "the BS page starts on its best game";
    EXPECT_GT(CountColour(games[0].cover), 2000) << "the middle cover is drawn";
    EXPECT_GT(CountColour(tools::DemoPromotionFrameColor(26)), 1000) << "the tab bar is drawn";

    // A tap on the middle cover opens its page; back returns to the BS page.
    const auto& box = middle->GetSplash()->m_corners;
    // The middle is the mean of the four corners: x values of 100, 200, 100 and 200 add 25 + 50 +
    // 25 + 50 = 150. Dividing before adding loses less than one unit per corner, which does not
    // matter on a cover.
    int cx = 0, cy = 0;
    for (const auto& c : box)
    {
        cx += static_cast<int>(c.x) / 4;
        cy += static_cast<int>(c.y) / 4;
    }
    Tap(cx, cy);
    // The page change takes more than the frame of the release.
    Step(2);
    ASSERT_TRUE(X().m_gameInfo->m_visible);
    EXPECT_EQ(X().m_paintedView, X().m_gameInfo.get());
    EXPECT_EQ(X().m_gameInfo->m_game, middle);
    m_entry->XPR_BackKey();
    Step(2);
    EXPECT_FALSE(X().m_gameInfo->m_visible);
    EXPECT_EQ(X().m_selectedView, X().m_pageBS.get());
    EXPECT_EQ(m_entry->XPR_GetState(), cXPR::kStateBrowse);

    // Back again leaves: unloading, then finished.
    m_entry->XPR_BackKey();
    Step(2);
    EXPECT_TRUE(m_entry->isXPR_Unloading());
    int updates = 0;
    // Unloading is spread over updates. The limit of 500 keeps a run that never finishes from
    // hanging the test.
    while (Step() != 0 && updates < 500)
        ++updates;
    EXPECT_EQ(m_entry->XPR_GetState(), cXPR::kStateFinished);
    EXPECT_EQ(m_entry->XPR_update(), 0);
    // The controller itself lives until XPR_release, so its emptied members can still be examined.
    EXPECT_EQ(X().m_hudSprite, nullptr);
    EXPECT_EQ(X().m_graphics, nullptr);
    EXPECT_EQ(X().m_pageBS, nullptr);
    EXPECT_EQ(X().m_tabBar, nullptr);
    EXPECT_EQ(X().m_fontTitle, nullptr);
    EXPECT_EQ(X().m_updater, nullptr);
    // The array keeps its slots; only the games in them are gone.
    EXPECT_TRUE(std::all_of(X().m_games.begin(), X().m_games.end(), [](const auto& g) { return !g; }));

    m_entry->XPR_deInit();
    m_entry->XPR_deInit(); // runs the unloading again: nothing is freed twice
    // Taken after the second XPR_deInit, so restoring twice must also leave the host's values in
    // place.
    GLStateXPR after;
    after.Save();
    GLStateAroundXPR afterAround;
    afterAround.Save();
    EXPECT_TRUE(after == before);
    EXPECT_TRUE(afterAround == beforeAround);
    m_entry->XPR_release();
    EXPECT_FALSE(m_entry->isXPR_Active());
    glDeleteTextures(1, &gameTexture);
}

// Start is not called, so the entry object has no controller and each function has to cope with
// that.
TEST_F(PromotionRun, EntryFunctionsWithoutAControllerDoNothing)
{
    EXPECT_EQ(m_entry->XPR_update(), 0);
    m_entry->XPR_draw();
    m_entry->XPR_touchPressed(0, 10, 10, 1);
    m_entry->XPR_touchMoved(0, 40, 10);
    m_entry->XPR_touchReleased(0, 40, 10);
    m_entry->XPR_BackKey();
    m_entry->XPR_resume();
    m_entry->XPR_pause();
    GLint viewport[4] = {};
    // The odd size makes a wrong restore visible: any saved or default viewport would hardly be 70
    // wide.
    glViewport(5, 6, 70, 80);
    m_entry->XPR_deInit(); // nothing saved: nothing restored
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 70);
    m_entry->XPR_release();
    EXPECT_EQ(m_entry->XPR_GetState(), cXPR::kStateFinished);
    EXPECT_FALSE(m_entry->isXPR_Active());
    EXPECT_FALSE(m_entry->isXPR_Unloading());
    const char* text = "info";
    // Compares addresses: the very pointer passed in has to come back, not an equal text.
    EXPECT_EQ(m_entry->XPRInfoSender_sendInfo(text), text);
}

TEST_F(PromotionRun, ScalesAreTheSmallerAndLargerSurfaceSize)
{
    struct Case
    {
        int a, b, width, height;
    };
    // The order of the two sizes does not matter, and 0 x 0 falls back to 320 x 480. For 800 x 480
    // the width scale is 480 and the height scale 800.
    for (const Case& c :
         {Case{480, 320, 320, 480}, Case{320, 480, 320, 480}, Case{0, 0, 320, 480}, Case{800, 480, 480, 800}})
    {
        m_entry->XPR_init(DataDir().c_str(), DataDir().c_str(), c.a, c.b);
        EXPECT_EQ(SCREEN_WIDTH_SCALE, c.width) << c.a << " x " << c.b;
        EXPECT_EQ(SCREEN_HEIGHT_SCALE, c.height) << c.a << " x " << c.b;
        // Each case ends its controller, so the next one starts from nothing.
        m_entry->XPR_deInit();
        m_entry->XPR_release();
    }
}

// Presses are taken only while the module runs and is not unloading, and -1 stands for no
// position.
TEST_F(PromotionRun, PointerInputCountsOnlyForAPressOfPointerZero)
{
    Start();
    m_entry->XPR_touchPressed(0, 50, 60, 1); // state -2: nothing
    EXPECT_EQ(Point().pressX, -1);
    Step(); // allocation
    ASSERT_EQ(m_entry->XPR_GetState(), cXPR::kStateAlloc);

    struct Case
    {
        const char* what;
        char action; // p press, m move, r release
        int pointer, x, y;
        int pressX, currentX, releaseX;
    };
    // The rows are one sequence, each starting from what the row before left behind. The presses
    // and releases at x = 0 show that zero is a real position and not "none": the last row leaves
    // releaseX at 0 while the press and current positions go back to -1.
    const Case cases[] = {
        {"a release without a press", 'r', 0, 30, 40, -1, -1, -1},
        {"a move without a press", 'm', 0, 30, 40, -1, -1, -1},
        {"a press of pointer 1", 'p', 1, 30, 40, -1, -1, -1},
        {"a press at x = 0", 'p', 0, 0, 40, 0, 0, -1},
        {"a move after it", 'm', 0, 20, 40, 0, 20, -1},
        {"a release of pointer 1", 'r', 1, 25, 40, 0, 20, -1},
        {"its release at x = 0", 'r', 0, 0, 40, -1, -1, 0},
    };
    for (const Case& c : cases)
    {
        if (c.action == 'p')
            m_entry->XPR_touchPressed(c.pointer, c.x, c.y, 1);
        else if (c.action == 'm')
            m_entry->XPR_touchMoved(c.pointer, c.x, c.y);
        else
            m_entry->XPR_touchReleased(c.pointer, c.x, c.y);
        EXPECT_EQ(Point().pressX, c.pressX) << c.what;
        EXPECT_EQ(Point().currentX, c.currentX) << c.what;
        EXPECT_EQ(Point().releaseX, c.releaseX) << c.what;
    }

    // The last row left pressX at -1, so the check below shows that the new press was ignored.
    X().setState(cXPR::kStateUnloading);
    Step();
    ASSERT_TRUE(m_entry->isXPR_Unloading());
    m_entry->XPR_touchPressed(0, 50, 60, 1);
    EXPECT_EQ(Point().pressX, -1);
}

TEST_F(PromotionRun, SurfacePixelsAreScaledIntoTheLogicalScreen)
{
    m_entry->XPR_init(DataDir().c_str(), DataDir().c_str(), 800, 480);
    m_entry->XPR_enter(0);
    // A press before the first update would be ignored.
    Step();
    // The last pixel of both sides. Truncation keeps it on the last logical unit, inside 0 to 319
    // and 0 to 479.
    m_entry->XPR_touchPressed(0, 479, 799, 1);
    EXPECT_EQ(Point().pressX, 319); // 479 x 320 / 480 = 319.33
    EXPECT_EQ(Point().pressY, 479); // 799 x 480 / 800 = 479.4
}

TEST_F(PromotionRun, MovesOnACoverPageMustGoFurtherThan14Units)
{
    Start();
    RunToBrowse();
    // The covers should be at rest, so that only the finger decides what happens.
    Step(30);
    m_entry->XPR_touchPressed(0, 100, 300, 1);
    // Both moves are measured from 100, since the first does not change currentX: 114 - 100 = 14
    // is not enough, 115 - 100 = 15 is.
    m_entry->XPR_touchMoved(0, 114, 300);
    EXPECT_EQ(Point().currentX, 100) << "14 units are not a move";
    m_entry->XPR_touchMoved(0, 115, 300);
    EXPECT_EQ(Point().currentX, 115);
    m_entry->XPR_touchReleased(0, 115, 300);
}

TEST_F(PromotionRun, EnterIsRefusedUntilTheRunHasFinished)
{
    Start();
    Step();
    // The updater's address shows whether the module was rebuilt; an unchanged pointer means the
    // refused call touched nothing.
    const xpr::XPRUpdater* updater = X().m_updater.get();
    ASSERT_NE(updater, nullptr);
    // A language index other than the running 0, so that a call taken by mistake would show in
    // m_languageIndex.
    m_entry->XPR_enter(3);
    EXPECT_TRUE(m_log.Contains("XPR", "enter refused"));
    EXPECT_EQ(X().m_updater.get(), updater);
    EXPECT_EQ(X().m_languageIndex, 0);
    EXPECT_EQ(X().m_state, cXPR::kStateAlloc);

    // Once finished, a new run starts with a fresh drawing layer and touch manager.
    X().setState(cXPR::kStateUnloading);
    while (Step() != 0)
        ;
    ASSERT_EQ(X().m_graphics, nullptr);
    m_entry->XPR_enter(0);
    EXPECT_NE(X().m_graphics, nullptr);
    EXPECT_EQ(RunToBrowse().back().first, cXPR::kStateBrowse);
}

// Texture names are plain numbers that a new context gives out again. A module that still deleted
// its old names would destroy textures belonging to someone else.
TEST_F(PromotionRun, AModuleReplacedAfterAContextLossLeavesTheNewTexturesAlone)
{
    Start();
    RunToBrowse();
    const GLuint spriteTexture = X().m_hudSprite->getTextureName();
    ASSERT_NE(spriteTexture, 0u);

    ASSERT_TRUE(m_egl->Recreate());
    // Must come before XPR_deInit, which would otherwise release textures by their old numbers.
    xpr::UIImage::ForgetTextureNames(); // what the game does when its context is lost
    std::vector<GLuint> fresh(64);
    glGenTextures(static_cast<GLsizei>(fresh.size()), fresh.data());
    const uint8_t texel[4] = {1, 2, 3, 4};
    for (GLuint name : fresh)
    {
        // glGenTextures only reserves a name; it becomes a texture when first bound, and
        // glIsTexture below would say false without this.
        glBindTexture(GL_TEXTURE_2D, name);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    }
    // Unless the sprite's old number is among the new ones, the check at the end would prove
    // nothing.
    ASSERT_NE(std::find(fresh.begin(), fresh.end(), spriteTexture), fresh.end())
        << "the new context hands out the old numbers";

    m_entry->XPR_deInit();
    m_entry->XPR_release();
    for (GLuint name : fresh)
        EXPECT_TRUE(glIsTexture(name)) << name;
    glDeleteTextures(static_cast<GLsizei>(fresh.size()), fresh.data());
}

// Unlike XPRAD, the free XPR_init stores the two sizes in the order given: 480 stays the width
// scale.
TEST_F(PromotionRun, FreeEntryFunctionsKeepTheSizesAndFilterTheBackKey)
{
    ::XPR_init(DataDir().c_str(), DataDir().c_str(), 480, 320);
    EXPECT_EQ(SCREEN_WIDTH_SCALE, 480);
    EXPECT_EQ(SCREEN_HEIGHT_SCALE, 320);
    ::XPR_enter(0);
    ASSERT_TRUE(::isXPR_Active());
    struct Case
    {
        uint32_t gap;
        bool second;
    };
    // A second back key 500 ms after the first is dropped; one 900 ms after it counts.
    for (const Case& c : {Case{500, false}, Case{900, true}})
    {
        // Puts enough time between the cases that the first press of each is accepted.
        m_clock->Advance(1000);
        ::XPR_BackKey();
        // No update runs here to consume the flag, so the test clears it by hand before the next
        // press.
        EXPECT_TRUE(::m_xpr->m_backPressed);
        ::m_xpr->m_backPressed = false;
        m_clock->Advance(c.gap);
        ::XPR_BackKey();
        EXPECT_EQ(::m_xpr->m_backPressed, c.second) << c.gap << " ms apart";
        ::m_xpr->m_backPressed = false;
    }
    EXPECT_EQ(::XPR_update(), 1);
    EXPECT_EQ(::XPR_GetState(), cXPR::kStateAlloc);
    ::XPR_deInit();
    // After XPR_deInit the controller still exists and reports finished; only XPR_release removes
    // it.
    EXPECT_EQ(::XPR_GetState(), cXPR::kStateFinished);
    ::XPR_release();
    EXPECT_FALSE(::isXPR_Active());
    EXPECT_EQ(::XPR_update(), 0);
}

// Adds a local HTTP server and points the module's settings at it, so a download runs without
// outside hosts. Poke brings the controller to the point where the download begins; the tests
// queue the server's answer before that.
class PromotionDownload : public PromotionRun
{
protected:
    void SetUp() override
    {
        PromotionRun::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(m_server.Start());
        xpr::XPRSettings settings;
        settings.promotionHost = "127.0.0.1";
        settings.packageHost = "127.0.0.1";
        // Known only after the server has started, so the settings are filled in afterwards.
        settings.port = m_server.Port();
        settings.downloaderEnabled = true;
        settings.downloadDeadlineMs = 3000;
        xpr::SetXPRSettings(settings);
    }
    void TearDown() override
    {
        m_server.Stop();
        // The settings are global and would otherwise still name the stopped server in the next
        // test.
        xpr::ResetXPRSettings();
        PromotionRun::TearDown();
    }
    // Allocation done, loading about to read the configuration: then state 4.
    void Poke()
    {
        Start();
        // Eight updates are the whole allocation, as the trace of the demo run shows. Loading is
        // then asked for but not yet entered, so setState can still put the download in its place.
        Step(8);
        ASSERT_EQ(X().m_nextState, cXPR::kStateLoading);
        X().setState(cXPR::kStatePoke);
    }
    testsupport::LoopbackHttpServer m_server;
};

// Each update moves one state on: the request, the finished download, then loading. The stored
// file must hold exactly the bytes the server sent.
TEST_F(PromotionDownload, AConfigurationArrivesThenLoadingFollows)
{
    tools::PromotionConfig config;
    tools::PromotedGameEntry entry;
    entry.code = "NEW1";
    config.games.push_back(entry);
    const std::vector<uint8_t> bytes = tools::WriteXprConfig(config);
    // The answer is queued before Poke, since the next update already asks for it.
    m_server.Push(testsupport::LoopbackHttpServer::Ok(bytes));
    Poke();
    Step(); // state 4: the download
    EXPECT_EQ(X().m_state, cXPR::kStatePoke);
    EXPECT_EQ(X().m_updater->getState(), xpr::XPRUpdater::kStateReady);
    Step(); // state 5: ready
    EXPECT_EQ(X().m_state, cXPR::kStateGrabConfig);
    Step();
    EXPECT_EQ(X().m_state, cXPR::kStateLoading);
    // One request is enough; loading afterwards does not ask again.
    EXPECT_EQ(m_server.Requests().size(), 1u);
    EXPECT_EQ(ReadData("XPRCFG_EN_US"), bytes);
    EXPECT_EQ(RunToBrowse().back().first, cXPR::kStateBrowse);
}

TEST_F(PromotionDownload, AStalledServerIsLeftAtTheDeadline)
{
    xpr::XPRSettings settings = xpr::GetXPRSettings();
    // Shortens the 3000 ms of SetUp before the download starts, so that the wait stays brief.
    settings.downloadDeadlineMs = 300;
    xpr::SetXPRSettings(settings);
    m_server.Push(testsupport::LoopbackHttpServer::Stall());
    Poke();
    // The same three updates as for a download that arrives: a missing answer does not hold the
    // module back.
    Step(3);
    EXPECT_EQ(X().m_state, cXPR::kStateLoading);
    // Nothing may be stored from a failed download, so loading goes on with the files already in
    // the folder.
    EXPECT_FALSE(DataExists("XPRCFG_EN_US"));
    EXPECT_EQ(RunToBrowse().back().first, cXPR::kStateBrowse) << "the games already held are shown";
}

} // namespace
