#include "EventArchiveWriter.h"

#include "ArchiveContainerWriter.h"
#include "ArchiveTextWriter.h"
#include "ByteWriter.h"

namespace tools
{

namespace
{
constexpr int kSubEventCountInt = 4;
constexpr int kLinkedEventFirst = 7;
constexpr int kLinkedEvents = 5;
constexpr int kMissionIdInt = 0;
constexpr int kLapsInt = 6;
constexpr int kImposedCarInt = 8;
constexpr int kFirstOpponentInt = 10;
constexpr int kOpponentInts = 3;

void WriteLimits(ByteWriter& out, const std::vector<EventLimitSpec>& limits)
{
    for (const EventLimitSpec& l : limits)
    {
        out.I16(l.number);
        out.I32(l.min);
        out.I32(l.max);
    }
}
} // namespace

SubEventSpec::SubEventSpec()
{
    ints[kMissionIdInt] = -1;
    ints[kLapsInt] = 1;
    ints[kImposedCarInt] = -1;
}

void SubEventSpec::SetOpponent(int k, int32_t carId, int32_t colour, int32_t profile)
{
    ints[kFirstOpponentInt + kOpponentInts * k] = carId;
    ints[kFirstOpponentInt + kOpponentInts * k + 1] = colour;
    ints[kFirstOpponentInt + kOpponentInts * k + 2] = profile;
}

EventArchiveSpec::EventArchiveSpec()
{
    for (int i = 0; i < kLinkedEvents; ++i)
        descriptor[kLinkedEventFirst + i] = -1;
}

std::vector<std::vector<uint8_t>> EventArchiveEntries(const EventArchiveSpec& event)
{
    std::vector<std::vector<uint8_t>> entries;
    ByteWriter descriptor;
    descriptor.U8(0);
    for (int i = 0; i < kEventDescriptorInts; ++i)
        descriptor.I32(i == kSubEventCountInt
                           ? (event.subEventCount >= 0 ? event.subEventCount
                                                       : static_cast<int32_t>(event.subEvents.size()))
                           : event.descriptor[i]);
    entries.push_back(descriptor.Take());

    ByteWriter restrictions;
    restrictions.I8(static_cast<int8_t>(event.carLimits.size()));
    restrictions.I8(static_cast<int8_t>(event.attributeLimits.size()));
    restrictions.I8(static_cast<int8_t>(event.partRules.size()));
    WriteLimits(restrictions, event.carLimits);
    WriteLimits(restrictions, event.attributeLimits);
    for (const EventPartRuleSpec& r : event.partRules)
    {
        restrictions.U8(r.forbidden);
        restrictions.U32(r.value);
    }
    entries.push_back(restrictions.Take());

    ByteWriter subs;
    for (const SubEventSpec& s : event.subEvents)
    {
        subs.U8(0);
        for (int32_t v : s.ints)
            subs.I32(v);
    }
    entries.push_back(subs.Take());

    for (const std::vector<std::u16string>& texts : event.texts)
        entries.push_back(WriteArchiveText(
            texts.empty() ? std::vector<std::u16string>{event.name, event.objective} : texts));
    return entries;
}

std::vector<uint8_t> WriteEventArchive(const EventArchiveSpec& event)
{
    return WriteArchiveContainer(EventArchiveEntries(event));
}

} // namespace tools
