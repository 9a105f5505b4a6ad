// Helpers of the promotion image tests: decoding PNG bytes from memory, the
// texels of a decoded image, a headless context for the uploads, and reading
// a texture back by drawing it.
#pragma once

#include "PromotionFixture.h"

#include "promotion/src/images/UIImage.h"

#include "support/EglContext.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace promotiontest
{

using Texel = std::array<uint8_t, 4>; // RGBA; alpha 255 for RGB images

// getPNG over the bytes in memory; also gives the stream position after it.
xpr::UIImagePtr DecodePng(const std::vector<uint8_t>& bytes, int* positionAfter = nullptr);
// Texel (x, y) of the image's pixels (row 0 the picture's first row).
Texel TexelAt(const xpr::UIImage& image, int x, int y);
// The texture's texels as OpenGL samples them, read back by drawing the whole
// texture over a texWidth x texHeight viewport of the current context (row 0
// is t = 0, the picture's first row).
std::vector<Texel> ReadTexture(const xpr::UIImage& image);

// A promotion controller with a current headless context: the records'
// images can be uploaded. The controller (and every texture) goes before the
// context.
class RecordFixture : public PromotionFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    std::unique_ptr<testsupport::EglContext> m_egl;
};

} // namespace promotiontest
