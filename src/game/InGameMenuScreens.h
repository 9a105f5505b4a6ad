// The screens of the in-race menus movie ("HudMenus.swf") in the order the
// in-race loader builds and registers them. The race's own screens have their
// classes (finish bar, end menu, pause screens, replay bar); the option,
// help, credits and debug screens are built on the classes or bases the
// front end builds them on, so that their own classes only replace them.
#pragma once

class MenuFXState;

class InGameMenuScreens
{
public:
    static constexpr int kCount = 20;

    // The clip name of screen i, null outside 0..kCount - 1.
    static const char* Name(int i);
    // A new screen i (the caller owns it); null outside the table or when
    // the memory is not there.
    static MenuFXState* Create(int i);
};
