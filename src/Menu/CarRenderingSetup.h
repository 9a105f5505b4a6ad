// One car slot of the car screens: the set-up the slot shows, the preview car
// that draws it and whether it may be shown. The seven slots are
// CarRenderingMenu::s_car_setup (slot 3 the centre car). Renderer thread only.
#pragma once

#include <memory>

struct CarSetup;

struct CarRenderingSetup
{
    // The slot whose set-up is setup gets its locked word set (or cleared);
    // nothing when no slot holds setup (or setup is null).
    static void LockSlot(const CarSetup* setup);
    static void UnlockSlot(const CarSetup* setup);

    CarSetup* GetSetup() const { return m_pSetup.get(); }

    std::unique_ptr<CarSetup> m_pSetup; // owned by the slot; null until a multi-car screen clears the slots
    int m_nPreviewIndex = 0;            // preview car drawing the slot; always 0 (one preview car)
    int m_bLocked = 0;                  // 1: no car, or a car that may not be shown
};
