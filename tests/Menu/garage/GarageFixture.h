// What the dealer, garage, tuning, paint shop and aftermarket tests share: the quick race's
// fixture (career world, demo front end, a touch pointer) with the three
// screens registered on their classes, a created profile in a temporary save
// folder, pop-up texts of one string argument, catalogue cars of brand 5
// with their archives (so that their attributes can be read), and a fresh
// profile manager reading the save files back.
#pragma once

#include "CarArchiveWriter.h"
#include "Menu/garage/AftermarketMenu.h"
#include "Menu/garage/AftermarketSubMenu.h"
#include "Menu/garage/CarDealerMenu.h"
#include "Menu/garage/GarageMenu.h"
#include "Menu/garage/PaintShopMenu.h"
#include "Menu/garage/TunningMenu.h"
#include "QuickRaceFixture.h"

#include <memory>
#include <vector>

namespace garagetest
{

constexpr int kBrand = 5;

struct TestCar
{
    int cls = 0;
    int sortKey = 0;
    int price = 1000;
    int resale = 600;
    float weightShare = 0.5f; // float attribute 6
    float brakeShare = 0.5f;  // float attribute 34
    std::vector<tools::PartGroupSpec> parts = std::vector<tools::PartGroupSpec>(tools::kPartGroupCount);
};

class GarageTest : public quickracetest::QuickRaceTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A listed catalogue car of brand 5 (its archive written); its index.
    int AddTestCar(int id, const TestCar& car);
    // The highest licence passed becomes licence (-1 none).
    void PassLicencesUpTo(int licence);
    // The profile owns copies of these cars (set-up i = cars[i]); active set-up active.
    void OwnCars(const std::vector<int>& cars, int active);
    // The list of the focused screen, in its order.
    static std::vector<int> List();
    // The selection moves to pos and the carousel shows it.
    static void Select(CarRenderingMenu& screen, int pos);
    // A profile manager that reads the save folder as at a restart.
    std::unique_ptr<ProfileManager> Restarted();

    std::unique_ptr<CarDealerMenu> dealer;
    std::unique_ptr<GarageMenu> garage;
    std::unique_ptr<TunningMenu> tuning;
    std::unique_ptr<PaintShopMenu> paint;
    std::unique_ptr<AftermarketMenu> market;
    std::unique_ptr<AftermarketSubMenu> parts;
};

} // namespace garagetest
