#include "Lib3D/LibEffects.h"

#include "Lib3D/Lib3D.h"
#include "Lib3D/OesFramebuffer.h"
#include "Lib3D/TextureImage.h"
#include "Lib3D/TgaCodec.h"
#include "app/AppLog.h"
#include "app/AppShell.h"
#include "app/StoragePaths.h"
#include "game/BaseFile.h"

#include <GLES/gl.h>
#include <GLES/glext.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace
{
using QuadVertex = LibEffects::RenderTargetGroup::QuadVertex;

constexpr uint8_t kGlowByte = 204;     // 0.8
constexpr uint8_t kThresholdByte = 51; // 0.2
constexpr float kByteToUnit = 1.f / 255.f;
constexpr int kQuadVertices = 4;
constexpr GLsizei kQuadStride = sizeof(QuadVertex); // 16 bytes
static_assert(sizeof(QuadVertex) == 16, "x, y, u, v floats");
constexpr unsigned kBrightDivisor = 2; // bright target: half the scene target
constexpr unsigned kBlurDivisor = 4;   // blur targets: a quarter
constexpr float kBlurTap = 0.2f;       // weight of each of the five taps
constexpr float kBlurPairMix = 0.5f;   // unit 1 mixes its tap half and half with unit 0's
constexpr float kBlurPairAlpha = 0.4f; // two taps of 0.2 each
constexpr float kBlurFar = 1.5f;       // tap offsets in texels
constexpr float kBlurNear = 0.5f;
constexpr float kLumaWeights[3] = {0.646f, 0.794f, 0.557f}; // around 0.5, for GL_DOT3_RGB
constexpr float kLumaAverage = 0.667f;
constexpr float kLumaConstant[4] = {1.f, 1.f, 1.f, 0.5f};
constexpr int kMaxStaleErrors = 16; // GL errors of earlier calls drained before a checked call

// Texture-environment values saveTUStates reads, in TexUnitState::env order.
constexpr GLenum kEnvInts[LibEffects::kTexEnvValues] = {
    GL_TEXTURE_ENV_MODE, GL_COMBINE_RGB,  GL_COMBINE_ALPHA,  GL_SRC0_RGB,       GL_SRC1_RGB,
    GL_SRC2_RGB,         GL_SRC0_ALPHA,   GL_SRC1_ALPHA,     GL_SRC2_ALPHA,     GL_OPERAND0_RGB,
    GL_OPERAND1_RGB,     GL_OPERAND2_RGB, GL_OPERAND0_ALPHA, GL_OPERAND1_ALPHA, GL_OPERAND2_ALPHA};
constexpr int kFirstEnvSource = 3; // kEnvInts[3..8]: the rgb and alpha sources
constexpr int kEnvSources = 6;

// Capabilities Render switches off and puts back.
constexpr GLenum kSavedCaps[] = {GL_BLEND,      GL_LIGHTING,     GL_DEPTH_TEST,
                                 GL_FOG,        GL_STENCIL_TEST, GL_CULL_FACE,
                                 GL_ALPHA_TEST, GL_SCISSOR_TEST, GL_COLOR_LOGIC_OP};
constexpr int kSavedCapCount = sizeof(kSavedCaps) / sizeof(kSavedCaps[0]);

GLint Integer(GLenum what)
{
    GLint v = 0;
    glGetIntegerv(what, &v);
    return v;
}

void DrainGLErrors()
{
    for (int i = 0; i < kMaxStaleErrors && glGetError() != GL_NO_ERROR; ++i)
    {
    }
}

void SetColor(const uint8_t* rgb)
{
    glColor4f(rgb[0] * kByteToUnit, rgb[1] * kByteToUnit, rgb[2] * kByteToUnit, 1.f);
}

void SetCombine(GLenum rgbFunction)
{
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, static_cast<GLint>(rgbFunction));
    glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_RGB, GL_TEXTURE);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_SRC1_RGB, GL_PRIMARY_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB, GL_SRC_COLOR);
}

void SetLinearFiltering()
{
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

// Draws a strip of 4 with positions and unit 0's coordinates from unit0 and,
// when given, unit 1's coordinates from unit1. Leaves client unit 0 selected.
void DrawStrip(const QuadVertex* unit0, const QuadVertex* unit1)
{
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(2, GL_FLOAT, kQuadStride, &unit0[0].x);
    if (unit1)
    {
        glClientActiveTexture(GL_TEXTURE1);
        glTexCoordPointer(2, GL_FLOAT, kQuadStride, &unit1[0].u);
    }
    glClientActiveTexture(GL_TEXTURE0);
    glTexCoordPointer(2, GL_FLOAT, kQuadStride, &unit0[0].u);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, kQuadVertices);
}

void Shifted(const QuadVertex* q, float du, float dv, QuadVertex* out)
{
    for (int i = 0; i < kQuadVertices; ++i)
        out[i] = {q[i].x, q[i].y, q[i].u + du, q[i].v + dv};
}

void BuildQuad(QuadVertex* q, float uMax, float vMax)
{
    q[0] = {-1.f, -1.f, 0.f, 0.f};
    q[1] = {1.f, -1.f, uMax, 0.f};
    q[2] = {-1.f, 1.f, 0.f, vMax};
    q[3] = {1.f, 1.f, uMax, vMax};
}

// One client array's pointer as GL holds it, with the buffer it reads from.
struct ArrayPointer
{
    GLint enabled = 0;
    GLint size = 0;
    GLint type = 0;
    GLint stride = 0;
    GLint buffer = 0;
    void* pointer = nullptr;
};

// The GL state Render changes outside the texture units (those are
// saveTUStates' part), read before and sent back after.
struct RenderStateSnapshot
{
    GLboolean caps[kSavedCapCount] = {};
    GLint blendSrc = GL_ONE;
    GLint blendDst = GL_ZERO;
    GLboolean depthMask = GL_TRUE;
    GLfloat clearColor[4] = {};
    GLfloat currentColor[4] = {};
    GLint viewport[4] = {};
    GLint activeUnit = GL_TEXTURE0;
    GLint clientUnit = GL_TEXTURE0;
    GLint arrayBuffer = 0;
    GLboolean colorArray = GL_FALSE;
    ArrayPointer vertices;
    ArrayPointer texCoords[LibEffects::kTexUnitsSaved];

    void Read()
    {
        for (int i = 0; i < kSavedCapCount; ++i)
            caps[i] = glIsEnabled(kSavedCaps[i]);
        blendSrc = Integer(GL_BLEND_SRC);
        blendDst = Integer(GL_BLEND_DST);
        glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
        glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColor);
        glGetFloatv(GL_CURRENT_COLOR, currentColor);
        glGetIntegerv(GL_VIEWPORT, viewport);
        activeUnit = Integer(GL_ACTIVE_TEXTURE);
        clientUnit = Integer(GL_CLIENT_ACTIVE_TEXTURE);
        arrayBuffer = Integer(GL_ARRAY_BUFFER_BINDING);
        colorArray = glIsEnabled(GL_COLOR_ARRAY);
        vertices.enabled = glIsEnabled(GL_VERTEX_ARRAY);
        vertices.size = Integer(GL_VERTEX_ARRAY_SIZE);
        vertices.type = Integer(GL_VERTEX_ARRAY_TYPE);
        vertices.stride = Integer(GL_VERTEX_ARRAY_STRIDE);
        vertices.buffer = Integer(GL_VERTEX_ARRAY_BUFFER_BINDING);
        glGetPointerv(GL_VERTEX_ARRAY_POINTER, &vertices.pointer);
        for (int u = 0; u < LibEffects::kTexUnitsSaved; ++u)
        {
            ArrayPointer& t = texCoords[u];
            glClientActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + u));
            t.enabled = glIsEnabled(GL_TEXTURE_COORD_ARRAY);
            t.size = Integer(GL_TEXTURE_COORD_ARRAY_SIZE);
            t.type = Integer(GL_TEXTURE_COORD_ARRAY_TYPE);
            t.stride = Integer(GL_TEXTURE_COORD_ARRAY_STRIDE);
            t.buffer = Integer(GL_TEXTURE_COORD_ARRAY_BUFFER_BINDING);
            glGetPointerv(GL_TEXTURE_COORD_ARRAY_POINTER, &t.pointer);
        }
        glClientActiveTexture(static_cast<GLenum>(clientUnit));
    }

    static void SetArray(GLenum array, GLint enabled)
    {
        if (enabled)
            glEnableClientState(array);
        else
            glDisableClientState(array);
    }

    void Write() const
    {
        for (int i = 0; i < kSavedCapCount; ++i)
        {
            if (caps[i])
                glEnable(kSavedCaps[i]);
            else
                glDisable(kSavedCaps[i]);
        }
        glBlendFunc(static_cast<GLenum>(blendSrc), static_cast<GLenum>(blendDst));
        glDepthMask(depthMask);
        glClearColor(clearColor[0], clearColor[1], clearColor[2], clearColor[3]);
        glColor4f(currentColor[0], currentColor[1], currentColor[2], currentColor[3]);
        glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
        SetArray(GL_COLOR_ARRAY, colorArray);
        // A pointer belongs to the buffer bound when it was given.
        glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(vertices.buffer));
        glVertexPointer(vertices.size, static_cast<GLenum>(vertices.type), vertices.stride, vertices.pointer);
        SetArray(GL_VERTEX_ARRAY, vertices.enabled);
        for (int u = 0; u < LibEffects::kTexUnitsSaved; ++u)
        {
            const ArrayPointer& t = texCoords[u];
            glClientActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + u));
            glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(t.buffer));
            glTexCoordPointer(t.size, static_cast<GLenum>(t.type), t.stride, t.pointer);
            SetArray(GL_TEXTURE_COORD_ARRAY, t.enabled);
        }
        glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(arrayBuffer));
        glClientActiveTexture(static_cast<GLenum>(clientUnit));
        glActiveTexture(static_cast<GLenum>(activeUnit));
    }
};

// Absolute paths as given; others inside the save or asset folder.
bool ResolvePath(const char* path, bool saveFolder, char* out, size_t outSize)
{
    if (path[0] == '/')
    {
        const size_t len = std::strlen(path);
        if (len >= outSize)
            return false;
        std::memcpy(out, path, len + 1);
        return true;
    }
    return saveFolder ? GetSaveFilePath(out, outSize, path) : GetAssetFilePath(out, outSize, path);
}

} // namespace

// --- targets ---

LibEffects::RenderTargetGroup* LibEffects::RenderTargetGroup::create(unsigned w, unsigned h, unsigned format,
                                                                     unsigned, int, int)
{
    const OesFramebuffer* f = OesFramebuffer::Get();
    RenderTargetGroup* t = f ? new (std::nothrow) RenderTargetGroup() : nullptr;
    if (!t)
    {
        LogFailedCheck();
        return nullptr;
    }
    t->width = w;
    t->height = h;
    t->format = format;
    const GLint oldFramebuffer = Integer(GL_FRAMEBUFFER_BINDING_OES);
    const GLint oldRenderbuffer = Integer(GL_RENDERBUFFER_BINDING_OES);
    const GLint oldTexture = Integer(GL_TEXTURE_BINDING_2D);

    f->genFramebuffers(1, &t->framebuffer);
    f->bindFramebuffer(GL_FRAMEBUFFER_OES, t->framebuffer);
    f->genRenderbuffers(1, &t->depthBuffer);
    f->bindRenderbuffer(GL_RENDERBUFFER_OES, t->depthBuffer);
    f->renderbufferStorage(GL_RENDERBUFFER_OES, GL_DEPTH_COMPONENT24_OES, static_cast<GLsizei>(w),
                           static_cast<GLsizei>(h));
    f->framebufferRenderbuffer(GL_FRAMEBUFFER_OES, GL_DEPTH_ATTACHMENT_OES, GL_RENDERBUFFER_OES,
                               t->depthBuffer);

    glGenTextures(1, &t->texture);
    glBindTexture(GL_TEXTURE_2D, t->texture);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), static_cast<GLsizei>(w),
                 static_cast<GLsizei>(h), 0, format, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    f->framebufferTexture2D(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_TEXTURE_2D, t->texture, 0);

    if (f->checkFramebufferStatus(GL_FRAMEBUFFER_OES) != GL_FRAMEBUFFER_COMPLETE_OES)
        LogFailedCheck();
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(oldTexture));
    f->bindRenderbuffer(GL_RENDERBUFFER_OES, static_cast<GLuint>(oldRenderbuffer));
    f->bindFramebuffer(GL_FRAMEBUFFER_OES, static_cast<GLuint>(oldFramebuffer));

    BuildQuad(t->fullQuad, 1.f, 1.f);
    int surfaceW = 0, surfaceH = 0;
    GetScreenSize(&surfaceW, &surfaceH);
    t->SetScreenPart(static_cast<float>(surfaceW) / static_cast<float>(w),
                     static_cast<float>(surfaceH) / static_cast<float>(h));
    return t;
}

LibEffects::RenderTargetGroup::~RenderTargetGroup()
{
    glDeleteTextures(1, &texture);
    if (const OesFramebuffer* f = OesFramebuffer::Get())
    {
        f->deleteFramebuffers(1, &framebuffer);
        f->deleteRenderbuffers(1, &depthBuffer);
    }
}

void LibEffects::RenderTargetGroup::SetScreenPart(float uMax, float vMax)
{
    BuildQuad(screenQuad, uMax, vMax);
}

void LibEffects::RenderTargetGroup::RenderBlurred(unsigned flags, float blurWidth)
{
    const QuadVertex* q = (flags & kDrawScreenQuad) ? screenQuad : fullQuad;
    const float du = blurWidth / static_cast<float>(width);
    const float dv = blurWidth / static_cast<float>(height);

    // The centre tap replaces what the target holds, whatever blending was on.
    glDisable(GL_BLEND);
    disableTexture(1);
    enableTexture(0, texture);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glColor4f(kBlurTap, kBlurTap, kBlurTap, 1.f);
    DrawStrip(q, nullptr);

    SetLinearFiltering();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    enableTexture(1, texture);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_INTERPOLATE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_RGB, GL_TEXTURE);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_SRC1_RGB, GL_PREVIOUS);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB, GL_SRC_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_SRC2_RGB, GL_PRIMARY_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND2_RGB, GL_SRC_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_REPLACE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_ALPHA, GL_PRIMARY_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, GL_SRC_ALPHA);
    glColor4f(kBlurPairMix, kBlurPairMix, kBlurPairMix, kBlurPairAlpha);

    QuadVertex a[kQuadVertices], b[kQuadVertices];
    Shifted(q, kBlurFar * du, kBlurNear * dv, a);
    Shifted(q, -kBlurFar * du, -kBlurNear * dv, b);
    DrawStrip(a, b);
    Shifted(q, -kBlurNear * du, kBlurFar * dv, a);
    Shifted(q, kBlurNear * du, -kBlurFar * dv, b);
    DrawStrip(a, b);

    disableTexture(1);
    glActiveTexture(GL_TEXTURE0);
}

void LibEffects::RenderTargetGroup::RenderLuminance(unsigned flags, float amount)
{
    const QuadVertex* q = (flags & kDrawScreenQuad) ? screenQuad : fullQuad;
    enableTexture(0, texture);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_INTERPOLATE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_RGB, GL_TEXTURE);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_SRC1_RGB, GL_CONSTANT);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB, GL_SRC_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_SRC2_RGB, GL_CONSTANT);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND2_RGB, GL_SRC_ALPHA);
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, kLumaConstant);

    enableTexture(1, texture);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_DOT3_RGB);
    glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_RGB, GL_PREVIOUS);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_SRC1_RGB, GL_PRIMARY_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB, GL_SRC_COLOR);
    const float a = kLumaAverage * (1.f - amount);
    glColor4f(kLumaWeights[0] * amount + a, kLumaWeights[1] * amount + a, kLumaWeights[2] * amount + a, 0.5f);
    DrawStrip(q, q);

    disableTexture(1);
    glActiveTexture(GL_TEXTURE0);
}

// --- the effect ---

LibEffects::LibEffects()
{
    Init();
}

LibEffects::~LibEffects()
{
    DeleteTargets();
}

void LibEffects::Init()
{
    for (int i = 0; i < 3; ++i)
    {
        m_glowColor[i] = kGlowByte;
        m_thresholdColor[i] = kThresholdByte;
        m_sceneColor[i] = kGlowByte;
    }
    m_nGlowBlendMode = kBlendAdditive;
    m_fBlurWidth = 1.f;
    m_bDrawScene = 1;
    m_bDrawGlow = 1;
    m_bEnable = 1;
    m_nViewportW = OS_SCREEN_W;
    m_nViewportH = OS_SCREEN_H;
    m_fViewportAspect =
        OS_SCREEN_H > 0 ? static_cast<float>(OS_SCREEN_W) / static_cast<float>(OS_SCREEN_H) : 1.f;
    m_nActive = 0;
    DeleteTargets(); // nothing to delete unless an earlier Begin made targets
    m_bSceneBound = 0;
}

bool LibEffects::MakeTargets(int w, int h)
{
    if (m_pTargets[kTargetScene] && w == m_nTargetSurfaceW && h == m_nTargetSurfaceH)
        return true;
    DeleteTargets();
    if (w <= 0 || h <= 0)
    {
        LogFailedCheck();
        return false;
    }
    // The scene target holds the surface and the game's screen, whichever is larger.
    const unsigned sceneW = TextureSide(static_cast<unsigned>(std::max(w, OS_SCREEN_W)));
    const unsigned sceneH = TextureSide(static_cast<unsigned>(std::max(h, OS_SCREEN_H)));
    const GLint maxTexture = Integer(GL_MAX_TEXTURE_SIZE);
    const GLint maxRenderbuffer = Integer(GL_MAX_RENDERBUFFER_SIZE_OES);
    const unsigned maxSide = static_cast<unsigned>(std::max(0, std::min(maxTexture, maxRenderbuffer)));
    if (sceneW > maxSide || sceneH > maxSide)
    {
        LogFailedCheck();
        return false;
    }
    const unsigned brightW = std::max(1u, sceneW / kBrightDivisor),
                   brightH = std::max(1u, sceneH / kBrightDivisor);
    const unsigned blurW = std::max(1u, sceneW / kBlurDivisor), blurH = std::max(1u, sceneH / kBlurDivisor);
    const unsigned sizes[kTargets][2] = {
        {sceneW, sceneH}, {blurW, blurH}, {blurW, blurH}, {blurW, blurH}, {brightW, brightH}};
    for (int i = 0; i < kTargets; ++i)
    {
        m_pTargets[i] = RenderTargetGroup::create(sizes[i][0], sizes[i][1], GL_RGBA, 0, 0, 0);
        if (!m_pTargets[i])
        {
            DeleteTargets();
            return false;
        }
        // Every target holds the whole scene target scaled down.
        m_pTargets[i]->SetScreenPart(static_cast<float>(w) / static_cast<float>(sceneW),
                                     static_cast<float>(h) / static_cast<float>(sceneH));
    }
    m_nTargetSurfaceW = w;
    m_nTargetSurfaceH = h;
    return true;
}

void LibEffects::DeleteTargets()
{
    for (RenderTargetGroup*& t : m_pTargets)
    {
        delete t;
        t = nullptr;
    }
    m_nTargetSurfaceW = 0;
    m_nTargetSurfaceH = 0;
}

void LibEffects::Begin()
{
    if (!IsRunning() || m_bSceneBound)
        return;
    const OesFramebuffer* f = OesFramebuffer::Get();
    if (!f)
    {
        LogFailedCheck();
        return;
    }
    m_nSavedFramebuffer = static_cast<unsigned>(Integer(GL_FRAMEBUFFER_BINDING_OES));
    m_nSavedDepthBuffer = 0;
    if (m_nSavedFramebuffer != 0) // framebuffer 0 has no attachments to ask about
    {
        GLint type = 0; // GL_NONE
        f->getFramebufferAttachmentParameteriv(GL_FRAMEBUFFER_OES, GL_DEPTH_ATTACHMENT_OES,
                                               GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE_OES, &type);
        if (type == GL_RENDERBUFFER_OES)
        {
            GLint name = 0;
            f->getFramebufferAttachmentParameteriv(GL_FRAMEBUFFER_OES, GL_DEPTH_ATTACHMENT_OES,
                                                   GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME_OES, &name);
            m_nSavedDepthBuffer = static_cast<unsigned>(name);
        }
    }
    int surfaceW = 0, surfaceH = 0;
    GetScreenSize(&surfaceW, &surfaceH);
    if (!MakeTargets(surfaceW, surfaceH))
        return;

    BeginRenderTargetGroup(m_pTargets[kTargetScene]);
    if (g_pLib3D)
    {
        g_pLib3D->SetClearDepth(1.f);
        g_pLib3D->SetDepthTest(1, GL_LEQUAL, 1);
    }
    else
    {
        glClearDepthf(1.f);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_TRUE);
    }
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    m_bSceneBound = 1;
}

void LibEffects::Render()
{
    if (!IsRunning() || !m_bSceneBound)
        return;
    m_bSceneBound = 0;
    RenderTargetGroup* scene = m_pTargets[kTargetScene];
    RenderTargetGroup* bright = m_pTargets[kTargetBright];
    RenderTargetGroup* blurA = m_pTargets[kTargetBlurA];
    RenderTargetGroup* blurB = m_pTargets[kTargetBlurB];

    RenderStateSnapshot saved;
    saved.Read();
    saveTUStates();

    glDepthMask(GL_FALSE);
    EndRenderTargetGroup(scene);
    for (GLenum cap : kSavedCaps)
        glDisable(cap);
    glDisableClientState(GL_COLOR_ARRAY);
    glBindBuffer(GL_ARRAY_BUFFER, 0); // the quads are client memory
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glClearColor(0.f, 0.f, 0.f, 0.f);

    // Bright pass: the scene minus the threshold keeps only its bright parts.
    BeginRenderTargetGroup(bright);
    glClear(GL_COLOR_BUFFER_BIT);
    SetColor(m_thresholdColor);
    disableTexture(1);
    enableTexture(0, scene->texture);
    setupSubtract();
    draw(scene, 0);
    EndRenderTargetGroup(bright);

    BeginRenderTargetGroup(blurA);
    glClear(GL_COLOR_BUFFER_BIT);
    bright->RenderBlurred(0, m_fBlurWidth);
    EndRenderTargetGroup(blurA);
    BeginRenderTargetGroup(blurB);
    glClear(GL_COLOR_BUFFER_BIT);
    blurA->RenderBlurred(0, m_fBlurWidth);
    EndRenderTargetGroup(blurB);

    BeginRenderTargetGroup(nullptr);
    disableTexture(1);
    if (m_bDrawScene)
    {
        SetColor(m_sceneColor);
        enableTexture(0, scene->texture);
        setupModulateByColor();
        glDisable(GL_BLEND);
        draw(scene, kDrawScreenQuad);
    }
    if (m_bDrawGlow)
    {
        glEnable(GL_BLEND);
        enableTexture(0, blurB->texture);
        SetLinearFiltering();
        if (m_nGlowBlendMode == kBlendAdditive)
        {
            glBlendFunc(GL_ONE, GL_ONE);
            SetColor(m_glowColor);
            setupModulateByColor();
        }
        else if (m_nGlowBlendMode == kBlendMultiplicative)
        {
            // destination x source colour; ES 1 has no GL_SRC_COLOR source factor
            glBlendFunc(GL_ZERO, GL_SRC_COLOR);
            SetColor(m_glowColor);
            setupAddColor();
        }
        draw(blurB, kDrawScreenQuad);
    }

    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    restoreTUSetup();
    saved.Write();
    // Everything above went behind the render core's cached setters.
    if (g_pLib3D)
    {
        g_pLib3D->InvaliadateRenderState();
        g_pLib3D->ForgetTexBindings();
        g_pLib3D->SetMatrixMode(0);
    }
    else
    {
        glMatrixMode(GL_MODELVIEW);
    }
}

void LibEffects::Shutdown()
{
    DeleteTargets();
    m_bSceneBound = 0;
    m_nActive = 0;
}

void LibEffects::BeginRenderTargetGroup(RenderTargetGroup* t)
{
    const OesFramebuffer* f = OesFramebuffer::Get();
    if (!f)
        return;
    if (t)
    {
        m_nViewportW = static_cast<int>(t->width);
        m_nViewportH = static_cast<int>(t->height);
        glViewport(0, 0, static_cast<GLsizei>(t->width), static_cast<GLsizei>(t->height));
        f->bindFramebuffer(GL_FRAMEBUFFER_OES, t->framebuffer);
    }
    else
    {
        int surfaceW = 0, surfaceH = 0;
        GetScreenSize(&surfaceW, &surfaceH);
        m_nViewportW = OS_SCREEN_W;
        m_nViewportH = OS_SCREEN_H;
        glViewport(0, 0, surfaceW, surfaceH);
        f->bindFramebuffer(GL_FRAMEBUFFER_OES, m_nSavedFramebuffer);
        if (m_nSavedFramebuffer != 0 && m_nSavedDepthBuffer != 0)
            f->framebufferRenderbuffer(GL_FRAMEBUFFER_OES, GL_DEPTH_ATTACHMENT_OES, GL_RENDERBUFFER_OES,
                                       m_nSavedDepthBuffer);
    }
    m_fViewportAspect =
        m_nViewportH > 0 ? static_cast<float>(m_nViewportW) / static_cast<float>(m_nViewportH) : 1.f;
}

void LibEffects::EndRenderTargetGroup(RenderTargetGroup* t)
{
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, t->texture);
    // While t's own framebuffer is bound the drawing is already in its texture,
    // and copying a texture onto itself is undefined in GL.
    if (static_cast<unsigned>(Integer(GL_FRAMEBUFFER_BINDING_OES)) == t->framebuffer)
        return;
    glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 0, 0, static_cast<GLsizei>(t->width),
                     static_cast<GLsizei>(t->height), 0);
}

void LibEffects::enableTexture(int unit, unsigned name)
{
    const GLenum u = static_cast<GLenum>(GL_TEXTURE0 + unit);
    glActiveTexture(u);
    glClientActiveTexture(u);
    glEnable(GL_TEXTURE_2D);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glBindTexture(GL_TEXTURE_2D, name);
}

void LibEffects::disableTexture(int unit)
{
    const GLenum u = static_cast<GLenum>(GL_TEXTURE0 + unit);
    glActiveTexture(u);
    glClientActiveTexture(u);
    glDisable(GL_TEXTURE_2D);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
}

void LibEffects::draw(RenderTargetGroup* t, unsigned flags)
{
    const QuadVertex* q = (flags & kDrawScreenQuad) ? t->screenQuad : t->fullQuad;
    DrawStrip(q, q);
}

void LibEffects::setupSubtract()
{
    SetCombine(GL_SUBTRACT);
}

void LibEffects::setupModulateByColor()
{
    SetCombine(GL_MODULATE);
}

void LibEffects::setupAddColor()
{
    SetCombine(GL_ADD);
}

void LibEffects::saveTUStates()
{
    const GLint active = Integer(GL_ACTIVE_TEXTURE);
    for (int u = 0; u < kTexUnitsSaved; ++u)
    {
        TexUnitState& s = m_savedTU[u];
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + u));
        s.enabled = glIsEnabled(GL_TEXTURE_2D);
        s.binding = Integer(GL_TEXTURE_BINDING_2D);
        for (int i = 0; i < kTexEnvValues; ++i)
        {
            glGetTexEnviv(GL_TEXTURE_ENV, kEnvInts[i], &s.env[i]);
            // Unit 0 has no earlier unit: its "previous" is the primary colour.
            if (u == 0 && i >= kFirstEnvSource && i < kFirstEnvSource + kEnvSources &&
                s.env[i] == GL_PREVIOUS)
                s.env[i] = GL_PRIMARY_COLOR;
        }
        glGetTexEnvfv(GL_TEXTURE_ENV, GL_RGB_SCALE, &s.scale[0]);
        glGetTexEnvfv(GL_TEXTURE_ENV, GL_ALPHA_SCALE, &s.scale[1]);
        glGetTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, s.color);
    }
    glActiveTexture(static_cast<GLenum>(active));
}

void LibEffects::restoreTUSetup()
{
    const GLint active = Integer(GL_ACTIVE_TEXTURE);
    for (int u = 0; u < kTexUnitsSaved; ++u)
    {
        const TexUnitState& s = m_savedTU[u];
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + u));
        if (s.enabled)
            glEnable(GL_TEXTURE_2D);
        else
            glDisable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(s.binding));
        for (int i = 0; i < kTexEnvValues; ++i)
            glTexEnvi(GL_TEXTURE_ENV, kEnvInts[i], s.env[i]);
        glTexEnvf(GL_TEXTURE_ENV, GL_RGB_SCALE, s.scale[0]);
        glTexEnvf(GL_TEXTURE_ENV, GL_ALPHA_SCALE, s.scale[1]);
        glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, s.color);
    }
    glActiveTexture(static_cast<GLenum>(active));
}

unsigned LibEffects::TextureSide(unsigned pixels)
{
    constexpr unsigned kLargestSide = 1u << 31;
    unsigned side = 1;
    while (side < pixels && side < kLargestSide)
        side <<= 1;
    return side;
}

// --- TGA files ---

int LibEffects::TakeScreenShot(const char* path)
{
    constexpr int kFailed = 1;
    char fullPath[kAppPathSize];
    GLint vp[4] = {};
    glGetIntegerv(GL_VIEWPORT, vp);
    const GLint maxSide = static_cast<GLint>(TgaCodec::kMaxSide);
    if (!path || !ResolvePath(path, true, fullPath, sizeof(fullPath)) || vp[2] <= 0 || vp[3] <= 0 ||
        vp[2] > maxSide || vp[3] > maxSide)
    {
        appPrint("TGA not written: %s", path ? path : "");
        return kFailed;
    }
    std::vector<uint8_t> pixels(static_cast<size_t>(vp[2]) * static_cast<size_t>(vp[3]) * 4);
    DrainGLErrors();
    // RGBA rows of unsigned bytes are 4-byte aligned whatever the pack alignment.
    glReadPixels(vp[0], vp[1], vp[2], vp[3], GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    if (glGetError() != GL_NO_ERROR)
    {
        appPrint("TGA not written: %s", fullPath);
        return kFailed;
    }
    return TgaCodec::Write32(fullPath, pixels.data(), static_cast<unsigned>(vp[2]),
                             static_cast<unsigned>(vp[3]))
               ? 0
               : kFailed;
}

int LibEffects::LoadTGA(TextureImage* image, const char* path)
{
    if (!image)
        return 0;
    *image = TextureImage();
    char fullPath[kAppPathSize];
    BaseFile* file =
        path && ResolvePath(path, false, fullPath, sizeof(fullPath)) ? BaseFile::Open(fullPath) : nullptr;
    const bool read = file && TgaCodec::Read(*file, *image);
    BaseFile::Close(file);
    const GLint maxTexture = Integer(GL_MAX_TEXTURE_SIZE);
    if (!read || static_cast<GLint>(image->width) > maxTexture ||
        static_cast<GLint>(image->height) > maxTexture)
    {
        *image = TextureImage();
        appPrint("TGA not loaded: %s", path ? path : "");
        return 0;
    }
    const GLenum type = image->bpp == 24 ? GL_RGB : GL_RGBA;
    GLuint name = 0;
    glGenTextures(1, &name);
    if (g_pLib3D)
    {
        g_pLib3D->TempBindTexture2D(static_cast<int>(name));
    }
    else
    {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, name);
    }
    DrainGLErrors();
    SetLinearFiltering();
    // 24-bit rows are tightly packed: not a multiple of 4 bytes in general.
    const GLint alignment = Integer(GL_UNPACK_ALIGNMENT);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(type), static_cast<GLsizei>(image->width),
                 static_cast<GLsizei>(image->height), 0, type, GL_UNSIGNED_BYTE, image->imageData.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    if (name == 0 || glGetError() != GL_NO_ERROR)
    {
        glDeleteTextures(1, &name);
        *image = TextureImage();
        appPrint("TGA not loaded: %s", path);
        return 0;
    }
    image->texID = name;
    image->type = type;
    return 1;
}
