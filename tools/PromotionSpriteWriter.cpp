#include "PromotionSpriteWriter.h"

#include "ByteWriter.h"

namespace tools
{
namespace
{
void Count(ByteWriter& w, const PromotionSprite& sprite, PromotionSpriteBlock block, size_t real)
{
    const int forced = sprite.countOverride[block];
    w.U16(static_cast<uint16_t>(forced >= 0 ? forced : static_cast<int>(real)));
}
} // namespace

std::vector<uint8_t> WritePromotionSprite(const PromotionSprite& sprite)
{
    ByteWriter w;
    w.U8(sprite.format);
    Count(w, sprite, kSpriteModules, sprite.modules.size());
    for (const PromotionSpriteModule& m : sprite.modules)
    {
        w.U16(m.kind);
        w.I16(m.x);
        w.I16(m.y);
        w.U16(m.width);
        w.U16(m.height);
    }
    Count(w, sprite, kSpriteFrameModules, sprite.frameModules.size());
    for (const PromotionSpriteFrameModule& fm : sprite.frameModules)
    {
        w.U16(fm.index);
        w.I16(fm.x);
        w.I16(fm.y);
        w.U16(fm.flags);
    }
    Count(w, sprite, kSpriteFrames, sprite.frames.size());
    for (const PromotionSpriteFrame& f : sprite.frames)
    {
        w.U16(f.count);
        w.U16(f.first);
        w.Bytes(f.rest.data(), f.rest.size());
    }
    Count(w, sprite, kSpriteAnimFrames, sprite.animFrames.size());
    for (const PromotionSpriteAnimFrame& a : sprite.animFrames)
    {
        w.U16(a.frame);
        w.U16(a.duration);
        w.I16(a.x);
        w.I16(a.y);
        w.U16(a.flags);
    }
    Count(w, sprite, kSpriteAnimations, sprite.animations.size());
    for (const PromotionSpriteAnimation& a : sprite.animations)
    {
        w.U16(a.count);
        w.U16(a.first);
    }
    return w.Take();
}

bool WritePromotionSpriteFiles(const std::string& folder, const std::string& name,
                               const PromotionSprite& sprite, const PngImage* atlas)
{
    if (!WriteFileBytes(folder + "/" + name + "_sprite.bsprite", WritePromotionSprite(sprite)))
        return false;
    if (!atlas)
        return true;
    const std::vector<uint8_t> png = WritePng(*atlas);
    return !png.empty() && WriteFileBytes(folder + "/" + name + "_image.mp3", png);
}

PromotionSprite FramePerModuleSprite(const std::vector<PromotionSpriteModule>& modules)
{
    PromotionSprite sprite;
    sprite.modules = modules;
    for (size_t i = 0; i < modules.size(); ++i)
    {
        sprite.frameModules.push_back({static_cast<uint16_t>(i), 0, 0, 0});
        PromotionSpriteFrame frame;
        frame.count = 1;
        frame.first = static_cast<uint16_t>(i);
        sprite.frames.push_back(frame);
    }
    return sprite;
}

} // namespace tools
