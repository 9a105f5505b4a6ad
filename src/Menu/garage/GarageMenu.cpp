#include "Menu/garage/GarageMenu.h"

#include "Menu/frontend/ManyCarSelectionMenu.h"
#include "Menu/garage/GarageScreens.h"
#include "Menu/options/OptionScreens.h"
#include "career/CarManager.h"
#include "career/ProfileManager.h"
#include "game/Game.h"
#include "game/GameText.h"
#include "game/Memory.h"

#include <cstdio>

int GarageMenu::m_garageMenuSaveCurrentSelection = -1;
int GarageMenu::s_garageMenuSaveCurrentProfileCarIndex = -1;

namespace
{
constexpr const char* kCarTexts[] = {"CarBrand",
                                     "CarDisplay.CarBrand_4",
                                     "CarDisplay.CarName_4",
                                     "CarDisplay.txtCarClass",
                                     "CarDisplay.SpectTexts",
                                     "CarDisplay.txtCarYear",
                                     "CarDisplay.Flags"};
constexpr const char* kCarButtons[] = {"btnSpecs", "btnUse", "btnTunning", "btnPaintShop", "btnInspect"};
constexpr const char* kSellPrice = "txtSellPrice.txtField";

int OwnedCars()
{
    return g_pProfileManager ? g_pProfileManager->GetNumberOfCars() : 0;
}

// The car of a set-up index of the profile; -1 outside its cars.
int SetupCar(int index)
{
    CarSetup* cars = g_pProfileManager ? g_pProfileManager->GetAllCarSetup() : nullptr;
    return cars && index >= 0 && index < OwnedCars() ? cars[index].m_nCarIndex : -1;
}

CarSetup* OwnedSetup(int index)
{
    CarSetup* cars = g_pProfileManager ? g_pProfileManager->GetAllCarSetup() : nullptr;
    return cars && index >= 0 && index < OwnedCars() ? &cars[index] : nullptr;
}
} // namespace

GarageMenu::GarageMenu(const char* clipName) : CarRenderingMenu(clipName) {}

GarageMenu::~GarageMenu()
{
    s_garageMenuSaveCurrentProfileCarIndex = -1;
    if (HasFocus())
        ManyCarSelectionMenu::ReleaseCarList();
}

void GarageMenu::SortCarListByClasses()
{
    ManyCarSelectionMenu::ReleaseCarList();
    const int n = OwnedCars();
    if (n <= 0)
        return;
    m_carClassList = static_cast<int*>(Alloc(static_cast<size_t>(n) * sizeof(int)));
    if (!m_carClassList)
        return;
    m_carListNum = n;
    for (int i = 0; i < n; ++i)
        m_carClassList[i] = i;
    ManyCarSelectionMenu::SortCarList(m_carClassList, n, SetupCar, nullptr);
}

int GarageMenu::SelectedSetupIndex()
{
    if (!m_carClassList || m_nCrtCarSelection < 0 || m_nCrtCarSelection >= m_carListNum)
        return -1;
    return m_carClassList[m_nCrtCarSelection];
}

void GarageMenu::Create()
{
    if (m_pOwner)
        m_pOwner->SetContext(GetCharacter());
    m_nFlags |= kFlagMultiCar;
    m_nCrtColorSelection = 0;
    m_nCrtSpoilerSelection = -1;
    CarRenderingMenu::Create();
    m_garageMenuSaveCurrentSelection = -1;
}

void GarageMenu::PlayTutorial()
{
    PlayProfileTutorial(ProfileData::kGarageTutorialWord);
}

void GarageMenu::ReadOwnedCars()
{
    SetOwnedCars(g_pProfileManager ? g_pProfileManager->GetAllCarSetup() : nullptr);
    SortCarListByClasses();
}

void GarageMenu::GotFocus()
{
    PlayTutorial();
    m_bPopupOpen = false;
    ReadOwnedCars();
    const int active = g_pProfileManager ? g_pProfileManager->GetActiveCarSetupIdx() : -1;
    if (m_garageMenuSaveCurrentSelection == -1)
    {
        int selection = active;
        for (int pos = 0; pos < m_carListNum; ++pos)
            if (m_carClassList[pos] == active)
            {
                selection = pos;
                break;
            }
        m_nCrtCarSelection = GarageScreens::ClampSelection(selection, m_carListNum);
    }
    else
    {
        m_nCrtCarSelection = GarageScreens::ClampSelection(m_garageMenuSaveCurrentSelection, m_carListNum);
        m_garageMenuSaveCurrentSelection = -1;
    }
    const CarSetup* activeSetup = OwnedSetup(active);
    if (m_nCrtColorSelection != kCustomColor && activeSetup)
        m_nCrtColorSelection = activeSetup->m_nColorIndex;
    CarRenderingMenu::GotFocus();
    ShowCarouselFrame();
    LoadNextCar(4, 0);
}

void GarageMenu::LostFocus()
{
    s_garageMenuSaveCurrentProfileCarIndex = SelectedSetupIndex();
    SetOwnedCars(nullptr);
    ManyCarSelectionMenu::ReleaseCarList();
    CarRenderingMenu::LostFocus();
}

void GarageMenu::SetCarInfo(int offset)
{
    if (offset != 0 || !m_pOwner)
        return;
    const bool cars = OwnedCars() > 0;
    char path[GarageScreens::kPathSize];
    auto at = [&](const char* clip)
    {
        std::snprintf(path, sizeof(path), "%s.%s", m_name, clip);
        return path;
    };
    for (const char* clip : kCarTexts)
        m_pOwner->SetVisible(at(clip), cars);
    if (cars)
    {
        if (!m_bPopupOpen)
            m_pOwner->GotoFrame(at("btnSell"), "Idle", false);
        for (const char* button : kCarButtons)
            m_pOwner->PlayAnim(at(button), m_bPopupOpen ? "Disabled" : "Idle", 0);
        const CarSetup* inspected = Inspected();
        const CarSetup* selected = OwnedSetup(SelectedSetupIndex());
        Game* game = g_pMainGameClass;
        if (inspected && inspected->m_nCarIndex >= 0 && selected && game)
        {
            unsigned short price[CarManager::kTextSize] = {};
            game->FormatMoney(selected->GetCarSellPrice(), price, CarManager::kTextSize, false);
            m_pOwner->SetVisible(at(kSellPrice), true);
            m_pOwner->SetText(at(kSellPrice), UTF16ToUTF8(price).c_str(), false);
        }
    }
    else
    {
        m_pOwner->PlayAnim(at("btnSell"), "Disabled", 0);
        for (const char* button : kCarButtons)
            m_pOwner->PlayAnim(at(button), "Disabled", 0);
        m_pOwner->SetVisible(at(kSellPrice), false);
    }
    ShowCash();
}

void GarageMenu::ShowSellBase()
{
    const int car = SetupCar(SelectedSetupIndex());
    Game* game = g_pMainGameClass;
    if (!game || !m_pOwner || !g_pCarManager || car < 0 || car >= g_pCarManager->GetCarCount())
        return;
    unsigned short price[CarManager::kTextSize] = {};
    game->FormatMoney(g_pCarManager->m_cars[static_cast<size_t>(car)].m_desc[CarDesc::kResalePrice], price,
                      CarManager::kTextSize, true);
    char path[GarageScreens::kPathSize];
    std::snprintf(path, sizeof(path), "%s.GarageSellPopup.Texts.field", m_name);
    m_pOwner->SetText(path, FormatTextWithString(kSellText, price).c_str(), true);
}

void GarageMenu::Sell()
{
    m_bPopupOpen = false;
    ProfileManager* profiles = g_pProfileManager;
    const int sold = SelectedSetupIndex();
    if (!profiles || sold < 0 || !profiles->AttemptToSellCar(sold))
    {
        SetCarInfo(0);
        return;
    }
    ReadOwnedCars();
    if (m_carListNum > 0)
    {
        m_nCrtCarSelection = GarageScreens::ClampSelection(m_nCrtCarSelection, m_carListNum);
        profiles->SetActiveCarSetupIdx(m_carClassList[m_nCrtCarSelection]);
    }
    else
    {
        m_nCrtCarSelection = -1;
        profiles->SetActiveCarSetupIdx(-1);
    }
    profiles->SaveActiveProfile();
    SetCarInfo(0);
    UpdateDragRotationArrowsState();
    LoadNextCar(4, 0);
    if (m_carListNum > 0)
        RefreshCarColor(m_nCrtColorSelection);
}

void GarageMenu::OnEvent(RenderFX::Event& event)
{
    const bool yes = OptionScreens::IsNamed(event, "btnYes");
    const bool no = OptionScreens::IsNamed(event, "btnNo");
    if (GarageScreens::DropOutsidePopup(event, m_bPopupOpen))
        return;
    const bool cars = OwnedCars() > 0;
    if (event.type == RenderFX::PRESS && OptionScreens::IsNamed(event, "btnSell"))
    {
        if (cars)
            ShowSellBase();
        else
            m_bSkipClick = true;
    }
    else if (event.type == RenderFX::RELEASE && m_bPopupOpen)
    {
        if (no)
        {
            m_bPopupOpen = false;
            SetCarInfo(0);
        }
        else if (yes)
            Sell();
    }
    else if (event.type == RenderFX::RELEASE)
    {
        if (OptionScreens::IsNamed(event, "btnUse") && cars && g_pProfileManager && SelectedSetupIndex() >= 0)
        {
            g_pProfileManager->SetActiveCarSetupIdx(SelectedSetupIndex());
            g_pProfileManager->SaveActiveProfile();
        }
        else if (OptionScreens::IsNamed(event, "btnSell") && cars)
        {
            m_bPopupOpen = true;
            SetCarInfo(0);
        }
    }
    else if (event.type == RenderFX::CLICKED && OptionScreens::IsNamed(event, "btnInspect"))
    {
        m_garageMenuSaveCurrentSelection = m_nCrtCarSelection;
        const CarSetup* inspected = Inspected();
        if (m_nCrtColorSelection != kCustomColor && inspected)
            m_nCrtColorSelection = inspected->m_nColorIndex;
    }
    CarRenderingMenu::OnEvent(event);
}
