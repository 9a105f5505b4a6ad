// The filter engine's rasters: the Gaussian kernel, separable blurs of alpha
// and RGBA rasters with the result always in the destination, clipping at the
// edges, radii below one, shadow, copy, clear, blend and the destination sizes.
#include "gameswf/filter_engine.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace
{
using gameswf::filter;
using gameswf::filter_engine;
using gameswf::raster;

raster View(std::vector<uint8_t>& pixels, int w, int h, int bpp)
{
    raster r;
    r.m_base = pixels.data();
    r.m_width = w;
    r.m_height = h;
    r.m_pitch = w * bpp;
    r.m_bytes_per_pixel = bpp;
    return r;
}

filter Blur(float x, float y)
{
    filter f;
    f.m_type = filter::BLUR;
    f.m_blur_x = x;
    f.m_blur_y = y;
    return f;
}

TEST(FilterEngineTest, KernelIsSymmetricPeakedAndSumsToOne)
{
    for (int r = 1; r <= 8; ++r)
    {
        SCOPED_TRACE(r);
        std::vector<float> w(static_cast<size_t>(2 * r + 1));
        gameswf::gaussian_kernel(w.data(), r);
        EXPECT_NEAR(std::accumulate(w.begin(), w.end(), 0.f), 1.f, 1e-5f);
        for (int i = 0; i < r; ++i)
        {
            EXPECT_FLOAT_EQ(w[static_cast<size_t>(i)], w[static_cast<size_t>(2 * r - i)]);
            EXPECT_LT(w[static_cast<size_t>(i)], w[static_cast<size_t>(i + 1)]);
        }
    }
    float single[1] = {0.f};
    gameswf::gaussian_kernel(single, 0);
    EXPECT_FLOAT_EQ(single[0], 1.f);
}

TEST(FilterEngineTest, ImpulseBlursSymmetricallyIntoTheDestination)
{
    const int n = 15, c = 7;
    std::vector<uint8_t> src(n * n, 0), dst(n * n, 0);
    src[c * n + c] = 255;
    const std::vector<uint8_t> original = src;
    const filter f = Blur(3.f, 3.f);
    filter_engine engine;
    filter_engine::params p{&f, View(src, n, n, 1), View(dst, n, n, 1)};
    engine.apply(p);
    EXPECT_EQ(src, original); // the source is left alone
    EXPECT_GT(dst[c * n + c], 0);
    EXPECT_EQ(dst[0], 0); // beyond the radius
    for (int d = 1; d <= 3; ++d)
    {
        EXPECT_EQ(dst[c * n + c - d], dst[c * n + c + d]);
        EXPECT_EQ(dst[(c - d) * n + c], dst[(c + d) * n + c]);
        EXPECT_EQ(dst[(c - d) * n + c], dst[c * n + c - d]);
        EXPECT_LT(dst[c * n + c + d], dst[c * n + c + d - 1]);
    }
    int sum = 0;
    for (uint8_t v : dst)
        sum += v;
    EXPECT_NEAR(sum, 255, 40); // truncation loses a little
}

TEST(FilterEngineTest, RadiiBelowOneSkipTheirPassAndStillFillTheDestination)
{
    const struct
    {
        float x, y;
        bool spreads_x, spreads_y;
    } cases[] = {{0.f, 0.f, false, false}, {0.5f, 0.9f, false, false}, {2.f, 0.f, true, false},
                 {0.f, 2.f, false, true}, {2.f, 2.f, true, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << " " << c.y);
        const int n = 9, m = 4;
        std::vector<uint8_t> src(n * n, 0), dst(n * n, 0);
        src[m * n + m] = 200;
        const filter f = Blur(c.x, c.y);
        filter_engine engine;
        filter_engine::params p{&f, View(src, n, n, 1), View(dst, n, n, 1)};
        engine.apply(p);
        EXPECT_GT(dst[m * n + m], 0);
        EXPECT_EQ(dst[m * n + m + 1] > 0, c.spreads_x);
        EXPECT_EQ(dst[(m + 1) * n + m] > 0, c.spreads_y);
        if (!c.spreads_x && !c.spreads_y)
        {
            EXPECT_EQ(dst, src); // copied
        }
    }
}

TEST(FilterEngineTest, EdgesClipTheKernelAndTransparentPixelsAddNothing)
{
    // An impulse in the corner: the window is cut, nothing is read outside.
    std::vector<uint8_t> src(5 * 5, 0), dst(5 * 5, 0);
    src[0] = 255;
    const filter f = Blur(4.f, 4.f);
    filter_engine engine;
    filter_engine::params p{&f, View(src, 5, 5, 1), View(dst, 5, 5, 1)};
    engine.apply(p);
    EXPECT_GT(dst[0], 0);
    EXPECT_GT(dst[4], 0); // the far end of the row, inside the radius
    EXPECT_GT(dst[0], dst[4]);

    // RGBA: a transparent red pixel beside an opaque blue one gives no red.
    std::vector<uint8_t> rgba(3 * 1 * 4, 0), out(3 * 4, 0);
    const uint8_t clear_red[4] = {255, 0, 0, 0}, blue[4] = {0, 0, 255, 255};
    std::copy(clear_red, clear_red + 4, rgba.begin());
    std::copy(blue, blue + 4, rgba.begin() + 4);
    std::copy(clear_red, clear_red + 4, rgba.begin() + 8);
    const filter h = Blur(1.f, 0.f);
    filter_engine::params q{&h, View(rgba, 3, 1, 4), View(out, 3, 1, 4)};
    engine.apply(q);
    for (int x = 0; x < 3; ++x)
    {
        EXPECT_EQ(out[static_cast<size_t>(x) * 4], 0) << x;
        EXPECT_GT(out[static_cast<size_t>(x) * 4 + 3], 0) << x;
    }
    EXPECT_GT(out[6], 0);
}

TEST(FilterEngineTest, CopyClearBlendAndShadow)
{
    std::vector<uint8_t> a(4 * 2 * 4, 0), b(4 * 2 * 4, 0);
    for (size_t i = 0; i < a.size(); i += 4)
    {
        a[i] = 100; // premultiplied red at alpha 100
        a[i + 3] = 100;
        b[i + 2] = 200; // blue, opaque
        b[i + 3] = 255;
    }
    filter_engine::blend(View(a, 4, 2, 4), View(b, 4, 2, 4));
    EXPECT_EQ(b[0], 100);
    EXPECT_EQ(b[2], 200 * 155 / 255);
    EXPECT_EQ(b[3], 255);

    std::vector<uint8_t> copy(a.size(), 0);
    raster part = View(copy, 2, 2, 4); // the left half of the copy
    part.m_pitch = 4 * 4;
    filter_engine::copy(View(a, 4, 2, 4), part);
    EXPECT_EQ(copy[0], 100);
    EXPECT_EQ(copy[2 * 4], 0); // right of the area: untouched
    filter_engine::clear(View(copy, 4, 2, 4));
    EXPECT_EQ(std::count(copy.begin(), copy.end(), 0), static_cast<long>(copy.size()));

    // A shadow at distance 2 along x, in the filter's colour.
    std::vector<uint8_t> glyph(6 * 1 * 4, 0), shadow(6 * 4, 0);
    glyph[3] = 255;
    filter s;
    s.m_type = filter::DROP_SHADOW;
    s.m_color = 0x80102030u;
    s.m_distance = 2.f;
    filter_engine engine;
    filter_engine::params p{&s, View(glyph, 6, 1, 4), View(shadow, 6, 1, 4)};
    engine.apply_shadow(p);
    EXPECT_EQ(shadow[2 * 4 + 0], 0x10);
    EXPECT_EQ(shadow[2 * 4 + 2], 0x30);
    EXPECT_EQ(shadow[2 * 4 + 3], 0x80);
    EXPECT_EQ(shadow[3], 0);

    // The destination a filter needs: a shadow by its offset plus the blur.
    s.m_blur_x = 4.f;
    s.m_blur_y = 2.f;
    filter_engine::params sized{&s, View(glyph, 6, 1, 4), raster()};
    engine.prepare(sized);
    EXPECT_EQ(sized.m_dst.m_width, 6 + 2 + 4);
    EXPECT_EQ(sized.m_dst.m_height, 1 + 0 + 2);
    EXPECT_EQ(sized.m_dst.m_x, -2);
}

} // namespace
