// A rectangular touch zone that a visible widget of the promotion module
// registers with the touch manager, in the module's 320 x 480 logical screen.
#pragma once

namespace xpr
{

struct TouchZone
{
    int id = 0;    // group id the widgets ask for (1 back, 2 video, 3 buy, 4..7 tabs, ...)
    int value = 0; // handed back by TouchManager::getTouchZoneValue
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    // x from x to x + width and y from y to y + height, both edges included.
    bool Contains(int px, int py) const;
};

} // namespace xpr
