// What the module's two sets of entry functions (the XPRAD object and the free
// functions over module-wide globals) share: each works on the controller
// pointer and the saved OpenGL state it is given. Renderer thread only.
#pragma once

struct GLStateXPR;
struct GLStateAroundXPR;

namespace xpr
{

class cXPR;

class XPREntry
{
public:
    // The most updates XPR_deInit waits for the unloading (it takes about 125).
    static constexpr int kMaxUnloadUpdates = 1000;

    // Unloads and frees a live controller first; then saves the OpenGL state,
    // sets the scales (a size of 0 or less: 320 for the width, 480 for the
    // height), sets the module's state and creates the controller (null and
    // one log line when that fails).
    static void Init(cXPR*& controller, GLStateXPR& saved, GLStateAroundXPR& around, const char* dataFolder,
                     const char* saveFolder, int widthScale, int heightScale);
    static void Enter(cXPR* controller, int language);
    static int Update(cXPR* controller);
    static void Draw(cXPR* controller);
    // Unloads the controller (if any) to the end, then restores what Save read.
    static void DeInit(cXPR* controller, const GLStateXPR& saved, const GLStateAroundXPR& around);
    static void Release(cXPR*& controller);
    static void TouchPressed(cXPR* controller, int pointer, int x, int y, int value);
    static void TouchMoved(cXPR* controller, int pointer, int x, int y);
    static void TouchReleased(cXPR* controller, int pointer, int x, int y);
    static void Resume(cXPR* controller);
    static void Pause(cXPR* controller);
    static void BackKey(cXPR* controller);
    static bool IsUnloading(const cXPR* controller);
    static int GetState(const cXPR* controller);
    static void SendGameInfo(int language, const char* version, const char* dataFolder);
};

} // namespace xpr
