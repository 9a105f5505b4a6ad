// Helpers of the promotion drawing tests: a controller with a headless
// context of a phone's surface size, the module's OpenGL state and screen
// scales set as XPR_init sets them, textures of one colour, and the surface
// pixels read back in the logical 320 x 480 space.
#pragma once

#include "PromotionFixture.h"

#include "promotion/src/drawing/Graphics2D.h"
#include "promotion/src/images/UIImage.h"

#include "support/EglContext.h"

#include <array>
#include <cstdint>
#include <memory>
#include <ostream>
#include <vector>

namespace promotiontest
{

using Rgba = std::array<uint8_t, 4>;

struct SurfaceSize
{
    int width; // landscape: the larger side
    int height;
};

// Red, green and blue within 3 of the wanted ones (alpha is not compared).
::testing::AssertionResult SameRgb(Rgba got, Rgba want);

// An uploaded texture of w x h texels, all of one colour.
xpr::UIImagePtr SolidTexture(Rgba color, int w = 4, int h = 4);
// An uploaded texture whose texel (x, y) is given by the function.
xpr::UIImagePtr PatternTexture(int w, int h, Rgba (*texel)(int x, int y));

// Logical points that one surface pixel shows, and back.
struct LogicalPoint
{
    float x;
    float y;
};

class DrawingFixture : public PromotionFixture
{
protected:
    // The surface the test draws on; 480 x 320 unless a test says otherwise.
    virtual SurfaceSize Surface() const { return {480, 320}; }

    void SetUp() override;
    void TearDown() override;

    xpr::Graphics2D& Graphics() const { return *m_xpr->m_graphics; }
    // Clears the surface to black, opaque unless alpha says otherwise.
    void ClearBlack(float alpha = 1.f) const;
    // The surface pixel (origin bottom left) of the logical point.
    Rgba PixelAtLogical(float x, float y) const;
    Rgba Pixel(int x, int y) const;
    // The centre of surface pixel (px, py) in logical units.
    LogicalPoint ToLogical(int px, int py) const;
    // The whole surface, rows bottom first.
    std::vector<uint8_t> ReadSurface() const { return m_egl->ReadRGBA(); }

    std::unique_ptr<testsupport::EglContext> m_egl;

private:
    int m_savedWidthScale = 0;
    int m_savedHeightScale = 0;
};

} // namespace promotiontest
