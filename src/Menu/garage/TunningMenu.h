// "TunningMenu": tunes the car last shown in the garage with four sliders: the
// weight distribution ("MassCenter", 40..60 %), the front and rear downforce
// ("Downforce.Slider", "Downforce.Slider2", 0..100) and the brake balance
// ("Brakes", 0..100 %). The values live on the screen and are written into the
// car's set-up (and the profile saved) when the screen loses the focus.
// Renderer thread only.
#pragma once

#include "Menu/CarRenderingMenu.h"

#include <string>

class TunningMenu : public CarRenderingMenu
{
public:
    static constexpr int kMinWeight = 40; // percent of the weight on the front
    static constexpr int kMaxWeight = 60;
    static constexpr int kSliderFrames = 100; // knob frames 0..100
    static constexpr int kSliderStep = 5;     // an arrow's step of downforce and brake balance

    // The four slider groups below the screen.
    enum Group
    {
        GROUP_WEIGHT = 0,
        GROUP_FRONT,
        GROUP_REAR,
        GROUP_BRAKE,
        GROUP_NONE,
    };

    // No set-up, empty attribute tables.
    explicit TunningMenu(const char* clipName = "TunningMenu");
    // Frees the screen's torque table.
    ~TunningMenu() override;

    // Keeps the label of "MassCenter.txtMassCenter.txtMass" as the movie has it.
    void Create() override;
    // Takes the garage's last car (GarageMenu::s_garageMenuSaveCurrentProfileCarIndex)
    // and shows its tuning; without one (-1 or not an owned car) the screen
    // tunes nothing.
    void GotFocus() override;
    // Writes the four tuning fields into the set-up and saves the profile.
    void LostFocus() override;
    // Presses and drags of a group's "btnSlider" set its value from the
    // pointer; presses of "btnLeft" and "btnRight" step it.
    void OnEvent(RenderFX::Event& event) override;
    // 0: the tuned car into the preview; other offsets do nothing.
    void SetCarInfo(int offset) override;

    // The group a clip path lies in, GROUP_NONE outside the four.
    static Group GroupOf(const char* path);

    CarSetup* GetSetup() const { return m_pSetup; }
    int GetValue(Group group) const;
    int GetFrame(Group group) const;

private:
    int StockWeight() const; // the car's weight distribution, percent on the front (rounded)
    int StockBrake() const;  // the car's brake balance, percent (rounded)
    void SetFromSlider(Group group, int d);
    void Step(Group group, int direction);
    void ShowGroup(Group group);

    CarSetup* m_pSetup = nullptr; // not owned: in the profile's car list while the screen has the focus
    CarAttributes m_tuning;       // untuned attributes of the car; the torque table owned here
    int m_nWeight = 50;           // percent on the front; 40..60 once a slider moved it
    int m_nWeightFrame = 50;      // 0..100
    int m_nFront = 100;           // front downforce 0..100, also its frame
    int m_nRear = 100;
    int m_nBrake = 50;          // brake balance percent 0..100, also its frame
    std::string m_strMassLabel; // UTF-8
};
