// Shared set-up of the render-core tests: a 480 x 320 headless context, a Game
// for the device orientation and an initialised render core, which is also the
// global one while the test runs (the presets reach the core through it).
#pragma once

#include "Lib3D/Lib3D.h"
#include "Lib3D/Shader/ShaderMgr.h"
#include "Lib3D/TexturesLibrary.h"
#include "app/AppShell.h"
#include "PresetFileWriter.h"
#include "game/Game.h"
#include "game/MemoryFile.h"
#include "support/EglContext.h"
#include "support/TempFolders.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace lib3dtest
{

constexpr int kScreenW = 480;
constexpr int kScreenH = 320;

class RenderCoreTest : public ::testing::Test
{
  protected:
    void SetUp() override { StartCore(kScreenW, kScreenH); }

    // A w x h context (the host surface set to the same size when asked), a
    // Game and an initialised core.
    void StartCore(int w, int h, bool setHostSurface = false)
    {
        appResetShellForTests();
        OS_SCREEN_W = w;
        OS_SCREEN_H = h;
        if (setHostSurface)
            SetScreenSize(w, h);
        egl = std::make_unique<testsupport::EglContext>(w, h);
        ASSERT_TRUE(egl->Ok()) << "no headless EGL context";
        game = new Game();
        g_pMainGameClass = game;
        core = std::make_unique<Lib3D>();
        ASSERT_EQ(core->Init3D(), 0);
        g_pLib3D = core.get();
    }

    void TearDown() override
    {
        g_pLib3D = nullptr; // the Game frees only its own core
        core.reset();
        g_pMainGameClass = nullptr;
        delete game;
        game = nullptr;
        egl.reset();
        appResetShellForTests();
    }

    void SetOrientation(int o) { game->m_nOrientation = o; }

    // Black over the whole surface, identity projection and model-view (GL left
    // in model-view mode): for drawing positions given in clip coordinates.
    void ClearForIdentityDraw()
    {
        glDisable(GL_SCISSOR_TEST);
        glViewport(0, 0, egl->Width(), egl->Height());
        glClearColor(0.f, 0.f, 0.f, 1.f);
        glClear(GL_COLOR_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }

    // Loads a preset table into the core's shader manager (use with
    // ASSERT_NO_FATAL_FAILURE).
    void LoadPresets(const std::vector<tools::PresetRecord>& presets)
    {
        MemoryFile table(tools::WritePresetTable(presets));
        ASSERT_EQ(core->m_pShaderMgr->LoadShaders(table), 0);
    }

    // Pixel at screen coordinates from the top-left corner, 0xRRGGBBAA.
    uint32_t ScreenPixel(int x, int y) const { return egl->PixelRGBA(x, egl->Height() - 1 - y); }

    std::unique_ptr<testsupport::EglContext> egl;
    Game* game = nullptr;
    std::unique_ptr<Lib3D> core;
};

// The render core with a texture library (also the global one) over ".ba4"
// archives that the test writes into a fresh asset folder.
class TexturedRenderTest : public RenderCoreTest
{
  protected:
    void SetUp() override
    {
        RenderCoreTest::SetUp();
        if (HasFatalFailure())
            return;
        folders = std::make_unique<testsupport::TempFolders>();
    }
    void TearDown() override
    {
        g_pTexLib = nullptr;
        lib.reset();
        folders.reset();
        RenderCoreTest::TearDown();
    }

    // Writes the archive and (re)builds the library over the asset folder.
    void InstallTextures(const std::string& name, const std::vector<uint8_t>& archive)
    {
        folders->WriteAsset(name, archive);
        g_pTexLib = nullptr;
        lib = std::make_unique<TexturesLibrary>();
        g_pTexLib = lib.get();
        ASSERT_EQ(lib->Init(), 0);
    }

    std::unique_ptr<testsupport::TempFolders> folders;
    std::unique_ptr<TexturesLibrary> lib;
};

// n presets that keep the vertex colours and test no depth; blend: blending by
// source alpha as well.
inline std::vector<tools::PresetRecord> VertexColourPresets(int n, bool blend = false)
{
    std::vector<tools::PresetRecord> presets(static_cast<size_t>(n));
    for (tools::PresetRecord& p : presets)
    {
        p.vertexColor = 1;
        p.depthTest = 0;
        if (blend)
        {
            p.blendMode = 1;
            p.blendSrc = tools::kGlSrcAlpha;
            p.blendDst = tools::kGlOneMinusSrcAlpha;
        }
    }
    return presets;
}

inline bool Enabled(GLenum cap)
{
    return glIsEnabled(cap) == GL_TRUE;
}

inline GLint Integer(GLenum what)
{
    GLint v = 0;
    glGetIntegerv(what, &v);
    return v;
}

inline GLint TexEnvMode()
{
    GLint v = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &v);
    return v;
}

} // namespace lib3dtest
