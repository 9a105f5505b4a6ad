#include "Menu/EventPointer.h"

#include "Touchscreen/CTouchScreen.h"
#include "game/Game.h"
#include "game/gxGameState.h"

bool EventPointer(const RenderFX::Event& event, int& x, int& y)
{
    Game* game = g_pMainGameClass;
    gxGameState* current = game ? game->CurrentState() : nullptr;
    const MouseItem* mouse = current ? current->GetControllerMouse(event.controller) : nullptr;
    if (!mouse)
        return false;
    x = mouse->x;
    y = mouse->y;
    return true;
}
