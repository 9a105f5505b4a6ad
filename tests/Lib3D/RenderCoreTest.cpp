/*
 * Checks the render core against a real GL: a test calls a setter or draws something, then reads
 * the outcome back through glGet queries, single pixels or the core's own counters. The core
 * remembers the state it last sent and skips repeated values, so many tests change GL directly,
 * behind that memory, to tell a skipped call from an issued one; InvaliadateRenderState makes the
 * core forget. In 2D, fillRect queues quads that reach the surface at a flush, at full capacity or
 * at EndRendering. Tests on the RenderCoreTest fixture get an initialised core, while the plain
 * ones further down build what they need themselves, several with no GL context at all.
 */
#include "Lib3D/CTrailManager.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/LibEffects.h"
#include "Lib3D/Matrix.h"
#include "Lib3D/ObjectsLibrary.h"
#include "Lib3D/RMVertList.h"
#include "Lib3D/Shader/ShaderMgr.h"
#include "Lib3D/Sprite.h"
#include "Lib3D/Texture.h"
#include "Lib3D/TexturesLibrary.h"
#include "RenderCoreFixture.h"
#include "ReusedNames.h"
#include "app/AppLog.h"
#include "app/AppShell.h"
#include "career/DeviceConfig.h"
#include "game/Game.h"
#include "game/MemoryFile.h"
#include "scene/Scene.h"
#include "support/EglContext.h"
#include "support/LogCapture.h"

#include <EGL/egl.h>
#include <GLES/gl.h>
#include <GLES/glext.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{

using namespace lib3dtest;

// One row of the cache test: a setter, a way to ask GL whether its values are in force, and a way
// to spoil them unnoticed.
struct CacheCase
{
    // Printed with a failed expectation, since the rows share one loop.
    const char* name;
    // Has to pass identical values at every call, otherwise the second call would count as a
    // change and reach GL rightly.
    std::function<void(Lib3D&)> set;    // the setter, always with the same values
    // Asks GL itself and not the core, whose remembered value would still look right after
    // changeBehind.
    std::function<bool()> isSet;        // GL holds what the setter asks for
    // Must make isSet false; the loop asserts this before it goes on.
    std::function<void()> changeBehind; // a direct GL change the cache cannot see
};

// Runs set, spoil, set, invalidate, set. The second set must leave GL spoiled, which proves that
// the core compared with its own copy and issued nothing; the third must repair GL, because the
// invalidation dropped that copy.
TEST_F(RenderCoreTest, CachedSettersCallGLOnlyOnAChange)
{
    // The rows run in order on one core, so a row starts from the state the one before it left.
    // The three depth rows use the same arguments: the first set of the second and third is
    // already a repeat, and passes because the previous row ended with a reissue.
    const CacheCase cases[] = {
        {"back culling", [](Lib3D& c) { c.SetCulling(2); },
         [] { return Enabled(GL_CULL_FACE) && Integer(GL_CULL_FACE_MODE) == GL_BACK; },
         [] { glDisable(GL_CULL_FACE); }},
        {"culling off with -1", [](Lib3D& c) { c.SetCulling(-1); }, [] { return !Enabled(GL_CULL_FACE); },
         [] { glEnable(GL_CULL_FACE); }},
        {"depth test enable", [](Lib3D& c) { c.SetDepthTest(1, GL_LESS, 1); },
         [] { return Enabled(GL_DEPTH_TEST); }, [] { glDisable(GL_DEPTH_TEST); }},
        {"depth write mask", [](Lib3D& c) { c.SetDepthTest(1, GL_LESS, 1); },
         [] { return Integer(GL_DEPTH_WRITEMASK) == GL_TRUE; }, [] { glDepthMask(GL_FALSE); }},
        {"depth function", [](Lib3D& c) { c.SetDepthTest(1, GL_LESS, 1); },
         [] { return Integer(GL_DEPTH_FUNC) == GL_LESS; }, [] { glDepthFunc(GL_ALWAYS); }},
        {"blending", [](Lib3D& c) { c.SetBlending(GX_BM_BLEND, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA); },
         []
         {
             // The factors are compared too, because the change behind the cache swaps only them
             // to GL_ONE and GL_ZERO and leaves GL_BLEND enabled.
             return Enabled(GL_BLEND) && Integer(GL_BLEND_SRC) == GL_SRC_ALPHA &&
                    Integer(GL_BLEND_DST) == GL_ONE_MINUS_SRC_ALPHA;
         },
         [] { glBlendFunc(GL_ONE, GL_ZERO); }},
        {"alpha test", [](Lib3D& c) { c.SetAlphaTest(GL_GREATER, 128); },
         [] { return Enabled(GL_ALPHA_TEST) && Integer(GL_ALPHA_TEST_FUNC) == GL_GREATER; },
         [] { glDisable(GL_ALPHA_TEST); }},
        {"GL_ALWAYS disables the alpha test", [](Lib3D& c) { c.SetAlphaTest(GL_ALWAYS, 0); },
         [] { return !Enabled(GL_ALPHA_TEST); }, [] { glEnable(GL_ALPHA_TEST); }},
        {"texture environment", [](Lib3D& c) { c.SetTexEnvMode(0, GL_REPLACE); },
         [] { return TexEnvMode() == GL_REPLACE; },
         [] { glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE); }},
    };
    for (const CacheCase& c : cases)
    {
        c.set(*core);
        EXPECT_TRUE(c.isSet()) << c.name << ": first set";
        c.changeBehind();
        // Without this the next expectation would say nothing: if the direct change had not taken
        // effect, isSet would hold whether or not the setter reached GL.
        ASSERT_FALSE(c.isSet()) << c.name;
        c.set(*core);
        EXPECT_FALSE(c.isSet()) << c.name << ": an unchanged value reached GL";
        // From here the same values count as new, so the setter has to send them although they
        // equal the ones passed before.
        core->InvaliadateRenderState();
        c.set(*core);
        EXPECT_TRUE(c.isSet()) << c.name << ": not reissued after InvaliadateRenderState";
    }
}

// The reference is passed as a byte and reaches GL divided by 255: 51 / 255 = 0.2.
TEST_F(RenderCoreTest, AlphaReferenceIsAByteFraction)
{
    core->SetAlphaTest(GL_GEQUAL, 51);
    GLfloat ref = 0.f;
    glGetFloatv(GL_ALPHA_TEST_REF, &ref);
    EXPECT_NEAR(ref, 0.2f, 1e-3f);
}

// Shows that a mode which sends no GL call still replaces the remembered one. Had GX_BM_LOGIC not
// been stored, the last GX_BM_NONE would pass for a repeat and GL_BLEND would stay enabled from
// the direct glEnable.
TEST_F(RenderCoreTest, OtherBlendModesAreOnlyRemembered)
{
    core->SetBlending(GX_BM_NONE, GL_ONE, GL_ZERO);
    glEnable(GL_BLEND);
    core->SetBlending(GX_BM_LOGIC, GL_ONE, GL_ZERO);
    EXPECT_TRUE(Enabled(GL_BLEND)); // mode 2 sends nothing
    core->SetBlending(GX_BM_NONE, GL_ONE, GL_ZERO);
    EXPECT_FALSE(Enabled(GL_BLEND)); // but it changed the cache
}

// The clear colour is the exception to the invalidation. Red is set, GL is changed to blue
// directly, and after InvaliadateRenderState red is still taken for a repeat, so the blue
// component read back remains 1.
TEST_F(RenderCoreTest, ClearColourStaysCachedThroughInvalidation)
{
    GXColor red = {255, 0, 0, 255};
    core->SetClearColor(red);
    GLfloat c[4] = {};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, c);
    EXPECT_FLOAT_EQ(c[0], 1.f);
    EXPECT_FLOAT_EQ(c[1], 0.f);
    // Blue and red differ in component 2, which is the one checked at the end: 1 means the direct
    // blue survived, 0 would mean that red was sent again.
    glClearColor(0, 0, 1, 1);
    core->InvaliadateRenderState();
    core->SetClearColor(red);
    glGetFloatv(GL_COLOR_CLEAR_VALUE, c);
    EXPECT_FLOAT_EQ(c[2], 1.f); // nothing was reissued
}

// BeginRendering changes GL's clear colour to white without going through SetClearColor. The
// remembered colour has to follow, or the second request for black would be skipped and component
// 0 would still read 1.
TEST_F(RenderCoreTest, TheFrameClearKeepsTheClearColourCacheTrue)
{
    GXColor black = {0, 0, 0, 255};
    core->SetClearColor(black);
    core->BeginRendering(); // clears white directly
    core->SetClearColor(black);
    GLfloat c[4] = {};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, c);
    EXPECT_FLOAT_EQ(c[0], 0.f);
    core->EndRendering();
}

// Units 0 and 1 are the accepted ones; unit 2 is the first beyond them and must log the failed
// check exactly once.
TEST_F(RenderCoreTest, TextureEnvironmentUnitAboveOneIsAFailedCheck)
{
    testsupport::LogCapture log;
    core->SetTexEnvMode(2, GL_REPLACE);
    EXPECT_EQ(log.Count(kLogTag, kFailedCheckText), 1);
}

// Compares with values that differ from GL's own defaults where it matters: GL starts with
// counter-clockwise front faces and a clear colour of zeros, so GL_CW and white can only come from
// Init3D.
TEST_F(RenderCoreTest, Init3DSetsTheFixedState)
{
    EXPECT_EQ(Integer(GL_FRONT_FACE), GL_CW);
    GLfloat c[4] = {};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, c);
    for (float v : c)
        EXPECT_FLOAT_EQ(v, 1.f);
    GLint vp[4] = {};
    glGetIntegerv(GL_VIEWPORT, vp);
    EXPECT_EQ(vp[2], kScreenW);
    EXPECT_EQ(vp[3], kScreenH);
    EXPECT_NE(core->m_pShaderMgr, nullptr);
    EXPECT_EQ(core->Init3DShaders(), -101);   // no "shaderSettings.bar" here (ShaderTest loads one)
    EXPECT_EQ(Lib3D().Init3DShaders(), -101); // no preset manager before Init3D
}

// An orientation and the scissor box GL should hold after SetClip(0, 0, 100, 50) in it.
struct ClipCase
{
    int orientation;
    // In GL's order x, y, width, height, with the origin at the bottom-left corner.
    GLint box[4];
};

// SetClip takes a box from the top-left corner. In orientations 0 and 1 only y is converted: 320 -
// 0 - 50 = 270. In 2 and 3 the picture is turned by half, so x becomes 480 - 0 - 100 = 380 and y
// stays 0. GetClip gives back the values passed in, not the converted ones.
TEST_F(RenderCoreTest, ClipIsMirroredInTheTurnedOrientations)
{
    const ClipCase cases[] = {
        {1, {0, 270, 100, 50}},
        {0, {0, 270, 100, 50}},
        {3, {380, 0, 100, 50}},
        {2, {380, 0, 100, 50}},
    };
    for (const ClipCase& c : cases)
    {
        SetOrientation(c.orientation);
        core->SetClip(0, 0, 100, 50);
        GLint box[4] = {};
        glGetIntegerv(GL_SCISSOR_BOX, box);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(box[i], c.box[i]) << "orientation " << c.orientation << " value " << i;
        // Starting at 9, which is none of the expected values, exposes an output that GetClip
        // leaves unwritten.
        unsigned x = 9, y = 9, w = 9, h = 9;
        core->GetClip(x, y, w, h);
        EXPECT_EQ(x, 0u);
        EXPECT_EQ(y, 0u);
        EXPECT_EQ(w, 100u);
        EXPECT_EQ(h, 50u);
    }
}

// Unlike the clip box, the viewport is not mirrored: orientations 1 and 3 both give x = 10 and y =
// 320 - 20 - 50 = 250.
TEST_F(RenderCoreTest, ViewportIsGivenFromTheTopLeft)
{
    for (int o : {1, 3})
    {
        SetOrientation(o);
        core->SetViewport(10, 20, 100, 50);
        GLint vp[4] = {};
        glGetIntegerv(GL_VIEWPORT, vp);
        EXPECT_EQ(vp[0], 10);
        EXPECT_EQ(vp[1], kScreenH - 20 - 50);
        EXPECT_EQ(vp[2], 100);
        EXPECT_EQ(vp[3], 50);
    }
}

// Two rectangles of different colours wait in one batch, so a quad has to carry its own colour.
// The pixels checked sit on the edges: the first rectangle covers x 10 to 39 and y 20 to 59, and x
// 40 and y 60 are already background.
TEST_F(RenderCoreTest, FillRectDrawsTheColourInScreenSpace)
{
    core->BeginRendering();
    // setColor takes 0xAARRGGBB, while ScreenPixel returns 0xRRGGBBAA. Thus 0xFF0000FF, opaque
    // blue, is read back as 0x0000FFFF.
    core->setColor(0xFF00FF00);
    core->fillRect(10, 20, 30, 40);
    core->setColor(0xFF0000FF);
    core->fillRect(100, 100, 10, 10);
    EXPECT_EQ(core->Pending2DQuads(), 2);
    core->EndRendering(); // draws what is pending
    EXPECT_EQ(core->Pending2DQuads(), 0);

    EXPECT_EQ(ScreenPixel(10, 20), 0x00FF00FFu);
    EXPECT_EQ(ScreenPixel(39, 59), 0x00FF00FFu);
    EXPECT_EQ(ScreenPixel(40, 20), 0xFFFFFFFFu); // the frame clears to white
    EXPECT_EQ(ScreenPixel(10, 60), 0xFFFFFFFFu);
    EXPECT_EQ(ScreenPixel(105, 105), 0x0000FFFFu);
}

// The strip fills the surface with its first two vertices, red, on the left edge and the last two,
// blue, on the right. Colour is interpolated between them, so column 240 of 480 holds about half
// of 255 in red. The limits leave room for rounding and for pixel centres lying slightly inside
// the edges.
TEST_F(RenderCoreTest, ColouredStripBlendsItsVertexColours)
{
    ClearForIdentityDraw();
    // ClearForIdentityDraw clears the colour buffer only, so the depth test is switched off to
    // keep old depth values from deciding what is drawn.
    core->SetDepthTest(0, GL_LEQUAL, 1);
    const float pos[] = {-1.f, -1.f, 0.f, -1.f, 1.f, 0.f, 1.f, -1.f, 0.f, 1.f, 1.f, 0.f};
    const uint8_t red[] = {255, 0, 0, 255}, blue[] = {0, 0, 255, 255};
    uint8_t colours[16];
    for (int v = 0; v < 4; ++v)
        std::memcpy(colours + 4 * v, v < 2 ? red : blue, 4);
    // The counters are compared as differences from here, so earlier drawing does not matter. A
    // strip of n vertices adds n - 2 triangles: 4 vertices give 2.
    const int calls = core->m_nDrawCalls, polys = core->m_nPolys, verts = core->m_nVerts;
    core->DrawColoredStrip(pos, colours, 2); // fewer than three vertices: nothing
    EXPECT_EQ(core->m_nDrawCalls, calls);
    core->DrawColoredStrip(pos, colours, 4);
    EXPECT_EQ(core->m_nDrawCalls, calls + 1);
    EXPECT_EQ(core->m_nPolys, polys + 2);
    EXPECT_EQ(core->m_nVerts, verts + 4);
    EXPECT_FALSE(Enabled(GL_TEXTURE_2D));
    // In 0xRRGGBBAA red is the top byte and blue is the one above alpha, hence the shifts by 24
    // and by 8.
    const uint32_t left = ScreenPixel(2, 160), right = ScreenPixel(477, 160), middle = ScreenPixel(240, 160);
    EXPECT_GE(left >> 24, 0xF0u);
    EXPECT_LE((left >> 8) & 0xFF, 0x0Fu);
    EXPECT_GE((right >> 8) & 0xFF, 0xF0u);
    EXPECT_LE(right >> 24, 0x0Fu);
    EXPECT_NEAR(static_cast<int>(middle >> 24), 128, 8); // blended half-way
}

// Six separate vertices make two triangles, which add 1 to the draw calls, 2 to the polygons and 6
// to the vertices. The colour 0.8 becomes 0.8 * 255 = 204, or 0xCC, at column 60; column 400 lies
// in the untouched right half and stays black.
TEST_F(RenderCoreTest, TexturedTrianglesDrawInOneColourAndLeaveTheArraysOff)
{
    ClearForIdentityDraw();
    core->SetDepthTest(0, GL_LEQUAL, 1);
    core->SetCulling(0);
    core->EnableTexMap(0, nullptr, 0); // no image: the unit draws the plain colour
    // The left half of the surface, x y z u v per vertex.
    const float v[] = {-1.f, -1.f, 0.f, 0.f, 0.f, 0.f, -1.f, 0.f, 1.f, 0.f, -1.f, 1.f, 0.f, 0.5f, 1.f,
                       0.f,  -1.f, 0.f, 1.f, 0.f, 0.f, 1.f,  0.f, 1.f, 1.f, -1.f, 1.f, 0.f, 0.5f, 1.f};
    const float grey[] = {0.8f, 0.8f, 0.8f, 1.f};
    const int calls = core->m_nDrawCalls, polys = core->m_nPolys, verts = core->m_nVerts;
    // Counts below three must return before the counters change, as with the strip.
    core->DrawTexturedTriangles(v, 2, grey); // fewer than three vertices: nothing
    EXPECT_EQ(core->m_nDrawCalls, calls);
    core->DrawTexturedTriangles(v, 6, grey);
    EXPECT_EQ(core->m_nDrawCalls, calls + 1);
    EXPECT_EQ(core->m_nPolys, polys + 2);
    EXPECT_EQ(core->m_nVerts, verts + 6);
    // The client arrays must be off again: an array left enabled would make a later draw read
    // through a pointer to data that may be gone.
    EXPECT_FALSE(Enabled(GL_VERTEX_ARRAY));
    EXPECT_FALSE(Enabled(GL_TEXTURE_COORD_ARRAY));
    EXPECT_EQ(ScreenPixel(60, 160), 0xCCCCCCFFu);
    EXPECT_EQ(ScreenPixel(400, 160), 0x000000FFu);
}

// In orientation 3 the picture is turned by half. The rectangle at 0, 0 of 100 x 50 lands on
// columns 380 to 479 and rows 270 to 319, and the two red pixels checked are opposite corners of
// that area.
TEST_F(RenderCoreTest, FillRectTurnsWithTheDevice)
{
    SetOrientation(3);
    // Set again after the orientation changes, because SetClip works out the GL box from the
    // orientation at the time of the call.
    core->SetClip(0, 0, kScreenW, kScreenH);
    core->BeginRendering();
    core->setColor(0xFFFF0000);
    core->fillRect(0, 0, 100, 50);
    core->Flush2D(-1);
    core->EndRendering();
    // The top-left rectangle lands at the bottom-right of the surface.
    EXPECT_EQ(ScreenPixel(kScreenW - 1, kScreenH - 1), 0xFF0000FFu);
    EXPECT_EQ(ScreenPixel(kScreenW - 100, kScreenH - 50), 0xFF0000FFu);
    EXPECT_EQ(ScreenPixel(5, 5), 0xFFFFFFFFu);
}

// The batch is emptied by the quad that fills it, not by the one after it. The 128 quads are one
// pixel wide at x 0 to 127, so pixel 127 shows that the last one was drawn in that flush and not
// lost.
TEST_F(RenderCoreTest, TheBatchFlushesAtItsCapacity)
{
    core->BeginRendering();
    core->setColor(0xFF000000);
    for (int i = 0; i < Lib3D::kMax2DQuads; ++i)
        core->fillRect(i, 0, 1, 1);
    EXPECT_EQ(core->Pending2DQuads(), 0); // the 128th quad flushed the batch
    // Shows that the batch takes quads again after flushing itself; this one is drawn by
    // EndRendering.
    core->fillRect(200, 200, 1, 1);
    EXPECT_EQ(core->Pending2DQuads(), 1);
    core->EndRendering();
    EXPECT_EQ(ScreenPixel(127, 0), 0x000000FFu);
    EXPECT_EQ(ScreenPixel(200, 200), 0x000000FFu);
    EXPECT_FALSE(Enabled(GL_CULL_FACE)); // every flush ends with culling off
}

// Rebuilds the projection from the core's own field of view, aspect and clip distances and
// compares it with what GL holds during the frame. Orientation 3 adds a half turn about z. Once
// the frame ends, the identity must be back on the stack.
TEST_F(RenderCoreTest, FrameMatricesAreLoadedAndPopped)
{
    for (int o : {1, 3})
    {
        SetOrientation(o);
        core->BeginRendering();
        GLfloat proj[16] = {};
        glGetFloatv(GL_PROJECTION_MATRIX, proj);
        Matrix want;
        want.SetPerspective(core->m_fFOV, core->m_fAspect, core->m_fNearClip, core->m_fFarClip);
        if (o == 3)
            want.RotateZ(3.14159265f);
        // GL returns its matrices column by column, so the expected matrix is transposed before
        // the elements are compared.
        const Matrix gl = want.Transpose();
        // The tolerance grows with the element, since a fixed one would be too strict for large
        // entries or too loose for small ones: 1e-4 at 0, but 1e-2 at 99.
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(proj[i], gl.m[i], 1e-4f * (1.f + std::fabs(gl.m[i])))
                << "orientation " << o << " " << i;
        EXPECT_TRUE(Enabled(GL_SCISSOR_TEST));
        core->EndRendering();
        glGetFloatv(GL_PROJECTION_MATRIX, proj);
        // Elements 0 and 14 tell the two matrices apart: a perspective matrix has a non-zero
        // element 14, the identity has 0 there.
        EXPECT_FLOAT_EQ(proj[0], 1.f); // back to the identity level
        EXPECT_FLOAT_EQ(proj[14], 0.f);
        EXPECT_FALSE(Enabled(GL_SCISSOR_TEST));
    }
}

// Non-zero start values make the reset visible, and since counters are not negative a sum of 0
// means that each of the three is 0.
TEST_F(RenderCoreTest, DrawCountersAreZeroedByTheFrame)
{
    core->m_nDrawCalls = 5;
    core->m_nPolys = 6;
    core->m_nVerts = 7;
    core->BeginRendering();
    EXPECT_EQ(core->m_nDrawCalls + core->m_nPolys + core->m_nVerts, 0);
    core->EndRendering();
}

// The extension string is one list separated by blanks, in which a plain substring search would
// accept the start or end of a longer name. A query holding two names is refused as well, as it is
// not one word of the list, and so are an empty and a null name.
TEST_F(RenderCoreTest, ExtensionsAreMatchedWordByWord)
{
    struct Case
    {
        const char* name;
        bool supported;
    };
    const Case cases[] = {
        {"GL_OES_framebuffer_object", true},
        {"GL_OES_EGL_image", true}, // also the start of GL_OES_EGL_image_external
        {"GL_OES_EGL_image_external", true},
        {"GL_OES_framebuffer", false},     // only the start of a longer name
        {"OES_framebuffer_object", false}, // only the end of a name
        {"GL_OES_matrix_palette", false},  // Mesa has no matrix palette
        {"GL_OES_depth24 GL_OES_stencil8", false},
        {"", false},
        {nullptr, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Lib3D::gltIsExtSupported(c.name), c.supported) << (c.name ? c.name : "null");
}

// Mesa's software rasteriser lists anisotropic filtering, but sampling with it
// can take tens of seconds on one tile: the game does not get to see it there.
TEST_F(RenderCoreTest, TheSoftwareRasteriserHoldsBackAnisotropicFiltering)
{
    const char* kAniso = "GL_EXT_texture_filter_anisotropic";
    const std::string listed = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    const std::string renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // The rest of the test depends on this driver, so it stops here on another one.
    ASSERT_NE(renderer.find("llvmpipe"), std::string::npos) << renderer;
    // Blanks are added at both ends of the list and of the name, so that the first and last
    // entries are found too and a longer name does not match.
    ASSERT_NE((" " + listed + " ").find(std::string(" ") + kAniso + " "), std::string::npos)
        << "the driver no longer lists it: nothing to hold back";
    const uint8_t saved = Lib3D::s_bSoftwareAnisotropy;
    // The list is a static kept from the first successful query. Clearing it forces the next call
    // to fetch and filter it anew.
    Lib3D::m_pSupportedExtensions = nullptr;
    EXPECT_FALSE(Lib3D::gltIsExtSupported(kAniso));
    EXPECT_TRUE(Lib3D::gltIsExtSupported("GL_OES_framebuffer_object")) << "the rest of the list stays";
    EXPECT_TRUE(Lib3D::gltIsExtSupported("GL_OES_EGL_image_external"));

    // Changing the flag alone has no effect, because the filter is applied when the list is
    // fetched; the pointer has to be cleared as well.
    Lib3D::s_bSoftwareAnisotropy = 1;
    EXPECT_FALSE(Lib3D::gltIsExtSupported(kAniso)) << "the remembered list holds until it is fetched again";
    Lib3D::m_pSupportedExtensions = nullptr;
    EXPECT_TRUE(Lib3D::gltIsExtSupported(kAniso));
    Lib3D::s_bSoftwareAnisotropy = saved;
    // Dropped once more after the flag is restored, so that later tests do not see the list
    // fetched with the flag at 1.
    Lib3D::m_pSupportedExtensions = nullptr;
}

// With a null destination the last argument is a byte offset into the buffer bound to
// GL_ARRAY_BUFFER. Offset 4 skips one float, so (1, 2, 3) moved by (10, 20, 30) lands in floats 1
// to 3 as 11, 22, 33. Floats 0 and 4 must keep their zeros, which catches a write that is too long
// or misplaced.
TEST_F(RenderCoreTest, TransformVector2WritesIntoTheBoundBuffer)
{
    auto map = reinterpret_cast<PFNGLMAPBUFFEROESPROC>(eglGetProcAddress("glMapBufferOES"));
    auto unmap = reinterpret_cast<PFNGLUNMAPBUFFEROESPROC>(eglGetProcAddress("glUnmapBufferOES"));
    ASSERT_TRUE(map && unmap);
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    const float zeros[5] = {};
    glBufferData(GL_ARRAY_BUFFER, sizeof(zeros), zeros, GL_STATIC_DRAW);

    Matrix m;
    m.DefTranslate(10, 20, 30);
    const float p[3] = {1, 2, 3};
    m.TransformVector2(nullptr, p, 4);

    const float* mapped = static_cast<const float*>(map(GL_ARRAY_BUFFER, GL_WRITE_ONLY_OES));
    ASSERT_NE(mapped, nullptr);
    float got[5];
    std::memcpy(got, mapped, sizeof(got));
    unmap(GL_ARRAY_BUFFER);
    glDeleteBuffers(1, &buffer);
    EXPECT_EQ(got[0], 0.f);
    EXPECT_EQ(got[1], 11.f);
    EXPECT_EQ(got[2], 22.f);
    EXPECT_EQ(got[3], 33.f);
    EXPECT_EQ(got[4], 0.f);
}

// After a context loss the recorded uploads must be repeated into newly generated buffers, and the
// records renamed to match. Reusing the old number would overwrite a buffer that now belongs to
// someone else, which is why the test has other buffers occupy that number first.
TEST_F(RenderCoreTest, UploadListReplaysIntoFreshBuffersOfTheNewContext)
{
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    const uint8_t bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    ASSERT_TRUE(CreateRMVerts());
    // The whole-buffer record: 8 bytes with no data, which only reserves the storage. The next
    // record fills bytes 4 to 7 of it.
    g_pVertList->push_back(new RM_VertexData{GL_ARRAY_BUFFER, 8, 0, nullptr, GL_STATIC_DRAW, buffer, 0});
    g_pVertList->push_back(new RM_VertexData{GL_ARRAY_BUFFER, 4, 4, bytes + 4, GL_STATIC_DRAW, buffer, 1});
    // A record of a name no whole-buffer record gives is not replayed.
    g_pVertList->push_back(new RM_VertexData{GL_ARRAY_BUFFER, 4, 0, bytes, GL_STATIC_DRAW, buffer + 50, 1});

    // Lost: the new context gives the old number to another buffer first.
    ASSERT_TRUE(egl->Recreate());
    // The new context starts with GL's defaults, so what the core remembers of the old one no
    // longer holds.
    core->InvaliadateRenderState();
    const std::vector<uint8_t> theirs(8, 0xEE);
    const std::vector<GLuint> others = MakeBuffersReusing({buffer}, theirs);
    // If the old number had not been handed out again, the test could not show that the replay
    // leaves its new owner alone.
    ASSERT_TRUE(Covers(others, {buffer}));
    testsupport::LogCapture log;
    ReplayRMVerts();
    EXPECT_EQ(Integer(GL_ARRAY_BUFFER_BINDING), 0); // the last target is unbound
    EXPECT_TRUE(log.Contains(kLogTag, kFailedCheckText));

    // Read from the record after the replay, which must have replaced the old name there.
    const GLuint fresh = (*g_pVertList)[0]->buffer;
    EXPECT_EQ((*g_pVertList)[1]->buffer, fresh) << "the sub-range record follows its buffer";
    EXPECT_EQ(std::find(others.begin(), others.end(), fresh), others.end());
    const std::vector<uint8_t> replayed = ReadBuffer(fresh, 8);
    ASSERT_EQ(replayed.size(), 8u);
    // Only the second half is compared. Bytes 0 to 3 were reserved without data, so their contents
    // are undefined; bytes 4 and 7 come from the sub-range record and hold 5 and 8.
    EXPECT_EQ(replayed[4], 5);
    EXPECT_EQ(replayed[7], 8);
    for (GLuint name : others)
        EXPECT_EQ(ReadBuffer(name, 8), theirs) << name;
    glDeleteBuffers(static_cast<GLsizei>(others.size()), others.data());
    glDeleteBuffers(1, &fresh);

    CleanRMVerts();
    EXPECT_EQ(g_pVertList, nullptr);
    CleanRMVerts();  // the tear-down may free it again
    ReplayRMVerts(); // nothing without a list
}

// A counter of the GL calls the setters issue: a repeated value costs none.
TEST_F(RenderCoreTest, RepeatedValuesIssueNoGLCall)
{
    GXColor grey = {128, 128, 128, 255};
    GXColor amb = {10, 20, 30, 255};
    struct Case
    {
        const char* name;
        std::function<void(Lib3D&)> set;
    };
    // Each value must differ from what the core remembers when its turn comes, since the loop
    // below expects the first call to reach GL.
    const Case cases[] = {
        {"depth", [](Lib3D& c) { c.SetDepthTest(1, GL_LESS, 0); }},
        {"blend", [](Lib3D& c) { c.SetBlending(GX_BM_BLEND, GL_ONE, GL_ONE); }},
        {"alpha", [](Lib3D& c) { c.SetAlphaTest(GL_GREATER, 10); }},
        {"culling off", [](Lib3D& c) { c.SetCulling(-1); }},
        {"culling front", [](Lib3D& c) { c.SetCulling(1); }},
        {"texture environment", [](Lib3D& c) { c.SetTexEnvMode(1, GL_ADD); }},
        {"clear colour", [&](Lib3D& c) { c.SetClearColor(grey); }},
        {"vertex array", [](Lib3D& c) { c.EnableClientStateVertexArray(true); }},
        {"colour array", [](Lib3D& c) { c.EnableClientStateColorArray(true); }},
        {"normal array", [](Lib3D& c) { c.EnableClientStateNormalArray(true); }},
        {"client unit", [](Lib3D& c) { c.SetClientActiveTextureARB(1); }},
        {"ambient", [&](Lib3D& c) { c.SetAmbClr(0, amb); }},
        {"diffuse", [&](Lib3D& c) { c.SetMtlClr(1, amb); }},
    };
    for (const Case& c : cases)
    {
        const uint32_t before = core->m_nGLCalls;
        c.set(*core);
        // The number of calls varies from setter to setter, so the first use is measured and the
        // second must add nothing to it.
        const uint32_t first = core->m_nGLCalls - before;
        EXPECT_GT(first, 0u) << c.name;
        c.set(*core);
        EXPECT_EQ(core->m_nGLCalls - before, first) << c.name << ": repeated";
    }
    // The texture-coordinate array is always reissued.
    const uint32_t before = core->m_nGLCalls;
    // This setter does no comparison, so two equal calls cost two GL calls.
    core->EnableClientStateTextureCoordArray(true);
    core->EnableClientStateTextureCoordArray(true);
    EXPECT_EQ(core->m_nGLCalls - before, 2u);

    // After the invalidation everything but the clear colour is reissued.
    core->InvaliadateRenderState();
    for (const Case& c : cases)
    {
        const uint32_t was = core->m_nGLCalls;
        c.set(*core);
        // Its cache outlives the invalidation, as ClearColourStaysCachedThroughInvalidation shows,
        // so no new call can be expected of it.
        if (std::string(c.name) == "clear colour")
            continue;
        EXPECT_GT(core->m_nGLCalls, was) << c.name << ": not reissued after the invalidation";
    }
}

// The second -1 is a repeat and adds nothing. After the invalidation one more disable is sent,
// giving 2 from the same starting point, which also means that the invalidation itself issues no
// counted call.
TEST_F(RenderCoreTest, SetCullingMinusOneTwiceDisablesOnce)
{
    const uint32_t before = core->m_nGLCalls;
    core->SetCulling(-1);
    core->SetCulling(-1);
    EXPECT_EQ(core->m_nGLCalls - before, 1u);
    core->InvaliadateRenderState();
    core->SetCulling(-1);
    EXPECT_EQ(core->m_nGLCalls - before, 2u);
}

// The array is disabled and the ambient colour turned blue directly in GL. After an invalidation
// the setters must send the very values they sent before, or the array would stay off and the
// material blue.
TEST_F(RenderCoreTest, InvalidationResynchronisesClientArraysAndMaterials)
{
    core->EnableClientStateVertexArray(true);
    glDisableClientState(GL_VERTEX_ARRAY); // behind the cache
    core->InvaliadateRenderState();
    core->EnableClientStateVertexArray(true);
    EXPECT_TRUE(Enabled(GL_VERTEX_ARRAY));

    GXColor red = {255, 0, 0, 255};
    core->SetAmbClr(0, red);
    const GLfloat blue[4] = {0, 0, 1, 1};
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, blue);
    core->InvaliadateRenderState();
    core->SetAmbClr(0, red);
    GLfloat got[4] = {};
    glGetMaterialfv(GL_FRONT, GL_AMBIENT, got);
    EXPECT_FLOAT_EQ(got[0], 1.f);
    EXPECT_FLOAT_EQ(got[2], 0.f);
}

// The core must not begin with white or black remembered as already sent: the first call would
// then be skipped and GL would keep its own default.
TEST_F(RenderCoreTest, TheFirstMaterialColoursReachGL)
{
    // GL starts with ambient 0.2 and diffuse 0.8; white and black must be sent.
    GXColor white = {255, 255, 255, 255};
    GXColor black = {0, 0, 0, 0};
    core->SetAmbClr(0, white);
    core->SetMtlClr(0, black);
    // Both arrays start with the opposite of what is expected, so a query that writes nothing
    // cannot pass the test.
    GLfloat amb[4] = {}, dif[4] = {1, 1, 1, 1};
    glGetMaterialfv(GL_FRONT, GL_AMBIENT, amb);
    glGetMaterialfv(GL_FRONT, GL_DIFFUSE, dif);
    EXPECT_FLOAT_EQ(amb[0], 1.f);
    EXPECT_FLOAT_EQ(dif[0], 0.f);
}

// Covers the fog from mode to switch. GX_FOG_NONE leaves the previous mode in GL, colours are
// bytes divided by 255 (51 gives 0.2) with alpha set to 1, and the interval is given in fractions
// of the far clip: at 100000, 0.07 and 0.98 would mean 7000 and 98000. EnableFog obeys SetUseFog
// and turns the fog off when it is false.
TEST_F(RenderCoreTest, FogReachesGL)
{
    core->SetFogType(GX_FOG_LIN);
    EXPECT_EQ(Integer(GL_FOG_MODE), GL_LINEAR);
    core->SetFogType(GX_FOG_EXP2);
    EXPECT_EQ(Integer(GL_FOG_MODE), GL_EXP2);
    core->SetFogType(GX_FOG_NONE); // sends nothing
    EXPECT_EQ(Integer(GL_FOG_MODE), GL_EXP2);
    core->SetFogColor(255, 0, 51);
    GLfloat c[4] = {};
    glGetFloatv(GL_FOG_COLOR, c);
    EXPECT_FLOAT_EQ(c[0], 1.f);
    EXPECT_NEAR(c[2], 0.2f, 1e-6f);
    EXPECT_FLOAT_EQ(c[3], 1.f);
    core->SetFogInterval(0.07f, 0.98f);
    GLfloat start = 0.f, end = 0.f;
    glGetFloatv(GL_FOG_START, &start);
    glGetFloatv(GL_FOG_END, &end);
    EXPECT_NEAR(start, 0.07f * DeviceConfig::s_FarClip, 1e-2f);
    EXPECT_NEAR(end, 0.98f * DeviceConfig::s_FarClip, 1e-1f);
    core->SetUseFog(false);
    core->EnableFog();
    EXPECT_FALSE(Enabled(GL_FOG));
    core->SetUseFog(true);
    core->EnableFog();
    EXPECT_TRUE(Enabled(GL_FOG));
    core->DisableFog();
    EXPECT_FALSE(Enabled(GL_FOG));
}

// A frame beyond either end is clamped to the nearest valid one: with two frames, 7 uses frame 1
// and -3 uses frame 0. A null texture binds name 0 but leaves texturing enabled on the unit.
TEST_F(RenderCoreTest, EnableTexMapBindsTheClampedFrame)
{
    GLuint names[2] = {};
    glGenTextures(2, names);
    Texture tex;
    tex.m_nFrameCount = 2;
    tex.m_pGLNames = names;
    struct Case
    {
        Texture* tex;
        int frame;
        GLuint bound;
    };
    const Case cases[] = {
        {&tex, 0, names[0]}, {&tex, 1, names[1]}, {&tex, 7, names[1]}, {&tex, -3, names[0]}, {nullptr, 0, 0},
    };
    for (const Case& c : cases)
    {
        core->EnableTexMap(1, c.tex, c.frame);
        EXPECT_EQ(Integer(GL_ACTIVE_TEXTURE), GL_TEXTURE1);
        EXPECT_TRUE(Enabled(GL_TEXTURE_2D));
        EXPECT_EQ(static_cast<GLuint>(Integer(GL_TEXTURE_BINDING_2D)), c.bound) << "frame " << c.frame;
    }

    // With the bind-reuse flag an unchanged bind is skipped; only the binds
    // issued add the texture's bytes to the frame statistic.
    tex.m_nByteSize = 100;
    Game::s_texture_size = 0;
    core->m_bTexBindCache = 1;
    // Bound to name 0 by the last case, the unit needs a real bind here, which adds 100 bytes. The
    // repeat adds none, and the one with the flag off adds another 100, making 200.
    core->EnableTexMap(1, &tex, 0);
    const uint32_t before = core->m_nGLCalls;
    core->EnableTexMap(1, &tex, 0);
    EXPECT_EQ(core->m_nGLCalls, before);
    core->m_bTexBindCache = 0;
    core->EnableTexMap(1, &tex, 0);
    // Exactly one call: the unit and its enable bit are unchanged and still skipped, so only the
    // bind is sent.
    EXPECT_EQ(core->m_nGLCalls, before + 1);
    EXPECT_EQ(Game::s_texture_size, 200);

    // With 0 units in use both must be switched off. GL_TEXTURE_2D is enabled per unit, so each is
    // selected before it is asked.
    core->DisableUnusedTexMap(0);
    glActiveTexture(GL_TEXTURE1);
    EXPECT_FALSE(Enabled(GL_TEXTURE_2D));
    glActiveTexture(GL_TEXTURE0);
    EXPECT_FALSE(Enabled(GL_TEXTURE_2D));
    tex.m_pGLNames = nullptr; // the names are the test's, not the texture's
    glDeleteTextures(2, names);
}

// First samples corners, edges and centre for the white clear, then fills the whole screen through
// a small clip. In orientation 1 the fill survives at the top-left; in 3 it survives at the
// bottom-right, on columns 380 to 479 and rows 270 to 319.
TEST_F(RenderCoreTest, TheFrameClearsWhiteAndTheScissorFollowsTheDevice)
{
    core->BeginRendering();
    for (int y : {0, kScreenH / 2, kScreenH - 1})
        for (int x : {0, kScreenW / 2, kScreenW - 1})
            EXPECT_EQ(ScreenPixel(x, y), 0xFFFFFFFFu) << x << " " << y;
    core->EndRendering();

    struct Case
    {
        int orientation;
        int insideX, insideY; // screen pixels from the top-left corner
        int outsideX, outsideY;
    };
    const Case cases[] = {
        {1, 0, 0, kScreenW - 1, kScreenH - 1},
        {3, kScreenW - 1, kScreenH - 1, 0, 0}, // the device is turned: the box is mirrored
    };
    for (const Case& c : cases)
    {
        SetOrientation(c.orientation);
        core->BeginRendering();
        core->SetClip(0, 0, 100, 50);
        core->setColor(0xFFFF0000);
        core->fillRect(0, 0, kScreenW, kScreenH); // kept only inside the scissor box
        // The scissor applies when the batch is drawn, not when fillRect queues a quad. Widening
        // the clip with the quad still pending would paint the whole screen.
        core->Flush2D(-1);
        core->SetClip(0, 0, kScreenW, kScreenH);
        core->EndRendering();
        EXPECT_EQ(ScreenPixel(c.insideX, c.insideY), 0xFF0000FFu) << c.orientation;
        EXPECT_EQ(ScreenPixel(c.outsideX, c.outsideY), 0xFFFFFFFFu) << c.orientation;
    }
}

// Without a current context GL has no extension string to give. The answer is then false, and the
// static pointer must stay null so that the first query with a context fetches the real list.
TEST(RenderCoreNoContextTest, ExtensionsAreNotRememberedBeforeAContext)
{
    // The pointer is shared by the whole process, so an earlier test may have filled it.
    Lib3D::m_pSupportedExtensions = nullptr;
    EXPECT_FALSE(Lib3D::gltIsExtSupported("GL_OES_framebuffer_object"));
    EXPECT_EQ(Lib3D::m_pSupportedExtensions, nullptr);
    testsupport::EglContext egl(8, 8);
    ASSERT_TRUE(egl.Ok());
    EXPECT_TRUE(Lib3D::gltIsExtSupported("GL_OES_framebuffer_object"));
    EXPECT_NE(Lib3D::m_pSupportedExtensions, nullptr);
}

// The effects object does not exist until PostProcess is first called, and later calls return the
// same one. Before that, synchronising the dimensions is a failed check; afterwards it copies the
// viewport size from the effects object, here 512 x 256. Destroying twice is allowed.
TEST(RenderCoreNoContextTest, PostProcessingIsCreatedOnFirstUse)
{
    testsupport::LogCapture log;
    Lib3D core;
    core.SynchronizeRenderTargetDimensions(); // none yet
    EXPECT_EQ(log.Count(kLogTag, kFailedCheckText), 1);
    LibEffects* fx = core.PostProcess();
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(core.PostProcess(), fx);
    EXPECT_FALSE(fx->IsRunning()); // inactive as created
    EXPECT_EQ(fx->m_glowColor[0], 204);
    EXPECT_EQ(fx->m_thresholdColor[1], 51);
    EXPECT_EQ(fx->m_nGlowBlendMode, 2);
    fx->Begin(); // no context: would crash if it reached GL
    fx->Render();
    fx->m_nViewportW = 512;
    fx->m_nViewportH = 256;
    core.SynchronizeRenderTargetDimensions();
    EXPECT_EQ(core.GetRenderTargetWidth(), 512);
    EXPECT_EQ(core.GetRenderTargetHeight(), 256);
    core.DestroyPostProcess();
    core.DestroyPostProcess();
}

// --- without a context ---

TEST(RenderCoreFrustumTest, SphereInFrustum)
{
    Lib3D core; // construction does not touch GL
    // A vertical angle of 50 degrees reaches 100 * tan(25) = 46.6 up and down at distance 100, and
    // 1.5 times that, 69.9, to each side.
    core.SetFOV(50.f, 1.5f);
    core.SetNearClip(32.f);
    core.SetFarClip(2000.f);
    struct Case
    {
        Vector3d centre;
        float radius;
        bool inside;
    };
    // The radius decides near an edge. A centre at x = 75 lies about 5 beyond the side limit of
    // 69.9, which is some 4.1 measured at right angles to the slanted plane: radius 1 stays
    // outside, radius 10 reaches in. Likewise a centre 100 beyond the far clip counts as inside
    // with radius 200.
    const Case cases[] = {
        {{0, 0, -100}, 1, true},
        {{0, 0, -10}, 1, false},   // nearer than the near clip
        {{0, 0, -2100}, 1, false}, // beyond the far clip
        {{0, 0, -2100}, 200, true},
        {{0, 0, 100}, 1, false}, // behind the camera
        {{500, 0, -100}, 1, false},
        {{-500, 0, -100}, 1, false},
        {{0, 500, -100}, 1, false},
        {{0, -500, -100}, 1, false},
        {{0, 40, -100}, 1, true},
        // At 100 cm the view is 139.9 cm wide (aspect 1.5) and 93.3 cm high:
        // spheres just inside the screen's edges stay, those just outside go.
        {{65, 0, -100}, 1, true},
        {{-65, 0, -100}, 1, true},
        {{75, 0, -100}, 1, false},
        {{75, 0, -100}, 10, true},
        {{-75, 0, -100}, 1, false},
        {{0, 45, -100}, 1, true},
        {{0, -50, -100}, 1, false},
        {{68, 44, -100}, 2, true},
    };
    for (const Case& c : cases)
    {
        Vector3d centre = c.centre;
        EXPECT_EQ(core.SphereInFrustum(centre, c.radius), c.inside)
            << centre.x << " " << centre.y << " " << centre.z << " r " << c.radius;
    }
}

// The core takes its aspect from the screen size, 480 / 320 = 1.5, so the size has to be set
// before it is constructed. The reflection and transparent distances are a quarter and three
// quarters of the far clip of 100000.
TEST(RenderCoreConstructionTest, StartValues)
{
    const int savedW = OS_SCREEN_W, savedH = OS_SCREEN_H;
    OS_SCREEN_W = 480;
    OS_SCREEN_H = 320;
    DeviceConfig::SetupGameForDevice(); // the Game does this before it creates the core
    Lib3D core;
    EXPECT_EQ(core.m_fFOV, 50.f);
    EXPECT_FLOAT_EQ(core.m_fAspect, 1.5f);
    EXPECT_EQ(core.m_fNearClip, 32.f);
    EXPECT_EQ(core.m_fFarClip, 100000.f);
    EXPECT_EQ(core.m_nForcedShader, -1);
    EXPECT_EQ(core.m_pShaderMgr, nullptr);
    EXPECT_EQ(core.m_fReflectionAlpha, 0.3f);
    EXPECT_EQ(core.m_bLock2D, 0);
    EXPECT_FLOAT_EQ(g_far_clip_reflection(), 25000.f);
    EXPECT_FLOAT_EQ(g_far_clip_transparent(), 75000.f);
    // These are globals that other tests read. The checks above are expectations, which do not end
    // the test, so the restore runs even when one fails.
    OS_SCREEN_W = savedW;
    OS_SCREEN_H = savedH;
}

// Without Init3D the rectangle is refused with one logged check and is not queued either.
TEST(RenderCoreConstructionTest, TwoDimensionalDrawingBeforeInit3DIsAFailedCheck)
{
    testsupport::LogCapture log;
    Lib3D core;
    core.fillRect(0, 0, 10, 10);
    EXPECT_EQ(log.Count(kLogTag, kFailedCheckText), 1);
    EXPECT_EQ(core.Pending2DQuads(), 0);
}

// --- the services the application frame creates ---

TEST(RenderServicesTest, TrailPoolsAreOneArrayOfTwo)
{
    // One call creates both pools, so the pointer to the first is what DestroyPools takes for the
    // pair; a null pointer is accepted too.
    CTrailManager* pools = CTrailManager::CreatePools();
    ASSERT_NE(pools, nullptr);
    EXPECT_EQ(pools[0].GetTrailCount(), 0);
    EXPECT_EQ(pools[1].GetTrailCount(), 0);
    CTrailManager::DestroyPools(pools);
    CTrailManager::DestroyPools(nullptr);
}

// With nothing loaded, an unknown id gives -1 or null, and index 0 is as invalid as -1. The preset
// manager behaves differently: asked for preset 3, which it does not have, it answers with 0.
TEST(RenderServicesTest, LibrariesStartEmpty)
{
    TexturesLibrary textures;
    EXPECT_EQ(textures.Init(), 0);
    EXPECT_EQ(textures.GetTexIdx(40921), -1);
    EXPECT_EQ(textures.GetTextureType(40921), nullptr);
    EXPECT_EQ(textures.LoadTextureIdx(0, false, 0), -1);
    EXPECT_EQ(textures.FreeTextureIdx(0), -1);
    EXPECT_EQ(textures.FreeTextureIdx(-1), -1);
    ObjectsLibrary objects;
    EXPECT_EQ(objects.Init(), 0);
    EXPECT_EQ(ShaderMgr::PrepareShaders(), 0);
    ShaderMgr presets;
    EXPECT_EQ(presets.ValidateShader(3), 0);
}

// Five opponents and the player make six cars. The count comes from the global game, which
// therefore has to be set, opponents included, before the Scene is constructed.
TEST(RenderServicesTest, SceneCountsThePlayerAndTheOpponents)
{
    Game game;
    g_pMainGameClass = &game;
    game.m_nOpponents = 5;
    Scene scene;
    EXPECT_EQ(scene.m_nCarCount, 6);
    EXPECT_EQ(scene.m_nPlayerCar, 0);
    EXPECT_EQ(scene.m_nRaceState, 0);
    EXPECT_EQ(scene.m_nPausingPlayer, -1);
    EXPECT_EQ(scene.m_cars[0], nullptr);
    // Must cope with car slots that are still null, as no car has been created here.
    scene.PrepareInterrupt();
    // The game lives on the stack, so the global may not outlive it. The scene is destroyed after
    // this line and therefore with no global game.
    g_pMainGameClass = nullptr;
}

} // namespace
