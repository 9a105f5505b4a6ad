// What the career screen tests share: the quick-race fixture (career world,
// the demo front end as the main-menu movie, texts, a touch pointer) with the
// career hub screens registered on their classes, a track, an opponent car,
// events of several sub-events and licence tests written into the managers.
#pragma once

#include "QuickRaceFixture.h"

#include "EventArchiveWriter.h"
#include "Menu/career/CareerMapMenu.h"
#include "Menu/career/HomeMenu.h"
#include "Menu/career/LicenseClassMenu.h"
#include "Menu/career/LicenseMenu.h"
#include "Menu/career/RaceCenterMenu.h"
#include "Menu/career/SubEventsMenu.h"
#include "Menu/career/TestCenterMenu.h"
#include "career/CarSetup.h"

#include <memory>
#include <string>
#include <vector>

namespace careerscreenstest
{

constexpr int kTrack = 40;
constexpr int kOtherTrack = 41;
constexpr int kOpponentCar = 300;

class CareerScreensTest : public quickracetest::QuickRaceTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A profile in slot 0 with the fixture's car active, or with no car at all.
    void ProfileWithCar();
    void ProfileWithoutCar();
    // Gives the profile the fixture's car (owned and active).
    void GiveCar();

    // A class-C event (id 500 + order) of sub-events, each a race on kTrack
    // with laps and opponents (the opponents in kOpponentCar).
    tools::EventArchiveSpec Event(const std::u16string& name, int races, int laps = 3, int opponents = 1);
    // Writes the archives and reads them into the event manager.
    void Load(const std::vector<tools::EventArchiveSpec>& list);

    // A licence test in the catalogue on track id trackId with the time limits
    // (bronze, silver, gold ms) and the name "<name>" and description "<name> goal".
    int AddMission(int id, int trackId, const std::u16string& name, int bronze = 90000, int silver = 75000,
                   int gold = 60000);
    // The licence lists the tests (ids).
    void SetLicence(int licence, const std::vector<int>& ids);
    // A medal of the active profile (0..3).
    void Medal(int licence, int test, int medal);

    std::unique_ptr<CareerMapMenu> careerMap;
    std::unique_ptr<HomeMenu> home;
    std::unique_ptr<RaceCenterMenu> raceCentre;
    std::unique_ptr<LicenseClassMenu> licenceClasses;
    std::unique_ptr<LicenseMenu> licence;
    std::unique_ptr<SubEventsMenu> subEvents;
    std::unique_ptr<TestCenterMenu> testCentre;
    CarSetup own;
    int track = -1;
    int otherTrack = -1;
    int made = 0; // events made so far
};

} // namespace careerscreenstest
