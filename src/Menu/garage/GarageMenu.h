// "GarageMenu": the cars the active profile owns on the seven-car carousel. The
// player makes one of them the active car ("btnUse") or sells it back after a
// pop-up ("btnSell"); the selection is kept across a visit to the inspect
// screen and the car last shown is where the tuning screen starts. The list
// holds indexes of the profile's car set-ups. Renderer thread only.
#pragma once

#include "Menu/CarRenderingMenu.h"

class GarageMenu : public CarRenderingMenu
{
public:
    static constexpr int kSellText = 68733; // pop-up text: a format of the car's sell base
    static constexpr int kInspectSlot = 3;  // the preview set-up on show

    explicit GarageMenu(const char* clipName = "GarageMenu");
    // The car last shown is forgotten and the list freed while the garage holds it.
    ~GarageMenu() override;

    void Create() override;
    // The profile's cars in the garage's order; the selection is the active
    // car's place (or the kept selection after the inspect screen), brought
    // into the list.
    void GotFocus() override;
    // Remembers the set-up shown (s_garageMenuSaveCurrentProfileCarIndex).
    void LostFocus() override;
    // While the pop-up is open only "btnYes" and "btnNo" reach the screen.
    void OnEvent(RenderFX::Event& event) override;
    // 0: the buttons, the car's texts, its resale value and the cash texts;
    // other offsets do nothing.
    void SetCarInfo(int offset) override;
    // The garage's tutorial, once per profile.
    void PlayTutorial() override;

    // The list becomes the set-up indexes 0..count-1 of the profile's cars, in
    // the order of their cars' classes, then sort keys modulo 100 (stable).
    static void SortCarListByClasses();

    bool IsPopupOpen() const { return m_bPopupOpen; }
    // The profile's set-up index at the selection; -1 without one.
    static int SelectedSetupIndex();

    static int m_garageMenuSaveCurrentSelection; // kept while the inspect screen is open, -1 none
    static int
        s_garageMenuSaveCurrentProfileCarIndex; // set-up shown when the garage last lost the focus, -1 none

private:
    static CarSetup* Inspected() { return s_car_setup[kInspectSlot].GetSetup(); }
    void ShowSellBase();
    void Sell();
    void ReadOwnedCars();

    bool m_bPopupOpen = false;
};
