// "CarDealerMenu": the cars of the brand chosen on the brand screen for sale on
// the seven-car carousel. A purchase is confirmed in a pop-up and made by the
// profile manager (money, statistics, the new car becomes the active one, the
// profile is saved); the selection is kept across a visit to the inspect
// screen ("btnInspect"). Renderer thread only.
#pragma once

#include "Menu/CarRenderingMenu.h"

class CarDealerMenu : public CarRenderingMenu
{
public:
    static constexpr int kBuyText = 68734;      // pop-up text: a format of the price
    static constexpr int kCongratsText = 68735; // after "btnYes": a format of the car's brand and model
    static constexpr int kInspectSlot = 3;      // the preview set-up on show and bought

    explicit CarDealerMenu(const char* clipName = "CarDealerMenu");
    ~CarDealerMenu() override;

    void Create() override;
    // The brand's cars in the dealer's order; the selection starts at the first
    // car unless the inspect screen is being left (the kept selection, brought
    // into the list).
    void GotFocus() override;
    void LostFocus() override;
    // While the pop-up is open only "btnYes" and "btnNo" reach the screen.
    void OnEvent(RenderFX::Event& event) override;
    // 0: the cash texts while a car is on show; other offsets do nothing.
    void SetCarInfo(int offset) override;

    // Whether the car cannot be bought: the profile's money is below its price,
    // its class is above the player's licences, its price is 0 (not for sale),
    // or it is not in the catalogue.
    static bool IsCarLocked(int car);
    // The order of the quick race's car list with the dealer's locks.
    static void SortCarListByClasses();

    bool IsPopupOpen() const { return m_bPopupOpen; }
    int GetSavedCarSelection() const { return m_nSavedCarSelection; }

private:
    static CarSetup* Inspected() { return s_car_setup[kInspectSlot].GetSetup(); }
    void ShowPrice();
    void ShowCongratulations();
    void Buy();

    bool m_bPopupOpen = false;
    int m_nSavedCarSelection = -1; // kept from "btnInspect" to the next GotFocus, -1 none
    int m_nSavedColorSelection = -1;
};
