#include "Menu/frontend/ManyCarSelectionMenu.h"

#include "app/AppLog.h"
#include "career/CarManager.h"
#include "game/Game.h"
#include "game/Memory.h"
#include "network/NetworkManager.h"

#include <cstring>
#include <utility>

namespace
{
bool IsNamed(const RenderFX::Event& event, const char* name)
{
    return event.name && std::strcmp(event.name, name) == 0;
}

// Class and sort key of a list entry; an entry outside the catalogue sorts last.
void SortKey(int car, int& cls, int& order)
{
    const CarManager* cars = g_pCarManager;
    if (!cars || car < 0 || car >= cars->GetCarCount())
    {
        cls = CarDesc::kClasses;
        order = ManyCarSelectionMenu::kSortKeyModulo;
        return;
    }
    const CarDesc& desc = cars->m_cars[static_cast<size_t>(car)];
    cls = desc.GetClass();
    order = desc.m_desc[CarDesc::kSortKey] % ManyCarSelectionMenu::kSortKeyModulo;
}

bool IsLockedForQuickRace(int car)
{
    return !g_pCarManager || g_pCarManager->IsQuickPlayCarLocked(car);
}
} // namespace

ManyCarSelectionMenu::ManyCarSelectionMenu(const char* clipName) : CarRenderingMenu(clipName) {}

ManyCarSelectionMenu::~ManyCarSelectionMenu() = default;

void ManyCarSelectionMenu::SortCarListByClasses()
{
    const int n = m_carClassList ? m_carListNum : 0;
    if (n <= 0)
        LogFailedCheck();
    SortCarList(m_carClassList, n, nullptr, IsLockedForQuickRace);
}

void ManyCarSelectionMenu::SortCarList(int* list, int n, CarOfEntry carOf, LockTest locked)
{
    if (!list || n < 2)
        return;
    auto key = [carOf](int entry, int& cls, int& order) {
        SortKey(carOf ? carOf(entry) : entry, cls, order);
    };
    for (int pos = 0; pos < n; ++pos)
    {
        int best = pos;
        int bestClass, bestOrder;
        key(list[pos], bestClass, bestOrder);
        for (int j = pos + 1; j < n; ++j)
        {
            int cls, order;
            key(list[j], cls, order);
            if (cls < bestClass || (cls == bestClass && order < bestOrder))
            {
                best = j;
                bestClass = cls;
                bestOrder = order;
            }
        }
        // Shift instead of swapping so that equal keys keep their order.
        const int chosen = list[best];
        for (int j = best; j > pos; --j)
            list[j] = list[j - 1];
        list[pos] = chosen;
    }
    if (!locked)
        return;
    auto isLocked = [carOf, locked](int entry) { return locked(carOf ? carOf(entry) : entry); };
    bool swapped = true;
    while (swapped)
    {
        swapped = false;
        for (int i = 0; i + 1 < n; ++i)
            if (isLocked(list[i]) && !isLocked(list[i + 1]))
            {
                std::swap(list[i], list[i + 1]);
                swapped = true;
            }
    }
}

void ManyCarSelectionMenu::ReleaseCarList()
{
    Dealloc(m_carClassList);
    m_carClassList = nullptr;
    m_carListNum = 0;
}

void ManyCarSelectionMenu::Create()
{
    m_nCrtColorSelection = 0;
    m_nCrtSpoilerSelection = -1;
    m_nFlags |= kFlagMultiCar;
    CarRenderingMenu::Create();
    m_nSavedCarSelection = m_nSavedColorSelection = -1;
}

void ManyCarSelectionMenu::GotFocus()
{
    ReleaseCarList();
    if (g_pCarManager)
        m_carClassList = g_pCarManager->GetCarsByBrand(m_nCrtBrandID, m_carListNum, false);
    if (!m_carClassList)
    {
        m_carListNum = 0;
        appPrint("Brand %d has no car to choose", m_nCrtBrandID);
    }
    SortCarListByClasses();

    m_nCrtCarSelection = 0;
    CarRenderingMenu::GotFocus();

    const CarSetup* shown = s_car_setup[0].GetSetup();
    if (m_carListNum > 0 && shown)
        for (int pos = 0; pos < m_carListNum; ++pos)
            if (m_carClassList[pos] == shown->m_nCarIndex)
            {
                m_nCrtCarSelection = pos;
                if (const Game* game = g_pMainGameClass)
                    m_nCrtColorSelection = game->m_carSetups[0].m_nColorIndex;
                break;
            }
    if (m_nSavedCarSelection >= 0)
    {
        if (m_nSavedCarSelection < m_carListNum)
            m_nCrtCarSelection = m_nSavedCarSelection;
        m_nSavedCarSelection = -1;
    }
    if (m_nSavedColorSelection >= 0)
    {
        m_nCrtColorSelection = m_nSavedColorSelection;
        m_nSavedColorSelection = -1;
    }

    LoadNextCar(4, 0);
    ShowCarouselFrame();
}

void ManyCarSelectionMenu::LostFocus()
{
    ReleaseCarList();
    CarRenderingMenu::LostFocus();
}

CarSetup* ManyCarSelectionMenu::PlayerSetup()
{
    Game* game = g_pMainGameClass;
    if (!game)
        return nullptr;
    const int slot = game->m_pNetworkManager ? game->LocalPlayerSlot() : 0;
    if (slot < 0 || slot >= kCarSetupSlots)
        return nullptr; // LocalPlayerSlot logged it
    return &game->m_carSetups[slot];
}

void ManyCarSelectionMenu::UseSelectedCar()
{
    CarSetup* setup = PlayerSetup();
    if (!setup)
        return;
    if (m_carListNum <= 0)
    {
        appPrint("No car to use: brand %d has none", m_nCrtBrandID);
        return;
    }
    SetClassFilteredCar(0, setup, "", "", 0);
    SetCarColor(0, setup, &m_MenuCarColor);
    m_nCrtColorSelection = 0;
}

void ManyCarSelectionMenu::PrepareInspection()
{
    CarSetup* inspected = s_car_setup[kInspectSlot].GetSetup();
    const int car = GetCarIndex(m_nCrtCarSelection);
    if (!inspected || car < 0)
        return;
    inspected->m_nCarIndex = car;
    inspected->m_nColorIndex = m_nCrtColorSelection;
    inspected->m_color = m_nCrtColorSelection == kCustomColor ? m_MenuCarColor
                                                               : GetCarColorOverlay(inspected, m_nCrtColorSelection);
}

void ManyCarSelectionMenu::OnEvent(RenderFX::Event& event)
{
    if (event.type == RenderFX::CLICKED && IsNamed(event, "btnInspect"))
    {
        m_nSavedCarSelection = m_nCrtCarSelection;
        m_nSavedColorSelection = m_nCrtColorSelection;
    }
    else if (event.type == RenderFX::RELEASE && IsNamed(event, "btnUse"))
        UseSelectedCar();
    else if (event.type == RenderFX::RELEASE && IsNamed(event, "btnInspect"))
        PrepareInspection();
    CarRenderingMenu::OnEvent(event);
}
