// Covers drawn in 3D on the headless context and read back: the quad and its
// reflection, the dimming under the message panel, and the collision box that
// the drawing projects into the logical touch space, tapped where the cover
// was seen on surfaces of two sizes.
#include "PromotionDrawing.h"

#include "promotion/src/XPRAD.h"
#include "promotion/src/cXPR.h"
#include "promotion/src/drawing/XPRTexture.h"
#include "promotion/src/files/XPRLZMAFile.h"

#include "PngImageWriter.h"
#include "PromotionPackWriter.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <tuple>

using promotiontest::DrawingFixture;
using promotiontest::LogicalPoint;
using promotiontest::Rgba;
using promotiontest::SameRgb;
using promotiontest::SurfaceSize;
using xpr::XPRTexture;

namespace
{

constexpr int kUpright[2] = {169, 255}; // a portrait cover's picture, pixels
constexpr int kLying[2] = {255, 169};

// A white cover of w x h pixels, read from its image record.
std::unique_ptr<XPRTexture> WhiteCover(int w, int h, int orientation)
{
    tools::PngImage png;
    png.width = w;
    png.height = h;
    png.samples.assign(static_cast<size_t>(w) * h * 3, 255);
    const std::vector<uint8_t> bytes = tools::WriteGameRecordFile(tools::SimpleRecord(tools::WritePng(png)));
    xpr::XPRLZMAFile* file = xpr::XPRLZMAFile::OpenBuffer(bytes.data(), static_cast<int>(bytes.size()));
    if (!file)
        return nullptr;
    std::unique_ptr<XPRTexture> cover(XPRTexture::Create(*file, orientation));
    xpr::XPRLZMAFile::Close(file);
    return cover;
}

// The cover flow's projection (the controller's own).
void CoverFlowProjection()
{
    xpr::s_xprInstance->setOrientation();
}

// Where the pixels that a cover drew lie, in logical units.
struct Seen
{
    int pixels = 0;
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    float sumX = 0.f, sumY = 0.f;
    LogicalPoint Centre() const
    {
        return {sumX / static_cast<float>(pixels), sumY / static_cast<float>(pixels)};
    }
};

class CoverTap : public DrawingFixture, public ::testing::WithParamInterface<std::tuple<SurfaceSize, int>>
{
protected:
    SurfaceSize Surface() const override { return std::get<0>(GetParam()); }
    int Orientation() const { return std::get<1>(GetParam()); }
    std::unique_ptr<XPRTexture> MakeCover() const
    {
        const int* size = Orientation() == XPRTexture::kLandscape ? kLying : kUpright;
        return WhiteCover(size[0], size[1], Orientation());
    }
    // Draws the cover without its reflection and without blending, on a
    // surface of alpha 0: every pixel of the quad then has its alpha (a lying
    // picture fills only the top 169 of its 256 texture rows, so its colour
    // does not show the whole quad).
    Seen PaintAndSee(XPRTexture& cover, float x, float scale, float angle)
    {
        ClearBlack(0.f);
        CoverFlowProjection();
        glDisable(GL_BLEND);
        cover.paint(x, -90.f, 1.f, scale, angle, 1.f, 1.f, false);
        glEnable(GL_BLEND);
        const std::vector<uint8_t> rgba = ReadSurface();
        Seen seen;
        for (int py = 0; py < m_egl->Height(); ++py)
            for (int px = 0; px < m_egl->Width(); ++px)
                if (rgba[(static_cast<size_t>(py) * m_egl->Width() + px) * 4 + 3] > 128)
                {
                    const LogicalPoint p = ToLogical(px, py);
                    ++seen.pixels;
                    seen.minX = std::min(seen.minX, p.x);
                    seen.maxX = std::max(seen.maxX, p.x);
                    seen.minY = std::min(seen.minY, p.y);
                    seen.maxY = std::max(seen.maxY, p.y);
                    seen.sumX += p.x;
                    seen.sumY += p.y;
                }
        return seen;
    }
};

TEST_P(CoverTap, TheBoxLiesWhereTheDrawingPutsItsCorners)
{
    // The middle cover faces the viewer: logical x and y are then linear in
    // the cover's own x and y, and two drawn edges on each axis tell where
    // the box's corners must land.
    std::unique_ptr<XPRTexture> cover = MakeCover();
    ASSERT_NE(cover, nullptr);
    const Seen seen = PaintAndSee(*cover, 0.f, 1.3f * 0.9f, 0.f);
    ASSERT_TRUE(cover->HasCollisionBox());
    ASSERT_GT(seen.pixels, 100);

    const float w = static_cast<float>(cover->m_width);
    const float h = static_cast<float>(cover->m_height);
    // The quad: x from -w / 2 to w / 2, y from -0.45 h (the picture's top)
    // to h / 2. Which end is which on screen is what the read-back tells.
    const XPRTexture::Corner& c0 = cover->m_corners[0]; // the box's (-x, -y) corner
    const XPRTexture::Corner& c3 = cover->m_corners[3]; // (+x, +y)
    const bool xGrows = c3.x > c0.x;
    const bool yGrows = c3.y > c0.y;
    auto along = [](float low, float high, float at, float from, float to)
    { return low + (high - low) * (at - from) / (to - from); };
    const float left = xGrows ? seen.minX : seen.maxX;   // model x = -w / 2
    const float right = xGrows ? seen.maxX : seen.minX;  // model x = +w / 2
    const float top = yGrows ? seen.minY : seen.maxY;    // model y = -0.45 h
    const float bottom = yGrows ? seen.maxY : seen.minY; // model y = h / 2
    const bool lying = cover->isLandScape();
    const float halfX = lying ? 127.f : 84.f;
    const float halfY = lying ? 84.f : 127.f;
    const float c = (w - (lying ? 169.f : 255.f)) / 2.f;
    const float boxX0 = along(left, right, -halfX, -w / 2.f, w / 2.f);
    const float boxX1 = along(left, right, halfX, -w / 2.f, w / 2.f);
    const float boxY0 = along(top, bottom, c - halfY, -0.45f * h, h / 2.f);
    const float boxY1 = along(top, bottom, c + halfY, -0.45f * h, h / 2.f);
    constexpr float kTolerance = 3.f; // logical units: a pixel's edge on each side
    EXPECT_NEAR(cover->m_corners[0].x, boxX0, kTolerance);
    EXPECT_NEAR(cover->m_corners[0].y, boxY0, kTolerance);
    EXPECT_NEAR(cover->m_corners[1].x, boxX1, kTolerance);
    EXPECT_NEAR(cover->m_corners[1].y, boxY0, kTolerance);
    EXPECT_NEAR(cover->m_corners[2].x, boxX0, kTolerance);
    EXPECT_NEAR(cover->m_corners[2].y, boxY1, kTolerance);
    EXPECT_NEAR(cover->m_corners[3].x, boxX1, kTolerance);
    EXPECT_NEAR(cover->m_corners[3].y, boxY1, kTolerance);
}

TEST_P(CoverTap, ATapOnASideCoverAsDrawnHitsItsBoxAndTenUnitsBesideItMisses)
{
    std::unique_ptr<XPRTexture> cover = MakeCover();
    ASSERT_NE(cover, nullptr);
    EXPECT_FALSE(cover->pointInRect(0.f, 0.f));               // never drawn: no box yet
    const Seen seen = PaintAndSee(*cover, 120.f, 0.9f, 20.f); // the right neighbour
    ASSERT_GT(seen.pixels, 100);
    const LogicalPoint centre = seen.Centre();
    SCOPED_TRACE(::testing::Message() << "drawn centre " << centre.x << ", " << centre.y);

    EXPECT_TRUE(cover->pointInRect(centre.x, centre.y));
    EXPECT_FALSE(cover->pointInRect(seen.maxX + 10.f, centre.y));
    EXPECT_FALSE(cover->pointInRect(seen.minX - 10.f, centre.y));

    m_xpr->m_state = xpr::cXPR::kStateBrowse;
    EXPECT_TRUE(cover->pointInRect(centre.x, centre.y));
    m_xpr->m_state = xpr::cXPR::kStateUnloading;
    EXPECT_FALSE(cover->pointInRect(centre.x, centre.y));
}

INSTANTIATE_TEST_SUITE_P(Surfaces, CoverTap,
                         ::testing::Combine(::testing::Values(SurfaceSize{480, 320}, SurfaceSize{800, 480}),
                                            ::testing::Values(XPRTexture::kPortrait, XPRTexture::kLandscape)),
                         [](const ::testing::TestParamInfo<std::tuple<SurfaceSize, int>>& info)
                         {
                             const SurfaceSize s = std::get<0>(info.param);
                             return std::to_string(s.width) + "x" + std::to_string(s.height) +
                                    (std::get<1>(info.param) == XPRTexture::kLandscape ? "Landscape"
                                                                                       : "Portrait");
                         });

// Covers in a plain projection: one model unit is one pixel of an 800 x 480
// surface, y up, and the cover stands at (400, 150).
class Cover : public DrawingFixture
{
protected:
    SurfaceSize Surface() const override { return {800, 480}; }
    void SetUp() override
    {
        DrawingFixture::SetUp();
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrthof(0.f, 800.f, 0.f, 480.f, -1000.f, 1000.f);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glViewport(0, 0, 800, 480);
    }
    // The lowest and highest rows of column x that were drawn on (alpha above
    // 0 on a surface cleared to alpha 0), and the columns of row y.
    std::pair<int, int> LitRows(int x) const
    {
        int low = -1;
        int high = -1;
        for (int y = 0; y < 480; ++y)
            if (Pixel(x, y)[3] > 0)
            {
                if (low < 0)
                    low = y;
                high = y;
            }
        return {low, high};
    }
    std::pair<int, int> LitColumns(int y) const
    {
        int low = -1;
        int high = -1;
        for (int x = 0; x < 800; ++x)
            if (Pixel(x, y)[3] > 0)
            {
                if (low < 0)
                    low = x;
                high = x;
            }
        return {low, high};
    }
    static constexpr float kX = 400.f;
    static constexpr float kY = 150.f;
};

TEST_F(Cover, TheQuadAndItsReflectionSpanWhatTheBlendGives)
{
    struct Case
    {
        int width, height, orientation;
        float blend;
        float quadLeft, quadTop, quadBottom, reflectionEnd; // model units from the cover's position
    };
    // Blend 0: -0.45 h to h / 2, the reflection up to h, w wide, either way up.
    // Blend 1 (upright 169 x 255): 255 x 169 drawn, from 0.9 (127.5 - 169).
    const Case cases[] = {
        {169, 255, XPRTexture::kPortrait, 0.f, -84.5f, -114.75f, 127.5f, 255.f},
        {255, 169, XPRTexture::kLandscape, 0.f, -127.5f, -76.05f, 84.5f, 169.f},
        {169, 255, XPRTexture::kPortrait, 1.f, -127.5f, -37.35f, 127.5f, 212.f},
        {169, 255, XPRTexture::kPortrait, -3.f, -84.5f, -114.75f, 127.5f, 255.f}, // held to 0
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height << " blend " << c.blend);
        ClearBlack(0.f);
        std::unique_ptr<XPRTexture> cover = WhiteCover(c.width, c.height, c.orientation);
        ASSERT_NE(cover, nullptr);
        glDisable(GL_BLEND); // each pixel keeps the alpha drawn there
        cover->paint(kX, kY, 510.f, 1.f, 0.f, 1.f, 1.f, true, c.blend);
        glEnable(GL_BLEND);

        const std::pair<int, int> rows = LitRows(static_cast<int>(kX));
        EXPECT_NEAR(rows.first, kY + c.quadTop, 1.5);
        EXPECT_NEAR(rows.second, kY + c.reflectionEnd, 1.5);
        // The picture's top row is at the quad's top. An upright picture fills
        // its texture's rows: white down to where the reflection (half grey at
        // most) begins; a lying one fills the top 169 of 256.
        EXPECT_TRUE(
            SameRgb(Pixel(static_cast<int>(kX), static_cast<int>(kY + c.quadTop) + 2), {255, 255, 255}));
        if (c.orientation == XPRTexture::kPortrait)
        {
            EXPECT_TRUE(SameRgb(Pixel(static_cast<int>(kX), static_cast<int>(kY + c.quadBottom) - 4),
                                {255, 255, 255}));
            const Rgba reflection = Pixel(static_cast<int>(kX), static_cast<int>(kY + c.quadBottom) + 1);
            EXPECT_GT(reflection[0], 110);
            EXPECT_LT(reflection[0], 130);
        }
        const std::pair<int, int> columns = LitColumns(static_cast<int>(kY));
        EXPECT_NEAR(columns.first, kX + c.quadLeft, 1.5);
        EXPECT_NEAR(columns.second, kX - c.quadLeft - 1.f, 1.5);
    }
}

TEST_F(Cover, TheShadeAndBrightnessColourItAndTheShownPanelHalvesTheShade)
{
    std::unique_ptr<XPRTexture> cover = WhiteCover(kUpright[0], kUpright[1], XPRTexture::kPortrait);
    ASSERT_NE(cover, nullptr);
    struct Case
    {
        float shade;
        bool panelShown;
        uint8_t want;
    };
    for (const Case c : {Case{1.f, false, 255}, Case{0.25f, false, 64}, Case{1.f, true, 128}})
    {
        SCOPED_TRACE(::testing::Message() << c.shade << " " << c.panelShown);
        ClearBlack();
        m_xpr->m_panelOpen = c.panelShown;
        m_xpr->m_panelPainted = c.panelShown;
        glDisable(GL_BLEND);
        cover->paint(kX, kY, 510.f, 1.f, 0.f, 0.5f, c.shade, false);
        glEnable(GL_BLEND);
        EXPECT_TRUE(SameRgb(Pixel(static_cast<int>(kX), static_cast<int>(kY)), {c.want, c.want, c.want}));
        EXPECT_EQ(Pixel(static_cast<int>(kX), static_cast<int>(kY) + 200)[0], 0); // no reflection asked
    }
    // Brightness is the alpha: blended over black it scales the colour.
    ClearBlack();
    cover->paint(kX, kY, 510.f, 1.f, 0.f, 0.5f, 1.f, false);
    EXPECT_TRUE(SameRgb(Pixel(static_cast<int>(kX), static_cast<int>(kY)), {128, 128, 128}));
}

TEST_F(Cover, PaintingLeavesTheMatricesAndTheBindingAsTheyWere)
{
    std::unique_ptr<XPRTexture> cover = WhiteCover(kUpright[0], kUpright[1], XPRTexture::kPortrait);
    ASSERT_NE(cover, nullptr);
    GLfloat before[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, before);
    glBindTexture(GL_TEXTURE_2D, 0);
    cover->paint(kX, kY, 510.f, 2.f, 30.f, 1.f, 1.f, true);
    GLfloat after[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, after);
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(after[i], before[i]) << i;
    GLint binding = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &binding);
    EXPECT_EQ(binding, 0);
    EXPECT_FALSE(glIsEnabled(GL_COLOR_ARRAY));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace
