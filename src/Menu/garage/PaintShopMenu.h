// "PaintShopMenu": repaints the car shown in the garage. The player picks a
// stock colour or, on cars that allow it, opens the sliding custom-colour box
// (a hue and value field and a saturation slider) and edits the primary or
// secondary colour or the window tint of the preview's colour
// (CarRenderingMenu::m_MenuCarColor). Only a "btnUse" release before leaving
// writes it into the profile's car set-up; otherwise the old colour returns.
// Renderer thread only.
#pragma once

#include "Menu/CarRenderingMenu.h"

class PaintShopMenu : public CarRenderingMenu
{
public:
    static constexpr int kInspectSlot = 3;         // the preview set-up of the garage's car
    static constexpr int kBoxRest = 100;           // "CustomColorBox" frame of the closed box
    static constexpr int kBoxStepFrames = 4;       // the box slides this many frames ...
    static constexpr int kBoxStepMs = 33;          // ... every 33 ms
    static constexpr int kTurntablePauseMs = 1000; // after the colour controls are let go

    enum Zone
    {
        ZONE_PRIMARY = 0,
        ZONE_SECONDARY = 1,
        ZONE_WINDOW = 2,
    };

    explicit PaintShopMenu(const char* clipName = "PaintShopMenu");
    ~PaintShopMenu() override;

    void Create() override;
    // The box closed; the car's colour kept to return to and shown.
    void GotFocus() override;
    // Writes the colour after a "btnUse" release, else restores the old one.
    void LostFocus() override;
    // The box's slide, then the preview.
    void Update() override;
    // Nothing without a pointer for the event's controller.
    void OnEvent(RenderFX::Event& event) override;

    // hue (degrees), saturation and value (0..1) as RGB 0..255 into the zone's
    // triplet of colour; another zone (or a null colour) logs the failed-check
    // line and writes nothing.
    void ChangeColor(int zone, float hue, float saturation, float value, OVERLAY_COLOR* colour);

    int GetBoxPosition() const { return m_nBoxPos; }
    int GetBoxTarget() const { return m_nBoxTarget; }
    int GetZone() const { return m_nZone; }
    float GetHue() const { return m_fHue; }
    float GetSaturation() const { return m_fSaturation; }
    float GetValue() const { return m_fValue; }

private:
    static CarSetup* Inspected() { return s_car_setup[kInspectSlot].GetSetup(); }
    // The zone's colour of m_MenuCarColor into the HSV fields (0..1 scales).
    void ReadZone(int zone);
    void StepBox(int dt);
    bool OnHueField(const RenderFX::Event& event, int x, int y);
    bool OnSaturationSlider(const RenderFX::Event& event, int x);
    bool Busy() const { return m_bToggle || m_bSettle; }

    bool m_bUse = false;         // "btnUse" was released since the focus
    int m_nBoxPos = kBoxRest;    // 0..100
    int m_nBoxTarget = kBoxRest; // 0 or 100
    int m_nBoxTimer = 0;         // ms towards the next step
    int m_nBoxDirection = 0;     // 0 none, 1 towards 100, 2 towards 0
    bool m_bToggle = false;      // a tap asks the box to slide to the other end
    bool m_bSettle = false;      // a drag let go asks it to finish its slide
    bool m_bDragged = false;
    int m_nZone = ZONE_PRIMARY;
    bool m_bColorPicked = false;
    int m_nPressX = 0; // screen pixels of the press on the handle
    int m_nLastX = 0;
    OVERLAY_COLOR m_colorAtFocus{};
    gameswf::weak_ptr<gameswf::character> m_pBox;
    gameswf::weak_ptr<gameswf::character> m_pColorHS;
    gameswf::weak_ptr<gameswf::character> m_pSaturationSlider;
    gameswf::weak_ptr<gameswf::character> m_pHandle;
};
