#include "DemoCareer.h"

#include "EventArchiveWriter.h"
#include "MissionArchiveWriter.h"

namespace tools
{

namespace
{
constexpr int kTimeStep = 15000;    // ms between the medals' limits
constexpr int kSubEventPrizes = 30; // descriptor ints 30..41: the prize by result 12..1
constexpr int kEventPrizes = 12;    // descriptor ints 12..23: the prize by state 12..1
constexpr int kPoints = 42;         // descriptor ints 42..53: points by place 1..12
} // namespace

std::vector<uint8_t> DemoEvent()
{
    EventArchiveSpec event;
    event.descriptor[0] = kDemoEventId;
    for (int i = 0; i < 12; ++i)
    {
        event.descriptor[kEventPrizes + i] = 1000 * (12 - i);
        event.descriptor[kSubEventPrizes + i] = 500 * (12 - i);
        event.descriptor[kPoints + i] = 12 - i;
    }
    for (int i = 24; i < 27; ++i)
        event.descriptor[i] = -1; // no prize car
    SubEventSpec race;
    race.ints[3] = kDemoTrackId;
    race.ints[6] = kDemoEventLaps;
    race.ints[7] = 1;
    race.SetOpponent(0, kDemoCarId, 0, 0);
    event.subEvents.push_back(race);
    event.name = u"Demo Cup";
    event.objective = u"Finish on the podium";
    return WriteEventArchive(event);
}

std::vector<uint8_t> DemoLicenceTest()
{
    MissionArchiveSpec test;
    test.id = kDemoTestId;
    test.trackId = kDemoTrackId;
    test.constraints = {
        {0, {kDemoGoldTime + 2 * kTimeStep, kDemoGoldTime + kTimeStep, kDemoGoldTime}},
        {2, {}},
        {8, {}},
    };
    test.name = u"Licence C, test 1";
    test.objective = u"Reach the line without touching a wall";
    return WriteMissionArchive(test);
}

std::vector<uint8_t> DemoLicenseTable()
{
    std::array<LicenceSpec, kLicenceCount> licences;
    licences[0].prizeCar = kDemoCarId;
    licences[0].testIds = {kDemoTestId};
    return WriteLicenseFile(licences);
}

} // namespace tools
