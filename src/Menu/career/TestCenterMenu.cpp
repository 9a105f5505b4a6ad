/*
 * Prepares the Game for a run without opponents, either a drag run or a time attack depending on
 * the track. Create attaches the painters and sets m_bFirstFocus; the next GotFocus with an active
 * car uses that flag to choose a starting track, and later ones keep the selection. GotFocus then
 * fills the Game's race set-up in a fixed order, because UpdateRaceMode, FillTexts and the labels
 * read what earlier lines wrote. OnEvent adds the last piece, the mission flag, when the start
 * button is clicked.
 */
#include "Menu/career/TestCenterMenu.h"

#include "Menu/MenuFX.h"
#include "Menu/career/CareerScreens.h"
#include "Menu/frontend/QuickRaceSetup.h"
#include "app/AppLog.h"
#include "career/EventManager.h"
#include "career/MissionManager.h"
#include "career/ProfileManager.h"
#include "career/TrackManager.h"
#include "game/Game.h"
#include "game/GameText.h"
#include "gameswf/character.h"

#include <algorithm>

using namespace CareerScreens;

namespace
{
// In UTF-16 units; passed to the formatters as the size of their output buffers.
constexpr int kTextSize = 64;
} // namespace

TestCenterMenu::TestCenterMenu(const char* clipName) : CarRenderingMenu(clipName) {}

TestCenterMenu::~TestCenterMenu() = default;

bool TestCenterMenu::isRaceModeValid(int mode)
{
    return mode == kDragMode || mode == kTimeAttackMode;
}

void TestCenterMenu::Create()
{
    gameswf::character* screen = GetCharacter();
    if (m_pOwner && screen)
    {
        m_pOwner->SetContext(screen);
        SetStaticString(this, m_pOwner);
        const struct
        {
            const char* clip;
            void (*paint)(gameswf::render_state&, void*);
        } callbacks[] = {{"RenderTrack", AbstractMenu::RenderTrackMinimap},
                         {"CarStatic", CarRenderingMenu::RenderCarStatic},
                         {"RenderBrand", AbstractMenu::RenderCarLogo}};
        // A clip that the movie lacks is skipped. Each painter receives this screen as its user
        // pointer.
        for (const auto& c : callbacks)
            if (gameswf::character* clip = m_pOwner->Find(c.clip, screen))
                m_pOwner->RegisterDisplayCallback(clip, c.paint, this);
        CareerScreens::Show(m_pOwner, screen, "btnLeftArrow", false);
        CareerScreens::Show(m_pOwner, screen, "btnRightArrow", false);
    }
    // Outside the check above, so the base set-up runs even without a movie or screen clip.
    CarRenderingMenu::Create();
    SetMenuMusic(kMusic);
    m_bFirstFocus = true;
}

void TestCenterMenu::LostFocus()
{
    CarRenderingMenu::LostFocus();
}

void TestCenterMenu::Update()
{
    CarRenderingMenu::Update();
}

void TestCenterMenu::GotFocus()
{
    Game* game = g_pMainGameClass;
    CarSetup* active = g_pProfileManager ? g_pProfileManager->GetActiveCarSetup() : nullptr;
    // Without an active car nothing below runs, not even the base class's GotFocus, and
    // m_bFirstFocus stays set for the next attempt.
    if (!active || !game)
        return;
    game->m_bMissionRace = 0;
    // Slot 0 gets a copy of the active set-up; the car name and the preview below read that slot,
    // so it has to be filled first.
    game->m_carSetups[0] = *active;
    CarRenderingMenu::GotFocus();
    // Has to be set before FillTexts, which looks up the best time for this class.
    game->m_nRaceClass = game->GetCurrentClass();
    if (m_bFirstFocus)
    {
        m_bFirstFocus = false;
        m_nCrtTrackSelection = g_pTrackManager ? g_pTrackManager->GetNextSortedTrack(-1, false) : -1;
        game->m_nWeather = 0;
        game->m_nTrackVariant = 0;
    }
    const int track = m_nCrtTrackSelection;
    const TrackDesc* desc = GetTrackDesc(track);
    // An unknown track falls to time attack, since only the drag strip's id selects the drag run.
    UpdateRaceMode(desc && desc->m_nId == kDragStripId ? kDragMode : kTimeAttackMode);
    FillTexts(track);
    SetUserCar(0, &game->m_carSetups[0], "", "");
    GotoLabel(m_pOwner, GetCharacter(), "QRMiddle.RaceType",
              Game::GetTrackDirection(game->m_nTrackVariant) ? "Reverse" : "Normal");
    // Picks new weather from the track and from whether the present value is 0, so it has to come
    // before the label that shows it.
    if (desc && g_pTrackManager)
        game->m_nWeather = g_pTrackManager->GetQuickRaceWeather(track, game->m_nWeather == 0);
    GotoLabel(m_pOwner, GetCharacter(), "QRMiddle.Weather",
              game->m_nWeather == 1 || game->m_nWeather == 2 ? "Snow" : "Sunny");
    // Without a track the Game keeps its previous index.
    if (desc)
        game->m_nTrackIndex = track;
    else
        appPrint("Test centre: no track to run on");
}

void TestCenterMenu::FillTexts(int track)
{
    Game* game = g_pMainGameClass;
    gameswf::character* screen = GetCharacter();
    if (!game || !m_pOwner || !screen)
        return;
    std::string length;
    std::string best;
    // For an unknown track both strings stay empty and the fields are blanked.
    if (const TrackDesc* desc = GetTrackDesc(track))
    {
        unsigned short out[kTextSize] = {};
        game->FormatDistanceInKM(desc->m_nSecondValue, out, kTextSize, true, 0);
        length = UTF16ToUTF8(out);
        const int ms = g_pProfileManager ? g_pProfileManager->GetPersonalBestTimeValue(
                                               track, Game::GetTrackDirection(game->m_nTrackVariant),
                                               game->m_nRaceClass)
                                         : 0;
        unsigned short time[kTextSize] = {};
        // The clamp comes before the cast because a negative time would turn into a huge unsigned
        // one: -1 would be 4294967295 ms.
        game->FormatPrecisionTime(static_cast<unsigned>(std::max(ms, 0)), time, kTextSize, true);
        best = UTF16ToUTF8(time);
    }
    SetText(m_pOwner, screen, "txtQR.TrackName", QuickRaceSetup::TrackName(track));
    SetText(m_pOwner, screen, "txtQR.txtRaceLengthNbr", length, true);
    SetText(m_pOwner, screen, "txtBestLapNbr", best, true);
    SetText(m_pOwner, screen, "txtQR.CarName", QuickRaceSetup::CarModelName(game->m_carSetups[0].m_nCarIndex));
}

void TestCenterMenu::UpdateRaceMode(int mode)
{
    Game* game = g_pMainGameClass;
    if (!game)
        return;
    // With -1 no career event is active, so this run is kept apart from the events; SubEventsMenu
    // also treats a negative value as no event.
    if (g_pEventManager)
        g_pEventManager->m_nActiveEvent = -1;
    game->m_nGameMode = mode;
    SetText(m_pOwner, GetCharacter(), "txtQR.txtGameMode", QuickRaceSetup::ModeTitle(mode));
    game->m_bTimeAttack = 0;
    // Both modes run without opponents but differ in laps. Any other mode leaves opponents and
    // laps as they were.
    if (mode == kDragMode)
    {
        game->m_nOpponents = 0;
        game->m_nLaps = 1;
        // The mission id is turned into a catalogue index first. A missing manager also gives -1,
        // so an index of 0 or more proves that the manager can be used.
        const int mission = g_pMissionManager ? g_pMissionManager->GetMissionIndex(kDragRunMission) : -1;
        if (mission >= 0)
            g_pMissionManager->SetActiveMission(mission);
        else
            appPrint("Test centre: the drag-run mission %d is missing", kDragRunMission);
    }
    else if (mode == kTimeAttackMode)
    {
        game->m_nOpponents = 0;
        game->m_nLaps = kTimeAttackLaps;
    }
}

void TestCenterMenu::OnEvent(RenderFX::Event& event)
{
    // The flag is set before the base class handles the click. A drag run gives 1 and a time
    // attack 0; GotFocus clears it again on return.
    if (event.type == RenderFX::CLICKED && Named(event, "btnStart"))
        if (Game* game = g_pMainGameClass)
            game->m_bMissionRace = game->m_nGameMode == kDragMode ? 1 : 0;
    CarRenderingMenu::OnEvent(event);
}
