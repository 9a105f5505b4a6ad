// Writes the seed corpus of fuzz_xpr_sprite into the folder given as argument:
// a small interface sprite with animations, nested frames (8 deep, and a
// cycle), mirrored frame modules, a font-like sprite, counts that lie, and
// cut files.
#include "PromotionSpriteWriter.h"

#include "SeedCorpus.h"

#include <vector>

namespace
{
tools::PromotionSprite Interface()
{
    tools::PromotionSprite sprite =
        tools::FramePerModuleSprite({{0, 0, 0, 8, 8}, {1, 8, 0, 8, 8}, {2, 0, 8, 16, 4}});
    sprite.frameModules.push_back({0, 3, -2, 1});
    sprite.frameModules.push_back({1, 0, 0, 0x10});
    tools::PromotionSpriteFrame frame;
    frame.count = 2;
    frame.first = 3;
    sprite.frames.push_back(frame);
    sprite.animFrames = {{0, 3, 0, 0, 0}, {1, 1, 2, 2, 1}, {3, 2, -1, 0, 2}};
    sprite.animations = {{3, 0}, {1, 2}};
    return sprite;
}

tools::PromotionSprite Chain(int depth, bool cycle)
{
    tools::PromotionSprite sprite;
    sprite.modules = {{0, 0, 0, 4, 4}};
    for (int f = 0; f < depth; ++f)
    {
        const bool last = f == depth - 1;
        const uint16_t next = static_cast<uint16_t>(last ? 0 : f + 1); // the last one holds (or nests) 0
        sprite.frameModules.push_back({next, 1, 1, static_cast<uint16_t>(last && !cycle ? 0 : 0x10)});
        tools::PromotionSpriteFrame frame;
        frame.count = 1;
        frame.first = static_cast<uint16_t>(f);
        sprite.frames.push_back(frame);
    }
    return sprite;
}

tools::PromotionSprite Font()
{
    std::vector<tools::PromotionSpriteModule> glyphs;
    for (int g = 0; g < 40; ++g)
        glyphs.push_back({0, static_cast<int16_t>(g * 6), 0, 6, 9});
    tools::PromotionSprite sprite = tools::FramePerModuleSprite(glyphs);
    tools::PromotionSpriteFrame all;
    all.count = 40;
    sprite.frames.push_back(all);
    return sprite;
}
} // namespace

SeedList MakeSeeds()
{
    tools::PromotionSprite lying = Interface();
    lying.countOverride[tools::kSpriteFrames] = 0x8001;
    tools::PromotionSprite short_ = Interface();
    short_.countOverride[tools::kSpriteAnimations] = 3;

    std::vector<uint8_t> cut = tools::WritePromotionSprite(Interface());
    cut.resize(cut.size() / 2);

    return {
        tools::WritePromotionSprite(Interface()),
        tools::WritePromotionSprite(Chain(8, false)),
        tools::WritePromotionSprite(Chain(3, true)),
        tools::WritePromotionSprite(Font()),
        tools::WritePromotionSprite(lying),
        tools::WritePromotionSprite(short_),
        cut,
        {1},
    };
}

int main(int argc, char** argv)
{
    return RunSeedWriter(argc, argv, &MakeSeeds);
}
