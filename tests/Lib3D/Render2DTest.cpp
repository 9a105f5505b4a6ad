/*
 * Draws small scenes through the render core and checks the pixels, the GL state and the core's
 * counters, for the 2D batch, the vertex format registry and the billboards. 2D calls only queue
 * quads; a change of texture, a full batch, Flush2D or EndRendering draws them, and m_nBatchDraws
 * counts those draws. The textured tests share one small texture, which the core reaches through a
 * lookup callback and a global pointer. Colours go in as ARGB or RGB and are read back as RGBA,
 * with screen positions counted from the top left.
 */
#include "Lib3D/CCamera.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/Shader/ShaderMgr.h"
#include "Lib3D/Texture.h"
#include "app/AppLog.h"
#include "game/MemoryFile.h"
#include "support/LogCapture.h"

#include "PresetFileWriter.h"
#include "RenderCoreFixture.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <vector>

namespace
{

using namespace lib3dtest;

// The id the lookup knows; kTexId + 1 serves as an id without a texture.
constexpr unsigned short kTexId = 77;

// The one texture the batch finds in these tests, under kTexId.
Texture* g_testTexture = nullptr;

// The core takes a plain function pointer, which cannot carry the fixture, hence the global. It
// returns the address of the pointer, or null for an unknown id or when no test texture is set.
Texture** FindTestTexture(unsigned short id)
{
    return (id == kTexId && g_testTexture) ? &g_testTexture : nullptr;
}

// A 2 x 2 texture: red, green in its first row, blue, white in its second.
class TexturedBatchTest : public RenderCoreTest
{
protected:
    void SetUp() override
    {
        RenderCoreTest::SetUp();
        // A failed base SetUp may leave no context, and the GL calls below need one.
        if (HasFatalFailure())
            return;
        const uint8_t texels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
        glGenTextures(1, &m_name);
        glBindTexture(GL_TEXTURE_2D, m_name);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
        // With nearest filtering each quarter of a module shows one texel's exact colour. The
        // default minifying filter also expects mipmaps, and this texture has only level 0.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        // Unbound again, so a module shows the texture only if the batch binds it.
        glBindTexture(GL_TEXTURE_2D, 0);
        m_tex.m_nWidth = 2;
        m_tex.m_nHeight = 2;
        m_tex.m_nFrameCount = 1;
        // The texture's list of GL names, one for each frame. With a single frame the address of
        // m_name is enough.
        m_tex.m_pGLNames = &m_name;
        g_testTexture = &m_tex;
        core->m_pfnFind2DTexture = FindTestTexture;
    }

    void TearDown() override
    {
        // Runs before the base class takes the context down, because deleting the GL texture needs
        // it.
        g_testTexture = nullptr;
        m_tex.m_pGLNames = nullptr; // the name is the test's, not the texture's
        glDeleteTextures(1, &m_name);
        RenderCoreTest::TearDown();
    }

    // Presets 0..15 that keep the vertex colours and change nothing else.
    void LoadPlainPresets()
    {
        // LoadPresets reports through ASSERT, which would otherwise end only that helper and let
        // this function carry on.
        ASSERT_NO_FATAL_FAILURE(LoadPresets(VertexColourPresets(16)));
    }

    GLuint m_name = 0;
    Texture m_tex;
};

// Pairs of u and v for the corners top-left, top-right, bottom-right, bottom-left, with v running
// downwards.
float kWholeTexture[8] = {0.f, 0.f, 1.f, 0.f, 1.f, 1.f, 0.f, 1.f};

// The module covers x 100 to 200 and y 50 to 150, so each texel fills a square of 50 pixels. The
// samples lie 10 pixels inside the corners, and the colour 0xFFFFFF leaves the texels as they are.
TEST_F(TexturedBatchTest, AModuleShowsTheTextureCornersInOrder)
{
    core->BeginRendering();
    core->Set2DTexture(kTexId, 0);
    core->paint2DModule(100, 50, 100, 100, 0, kWholeTexture, 0xFFFFFF);
    core->Flush2D(-1);
    core->EndRendering();
    EXPECT_EQ(ScreenPixel(110, 60), 0xFF0000FFu);  // top-left: first texel of the first row
    EXPECT_EQ(ScreenPixel(190, 60), 0x00FF00FFu);  // top-right
    EXPECT_EQ(ScreenPixel(110, 140), 0x0000FFFFu); // bottom-left
    EXPECT_EQ(ScreenPixel(190, 140), 0xFFFFFFFFu); // bottom-right
    EXPECT_EQ(ScreenPixel(99, 60), 0xFFFFFFFFu);   // outside: the white clear
    EXPECT_EQ(ScreenPixel(110, 49), 0xFFFFFFFFu);
}

TEST_F(TexturedBatchTest, RotatedModuleCoordinatesKeepTheirCorners)
{
    // The quad's corners given turned by a quarter: the texture turns with them.
    float pos[8] = {300.f, 50.f, 300.f, 150.f, 200.f, 150.f, 200.f, 50.f};
    // Corner i of pos takes pair i of the coordinates. The first position is the top-right (300,
    // 50), so red, at u = v = 0, appears there. There is no Flush2D here: EndRendering draws the
    // quad.
    core->BeginRendering();
    core->Set2DTexture(kTexId, 0);
    core->paint2DModuleCoords(pos, 0, kWholeTexture);
    core->EndRendering();
    EXPECT_EQ(ScreenPixel(290, 60), 0xFF0000FFu);  // corner 0
    EXPECT_EQ(ScreenPixel(290, 140), 0x00FF00FFu); // corner 1
    EXPECT_EQ(ScreenPixel(210, 140), 0xFFFFFFFFu); // corner 2
    EXPECT_EQ(ScreenPixel(210, 60), 0x0000FFFFu);  // corner 3
}

// Quads share a draw only while the texture key stays the same. Set2DTexture has to draw the
// waiting ones at once, or they would come out with the new texture.
TEST_F(TexturedBatchTest, ATextureChangeFlushesTheQuadsBeforeIt)
{
    core->BeginRendering();
    core->setColor(0xFF000000);
    core->fillRect(0, 0, 10, 10);
    core->fillRect(20, 0, 10, 10);
    EXPECT_EQ(core->m_nBatchDraws, 0);
    core->Set2DTexture(kTexId, 0);
    EXPECT_EQ(core->m_nBatchDraws, 1); // the two rectangles
    EXPECT_EQ(core->Pending2DQuads(), 0);
    core->paint2DModule(40, 0, 10, 10, 0, kWholeTexture, 0xFFFFFF);
    core->Set2DTexture(kTexId, 0); // the same key: nothing flushed
    core->paint2DModule(60, 0, 10, 10, 0, kWholeTexture, 0xFFFFFF);
    // Both textured modules wait together, as setting the same key again must not split them.
    EXPECT_EQ(core->Pending2DQuads(), 2);
    core->EndRendering();
    EXPECT_EQ(core->m_nBatchDraws, 2); // one draw per key
    EXPECT_EQ(ScreenPixel(5, 5), 0x000000FFu);
    EXPECT_EQ(ScreenPixel(41, 1), 0xFF0000FFu);
}

// Flush2D picks a preset in this order: the forced one if it is not -1, then its argument if that
// is not -1, then 11 for untextured and 12 for textured quads. In the last case 4 is forced and 15
// passed, and 4 wins.
TEST_F(TexturedBatchTest, FlushChoosesThePreset)
{
    LoadPlainPresets();
    struct Case
    {
        // Set as m_nForcedShader; -1 forces nothing.
        int forced;
        bool textured;
        // Passed to Flush2D; -1 leaves the choice to the batch.
        int argument;
        int applied;
    };
    const Case cases[] = {
        {-1, false, -1, 11}, {-1, true, -1, 12}, {-1, false, 15, 15},
        {-1, true, 15, 15},  {4, false, -1, 4},  {4, true, 15, 4},
    };
    core->BeginRendering();
    for (const Case& c : cases)
    {
        core->m_nForcedShader = c.forced;
        if (c.textured)
        {
            core->Set2DTexture(kTexId, 0);
            // A quad has to be waiting, since an empty flush draws nothing.
            core->paint2DModule(0, 0, 4, 4, 0, kWholeTexture, 0xFFFFFF);
        }
        else
        {
            core->fillRect(0, 0, 4, 4);
        }
        core->Flush2D(c.argument);
        EXPECT_EQ(core->m_pShaderMgr->GetCurrentIndex(), c.applied)
            << "forced " << c.forced << " textured " << c.textured << " argument " << c.argument;
    }
    // Taken back before EndRendering, so that the end of the frame is not forced to preset 4.
    core->m_nForcedShader = -1;
    core->EndRendering();
}

// The lookup returns null for this id. The batch then falls back to the untextured preset 11, and
// the module shows its plain colour, green, instead of vanishing.
TEST_F(TexturedBatchTest, AnAbsentTextureDrawsUntextured)
{
    LoadPlainPresets();
    core->BeginRendering();
    core->Set2DTexture(kTexId + 1, 0);
    core->paint2DModule(0, 0, 10, 10, 0, kWholeTexture, 0x00FF00);
    core->Flush2D(-1);
    EXPECT_EQ(core->m_pShaderMgr->GetCurrentIndex(), 11);
    core->EndRendering();
    EXPECT_EQ(ScreenPixel(5, 5), 0x00FF00FFu);
}

TEST_F(TexturedBatchTest, TheModuleAlphaComesFromTheFlags)
{
    // Thirteen presets are numbered 0 to 12, which includes 12, the one a textured batch takes by
    // default.
    ASSERT_NO_FATAL_FAILURE(LoadPresets(VertexColourPresets(13, true)));
    core->BeginRendering();
    core->Set2DTexture(kTexId, 0);
    core->paint2DModule(0, 0, 20, 20, 0, kWholeTexture, 0xFFFFFF);            // opaque
    // Bits 16 to 23 of the flags hold the transparency, the opposite of alpha: 0 gives alpha 255
    // and 0xFF gives alpha 0. The second module therefore leaves the white clear visible.
    core->paint2DModule(100, 0, 20, 20, 0x00FF0000, kWholeTexture, 0xFFFFFF); // transparency 255
    core->EndRendering();
    EXPECT_EQ(ScreenPixel(2, 2), 0xFF0000FFu);
    EXPECT_EQ(ScreenPixel(102, 2), 0xFFFFFFFFu);
}

// A direct change behind the cache is corrected by the same preset once the
// state has been invalidated.
TEST_F(TexturedBatchTest, InvalidationMakesTheCurrentPresetApplyAgain)
{
    LoadPlainPresets();
    // Makes preset 3 current, with blending off, as the starting point.
    core->m_pShaderMgr->SetShader(3);
    EXPECT_FALSE(Enabled(GL_BLEND));
    glEnable(GL_BLEND);
    core->m_pShaderMgr->SetShader(3); // still current: nothing sent
    // Blending is still on, so SetShader returned without touching GL.
    EXPECT_TRUE(Enabled(GL_BLEND));
    core->InvaliadateRenderState();
    core->m_pShaderMgr->SetShader(3);
    EXPECT_FALSE(Enabled(GL_BLEND));
}

TEST_F(TexturedBatchTest, UploadBindsLandOnUnitZero)
{
    // Works on unit 1 first, so the bind that follows has to change units itself. If it did not,
    // the upload would replace unit 1's texture.
    core->EnableTexMap(1, &m_tex, 0);
    core->TempBindTexture2D(0);
    EXPECT_EQ(Integer(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
    EXPECT_EQ(Integer(GL_TEXTURE_BINDING_2D), 0);
    glActiveTexture(GL_TEXTURE1);
    EXPECT_EQ(static_cast<GLuint>(Integer(GL_TEXTURE_BINDING_2D)), m_name); // unit 1 kept its bind
    glActiveTexture(GL_TEXTURE0);
    // Unit 0's texturing is switched on again by the next EnableTexMap.
    glDisable(GL_TEXTURE_2D);
    core->EnableTexMap(0, &m_tex, 0);
    EXPECT_TRUE(Enabled(GL_TEXTURE_2D));
}

// The right and bottom edges are exclusive: x runs from 30 to 79 and y from 10 to 29. Each outside
// sample is one pixel beyond a side. The colour 0xFF204080 is ARGB and reads back as 0x204080FF.
TEST_F(RenderCoreTest, ARectangleIsPlacedFromTheTopLeft)
{
    core->BeginRendering();
    core->setColor(0xFF204080);
    core->fillRect(30, 10, 50, 20);
    core->EndRendering();
    EXPECT_EQ(ScreenPixel(30, 10), 0x204080FFu);
    EXPECT_EQ(ScreenPixel(79, 29), 0x204080FFu);
    EXPECT_EQ(ScreenPixel(29, 10), 0xFFFFFFFFu);
    EXPECT_EQ(ScreenPixel(30, 9), 0xFFFFFFFFu);
    EXPECT_EQ(ScreenPixel(80, 29), 0xFFFFFFFFu);
    EXPECT_EQ(ScreenPixel(30, 30), 0xFFFFFFFFu);
}

TEST_F(RenderCoreTest, LinesQuadsAndOutlinesDrawInTheCurrentColour)
{
    core->BeginRendering();
    core->setColor(0xFF0000FF);
    // Four corners in order around a square from (200, 200) to (240, 240); the sample is its
    // middle.
    core->fill2DQuad(200, 200, 240, 200, 240, 240, 200, 240);
    // Position and size, so the outline runs from (20, 100) to (120, 160) and (70, 130) is its
    // middle.
    core->draw2DRect(20, 100, 100, 60);
    core->EndRendering();
    EXPECT_EQ(ScreenPixel(220, 220), 0x0000FFFFu);
    EXPECT_EQ(ScreenPixel(30, 101), 0x0000FFFFu); // top edge's band
    EXPECT_EQ(ScreenPixel(70, 130), 0xFFFFFFFFu); // the outline is not filled
}

// Fills the batch up to one free slot, then adds shapes that need more room than is left. The
// batch has to draw itself and go on without losing or overrunning anything.
TEST_F(RenderCoreTest, TheBatchNeverHoldsMoreThanItsQuads)
{
    core->BeginRendering();
    core->setColor(0xFF00FF00);
    for (int i = 0; i < Lib3D::kMax2DQuads - 1; ++i)
        core->fillRect(i, 300, 1, 1);
    EXPECT_EQ(core->Pending2DQuads(), Lib3D::kMax2DQuads - 1);
    // 8 steps need 4 slots and 1 is left: the arc flushes and goes on.
    core->fillArc(240, 160, 100, 100, 0.f, 3.14159265f, 8);
    // The arc's first slot fills the batch, which is drawn, and the other three wait in the empty
    // one. Flushing before the arc began would leave 4.
    EXPECT_EQ(core->Pending2DQuads(), 3);
    EXPECT_EQ(core->m_nBatchDraws, 1);
    // A long arc alone: 600 steps are 300 slots.
    core->fillArc(240, 160, 100, 50, 0.f, 6.2831853f, 601);
    // 3 quads were waiting and 300 are added; each full batch is drawn on the way, so the
    // remainder is what still waits.
    EXPECT_EQ(core->Pending2DQuads(), (3 + 300) % Lib3D::kMax2DQuads);
    core->EndRendering();
    EXPECT_EQ(ScreenPixel(240, 130), 0x00FF00FFu); // above the centre: the upper half
    // The first rectangle, drawn by the flush in the middle of the arc: its quads reached the
    // screen and were not dropped.
    EXPECT_EQ(ScreenPixel(0, 300), 0x00FF00FFu);
}

// One step, none or a negative number span no area. The count must be refused before it reaches a
// loop or a slot calculation.
TEST_F(RenderCoreTest, ArcsWithoutStepsAddNothing)
{
    core->BeginRendering();
    core->fillArc(10, 10, 5, 5, 0.f, 1.f, 1);
    core->fillArc(10, 10, 5, 5, 0.f, 1.f, 0);
    core->fillArc(10, 10, 5, 5, 0.f, 1.f, -4);
    EXPECT_EQ(core->Pending2DQuads(), 0);
    core->EndRendering();
}

// The culling change comes before the check for an empty batch. Code that draws after a flush has
// to set its own culling again, whether or not there were quads.
TEST_F(RenderCoreTest, AnEmptyFlushDrawsNothingButTurnsCullingOff)
{
    core->SetCulling(2);
    core->Flush2D(-1);
    EXPECT_EQ(core->m_nBatchDraws, 0);
    EXPECT_FALSE(Enabled(GL_CULL_FACE));
}

TEST_F(RenderCoreTest, TheLockLeavesTheCallersScreenSpace)
{
    core->BeginRendering();
    core->Begin2DRendering();
    // The level after Begin2DRendering has set up screen space; a flush under the lock must
    // neither add to it nor take from it.
    const int projSlot = core->GetProjStack().TopSlot();
    core->m_bLock2D = 1;
    core->setColor(0xFFFF0000);
    core->fillRect(0, 0, 10, 10);
    core->Flush2D(-1);
    EXPECT_EQ(core->GetProjStack().TopSlot(), projSlot);
    core->End2DRendering(); // nothing while locked
    EXPECT_EQ(core->GetProjStack().TopSlot(), projSlot);
    // Released before the closing call, which would otherwise be ignored again and leave the
    // screen projection on the stack.
    core->m_bLock2D = 0;
    core->End2DRendering();
    core->EndRendering();
    EXPECT_EQ(ScreenPixel(5, 5), 0xFF0000FFu);
    EXPECT_EQ(core->GetProjStack().TopSlot(), 0);
}

// --- vertex formats ---

TEST(VertexFormatTest, TheRegistryHandsOutSevenIds)
{
    // A failed check in the core writes a log line and goes on, so the tests count those lines.
    testsupport::LogCapture log;
    Lib3D core;
    GXVtxAttrFmtList posOnly[2] = {{GX_VA_POS, GX_POS_XYZ, GX_F32, 0}, {GX_VA_NULL, GX_POS_XY, GX_U8, 0}};
    EXPECT_EQ(core.RegisterVtxFmt(posOnly), 1);
    EXPECT_EQ(core.RegisterVtxFmt(posOnly), 1); // the same list again
    GXVtxAttrFmtList empty[1] = {{GX_VA_NULL, GX_POS_XY, GX_U8, 0}};
    EXPECT_EQ(core.RegisterVtxFmt(empty), 1); // a sub-format of anything
    for (int i = 2; i <= 7; ++i)
    {
        // Only the fraction differs from list to list, which is enough to keep any of them from
        // being a sub-format of another. The ids therefore rise from 2 to 7.
        GXVtxAttrFmtList fixed[2] = {{GX_VA_POS, GX_POS_XYZ, GX_S16, static_cast<uint32_t>(i)},
                                     {GX_VA_NULL, GX_POS_XY, GX_U8, 0}};
        EXPECT_EQ(core.RegisterVtxFmt(fixed), i);
    }
    EXPECT_EQ(log.Count(kLogTag, kFailedCheckText), 0);
    // No registered format has a normal, so this list cannot share an id, and no slot is left for
    // it.
    GXVtxAttrFmtList eighth[2] = {{GX_VA_NRM, GX_NRM_XYZ, GX_F32, 0}, {GX_VA_NULL, GX_POS_XY, GX_U8, 0}};
    EXPECT_EQ(core.RegisterVtxFmt(eighth), 0);
    EXPECT_EQ(log.Count(kLogTag, kFailedCheckText), 1);
    // Slot 0 is counted although it is never handed out: the fresh core below reports 1 without
    // any format.
    EXPECT_EQ(core.GetVtxFmtCount(), Lib3D::kVtxFmtSlots);

    // A list without a terminator in reach is refused, not copied.
    std::vector<GXVtxAttrFmtList> endless(Lib3D::kVtxFmtEntries + 4, {GX_VA_POS, GX_POS_XY, GX_U8, 0});
    Lib3D fresh;
    // The list is four entries longer than a format may be, so the search for the terminator
    // reaches its limit while still inside the vector.
    EXPECT_EQ(fresh.RegisterVtxFmt(endless.data()), 0);
    EXPECT_EQ(fresh.GetVtxFmtCount(), 1);
}

// The first list is a sub-format if each of its attributes is found in the second with the same
// count, type and fraction. The relation has a direction: extra attributes are allowed in the
// second list only.
TEST(VertexFormatTest, SubFormatsMatchCountTypeAndFraction)
{
    // 0x105 cut to its low byte is 5, so it matches the fraction 5 in the list below and not the
    // 6.
    GXVtxAttrFmtList b[3] = {{GX_VA_POS, GX_POS_XYZ, GX_S16, 0x105}, // only the low byte counts
                             {GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0},
                             {GX_VA_NULL, GX_POS_XY, GX_U8, 0}};
    GXVtxAttrFmtList same[2] = {{GX_VA_POS, GX_POS_XYZ, GX_S16, 5}, {GX_VA_NULL, GX_POS_XY, GX_U8, 0}};
    GXVtxAttrFmtList otherType[2] = {{GX_VA_POS, GX_POS_XYZ, GX_F32, 5}, {GX_VA_NULL, GX_POS_XY, GX_U8, 0}};
    GXVtxAttrFmtList otherFrac[2] = {{GX_VA_POS, GX_POS_XYZ, GX_S16, 6}, {GX_VA_NULL, GX_POS_XY, GX_U8, 0}};
    // With no attribute to look for, nothing can be missing, so an empty list fits any format.
    GXVtxAttrFmtList empty[1] = {{GX_VA_NULL, GX_POS_XY, GX_U8, 0}};
    EXPECT_TRUE(Lib3D::IsVtxSubFormat(same, b));
    EXPECT_FALSE(Lib3D::IsVtxSubFormat(otherType, b));
    EXPECT_FALSE(Lib3D::IsVtxSubFormat(otherFrac, b));
    EXPECT_FALSE(Lib3D::IsVtxSubFormat(b, same)); // the colour is missing there
    EXPECT_TRUE(Lib3D::IsVtxSubFormat(empty, b));
    EXPECT_FALSE(Lib3D::IsVtxSubFormat(same, empty));
}

// The ids depend on the order of registration: the 2D format comes first and gets 1, the billboard
// format gets 2.
TEST_F(RenderCoreTest, Init3DRegistersThe2DAndBillboardFormats)
{
    EXPECT_EQ(core->Get2DVtxFmt(), 1);
    EXPECT_EQ(core->GetBillboardVtxFmt(), 2);
    _GXCompCnt cnt = GX_POS_XY;
    _GXCompType type = GX_U8;
    // A value the format does not have, so the 0 checked below must have been written by the call.
    unsigned char frac = 9;
    core->GetVtxAttrFmt(GX_VTXFMT1, GX_VA_POS, &cnt, &type, &frac);
    EXPECT_EQ(cnt, GX_POS_XY);
    EXPECT_EQ(type, GX_S16);
    EXPECT_EQ(frac, 0);
    // A null pointer means the caller does not want that value.
    core->GetVtxAttrFmt(GX_VTXFMT2, GX_VA_POS, &cnt, &type, nullptr);
    EXPECT_EQ(cnt, GX_POS_XYZ);
    EXPECT_EQ(type, GX_F32);
    // Reset first, because an absent attribute must leave the output as it was.
    type = GX_U8;
    core->GetVtxAttrFmt(GX_VTXFMT2, GX_VA_NRM, nullptr, &type, nullptr); // absent
    EXPECT_EQ(type, GX_U8);

    GXVtxAttrFmtList tex0[3] = {{GX_VA_POS, GX_POS_XYZ, GX_F32, 0},
                                {GX_VA_TEX0, GX_TEX_ST, GX_F32, 0},
                                {GX_VA_NULL, GX_POS_XY, GX_U8, 0}};
    // Position and first texture coordinate are part of the billboard format, so its id comes back
    // and no slot is used.
    EXPECT_EQ(core->RegisterVtxFmt(tex0), core->GetBillboardVtxFmt());

    testsupport::LogCapture log;
    core->GetVtxAttrFmt(GX_VTXFMT5, GX_VA_POS, &cnt, nullptr, nullptr); // not registered
    EXPECT_EQ(log.Count(kLogTag, kFailedCheckText), 1);
}

// --- billboards ---

class BillboardTest : public RenderCoreTest
{
protected:
    void PlaceCamera(float x, float y, float z) { core->m_pCamera->setPos(x, y, z, IPARAM::kModeJump, 0); }
};

TEST_F(BillboardTest, ABillboardFacesTheCamera)
{
    // Render space is z-up: the camera at the origin looks along +y.
    PlaceCamera(0.f, 0.f, 0.f);
    // Far beyond the billboard's distance of 100, so the far plane cannot cut it off.
    core->SetFarClip(2000.f);
    core->BeginRendering();
    Vector3d centre(0.f, 100.f, 0.f);
    const GXColor green = {0, 255, 0, 255};
    // Only queues the corners, turned towards the camera's position; nothing is drawn until
    // flushBillboard.
    core->drawBillboard(green, centre, 20.f, 10.f, false, 0.f, 0.f, 1.f, 1.f, 0.f);
    EXPECT_EQ(core->PendingBillboards(), 1);
    // The mode comes first, because the matrix loaded next goes to the stack that is current.
    core->SetMatrixMode(0);
    Matrix view;
    // A turn by -90 degrees about x takes the centre (0, 100, 0) to (0, 0, -100), straight ahead
    // in view space.
    view.DefRotateX(-1.5707963f); // world +y to view -z, world +z to view +y
    core->m_pCrtMtxStack->Load(&view);
    core->m_pCrtMtxStack->LoadCrtMtxInGPU();
    // The flush draws with the state it finds, so culling, texturing and depth test are set here.
    core->SetCulling(-1);
    core->DisableUnusedTexMap(0);
    core->SetDepthTest(0, GL_ALWAYS, 0);
    core->flushBillboard();
    EXPECT_EQ(core->PendingBillboards(), 0);
    core->EndRendering();
    EXPECT_EQ(ScreenPixel(kScreenW / 2, kScreenH / 2), 0x00FF00FFu);
    EXPECT_EQ(ScreenPixel(5, 5), 0xFFFFFFFFu);
}

// The corners are built from the direction between eye and centre. With both at the same point
// there is none, and the billboard is left out.
TEST_F(BillboardTest, BillboardCornersFollowTheViewDirection)
{
    struct Case
    {
        Vector3d eye;
        bool drawn;
    };
    const Case cases[] = {
        {{0.f, -100.f, 0.f}, true},
        {{0.f, 0.f, 0.f}, false},  // on the centre: skipped
        {{0.f, 0.f, 100.f}, true}, // straight above: degenerates to a point, still added
    };
    for (const Case& c : cases)
    {
        PlaceCamera(c.eye.x, c.eye.y, c.eye.z);
        core->BeginRendering();
        Vector3d centre(0.f, 0.f, 0.f);
        core->drawBillboard(GXColor{255, 255, 255, 255}, centre, 10.f, 10.f, true, 0.f, 0.f, 1.f, 1.f, 0.f);
        EXPECT_EQ(core->PendingBillboards(), c.drawn ? 1 : 0) << c.eye.z;
        // Draws what is waiting, so the next case counts from 0 again.
        core->EndRendering();
    }
}

// Unlike the 2D batch, a full billboard batch does not draw itself: one more is refused with a
// failed check in the log, and those already queued stay.
TEST_F(BillboardTest, TheBatchHoldsTwentyBillboards)
{
    testsupport::LogCapture log;
    PlaceCamera(0.f, 0.f, 0.f);
    core->BeginRendering();
    Vector3d centre(0.f, 0.f, -100.f);
    for (int i = 0; i < Lib3D::kMaxBillboards + 1; ++i)
        core->drawBillboard(GXColor{0, 0, 0, 255}, centre, 1.f, 1.f, false, 0.f, 0.f, 1.f, 1.f, 0.f);
    EXPECT_EQ(core->PendingBillboards(), Lib3D::kMaxBillboards);
    EXPECT_EQ(log.Count(kLogTag, kFailedCheckText), 1);
    core->EndRendering(); // draws what is left
    EXPECT_EQ(core->PendingBillboards(), 0);
    // All the billboards go out in a single draw.
    EXPECT_EQ(core->m_nBatchDraws, 1);
}

} // namespace
