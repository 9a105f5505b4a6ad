// The event manager's race side: who may enter, the race set-up of a sub-event,
// the states after a race with the unlocking, and the career achievements.
#include "app/AppLog.h"
#include "career/CarDesc.h"
#include "career/CarManager.h"
#include "career/CarSettings.h"
#include "career/CarSetup.h"
#include "career/EventManager.h"
#include "career/MissionManager.h"
#include "career/ProfileManager.h"
#include "career/TrackDesc.h"
#include "career/TrackManager.h"
#include "game/Game.h"
#include "game/Random.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr int kDescPower = 10; // car descriptor ints replaced by the set-up's computed values
constexpr int kDescTorque = 11;
constexpr int kAttrTopSpeed = 12;  // attribute replaced by the set-up's top speed
constexpr int kPartsChecked = 8;   // parts 0..7 of a group count for a part rule
constexpr int kAnyCarCategory = 2; // accepts every car
constexpr int kMissionRaceType = 3;
constexpr int kLicenceTestMode = 5;
constexpr int kMaxRaceType = 3;
constexpr int kTuningNeutral = 100;
constexpr int kCompletionAchievement = 11;
constexpr int kAllWonAchievement = 12;
constexpr int kHalfRacedAchievement = 9;
constexpr int kTenWonAchievement = 2;
constexpr int kCompletionForAchievement = 80;
constexpr int kWinsForAchievement = 9; // more than this many

bool Outside(float v, int min, int max)
{
    return (min != -1 && v < static_cast<float>(min)) || (max != -1 && v > static_cast<float>(max));
}

bool Outside(int v, int min, int max)
{
    return (min != -1 && v < min) || (max != -1 && v > max);
}

// 1..10 paint colours of a catalogue car.
int PaintCount(int carIndex)
{
    const int n = g_pCarManager->GetCarColorCount(carIndex);
    return std::clamp(n, 1, CarDesc::kMaxColors);
}

// A colour index of the car's paints: v modulo the paint count; a negative
// value (no colour given) gives the first paint.
int PaintIndex(int v, int count)
{
    const int c = v % count;
    return c < 0 ? 0 : c;
}

void CopyStockParts(CarSetup& slot, int carIndex)
{
    const CarDesc& car = g_pCarManager->m_cars[carIndex];
    for (int w = 0; w < kPartGroups; ++w)
        slot.m_partWords[w] = car.m_desc[CarDesc::kFirstPartWord + w];
}

int CarIndexOf(int id)
{
    return g_pCarManager ? g_pCarManager->GetCarIndex(id) : -1;
}

// The player's active car into slot 0; a failed check (slot unchanged) without one.
void CopyPlayerCar(Game& game)
{
    CarSetup* active = g_pProfileManager ? g_pProfileManager->GetActiveCarSetup() : nullptr;
    if (!active)
    {
        LogFailedCheck();
        return;
    }
    game.m_carSetups[0] = *active;
}

bool AllSubEventsRaced(const std::vector<SubEventResult>& results, int atLeast)
{
    for (const SubEventResult& r : results)
        if (r.m_nResult < atLeast)
            return false;
    return true;
}
} // namespace

// --- restrictions ---

bool EventManager::CheckEventRestrictions(int event, CarSetup* setup)
{
    const EventDesc* e = Event(event);
    if (!e)
        return false;
    if (DoesEventHaveImposedCar(event) || e->m_desc[EventDesc::kCategory] == kAnyCarCategory)
        return true;
    if (!setup || !g_pCarManager)
        return false;
    g_pCarManager->UpdateSpecsWithModifiers(setup);
    if (g_pCarManager->GetCarClass(setup->m_nCarIndex) != e->m_desc[EventDesc::kLicenceClass])
        return false;
    const CarDesc& car = g_pCarManager->m_cars[setup->m_nCarIndex];

    for (const EventLimit& l : e->m_carLimits)
    {
        if (l.m_nNumber < 0 || l.m_nNumber >= CarDesc::kDescriptorInts)
        {
            LogFailedCheck();
            return false;
        }
        int v = car.m_desc[l.m_nNumber];
        if (setup->m_nPower != -1)
        {
            if (l.m_nNumber == kDescTorque)
                v = setup->m_nTorque;
            else if (l.m_nNumber == kDescPower)
                v = setup->m_nPower;
        }
        else if (l.m_nNumber == kDescTorque && setup->m_nTorque != -1)
        {
            v = setup->m_nTorque;
        }
        if (Outside(v, l.m_nMin, l.m_nMax))
            return false;
    }

    if (!e->m_attributeLimits.empty())
    {
        const float* values = g_pProfileManager ? g_pProfileManager->GetActiveCarAttributeValues() : nullptr;
        for (const EventLimit& l : e->m_attributeLimits)
        {
            if (!values || l.m_nNumber < 0 || l.m_nNumber >= CarSettings::kAttributeCount)
            {
                LogFailedCheck();
                return false;
            }
            float v = values[l.m_nNumber];
            if (setup->m_nPower != -1 && l.m_nNumber == kAttrTopSpeed)
                v = static_cast<float>(setup->m_nTopSpeed);
            if (Outside(v, l.m_nMin, l.m_nMax))
                return false;
        }
    }

    for (const EventPartRule& r : e->m_partRules)
    {
        const int word = static_cast<int>(r.m_nValue >> 16) - CarDesc::kFirstPartWord;
        if (word < 0 || word >= kPartGroups)
        {
            LogFailedCheck();
            return false;
        }
        bool equipped = false;
        if (r.m_nValue & 1u)
            for (int p = 0; p < kPartsChecked; ++p)
                if (static_cast<uint32_t>(setup->m_partWords[word]) &
                    (1u << (CarManager::kPartBits * p + CarManager::kEquippedBit)))
                    equipped = true;
        if (r.m_bForbidden ? equipped : !equipped)
            return false;
    }
    return true;
}

// --- race set-up ---

void EventManager::SetupRace()
{
    Game* game = g_pMainGameClass;
    const SubEventDesc* sub = SubEvent(m_nActiveEvent, m_nActiveSubEvent);
    if (!game || !sub)
    {
        if (!game)
            LogFailedCheck();
        return;
    }
    game->m_bMissionRace = 0;
    const int32_t* v = sub->m_ints;

    if (v[SubEventDesc::kMissionId] != -1)
    {
        const int mission =
            g_pMissionManager ? g_pMissionManager->GetMissionIndex(v[SubEventDesc::kMissionId]) : -1;
        if (mission < 0)
        {
            LogFailedCheck();
            return;
        }
        g_pMissionManager->SetActiveMission(mission);
        g_pMissionManager->SetupMissionBaseInfo();
        if (v[SubEventDesc::kRaceType] == kMissionRaceType)
        {
            game->m_nGameMode = kMissionRaceType;
            game->m_bMissionRace = 1;
        }
        else
        {
            game->m_nGameMode = kLicenceTestMode;
        }
        CopyPlayerCar(*game);
        return;
    }

    game->m_nLaps = v[SubEventDesc::kLaps];
    const int track = g_pTrackManager ? g_pTrackManager->GetTrackIndex(v[SubEventDesc::kTrackId]) : -1;
    if (track >= 0)
        game->m_nTrackIndex = track;
    else
        LogFailedCheck();
    game->m_nWeather = v[SubEventDesc::kWeather];
    const int variant = v[SubEventDesc::kVariant];
    game->m_nTrackVariant = 2 * (variant == 2 || variant == 3 ? 1 : 0) + (game->m_nWeather != 0 ? 1 : 0);
    const int type = v[SubEventDesc::kRaceType];
    if (type >= 0 && type <= kMaxRaceType)
        game->m_nGameMode = type;
    game->m_bTimeAttack = v[SubEventDesc::kRollingStart] != 0 ? 1 : 0;

    // Opponents whose car the catalogue does not know are left out; the others
    // fill slots 1, 2, ... in their order.
    const int wanted =
        std::clamp(static_cast<int>(v[SubEventDesc::kOpponents]), 0, SubEventDesc::kMaxOpponents);
    int placed = 0;
    for (int k = 0; k < wanted; ++k)
    {
        const int32_t* o = v + SubEventDesc::kFirstOpponent + SubEventDesc::kOpponentInts * k;
        const int car = CarIndexOf(o[0]);
        if (car < 0)
        {
            LogFailedCheck();
            continue;
        }
        CarSetup& slot = game->m_carSetups[1 + placed];
        slot.m_nCarIndex = car;
        slot.m_nColorIndex = PaintIndex(o[1], PaintCount(car));
        slot.m_nAIProfile = o[2];
        CopyStockParts(slot, car);
        ++placed;
    }
    game->m_nOpponents = placed;

    const int imposedId = v[SubEventDesc::kImposedCar];
    const int imposed = imposedId == -1 ? -1 : CarIndexOf(imposedId);
    if (imposedId != -1 && imposed < 0)
        LogFailedCheck(); // an unknown imposed car: the player drives their own
    if (imposed < 0)
    {
        CopyPlayerCar(*game);
        return;
    }
    CarSetup& slot = game->m_carSetups[0];
    slot.m_nCarIndex = imposed;
    const int count = PaintCount(imposed);
    const int colour = v[SubEventDesc::kImposedColor];
    if (colour < -1)
    {
        const int c = getRandInGame(0, count) % count;
        const OVERLAY_COLOR paint = g_pCarManager->GetCarColor(imposed, c);
        std::memcpy(slot.m_color.rgb[0], paint.rgb[0], sizeof(paint.rgb[0]));
        std::memcpy(slot.m_color.rgb[1], paint.rgb[1], sizeof(paint.rgb[1]));
    }
    else
    {
        slot.m_nColorIndex = PaintIndex(colour, count);
    }
    CopyStockParts(slot, imposed);
    slot.m_nBalanceTuning = 0;
    slot.m_nTuningA = kTuningNeutral;
    slot.m_nTuningB = kTuningNeutral;
    slot.m_nTuningC = 0;
}

// --- after the race ---

void EventManager::SetActiveSubEventState(int result)
{
    SubEventResult* r = GetSubEventResult(m_nActiveEvent, m_nActiveSubEvent);
    if (!r || result < 0 || result > kBestResult)
    {
        LogFailedCheck();
        return;
    }
    r->m_nResult = std::max(r->m_nResult, result);
}

int EventManager::UpdateActiveEventState()
{
    if (!ActiveEvent())
        return 0;
    const int event = m_nActiveEvent;
    EventDesc& e = m_events[event];
    const int previous = e.m_nState;
    const int old = std::max(previous, 0);
    const std::vector<SubEventResult>& results = m_subEventResults[event];
    int fresh = old;
    if (e.m_desc[EventDesc::kKind] == kChampionship)
    {
        // The standings decide once every race of the championship has a result.
        if (AllSubEventsRaced(results, 1))
        {
            ComputeEventRankAndPoints(event);
            const int rank = e.m_ranks[0]; // car 0 is the player
            if (rank >= 0 && rank < EventDesc::kCars)
                fresh = kBestResult - rank;
        }
    }
    else
    {
        fresh = kBestResult;
        for (const SubEventResult& r : results)
            fresh = std::min(fresh, std::clamp(r.m_nResult, 0, kBestResult));
    }
    e.m_nState = std::max(old, fresh);
    m_bActiveEventImproved = old < e.m_nState ? 1 : 0;

    m_unlockedTracks.clear();
    m_nNextUnlockedTrack = 0;
    if (old < kPodium && e.m_nState >= kPodium)
        UnlockFromEvent(event);
    return previous;
}

void EventManager::UnlockFromEvent(int event)
{
    const EventDesc& e = m_events[event];
    for (int i = 0; i < EventDesc::kLinkedEvents; ++i)
    {
        const int id = e.m_desc[EventDesc::kFirstLinkedEvent + i];
        if (id == -1)
            continue;
        const int linked = GetEventIndex(id);
        if (linked < 0)
        {
            LogFailedCheck();
            continue;
        }
        EventDesc& l = m_events[linked];
        if (l.m_desc[EventDesc::kCategory] == 3)
        {
            if (l.m_nState == EVENT_STATE_LOCKED)
                l.m_nState = EVENT_STATE_NEW;
        }
        else if (l.m_nState == EVENT_STATE_LOCKED || l.m_nState == EVENT_STATE_NEW)
        {
            l.m_nState = EVENT_STATE_OPEN;
        }
    }
    if (!g_pTrackManager)
        return;
    for (const SubEventDesc& sub : e.m_subEvents)
    {
        const int track = g_pTrackManager->GetTrackIndex(sub.m_ints[SubEventDesc::kTrackId]);
        if (track < 0)
        {
            if (sub.m_ints[SubEventDesc::kMissionId] == -1)
                LogFailedCheck();
            continue;
        }
        if (g_pTrackManager->m_tracks[track].m_nAvailability != TrackDesc::kLocked)
            continue;
        g_pTrackManager->SetTrackAvailability(track, TrackDesc::kAvailable);
        if (std::find(m_unlockedTracks.begin(), m_unlockedTracks.end(), track) == m_unlockedTracks.end())
            m_unlockedTracks.push_back(track);
    }
}

void EventManager::AwardEventCompletionAchievements()
{
    Game* game = g_pMainGameClass;
    if (!game)
        return;
    if (game->IsAchievementLocked(kCompletionAchievement) &&
        ComputeCompletionPct() >= kCompletionForAchievement)
        game->AwardAchievement(kCompletionAchievement);
    const int events = static_cast<int>(m_events.size());
    if (events > 0)
    {
        int raced = 0;
        int won = 0;
        for (int i = 0; i < events; ++i)
        {
            const bool noSubs = GetSubEventCount(i) == 0;
            if (noSubs || AllSubEventsRaced(m_subEventResults[i], 1))
                ++raced;
            if (noSubs || m_events[i].m_nState == kBestResult)
                ++won;
        }
        if (won == events)
            game->AwardAchievement(kAllWonAchievement);
        if (raced * 100 / events >= 50)
            game->AwardAchievement(kHalfRacedAchievement);
        if (won > kWinsForAchievement)
            game->AwardAchievement(kTenWonAchievement);
    }
    game->ShowAwardedAchievements();
}
