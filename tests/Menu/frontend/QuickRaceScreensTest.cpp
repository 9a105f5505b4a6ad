// The quick race's set-up screen with the saved set-up, and the mode, class,
// time-attack and ghost screens, on the demo front end's clips.
#include "QuickRaceFixture.h"

#include "Menu/CarRenderingMenu.h"
#include "Menu/frontend/GhostTypeMenu.h"
#include "Menu/frontend/QR_ClassMenu.h"
#include "Menu/frontend/QR_MainMenu.h"
#include "Menu/frontend/QR_ModeMenu.h"
#include "Menu/frontend/QuickRaceSetup.h"
#include "Menu/frontend/TimeAttackMenu.h"
#include "Menu/frontend/TrackSelectionMenu.h"
#include "game/Game.h"
#include "gameswf/character.h"
#include "gameswf/sprite_instance.h"
#include "network/NetworkManagerWLAN.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace quickracetest
{
namespace
{
constexpr int kMaxOpponents = 11; // the fixture's 12 cars
constexpr const char* kModeRight = "QRMiddle.GameModeSelection.btnRightArrow";
constexpr const char* kModeLeft = "QRMiddle.GameModeSelection.btnLeftArrow";
constexpr const char* kLapsLeft = "QRMiddle.LapsNumber.btnLeftArrow";
constexpr const char* kLapsRight = "QRMiddle.LapsNumber.btnRightArrow";
constexpr const char* kOpponentsLeft = "QRMiddle.OpponentsNumber.btnLeftArrow";
constexpr const char* kOpponentsRight = "QRMiddle.OpponentsNumber.btnRightArrow";

std::string Utf8(const std::u16string& s)
{
    return std::string(s.begin(), s.end());
}

class QuickRaceSetUpTest : public QuickRaceTest
{
protected:
    void SetUp() override
    {
        QuickRaceTest::SetUp();
        if (HasFatalFailure())
            return;
        first = AddQuickRaceTrack(10, TrackDesc::kAvailable);
        rally = AddQuickRaceTrack(11, TrackDesc::kAvailable, true, 2345, true);
        game->m_nQRTrack = first;
        game->m_nQROpponents = kMaxOpponents;
    }
    // The saved set-up of a quick race in mode m with its defaults.
    void SaveMode(int m, int opponents, int laps)
    {
        game->m_nQRGameMode = m;
        game->m_nQROpponents = opponents;
        game->m_nQRLaps = laps;
    }

    int first = 0;
    int rally = 0;
};

TEST_F(QuickRaceSetUpTest, ModeArrowsNeverSelectDragOrLicence)
{
    Push("QR_MainMenu");
    std::vector<int> right, left;
    for (int i = 0; i < 8; ++i)
    {
        Click(*setUp, kModeRight);
        right.push_back(game->m_nGameMode);
    }
    for (int i = 0; i < 8; ++i)
    {
        Click(*setUp, kModeLeft);
        left.push_back(game->m_nGameMode);
    }
    EXPECT_EQ(right, (std::vector<int>{1, 2, 4, 0, 1, 2, 4, 0}));
    EXPECT_EQ(left, (std::vector<int>{4, 2, 1, 0, 4, 2, 1, 0}));
    // From the modes the screen does not offer, too.
    EXPECT_EQ(QR_MainMenu::StepRaceMode(3, +1), 4);
    EXPECT_EQ(QR_MainMenu::StepRaceMode(3, -1), 2);
    EXPECT_EQ(QR_MainMenu::StepRaceMode(5, +1), 0);
    EXPECT_EQ(QR_MainMenu::StepRaceMode(5, -1), 4);
    EXPECT_EQ(QR_MainMenu::StepRaceMode(9, -1), 4);
}

TEST_F(QuickRaceSetUpTest, EachModeBringsItsDefaultsAndControls)
{
    struct Row
    {
        int mode, opponents, laps;
        bool lapsLeft, lapsRight, opponentsLeft, opponentsRight, opponentsCount;
    } rows[] = {
        // The right arrow from race: knockout, road rage, time attack, race.
        {1, kMaxOpponents, kMaxOpponents, false, false, true, false, true},
        {2, kMaxOpponents, 3, true, true, true, false, true},
        {4, 0, 10, true, true, false, false, false},
        {0, kMaxOpponents, 1, false, true, true, false, true},
    };
    Push("QR_MainMenu");
    for (const Row& r : rows)
    {
        Click(*setUp, kModeRight);
        SCOPED_TRACE(r.mode);
        EXPECT_EQ(game->m_nGameMode, r.mode);
        EXPECT_EQ(game->m_nOpponents, r.opponents);
        EXPECT_EQ(game->m_nLaps, r.laps);
        EXPECT_EQ(Visible(*setUp, kLapsLeft), r.lapsLeft);
        EXPECT_EQ(Visible(*setUp, kLapsRight), r.lapsRight);
        EXPECT_EQ(Visible(*setUp, kOpponentsLeft), r.opponentsLeft);
        EXPECT_EQ(Visible(*setUp, kOpponentsRight), r.opponentsRight);
        EXPECT_EQ(Visible(*setUp, "txtOponentsNbr"), r.opponentsCount);
        EXPECT_EQ(Text(*setUp, "txtLapsNbr"), std::to_string(r.laps));
        EXPECT_EQ(Text(*setUp, "txtOponentsNbr"), std::to_string(r.opponents));
        EXPECT_EQ(Text(*setUp, "txtGameMode"), Utf8(TextOf(QuickRaceSetup::kModeTextBase + r.mode)));
    }
    // Time attack runs at least 2 laps.
    Click(*setUp, kModeLeft);
    ASSERT_EQ(game->m_nGameMode, 4);
    for (int i = 0; i < 12; ++i)
        Click(*setUp, kLapsLeft);
    EXPECT_EQ(game->m_nLaps, 2);
    EXPECT_FALSE(Visible(*setUp, kLapsLeft));
    EXPECT_TRUE(Visible(*setUp, kLapsRight));
}

TEST_F(QuickRaceSetUpTest, LapAndOpponentArrowsStopAtTheirLimits)
{
    SaveMode(0, 10, 14);
    Push("QR_MainMenu");
    Click(*setUp, kLapsRight);
    EXPECT_EQ(game->m_nLaps, 15);
    EXPECT_FALSE(Visible(*setUp, kLapsRight));
    Click(*setUp, kLapsRight);
    EXPECT_EQ(game->m_nLaps, 15);
    Click(*setUp, kOpponentsRight);
    EXPECT_EQ(game->m_nOpponents, kMaxOpponents);
    EXPECT_FALSE(Visible(*setUp, kOpponentsRight));
    for (int i = 0; i < 20; ++i)
        Click(*setUp, kOpponentsLeft);
    EXPECT_EQ(game->m_nOpponents, 0);
    EXPECT_FALSE(Visible(*setUp, kOpponentsLeft));
    EXPECT_TRUE(Visible(*setUp, kOpponentsRight));
    EXPECT_EQ(Text(*setUp, "txtOponentsNbr"), "0");
    EXPECT_EQ(Text(*setUp, "txtLapsNbr"), "15");
}

TEST_F(QuickRaceSetUpTest, KnockoutLapsFollowTheOpponents)
{
    SaveMode(1, 9, 9);
    Push("QR_MainMenu");
    // No lap arrows in knockout; on focus the arrows show what the mode allows.
    EXPECT_FALSE(Visible(*setUp, kLapsLeft));
    EXPECT_FALSE(Visible(*setUp, kLapsRight));
    EXPECT_TRUE(Visible(*setUp, kOpponentsRight));
    Click(*setUp, kOpponentsLeft);
    EXPECT_EQ(game->m_nOpponents, 8);
    EXPECT_EQ(game->m_nLaps, 8);
    EXPECT_EQ(Text(*setUp, "txtLapsNbr"), "8");
    EXPECT_EQ(Text(*setUp, "txtOponentsNbr"), "8");
    // At least one opponent in knockout.
    for (int i = 0; i < 10; ++i)
        Click(*setUp, kOpponentsLeft);
    EXPECT_EQ(game->m_nOpponents, 1);
    EXPECT_EQ(game->m_nLaps, 1);
}

TEST_F(QuickRaceSetUpTest, TheSavedCopyIsWrittenOnlyWhileTheScreenIsStacked)
{
    SaveMode(0, 5, 1);
    Push("QR_MainMenu");
    EXPECT_EQ(game->m_bHostSetup, 1);
    Click(*setUp, kLapsRight);
    EXPECT_EQ(game->m_nQRLaps, 2);
    // Covered by the mode screen: still stacked, its choices are saved too.
    Push("QR_ModeMenu");
    EXPECT_EQ(game->m_bHostSetup, 1);
    Send(*mode, "btnRoadRage", RenderFX::RELEASE);
    EXPECT_EQ(game->m_nQRGameMode, 2);
    EXPECT_EQ(game->m_nQRLaps, 3);
    Pop();
    Pop();
    EXPECT_EQ(game->m_bHostSetup, 0);
    // Off the stack (a career or multiplayer set-up): the race set-up changes,
    // the saved copy does not.
    Click(*setUp, kLapsRight);
    Send(*mode, "btnKnockout", RenderFX::RELEASE);
    Send(*classes, "btnA_Class", RenderFX::RELEASE);
    EXPECT_EQ(game->m_nGameMode, 1);
    EXPECT_EQ(game->m_nRaceClass, 2);
    EXPECT_EQ(game->m_nQRGameMode, 2);
    EXPECT_EQ(game->m_nQRLaps, 3);
    EXPECT_EQ(game->m_nQRClass, 0);
    game->m_bHostSetup = 1;
    Send(*classes, "btnA_Class", RenderFX::RELEASE);
    EXPECT_EQ(game->m_nQRClass, 2);
}

TEST_F(QuickRaceSetUpTest, AfterARaceTheSavedChoicesComeBack)
{
    game->m_nQRClass = 2;
    game->m_nQRTrack = rally;
    game->m_nQRTrackVariant = 2;
    game->m_nQRWeather = 0;
    SaveMode(2, 4, 3);
    game->m_qrCarSetup.m_nCarIndex = 2;
    game->m_qrCarSetup.m_nUniqueId = 7;
    // The race that ran: other values everywhere.
    game->m_nRaceClass = 0;
    game->m_nTrackIndex = first;
    game->m_nTrackVariant = 1;
    game->m_nWeather = 1;
    game->m_nGameMode = 4;
    game->m_nOpponents = 0;
    game->m_nLaps = 7;
    game->m_bTimeAttack = 1;
    game->m_bMissionRace = 1;
    game->m_carSetups[0].m_nCarIndex = 0;
    events.m_nActiveEvent = 0;
    AbstractMenu::m_nCrtTrackSelection = first;

    Push("QR_MainMenu");
    EXPECT_EQ(game->m_nRaceClass, 2);
    EXPECT_EQ(AbstractMenu::m_nCrtTrackSelection, rally);
    EXPECT_EQ(game->m_nTrackIndex, rally);
    EXPECT_EQ(game->m_nTrackVariant, 2);
    EXPECT_EQ(game->m_nWeather, 0);
    EXPECT_EQ(game->m_nGameMode, 2);
    EXPECT_EQ(game->m_nOpponents, 4);
    EXPECT_EQ(game->m_nLaps, 3);
    EXPECT_EQ(game->m_bTimeAttack, 0);
    EXPECT_EQ(game->m_bMissionRace, 0);
    EXPECT_EQ(events.m_nActiveEvent, -1);
    EXPECT_EQ(game->m_carSetups[0].m_nCarIndex, 2);
    EXPECT_EQ(game->m_carSetups[0].m_nUniqueId, 7);
    EXPECT_EQ(CarRenderingMenu::s_CarSetupsToLoad.m_nCarIndex, 2);

    EXPECT_EQ(Text(*setUp, "txtLapsNbr"), "3");
    EXPECT_EQ(Text(*setUp, "txtOponentsNbr"), "4");
    EXPECT_EQ(Text(*setUp, "txtGameMode"), Utf8(TextOf(QuickRaceSetup::kModeTextBase + 2)));
    EXPECT_TRUE(AtLabel(*setUp, "QRMiddle.RaceType", "Reverse"));
    EXPECT_TRUE(AtLabel(*setUp, "QRMiddle.Weather", "Sunny"));
    const std::string car = cars.GetCarModelString(2);
    EXPECT_EQ(Text(*setUp, "CarName"), car);
    EXPECT_EQ(Text(*setUp, "CarNameBG.MovingCarName.CarName"), car);
    // The rally track with a car that is not made for it: the warning.
    EXPECT_TRUE(Visible(*setUp, "btnPopup"));
}

TEST_F(QuickRaceSetUpTest, TheRallyWarningNeedsARallyTrackAndAnotherCar)
{
    struct Case
    {
        bool rallyTrack, rallyCar, warned;
    } cases[] = {{true, false, true}, {true, true, false}, {false, false, false}, {false, true, false}};
    for (const Case& c : cases)
    {
        game->m_nQRTrack = c.rallyTrack ? rally : first;
        cars.m_cars[1].m_desc[CarDesc::kSpecialMode] = c.rallyCar ? 1 : 0;
        game->m_qrCarSetup.m_nCarIndex = 1;
        Push("QR_MainMenu");
        EXPECT_EQ(Visible(*setUp, "btnPopup"), c.warned) << c.rallyTrack << c.rallyCar;
        Pop();
    }
}

TEST_F(QuickRaceSetUpTest, ASavedTrackTheQuickRaceDoesNotOfferIsReplaced)
{
    const int fixed = AddQuickRaceTrack(12, TrackDesc::kFixed);
    const int locked = AddQuickRaceTrack(13, TrackDesc::kLocked);
    tracks.m_tracks[static_cast<size_t>(first)].m_nWeatherMode = TrackDesc::kWeatherSnow;
    game->m_nQRWeather = 1; // the track's own bad weather
    // The first track the quick race offers in menu order is `first`.
    for (int saved : {fixed, locked, 99, -1})
    {
        SCOPED_TRACE(saved);
        game->m_nQRTrack = saved;
        AbstractMenu::m_nCrtTrackSelection = saved == 99 ? -1 : saved;
        Push("QR_MainMenu");
        EXPECT_EQ(AbstractMenu::m_nCrtTrackSelection, first);
        EXPECT_EQ(game->m_nTrackIndex, first);
        EXPECT_EQ(game->m_nWeather, 2); // the replacement's own weather: snow
        Pop();
    }
    // No track offered at all: none selected, the texts empty.
    for (TrackDesc& t : tracks.m_tracks)
        if (t.m_nAvailability == TrackDesc::kAvailable)
            t.m_nAvailability = TrackDesc::kLocked;
    game->m_nQRTrack = first;
    Push("QR_MainMenu");
    EXPECT_EQ(AbstractMenu::m_nCrtTrackSelection, -1);
    EXPECT_EQ(Text(*setUp, "txtRaceLength"), "");
    EXPECT_EQ(game->m_nWeather, 0);
    EXPECT_FALSE(Visible(*setUp, "btnPopup"));
}

TEST_F(QuickRaceSetUpTest, TheRaceLengthTextIsUsedAsAFormatOnlyWhenItTakesOneString)
{
    struct Case
    {
        std::u16string text;
        bool formatted;
    } cases[] = {{u"Length %s", true}, {u"%d km", false}, {u"%s and %s", false}, {u"Length", false}};
    game->m_nQRTrack = rally; // 2345 m
    for (const Case& c : cases)
    {
        LoadTexts({{QR_MainMenu::kRaceLengthText, c.text}});
        Push("QR_MainMenu");
        const std::string shown = Text(*setUp, "txtRaceLength");
        SCOPED_TRACE(shown);
        if (c.formatted)
        {
            EXPECT_EQ(shown.rfind("Length ", 0), 0u);
            EXPECT_NE(shown.find("2.345"), std::string::npos);
        }
        else
            EXPECT_EQ(shown, Utf8(c.text));
        Pop();
    }
}

TEST_F(QuickRaceSetUpTest, TheNetworkManagersSlotIsCheckedAndALogoutIsKept)
{
    game->m_qrCarSetup.m_nCarIndex = 1;
    game->m_carSetups[3].m_nCarIndex = 3;
    struct Case
    {
        int localPlayer, state;
        int shownCar;
        bool kept;
    } cases[] = {
        {3, NetworkManager::STATE_IDLE, 3, false},
        {20, NetworkManager::STATE_IDLE, 1, false}, // no such slot: the player's own
        {-1, NetworkManager::STATE_LOGGED_IN, 1, false},
        {3, NetworkManager::STATE_LOGGING_OUT, 3, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.localPlayer);
        auto* net = new NetworkManagerWLAN();
        net->m_nLocalPlayer = c.localPlayer;
        net->m_nState = c.state;
        game->m_pNetworkManager = net;
        Push("QR_MainMenu");
        EXPECT_EQ(CarRenderingMenu::s_CarSetupsToLoad.m_nCarIndex, c.shownCar);
        EXPECT_EQ(Text(*setUp, "CarName"), cars.GetCarModelString(c.shownCar));
        EXPECT_EQ(game->m_pNetworkManager != nullptr, c.kept);
        Pop();
        delete game->m_pNetworkManager;
        game->m_pNetworkManager = nullptr;
    }
}

// --- the mode screen ---

TEST_F(QuickRaceSetUpTest, ModeButtonsWriteTheirModeOpponentsAndLaps)
{
    struct Row
    {
        const char* button;
        int mode;
        bool timeAttack;
        int opponents, laps;
    } rows[] = {
        {"btn_Race_Mode", 0, false, kMaxOpponents, 1}, {"btnKnockout", 1, false, kMaxOpponents, kMaxOpponents},
        {"btnRoadRage", 2, false, kMaxOpponents, 3},  {"btnTimeAttackMode", 4, true, 0, 10},
        {"btnbestghost", 4, false, 0, 10},            {"btnWBestGhost", 4, false, 0, 10},
    };
    Push("QR_MainMenu");
    Push("QR_ModeMenu");
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.button);
        game->m_bTimeAttack = r.timeAttack ? 0 : 1;
        ASSERT_TRUE(Send(*mode, r.button, RenderFX::RELEASE));
        EXPECT_EQ(game->m_nGameMode, r.mode);
        EXPECT_EQ(game->m_bTimeAttack, r.timeAttack ? 1 : 0);
        EXPECT_EQ(game->m_nOpponents, r.opponents);
        EXPECT_EQ(game->m_nLaps, r.laps);
        EXPECT_EQ(game->m_nQRGameMode, r.mode);
        EXPECT_EQ(game->m_nQROpponents, r.opponents);
        EXPECT_EQ(game->m_nQRLaps, r.laps);
    }
    // A click (not a release) chooses nothing.
    Send(*mode, "btnKnockout", RenderFX::CLICKED);
    EXPECT_EQ(game->m_nGameMode, 4);
}

TEST_F(QuickRaceSetUpTest, AStripDragOfMoreThanTwoPixelsSwallowsTheModeButtonsRelease)
{
    Push("QR_ModeMenu");
    for (int pixels : {2, 3})
    {
        SCOPED_TRACE(pixels);
        game->m_nGameMode = 0;
        Pointer(200);
        Send(*mode, "btnKnockout", RenderFX::PRESS);
        Pointer(200 + pixels);
        Send(*mode, "btnKnockout", RenderFX::DRAG);
        const bool delivered = Send(*mode, "btnKnockout", RenderFX::RELEASE);
        EXPECT_EQ(delivered, pixels <= 2);
        EXPECT_EQ(game->m_nGameMode, pixels <= 2 ? 1 : 0);
        // The release after is delivered again.
        EXPECT_TRUE(Send(*mode, "btnRoadRage", RenderFX::RELEASE));
    }
}

TEST_F(QuickRaceSetUpTest, TheModeStripFollowsThePointerOverWhatIsOffScreen)
{
    Push("QR_ModeMenu");
    AbstractMenu::m_dragPos = 0.f;
    Pointer(300);
    Send(*mode, "btnModeStrip", RenderFX::PRESS);
    // The strip is 960 pixels wide: 480 off screen. 48 pixels left is a tenth.
    Pointer(252);
    Send(*mode, "btnModeStrip", RenderFX::DRAG);
    EXPECT_FLOAT_EQ(AbstractMenu::m_dragPos, 0.1f);
    EXPECT_EQ(Frame(*mode, "ModeDrag"), 10);
    Pointer(2000);
    Send(*mode, "btnModeStrip", RenderFX::DRAG);
    EXPECT_EQ(AbstractMenu::m_dragPos, 0.f);
    EXPECT_EQ(Frame(*mode, "ModeDrag"), 0);
    // Without a pointer a drag is dropped entirely.
    Lift();
    AbstractMenu::m_dragPos = 0.5f;
    Send(*mode, "btnModeStrip", RenderFX::DRAG);
    EXPECT_EQ(AbstractMenu::m_dragPos, 0.5f);
}

class NarrowStripTest : public QuickRaceSetUpTest
{
protected:
    void Tweak(tools::ScreenMovie& movie) const override
    {
        tools::ScreenClip* strip = movie.root.FindChild("QR_ModeMenu")->FindChild("btnModeStrip");
        strip->width = 400; // the strip's clips now fit on the screen
    }
};

TEST_F(NarrowStripTest, AStripThatFitsTheScreenDoesNotMove)
{
    Push("QR_ModeMenu");
    AbstractMenu::m_dragPos = 0.25f;
    Pointer(300);
    Send(*mode, "btnModeStrip", RenderFX::PRESS);
    Pointer(100);
    Send(*mode, "btnModeStrip", RenderFX::DRAG);
    EXPECT_EQ(AbstractMenu::m_dragPos, 0.25f);
    EXPECT_EQ(Frame(*mode, "ModeDrag"), 25);
}

TEST_F(QuickRaceSetUpTest, TheModeScreensCountsKeepTheirLimits)
{
    struct Case
    {
        int mode;
        const char* arrow;
        int clicks;
        int opponents, laps;
    } cases[] = {
        {0, "LapsNumber.btnRightArrow", 20, 6, 15},
        {0, "LapsNumber.btnLeftArrow", 20, 6, 1},
        {4, "LapsNumber.btnLeftArrow", 20, 6, 2},
        {0, "OpponentsNumber.btnRightArrow", 20, kMaxOpponents, 5},
        {0, "OpponentsNumber.btnLeftArrow", 20, 0, 5},
        {1, "OpponentsNumber.btnLeftArrow", 20, 1, 5}, // knockout laps stay here
    };
    Push("QR_ModeMenu");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.arrow);
        game->m_nGameMode = c.mode;
        game->m_nOpponents = 6;
        game->m_nLaps = 5;
        for (int i = 0; i < c.clicks; ++i)
            Click(*mode, c.arrow);
        EXPECT_EQ(game->m_nOpponents, c.opponents);
        EXPECT_EQ(game->m_nLaps, c.laps);
        EXPECT_EQ(Text(*mode, "txtLapsNbr"), std::to_string(c.laps));
        EXPECT_EQ(Text(*mode, "txtOponentsNbr"), std::to_string(c.opponents));
    }
}

// --- the class screen ---

TEST_F(QuickRaceSetUpTest, ClassLocksComeFromTheLicenceAndTheCategorysEvents)
{
    CarSetup owned;
    owned.m_nCarIndex = 0;
    CreateProfile(owned);
    for (int c = 0; c < 4; ++c)
        missions.m_licenses[c].m_nTestCount = 1;
    // Licences: C gold, B not held, A bronze, S silver.
    const int medals[] = {3, 0, 1, 2};
    for (int c = 0; c < 4; ++c)
        profiles->SetLicenseMissionState(c, 0, medals[c]);
    auto event = [this](int cls, int category, int state) {
        EventDesc e;
        e.m_desc[EventDesc::kLicenceClass] = cls;
        e.m_desc[EventDesc::kCategory] = category;
        e.m_nState = state;
        events.m_events.push_back(std::move(e));
    };
    event(0, 0, 12);                          // C: an open championship, won
    event(0, 0, 0);                           // and one not yet raced
    event(1, 0, 0);                           // B: open, but the licence is not held
    event(2, 0, EVENT_STATE_LOCKED); // A: every event locked
    event(2, 3, EVENT_STATE_LOCKED);
    event(3, 3, EVENT_STATE_NEW); // S: a new invitation

    struct Row
    {
        int category;
        const char* button;
        bool locked;
        int badge, progress;
        std::string tutorial; // "(keep)": not written
    } rows[] = {
        {0, "btnC_Class", false, 0, events.ComputeCompletionByCategoryAndClass(0, 0), "(keep)"},
        {0, "btnB_Class", true, 0, 0, "(keep)"},
        {0, "btnA_Class", true, 0, 0, "(keep)"},
        {0, "btnS_Class", true, 0, 0, "(keep)"}, // no event of the category at all
        {3, "btnS_Class", false, 1, 0, "(keep)"},
        {3, "btnA_Class", true, 0, 0, Utf8(TextOf(QR_ClassMenu::kLockedClassText))},
        {3, "btnB_Class", true, 0, 0, "(keep)"},
    };
    EXPECT_GT(rows[0].progress, 0);
    for (const Row& r : rows)
    {
        SCOPED_TRACE(std::string(r.button) + " in category " + std::to_string(r.category));
        const std::string tuto = std::string("Tuto") + std::to_string(QR_ClassMenu::ClassOfButton(r.button) + 1) +
                                 ".TxtTuto.fieldText";
        movie.SetText(Clip(*classes, tuto.c_str()), "(keep)", false);
        game->m_nEventCategory = r.category;
        Push("QR_ClassMenu");
        const std::string name = r.button;
        gameswf::character* button = Clip(*classes, r.button);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->to_sprite()->get_enabled(), !r.locked);
        EXPECT_EQ(Visible(*classes, (name + "_Disabled").c_str()), r.locked);
        if (r.locked)
        {
            EXPECT_TRUE(AtLabel(*classes, (name + "_Disabled").c_str(), "Show"));
        }
        EXPECT_EQ(Frame(*classes, (name + ".NewPop").c_str()), r.badge);
        EXPECT_EQ(Frame(*classes, (name + ".ProgressionBar").c_str()), r.progress);
        EXPECT_EQ(Text(*classes, tuto.c_str()), r.tutorial);
        Pop();
    }
}

// --- the time-attack and ghost screens ---

TEST_F(QuickRaceSetUpTest, TimeAttackAndGhostScreensShowTheRacesCarAndMode)
{
    game->m_carSetups[0].m_nCarIndex = 2;
    game->m_nGameMode = 4;
    AbstractMenu::m_nCrtTrackSelection = rally;
    // Without an active car set-up there is no preview to show.
    CarRenderingMenu::s_CarSetupsToLoad.m_nCarIndex = -1;
    Push("TimeAttackMenu");
    EXPECT_EQ(Text(*timeAttack, "CarName"), cars.GetCarModelString(2));
    EXPECT_EQ(Text(*timeAttack, "txtRaceMode"), Utf8(TextOf(QuickRaceSetup::kModeTextBase + 4)));
    EXPECT_EQ(CarRenderingMenu::s_CarSetupsToLoad.m_nCarIndex, -1);
    EXPECT_EQ(game->m_nTrackIndex, rally);
    Pop();

    CarSetup active;
    active.m_nCarIndex = 3;
    CreateProfile(active);
    AbstractMenu::m_nCrtTrackSelection = -1; // none: the race's track stays
    Push("GhostTypeMenu");
    EXPECT_EQ(Text(*ghost, "CarName"), cars.GetCarBrandModelString(2));
    EXPECT_EQ(CarRenderingMenu::s_CarSetupsToLoad.m_nCarIndex, 3);
    EXPECT_EQ(game->m_nTrackIndex, rally);
    // A mode past the titles shows none.
    game->m_nGameMode = 6;
    Pop();
    Push("GhostTypeMenu");
    EXPECT_EQ(Text(*ghost, "txtRaceMode"), "");
}

} // namespace
} // namespace quickracetest
