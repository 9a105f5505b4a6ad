// The glow post-process on the headless pbuffer: a halo around a bright square
// with the effect on, nothing with it off, the GL state and the render core's
// caches after the composite, targets for several surface sizes, and an
// off-screen framebuffer standing in for the screen.
#include "Lib3D/Lib3D.h"
#include "Lib3D/LibEffects.h"
#include "Lib3D/OesFramebuffer.h"
#include "RenderCoreFixture.h"

#include <GLES/gl.h>
#include <GLES/glext.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

using namespace lib3dtest;

namespace
{

// One parameter set: the surface's size and the scene target size that Begin should choose for it.
struct Surface
{
    int w, h;
    unsigned sceneW, sceneH; // scene target expected
};

// A context of the surface's size, the shell's screen and host surface set to
// it, a Game for the orientation and an initialised render core.
class PostProcessTest : public RenderCoreTest, public ::testing::WithParamInterface<Surface>
{
protected:
    // GetParam works only in a TEST_P, so a fixture used with TEST_F has to override this and call
    // Start itself.
    void SetUp() override { Start(GetParam().w, GetParam().h); }

    void Start(int w, int h)
    {
        StartCore(w, h, true);
        // An ASSERT inside StartCore only leaves StartCore. Without this check a failed start
        // would go on to use core.
        if (HasFatalFailure())
            return;
        fx = core->PostProcess();
        ASSERT_NE(fx, nullptr);
    }

    // gtest calls TearDown even after a fatal failure in SetUp, so core can still be null here.
    // The effect goes first, as the base class takes down the core it belongs to.
    void TearDown() override
    {
        if (core)
            core->DestroyPostProcess();
        RenderCoreTest::TearDown();
    }

    // Black, with a white square of side s centred on the surface (pixels).
    void DrawBrightSquare(int s)
    {
        // A clear obeys the scissor, so the test has to be off here or an old rectangle would keep
        // part of the surface from turning black.
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0.f, 0.f, 0.f, 1.f);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_SCISSOR_TEST);
        // The square is a second clear cut down by the scissor, which needs no matrices, textures
        // or vertex arrays. With s = 40 on a 480 x 320 surface the rectangle starts at (220, 140)
        // and ends before (260, 180).
        glScissor(Width() / 2 - s / 2, Height() / 2 - s / 2, s, s);
        glClearColor(1.f, 1.f, 1.f, 1.f);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
    }

    int Width() const { return egl->Width(); }
    int Height() const { return egl->Height(); }
    // Red byte at (x, y) from the bottom-left corner.
    int Red(int x, int y) const { return static_cast<int>(egl->PixelRGBA(x, y) >> 24); }

    // Comes from the core in Start and is given back through DestroyPostProcess; a test must not
    // delete it.
    LibEffects* fx = nullptr;
};

// Even, so the square reaches exactly 20 pixels to each side of the centre, and small enough to
// leave the corners of both surfaces out of the halo's reach.
constexpr int kSquare = 40;

// Follows one full frame: Begin sends the drawing into the scene target, the square is drawn
// there, and Render composites the scene and its glow on the screen, where Red reads it.
TEST_P(PostProcessTest, BrightSquareGetsAHaloWithTheEffectOn)
{
    fx->m_nActive = 1;
    fx->Begin();
    // The targets are created by Begin, not with the effect; an inactive effect has none. Without
    // a scene target the pixel checks would say nothing about the glow.
    ASSERT_NE(fx->m_pTargets[LibEffects::kTargetScene], nullptr);
    DrawBrightSquare(kSquare);
    fx->Render();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // On the 480 x 320 surface the centre is (240, 160), and x = 260 is the first column right of
    // the square. The samples at +2 and +8 are then x = 262 and x = 268.
    const int cx = Width() / 2, cy = Height() / 2, half = kSquare / 2;
    // The scene at 80 %, plus its own glow.
    EXPECT_GE(Red(cx, cy), 204);
    // Just outside the square the scene is black: only the halo lights it,
    // fading with the distance.
    const int near = Red(cx + half + 2, cy), farther = Red(cx + half + 8, cy);
    // Two bounds: above 20 there is visible light, and below 204, which is 80 % of 255, it is not
    // the square itself.
    EXPECT_GT(near, 20);
    EXPECT_LT(near, 204);
    EXPECT_LT(farther, near);
    // y counts from the bottom, so this sample lies below the square and shows that the blur works
    // vertically as well.
    EXPECT_GT(Red(cx, cy - half - 3), 20); // all round
    EXPECT_EQ(Red(4, 4), 0);               // far away nothing
    EXPECT_EQ(Red(Width() - 4, Height() - 4), 0);
}

TEST_P(PostProcessTest, TargetsFollowTheSurface)
{
    fx->m_nActive = 1;
    fx->Begin();
    fx->Render();
    const Surface& s = GetParam();
    LibEffects::RenderTargetGroup* scene = fx->m_pTargets[LibEffects::kTargetScene];
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->width, s.sceneW);
    EXPECT_EQ(scene->height, s.sceneH);
    // The bright target has half the scene's size and the blur target a quarter. For the 800 x 480
    // surface that is 512 wide and 128 high.
    EXPECT_EQ(fx->m_pTargets[LibEffects::kTargetBright]->width, s.sceneW / 2);
    EXPECT_EQ(fx->m_pTargets[LibEffects::kTargetBlurB]->height, s.sceneH / 4);
    // The screen quad covers the surface's part of every target.
    for (LibEffects::RenderTargetGroup* t : fx->m_pTargets)
    {
        ASSERT_NE(t, nullptr);
        // Entry 3 is the corner with the largest coordinates. For 480 x 320 in a 512 x 512 target
        // it is u = 0.9375 and v = 0.625. The smaller targets shrink in both directions alike, so
        // the same fractions hold for them.
        EXPECT_FLOAT_EQ(t->screenQuad[3].u, static_cast<float>(s.w) / s.sceneW);
        EXPECT_FLOAT_EQ(t->screenQuad[3].v, static_cast<float>(s.h) / s.sceneH);
        EXPECT_FLOAT_EQ(t->fullQuad[3].u, 1.f);
    }
}

// Runs one effect object through several frames with other switches, so a frame must not depend on
// what the previous mode left behind.
TEST_P(PostProcessTest, CompositeFollowsItsSwitches)
{
    struct Case
    {
        // Goes to m_nGlowBlendMode; besides the two named modes a plain number such as 3 is
        // accepted.
        int blendMode;
        uint8_t drawGlow;
        int centreMin, centreMax; // red byte inside the square
        int nearMin, nearMax;     // 2 pixels outside it
    };
    // 255 * 0.8 is 204, and the range 203 to 205 leaves one step for rounding. Multiplying leaves
    // the black outside the square at 0, whatever the glow holds there. For mode 3 the outside may
    // have any value, so that row checks the centre and the GL error.
    const Case cases[] = {
        {LibEffects::kBlendAdditive, 0, 203, 205, 0, 0},       // the scene alone, at 80 %
        {LibEffects::kBlendMultiplicative, 1, 203, 205, 0, 0}, // the glow only darkens or keeps
        {3, 1, 204, 255, 0, 255}, // current blend factors, no colour set-up: draws without error
    };
    fx->m_nActive = 1;
    const int cx = Width() / 2, cy = Height() / 2;
    for (const Case& c : cases)
    {
        fx->m_nGlowBlendMode = c.blendMode;
        fx->m_bDrawGlow = c.drawGlow;
        // Each case needs its own Begin, because Render without one draws nothing.
        fx->Begin();
        DrawBrightSquare(kSquare);
        fx->Render();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "mode " << c.blendMode;
        const int centre = Red(cx, cy), near = Red(cx + kSquare / 2 + 2, cy);
        EXPECT_GE(centre, c.centreMin) << "mode " << c.blendMode;
        EXPECT_LE(centre, c.centreMax) << "mode " << c.blendMode;
        EXPECT_GE(near, c.nearMin) << "mode " << c.blendMode;
        EXPECT_LE(near, c.nearMax) << "mode " << c.blendMode;
    }
}

// Each side of the scene target is the next power of two: 480 and 320 both go to 512, while 800
// goes to 1024 and 480 to 512. This gives one square and one wide target.
INSTANTIATE_TEST_SUITE_P(Surfaces, PostProcessTest,
                         ::testing::Values(Surface{480, 320, 512, 512}, Surface{800, 480, 1024, 512}));

// The same fixture at one fixed size, for tests about GL state and object lifetime that do not
// depend on the surface.
class PostProcessStateTest : public PostProcessTest
{
protected:
    void SetUp() override { Start(480, 320); }
};

// An effect that is off has to cost nothing: no call through the core, no target, no changed
// pixel. Both switches are tried, each off while the other is on.
TEST_F(PostProcessStateTest, InactiveEffectLeavesScreenAndStateAlone)
{
    DrawBrightSquare(kSquare);
    const std::vector<uint8_t> before = egl->ReadRGBA();
    // Taken after the square is drawn and before Begin, so the difference belongs to Begin and
    // Render alone.
    const uint32_t calls = core->m_nGLCalls;
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    fx->Begin();
    fx->Render();
    EXPECT_EQ(core->m_nGLCalls, calls);
    EXPECT_EQ(fx->m_pTargets[LibEffects::kTargetScene], nullptr);
    EXPECT_EQ(egl->ReadRGBA(), before);
    GLint after[4];
    glGetIntegerv(GL_VIEWPORT, after);
    EXPECT_EQ(std::memcmp(viewport, after, sizeof(after)), 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    fx->m_nActive = 1;
    fx->m_bEnable = 0; // both are needed
    fx->Begin();
    fx->Render();
    EXPECT_EQ(fx->m_pTargets[LibEffects::kTargetScene], nullptr);
    EXPECT_EQ(egl->ReadRGBA(), before);
}

// m_nActive is on here, so only the absent Begin can hold Render back. It must not composite
// targets that no scene was drawn into.
TEST_F(PostProcessStateTest, RenderWithoutBeginDoesNothing)
{
    DrawBrightSquare(kSquare);
    const std::vector<uint8_t> before = egl->ReadRGBA();
    fx->m_nActive = 1;
    fx->Render();
    EXPECT_EQ(egl->ReadRGBA(), before);
}

// Every piece of state Render touches, as one record.
struct GlState
{
    // In the order of kCaps; a failed comparison names the index, so "capability 7" is the scissor
    // test.
    GLboolean caps[11];
    // 0 to 9 follow kInts, 10 to 13 hold the viewport.
    GLint ints[14];
    // 0 to 3 clear colour, 4 to 7 current colour, 8 the depth mask as 0 or 1.
    GLfloat floats[12];
    // For each unit: texturing enabled, bound texture, environment mode, rgb combiner and rgb
    // source 0.
    GLint unitInts[2][5];
    GLfloat unitColor[2][4];
    GLboolean unitArrays[2];
    // The vertex pointer, then the texture coordinate pointers of units 0 and 1.
    void* pointers[3];
    GLfloat matrices[2][16];

    // Reads through both texture units and leaves the selected ones as it found them, so it can be
    // called before and after Render without disturbing what it measures.
    static GlState Read()
    {
        static const GLenum kCaps[11] = {GL_BLEND,          GL_LIGHTING,    GL_DEPTH_TEST,  GL_FOG,
                                         GL_STENCIL_TEST,   GL_CULL_FACE,   GL_ALPHA_TEST,  GL_SCISSOR_TEST,
                                         GL_COLOR_LOGIC_OP, GL_COLOR_ARRAY, GL_VERTEX_ARRAY};
        static const GLenum kInts[10] = {GL_BLEND_SRC,
                                         GL_BLEND_DST,
                                         GL_ACTIVE_TEXTURE,
                                         GL_CLIENT_ACTIVE_TEXTURE,
                                         GL_ARRAY_BUFFER_BINDING,
                                         GL_MATRIX_MODE,
                                         GL_VERTEX_ARRAY_SIZE,
                                         GL_VERTEX_ARRAY_STRIDE,
                                         GL_FRAMEBUFFER_BINDING_OES,
                                         GL_DEPTH_FUNC};
        // Zeroed, so that an entry no query fills is equal in two records.
        GlState s{};
        for (int i = 0; i < 11; ++i)
            s.caps[i] = glIsEnabled(kCaps[i]);
        for (int i = 0; i < 10; ++i)
            glGetIntegerv(kInts[i], &s.ints[i]);
        // This query writes four values, which fill ints[10] to ints[13].
        glGetIntegerv(GL_VIEWPORT, &s.ints[10]);
        glGetFloatv(GL_COLOR_CLEAR_VALUE, &s.floats[0]);
        glGetFloatv(GL_CURRENT_COLOR, &s.floats[4]);
        GLboolean mask = GL_FALSE;
        glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
        s.floats[8] = mask ? 1.f : 0.f;
        glGetPointerv(GL_VERTEX_ARRAY_POINTER, &s.pointers[0]);
        // The loop below changes both selectors. They are kept here and set again after it.
        GLint active = 0, client = 0;
        glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
        glGetIntegerv(GL_CLIENT_ACTIVE_TEXTURE, &client);
        for (int u = 0; u < 2; ++u)
        {
            // Two selectors are needed: the first decides which unit the binding and environment
            // queries read, the second which unit the coordinate array queries read.
            glActiveTexture(GL_TEXTURE0 + u);
            glClientActiveTexture(GL_TEXTURE0 + u);
            s.unitInts[u][0] = glIsEnabled(GL_TEXTURE_2D);
            glGetIntegerv(GL_TEXTURE_BINDING_2D, &s.unitInts[u][1]);
            glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &s.unitInts[u][2]);
            glGetTexEnviv(GL_TEXTURE_ENV, GL_COMBINE_RGB, &s.unitInts[u][3]);
            glGetTexEnviv(GL_TEXTURE_ENV, GL_SRC0_RGB, &s.unitInts[u][4]);
            glGetTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, s.unitColor[u]);
            s.unitArrays[u] = glIsEnabled(GL_TEXTURE_COORD_ARRAY);
            glGetPointerv(GL_TEXTURE_COORD_ARRAY_POINTER, &s.pointers[1 + u]);
        }
        glActiveTexture(static_cast<GLenum>(active));
        glClientActiveTexture(static_cast<GLenum>(client));
        glGetFloatv(GL_MODELVIEW_MATRIX, s.matrices[0]);
        glGetFloatv(GL_PROJECTION_MATRIX, s.matrices[1]);
        return s;
    }
};

// Uses EXPECT throughout, so one run lists every difference. The number in a message is the index
// in GlState: "integer 5" is the matrix mode.
void ExpectSameState(const GlState& a, const GlState& b)
{
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(a.caps[i], b.caps[i]) << "capability " << i;
    for (int i = 0; i < 14; ++i)
        EXPECT_EQ(a.ints[i], b.ints[i]) << "integer " << i;
    for (int i = 0; i < 9; ++i)
        EXPECT_FLOAT_EQ(a.floats[i], b.floats[i]) << "float " << i;
    for (int u = 0; u < 2; ++u)
    {
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(a.unitInts[u][i], b.unitInts[u][i]) << "unit " << u << " value " << i;
        for (int i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ(a.unitColor[u][i], b.unitColor[u][i]);
        EXPECT_EQ(a.unitArrays[u], b.unitArrays[u]) << "unit " << u;
    }
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(a.pointers[i], b.pointers[i]) << "pointer " << i;
    for (int m = 0; m < 2; ++m)
        for (int i = 0; i < 16; ++i)
            EXPECT_FLOAT_EQ(a.matrices[m][i], b.matrices[m][i]) << "matrix " << m;
}

// The state is set after Begin, so Render itself has to record it on entry and put it back on
// exit. Restoring what Begin found would not pass.
TEST_F(PostProcessStateTest, RenderPutsBackEveryStateAndForgetsTheCaches)
{
    fx->m_nActive = 1;
    fx->Begin();
    DrawBrightSquare(kSquare);

    // A scene's leftovers, none of them Render's defaults.
    static const float vertices[8] = {};
    // GL keeps the address of an array, not its contents. Each unit gets its own array, so
    // pointers swapped between the units would show.
    static const float coords[2][8] = {};
    GLuint textures[2];
    glGenTextures(2, textures);
    for (int u = 0; u < 2; ++u)
    {
        glActiveTexture(GL_TEXTURE0 + u);
        glClientActiveTexture(GL_TEXTURE0 + u);
        glBindTexture(GL_TEXTURE_2D, textures[u]);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_FLOAT, 0, coords[u]);
    }
    // The loop ended on unit 1, which is therefore the one switched off.
    glDisable(GL_TEXTURE_2D); // unit 1 off, unit 0 on
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_ADD_SIGNED);
    glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_RGB, GL_CONSTANT);
    const float envColor[4] = {0.25f, 0.5f, 0.75f, 1.f};
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, envColor);
    // Unit 1 stays selected on both sides, so a Render that simply ends on unit 0 fails the
    // comparison.
    glActiveTexture(GL_TEXTURE1);
    glClientActiveTexture(GL_TEXTURE1);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    // A stride of 12 is the packed size of three floats, but GL reports it as 12 and not as 0, so
    // the restored value has to match exactly.
    glVertexPointer(3, GL_FLOAT, 12, vertices);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_LIGHTING);
    glEnable(GL_FOG);
    glEnable(GL_CULL_FACE);
    glEnable(GL_ALPHA_TEST);
    glEnable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDepthFunc(GL_GREATER);
    glDepthMask(GL_TRUE);
    glClearColor(0.1f, 0.2f, 0.3f, 0.4f);
    glColor4f(0.6f, 0.7f, 0.8f, 0.9f);
    glViewport(10, 20, 300, 200);
    // Goes through the core, so that its own record of the mode agrees with GL. Mode 0 is
    // model-view, as checked after Render.
    core->SetMatrixMode(1);
    glLoadIdentity();
    glTranslatef(1.f, 2.f, 3.f);
    core->SetCulling(2);
    // Shows that a repeated SetCulling is answered from the cache. Without this the last check of
    // the test would prove nothing.
    const uint32_t cachedCalls = core->m_nGLCalls;
    core->SetCulling(2);
    ASSERT_EQ(core->m_nGLCalls, cachedCalls); // cached: no GL call
    const GlState before = GlState::Read();

    fx->Render();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // The changes asked for: the screen bound again, and model-view mode in GL
    // and in the render core.
    GlState after = GlState::Read();
    EXPECT_EQ(after.ints[8], 0);
    EXPECT_EQ(after.ints[5], GL_MODELVIEW);
    EXPECT_EQ(core->GetMatrixMode(), 0);
    // The framebuffer binding and the matrix mode are meant to differ and have been checked, so
    // they are made equal before everything else is compared.
    after.ints[8] = before.ints[8];
    after.ints[5] = before.ints[5];
    ExpectSameState(before, after);

    // The cached setters reach GL again, although the value is the same.
    const uint32_t calls = core->m_nGLCalls;
    core->SetCulling(2);
    EXPECT_GT(core->m_nGLCalls, calls);
    glDeleteTextures(2, textures);
}

TEST_F(PostProcessStateTest, UnitZeroKeepsItsPreviousSourcesAsThePrimaryColour)
{
    // Unit 0 reads "previous" in rgb source 1 and alpha source 0; unit 1's
    // previous is unit 0's result and must stay as it is.
    for (int u = 0; u < 2; ++u)
    {
        glActiveTexture(GL_TEXTURE0 + u);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
        // A source other than "previous", which must come through the save unchanged on both
        // units.
        glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_RGB, GL_TEXTURE);
        glTexEnvi(GL_TEXTURE_ENV, GL_SRC1_RGB, GL_PREVIOUS);
        glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_ALPHA, GL_PREVIOUS);
    }
    // Called without Begin or Render, so the saved values can be looked at directly.
    fx->saveTUStates();
    constexpr int kSrc0Rgb = 3, kSrc1Rgb = 4, kSrc0Alpha = 6; // saveTUStates' env order
    EXPECT_EQ(fx->m_savedTU[0].env[kSrc0Rgb], GL_TEXTURE);
    EXPECT_EQ(fx->m_savedTU[0].env[kSrc1Rgb], GL_PRIMARY_COLOR);
    EXPECT_EQ(fx->m_savedTU[0].env[kSrc0Alpha], GL_PRIMARY_COLOR);
    EXPECT_EQ(fx->m_savedTU[1].env[kSrc1Rgb], GL_PREVIOUS);
    EXPECT_EQ(fx->m_savedTU[1].env[kSrc0Alpha], GL_PREVIOUS);

    // The replacement now reaches GL itself. Unit 0 has no earlier unit, so "previous" means the
    // primary colour there and the picture stays the same.
    fx->restoreTUSetup();
    GLint src = 0;
    glActiveTexture(GL_TEXTURE0);
    glGetTexEnviv(GL_TEXTURE_ENV, GL_SRC1_RGB, &src);
    EXPECT_EQ(src, GL_PRIMARY_COLOR);
    glActiveTexture(GL_TEXTURE1);
    glGetTexEnviv(GL_TEXTURE_ENV, GL_SRC1_RGB, &src);
    EXPECT_EQ(src, GL_PREVIOUS);
    glActiveTexture(GL_TEXTURE0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    core->InvaliadateRenderState(); // the test changed GL behind the core
}

// Where no framebuffer 0 is in use, the effect has to return to whatever was bound at Begin. This
// builds a complete framebuffer with colour and depth and runs a frame into it.
TEST_F(PostProcessStateTest, OffScreenFramebufferStandsInForTheScreen)
{
    const OesFramebuffer* f = OesFramebuffer::Get();
    ASSERT_NE(f, nullptr);
    GLuint fbo = 0, depth = 0, colour = 0;
    f->genFramebuffers(1, &fbo);
    f->bindFramebuffer(GL_FRAMEBUFFER_OES, fbo);
    glGenTextures(1, &colour);
    glBindTexture(GL_TEXTURE_2D, colour);
    // Large enough to hold the 480 x 320 picture; the depth buffer has the same size, as the
    // attachments of one framebuffer must.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 512, 512, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    f->framebufferTexture2D(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_TEXTURE_2D, colour, 0);
    f->genRenderbuffers(1, &depth);
    f->bindRenderbuffer(GL_RENDERBUFFER_OES, depth);
    f->renderbufferStorage(GL_RENDERBUFFER_OES, GL_DEPTH_COMPONENT24_OES, 512, 512);
    f->framebufferRenderbuffer(GL_FRAMEBUFFER_OES, GL_DEPTH_ATTACHMENT_OES, GL_RENDERBUFFER_OES, depth);
    ASSERT_EQ(f->checkFramebufferStatus(GL_FRAMEBUFFER_OES),
              static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE_OES));

    fx->m_nActive = 1;
    fx->Begin();
    // Begin has to note both objects before it binds its scene target, since Render goes back to
    // them.
    EXPECT_EQ(fx->m_nSavedFramebuffer, fbo);
    EXPECT_EQ(fx->m_nSavedDepthBuffer, depth);
    DrawBrightSquare(kSquare);
    fx->Render();

    GLint bound = 0, attached = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), fbo);
    // Checked apart from the binding: the right framebuffer could come back without its depth
    // buffer.
    f->getFramebufferAttachmentParameteriv(GL_FRAMEBUFFER_OES, GL_DEPTH_ATTACHMENT_OES,
                                           GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME_OES, &attached);
    EXPECT_EQ(static_cast<GLuint>(attached), depth);
    // The composite landed in the stand-in, with its halo.
    uint8_t px[4] = {};
    // Read from the bound framebuffer at (262, 160), the same distance from the square as in the
    // halo test.
    glReadPixels(Width() / 2 + kSquare / 2 + 2, Height() / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    EXPECT_GT(px[0], 20);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // The window surface is bound again before the objects are deleted, so TearDown runs on it.
    f->bindFramebuffer(GL_FRAMEBUFFER_OES, 0);
    f->deleteFramebuffers(1, &fbo);
    f->deleteRenderbuffers(1, &depth);
    glDeleteTextures(1, &colour);
}

TEST_F(PostProcessStateTest, ShutdownDeletesTheTargets)
{
    fx->m_nActive = 1;
    fx->Begin();
    fx->Render();
    const LibEffects::RenderTargetGroup* scene = fx->m_pTargets[LibEffects::kTargetScene];
    ASSERT_NE(scene, nullptr);
    // Copied now, because Shutdown deletes the group that scene points to.
    const GLuint texture = scene->texture;
    EXPECT_EQ(glIsTexture(texture), GL_TRUE);
    fx->Shutdown();
    EXPECT_EQ(glIsTexture(texture), GL_FALSE);
    for (LibEffects::RenderTargetGroup* t : fx->m_pTargets)
        EXPECT_EQ(t, nullptr);
    EXPECT_FALSE(fx->IsRunning());
}

} // namespace
