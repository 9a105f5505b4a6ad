/*
 * Builds a small sprite and its atlas in memory, writes sprites to the data folder, loads them
 * back and reads out the quads held in the drawing batch. A test passes its sprite to Write, then
 * calls Load with the same name. Held copies from the batch that Graphics() gives and leaves it as
 * it was.
 */
#include "PromotionSprites.h"

namespace promotiontest
{

tools::PngImage SpriteAtlas()
{
    tools::PngImage png;
    png.width = 16;
    png.height = 8;
    png.colorType = 6;
    for (int y = 0; y < png.height; ++y)
        for (int x = 0; x < png.width; ++x)
        {
            const bool red = x < 4;
            const bool green = x >= 4 && x < 8;
            png.samples.insert(png.samples.end(),
                               {static_cast<uint16_t>(red ? 255 : 0), static_cast<uint16_t>(green ? 255 : 0),
                                static_cast<uint16_t>(x >= 8 ? 255 : 0), 255});
        }
    return png;
}

tools::PromotionSprite SmallSprite()
{
    tools::PromotionSprite sprite = tools::FramePerModuleSprite({{0, 0, 0, 8, 8}, {0, 8, 0, 8, 8}});
    // The sprite already holds frame modules 0 and 1, one for each module, so these two land at 2
    // and 3. That is the range which first = 2 and count = 2 select below.
    sprite.frameModules.push_back({0, 0, 0, 0});
    sprite.frameModules.push_back({1, 8, 0, 0});
    tools::PromotionSpriteFrame both;
    both.count = 2;
    both.first = 2;
    sprite.frames.push_back(both);
    sprite.animFrames = {{0, 3, 0, 0, 0}, {1, 1, 0, 0, 0}, {2, 2, 0, 0, 0}};
    sprite.animations = {{3, 0}};
    return sprite;
}

void SpriteFixture::Write(const std::string& name, const tools::PromotionSprite& sprite,
                          const tools::PngImage* atlas) const
{
    ASSERT_TRUE(tools::WritePromotionSpriteFiles(DataDir(), name, sprite, atlas));
}

int SpriteFixture::Load(const std::string& name, bool images)
{
    m_sprite.setGraphics(&Graphics());
    return m_sprite.loadSprite(name.c_str(), DataDir().c_str(), images);
}

std::vector<HeldQuad> SpriteFixture::Held() const
{
    const xpr::Graphics2D& g = Graphics();
    std::vector<HeldQuad> quads;
    for (int q = 0; q < g.QuadCount(); ++q)
    {
        // Each quad takes twelve values, three for each of its four corners, so corner 2 starts at
        // v[6].
        const int16_t* v = &g.m_vertices[static_cast<size_t>(q) * 12];
        const xpr::TexQuadrateFixed& uv = g.m_texCoords[q];
        auto f = [](xpr::fixed value) { return static_cast<float>(value.raw()) / xpr::fixed::kOne; };
        quads.push_back({v[0], v[1], v[6], v[7], f(uv.points[0].u), f(uv.points[0].v), f(uv.points[2].u),
                         f(uv.points[2].v), g.m_colors[q], (g.m_flags[q] & xpr::GraphicsXD::kAlphaFlag) != 0,
                         g.m_alphas[q]});
    }
    return quads;
}

} // namespace promotiontest
