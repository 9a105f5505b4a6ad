/*
 * Builds the screens on top of the quick race fixture and takes them down again in an order that
 * respects ownership. The movie is handed raw pointers while the fixture keeps the screens, so
 * they are popped and the movie unloaded before they are deleted. Cars are added through the base
 * fixture and then given their brand fields.
 */
#include "CarChoiceFixture.h"

#include "game/CSingleton.h"
#include "game/Game.h"
#include "gameswf/character.h"

namespace quickracetest
{

void CarChoiceTest::SetUp()
{
    QuickRaceTest::SetUp();
    std::map<int, std::u16string> texts;
    for (int preset = 0; preset < 6; ++preset)
        texts[68640 + preset] = TextOf(68640 + preset);
    for (int view = 1; view <= 6; ++view)
        texts[DriveAidsMenu::kCameraViewText + view] = TextOf(DriveAidsMenu::kCameraViewText + view);
    LoadTexts(texts);
    brands = std::make_unique<BrandSelectionMenu>();
    carChoice = std::make_unique<ManyCarSelectionMenu>();
    aidPresets = std::make_unique<QR_DriveAidsFinalMenu>();
    aidOptions = std::make_unique<DriveAidsMenu>();
    MenuFXState* list[] = {brands.get(), carChoice.get(), aidPresets.get(), aidOptions.get()};
    movie.RegisterStates(list, 4);
}

void CarChoiceTest::TearDown()
{
    // Popping comes first, while the screens still exist to handle it.
    movie.PopAll();
    AbstractMenu::m_carClassList = nullptr; // freed by the car screen's LostFocus
    game->m_pMainMenuFX = nullptr;
    movie.Unload();
    brands.reset();
    carChoice.reset();
    aidPresets.reset();
    aidOptions.reset();
    // These are static and would carry a choice into the next test.
    AbstractMenu::m_nCrtBrandID = 0;
    AbstractMenu::m_nCrtCarSelection = 0;
    AbstractMenu::m_nCrtColorSelection = 0;
    QuickRaceTest::TearDown();
}

int CarChoiceTest::AddBrandCar(int id, int cls, int brand, int sortKey, bool unlocked)
{
    const int index = AddCar(id, cls, 3);
    CarDesc& car = cars.m_cars[static_cast<size_t>(index)];
    car.m_desc[CarDesc::kBrandId] = brand;
    car.m_desc[CarDesc::kSortKey] = sortKey;
    car.m_desc[CarDesc::kListed] = 1;
    car.m_desc[CarDesc::kUnlocked] = unlocked ? 1 : 0;
    // The sorted list is rebuilt after the fields above are set, so it reflects them.
    cars.GenerateSortedList();
    return index;
}

CGameSettings& CarChoiceTest::Settings()
{
    return *CSingleton<CGameSettings>::GetInstance();
}

} // namespace quickracetest
