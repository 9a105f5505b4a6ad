/*
 * Builds and tears down the state the garage screen tests run on. SetUp goes from the quick race
 * fixture to an empty profile and six screens registered with the movie, and TearDown undoes this
 * in reverse, resetting the static selections the screens share. In between, a test calls
 * AddTestCar to put a car in the catalogue with its archive on disk, then OwnCars with the
 * returned indices, and only then pushes a screen. Restarted reads the saved files through a
 * second profile manager.
 */
#include "GarageFixture.h"

#include "Menu/frontend/ManyCarSelectionMenu.h"
#include "gameswf/character.h"
#include "support/TempFolders.h"

#include <cmath>
#include <string>

namespace garagetest
{

void GarageTest::SetUp()
{
    QuickRaceTest::SetUp();
    LoadTexts({{GarageMenu::kSellText, u"Sell for %s?"},
               {CarDealerMenu::kBuyText, u"Buy for %s?"},
               {CarDealerMenu::kCongratsText, u"The %s is yours"}});
    ASSERT_EQ(profiles->CreateNewProfile("Player", 0), 1);
    // The test starts with no cars and no active one, so later checks see just what OwnCars put
    // in.
    profiles->GetProfileData()->m_cars.clear();
    profiles->GetProfileData()->m_nActiveCar = -1;
    dealer = std::make_unique<CarDealerMenu>();
    garage = std::make_unique<GarageMenu>();
    tuning = std::make_unique<TunningMenu>();
    paint = std::make_unique<PaintShopMenu>();
    market = std::make_unique<AftermarketMenu>();
    parts = std::make_unique<AftermarketSubMenu>();
    // The movie gets raw pointers while the unique_ptr members keep ownership, so TearDown has to
    // pop and unload the movie before it resets them.
    MenuFXState* list[] = {dealer.get(), garage.get(), tuning.get(), paint.get(), market.get(), parts.get()};
    movie.RegisterStates(list, 6);
}

void GarageTest::TearDown()
{
    movie.PopAll();
    ManyCarSelectionMenu::ReleaseCarList(); // the focused screen's list (the garage frees its own)
    game->m_pMainMenuFX = nullptr;
    movie.Unload();
    dealer.reset();
    garage.reset();
    tuning.reset();
    paint.reset();
    market.reset();
    parts.reset();
    // These are statics that outlive the fixture; a selection left here would carry over into the
    // next test.
    AbstractMenu::m_currentProduct = 0;
    AbstractMenu::m_nCrtBrandID = 0;
    AbstractMenu::m_nCrtCarSelection = 0;
    AbstractMenu::m_nCrtColorSelection = 0;
    GarageMenu::m_garageMenuSaveCurrentSelection = -1;
    GarageMenu::s_garageMenuSaveCurrentProfileCarIndex = -1;
    QuickRaceTest::TearDown();
}

// The result is the catalogue index from AddCar, not id. OwnCars and m_cars take this index; id
// only names the car and its file.
int GarageTest::AddTestCar(int id, const TestCar& spec)
{
    const int index = AddCar(id, spec.cls, 2);
    CarDesc& car = cars.m_cars[static_cast<size_t>(index)];
    car.m_desc[CarDesc::kBrandId] = kBrand;
    car.m_desc[CarDesc::kSortKey] = spec.sortKey;
    car.m_desc[CarDesc::kListed] = 1;
    car.m_desc[CarDesc::kBuyPrice] = spec.price;
    car.m_desc[CarDesc::kResalePrice] = spec.resale;
    tools::CarArchiveSpec archive;
    // The descriptor is copied after the fields above are set, so the archive and the catalogue
    // entry agree.
    for (int k = 0; k < CarDesc::kDescriptorInts; ++k)
        archive.descriptor[static_cast<size_t>(k)] = car.m_desc[k];
    // Shares are fixed point with 4096 as 1.0: 0.5 becomes 2048, and 0.52 gives 2129.92, rounded
    // to 2130.
    archive.attributes[6] = static_cast<int32_t>(std::lround(spec.weightShare * 4096));
    archive.attributes[8] = 1200; // kg
    archive.attributes[34] = static_cast<int32_t>(std::lround(spec.brakeShare * 4096));
    archive.torque.assign(10, 200);
    archive.parts = spec.parts;
    car.m_fileName = "car" + std::to_string(id) + ".ba0";
    folders->WriteAsset(car.m_fileName,
                        testsupport::TempFolders::PaddedToReadBlock(tools::WriteCarArchive(archive)));
    cars.GenerateSortedList();
    return index;
}

void GarageTest::PassLicencesUpTo(int licence)
{
    for (int l = 0; l < 4; ++l)
        missions.m_licenses[l].m_nTestCount = l > licence ? 1 : 0; // one test without a medal: not passed
}

void GarageTest::OwnCars(const std::vector<int>& owned, int active)
{
    ProfileData* data = profiles->GetProfileData();
    data->m_cars.clear();
    for (int car : owned)
    {
        CarSetup setup;
        setup.m_nCarIndex = car;
        setup.m_nColorIndex = 1;
        setup.m_nTuningA = setup.m_nTuningB = 100;
        data->m_cars.push_back(setup);
    }
    // The set-ups were just rebuilt, so their ids are refreshed before a screen looks one up.
    profiles->RefreshCarSetupsUniqueIDs();
    data->m_nActiveCar = active;
}

std::vector<int> GarageTest::List()
{
    std::vector<int> out;
    for (int i = 0; i < AbstractMenu::m_carListNum; ++i)
        out.push_back(AbstractMenu::m_carClassList[i]);
    return out;
}

void GarageTest::Select(CarRenderingMenu& screen, int pos)
{
    AbstractMenu::m_nCrtCarSelection = pos;
    screen.LoadNextCar(4, 0);
}

std::unique_ptr<ProfileManager> GarageTest::Restarted()
{
    auto restarted = std::make_unique<ProfileManager>();
    restarted->Init(ProfileManager::kProfileSlots);
    // An EXPECT does not stop the function, so a failed load still returns the manager and the
    // caller's own checks run on it.
    EXPECT_EQ(restarted->LoadActiveProfile(), 1);
    return restarted;
}

} // namespace garagetest
