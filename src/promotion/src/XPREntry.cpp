#include "promotion/src/XPREntry.h"

#include "promotion/src/XPRAD.h"
#include "promotion/src/cXPR.h"
#include "promotion/src/util/XPRLog.h"

#include "Lib3D/Lib3D.h"

#include <GLES/gl.h>

#include <cstdio>
#include <cstring>

namespace xpr
{

namespace
{
constexpr int kPathSize = 1024;
constexpr const char* kGameInfoFile = "xprdata";
constexpr int kGameCodeSize = 5;
constexpr int kVersionSize = 6;
constexpr int kLanguageCodeSize = 2;
constexpr long kLanguageCodeOffset = 12;

// The module changes OpenGL state behind the render core's cached setters.
void InvalidateRenderCore()
{
    if (g_pLib3D)
        g_pLib3D->InvaliadateRenderState();
}
} // namespace

void XPREntry::Init(cXPR*& controller, GLStateXPR& saved, GLStateAroundXPR& around, const char* dataFolder,
                    const char* saveFolder, int widthScale, int heightScale)
{
    if (controller)
    {
        LogXPR("init: a running module is unloaded first");
        DeInit(controller, saved, around);
        Release(controller);
    }
    saved.Save();
    around.Save();
    SCREEN_WIDTH_SCALE = widthScale > 0 ? widthScale : XPRAD::kLogicalWidth;
    SCREEN_HEIGHT_SCALE = heightScale > 0 ? heightScale : XPRAD::kLogicalHeight;
    glAlphaFunc(GL_GREATER, 0.f);
    glEnable(GL_ALPHA_TEST);
    glEnable(GL_BLEND);
    glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, static_cast<GLfloat>(GL_MODULATE));
    glDisable(GL_CULL_FACE);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnable(GL_TEXTURE_2D);
    InvalidateRenderCore();
    controller = cXPR::Create(dataFolder, saveFolder, 0);
    if (!controller)
        LogXPR("init: out of memory for the controller; the promotion screen does not open");
}

void XPREntry::Enter(cXPR* controller, int language)
{
    if (controller)
        controller->init(language);
}

int XPREntry::Update(cXPR* controller)
{
    return controller ? controller->update() : 0;
}

void XPREntry::Draw(cXPR* controller)
{
    if (controller)
        controller->paint();
}

void XPREntry::DeInit(cXPR* controller, const GLStateXPR& saved, const GLStateAroundXPR& around)
{
    if (controller)
    {
        controller->setState(cXPR::kStateUnloading);
        int updates = 0;
        while (controller->update() != 0)
            if (++updates >= kMaxUnloadUpdates)
            {
                LogXPR("deinit: the unloading did not finish in %d updates", kMaxUnloadUpdates);
                break;
            }
    }
    if (!around.held)
        return; // nothing was saved: there is nothing to restore
    saved.Set();
    around.Set();
    InvalidateRenderCore();
}

void XPREntry::Release(cXPR*& controller)
{
    delete controller;
    controller = nullptr;
}

void XPREntry::TouchPressed(cXPR* controller, int pointer, int x, int y, int value)
{
    if (controller)
        controller->touchPressed(pointer, x, y, value);
}

void XPREntry::TouchMoved(cXPR* controller, int pointer, int x, int y)
{
    if (controller)
        controller->touchMoved(pointer, x, y);
}

void XPREntry::TouchReleased(cXPR* controller, int pointer, int x, int y)
{
    if (controller)
        controller->touchReleased(pointer, x, y);
}

void XPREntry::Resume(cXPR* controller)
{
    if (controller)
        controller->showNotify();
}

void XPREntry::Pause(cXPR* controller)
{
    if (controller)
        controller->hideNotify();
}

void XPREntry::BackKey(cXPR* controller)
{
    if (controller)
        controller->m_backPressed = true;
}

bool XPREntry::IsUnloading(const cXPR* controller)
{
    return controller && controller->m_state == cXPR::kStateUnloading;
}

int XPREntry::GetState(const cXPR* controller)
{
    return controller ? controller->m_state : cXPR::kStateFinished;
}

void XPREntry::SendGameInfo(int language, const char* version, const char* dataFolder)
{
    (void)version;
    if (!dataFolder || language < 0)
        return;
    char path[kPathSize];
    const int n = std::snprintf(path, sizeof(path), "%s/%s", dataFolder, kGameInfoFile);
    if (n < 0 || n >= kPathSize)
        return;
    std::FILE* f = std::fopen(path, "rb");
    if (!f)
        return;
    unsigned char gameCode[kGameCodeSize];
    unsigned char gameVersion[kVersionSize];
    unsigned char languageCode[kLanguageCodeSize];
    if (std::fread(gameCode, 1, sizeof(gameCode), f) == sizeof(gameCode) &&
        std::fread(gameVersion, 1, sizeof(gameVersion), f) == sizeof(gameVersion) &&
        std::fseek(f, kLanguageCodeOffset + kLanguageCodeSize * static_cast<long>(language), SEEK_SET) == 0)
        (void)std::fread(languageCode, 1, sizeof(languageCode), f);
    std::fclose(f);
}

} // namespace xpr
