/*
 * Lets the player pick one sub-event of the active career event and sets up its race. GotFocus
 * counts the sub-events, picks the one to open on and fills the panels; after that, drags reach
 * the carousel through OnEvent and time through UpdateDrag, and both hand the resulting step to
 * UpdateMenuIndex. m_nCount and m_nCurrent are the shared state: the panel texts, the minimap
 * painter and StartRace all read them, so the count has to be set before the current index is
 * used. The minimaps are drawn separately, by a display callback that works out its panel from the
 * clip's parent.
 */
#include "Menu/career/SubEventsMenu.h"

#include "Lib3D/Sprite.h"
#include "Menu/MenuFX.h"
#include "Menu/SpritePass.h"
#include "Menu/career/CareerScreens.h"
#include "app/AppLog.h"
#include "career/CarDesc.h"
#include "career/CarManager.h"
#include "career/EventManager.h"
#include "career/MissionManager.h"
#include "career/ProfileManager.h"
#include "career/TrackManager.h"
#include "game/Game.h"
#include "game/GameText.h"
#include "gameswf/character.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

using namespace CareerScreens;

namespace
{
constexpr int kPathSize = 160;
constexpr int kReverseA = 2; // sub-event variants (word 4) that run the track backwards
constexpr int kReverseB = 3;
constexpr int kMinimapFrame = 1;
constexpr int kNoOpponentsField = -1;

// The mission with that id, null for -1 or an id the catalogue lacks.
const MissionDesc* MissionOf(int id)
{
    if (!g_pMissionManager || id < 0)
        return nullptr;
    const int index = g_pMissionManager->GetMissionIndex(id);
    // The index goes straight into the vector below, so both ends are checked. The returned
    // pointer refers to an element of m_missions and holds only as long as that vector is not
    // resized.
    if (index < 0 || index >= static_cast<int>(g_pMissionManager->m_missions.size()))
        return nullptr;
    return &g_pMissionManager->m_missions[static_cast<size_t>(index)];
}

bool IsReverse(int variant)
{
    return variant == kReverseA || variant == kReverseB;
}
} // namespace

SubEventsMenu::SubEventsMenu(const char* clipName) : CarRenderingMenu(clipName) {}

SubEventsMenu::~SubEventsMenu() = default;

int SubEventsMenu::ActiveSubEventCount()
{
    if (!g_pEventManager)
        return 0;
    const int event = g_pEventManager->m_nActiveEvent;
    if (event < 0 || event >= static_cast<int>(g_pEventManager->m_events.size()))
        return 0;
    const int records = static_cast<int>(g_pEventManager->m_events[static_cast<size_t>(event)].m_subEvents.size());
    // The smaller of the two numbers keeps each index below the count valid for m_subEvents as
    // well, even if the manager reports more sub-events than there are records.
    return std::min(g_pEventManager->GetSubEventCount(event), records);
}

int SubEventsMenu::OpeningSubEvent(int event, int count)
{
    if (!g_pEventManager)
        return 0;
    // A sub-event without a result record is passed over, not taken as unfinished. With results at
    // the podium, below it and below it again, the second one, index 1, is returned.
    for (int s = 0; s < count; ++s)
        if (const SubEventResult* r = g_pEventManager->GetSubEventResult(event, s))
            if (r->m_nResult < EventManager::kPodium)
                return s;
    return 0;
}

SubEventsMenu::PanelInfo SubEventsMenu::Describe(int event, int sub)
{
    PanelInfo info;
    if (!g_pEventManager)
        return info;
    auto word = [event, sub](int i) { return g_pEventManager->GetEventSubEventAttribute(event, sub, i); };
    if (const SubEventResult* r = g_pEventManager->GetSubEventResult(event, sub))
        info.result = r->m_nResult;
    info.opponents = word(SubEventDesc::kOpponents);
    const int missionId = word(SubEventDesc::kMissionId);
    info.track = g_pTrackManager ? g_pTrackManager->GetTrackIndex(word(SubEventDesc::kTrackId)) : -1;
    // A mission id of -1 marks an ordinary race, described by its track and the event's words; any
    // other id is looked up in the mission catalogue.
    if (missionId == -1)
    {
        if (const TrackDesc* track = GetTrackDesc(info.track); track && track->m_pTexts)
            info.name = PackString(track->m_pTexts.get(), TrackDesc::kNameString);
        info.laps = word(SubEventDesc::kLaps);
        info.weather = word(SubEventDesc::kWeather);
        // The variant is rebuilt from direction and weather, not copied. A word of 3 with weather
        // 0 gives 2; with weather 1 it gives 3; a forward race gives 0 or 1. IsReverse therefore
        // still works on the result.
        info.variant = IsReverse(word(SubEventDesc::kVariant)) ? kReverseA : 0;
        if (info.weather != 0)
            info.variant += 1;
        return info;
    }
    info.mission = true;
    const MissionDesc* mission = MissionOf(missionId);
    // An unknown mission still returns with mission true, so its panel has an empty name and no
    // laps line.
    if (!mission)
    {
        LogFailedCheck();
        return info;
    }
    info.name = PackString(mission->m_pTexts.get(), 0);
    info.opponents = mission->m_nPlayerCarRow == kNoOpponentsField ? 1 : 0;
    info.variant = mission->m_nVariant;
    info.weather = mission->m_nWeather;
    return info;
}

void SubEventsMenu::Create()
{
    CarRenderingMenu::Create();
    SetMenuMusic(kMusic);
    // Reset ahead of the movie check, so the screen starts from an empty list even when there is
    // no movie.
    m_nCount = 0;
    m_nCurrent = 0;
    m_carousel.Reset();
    if (!m_pOwner)
        return;
    char path[kPathSize];
    std::snprintf(path, sizeof(path), "%s.Files", m_name);
    gameswf::character* files = m_pOwner->Find(path);
    // Called with null files too, which clears the clips found earlier.
    m_carousel.Find(*m_pOwner, files);
    if (!files)
        return;
    for (int n = 1; n <= PanelCarousel::kPanels; ++n)
    {
        std::snprintf(path, sizeof(path), "EventFile_%d.RenderTrack", n);
        // The screen passes itself as the user pointer, which RenderMinimap casts back to
        // SubEventsMenu; the two must stay in step.
        if (gameswf::character* clip = m_pOwner->Find(path, files))
            m_pOwner->RegisterDisplayCallback(clip, RenderMinimap, this);
    }
}

void SubEventsMenu::Hide()
{
    m_nCurrent = 0;
}

void SubEventsMenu::LostFocus()
{
    CarRenderingMenu::LostFocus();
}

void SubEventsMenu::GotFocus()
{
    Game* game = g_pMainGameClass;
    const int event = g_pEventManager ? g_pEventManager->m_nActiveEvent : -1;
    m_nCount = ActiveSubEventCount();
    // The opening sub-event is chosen again each time focus comes with a non-empty list, which
    // replaces the earlier index. With an empty list the index is left alone.
    if (m_nCount > 0)
        m_nCurrent = OpeningSubEvent(event, m_nCount);
    m_carousel.Reset();
    m_carousel.ShowPosition(m_pOwner);
    m_carousel.SetVisible(m_nCount > 0);
    CarRenderingMenu::GotFocus();
    CarSetup* setup = g_pProfileManager ? g_pProfileManager->GetActiveCarSetup() : nullptr;
    FillActiveCar(setup);
    SetUserCar(0, setup, "", "");
    // The Game's track changes only when the selection names a known track; otherwise the previous
    // one stays.
    if (game && GetTrackDesc(m_nCrtTrackSelection))
        game->m_nTrackIndex = m_nCrtTrackSelection;
    UpdateEventRaceList();
}

void SubEventsMenu::FillActiveCar(CarSetup* setup)
{
    std::string name;
    std::string carClass;
    // The car index is checked against the car count before it is used in m_cars. Without a usable
    // car both strings stay empty, which blanks the two fields.
    if (setup && g_pCarManager && setup->m_nCarIndex >= 0 && setup->m_nCarIndex < g_pCarManager->GetCarCount())
    {
        name = g_pCarManager->GetCarBrandModelString(setup->m_nCarIndex);
        carClass = OffsetText(kCarClassText,
                              g_pCarManager->m_cars[static_cast<size_t>(setup->m_nCarIndex)].GetClass());
    }
    SetText(m_pOwner, GetCharacter(), "CarName.field", name);
    SetText(m_pOwner, GetCharacter(), "txtClass.field", carClass);
}

void SubEventsMenu::Update()
{
    UpdateDrag();
    CarRenderingMenu::Update();
}

void SubEventsMenu::UpdateEventRaceList()
{
    // FillPanel uses the event manager without testing it, so this check has to stay ahead of it.
    if (m_nCount <= 0 || !g_pEventManager || g_pEventManager->m_nActiveEvent < 0)
        return;
    // The count may have changed since the index was set; an index outside it is logged and goes
    // back to the first sub-event.
    if (m_nCurrent < 0 || m_nCurrent >= m_nCount)
    {
        LogFailedCheck();
        m_nCurrent = 0;
    }
    m_carousel.SetVisible(true);
    for (int n = 1; n <= PanelCarousel::kPanels; ++n)
        FillPanel(n);
}

void SubEventsMenu::FillPanel(int n)
{
    gameswf::character* panel = m_carousel.Panel(n);
    MenuFX* movie = m_pOwner;
    const Game* game = g_pMainGameClass;
    if (!panel || !movie || !game)
        return;
    movie->GotoFrame(panel, "Idle", true);
    bool shown = false;
    // With current 0 of 3, panel 4 shows item 1. Panel 1 would be item -2, which wraps to 1 and is
    // hidden, but it is filled all the same because the wrapped index is valid.
    const int sub = PanelCarousel::PanelItem(m_nCurrent, n, m_nCount, shown);
    panel->set_visible(shown);
    const PanelInfo info = Describe(g_pEventManager->m_nActiveEvent, sub);
    const int raceClass = game->m_nRaceClass;
    char line[kPathSize];

    SetText(movie, panel, "txtClass", OffsetText(kClassTitleText, raceClass));
    SetText(movie, panel, "txtTrackName", info.name);
    std::string laps;
    // Laps are written for races only; for a mission the text is set to empty, which also removes
    // what the panel showed before.
    if (!info.mission && info.laps > 0)
    {
        std::snprintf(line, sizeof(line), "%s %d", GetStringUTF8(kLapsText).c_str(), info.laps);
        laps = line;
    }
    SetText(movie, panel, "txtLaps", laps);
    std::string racers;
    if (info.opponents > 0)
    {
        std::snprintf(line, sizeof(line), "%s %d", GetStringUTF8(kRacersText).c_str(), info.opponents);
        racers = line;
    }
    SetText(movie, panel, "txtRacers", racers);
    GotoLabel(movie, panel, "RaceType", IsReverse(info.variant) ? "Reverse" : "Normal");
    // Weather 1 and 2 share the snow label; any other value shows as sunny.
    GotoLabel(movie, panel, "Weather", info.weather == 1 || info.weather == 2 ? "Snow" : "Sunny");
    GotoFrame(movie, panel, "ClassColor", raceClass);
    // A negative result would not be a valid frame, so it is shown as frame 0.
    GotoFrame(movie, panel, "PositionPrize", std::max(info.result, 0));
    // Counted from 1 for the player: index 0 of 3 reads "1/3".
    SetText(movie, panel, "txtCurrentNumber", Number(sub + 1));
    SetText(movie, panel, "txtSlash", "/");
    SetText(movie, panel, "txtTotalNumber", Number(m_nCount));
}

void SubEventsMenu::UpdateMenuIndex(int step)
{
    // UpdateDrag calls this on every update, mostly with no step to make; returning here saves
    // refilling five panels each time.
    if (step == 0)
        return;
    m_nCurrent = PanelCarousel::Stepped(m_nCurrent, step, m_nCount);
    UpdateEventRaceList();
}

void SubEventsMenu::ConstrainMenuAnimation(int& position) const
{
    PanelCarousel::Constrain(position, m_nCurrent, m_nCount);
}

void SubEventsMenu::UpdateDrag()
{
    const Game* game = g_pMainGameClass;
    // Tick has to see the old current sub-event and Settle the new one. If Tick returns -1 at
    // index 1 of 3, index 2 becomes current, and as the last one it allows only 29..59, into which
    // Settle then brings the position. Without a Game the tick is 0 ms.
    UpdateMenuIndex(m_carousel.Tick(game ? game->m_nFrameTime : 0, m_nCurrent, m_nCount));
    m_carousel.Settle(m_pOwner, m_nCurrent, m_nCount);
}

void SubEventsMenu::StartRace()
{
    if (!g_pEventManager || m_nCount <= 0 || g_pEventManager->m_nActiveEvent < 0)
        return;
    // Written before SetupRace, which prepares the race of the active sub-event.
    g_pEventManager->m_nActiveSubEvent = m_nCurrent;
    g_pEventManager->SetupRace();
    appPrint("Sub-event %d of %d set up", m_nCurrent + 1, m_nCount);
}

void SubEventsMenu::OnEvent(RenderFX::Event& event)
{
    const PanelCarousel::Outcome what = m_carousel.HandleEvent(event, m_nCurrent, m_nCount, m_bSkipClick);
    // An ignored press or drag does not reach the base class either.
    if (what.ignored)
        return;
    UpdateMenuIndex(what.moved);
    if (what.start)
        StartRace();
    CarRenderingMenu::OnEvent(event);
}

void SubEventsMenu::RenderMinimap(gameswf::render_state& state, void* user)
{
    const SubEventsMenu* screen = static_cast<const SubEventsMenu*>(user);
    if (!screen || !g_pEventManager || g_pEventManager->m_nActiveEvent < 0 || screen->m_nCount <= 0)
        return;
    const gameswf::character* clip = state.m_character;
    // The callback sits on the "RenderTrack" clip, so its parent is the panel and carries the
    // number.
    const gameswf::character* parent = clip ? clip->get_parent() : nullptr;
    if (!parent)
        return;
    const char* name = parent->get_name().c_str();
    const size_t length = std::strlen(name);
    const char last = length > 0 ? name[length - 1] : '\0';
    // Only the last character is read, which is enough while there are at most nine panels:
    // "EventFile_4" gives '4', and '4' - '0' is panel 4.
    if (last < '1' || last > '0' + PanelCarousel::kPanels)
        return; // not a panel "EventFile_1".."EventFile_5"
    bool shown = false;
    // The same mapping as in FillPanel, so the map and the texts of a panel belong to the same
    // sub-event. The shown flag is not needed here.
    const int sub = PanelCarousel::PanelItem(screen->m_nCurrent, last - '0', screen->m_nCount, shown);
    const int trackId =
        g_pEventManager->GetEventSubEventAttribute(g_pEventManager->m_nActiveEvent, sub, SubEventDesc::kTrackId);
    const TrackDesc* track = g_pTrackManager ? GetTrackDesc(g_pTrackManager->GetTrackIndex(trackId)) : nullptr;
    if (!track || !track->m_pMenuSprite)
        return;
    SpritePass pass;
    PaintFittedFrame(track->m_pMenuSprite.get(), state, kMinimapFrame);
}
