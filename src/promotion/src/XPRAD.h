// The entry object of the cross-promotion module: the promotion game state
// calls these functions once per frame and routes the touches to them. The
// module works on a portrait screen of 320 x 480 units; XPR_init saves the
// OpenGL state it changes and XPR_deInit restores it. All of it runs on the
// renderer thread (touches that arrive elsewhere are queued by the promotion
// game state and handed over there). The entry functions are virtual so that
// a test can stand in for the module.
#pragma once

#include <cstdint>

namespace xpr
{
class cXPR;
}

// The OpenGL state saved by XPR_init and restored by XPR_deInit.
struct GLStateXPR
{
    int alphaFunc = 0;
    float alphaRef = 0.f;
    uint8_t alphaTest = 0;
    uint8_t blend = 0;
    int texEnvMode = 0;
    uint8_t cullFace = 0;
    uint8_t vertexArray = 0;
    uint8_t texCoordArray = 0;
    uint8_t texture2D = 0;
    int viewport[4] = {}; // x, y, width, height in pixels

    void Save();      // reads the current state
    void Set() const; // applies the saved state
};
bool operator==(const GLStateXPR& a, const GLStateXPR& b);

// The rest of the OpenGL state that the module's frames change, saved and
// restored beside GLStateXPR, so that the game finds its own state again.
struct GLStateAroundXPR
{
    bool held = false; // Save ran: Set restores nothing before it
    uint8_t depthTest = 0;
    int blendSrc = 0;
    int blendDst = 0;
    uint8_t colorMask[4] = {};
    uint8_t scissorTest = 0;
    int scissorBox[4] = {};
    uint8_t colorArray = 0;
    int matrixMode = 0;
    float projection[16] = {};
    float modelView[16] = {};
    int boundTexture = 0; // 2D texture of the active unit
    float clearColor[4] = {};
    float currentColor[4] = {};
    int unpackAlignment = 0;

    void Save();
    void Set() const;
};
bool operator==(const GLStateAroundXPR& a, const GLStateAroundXPR& b);

class XPRAD
{
public:
    static constexpr int kLogicalWidth = 320;
    static constexpr int kLogicalHeight = 480;

    XPRAD();
    virtual ~XPRAD();
    XPRAD(const XPRAD&) = delete;
    XPRAD& operator=(const XPRAD&) = delete;

    // Reads the game's code, version and language code from "xprdata" in the
    // data folder; nothing is kept, and a missing file does nothing.
    virtual void XPRSendGameInfo(int language, const char* version, const char* dataFolder);
    // Saves the OpenGL state, sets the two screen scales from the surface sizes
    // (either order; a size of 0 or less counts as 320 for the smaller and
    // 480 for the larger) and the module's OpenGL state, and creates the
    // controller. A controller still live is unloaded and freed first.
    virtual void XPR_init(const char* dataFolder, const char* saveFolder, int sizeA, int sizeB);
    // Starts the controller's state machine in the language (0 English .. 7);
    // refused (logged) while a run has not finished.
    virtual void XPR_enter(int language);
    // One controller step: 0 when it has finished or there is no controller, else 1.
    virtual int XPR_update();
    virtual void XPR_draw();
    // Unloads the module (when a controller exists), then restores the saved
    // OpenGL state and tells the render core that its cache is stale.
    virtual void XPR_deInit();
    // Destroys the controller.
    virtual void XPR_release();
    // Pointer input in the module's portrait coordinates; nothing without a controller.
    virtual void XPR_touchPressed(int pointer, int x, int y, int value);
    virtual void XPR_touchMoved(int pointer, int x, int y);
    virtual void XPR_touchReleased(int pointer, int x, int y);
    void XPR_resume();
    void XPR_pause();
    // Asks the pages to go back (every call, no time filter).
    void XPR_BackKey();
    bool isXPR_Active() const { return m_controller != nullptr; }
    bool isXPR_Unloading() const;
    // The controller's state; -2 (finished) without a controller.
    int XPR_GetState() const;
    const char* XPRInfoSender_sendInfo(const char* text) const { return text; }

    const GLStateXPR& GetSavedGLState() const { return m_savedState; }
    const GLStateAroundXPR& GetSavedGLStateAround() const { return m_savedAround; }
    xpr::cXPR* Controller() const { return m_controller; }

private:
    GLStateXPR m_savedState;
    xpr::cXPR* m_controller = nullptr; // owned; null before XPR_init and after XPR_release
    GLStateAroundXPR m_savedAround;
};

// The two surface sizes given to XPR_init: the smaller and the larger, pixels.
// A pointer x is scaled by 320 / SCREEN_WIDTH_SCALE, a y by 480 / SCREEN_HEIGHT_SCALE.
extern int SCREEN_WIDTH_SCALE;
extern int SCREEN_HEIGHT_SCALE;

// Device texts for the module's links, copied by get_info (each cut at 127
// bytes; empty before the first call). The device id is never logged.
extern const char* country;
extern const char* udid;
extern const char* deviceName;
extern const char* deviceFW;

// Stores copies of the four device texts (a null text is stored as ""); returns
// the address of the stored country pointer.
const char** get_info(const char* countryText, const char* deviceId, const char* deviceNameText,
                      const char* firmware);
