// Writes the seed corpus of fuzz_event_archive into the folder given as
// argument: a championship with restrictions and opponents, the demo event, a
// truncated one and one with an entry too few.
#include "ArchiveContainerWriter.h"
#include "DemoCareer.h"
#include "EventArchiveWriter.h"

#include "SeedCorpus.h"

#include <cstdint>
#include <vector>

namespace
{
tools::EventArchiveSpec SeedEvent()
{
    tools::EventArchiveSpec event;
    event.descriptor[0] = 7;
    event.descriptor[1] = 1;
    event.descriptor[3] = 1; // championship
    event.descriptor[7] = 7; // unlocks itself
    for (int i = 0; i < 12; ++i)
        event.descriptor[42 + i] = 12 - i;
    event.carLimits = {{2, 1990, 2010}, {10, -1, 400}, {11, 100, -1}};
    event.attributeLimits = {{12, -1, 300}};
    event.partRules = {{0, (45u << 16) | 1}, {1, (46u << 16) | 1}};
    for (int s = 0; s < 3; ++s)
    {
        tools::SubEventSpec race;
        race.ints[1] = s;
        race.ints[3] = 1;
        race.ints[7] = 3;
        for (int k = 0; k < 3; ++k)
            race.SetOpponent(k, 20, k, k);
        event.subEvents.push_back(race);
    }
    return event;
}
} // namespace

SeedList MakeSeeds()
{
    const tools::EventArchiveSpec event = SeedEvent();
    std::vector<uint8_t> whole = tools::WriteEventArchive(event);
    std::vector<uint8_t> truncated = whole;
    truncated.resize(whole.size() / 2);
    std::vector<std::vector<uint8_t>> entries = tools::EventArchiveEntries(event);
    entries.pop_back();
    return {whole, tools::DemoEvent(), truncated, tools::WriteArchiveContainer(entries)};
}

int main(int argc, char** argv)
{
    return RunSeedWriter(argc, argv, &MakeSeeds);
}
