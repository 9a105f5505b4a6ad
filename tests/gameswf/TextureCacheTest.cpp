// The glyph atlases' region allocation: cell sizes, subdivision, 512 one-cell
// regions in a 512 x 256 atlas, least-recently-used recycling with its
// generation, reset, and the RGBA image a render-target request falls back to.
#include "MemoryBitmapHandler.h"

#include "gameswf/texture_cache.h"

#include <gtest/gtest.h>

namespace
{
using gameswf::texture_cache;
using gameswf_test::MemoryBitmap;
using gameswf_test::MemoryBitmapHandler;

struct HandlerScope
{
    MemoryBitmapHandler handler;
    HandlerScope() { gameswf::set_render_handler(&handler); }
    ~HandlerScope() { gameswf::set_render_handler(nullptr); }
};

TEST(TextureCacheTest, SizesRiseToWholeCells)
{
    const struct
    {
        int w, h, cw, ch;
    } cases[] = {{10, 12, 16, 16}, {17, 12, 32, 16}, {0, 0, 16, 16}, {16, 16, 16, 16}, {33, 1, 48, 16}};
    for (const auto& c : cases)
    {
        int w = c.w, h = c.h;
        texture_cache::get_region_size_requirement(&w, &h);
        EXPECT_EQ(w, c.cw) << c.w;
        EXPECT_EQ(h, c.ch) << c.h;
    }
    texture_cache odd(100, 40, texture_cache::FORMAT_ALPHA);
    EXPECT_EQ(odd.get_width(), 112);
    EXPECT_EQ(odd.get_height(), 48);
}

TEST(TextureCacheTest, RegionsSubdivideTheFreeSpace)
{
    texture_cache cache(64, 32, texture_cache::FORMAT_ALPHA);
    texture_cache::region* one = cache.find_available_region(16, 16); // a 10 x 12 glyph
    ASSERT_NE(one, nullptr);
    texture_cache::region* two = cache.find_available_region(32, 16); // a 17 x 12 glyph
    ASSERT_NE(two, nullptr);
    const auto a = cache.get_region_bounds(one), b = cache.get_region_bounds(two);
    EXPECT_EQ(a.m_x0, 0);
    EXPECT_EQ(a.m_x1, 16);
    EXPECT_EQ(b.m_x0, 16); // side by side
    EXPECT_EQ(b.m_x1, 48);
    EXPECT_EQ(b.m_y0, 0);
    // The narrowest fitting free region is taken: the one cell left of row 0.
    texture_cache::region* three = cache.find_available_region(16, 16);
    EXPECT_EQ(cache.get_region_bounds(three).m_x0, 48);
    EXPECT_EQ(cache.get_region_bounds(three).m_y0, 0);
    EXPECT_EQ(cache.find_available_region(80, 16), nullptr); // wider than the atlas
    cache.verify_integrity();
}

TEST(TextureCacheTest, FullAtlasRecyclesTheLeastRecentlyUsedRegion)
{
    texture_cache cache(512, 256, texture_cache::FORMAT_ALPHA);
    const uint64_t start = cache.get_generation();
    texture_cache::key k;
    int regions = 0;
    texture_cache::region* first = nullptr;
    while (texture_cache::region* r = cache.find_available_region(16, 16))
    {
        k.m_code = static_cast<uint32_t>(regions++);
        cache.touch(r);
        cache.insert(k, r);
        if (!first)
            first = r;
    }
    EXPECT_EQ(regions, 512);
    EXPECT_EQ(cache.get_used_count(), 512u);
    EXPECT_EQ(cache.get_generation(), start); // nothing on screen was recycled yet
    cache.verify_integrity();

    // Glyph 0 is used again: glyph 1 is now the least recently used.
    cache.touch(first);
    texture_cache::region* reused = cache.find_used_region(16, 16);
    ASSERT_NE(reused, nullptr);
    texture_cache::key second;
    second.m_code = 1;
    EXPECT_EQ(cache.find(second), nullptr); // evicted
    EXPECT_NE(cache.find(k), nullptr);
    EXPECT_NE(cache.get_generation(), start);
    EXPECT_EQ(cache.find_used_region(32, 32), nullptr); // no used region is that large

    const uint64_t before_reset = cache.get_generation();
    cache.reset();
    EXPECT_GT(cache.get_generation(), before_reset);
    EXPECT_EQ(cache.get_used_count(), 0u);
    EXPECT_EQ(cache.get_free_count(), 1u);
    EXPECT_NE(cache.find_available_region(512, 256), nullptr);
}

TEST(TextureCacheTest, TextureComesFromTheBackEndAndRenderTargetsFallBackToRgba)
{
    texture_cache no_handler(32, 32, texture_cache::FORMAT_ALPHA);
    EXPECT_EQ(no_handler.get_bitmap(), nullptr);
    EXPECT_EQ(no_handler.lock(), nullptr);

    HandlerScope scope;
    texture_cache alpha(32, 32, texture_cache::FORMAT_ALPHA);
    auto* a = static_cast<MemoryBitmap*>(alpha.get_bitmap());
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->bytes_per_pixel(), 1);
    EXPECT_TRUE(a->writable);

    texture_cache target(32, 32, texture_cache::FORMAT_RGBA, true);
    auto* t = static_cast<MemoryBitmap*>(target.get_bitmap());
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(scope.handler.target_requests, 1);
    EXPECT_EQ(t->bytes_per_pixel(), 4);

    // Locking an unused atlas clears it; unlock uploads once.
    uint8_t* p = alpha.lock();
    ASSERT_NE(p, nullptr);
    p[5] = 9;
    alpha.unlock();
    EXPECT_EQ(a->uploads, 1);
    alpha.unlock(); // not locked: nothing
    EXPECT_EQ(a->uploads, 1);
    EXPECT_EQ(alpha.lock()[5], 0);
    alpha.unlock();
}

} // namespace
