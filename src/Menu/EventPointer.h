// The pointer behind a menu event, as the current game state's touch table
// has it. Renderer thread only.
#pragma once

#include "Menu/RenderFX.h"

// The pointer (screen pixels) of the controller the event came from; false,
// nothing written, when the current state has no pointer for it (or there is
// no game or state).
bool EventPointer(const RenderFX::Event& event, int& x, int& y);
