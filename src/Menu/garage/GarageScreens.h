// What the dealer, garage and tuning screens share: the selection brought into
// a list and the place of an event's clip in the screen.
#pragma once

#include "Menu/RenderFX.h"

#include <algorithm>
#include <cstring>

namespace GarageScreens
{
constexpr int kPathSize = 256; // characters of a clip path, terminator included

// A selection inside a list of n entries: 0..n-1 (0 for an empty list).
inline int ClampSelection(int selection, int n)
{
    return n > 0 ? std::clamp(selection, 0, n - 1) : 0;
}

// While a pop-up is open only its "btnYes" and "btnNo" reach the screen: any
// other event is marked handled; true when the event is dropped.
inline bool DropOutsidePopup(RenderFX::Event& event, bool popupOpen)
{
    const bool answer =
        event.name && (std::strcmp(event.name, "btnYes") == 0 || std::strcmp(event.name, "btnNo") == 0);
    if (!popupOpen || answer)
        return false;
    event.handled = true;
    return true;
}

// Whether the event's clip path holds part (false without a clip).
inline bool PathContains(RenderFX::Event& event, const char* part)
{
    return event.character && part && std::strstr(event.GetCharacterPath(), part) != nullptr;
}
} // namespace GarageScreens
