// "ManyCarSelectionMenu": the car of a quick race (or of a hosted multiplayer
// game) picked among every car of the brand chosen on the brand screen, owned
// or not, on the seven-car carousel of CarRenderingMenu. The screen builds
// and orders the car list while it has the focus, keeps the selection across
// a visit to the inspect screen ("btnInspect") and writes the chosen car
// into the player's car set-up ("btnUse"). Renderer thread only.
#pragma once

#include "Menu/CarRenderingMenu.h"

class ManyCarSelectionMenu : public CarRenderingMenu
{
public:
    static constexpr int kSortKeyModulo = 100;
    static constexpr int kInspectSlot = 3; // the preview set-up the inspect screen shows

    explicit ManyCarSelectionMenu(const char* clipName = "ManyCarSelectionMenu");
    ~ManyCarSelectionMenu() override;

    void Create() override;
    void GotFocus() override;
    void LostFocus() override;
    void OnEvent(RenderFX::Event& event) override;

    // Orders AbstractMenu::m_carClassList: by class, then by the car's sort
    // key modulo 100 (a stable selection sort: equal keys keep their order);
    // then the cars locked for quick race go behind the open ones, each group
    // keeping its order. Fewer than 2 entries stay as they are (an empty list
    // logs a failed check). Also the dealer's order of a brand's cars.
    static void SortCarListByClasses();

    // What the car screens' orders are made of: the car of a list entry (null:
    // the entry is the car index) and whether a car goes behind the open ones
    // (null: none does).
    using CarOfEntry = int (*)(int entry);
    using LockTest = bool (*)(int car);
    // The order of SortCarListByClasses on any list: by the entry's car's
    // class, then its sort key modulo 100, equal keys keeping their order (an
    // entry outside the catalogue goes last); then, with locked, the locked
    // cars behind the open ones, each group keeping its order.
    static void SortCarList(int* list, int n, CarOfEntry carOf, LockTest locked);
    // Frees the shared car list (AbstractMenu::m_carClassList, from Alloc);
    // the statics become null and 0.
    static void ReleaseCarList();

    int GetSavedCarSelection() const { return m_nSavedCarSelection; }
    int GetSavedColorSelection() const { return m_nSavedColorSelection; }

private:
    // The car set-up "btnUse" writes: the network manager's local slot when
    // there is one (null, logged, when that slot names no set-up), else slot 0.
    static CarSetup* PlayerSetup();
    void UseSelectedCar();
    void PrepareInspection();

    int m_nSavedCarSelection = -1;   // kept from "btnInspect" to the next GotFocus
    int m_nSavedColorSelection = -1;
};
