#include "MinimapSpriteWriter.h"

namespace tools
{

SpriteRecord MinimapSpriteRecord(const MinimapSpriteSpec& spec)
{
    SpriteRecord r;
    r.textureId = spec.textureId;
    const int16_t dotX = static_cast<int16_t>(spec.mapWidth);
    const uint16_t dot = spec.dotSize;
    // The picture, a one-pixel reference marker and the two dots, side by side in the texture.
    r.modules = {{0, 0, spec.mapWidth, spec.mapHeight},
                 {dotX, 0, 1, 1},
                 {dotX, 1, dot, dot},
                 {static_cast<int16_t>(dotX + dot), 1, dot, dot}};
    r.frameModules = {{0, 0, 0, 0}};
    if (spec.withReferences)
    {
        r.frameModules.push_back({1, spec.originX, spec.originY, 0});
        r.frameModules.push_back({1, spec.extentX, spec.extentY, 0});
    }
    r.frames = {{static_cast<uint8_t>(r.frameModules.size()), 0}};
    if (spec.withDots)
    {
        const int16_t half = static_cast<int16_t>(-(dot / 2));
        const uint16_t first = static_cast<uint16_t>(r.frameModules.size());
        r.frameModules.push_back({2, half, half, 0});
        r.frameModules.push_back({3, half, half, 0});
        r.frames.push_back({1, first});
        r.frames.push_back({1, static_cast<uint16_t>(first + 1)});
    }
    return r;
}

std::vector<uint8_t> WriteMinimapSprite(const MinimapSpriteSpec& spec)
{
    return WriteSpriteRecord(MinimapSpriteRecord(spec));
}

} // namespace tools
