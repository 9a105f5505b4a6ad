#include "promotion/src/XPRAD.h"

#include "promotion/src/XPREntry.h"

#include <GLES/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

using xpr::XPREntry;

int SCREEN_WIDTH_SCALE = 0;
int SCREEN_HEIGHT_SCALE = 0;

namespace
{
constexpr int kDeviceTextSize = 128;

char s_country[kDeviceTextSize] = {};
char s_udid[kDeviceTextSize] = {};
char s_deviceName[kDeviceTextSize] = {};
char s_deviceFW[kDeviceTextSize] = {};

void CopyBounded(char* out, const char* text)
{
    std::snprintf(out, kDeviceTextSize, "%s", text ? text : "");
}

uint8_t IsOn(GLenum cap)
{
    return glIsEnabled(cap) ? 1 : 0;
}

void SetCap(GLenum cap, uint8_t on)
{
    if (on)
        glEnable(cap);
    else
        glDisable(cap);
}

void SetClientCap(GLenum array, uint8_t on)
{
    if (on)
        glEnableClientState(array);
    else
        glDisableClientState(array);
}

int GetInt(GLenum what)
{
    GLint value = 0;
    glGetIntegerv(what, &value);
    return value;
}
} // namespace

const char* country = s_country;
const char* udid = s_udid;
const char* deviceName = s_deviceName;
const char* deviceFW = s_deviceFW;

const char** get_info(const char* countryText, const char* deviceId, const char* deviceNameText,
                      const char* firmware)
{
    CopyBounded(s_country, countryText);
    CopyBounded(s_udid, deviceId);
    CopyBounded(s_deviceName, deviceNameText);
    CopyBounded(s_deviceFW, firmware);
    return &country;
}

// --- OpenGL state ---

void GLStateXPR::Save()
{
    alphaFunc = GetInt(GL_ALPHA_TEST_FUNC);
    GLfloat ref = 0.f;
    glGetFloatv(GL_ALPHA_TEST_REF, &ref);
    alphaRef = ref;
    alphaTest = IsOn(GL_ALPHA_TEST);
    blend = IsOn(GL_BLEND);
    GLint envMode = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &envMode);
    texEnvMode = envMode;
    cullFace = IsOn(GL_CULL_FACE);
    vertexArray = IsOn(GL_VERTEX_ARRAY);
    texCoordArray = IsOn(GL_TEXTURE_COORD_ARRAY);
    texture2D = IsOn(GL_TEXTURE_2D);
    GLint vp[4] = {};
    glGetIntegerv(GL_VIEWPORT, vp);
    std::copy(vp, vp + 4, viewport);
}

void GLStateXPR::Set() const
{
    glAlphaFunc(static_cast<GLenum>(alphaFunc), alphaRef);
    SetCap(GL_ALPHA_TEST, alphaTest);
    SetCap(GL_BLEND, blend);
    glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, static_cast<GLfloat>(texEnvMode));
    SetCap(GL_CULL_FACE, cullFace);
    SetClientCap(GL_VERTEX_ARRAY, vertexArray);
    SetClientCap(GL_TEXTURE_COORD_ARRAY, texCoordArray);
    SetCap(GL_TEXTURE_2D, texture2D);
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
}

bool operator==(const GLStateXPR& a, const GLStateXPR& b)
{
    return a.alphaFunc == b.alphaFunc && a.alphaRef == b.alphaRef && a.alphaTest == b.alphaTest &&
           a.blend == b.blend && a.texEnvMode == b.texEnvMode && a.cullFace == b.cullFace &&
           a.vertexArray == b.vertexArray && a.texCoordArray == b.texCoordArray &&
           a.texture2D == b.texture2D && std::equal(a.viewport, a.viewport + 4, b.viewport);
}

void GLStateAroundXPR::Save()
{
    held = true;
    depthTest = IsOn(GL_DEPTH_TEST);
    blendSrc = GetInt(GL_BLEND_SRC);
    blendDst = GetInt(GL_BLEND_DST);
    GLboolean mask[4] = {};
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    for (int i = 0; i < 4; ++i)
        colorMask[i] = mask[i] ? 1 : 0;
    scissorTest = IsOn(GL_SCISSOR_TEST);
    GLint box[4] = {};
    glGetIntegerv(GL_SCISSOR_BOX, box);
    std::copy(box, box + 4, scissorBox);
    colorArray = IsOn(GL_COLOR_ARRAY);
    matrixMode = GetInt(GL_MATRIX_MODE);
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
    boundTexture = GetInt(GL_TEXTURE_BINDING_2D);
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColor);
    glGetFloatv(GL_CURRENT_COLOR, currentColor);
    unpackAlignment = GetInt(GL_UNPACK_ALIGNMENT);
}

void GLStateAroundXPR::Set() const
{
    if (!held)
        return;
    SetCap(GL_DEPTH_TEST, depthTest);
    glBlendFunc(static_cast<GLenum>(blendSrc), static_cast<GLenum>(blendDst));
    glColorMask(colorMask[0], colorMask[1], colorMask[2], colorMask[3]);
    SetCap(GL_SCISSOR_TEST, scissorTest);
    glScissor(scissorBox[0], scissorBox[1], scissorBox[2], scissorBox[3]);
    SetClientCap(GL_COLOR_ARRAY, colorArray);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(projection);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(modelView);
    glMatrixMode(static_cast<GLenum>(matrixMode));
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(boundTexture));
    glClearColor(clearColor[0], clearColor[1], clearColor[2], clearColor[3]);
    glColor4f(currentColor[0], currentColor[1], currentColor[2], currentColor[3]);
    glPixelStorei(GL_UNPACK_ALIGNMENT, unpackAlignment);
}

bool operator==(const GLStateAroundXPR& a, const GLStateAroundXPR& b)
{
    return a.held == b.held && a.depthTest == b.depthTest && a.blendSrc == b.blendSrc &&
           a.blendDst == b.blendDst && std::equal(a.colorMask, a.colorMask + 4, b.colorMask) &&
           a.scissorTest == b.scissorTest && std::equal(a.scissorBox, a.scissorBox + 4, b.scissorBox) &&
           a.colorArray == b.colorArray && a.matrixMode == b.matrixMode &&
           std::equal(a.projection, a.projection + 16, b.projection) &&
           std::equal(a.modelView, a.modelView + 16, b.modelView) && a.boundTexture == b.boundTexture &&
           std::equal(a.clearColor, a.clearColor + 4, b.clearColor) &&
           std::equal(a.currentColor, a.currentColor + 4, b.currentColor) &&
           a.unpackAlignment == b.unpackAlignment;
}

// --- entry functions ---

XPRAD::XPRAD() = default;

XPRAD::~XPRAD()
{
    XPREntry::Release(m_controller);
}

void XPRAD::XPRSendGameInfo(int language, const char* version, const char* dataFolder)
{
    XPREntry::SendGameInfo(language, version, dataFolder);
}

void XPRAD::XPR_init(const char* dataFolder, const char* saveFolder, int sizeA, int sizeB)
{
    const int smaller = std::min(sizeA, sizeB);
    const int larger = std::max(sizeA, sizeB);
    XPREntry::Init(m_controller, m_savedState, m_savedAround, dataFolder, saveFolder, smaller, larger);
}

void XPRAD::XPR_enter(int language)
{
    XPREntry::Enter(m_controller, language);
}

int XPRAD::XPR_update()
{
    return XPREntry::Update(m_controller);
}

void XPRAD::XPR_draw()
{
    XPREntry::Draw(m_controller);
}

void XPRAD::XPR_deInit()
{
    XPREntry::DeInit(m_controller, m_savedState, m_savedAround);
}

void XPRAD::XPR_release()
{
    XPREntry::Release(m_controller);
}

void XPRAD::XPR_touchPressed(int pointer, int x, int y, int value)
{
    XPREntry::TouchPressed(m_controller, pointer, x, y, value);
}

void XPRAD::XPR_touchMoved(int pointer, int x, int y)
{
    XPREntry::TouchMoved(m_controller, pointer, x, y);
}

void XPRAD::XPR_touchReleased(int pointer, int x, int y)
{
    XPREntry::TouchReleased(m_controller, pointer, x, y);
}

void XPRAD::XPR_resume()
{
    XPREntry::Resume(m_controller);
}

void XPRAD::XPR_pause()
{
    XPREntry::Pause(m_controller);
}

void XPRAD::XPR_BackKey()
{
    XPREntry::BackKey(m_controller);
}

bool XPRAD::isXPR_Unloading() const
{
    return XPREntry::IsUnloading(m_controller);
}

int XPRAD::XPR_GetState() const
{
    return XPREntry::GetState(m_controller);
}
