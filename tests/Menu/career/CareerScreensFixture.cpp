/*
 * Adds the career world to the quick-race fixture, takes it down again, and gives the tests
 * helpers to fill it. SetUp puts texts, tracks and cars in place, then creates the screens and
 * registers them with the movie. A test makes its profile next, because GiveCar and Medal write
 * into the active one. Licence tests take two calls, AddMission for the catalogue and SetLicence
 * for the ids a licence lists. Events are built in memory by Event and reach the manager as asset
 * files through Load.
 */
#include "CareerScreensFixture.h"

#include "career/EventManager.h"
#include "career/ProfileData.h"
#include "game/Game.h"
#include "support/TempFolders.h"
#include "support/TextTables.h"

namespace careerscreenstest
{

void CareerScreensTest::SetUp()
{
    QuickRaceTest::SetUp();
    if (HasFatalFailure())
        return;
    LoadTexts({{67596, u"Class C"}, {67597, u"Class B"}, {67600, u"C"}, {67740, u"Laps"}, {67741, u"Racers"},
               {67595, u"Medals"}, {68610, u"Career"}});
    // The result is the track's index in the track list, not its id: kTrack is 40, while the
    // screens write this index into the race set-up.
    track = AddQuickRaceTrack(kTrack, TrackDesc::kAvailable);
    otherTrack = AddQuickRaceTrack(kOtherTrack, TrackDesc::kAvailable);
    tracks.m_tracks[static_cast<size_t>(track)].m_pTexts = testsupport::LoadedTexts({u"Ring"});
    AddCar(kOpponentCar, 0);
    cars.m_cars[0].m_pTexts = testsupport::LoadedTexts({u"Make", u"Model"});
    // Car 0 is the one that has just been given its texts, so screens showing the player's car
    // find "Make" and "Model".
    own.m_nCarIndex = 0;
    careerMap = std::make_unique<CareerMapMenu>();
    home = std::make_unique<HomeMenu>();
    raceCentre = std::make_unique<RaceCenterMenu>();
    licenceClasses = std::make_unique<LicenseClassMenu>();
    licence = std::make_unique<LicenseMenu>();
    subEvents = std::make_unique<SubEventsMenu>();
    testCentre = std::make_unique<TestCenterMenu>();
    // The movie gets plain pointers and the members stay the owners, so the screens have to
    // outlive their use by the movie. The count passed below must match this list.
    MenuFXState* list[] = {careerMap.get(), home.get(),     raceCentre.get(), licenceClasses.get(),
                           licence.get(),   subEvents.get(), testCentre.get()};
    movie.RegisterStates(list, 7);
}

void CareerScreensTest::TearDown()
{
    // The order matters: the game lets go of the menu movie, the movie is unloaded while its
    // screens still exist, and only then are the screens freed.
    game->m_pMainMenuFX = nullptr;
    movie.Unload();
    careerMap.reset();
    home.reset();
    raceCentre.reset();
    licenceClasses.reset();
    licence.reset();
    subEvents.reset();
    testCentre.reset();
    QuickRaceTest::TearDown();
}

void CareerScreensTest::ProfileWithCar()
{
    CreateProfile(own);
}

void CareerScreensTest::ProfileWithoutCar()
{
    ASSERT_EQ(profiles->CreateNewProfile("Player", 0), 1);
    // Clears whatever cars the profile was created with. The active index has to go to -1 as well,
    // or it would point into an empty list.
    profiles->GetProfileData()->m_cars.clear();
    profiles->GetProfileData()->m_nActiveCar = -1;
}

void CareerScreensTest::GiveCar()
{
    profiles->GetProfileData()->m_cars.push_back(own);
    // Index 0 is the added car only if the list was empty, so this belongs after
    // ProfileWithoutCar.
    profiles->GetProfileData()->m_nActiveCar = 0;
}

tools::EventArchiveSpec CareerScreensTest::Event(const std::u16string& name, int races, int laps, int opponents)
{
    tools::EventArchiveSpec e;
    // Uses the counter before the next line raises it: the first event gets id 500 and order 0,
    // the second 501 and 1.
    e.descriptor[EventDesc::kId] = 500 + made;
    e.descriptor[EventDesc::kMenuOrder] = made++;
    tools::SubEventSpec race;
    race.ints[SubEventDesc::kMissionId] = -1;
    race.ints[SubEventDesc::kTrackId] = kTrack;
    race.ints[SubEventDesc::kLaps] = laps;
    race.ints[SubEventDesc::kOpponents] = opponents;
    for (int k = 0; k < opponents; ++k)
        race.SetOpponent(k, kOpponentCar, 0, 0);
    e.subEvents.assign(static_cast<size_t>(races), race);
    e.name = name;
    e.objective = name + u" objective";
    return e;
}

void CareerScreensTest::Load(const std::vector<tools::EventArchiveSpec>& list)
{
    for (size_t i = 0; i < list.size(); ++i)
        folders->WriteAsset("e" + std::to_string(i) + ".ba1",
                            testsupport::TempFolders::PaddedToReadBlock(tools::WriteEventArchive(list[i])));
    ASSERT_EQ(events.Init(), 0);
    // Catches an archive that was not read in; tests that index the event list would otherwise
    // look at the wrong entry.
    ASSERT_EQ(events.m_events.size(), list.size());
}

int CareerScreensTest::AddMission(int id, int trackId, const std::u16string& name, int bronze, int silver,
                                  int gold)
{
    MissionDesc m;
    m.m_nId = id;
    m.m_nTrackId = trackId;
    MissionConstraint limits;
    limits.m_nType = MissionConstraint::kTimeLimits;
    // Times in milliseconds, slowest first: with the defaults bronze allows 90 s and gold 60 s.
    limits.m_values = {bronze, silver, gold};
    m.m_constraints.push_back(limits);
    m.m_pTexts = testsupport::LoadedTexts({name, name + u" goal"});
    missions.m_missions.push_back(std::move(m));
    // Returns the position in the catalogue, which is what the active mission holds; licences list
    // the id instead.
    return static_cast<int>(missions.m_missions.size()) - 1;
}

void CareerScreensTest::SetLicence(int licence, const std::vector<int>& ids)
{
    LicenseDesc& l = missions.m_licenses[licence];
    // The count limits what is read. A shorter list leaves old ids in the later slots: {99} after
    // {11, 12, 13} keeps 12 and 13 there, outside the count of 1. The list must fit the slot
    // array.
    l.m_nTestCount = static_cast<int>(ids.size());
    for (size_t i = 0; i < ids.size(); ++i)
        l.m_testIds[i] = ids[i];
}

void CareerScreensTest::Medal(int licence, int test, int medal)
{
    profiles->SetLicenseMissionState(licence, test, medal);
}

} // namespace careerscreenstest
