// The entry object of the cross-promotion module: the promotion game state
// calls these functions once per frame and routes the touches to them. The
// module works on a portrait screen of 320 x 480 units; XPR_init saves the
// OpenGL state it changes and XPR_deInit restores it. All of it runs on the
// renderer thread. The entry functions are virtual so that a test can stand
// in for the module.
#pragma once

#include <cstdint>

class cXPR;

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
    // (either order) and the module's OpenGL state, and creates the controller.
    virtual void XPR_init(const char* dataFolder, const char* saveFolder, int sizeA, int sizeB);
    // Starts the controller's state machine in the language (0 English .. 7).
    virtual void XPR_enter(int language);
    // One controller step: 0 when it has finished or there is no controller, else 1.
    virtual int XPR_update();
    virtual void XPR_draw();
    // Unloads the module (when a controller exists), then restores the saved
    // OpenGL state.
    virtual void XPR_deInit();
    // Destroys the controller.
    virtual void XPR_release();
    // Pointer input in the module's portrait coordinates; nothing without a controller.
    virtual void XPR_touchPressed(int pointer, int x, int y, int value);
    virtual void XPR_touchMoved(int pointer, int x, int y);
    virtual void XPR_touchReleased(int pointer, int x, int y);
    void XPR_resume() {}
    void XPR_pause() {}
    void XPR_BackKey();
    bool isXPR_Active() const { return m_controller != nullptr; }

    const GLStateXPR& GetSavedGLState() const { return m_savedState; }

private:
    GLStateXPR m_savedState;
    cXPR* m_controller = nullptr; // owned; null before XPR_init and after XPR_release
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
