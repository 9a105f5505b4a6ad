#include "DemoCareer.h"

#include "EventArchiveWriter.h"
#include "MissionArchiveWriter.h"

namespace tools
{

namespace
{
constexpr int kTimeStep = 15000;    // ms between the medals' limits
constexpr int kCarPrizes = 24;      // descriptor ints 24..26: the prize car by state 12..10 (the podium)
constexpr int kSubEventPrizes = 30; // descriptor ints 30..41: the prize by result 12..1
constexpr int kEventPrizes = 12;    // descriptor ints 12..23: the prize by state 12..1
constexpr int kPoints = 42;         // descriptor ints 42..53: points by place 1..12

constexpr int kLockedAtStart = 5; // descriptor int: locked until a linked event's podium
constexpr int kKind = 3;          // descriptor int: 1 a championship with points
constexpr int kMenuOrder = 6;
constexpr int kFirstLink = 7; // descriptor ints 7..11: the events a podium opens
constexpr int kAttrWeight = 8;
constexpr int kInfoBrand = 1;
constexpr int kInfoPower = 10;

// A class-C event of category 0 with the demo's prizes and points, opening
// nothing, and races of laps laps on the demo track against opponents demo
// cars.
EventArchiveSpec DemoEventSpec(int32_t id, int races, int opponents, int laps = kDemoEventLaps)
{
    EventArchiveSpec event;
    event.descriptor[0] = id;
    for (int i = 0; i < 12; ++i)
    {
        event.descriptor[kEventPrizes + i] = 1000 * (12 - i);
        event.descriptor[kSubEventPrizes + i] = 500 * (12 - i);
        event.descriptor[kPoints + i] = 12 - i;
    }
    for (int i = kCarPrizes; i < kCarPrizes + 3; ++i)
        event.descriptor[i] = -1; // no prize car
    SubEventSpec race;
    race.ints[3] = kDemoTrackId;
    race.ints[6] = laps;
    race.ints[7] = opponents;
    for (int k = 0; k < opponents; ++k)
        race.SetOpponent(k, kDemoCarId, 0, 0);
    event.subEvents.assign(static_cast<size_t>(races), race);
    return event;
}
} // namespace

std::vector<uint8_t> DemoEvent()
{
    EventArchiveSpec event = DemoEventSpec(kDemoEventId, 1, 1, kDemoCupLaps);
    for (int i = kCarPrizes; i < kCarPrizes + 3; ++i)
        event.descriptor[i] = kDemoGtId; // any place on the podium wins it
    event.name = u"Demo Cup";
    event.objective = u"Finish on the podium";
    return WriteEventArchive(event);
}

std::vector<std::pair<std::string, std::vector<uint8_t>>> DemoChampionshipEvents()
{
    EventArchiveSpec limited = DemoEventSpec(kDemoLimitedEventId, 1, 1);
    limited.descriptor[kMenuOrder] = 1;
    limited.carLimits = {{kInfoBrand, 0, 0}, {kInfoPower, -1, 900}};
    limited.attributeLimits = {{kAttrWeight, -1, 3000}};
    limited.name = u"Demo Sprint";
    limited.objective = u"Light cars of the demo brand only";

    EventArchiveSpec locked = DemoEventSpec(kDemoLockedEventId, 1, 1);
    locked.descriptor[kMenuOrder] = 2;
    locked.descriptor[kLockedAtStart] = 1;
    locked.name = u"Demo Masters";
    locked.objective = u"Opens with a podium in the championship";

    EventArchiveSpec championship = DemoEventSpec(kDemoChampionshipId, 2, 3);
    championship.descriptor[kMenuOrder] = 3;
    championship.descriptor[kKind] = 1;
    championship.descriptor[kFirstLink] = kDemoLockedEventId;
    for (int i = 1; i < 5; ++i)
        championship.descriptor[kFirstLink + i] = -1;
    championship.name = u"Demo Championship";
    championship.objective = u"Most points over two races";

    return {
        {"demo_sprint.ba1", WriteEventArchive(limited)},
        {"demo_masters.ba1", WriteEventArchive(locked)},
        {"demo_championship.ba1", WriteEventArchive(championship)},
    };
}

std::vector<uint8_t> DemoLicenceTest()
{
    MissionArchiveSpec test;
    test.id = kDemoTestId;
    test.trackId = kDemoTrackId;
    test.constraints = {
        {0, {kDemoGoldTime + 2 * kTimeStep, kDemoGoldTime + kTimeStep, kDemoGoldTime}},
        // From the start line (no rolling start) to the waypoint late in the lap.
        {4, {-1, kDemoTrackStartId, kDemoTrackLateId, -1}},
        {8, {}},
    };
    test.name = u"Licence C, test 1";
    test.objective = u"Reach the line within the time limits";
    return WriteMissionArchive(test);
}

std::vector<uint8_t> DemoLicenseTable()
{
    std::array<LicenceSpec, kLicenceCount> licences;
    licences[0].prizeCar = kDemoCarId;
    licences[0].goldPrizeCar = kDemoCoupeId; // the same test passed with gold wins the coupe
    licences[0].value = kDemoLicencePrize;
    licences[0].testIds = {kDemoTestId};
    return WriteLicenseFile(licences);
}

} // namespace tools
