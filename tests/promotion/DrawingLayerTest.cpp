// The promotion's 2D drawing layer on the headless context, read back: the
// logical portrait screen on landscape surfaces of two sizes, the batch's
// limit, each quad's own alpha, colours and the dimming under the message
// panel, and the unbatched draws.
#include "PromotionDrawing.h"

#include "promotion/src/drawing/Graphics2D.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>

using promotiontest::DrawingFixture;
using promotiontest::Rgba;
using promotiontest::SameRgb;
using promotiontest::SolidTexture;
using promotiontest::SurfaceSize;

namespace
{

// Without further changes the quad shows the whole texture: right and bottom are 1, left and top
// keep their defaults. The colour is 0xRRGGBB with no alpha byte, unlike the value setColor takes.
xpr::ModuleQuad Quad(int x, int y, int w, int h, unsigned int texture, uint32_t color = 0xFFFFFF)
{
    xpr::ModuleQuad q;
    q.x = x;
    q.y = y;
    q.width = w;
    q.height = h;
    q.texture = texture;
    q.right = xpr::fixed(1);
    q.bottom = xpr::fixed(1);
    q.color = color;
    return q;
}

// Works on a copy, so the caller's quad stays opaque. Flag and value are set together because a
// quad without the flag is drawn opaque.
xpr::ModuleQuad Faded(xpr::ModuleQuad q, float alpha)
{
    q.hasAlpha = true;
    q.alpha = alpha;
    return q;
}

class SizedDrawing : public DrawingFixture, public ::testing::WithParamInterface<SurfaceSize>
{
protected:
    // Passes the test's parameter to the fixture as the surface size, so each TEST_P runs once for
    // every size listed below.
    SurfaceSize Surface() const override { return GetParam(); }
};

// The 320 x 480 portrait screen lies turned on the landscape surface: logical y runs along the
// width and logical x up the height, from the bottom left. On 800 x 480 the quad at (300, 0)
// therefore starts at height 300 / 320 x 480 = 450 and reaches 20 / 480 x 800 = 33 pixels in from
// the left.
TEST_P(SizedDrawing, LogicalCornersLandOnTheSurfaceCornersTheScreenTurnsThemTo)
{
    xpr::UIImagePtr white = SolidTexture({255, 255, 255, 255});
    ASSERT_NE(white, nullptr);
    xpr::Graphics2D& g = Graphics();
    g.paintModule(Quad(0, 0, 20, 20, white->m_texture, 0xFF0000));     // logical top left
    g.paintModule(Quad(300, 0, 20, 20, white->m_texture, 0x00FF00));   // logical top right
    g.paintModule(Quad(0, 460, 20, 20, white->m_texture, 0x0000FF));   // logical bottom left
    g.paintModule(Quad(300, 460, 20, 20, white->m_texture, 0xFFFF00)); // logical bottom right
    g.Flush();

    const int w = m_egl->Width();
    const int h = m_egl->Height();
    // The samples lie two pixels in from the surface's edges, well inside the 20-unit quads on
    // both sizes.
    EXPECT_TRUE(SameRgb(Pixel(2, 2), {255, 0, 0}));           // (0, 0): bottom left
    EXPECT_TRUE(SameRgb(Pixel(w - 3, h - 3), {255, 255, 0})); // (320, 480): top right
    EXPECT_TRUE(SameRgb(Pixel(2, h - 3), {0, 255, 0}));       // (320, 0): top left
    EXPECT_TRUE(SameRgb(Pixel(w - 3, 2), {0, 0, 255}));       // (0, 480): bottom right
    EXPECT_TRUE(SameRgb(Pixel(w / 2, h / 2), {0, 0, 0}));
    // A 20-unit quad covers 20 / 480 of the width and 20 / 320 of the height.
    EXPECT_TRUE(SameRgb(Pixel(w * 19 / 480, h * 19 / 320), {255, 0, 0}));
    // The two samples lie on either side of the quad's edge at 20 units. On 800 x 480 the edge is
    // at (33.3, 30), and the samples are at (31, 28) and (35, 31).
    EXPECT_TRUE(SameRgb(Pixel(w * 21 / 480, h * 21 / 320), {0, 0, 0}));
}

// The second size has another aspect ratio: it scales one axis by 800 / 480 = 1.67 and the other
// by 480 / 320 = 1.5, so a single factor used for both would show.
INSTANTIATE_TEST_SUITE_P(PhoneSurfaces, SizedDrawing,
                         ::testing::Values(SurfaceSize{480, 320}, SurfaceSize{800, 480}),
                         [](const ::testing::TestParamInfo<SurfaceSize>& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, hence an "x" between the numbers, as in "480x320".
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

using DrawingLayer = DrawingFixture;

TEST_F(DrawingLayer, TheBatchHolds3999QuadsDropsTheNextAndIsEmptyAfterAFlush)
{
    xpr::UIImagePtr white = SolidTexture({255, 255, 255, 255});
    ASSERT_NE(white, nullptr);
    xpr::Graphics2D& g = Graphics();
    // Small quads spread over 40 positions in one row, far from the place where the extra quad
    // would appear.
    for (int i = 0; i < xpr::GraphicsXD::kMaxHeldQuads; ++i)
        g.paintModule(Quad(10 + i % 40, 10, 1, 1, white->m_texture, 0xFF0000));
    EXPECT_EQ(g.QuadCount(), 3999);
    // The count staying at 3999 shows that the quad is dropped. A batch that emptied itself when
    // full would hold 1 afterwards.
    g.paintModule(Quad(100, 100, 50, 50, white->m_texture, 0x00FF00)); // the 4,000th
    EXPECT_EQ(g.QuadCount(), 3999);
    g.Flush();
    EXPECT_EQ(g.QuadCount(), 0);
    EXPECT_TRUE(SameRgb(PixelAtLogical(10.5f, 10.5f), {255, 0, 0}));
    EXPECT_TRUE(SameRgb(PixelAtLogical(125.f, 125.f), {0, 0, 0}));

    // The same quad as the dropped one: it is now taken and drawn, so only the limit kept it out
    // before.
    g.paintModule(Quad(100, 100, 50, 50, white->m_texture, 0x00FF00));
    EXPECT_EQ(g.QuadCount(), 1);
    g.Flush();
    EXPECT_TRUE(SameRgb(PixelAtLogical(125.f, 125.f), {0, 255, 0}));
    g.Flush(); // an empty flush draws nothing and keeps the batch empty
    EXPECT_EQ(g.QuadCount(), 0);
}

// The quads overlap between x 130 and 160, all in one batch. On black, one quad at 0.5 gives 255 x
// 0.5, about 128; the second over it gives 127.5 + 128 x 0.5, about 191. One alpha shared by the
// batch would also fade the third quad, which must stay at 255.
TEST_F(DrawingLayer, EveryFadedQuadBlendsWithItsOwnAlpha)
{
    xpr::UIImagePtr white = SolidTexture({255, 255, 255, 255});
    ASSERT_NE(white, nullptr);
    xpr::Graphics2D& g = Graphics();
    g.paintModule(Faded(Quad(100, 100, 60, 60, white->m_texture, 0xFF0000), 0.5f));
    g.paintModule(Faded(Quad(130, 100, 60, 60, white->m_texture, 0xFF0000), 0.5f));
    g.paintModule(Quad(100, 300, 60, 60, white->m_texture, 0xFF0000)); // no alpha flag: opaque
    g.Flush();
    EXPECT_TRUE(SameRgb(PixelAtLogical(110.f, 130.f), {128, 0, 0})); // the first alone
    EXPECT_TRUE(SameRgb(PixelAtLogical(145.f, 130.f), {191, 0, 0})); // the second over the first
    EXPECT_TRUE(SameRgb(PixelAtLogical(180.f, 130.f), {128, 0, 0})); // the second alone
    EXPECT_TRUE(SameRgb(PixelAtLogical(130.f, 330.f), {255, 0, 0}));
}

TEST_F(DrawingLayer, QuadsTakeTheirColourOrVertexColoursAndDimUnderTheShownPanel)
{
    xpr::UIImagePtr white = SolidTexture({255, 255, 255, 255});
    ASSERT_NE(white, nullptr);
    // All four corners have the same blue, so every pixel of the quad has it whatever the
    // interpolation does. It replaces the quad's own green.
    const xpr::VertexColorFloat blue[4] = {
        {0.f, 0.f, 1.f, 1.f}, {0.f, 0.f, 1.f, 1.f}, {0.f, 0.f, 1.f, 1.f}, {0.f, 0.f, 1.f, 1.f}};
    struct Case
    {
        bool panelOpen;
        bool panelPainted;
        bool vertexColors;
        Rgba want;
    };
    // An open panel alone does not dim anything; it must have been painted too. Then the colour is
    // halved, 255 to about 128.
    for (const Case c :
         {Case{false, false, false, {0, 255, 0, 255}}, Case{true, false, false, {0, 255, 0, 255}},
          Case{true, true, false, {0, 128, 0, 255}}, Case{false, false, true, {0, 0, 255, 255}}})
    {
        SCOPED_TRACE(::testing::Message() << c.panelOpen << c.panelPainted << c.vertexColors);
        ClearBlack();
        m_xpr->m_panelOpen = c.panelOpen;
        m_xpr->m_panelPainted = c.panelPainted;
        xpr::ModuleQuad q = Quad(50, 50, 40, 40, white->m_texture, 0x00FF00);
        if (c.vertexColors)
            q.vertexColors = blue;
        Graphics().paintModule(q);
        Graphics().paintModule(
            Quad(150, 50, 40, 40, white->m_texture, 0x00FF00)); // after it: no vertex colours
        Graphics().Flush();
        EXPECT_TRUE(SameRgb(PixelAtLogical(70.f, 70.f), c.want));
        // Green alone is enough here: it would be 0 if the blue corners of the first quad had
        // carried over, and it is 128 when dimmed.
        EXPECT_EQ(PixelAtLogical(170.f, 70.f)[1], c.panelOpen && c.panelPainted ? 128 : 255);
    }
}

TEST_F(DrawingLayer, TextureCoordinatesPickTheAtlasPart)
{
    // Red in columns 0 to 7 and blue in 8 to 15, so the halves meet exactly at the texture
    // coordinate 0.5.
    xpr::UIImagePtr atlas =
        promotiontest::PatternTexture(16, 4,
                                      [](int x, int) {
                                          return x < 8 ? Rgba{255, 0, 0, 255} : Rgba{0, 0, 255, 255};
                                      });
    ASSERT_NE(atlas, nullptr);
    xpr::ModuleQuad q = Quad(40, 40, 40, 40, atlas->m_texture);
    // 1 / 2 in fixed point is exactly 32768, so there is no rounding at the border between the
    // halves.
    q.left = xpr::fixed(1) / xpr::fixed(2); // the right half
    Graphics().paintModule(q);
    // The same object is changed before the Flush. The first quad still comes out blue, so
    // paintModule has to take over the values when it is called.
    q.x = 140;
    q.left = xpr::fixed(0);
    q.right = xpr::fixed(1) / xpr::fixed(2); // the left half
    Graphics().paintModule(q);
    Graphics().Flush();
    EXPECT_TRUE(SameRgb(PixelAtLogical(50.f, 60.f), {0, 0, 255}));
    EXPECT_TRUE(SameRgb(PixelAtLogical(70.f, 60.f), {0, 0, 255}));
    EXPECT_TRUE(SameRgb(PixelAtLogical(150.f, 60.f), {255, 0, 0}));
    EXPECT_TRUE(SameRgb(PixelAtLogical(170.f, 60.f), {255, 0, 0}));
}

TEST_F(DrawingLayer, AFlushPutsBackTheBindingAndTheMatrices)
{
    xpr::UIImagePtr white = SolidTexture({255, 255, 255, 255});
    xpr::UIImagePtr other = SolidTexture({1, 2, 3, 255});
    ASSERT_NE(white, nullptr);
    ASSERT_NE(other, nullptr);
    // Each state is set to something a flush would hardly leave by chance: another texture, a
    // shifted projection and the texture matrix mode. Forgetting to restore one of them then
    // shows.
    glBindTexture(GL_TEXTURE_2D, other->m_texture);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glTranslatef(1.f, 2.f, 3.f);
    glMatrixMode(GL_TEXTURE);
    GLfloat before[16];
    // Reads the projection by its name, which works although the texture matrix is the current
    // one.
    glGetFloatv(GL_PROJECTION_MATRIX, before);

    Graphics().paintModule(Quad(0, 0, 10, 10, white->m_texture));
    Graphics().Flush();

    GLint binding = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &binding);
    EXPECT_EQ(static_cast<unsigned int>(binding), other->m_texture);
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_TEXTURE);
    GLfloat after[16];
    glGetFloatv(GL_PROJECTION_MATRIX, after);
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(after[i], before[i]) << i;
    // OpenGL keeps an error until it is read, so this also covers the calls before the flush.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(DrawingLayer, ClearScreenFillsLightGrey)
{
    Graphics().ClearScreen();
    // 204 is 0.8 x 255.
    EXPECT_TRUE(SameRgb(Pixel(10, 10), {204, 204, 204}));
    // After the clear, writing to the alpha channel is off while red can still be written, so
    // later draws leave the surface's alpha as it is.
    GLboolean mask[4] = {};
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    EXPECT_TRUE(mask[0]);
    EXPECT_FALSE(mask[3]);
}

TEST_F(DrawingLayer, UnbatchedShapesDrawInTheCurrentColourAndLeaveTexturingOn)
{
    xpr::Graphics2D& g = Graphics();
    // Here the colour is 0xRRGGBBAA: red with full alpha.
    g.setColor(0xFF0000FF);
    EXPECT_FLOAT_EQ(g.m_red, 1.f);
    EXPECT_FLOAT_EQ(g.m_alpha, 1.f);
    g.BeginRendering();
    g.FillRect(20, 20, 40, 30);
    // Takes two opposite corners where FillRect takes a corner and a size, so this rectangle is 40
    // x 30 as well.
    g.FillRectPointToPoint(100, 20, 140, 50);
    g.DrawRect(20, 100, 40, 40);
    g.DrawLine(100, 120, 160, 120);
    g.DrawCircle(30, 18, 200, 300, 0x00FF00FF);
    g.EndRendering();
    // The untextured shapes have to switch texturing off; if it stayed off, textured draws after
    // them would lose their texture.
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
    EXPECT_EQ(g.m_color, 0xFF0000FFu); // the circle's colour is its own

    EXPECT_TRUE(SameRgb(PixelAtLogical(40.f, 35.f), {255, 0, 0}));
    EXPECT_TRUE(SameRgb(PixelAtLogical(65.f, 35.f), {0, 0, 0}));
    EXPECT_TRUE(SameRgb(PixelAtLogical(120.f, 35.f), {255, 0, 0}));
    EXPECT_TRUE(SameRgb(PixelAtLogical(40.f, 120.f), {0, 0, 0})); // inside the outline
    // Lines lie on pixel edges here: one of the two rows beside them is lit.
    EXPECT_EQ(PixelAtLogical(19.5f, 120.f)[0] + PixelAtLogical(20.5f, 120.f)[0], 255);
    // The sum of the two rows' red must be exactly 255: 0 would mean no line at all, and 510 a
    // line two rows thick.
    EXPECT_EQ(PixelAtLogical(130.f, 119.5f)[0] + PixelAtLogical(130.f, 120.5f)[0], 255);
    // The centre and points about 25 units from it in five directions, all within the radius of
    // 30. This shows that the circle is filled, not just outlined.
    for (const auto& p : {std::pair<float, float>{200.f, 300.f},
                          {225.f, 300.f},
                          {175.f, 300.f},
                          {200.f, 275.f},
                          {200.f, 325.f},
                          {218.f, 318.f}})
        EXPECT_TRUE(SameRgb(PixelAtLogical(p.first, p.second), {0, 255, 0})) << p.first << ", " << p.second;
    // 36 units from the centre, so beyond the radius.
    EXPECT_TRUE(SameRgb(PixelAtLogical(236.f, 300.f), {0, 0, 0}));
    EXPECT_TRUE(SameRgb(PixelAtLogical(200.f, 336.f), {0, 0, 0}));
}

TEST_F(DrawingLayer, DrawTextureUsesTheCurrentColourAndTheAlphaByte)
{
    xpr::UIImagePtr white = SolidTexture({255, 255, 255, 255});
    ASSERT_NE(white, nullptr);
    // The corners run around the texture: the second gets u = 1, the third both and the fourth v =
    // 1, while the values not set keep their defaults.
    xpr::TexQuadrateFloat all;
    all.points[1].u = 1.f;
    all.points[2] = {1.f, 1.f};
    all.points[3].v = 1.f;
    xpr::Graphics2D& g = Graphics();
    g.setColor(0x0000FF80); // alpha 128 / 255
    g.BeginRendering();
    // An alpha byte of 255 means "no value of its own", so the 128 from setColor applies: blue 255
    // x 128 / 255 = 128.
    g.DrawTexture(white->m_texture, 20, 20, 40, 40, all, 255); // the current alpha
    // Another value replaces the current alpha and is not multiplied by it: the blue is 64, where
    // a product would give 32.
    g.DrawTexture(white->m_texture, 100, 20, 40, 40, all, 64);
    g.EndRendering();
    EXPECT_TRUE(SameRgb(PixelAtLogical(40.f, 40.f), {0, 0, 128}));
    EXPECT_TRUE(SameRgb(PixelAtLogical(120.f, 40.f), {0, 0, 64}));
}

} // namespace
