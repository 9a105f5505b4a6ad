// What the brand, car-choice and driving-aid screen tests share: the quick
// race's fixture (career world, demo front end, text pack "T<id>", a touch
// pointer) with the brand pages, the brand's car carousel, the pre-race aid
// presets and the aid option screen registered on their classes, cars made
// of a brand, and events carrying the pointer in the clip's local twips.
#pragma once

#include "Menu/frontend/BrandSelectionMenu.h"
#include "Menu/frontend/ManyCarSelectionMenu.h"
#include "Menu/frontend/QR_DriveAidsFinalMenu.h"
#include "Menu/options/DriveAidsMenu.h"
#include "QuickRaceFixture.h"
#include "career/CGameSettings.h"

#include <memory>

namespace quickracetest
{

class CarChoiceTest : public QuickRaceTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A listed catalogue car of brand, class and sort key; unlocked: offered
    // in quick race whatever the licences.
    int AddBrandCar(int id, int cls, int brand, int sortKey = 0, bool unlocked = true);
    static CGameSettings& Settings();

    std::unique_ptr<BrandSelectionMenu> brands;
    std::unique_ptr<ManyCarSelectionMenu> carChoice;
    std::unique_ptr<QR_DriveAidsFinalMenu> aidPresets;
    std::unique_ptr<DriveAidsMenu> aidOptions;
};

} // namespace quickracetest
