// The career events: the catalogue read at the main-menu loader from the ".ba1"
// archives, each event's state and each sub-event's result, the car
// restrictions, the race set-up of the chosen sub-event, the state updates after
// a race (unlocking linked events and tracks), championship standings,
// completion percentages and the career achievements.
#pragma once

#include "career/EventDesc.h"

#include <vector>

class BaseFile;
struct CarSetup;

// An event's state (EventDesc::m_nState); 1..12 are results, 12 first place.
enum eEventState
{
    EVENT_STATE_LOCKED = -2,
    EVENT_STATE_NEW = -1, // unlocked, not yet visited
    EVENT_STATE_OPEN = 0,
    EVENT_STATE_THIRD = 10, // a podium is 10..12
    EVENT_STATE_SECOND = 11,
    EVENT_STATE_FIRST = 12,
};

// Result and last finishing places of one sub-event, as the profile stores them.
struct SubEventResult
{
    static constexpr int kPlaces = 12;
    int m_nResult = 0;          // 0 not raced, 1..12 (12 = first place)
    int m_places[kPlaces] = {}; // finishing place of each car in the last championship race, 1-based
};

class EventManager
{
public:
    // Event archive entries: descriptor, restrictions, sub-events, then the texts
    // of languages 1..7 at entry N - 8 + L (N the archive's entry count).
    static constexpr int kArchiveEntries = 10;
    static constexpr int kDescriptorEntry = 0;
    static constexpr int kRestrictionsEntry = 1;
    static constexpr int kSubEventsEntry = 2;
    static constexpr int kTextEntryFromEnd = 8;
    static constexpr int kCategory = EventDesc::kCategory;
    static constexpr int kLockedAtStart = EventDesc::kLockedAtStart;
    static constexpr int kPodium = EVENT_STATE_THIRD;
    static constexpr int kBestResult = EVENT_STATE_FIRST;
    static constexpr int kLicences = 4;
    static constexpr int kCategories = 4;
    static constexpr int kChampionship = 1; // descriptor int 3

    EventManager() = default;
    ~EventManager() = default;
    EventManager(const EventManager&) = delete;
    EventManager& operator=(const EventManager&) = delete;

    // --- catalogue ---
    // Reads every ".ba1" archive of the asset folder (an archive that cannot be
    // opened, is too short or whose lists overrun the file is left out with a
    // failed check), sizes the sub-event results, builds the id order and
    // resets the states. Returns 0.
    int Init();
    // Reads one archive (index, descriptor, restrictions, sub-events, texts of
    // language 1..7) into event. False (failed check) when the event is to be
    // left out. Values outside their ranges log failed checks: restrictions
    // whose number cannot index a car value, attribute or part word are dropped,
    // opponent counts above 11 are cut to 11.
    static bool ReadEventArchive(BaseFile& file, EventDesc& event, int language);
    // The id order of m_events (bubble sort). Init builds it; code that fills
    // m_events directly may call it, and a look-up rebuilds it when the event
    // count changed since.
    void SortEventsById();
    // Index of the event with that id (binary search over the id order), -1
    // when none.
    int GetEventIndex(int id) const;
    // Every event to -2 (locked at start) or 0, every sub-event result to 0.
    void ResetEventStates();
    // Sub-events of an event; 0 outside the catalogue.
    int GetSubEventCount(int event) const;
    // Null outside the ranges.
    SubEventResult* GetSubEventResult(int event, int sub);
    // Indices of the events of that licence (-1 = any) and category in menu
    // order (descriptor int 6, stable); an array from Alloc that the caller
    // frees with Dealloc, or null (n = 0) when none.
    int* GetEventsByClassAndType(int licence, int category, int& n) const;
    // True when the event has no sub-event or every sub-event imposes a car.
    bool DoesEventHaveImposedCar(int event) const;
    // Whether the car of the set-up may enter; the set-up's specifications are
    // recomputed (CarManager::UpdateSpecsWithModifiers). False for a null set-up
    // unless the event imposes its car or is of category 2.
    bool CheckEventRestrictions(int event, CarSetup* setup);
    // True and the bounds when the event limits that car value (descriptor int)
    // or attribute; false otherwise (min and max unchanged).
    bool GetEventRestrictionsInfos(int event, int number, int& min, int& max) const;
    bool GetEventRestrictionsAttribute(int event, int number, int& min, int& max) const;
    // True, the word number and the low 16 bits of the first part rule of that
    // part word.
    bool GetEventRestrictionsModifiers(int event, int word, int& wordOut, int& low) const;

    // --- the active event ---
    // Writes the race set-up of the active sub-event into the Game: track,
    // laps, weather, variant, game mode, opponents and the player's car; a
    // sub-event with a licence-test id hands over to the mission manager.
    // Ids the catalogues do not know never reach the set-up: an unknown track
    // keeps the track index, an opponent with an unknown car is left out, an
    // unknown imposed car gives the player's own car (each a failed check).
    void SetupRace();
    // The active sub-event's result becomes the larger of the old one and
    // result (0..12; a failed check outside).
    void SetActiveSubEventState(int result);
    // Raises the active event's state from its sub-event results (it never
    // falls), unlocks the linked events and the sub-events' tracks when the
    // state reaches a podium; returns the old state (-2..12).
    int UpdateActiveEventState();
    // 1 when the last update raised the active event's state.
    int GetActiveEventState() const { return m_bActiveEventImproved; }
    void ResetActiveEventState() { m_bActiveEventImproved = 0; }
    // Descriptor int 24 - state of the active event, 0 below state 1.
    int GetActiveEventCashPrize() const;
    // Descriptor int 36 - state (a car id), -1 below state 10.
    int GetActiveEventCarPrize() const;
    bool IsActiveEventRewarded() const;
    // Descriptor int 42 - result, 0 for a result below 1.
    int GetSubEventCashPrize(int event, int result) const;
    // Sub-event integer i (0..42); 0 with a failed check outside the ranges.
    int GetEventSubEventAttribute(int event, int sub, int i) const;
    // The race type of sub-event 0; -1 without one.
    int GetSubEventsType(int event) const;
    int GetEventSubEventDoneCount(int event) const;
    // True when every sub-event has a podium result (or there is none); false
    // for an event outside the catalogue.
    bool GetEventCompletion(int event) const;
    // Championship points of a car (0..11): the points of its place in each
    // sub-event that has a result. Places outside 1..12 score nothing.
    int GetEventRankingPoints(int event, int car) const;
    // Points and 0-based ranks of the cars of sub-event 0 (ties go to the lower
    // car number); the other cars get 0 points and rank -1.
    void ComputeEventRankAndPoints(int event);
    int GetPreCalculatedEventRankingPoints(int event, int car) const;
    // The car with that 0-based rank, -1 when none.
    int GetCarIndexByEventRank(int event, int rank) const;

    // --- counts and completion (-1 = any where stated) ---
    // Events of that category and licence (either -1) in state 10..12.
    int GetEventWon(int category, int licence) const;
    // Events of the licence (0..3) whose state is exactly state.
    int GetEventCountByLicenceAndResult(int licence, eEventState state) const;
    int GetEventCountOfCategoryAndLicense(int category, int licence) const;
    // True unless an event of that category and licence is not locked.
    bool GetEventLockOfCategoryAndLicense(int category, int licence) const;
    // True when a category-3 event of the licence is new (-1).
    bool GetEventUnlockedOfLicense(int licence) const;
    // Percentages 0..100; 0 when nothing can be earned.
    int ComputeCompletionByCategoryAndClass(int category, int licence) const;
    // Career completion over the events not in category 3.
    int ComputeCompletionPct() const;
    // Achievements 11 (completion 80 %), 12 (every event won), 9 (half of the
    // events fully raced) and 2 (more than nine events won), then the pop-up.
    void AwardEventCompletionAchievements();

    // --- tracks unlocked by the last update, announced one by one ---
    void ResetCurrentUnlockTrackindex() { m_nNextUnlockedTrack = 0; }
    int GetNumberOfTrackunlocked() const { return static_cast<int>(m_unlockedTracks.size()); }
    bool IsNextUnlockTrackAvailable() const;
    // The track index at the cursor, which then advances; -1 when none is left.
    int GetNextUnlockTrackIndex();

    // Reads every event's texts again in the string manager's language.
    void ReloadStrings();

    // True while an event is active (its index is not -1).
    bool IsEventActive() const { return m_nActiveEvent != -1; }
    // Licence class 0..3 of the active event; -1 when none is active, and -1 with
    // a failed check when the active index is outside the catalogue.
    int GetActiveEventClass() const;

private:
    // Fills m_eventsById from m_events.
    void BuildIdOrder() const;
    bool IsValid(int event) const { return event >= 0 && event < static_cast<int>(m_events.size()); }
    // Event and sub-event descriptions; null (failed check) outside the ranges.
    const EventDesc* Event(int event) const;
    const SubEventDesc* SubEvent(int event, int sub) const;
    // The active event, null (failed check) when none is active.
    const EventDesc* ActiveEvent() const;
    // A podium reached: linked events open, locked tracks of the sub-events
    // become available and enter the unlock list.
    void UnlockFromEvent(int event);

public:
    uint8_t m_bActiveEventImproved = 0; // the last update raised the active event's state
    std::vector<EventDesc> m_events;    // in listing order
    int m_nActiveEvent = -1;            // index into m_events, -1 none; set by the event screens
    int m_nActiveSubEvent = -1;         // -1 none
    int m_nSubEventCashPrize = 0;       // cash of the last sub-event prize, kept by the race end
    // By event index: its sub-events' results (sized by the catalogue loader).
    std::vector<std::vector<SubEventResult>> m_subEventResults;

private:
    mutable std::vector<int> m_eventsById; // event indices by ascending id
    std::vector<int> m_unlockedTracks;     // track indices the last update unlocked
    int m_nNextUnlockedTrack = 0;          // cursor into m_unlockedTracks
};

// Created by the main-menu loader, destroyed by Game::FreeAppData.
extern EventManager* g_pEventManager;
