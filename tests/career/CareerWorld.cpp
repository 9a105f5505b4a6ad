#include "CareerWorld.h"

#include "app/AppLog.h"
#include "career/CGameSettings.h"
#include "career/PasswordProtection.h"
#include "game/CSingleton.h"
#include "game/Game.h"

namespace careertest
{

void CareerWorld::SetUp()
{
    folders = std::make_unique<testsupport::TempFolders>();
    log = std::make_unique<testsupport::LogCapture>();
    PasswordProtection::ForgetKey();
    *CSingleton<CGameSettings>::GetInstance() = CGameSettings();
    game = std::make_unique<Game>();
    g_pMainGameClass = game.get();
    g_pCarManager = &cars;
    g_pTrackManager = &tracks;
    g_pEventManager = &events;
    g_pMissionManager = &missions;
    profiles = std::make_unique<ProfileManager>();
    g_pProfileManager = profiles.get();
}

void CareerWorld::TearDown()
{
    // The Game deletes the managers it finds at its tear-down: these are not its.
    g_pProfileManager = nullptr;
    g_pCarManager = nullptr;
    g_pTrackManager = nullptr;
    g_pEventManager = nullptr;
    g_pMissionManager = nullptr;
    profiles.reset();
    game.reset();
    g_pMainGameClass = nullptr;
    *CSingleton<CGameSettings>::GetInstance() = CGameSettings();
    PasswordProtection::ForgetKey();
    log.reset();
    folders.reset();
}

int CareerWorld::AddCar(int id, int cls, int colours)
{
    CarDesc car;
    car.m_desc[CarDesc::kCarId] = id;
    car.m_desc[CarDesc::kClass] = cls;
    car.m_desc[CarDesc::kColorCount] = colours;
    for (int c = 0; c < colours; ++c)
    {
        car.m_desc[CarDesc::kFirstColor + 2 * c] = 0x100000 * (c + 1);
        car.m_desc[CarDesc::kFirstColor + 2 * c + 1] = 0x000100 * (c + 1);
    }
    for (int g = 0; g < kPartGroups; ++g)
        car.m_desc[CarDesc::kFirstPartWord + g] = 0x10 + g;
    cars.m_cars.push_back(std::move(car));
    cars.GenerateSortedList();
    return cars.GetCarCount() - 1;
}

int CareerWorld::AddTrack(int id, signed char availability)
{
    TrackDesc track;
    track.m_nId = id;
    track.m_nAvailability = availability;
    track.m_nDefaultAvailability = availability;
    tracks.m_tracks.push_back(std::move(track));
    tracks.SortTrackForMenu();
    return tracks.GetTrackCount() - 1;
}

void CareerWorld::CreateProfile(const CarSetup& setup)
{
    ASSERT_EQ(profiles->CreateNewProfile("Player", 0), 1);
    profiles->GetProfileData()->m_cars.push_back(setup);
    profiles->GetProfileData()->m_nActiveCar = 0;
}

bool CareerWorld::FailedCheck() const
{
    return log->Contains(kLogTag, kFailedCheckText);
}

} // namespace careertest
