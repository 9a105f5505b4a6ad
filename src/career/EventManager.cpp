#include "career/EventManager.h"

#include "app/AppLog.h"
#include "app/FileProblem.h"
#include "career/ArchiveContainer.h"
#include "career/CarDesc.h"
#include "career/CarSettings.h"
#include "game/BaseFile.h"
#include "game/Memory.h"
#include "game/ResourceFileList.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <new>

EventManager* g_pEventManager = nullptr;

namespace
{
constexpr const char* kEventArchivePattern = ".ba1";
constexpr unsigned kDescriptorBytes = 1 + 4 * EventDesc::kDescriptorInts; // a skipped byte, then the ints
constexpr unsigned kSubEventBytes = 1 + 4 * SubEventDesc::kInts;
constexpr unsigned kLimitBytes = 10;   // i16 number, i32 minimum, i32 maximum
constexpr unsigned kPartRuleBytes = 5; // u8 forbidden, u32 value
constexpr int kRaceTypes = 4;
constexpr int kKinds = 3;
constexpr int kFirstPartWord = CarDesc::kFirstPartWord;
constexpr int kLastPartWord = CarDesc::kFirstPartWord + 6;
constexpr int kCompletionPerEvent = 3;
constexpr int kMaxPlacePoints = 1000; // championship points of one place, 0..this
constexpr int kAllPodiumBonus = 5;

const char* NameOf(const EventDesc& event)
{
    return event.m_fileName.empty() ? "event archive" : event.m_fileName.c_str();
}

// The event is refused: its file and the cause logged, false.
bool Refuse(const EventDesc& event, const char* cause)
{
    return FileProblemCheck(NameOf(event), cause, "the event is left out");
}

// The event is kept, but the cause changed what is used of it.
void FallBack(const EventDesc& event, const char* cause, const char* outcome)
{
    FileProblemCheck(NameOf(event), cause, outcome);
}

// Bytes from the file position to its end.
unsigned Remaining(BaseFile& file)
{
    const unsigned size = file.fileSize();
    const unsigned pos = file.ftell();
    return size > pos ? size - pos : 0;
}

bool ReadLimits(BaseFile& file, const EventDesc& event, int count, int numbers, std::vector<EventLimit>& out)
{
    for (int i = 0; i < count; ++i)
    {
        EventLimit limit;
        limit.m_nNumber = file.readShort();
        limit.m_nMin = file.readInt();
        limit.m_nMax = file.readInt();
        if (limit.m_nNumber < 0 || limit.m_nNumber >= numbers)
        {
            // It cannot index a car value or attribute.
            char cause[64];
            std::snprintf(cause, sizeof(cause), "a limit on value %d, not 0..%d", limit.m_nNumber, numbers - 1);
            FallBack(event, cause, "that limit is left out");
            continue;
        }
        out.push_back(limit);
    }
    return !file.HasShortRead();
}

bool ReadRestrictions(BaseFile& file, EventDesc& event)
{
    const int carLimits = file.readChar();
    const int attributeLimits = file.readChar();
    const int partRules = file.readChar();
    if (file.HasShortRead() || carLimits < 0 || attributeLimits < 0 || partRules < 0 ||
        static_cast<unsigned>(carLimits + attributeLimits) * kLimitBytes + partRules * kPartRuleBytes >
            Remaining(file))
        return Refuse(event, "its restrictions are cut short or their counts negative");
    if (!ReadLimits(file, event, carLimits, CarDesc::kDescriptorInts, event.m_carLimits) ||
        !ReadLimits(file, event, attributeLimits, CarSettings::kAttributeCount, event.m_attributeLimits))
        return Refuse(event, "its restrictions are cut short");
    for (int i = 0; i < partRules; ++i)
    {
        EventPartRule rule;
        rule.m_bForbidden = (file.readUChar() & 0xFF) != 0 ? 1 : 0;
        rule.m_nValue = file.readUInt();
        const int word = static_cast<int>(rule.m_nValue >> 16);
        if (word < kFirstPartWord || word > kLastPartWord)
        {
            char cause[64];
            std::snprintf(cause, sizeof(cause), "a part rule on word %d, not %d..%d", word, kFirstPartWord,
                          kLastPartWord);
            FallBack(event, cause, "that rule is left out");
            continue;
        }
        event.m_partRules.push_back(rule);
    }
    return !file.HasShortRead() || Refuse(event, "its part rules are cut short");
}

bool ReadSubEvents(BaseFile& file, EventDesc& event)
{
    const int count = event.m_desc[EventDesc::kSubEventCount];
    if (count < 0 || static_cast<unsigned>(count) > Remaining(file) / kSubEventBytes)
    {
        char cause[80];
        std::snprintf(cause, sizeof(cause), "%d sub-events, more than its file holds or negative", count);
        return Refuse(event, cause);
    }
    event.m_subEvents.resize(count);
    for (int i = 0; i < count; ++i)
    {
        SubEventDesc& sub = event.m_subEvents[i];
        file.skip(1);
        for (int32_t& v : sub.m_ints)
            v = file.readInt();
        char cause[80];
        const int type = sub.m_ints[SubEventDesc::kRaceType];
        if (type < 0 || type >= kRaceTypes)
        {
            std::snprintf(cause, sizeof(cause), "sub-event %d has race type %d, not 0..%d", i, type, kRaceTypes - 1);
            FallBack(event, cause, "the race runs as its mode allows");
        }
        int& opponents = sub.m_ints[SubEventDesc::kOpponents];
        if (opponents < 0 || opponents > SubEventDesc::kMaxOpponents)
        {
            std::snprintf(cause, sizeof(cause), "sub-event %d has %d opponents, not 0..%d", i, opponents,
                          SubEventDesc::kMaxOpponents);
            FallBack(event, cause, "the count is clamped");
            opponents = std::clamp(opponents, 0, SubEventDesc::kMaxOpponents);
        }
        for (int k = 0; k < opponents; ++k)
        {
            if (sub.m_ints[SubEventDesc::kFirstOpponent + SubEventDesc::kOpponentInts * k] == -1)
            {
                std::snprintf(cause, sizeof(cause), "sub-event %d names no car for opponent %d", i, k);
                FallBack(event, cause, "that opponent takes the catalogue's choice");
            }
        }
    }
    return !file.HasShortRead() || Refuse(event, "its sub-events are cut short");
}

int TextEntry(const ArchiveContainer& container, int language)
{
    return ArchiveTextEntry(container.Count() - EventManager::kTextEntryFromEnd, language);
}

bool CountsEvent(const EventDesc& e, int category, int licence)
{
    return (category == -1 || e.m_desc[EventDesc::kCategory] == category) &&
           (licence == -1 || e.m_desc[EventDesc::kLicenceClass] == licence);
}

bool IsPodium(int v)
{
    return v >= EventManager::kPodium && v <= EventManager::kBestResult;
}

bool ValidLicence(int licence)
{
    if (licence >= 0 && licence < EventManager::kLicences)
        return true;
    LogFailedCheck();
    return false;
}

// -1 (any) or 0..count - 1; a failed check otherwise.
bool ValidFilter(int v, int count)
{
    if (v >= -1 && v < count)
        return true;
    LogFailedCheck();
    return false;
}
} // namespace

// --- catalogue ---

int EventManager::Init()
{
    m_events.clear();
    m_subEventResults.clear();
    m_unlockedTracks.clear();
    m_nNextUnlockedTrack = 0;
    int count = 0;
    char** names = GetResourceFileList(kEventArchivePattern, count);
    m_events.reserve(count > 0 ? count : 0);
    for (int i = 0; i < count; ++i)
    {
        EventDesc event;
        event.m_fileName = names[i];
        BaseFile* file = OpenAssetFile(names[i]);
        if (!file)
            Refuse(event, "it cannot be opened");
        else if (ReadEventArchive(*file, event, CurrentTextLanguage()))
            m_events.push_back(std::move(event));
        BaseFile::Close(file);
        Dealloc(names[i]);
    }
    Dealloc(names);
    m_subEventResults.resize(m_events.size());
    for (std::size_t e = 0; e < m_events.size(); ++e)
        m_subEventResults[e].resize(m_events[e].m_subEvents.size());
    SortEventsById();
    m_nActiveEvent = -1;
    m_nActiveSubEvent = -1;
    ResetEventStates();
    return 0;
}

bool EventManager::ReadEventArchive(BaseFile& file, EventDesc& event, int language)
{
    ArchiveContainer container;
    if (!container.ReadIndex(file, kArchiveEntries))
        return Refuse(event, container.Error());
    if (container.Count() != kArchiveEntries)
    {
        char cause[64];
        std::snprintf(cause, sizeof(cause), "%d entries, not %d", container.Count(), kArchiveEntries);
        FallBack(event, cause, "the entries past them are not read");
    }

    container.SeekToEntry(file, kDescriptorEntry);
    if (Remaining(file) < kDescriptorBytes)
        return Refuse(event, "its descriptor is cut short");
    file.skip(1);
    for (int32_t& v : event.m_desc)
        v = file.readInt();
    if (file.HasShortRead())
        return Refuse(event, "its descriptor is cut short");
    char cause[80];
    const int category = event.m_desc[EventDesc::kCategory];
    if (category < 0 || category >= kCategories)
    {
        std::snprintf(cause, sizeof(cause), "category %d, not 0..%d", category, kCategories - 1);
        FallBack(event, cause, "the event is in no category's list");
    }
    const int kind = event.m_desc[EventDesc::kKind];
    if (kind < 0 || kind >= kKinds)
    {
        std::snprintf(cause, sizeof(cause), "kind %d, not 0..%d", kind, kKinds - 1);
        FallBack(event, cause, "it is run as a plain event");
    }
    // Championship points: a sum over the sub-events must stay a number.
    for (int place = 1; place <= SubEventResult::kPlaces; ++place)
    {
        int32_t& points = event.m_desc[EventDesc::kPointsBase + place];
        if (points < 0 || points > kMaxPlacePoints)
        {
            std::snprintf(cause, sizeof(cause), "%d points for place %d, not 0..%d", points, place,
                          kMaxPlacePoints);
            FallBack(event, cause, "they are clamped");
            points = std::clamp(points, 0, kMaxPlacePoints);
        }
    }

    container.SeekToEntry(file, kRestrictionsEntry);
    if (!ReadRestrictions(file, event))
        return false;
    container.SeekToEntry(file, kSubEventsEntry);
    if (!ReadSubEvents(file, event))
        return false;

    event.m_pTexts.reset(new (std::nothrow) StringPack());
    if (event.m_pTexts && !ReadArchiveText(file, container, TextEntry(container, language), *event.m_pTexts))
    {
        std::snprintf(cause, sizeof(cause), "its texts of language %d cannot be read", language);
        FallBack(event, cause, "the event shows no texts");
    }
    return true;
}

void EventManager::SortEventsById()
{
    BuildIdOrder();
}

void EventManager::BuildIdOrder() const
{
    const int n = static_cast<int>(m_events.size());
    m_eventsById.resize(n);
    for (int i = 0; i < n; ++i)
        m_eventsById[i] = i;
    for (bool swapped = true; swapped;)
    {
        swapped = false;
        for (int i = 0; i + 1 < n; ++i)
        {
            if (m_events[m_eventsById[i]].m_desc[EventDesc::kId] >
                m_events[m_eventsById[i + 1]].m_desc[EventDesc::kId])
            {
                std::swap(m_eventsById[i], m_eventsById[i + 1]);
                swapped = true;
            }
        }
    }
}

int EventManager::GetEventIndex(int id) const
{
    if (m_eventsById.size() != m_events.size())
        BuildIdOrder();
    int lo = 0;
    int hi = static_cast<int>(m_eventsById.size()) - 1;
    while (lo <= hi)
    {
        const int mid = lo + (hi - lo) / 2;
        const int event = m_eventsById[mid];
        const int midId = m_events[event].m_desc[EventDesc::kId];
        if (midId == id)
            return event;
        if (midId < id)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    return -1;
}

void EventManager::ResetEventStates()
{
    for (EventDesc& e : m_events)
        e.m_nState = e.m_desc[kLockedAtStart] != 0 ? EVENT_STATE_LOCKED : EVENT_STATE_OPEN;
    for (auto& subs : m_subEventResults)
        for (SubEventResult& r : subs)
            r.m_nResult = 0;
}

int EventManager::GetSubEventCount(int event) const
{
    if (event < 0 || static_cast<std::size_t>(event) >= m_subEventResults.size())
        return 0;
    return static_cast<int>(m_subEventResults[event].size());
}

SubEventResult* EventManager::GetSubEventResult(int event, int sub)
{
    if (sub < 0 || sub >= GetSubEventCount(event))
        return nullptr;
    return &m_subEventResults[event][sub];
}

const EventDesc* EventManager::Event(int event) const
{
    if (!IsValid(event))
    {
        LogFailedCheck();
        return nullptr;
    }
    return &m_events[event];
}

const SubEventDesc* EventManager::SubEvent(int event, int sub) const
{
    const EventDesc* e = Event(event);
    if (!e || sub < 0 || sub >= static_cast<int>(e->m_subEvents.size()))
    {
        if (e)
            LogFailedCheck();
        return nullptr;
    }
    return &e->m_subEvents[sub];
}

const EventDesc* EventManager::ActiveEvent() const
{
    return Event(m_nActiveEvent);
}

int* EventManager::GetEventsByClassAndType(int licence, int category, int& n) const
{
    std::vector<int> events;
    for (int i = 0; i < static_cast<int>(m_events.size()); ++i)
        if (CountsEvent(m_events[i], category, licence))
            events.push_back(i);
    std::stable_sort(
        events.begin(), events.end(),
        [this](int a, int b)
        { return m_events[a].m_desc[EventDesc::kMenuOrder] < m_events[b].m_desc[EventDesc::kMenuOrder]; });
    n = static_cast<int>(events.size());
    if (n == 0)
        return nullptr;
    int* out = static_cast<int*>(Alloc(sizeof(int) * events.size()));
    if (!out)
    {
        n = 0;
        return nullptr;
    }
    std::copy(events.begin(), events.end(), out);
    return out;
}

bool EventManager::DoesEventHaveImposedCar(int event) const
{
    const EventDesc* e = Event(event);
    if (!e)
        return false;
    for (const SubEventDesc& sub : e->m_subEvents)
        if (sub.m_ints[SubEventDesc::kImposedCar] == -1)
            return false;
    return true;
}

bool EventManager::GetEventRestrictionsInfos(int event, int number, int& min, int& max) const
{
    const EventDesc* e = Event(event);
    if (!e)
        return false;
    for (const EventLimit& l : e->m_carLimits)
        if (l.m_nNumber == number)
        {
            min = l.m_nMin;
            max = l.m_nMax;
            return true;
        }
    return false;
}

bool EventManager::GetEventRestrictionsAttribute(int event, int number, int& min, int& max) const
{
    const EventDesc* e = Event(event);
    if (!e)
        return false;
    for (const EventLimit& l : e->m_attributeLimits)
        if (l.m_nNumber == number)
        {
            min = l.m_nMin;
            max = l.m_nMax;
            return true;
        }
    return false;
}

bool EventManager::GetEventRestrictionsModifiers(int event, int word, int& wordOut, int& low) const
{
    const EventDesc* e = Event(event);
    if (!e)
        return false;
    for (const EventPartRule& r : e->m_partRules)
        if (static_cast<int>(r.m_nValue >> 16) == word)
        {
            wordOut = word;
            low = static_cast<int>(r.m_nValue & 0xFFFF);
            return true;
        }
    return false;
}

// --- results and prizes ---

int EventManager::GetActiveEventCashPrize() const
{
    const EventDesc* e = ActiveEvent();
    if (!e || e->m_nState < 1 || e->m_nState > kBestResult)
        return 0;
    return e->m_desc[EventDesc::kEventPrizeBase - e->m_nState];
}

int EventManager::GetActiveEventCarPrize() const
{
    const EventDesc* e = ActiveEvent();
    if (!e || !IsPodium(e->m_nState))
        return -1;
    return e->m_desc[EventDesc::kCarPrizeBase - e->m_nState];
}

bool EventManager::IsActiveEventRewarded() const
{
    return m_bActiveEventImproved && (GetActiveEventCashPrize() > 0 || GetActiveEventCarPrize() > 0);
}

int EventManager::GetSubEventCashPrize(int event, int result) const
{
    const EventDesc* e = Event(event);
    if (!e || result < 1)
        return 0;
    if (result > kBestResult)
    {
        LogFailedCheck();
        return 0;
    }
    return e->m_desc[EventDesc::kSubEventPrizeBase - result];
}

int EventManager::GetEventSubEventAttribute(int event, int sub, int i) const
{
    const SubEventDesc* s = SubEvent(event, sub);
    if (!s)
        return 0;
    if (i < 0 || i >= SubEventDesc::kInts)
    {
        LogFailedCheck();
        return 0;
    }
    return s->m_ints[i];
}

int EventManager::GetSubEventsType(int event) const
{
    const SubEventDesc* s = SubEvent(event, 0);
    return s ? s->m_ints[SubEventDesc::kRaceType] : -1;
}

int EventManager::GetEventSubEventDoneCount(int event) const
{
    int n = 0;
    for (int s = 0; s < GetSubEventCount(event); ++s)
        if (m_subEventResults[event][s].m_nResult >= 1)
            ++n;
    return n;
}

bool EventManager::GetEventCompletion(int event) const
{
    if (!IsValid(event))
        return false;
    for (int s = 0; s < GetSubEventCount(event); ++s)
        if (!IsPodium(m_subEventResults[event][s].m_nResult))
            return false;
    return true;
}

int EventManager::GetEventRankingPoints(int event, int car) const
{
    const EventDesc* e = Event(event);
    if (!e)
        return 0;
    if (car < 0 || car >= EventDesc::kCars)
    {
        LogFailedCheck();
        return 0;
    }
    int64_t points = 0;
    for (int s = 0; s < GetSubEventCount(event); ++s)
    {
        const SubEventResult& r = m_subEventResults[event][s];
        if (r.m_nResult <= 0)
            continue;
        const int place = r.m_places[car];
        if (place < 1 || place > SubEventResult::kPlaces)
            continue; // no finish recorded (or a damaged save): no points
        points += e->m_desc[EventDesc::kPointsBase + place];
    }
    return static_cast<int>(std::min<int64_t>(points, INT_MAX));
}

void EventManager::ComputeEventRankAndPoints(int event)
{
    if (!Event(event))
        return;
    EventDesc& e = m_events[event];
    const SubEventDesc* first = e.m_subEvents.empty() ? nullptr : &e.m_subEvents[0];
    const int cars = first ? first->m_ints[SubEventDesc::kOpponents] + 1 : 1;
    for (int i = 0; i < EventDesc::kCars; ++i)
    {
        e.m_points[i] = i < cars ? GetEventRankingPoints(event, i) : 0;
        e.m_ranks[i] = -1;
    }
    for (int i = 0; i < cars; ++i)
    {
        int rank = 0;
        for (int j = 0; j < cars; ++j)
            if (e.m_points[j] > e.m_points[i] || (j < i && e.m_points[j] == e.m_points[i]))
                ++rank;
        e.m_ranks[i] = rank;
    }
}

int EventManager::GetPreCalculatedEventRankingPoints(int event, int car) const
{
    const EventDesc* e = Event(event);
    if (!e)
        return 0;
    if (car < 0 || car >= EventDesc::kCars)
    {
        LogFailedCheck();
        return 0;
    }
    return e->m_points[car];
}

int EventManager::GetCarIndexByEventRank(int event, int rank) const
{
    const EventDesc* e = Event(event);
    if (!e)
        return -1;
    for (int i = 0; i < EventDesc::kCars; ++i)
        if (e->m_ranks[i] == rank)
            return i;
    return -1;
}

// --- counts and completion ---

int EventManager::GetEventWon(int category, int licence) const
{
    int n = 0;
    for (const EventDesc& e : m_events)
        if (CountsEvent(e, category, licence) && IsPodium(e.m_nState))
            ++n;
    return n;
}

int EventManager::GetEventCountByLicenceAndResult(int licence, eEventState state) const
{
    if (!ValidLicence(licence))
        return 0;
    int n = 0;
    for (const EventDesc& e : m_events)
        if (e.m_desc[EventDesc::kLicenceClass] == licence && e.m_nState == state)
            ++n;
    return n;
}

int EventManager::GetEventCountOfCategoryAndLicense(int category, int licence) const
{
    if (!ValidFilter(category, kCategories) || !ValidFilter(licence, kLicences))
        return 0;
    int n = 0;
    for (const EventDesc& e : m_events)
        if (CountsEvent(e, category, licence))
            ++n;
    return n;
}

bool EventManager::GetEventLockOfCategoryAndLicense(int category, int licence) const
{
    if (!ValidFilter(category, kCategories) || !ValidFilter(licence, kLicences))
        return true;
    for (const EventDesc& e : m_events)
        if (CountsEvent(e, category, licence) && e.m_nState != EVENT_STATE_LOCKED)
            return false;
    return true;
}

bool EventManager::GetEventUnlockedOfLicense(int licence) const
{
    if (!ValidLicence(licence))
        return false;
    for (const EventDesc& e : m_events)
        if (CountsEvent(e, 3, licence) && e.m_nState == EVENT_STATE_NEW)
            return true;
    return false;
}

int EventManager::ComputeCompletionByCategoryAndClass(int category, int licence) const
{
    long long earned = 0;
    long long possible = 0;
    for (const EventDesc& e : m_events)
    {
        if (!CountsEvent(e, category, licence))
            continue;
        possible += kCompletionPerEvent;
        if (IsPodium(e.m_nState))
            earned += e.m_nState - kPodium + 1;
    }
    return possible > 0 ? static_cast<int>(earned * 100 / possible) : 0;
}

int EventManager::ComputeCompletionPct() const
{
    long long earned = 0;
    long long possible = 0;
    for (std::size_t i = 0; i < m_events.size(); ++i)
    {
        if (m_events[i].m_desc[kCategory] == 3)
            continue;
        const int subs = GetSubEventCount(static_cast<int>(i));
        if (subs == 0)
        {
            earned += kAllPodiumBonus;
            possible += kAllPodiumBonus;
            continue;
        }
        bool allPodium = true;
        for (const SubEventResult& r : m_subEventResults[i])
        {
            if (IsPodium(r.m_nResult))
                earned += r.m_nResult - kPodium + 1;
            else
                allPodium = false;
        }
        if (allPodium)
            earned += kAllPodiumBonus;
        possible += kCompletionPerEvent * subs + kAllPodiumBonus;
    }
    return possible > 0 ? static_cast<int>(earned * 100 / possible) : 0;
}

// --- unlocked tracks ---

bool EventManager::IsNextUnlockTrackAvailable() const
{
    return m_nNextUnlockedTrack >= 0 && m_nNextUnlockedTrack < GetNumberOfTrackunlocked();
}

int EventManager::GetNextUnlockTrackIndex()
{
    if (!IsNextUnlockTrackAvailable())
        return -1;
    return m_unlockedTracks[m_nNextUnlockedTrack++];
}

// --- texts ---

void EventManager::ReloadStrings()
{
    for (EventDesc& e : m_events)
    {
        BaseFile* file = OpenAssetFile(e.m_fileName.c_str());
        if (!file)
            continue;
        ArchiveContainer container;
        if (container.ReadIndex(*file, kArchiveEntries))
        {
            if (!e.m_pTexts)
                e.m_pTexts.reset(new (std::nothrow) StringPack());
            if (e.m_pTexts)
                ReadArchiveText(*file, container, TextEntry(container, CurrentTextLanguage()), *e.m_pTexts);
        }
        BaseFile::Close(file);
    }
}

int EventManager::GetActiveEventClass() const
{
    if (m_nActiveEvent == -1)
        return -1;
    if (m_nActiveEvent < 0 || static_cast<std::size_t>(m_nActiveEvent) >= m_events.size())
    {
        LogFailedCheck();
        return -1;
    }
    return m_events[m_nActiveEvent].m_desc[EventDesc::kLicenceClass];
}
