// The multiplayer type screen ("GameTypeMenu"): local wireless, online or
// Bluetooth. It shows the buttons of the device's layout, closes or deletes a
// connection left over from an earlier visit, and creates the network manager
// of the chosen type.
#pragma once

#include "Menu/AbstractMenu.h"

class GameTypeMenu : public AbstractMenu
{
public:
    explicit GameTypeMenu(const char* clipName);
    ~GameTypeMenu() override;

    void GotFocus() override;
    // Does nothing: no sprite runs on this screen.
    void Update() override;
    // A release of a type button stores the type and creates its manager.
    void OnEvent(RenderFX::Event& event) override;

    // The three-button layout with Bluetooth: the Game offers Bluetooth and
    // the device type is neither 1 nor 2.
    static bool HasBluetoothLayout(bool bluetoothAvailable, int deviceType);
    // The type a button chooses, 0 for another clip.
    static int TypeOfButton(const char* name);
};
