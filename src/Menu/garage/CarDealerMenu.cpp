#include "Menu/garage/CarDealerMenu.h"

#include "Menu/frontend/ManyCarSelectionMenu.h"
#include "Menu/garage/GarageScreens.h"
#include "Menu/options/OptionScreens.h"
#include "career/CarManager.h"
#include "career/ProfileManager.h"
#include "game/Game.h"
#include "game/GameText.h"

#include <algorithm>

namespace
{
constexpr const char* kPopup = "CarDealerPopup.";
constexpr const char* kPriceField = "CarDealerMenu.CarDealerPopup.Texts.field";
constexpr const char* kCongratsField = "CarDealerMenu.CarDealerPopup2.PopupCongrats.TxtCongrats";
} // namespace

CarDealerMenu::CarDealerMenu(const char* clipName) : CarRenderingMenu(clipName) {}

CarDealerMenu::~CarDealerMenu() = default;

bool CarDealerMenu::IsCarLocked(int car)
{
    const CarManager* cars = g_pCarManager;
    if (!cars || car < 0 || car >= cars->GetCarCount())
        return true;
    const int price = cars->m_cars[static_cast<size_t>(car)].m_desc[CarDesc::kBuyPrice];
    const int money = g_pProfileManager ? g_pProfileManager->GetMoney() : 0;
    return money < price || !cars->IsCarInLicenceRange(car) || price == 0;
}

void CarDealerMenu::SortCarListByClasses()
{
    ManyCarSelectionMenu::SortCarList(m_carClassList, m_carListNum, nullptr, IsCarLocked);
}

void CarDealerMenu::Create()
{
    m_nCrtColorSelection = 0;
    m_nCrtSpoilerSelection = -1;
    m_nFlags |= kFlagMultiCar;
    CarRenderingMenu::Create();
    m_nSavedCarSelection = -1;
    m_nSavedColorSelection = -1;
}

void CarDealerMenu::GotFocus()
{
    m_nCrtCarSelection = 0;
    m_nCrtColorSelection = 0;
    m_bPopupOpen = false;
    ManyCarSelectionMenu::ReleaseCarList();
    if (g_pCarManager)
        m_carClassList = g_pCarManager->GetCarsByBrand(m_nCrtBrandID, m_carListNum, false);
    if (!m_carClassList)
        m_carListNum = 0;
    SortCarListByClasses();
    CarRenderingMenu::GotFocus();
    ShowCarouselFrame();
    if (m_nSavedCarSelection >= 0)
        m_nCrtCarSelection = GarageScreens::ClampSelection(m_nSavedCarSelection, m_carListNum);
    if (m_nSavedColorSelection >= 0)
        m_nCrtColorSelection = m_nSavedColorSelection;
    m_nSavedCarSelection = m_nSavedColorSelection = -1;
    LoadNextCar(4, 0);
}

void CarDealerMenu::LostFocus()
{
    ManyCarSelectionMenu::ReleaseCarList();
    CarRenderingMenu::LostFocus();
}

void CarDealerMenu::SetCarInfo(int offset)
{
    const CarSetup* inspected = Inspected();
    if (offset != 0 || !inspected || inspected->m_nCarIndex < 0)
        return;
    ShowCash();
}

void CarDealerMenu::ShowPrice()
{
    const CarSetup* inspected = Inspected();
    Game* game = g_pMainGameClass;
    const int car = inspected ? inspected->m_nCarIndex : -1;
    if (!game || !m_pOwner || !g_pCarManager || car < 0 || car >= g_pCarManager->GetCarCount())
        return;
    unsigned short price[CarManager::kTextSize] = {};
    game->FormatMoney(g_pCarManager->m_cars[static_cast<size_t>(car)].m_desc[CarDesc::kBuyPrice], price,
                      CarManager::kTextSize, true);
    m_pOwner->SetText(kPriceField, FormatTextWithString(kBuyText, price).c_str(), true);
}

void CarDealerMenu::ShowCongratulations()
{
    const CarSetup* inspected = Inspected();
    const int car = inspected ? inspected->m_nCarIndex : -1;
    if (!m_pOwner || !g_pCarManager || car < 0 || car >= g_pCarManager->GetCarCount())
        return;
    unsigned short name[CarManager::kTextSize] = {};
    g_pCarManager->WriteCarBrandModelStringShort(car, name, true);
    m_pOwner->SetText(kCongratsField, FormatTextWithString(kCongratsText, name).c_str(), true);
}

void CarDealerMenu::Buy()
{
    // The pop-up closes first: a second "btnYes" finds it closed and buys nothing.
    m_bPopupOpen = false;
    CarSetup* inspected = Inspected();
    if (!inspected || !g_pProfileManager)
        return;
    inspected->m_nColorIndex = m_nCrtColorSelection;
    g_pProfileManager->AttemptToBuyCar(inspected);
    SetCarInfo(0);
}

void CarDealerMenu::OnEvent(RenderFX::Event& event)
{
    const bool yes = OptionScreens::IsNamed(event, "btnYes");
    const bool no = OptionScreens::IsNamed(event, "btnNo");
    if (GarageScreens::DropOutsidePopup(event, m_bPopupOpen))
        return;
    const bool inPopup = GarageScreens::PathContains(event, kPopup);
    if (event.type == RenderFX::PRESS)
    {
        if (OptionScreens::IsNamed(event, "btnBuy"))
            ShowPrice();
        else if (yes && inPopup && m_bPopupOpen)
            ShowCongratulations();
    }
    else if (event.type == RenderFX::CLICKED)
    {
        if (OptionScreens::IsNamed(event, "btnBuy"))
        {
            m_bPopupOpen = true;
            SetCarInfo(0);
        }
        else if (OptionScreens::IsNamed(event, "btnInspect"))
        {
            m_nSavedCarSelection = m_nCrtCarSelection;
            m_nSavedColorSelection = m_nCrtColorSelection;
        }
        else if (no && inPopup)
        {
            m_bPopupOpen = false;
            SetCarInfo(0);
        }
        else if (yes && inPopup && m_bPopupOpen)
            Buy();
    }
    CarRenderingMenu::OnEvent(event);
}
