#include "Lib3D/ScreenSnapshot.h"

#include "Lib3D/GenericMtxStack.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/LibEffects.h"
#include "Lib3D/Shader/ShaderMgr.h"
#include "app/AppLog.h"
#include "app/AppShell.h"

#include <GLES/gl.h>

#include <algorithm>

namespace
{
constexpr int kMaxCopies = 9;
constexpr int kVertsPerCopy = Lib3D::kVertsPerQuad; // two triangles
constexpr unsigned char kOpaque = 255;

void BindOnUnit0(unsigned name)
{
    if (g_pLib3D)
    {
        g_pLib3D->TempBindTexture2D(static_cast<int>(name));
    }
    else
    {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, name);
    }
}
} // namespace

ScreenSnapshot::~ScreenSnapshot()
{
    Free();
}

void ScreenSnapshot::Init()
{
    if (m_nTexture != 0)
    {
        LogFailedCheck();
        return;
    }
    m_nTexW = static_cast<int>(LibEffects::TextureSide(static_cast<unsigned>(std::max(1, OS_SCREEN_W))));
    m_nTexH = static_cast<int>(LibEffects::TextureSide(static_cast<unsigned>(std::max(1, OS_SCREEN_H))));
    m_nCapturedW = m_nCapturedH = 0;
    GLuint name = 0;
    glGenTextures(1, &name);
    m_nTexture = name;
    BindOnUnit0(m_nTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_FALSE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, m_nTexW, m_nTexH, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
}

void ScreenSnapshot::Capture()
{
    if (m_nTexture == 0)
    {
        LogFailedCheck();
        return;
    }
    // A screen that grew since Init is copied as far as the texture reaches.
    m_nCapturedW = std::min(std::max(0, OS_SCREEN_W), m_nTexW);
    m_nCapturedH = std::min(std::max(0, OS_SCREEN_H), m_nTexH);
    BindOnUnit0(m_nTexture);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, m_nCapturedW, m_nCapturedH);
}

void ScreenSnapshot::SetAsActiveTex()
{
    BindOnUnit0(m_nTexture);
}

void ScreenSnapshot::Render(int x, int y, int w, int h)
{
    const Copy copy = {0, 0, kOpaque};
    DrawCopies(x, y, w, h, &copy, 1, kDefaultPreset);
}

void ScreenSnapshot::RenderAdditive(int x, int y, int w, int h)
{
    const Copy copy = {0, 0, kOpaque};
    DrawCopies(x, y, w, h, &copy, 1, kDefaultAdditivePreset);
}

void ScreenSnapshot::RenderBlurred(int x, int y, int w, int h)
{
    const unsigned char a = static_cast<unsigned char>(kBlurAlpha);
    const Copy copies[kMaxCopies] = {{0, 0, kOpaque}, {-1, -1, a}, {0, -1, a}, {1, -1, a}, {-1, 0, a},
                                     {1, 0, a},       {-1, 1, a},  {0, 1, a},  {1, 1, a}};
    DrawCopies(x, y, w, h, copies, kMaxCopies, kDefaultPreset);
}

void ScreenSnapshot::Free()
{
    if (m_nTexture == 0)
        return;
    GLuint name = m_nTexture;
    glDeleteTextures(1, &name);
    m_nTexture = 0;
    m_nTexW = m_nTexH = 0;
    m_nCapturedW = m_nCapturedH = 0;
}

void ScreenSnapshot::DrawCopies(int x, int y, int w, int h, const Copy* copies, int count, int preset)
{
    Lib3D* core = g_pLib3D;
    if (!core || m_nTexture == 0 || count > kMaxCopies)
    {
        LogFailedCheck();
        return;
    }
    const int shownW = m_nCapturedW > 0 ? m_nCapturedW : std::min(OS_SCREEN_W, m_nTexW);
    const int shownH = m_nCapturedH > 0 ? m_nCapturedH : std::min(OS_SCREEN_H, m_nTexH);
    const float uMax = static_cast<float>(shownW) / static_cast<float>(m_nTexW);
    const float vMax = static_cast<float>(shownH) / static_cast<float>(m_nTexH);
    // Corners top-left, top-right, bottom-right, bottom-left; the texture's
    // first row is the bottom of the screen.
    const float cornerUV[8] = {0.f, vMax, uMax, vMax, uMax, 0.f, 0.f, 0.f};
    static constexpr int kCornerOfVertex[kVertsPerCopy] = {0, 1, 2, 3, 0, 2};

    float pos[kMaxCopies * kVertsPerCopy * 2];
    float uv[kMaxCopies * kVertsPerCopy * 2];
    unsigned char rgba[kMaxCopies * kVertsPerCopy * 4];
    for (int c = 0; c < count; ++c)
    {
        const float x0 = static_cast<float>(x + copies[c].dx), y0 = static_cast<float>(y + copies[c].dy);
        const float x1 = x0 + static_cast<float>(w), y1 = y0 + static_cast<float>(h);
        const float corners[8] = {x0, y0, x1, y0, x1, y1, x0, y1};
        for (int v = 0; v < kVertsPerCopy; ++v)
        {
            const int i = c * kVertsPerCopy + v, k = kCornerOfVertex[v];
            pos[2 * i] = corners[2 * k];
            pos[2 * i + 1] = corners[2 * k + 1];
            uv[2 * i] = cornerUV[2 * k];
            uv[2 * i + 1] = cornerUV[2 * k + 1];
            rgba[4 * i] = rgba[4 * i + 1] = rgba[4 * i + 2] = kOpaque;
            rgba[4 * i + 3] = copies[c].alpha;
        }
    }

    core->Flush2D(-1); // what is queued draws first
    core->Begin2DRendering();
    core->EnableClientStateVertexArray(true);
    glVertexPointer(2, GL_FLOAT, 0, pos);
    core->EnableClientStateColorArray(true);
    glColorPointer(4, GL_UNSIGNED_BYTE, 0, rgba);
    core->TempBindTexture2D(static_cast<int>(m_nTexture));
    core->EnableTexture2D();
    core->SetClientActiveTextureARB(0);
    core->EnableClientStateTextureCoordArray(true);
    glTexCoordPointer(2, GL_FLOAT, 0, uv);
    if (core->m_pShaderMgr)
        core->m_pShaderMgr->SetShader(core->m_nForcedShader >= 0 ? core->m_nForcedShader : preset);
    if (core->m_pCrtMtxStack)
        core->m_pCrtMtxStack->LoadCrtMtxInGPU();
    glDrawArrays(GL_TRIANGLES, 0, count * kVertsPerCopy);
    ++core->m_nBatchDraws;
    core->EnableClientStateTextureCoordArray(false);
    core->EnableClientStateColorArray(false);
    core->EnableClientStateVertexArray(false);
    core->End2DRendering();
}
