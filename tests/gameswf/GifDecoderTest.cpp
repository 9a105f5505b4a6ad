// GIF files of the GIF writer decode to the pixels they hold (plain,
// interlaced, 256 colours, a frame inside its screen with a transparent
// colour), and cut or corrupt files are refused with a reason.
#include "GifWriter.h"

#include "gameswf/gif_decoder.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
using tools::GifImage;

// The RGBA bytes the screen of a GIF shows: the frame's colours at its
// position, 0 for transparent pixels and the screen outside the frame.
std::vector<uint8_t> ScreenPixels(const GifImage& g)
{
    std::vector<uint8_t> out(static_cast<size_t>(g.screenWidth) * static_cast<size_t>(g.screenHeight) * 4, 0);
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x)
        {
            const int index = g.indices[static_cast<size_t>(y * g.width + x)];
            const int sx = g.left + x, sy = g.top + y;
            if (index == g.transparentIndex || sx >= g.screenWidth || sy >= g.screenHeight)
                continue;
            uint8_t* p = &out[static_cast<size_t>(sy * g.screenWidth + sx) * 4];
            p[0] = g.palette[static_cast<size_t>(index)][0];
            p[1] = g.palette[static_cast<size_t>(index)][1];
            p[2] = g.palette[static_cast<size_t>(index)][2];
            p[3] = 255;
        }
    return out;
}

std::unique_ptr<gameswf::image> Decode(const std::vector<uint8_t>& bytes, gameswf::tu_string* reason)
{
    return gameswf::decode_gif(bytes.data(), bytes.size(), reason);
}

GifImage ManyColours()
{
    GifImage g;
    g.screenWidth = g.width = 40;
    g.screenHeight = g.height = 20;
    for (int i = 0; i < 256; ++i)
        g.palette.push_back(
            {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i * 7)});
    for (int i = 0; i < g.width * g.height; ++i)
        g.indices.push_back(static_cast<uint8_t>((i * 3) % 256));
    return g;
}

GifImage Framed()
{
    GifImage g = tools::CheckerGif(5, 4);
    g.screenWidth = 9;
    g.screenHeight = 7;
    g.left = 3;
    g.top = 2;
    g.transparentIndex = 3;
    return g;
}

GifImage Interlaced()
{
    GifImage g = tools::CheckerGif(3, 11);
    g.interlaced = true;
    return g;
}

TEST(GifDecoderTest, FramesDecodeToTheirScreenPixels)
{
    const struct
    {
        const char* name;
        GifImage gif;
    } cases[] = {
        {"four colours", tools::CheckerGif(5, 3)},
        {"interlaced rows, every pass", Interlaced()},
        {"256 colours in 9-bit codes, many clear codes", ManyColours()},
        {"a frame inside its screen with a transparent colour", Framed()},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        gameswf::tu_string reason;
        std::unique_ptr<gameswf::image> im = Decode(tools::WriteGif(c.gif), &reason);
        ASSERT_NE(im, nullptr) << reason.c_str();
        EXPECT_EQ(im->m_kind, gameswf::image::RGBA);
        EXPECT_EQ(im->m_width, c.gif.screenWidth);
        EXPECT_EQ(im->m_height, c.gif.screenHeight);
        EXPECT_EQ(std::vector<uint8_t>(im->m_data.begin(), im->m_data.end()), ScreenPixels(c.gif));
    }
}

TEST(GifDecoderTest, EveryCutOfAFileIsRefusedUntilOnlyTheTrailerIsMissing)
{
    const std::vector<uint8_t> whole = tools::WriteGif(Framed());
    for (size_t n = 0; n + 1 < whole.size(); ++n)
    {
        SCOPED_TRACE(n);
        gameswf::tu_string reason;
        EXPECT_EQ(Decode(std::vector<uint8_t>(whole.begin(), whole.begin() + n), &reason), nullptr);
        EXPECT_NE(std::string(reason.c_str()).find("GIF"), std::string::npos) << reason.c_str();
    }
    gameswf::tu_string reason;
    EXPECT_NE(Decode(std::vector<uint8_t>(whole.begin(), whole.end() - 1), &reason), nullptr);
}

TEST(GifDecoderTest, CorruptFilesAreRefusedWithTheirReason)
{
    // The checker's layout: header 6, screen 7, colour table 12 bytes, the
    // frame's descriptor at 25 (height at 32), code size at 35, its first
    // block's length at 36 and the codes from 37.
    const std::vector<uint8_t> checker = tools::WriteGif(tools::CheckerGif(4, 2));
    const auto patched = [&checker](std::function<void(std::vector<uint8_t>&)> change)
    {
        std::vector<uint8_t> bytes = checker;
        change(bytes);
        return bytes;
    };
    const struct
    {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* reason;
    } cases[] = {
        {"no colour table anywhere",
         patched(
             [](std::vector<uint8_t>& b)
             {
                 b[10] &= 0x7F;
                 b.erase(b.begin() + 13, b.begin() + 25);
             }),
         "no colour table"},
        {"a frame taller than its codes", patched([](std::vector<uint8_t>& b) { b[32] = 4; }),
         "does not decode"},
        {"a code the table does not hold yet", patched([](std::vector<uint8_t>& b) { b[37] |= 7 << 3; }),
         "does not decode"},
        {"a screen larger than the player decodes",
         patched(
             [](std::vector<uint8_t>& b)
             {
                 b[6] = b[8] = 0x88;
                 b[7] = b[9] = 0x13; // 5000 x 5000
             }),
         "too large"},
        {"a frame of no pixels", patched([](std::vector<uint8_t>& b) { b[30] = b[31] = 0; }), "too large"},
        {"no frame before the trailer",
         patched(
             [](std::vector<uint8_t>& b)
             {
                 b.resize(25);
                 b.push_back(0x3B);
             }),
         "holds no frame"},
        {"a signature that is not GIF87a or GIF89a", patched([](std::vector<uint8_t>& b) { b[4] = 'x'; }),
         "does not decode"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        gameswf::tu_string reason;
        EXPECT_EQ(Decode(c.bytes, &reason), nullptr);
        EXPECT_NE(std::string(reason.c_str()).find(c.reason), std::string::npos) << reason.c_str();
    }
}

} // namespace
