// The module's entry functions as free functions over module-wide globals,
// for a host that keeps no entry object (the game uses XPRAD). They behave as
// the XPRAD members of the same names, with two differences: XPR_init takes
// the width and height scales as given (not ordered), and XPR_BackKey drops a
// back key that comes less than 800 ms after the last one it accepted.
// Renderer thread only.
#pragma once

#include "promotion/src/XPRAD.h"

#include <cstdint>

namespace xpr
{
class cXPR;
}

extern xpr::cXPR* m_xpr;                  // the controller, owned; null at start
extern GLStateXPR glStateXPR;             // saved by XPR_init, restored by XPR_deInit
extern GLStateAroundXPR glStateAroundXPR; // the rest of the saved state, beside it
extern uint32_t lastTime;                 // ms (monotonic clock) of the last accepted back key

constexpr uint32_t kBackKeyFilterMs = 800;

void XPRSendGameInfo(int language, const char* version, const char* dataFolder);
void XPR_init(const char* dataFolder, const char* saveFolder, int width, int height);
void XPR_enter(int language);
int XPR_update();
void XPR_draw();
void XPR_deInit();
void XPR_release();
void XPR_touchPressed(int pointer, int x, int y, int value);
void XPR_touchMoved(int pointer, int x, int y);
void XPR_touchReleased(int pointer, int x, int y);
void XPR_resume();
void XPR_pause();
void XPR_BackKey();
bool isXPR_Active();
bool isXPR_Unloading();
int XPR_GetState();
const char* XPRInfoSender_sendInfo(const char* text);
