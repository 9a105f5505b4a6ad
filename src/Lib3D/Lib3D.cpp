#include "Lib3D/Lib3D.h"

#include "Lib3D/CCamera.h"
#include "Lib3D/LibEffects.h"
#include "Lib3D/Shader/ShaderMgr.h"
#include "Lib3D/Texture.h"
#include "app/AppLog.h"
#include "app/AppShell.h"
#include "career/DeviceConfig.h"
#include "game/Game.h"

#include <GLES/gl.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <new>
#include <string>
#include <vector>

Lib3D* g_pLib3D = nullptr;
const char* Lib3D::m_pSupportedExtensions = nullptr;
uint8_t Lib3D::s_bSoftwareAnisotropy = 0;

namespace
{

constexpr float kByteToUnit = 0.003921569f; // 1 / 255
// Value of an invalidated cache: no caller passes it, so the next set differs.
constexpr int kUnknownState = INT_MIN;
constexpr uint8_t kUnknownArray = 0xFF;
constexpr unsigned kNoGLName = 0xFFFFFFFFu;
constexpr int k2DFloatsPerVertex = 2;
constexpr int k2DPositionFloats = Lib3D::kMax2DQuads * Lib3D::kVertsPerQuad * k2DFloatsPerVertex;
constexpr int k2DColorBytes = Lib3D::kMax2DQuads * Lib3D::kVertsPerQuad * 4;
constexpr int kClientVertex = 0;
constexpr int kClientColor = 1;
constexpr int kClientNormal = 2;
constexpr int kClientTexCoord = 3;
constexpr GLenum kClientArrayNames[4] = {GL_VERTEX_ARRAY, GL_COLOR_ARRAY, GL_NORMAL_ARRAY,
                                         GL_TEXTURE_COORD_ARRAY};

// The renderer string of Mesa's software rasteriser, and the extension it
// holds back (see gltIsExtSupported).
constexpr const char* kSoftwareRenderer = "llvmpipe";
constexpr const char* kAnisotropicExtension = "GL_EXT_texture_filter_anisotropic";

// The extension string outlives the context it came from: keep a copy.
std::string& ExtensionsCopy()
{
    static std::string s;
    return s;
}

int CurrentOrientation()
{
    return g_pMainGameClass ? g_pMainGameClass->m_nOrientation : 1;
}

void ApplyOrientation(Matrix& m, bool translate)
{
    if (g_pMainGameClass)
        g_pMainGameClass->ApplyOrientationRot(m, translate);
}

uint32_t PackColor(const GXColor& c)
{
    return uint32_t(c.r) | (uint32_t(c.g) << 8) | (uint32_t(c.b) << 16) | (uint32_t(c.a) << 24);
}

void ToFloats(const GXColor& c, float* out)
{
    out[0] = c.r * kByteToUnit;
    out[1] = c.g * kByteToUnit;
    out[2] = c.b * kByteToUnit;
    out[3] = c.a * kByteToUnit;
}

// Whole-word search in a space-separated list.
bool ListHasWord(const char* list, const char* name)
{
    if (!list || !name || !*name || std::strchr(name, ' '))
        return false;
    const size_t len = std::strlen(name);
    for (const char* p = std::strstr(list, name); p; p = std::strstr(p + 1, name))
    {
        const bool starts = p == list || p[-1] == ' ';
        const bool ends = p[len] == ' ' || p[len] == '\0';
        if (starts && ends)
            return true;
    }
    return false;
}

// Removes every whole-word occurrence of name from a space-separated list.
void DropWord(std::string& list, const char* name)
{
    const size_t len = std::strlen(name);
    for (size_t at = list.find(name); at != std::string::npos; at = list.find(name, at))
    {
        const bool starts = at == 0 || list[at - 1] == ' ';
        const bool ends = at + len == list.size() || list[at + len] == ' ';
        if (starts && ends)
            list.erase(at, at + len < list.size() ? len + 1 : len);
        else
            at += len;
    }
}

void SetPlane(float* out, float x, float y, float z)
{
    Vector3d n(x, y, z);
    n.Normalize();
    out[0] = n.x;
    out[1] = n.y;
    out[2] = n.z;
}

} // namespace

Lib3D::Lib3D()
{
    m_projStack.InitMatrixStack(kProjStackDepth, 0);
    for (Matrix& m : m_normalMtx)
        m.Zero();
    for (int i = 0; i < kPosStacks; ++i)
    {
        m_posStacks[i].SetOwner(this);
        m_posStacks[i].InitMatrixStack(i == 0 ? kModelViewStackDepth : 1, i);
    }
    for (int i = 0; i < kTexMtxStacks; ++i)
        m_texStacks[i].InitMatrixStack(kTexMtxStackDepth, kFirstTexMtxId + 3 * i);
    for (Matrix& m : m_postTexMtx)
        m.Zero();
    for (Matrix& m : m_palette)
        m.LoadIdentity();
    m_shearMatrix.LoadIdentity();
    m_pCrtMtxStack = &m_posStacks[0];

    m_n2DColor = 0;
    m_n2DQuads = 0;
    m_n2DTexKey = k2DKeyUntextured;
    const float aspect =
        OS_SCREEN_H > 0 ? static_cast<float>(OS_SCREEN_W) / static_cast<float>(OS_SCREEN_H) : 1.f;
    SetFOV(50.f, aspect);
    m_pCamera = new (std::nothrow) CCamera();
    if (!m_pCamera)
        LogFailedCheck();
    m_pShaderMgr = nullptr;
    m_nForcedShader = -1;
    InvaliadateRenderState();
    m_nClearColorCache = 0;
    for (Texture*& t : m_pOverrideTex)
        t = nullptr;
    m_nSkyPass = 0;
    ForgetTexBindings();
    m_bTexBindCache = 0;
    m_bLock2D = 0;
    m_fReflectionAlpha = 0.3f;
    m_fReflectionAlphaApplied = 0.3f;
    m_fNearClip = 32.f;
    m_fFarClip = DeviceConfig::s_FarClip;
}

Lib3D::~Lib3D()
{
    Free2DArrays();
    delete m_pShaderMgr;
    m_pShaderMgr = nullptr;
    delete m_pCamera;
    m_pCamera = nullptr;
    DestroyPostProcess();
}

void Lib3D::Free2DArrays()
{
    delete[] m_p2DPos;
    delete[] m_p2DColors;
    delete[] m_p2DTexCoords;
    m_p2DPos = nullptr;
    m_p2DColors = nullptr;
    m_p2DTexCoords = nullptr;
}

void Lib3D::InitFixedGLState()
{
    glShadeModel(GL_SMOOTH);
    glClearColor(0.f, 0.f, 0.f, 0.f);
    glClearDepthf(1.f);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
}

void Lib3D::SetFrontFaceCW()
{
    glFrontFace(GL_CW);
}

void Lib3D::ClearGLErrors()
{
    for (int i = 0; i < kMaxPendingGLErrors && glGetError() != GL_NO_ERROR; ++i)
    {
    }
}

int Lib3D::Init3D()
{
    glFrontFace(GL_CW);

    Free2DArrays(); // a second Init3D must not leak the first arrays
    m_n2DQuads = 0;
    m_p2DPos = new (std::nothrow) float[k2DPositionFloats];
    if (!m_p2DPos)
        return -10;
    m_p2DColors = new (std::nothrow) uint8_t[k2DColorBytes];
    if (!m_p2DColors)
        return -11;
    m_p2DTexCoords = new (std::nothrow) float[k2DPositionFloats];
    if (!m_p2DTexCoords)
        return -12;

    m_nVtxFmts = 1;
    for (int slot = 1; slot < kVtxFmtSlots; ++slot)
        for (GXVtxAttrFmtList& e : m_vtxFmts[slot])
            e = GXVtxAttrFmtList{GX_VA_NULL, GX_POS_XY, GX_U8, 0};

    InitGX();
    InitVI();
    Register2DVtxFmt();
    RegisterBillboardFmt();

    for (Matrix& m : m_postTexMtx)
        m.LoadIdentity();

    if (!m_pShaderMgr)
        m_pShaderMgr = new (std::nothrow) ShaderMgr();
    if (!m_pShaderMgr)
        return -100;

    // GL's own material defaults are not white and black: leave both caches
    // unknown so that the first SetAmbClr / SetMtlClr always reaches GL.
    ForgetMaterialColors();

    m_nActiveTexUnit = -1;
    return 0;
}

int Lib3D::Init3DShaders()
{
    if (!m_pShaderMgr || m_pShaderMgr->InitShaders() < 0)
        return -101;
    return 0;
}

void Lib3D::InitGX()
{
    SetViewport(0, 0, OS_SCREEN_W, OS_SCREEN_H);
    SetClip(0, 0, OS_SCREEN_W, OS_SCREEN_H);
    GXColor white = {255, 255, 255, 255};
    SetClearColor(white);
}

// --- post-processing ---

LibEffects* Lib3D::PostProcess()
{
    if (!m_pEffects)
    {
        m_pEffects = new (std::nothrow) LibEffects();
        if (!m_pEffects)
        {
            LogFailedCheck();
            return nullptr;
        }
        m_pEffects->Init();
    }
    return m_pEffects;
}

void Lib3D::DestroyPostProcess()
{
    if (!m_pEffects)
        return;
    m_pEffects->Shutdown();
    delete m_pEffects;
    m_pEffects = nullptr;
}

void Lib3D::SynchronizeRenderTargetDimensions()
{
    if (!m_pEffects)
    {
        LogFailedCheck();
        return;
    }
    m_nRenderTargetW = m_pEffects->m_nViewportW;
    m_nRenderTargetH = m_pEffects->m_nViewportH;
}

// --- frame ---

void Lib3D::BeginRendering()
{
    m_nDrawCalls = 0;
    m_nPolys = 0;
    m_nVerts = 0;
    m_nBatchDraws = 0;

    // Directly, not through SetClearColor, but the cache must follow.
    glClearColor(1.f, 1.f, 1.f, 1.f);
    const GXColor white = {255, 255, 255, 255};
    m_nClearColorCache = PackColor(white);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);

    SetMatrixMode(1);
    m_projStack.ResetStack();
    Matrix persp;
    persp.SetPerspective(m_fFOV, m_fAspect, m_fNearClip, m_fFarClip);
    ApplyOrientation(persp, false);
    m_projStack.PushMatrix(&persp, ProjMtxStack::kPerspective);

    SetMatrixMode(0);
    m_posStacks[0].ResetStack();
    m_posStacks[0].PushMatrix();

    m_nBillboards = 0;
}

void Lib3D::EndRendering()
{
    if (m_nBillboards > 0)
        flushBillboard();
    if (m_n2DQuads > 0)
        Flush2D(-1);
    SetMatrixMode(1);
    m_projStack.PopMatrix();
    SetMatrixMode(0);
    m_posStacks[0].PopMatrix();
    glDisable(GL_SCISSOR_TEST);
}

// --- projection and view volume ---

void Lib3D::SetFOV(float degrees, float aspect)
{
    if (!(aspect > 0.f))
    {
        LogFailedCheck();
        aspect = 1.f;
    }
    m_fFOV = degrees;
    m_fAspect = aspect;
    m_fFOVRad = degrees * kDegToRad;
    // t is the cotangent of half the vertical angle; the horizontal half-angle
    // has the tangent aspect / t, so the side planes' normals use t / aspect.
    const float t = 1.f / std::tan(degrees * kDegToRad * 0.5f);
    SetPlane(m_lrNormal, t / aspect, 0.f, -1.f);
    SetPlane(m_tbNormal, 0.f, t, -1.f);
}

bool Lib3D::SphereInFrustum(Vector3d& c, float r)
{
    const float a = m_lrNormal[0], b = m_lrNormal[2];
    const float d = m_tbNormal[1], e = m_tbNormal[2];
    if (c.z + r < -m_fFarClip)
        return false;
    if (c.z - r > -m_fNearClip)
        return false;
    if (b * c.z + a * c.x < -r || b * c.z - a * c.x < -r)
        return false;
    if (e * c.z + d * c.y < -r || e * c.z - d * c.y < -r)
        return false;
    return true;
}

void Lib3D::SetViewport(int x, int y, int w, int h)
{
    glViewport(x, OS_SCREEN_H - y - h, w, h);
}

void Lib3D::SetClip(int x, int y, int w, int h)
{
    m_clip[0] = static_cast<unsigned>(x);
    m_clip[1] = static_cast<unsigned>(y);
    m_clip[2] = static_cast<unsigned>(w);
    m_clip[3] = static_cast<unsigned>(h);
    const int o = CurrentOrientation();
    if (o == 2 || o == 3)
    {
        x = OS_SCREEN_W - x - w;
        y = OS_SCREEN_H - y - h;
    }
    glScissor(x, OS_SCREEN_H - y - h, w, h);
}

void Lib3D::GetClip(unsigned& x, unsigned& y, unsigned& w, unsigned& h) const
{
    x = m_clip[0];
    y = m_clip[1];
    w = m_clip[2];
    h = m_clip[3];
}

// --- clearing and masks ---

void Lib3D::SetClearColor(GXColor& c)
{
    const uint32_t packed = PackColor(c);
    if (packed == m_nClearColorCache)
        return;
    m_nClearColorCache = packed;
    ++m_nGLCalls;
    glClearColor(c.r * kByteToUnit, c.g * kByteToUnit, c.b * kByteToUnit, c.a * kByteToUnit);
}

void Lib3D::SetClearDepth(float d)
{
    glClearDepthf(d);
}

void Lib3D::SetColorMask(bool rgb, bool alpha)
{
    glColorMask(rgb, rgb, rgb, alpha);
}

// --- cached render state ---

void Lib3D::SetDepthTest(int enable, int func, int mask)
{
    if (enable != m_depthCache[0])
    {
        m_depthCache[0] = enable;
        ++m_nGLCalls;
        if (enable)
            glEnable(GL_DEPTH_TEST);
        else
            glDisable(GL_DEPTH_TEST);
    }
    if (mask != m_depthCache[2])
    {
        m_depthCache[2] = mask;
        ++m_nGLCalls;
        glDepthMask(mask ? GL_TRUE : GL_FALSE);
    }
    if (func != m_depthCache[1])
    {
        m_depthCache[1] = func;
        ++m_nGLCalls;
        glDepthFunc(static_cast<GLenum>(func));
    }
}

void Lib3D::SetBlending(_GXBlendMode mode, int src, int dst)
{
    if (mode == m_blendCache[0] && src == m_blendCache[1] && dst == m_blendCache[2])
        return;
    m_blendCache[0] = mode;
    m_blendCache[1] = src;
    m_blendCache[2] = dst;
    if (mode == GX_BM_NONE)
    {
        ++m_nGLCalls;
        glDisable(GL_BLEND);
    }
    else if (mode == GX_BM_BLEND)
    {
        m_nGLCalls += 2;
        glEnable(GL_BLEND);
        glBlendFunc(static_cast<GLenum>(src), static_cast<GLenum>(dst));
    }
}

void Lib3D::SetAlphaTest(int func, unsigned char ref)
{
    if (func == m_nAlphaFuncCache && ref == m_alphaRefCache)
        return;
    m_nAlphaFuncCache = func;
    m_alphaRefCache = ref;
    if (func == GL_ALWAYS)
    {
        ++m_nGLCalls;
        glDisable(GL_ALPHA_TEST);
    }
    else
    {
        m_nGLCalls += 2;
        glEnable(GL_ALPHA_TEST);
        glAlphaFunc(static_cast<GLenum>(func), ref * kByteToUnit);
    }
}

void Lib3D::SetCulling(int mode)
{
    if (mode == m_nCullCache)
        return;
    m_nCullCache = mode;
    GLenum face;
    switch (mode)
    {
    case 1:
        face = GL_FRONT;
        break;
    case 2:
        face = GL_BACK;
        break;
    case 3:
        face = GL_FRONT_AND_BACK;
        break;
    default:
        ++m_nGLCalls;
        glDisable(GL_CULL_FACE);
        return;
    }
    m_nGLCalls += 2;
    glEnable(GL_CULL_FACE);
    glCullFace(face);
}

void Lib3D::SetTexEnvMode(int unit, int mode)
{
    if (unit < 0 || unit > 1)
    {
        LogFailedCheck();
        return;
    }
    if (m_texEnvCache[unit] == mode)
        return;
    m_texEnvCache[unit] = mode;
    ++m_nGLCalls;
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, mode);
}

void Lib3D::InvaliadateRenderState()
{
    for (int& v : m_depthCache)
        v = kUnknownState;
    for (int& v : m_blendCache)
        v = kUnknownState;
    m_nAlphaFuncCache = kUnknownState;
    m_alphaRefCache = 0;
    m_nCullCache = kUnknownState;
    m_texEnvCache[0] = m_texEnvCache[1] = kUnknownState;
    for (uint8_t& v : m_clientArrays)
        v = kUnknownArray;
    m_nClientActiveTexture = -1;
    m_nActiveTexUnit = -1;
    ForgetMaterialColors();
    if (m_pShaderMgr)
        m_pShaderMgr->ForgetCurrentShader();
}

// --- fog ---

void Lib3D::EnableFog()
{
    if (m_bUseFog)
        glEnable(GL_FOG);
}

void Lib3D::DisableFog()
{
    glDisable(GL_FOG);
}

void Lib3D::SetFogType(_GXFogType type)
{
    m_nFogType = type;
    switch (type)
    {
    case GX_FOG_LIN:
        glFogf(GL_FOG_MODE, GL_LINEAR);
        break;
    case GX_FOG_EXP:
        glFogf(GL_FOG_MODE, GL_EXP);
        break;
    case GX_FOG_EXP2:
        glFogf(GL_FOG_MODE, GL_EXP2);
        break;
    default:
        break;
    }
}

void Lib3D::SetFogColor(unsigned char r, unsigned char g, unsigned char b)
{
    m_fogColor[0] = r;
    m_fogColor[1] = g;
    m_fogColor[2] = b;
    const float c[4] = {r * kByteToUnit, g * kByteToUnit, b * kByteToUnit, 1.f};
    glFogfv(GL_FOG_COLOR, c);
}

void Lib3D::SetFogInterval(float start, float end)
{
    m_fFogStart = start;
    m_fFogEnd = end;
    glFogf(GL_FOG_START, start * DeviceConfig::s_FarClip);
    glFogf(GL_FOG_END, end * DeviceConfig::s_FarClip);
}

void Lib3D::SetFogDensity(float density)
{
    glFogf(GL_FOG_DENSITY, density);
}

void Lib3D::ClearBuffers(bool colour, bool depth)
{
    const GLbitfield mask = (colour ? GL_COLOR_BUFFER_BIT : 0u) | (depth ? GL_DEPTH_BUFFER_BIT : 0u);
    if (mask)
        glClear(mask);
}

void Lib3D::SetCurrentColor(float r, float g, float b, float a)
{
    glColor4f(r, g, b, a);
}

void Lib3D::SetScissorTest(bool on)
{
    if (on)
        glEnable(GL_SCISSOR_TEST);
    else
        glDisable(GL_SCISSOR_TEST);
}

void Lib3D::SetAmbientLight(float r, float g, float b, float a)
{
    const float c[4] = {r, g, b, a};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, c);
}

void Lib3D::UnbindBuffers()
{
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

// --- texture units ---

void Lib3D::EnableTexMap(int unit, Texture* tex, int frame)
{
    if (unit < 0 || unit >= kTexUnits)
    {
        LogFailedCheck();
        return;
    }
    const unsigned name = tex ? tex->GetGLName(frame) : 0u;
    if (m_bTexBindCache && m_pBoundTex[unit] == tex && m_boundTexName[unit] == name)
        return;
    m_pBoundTex[unit] = tex;
    m_boundTexName[unit] = name;
    if (tex)
        Game::s_texture_size += tex->m_nByteSize;
    if (unit != m_nActiveTexUnit)
    {
        m_nActiveTexUnit = unit;
        m_nGLCalls += 2;
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
        glEnable(GL_TEXTURE_2D);
    }
    ++m_nGLCalls;
    glBindTexture(GL_TEXTURE_2D, name);
}

void Lib3D::DisableTexMap(int unit)
{
    if (unit < 0 || unit >= kTexUnits)
    {
        LogFailedCheck();
        return;
    }
    m_pBoundTex[unit] = nullptr;
    m_boundTexName[unit] = kNoGLName;
    glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
    m_nActiveTexUnit = -1;
    glDisable(GL_TEXTURE_2D);
}

void Lib3D::DisableUnusedTexMap(int first)
{
    if (first <= 1)
        DisableTexMap(1);
    if (first <= 0)
        DisableTexMap(0);
}

void Lib3D::EnableTexture2D()
{
    glEnable(GL_TEXTURE_2D);
}

void Lib3D::TempBindTexture2D(int glName)
{
    m_pBoundTex[0] = nullptr;
    m_boundTexName[0] = kNoGLName;
    if (m_nActiveTexUnit != 0)
    {
        // The bind belongs on unit 0 whatever unit a drawer left active; the
        // enable state of unit 0 is not known here, so EnableTexMap sets it again.
        glActiveTexture(GL_TEXTURE0);
        m_nActiveTexUnit = -1;
    }
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(glName));
}

void Lib3D::ForgetContextState()
{
    InvaliadateRenderState();
    ForgetTexBindings();
    const GXColor fixedClear = {0, 0, 0, 0}; // InitFixedGLState's
    m_nClearColorCache = PackColor(fixedClear);
}

void Lib3D::ForgetTexBindings()
{
    for (int i = 0; i < kTexUnits; ++i)
    {
        m_pBoundTex[i] = nullptr;
        m_boundTexName[i] = kNoGLName;
    }
    m_nActiveTexUnit = -1;
}

void Lib3D::ForgetMaterialColors()
{
    m_ambKnown[0] = m_ambKnown[1] = 0;
    m_mtlKnown[0] = m_mtlKnown[1] = 0;
}

void Lib3D::CopyTexFromEFB(Texture* tex, int, int, _GXTexFmt fmt)
{
    EnableTexMap(0, tex, 0);
    if (fmt == GX_TF_I8)
    {
        glFinish();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    else if (fmt == GX_TF_Z8)
    {
        glClear(GL_DEPTH_BUFFER_BIT);
    }
}

bool Lib3D::ReadPixels(int x, int y, int w, int h, uint8_t* rgb)
{
    constexpr size_t kRgbaBytes = 4;
    constexpr size_t kRgbBytes = 3;
    constexpr int kMaxStaleErrors = 16; // errors of earlier calls drained before reading
    if (!rgb || w <= 0 || h <= 0)
        return false;
    for (int i = 0; i < kMaxStaleErrors && glGetError() != GL_NO_ERROR; ++i)
    {
    }
    // GL_RGBA with unsigned bytes is the one read format ES guarantees; its rows
    // are always 4-byte aligned, so the pack alignment does not matter.
    std::vector<uint8_t> row(static_cast<size_t>(w) * kRgbaBytes);
    uint8_t* out = rgb;
    for (int line = 0; line < h; ++line)
    {
        glReadPixels(x, y + line, w, 1, GL_RGBA, GL_UNSIGNED_BYTE, row.data());
        for (size_t px = 0; px < static_cast<size_t>(w); ++px, out += kRgbBytes)
            std::memcpy(out, &row[px * kRgbaBytes], kRgbBytes);
    }
    return glGetError() == GL_NO_ERROR;
}

bool Lib3D::gltIsExtSupported(const char* name)
{
    if (!m_pSupportedExtensions)
    {
        const GLubyte* ext = glGetString(GL_EXTENSIONS);
        if (!ext)
            return false; // no context yet: try again on the next call
        ExtensionsCopy() = reinterpret_cast<const char*>(ext);
        const GLubyte* renderer = glGetString(GL_RENDERER);
        if (!s_bSoftwareAnisotropy && renderer &&
            std::strstr(reinterpret_cast<const char*>(renderer), kSoftwareRenderer))
            DropWord(ExtensionsCopy(), kAnisotropicExtension);
        m_pSupportedExtensions = ExtensionsCopy().c_str();
    }
    return ListHasWord(m_pSupportedExtensions, name);
}

// --- client arrays ---

void Lib3D::ForceClientArray(int index, bool on)
{
    m_clientArrays[index] = on ? 1 : 0;
    ++m_nGLCalls;
    if (on)
        glEnableClientState(kClientArrayNames[index]);
    else
        glDisableClientState(kClientArrayNames[index]);
}

void Lib3D::EnableClientStateVertexArray(bool on)
{
    if (m_clientArrays[kClientVertex] != (on ? 1 : 0))
        ForceClientArray(kClientVertex, on);
}

void Lib3D::EnableClientStateColorArray(bool on)
{
    if (m_clientArrays[kClientColor] != (on ? 1 : 0))
        ForceClientArray(kClientColor, on);
}

void Lib3D::EnableClientStateNormalArray(bool on)
{
    if (m_clientArrays[kClientNormal] != (on ? 1 : 0))
        ForceClientArray(kClientNormal, on);
}

void Lib3D::EnableClientStateTextureCoordArray(bool on)
{
    ForceClientArray(kClientTexCoord, on);
}

void Lib3D::SetClientActiveTextureARB(int unit)
{
    if (unit == m_nClientActiveTexture)
        return;
    m_nClientActiveTexture = unit;
    ++m_nGLCalls;
    glClientActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
}

// --- material colours ---

void Lib3D::SetAmbClr(int index, GXColor& c)
{
    const int i = index == 0 ? 0 : 1;
    if (m_ambKnown[i] && PackColor(m_ambCache[i]) == PackColor(c))
        return;
    m_ambCache[i] = c;
    m_ambKnown[i] = 1;
    float v[4];
    ToFloats(c, v);
    ++m_nGLCalls;
    // Mesa's ES 1 driver takes materials only for both faces.
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, v);
}

void Lib3D::SetMtlClr(int index, GXColor& c)
{
    const int i = index == 0 ? 0 : 1;
    if (m_mtlKnown[i] && PackColor(m_mtlCache[i]) == PackColor(c))
        return;
    m_mtlCache[i] = c;
    m_mtlKnown[i] = 1;
    float v[4];
    ToFloats(c, v);
    ++m_nGLCalls;
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, v);
}

Vector3d Lib3D::ComputeDOT3Light(Matrix* world, Vector3d lightDir)
{
    Matrix rot = *world;
    rot.SetTranslation(0.f, 0.f, 0.f);
    const Matrix inv = rot.Inverse();
    Vector3d v;
    inv.RotateVector(&lightDir, &v);
    v.Normalize();
    return Vector3d(v.x * 0.5f + 0.5f, v.y * 0.5f + 0.5f, v.z * 0.5f + 0.5f);
}

float g_far_clip_reflection()
{
    return DeviceConfig::s_FarClip * 0.25f;
}

float g_far_clip_transparent()
{
    return DeviceConfig::s_FarClip * 0.75f;
}
