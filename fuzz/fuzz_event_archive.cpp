// libFuzzer target of the career event archive: the input is read as a ".ba1"
// archive from memory and through the buffered reader (texts included); a read
// event is then put through the standings, the state update, the menu lists,
// the restrictions and the completion figures, with sub-event places taken
// from the input.
#include "career/CarDesc.h"
#include "career/CarManager.h"
#include "career/CarSetup.h"
#include "career/EventManager.h"
#include "game/BaseFile.h"
#include "game/IFileReadI.h"
#include "game/Memory.h"
#include "game/MemoryFile.h"

#include <cstdint>
#include <cstdio>
#include <vector>

namespace
{
FILE* MemoryStream(std::vector<uint8_t>& bytes)
{
    return bytes.empty() ? nullptr : fmemopen(bytes.data(), bytes.size(), "rb");
}

void Exercise(EventDesc&& event, const uint8_t* data, size_t size)
{
    EventManager events;
    events.m_events.push_back(std::move(event));
    const EventDesc& e = events.m_events[0];
    events.m_subEventResults.assign(1, std::vector<SubEventResult>(e.m_subEvents.size()));
    // Results and places from the input bytes, as a damaged save could hold them.
    size_t at = 0;
    for (SubEventResult& r : events.m_subEventResults[0])
    {
        r.m_nResult = size ? static_cast<int>(data[at++ % size] % 13) : 0;
        for (int& place : r.m_places)
            place = size ? static_cast<int8_t>(data[at++ % size]) : 0;
    }
    events.SortEventsById();
    events.ComputeEventRankAndPoints(0);
    for (int rank = 0; rank < EventDesc::kCars; ++rank)
        events.GetCarIndexByEventRank(0, rank);
    events.m_nActiveEvent = 0;
    events.m_nActiveSubEvent = 0;
    events.SetActiveSubEventState(size ? data[0] % 13 : 0);
    events.UpdateActiveEventState();
    events.GetActiveEventCashPrize();
    events.GetActiveEventCarPrize();
    while (events.IsNextUnlockTrackAvailable())
        events.GetNextUnlockTrackIndex();
    int n = 0;
    Dealloc(events.GetEventsByClassAndType(-1, e.m_desc[EventDesc::kCategory], n));
    for (int result = 0; result <= 12; ++result)
        events.GetSubEventCashPrize(0, result);
    CarSetup setup;
    setup.m_nCarIndex = 0;
    for (int w = 0; w < kPartGroups; ++w)
        setup.m_partWords[w] = size ? static_cast<int32_t>(data[w % size]) << 2 : 0;
    events.CheckEventRestrictions(0, &setup);
    events.ComputeCompletionPct();
    events.ComputeCompletionByCategoryAndClass(e.m_desc[EventDesc::kCategory],
                                               e.m_desc[EventDesc::kLicenceClass]);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CarManager cars;
    cars.m_cars.resize(1);
    cars.m_cars[0].m_desc[CarDesc::kCarId] = 20;
    cars.GenerateSortedList();
    g_pCarManager = &cars;
    std::vector<uint8_t> bytes(data, data + size);

    {
        MemoryFile file(bytes);
        EventDesc event;
        if (EventManager::ReadEventArchive(file, event, 1))
            Exercise(std::move(event), data, size);
    }
    if (IFileReadI* reader = IFileReadI::OpenStream(MemoryStream(bytes)))
    {
        BaseFile file;
        file.OpenAttached(reader);
        EventDesc event;
        if (EventManager::ReadEventArchive(file, event, 1 + (size % 7)) && event.m_pTexts)
        {
            event.m_pTexts->GetString(0);
            event.m_pTexts->GetString(1);
        }
    }
    g_pCarManager = nullptr;
    return 0;
}
