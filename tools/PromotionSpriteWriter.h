// Writer of the promotion module's sprites: the sprite file
// "<name>_sprite.bsprite" (format byte; u16-counted blocks of modules, frame
// modules, frames, animation frames and animations) and its atlas
// "<name>_image.mp3", a PNG (PngImageWriter). The overrides write malformed
// files for the tests and the fuzzers' seeds.
#pragma once

#include "PngImageWriter.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tools
{

struct PromotionSpriteModule
{
    uint16_t kind = 0;
    int16_t x = 0; // top-left corner in the atlas
    int16_t y = 0;
    uint16_t width = 0;
    uint16_t height = 0;
};

struct PromotionSpriteFrameModule
{
    uint16_t index = 0; // a module, or a frame with flag 0x10
    int16_t x = 0;
    int16_t y = 0;
    uint16_t flags = 0; // 1 mirror x, 2 mirror y, 0x10 nested frame
};

struct PromotionSpriteFrame
{
    uint16_t count = 0;
    uint16_t first = 0;
    std::array<uint8_t, 8> rest = {}; // the 8 bytes the loader passes over
};

struct PromotionSpriteAnimFrame
{
    uint16_t frame = 0;
    uint16_t duration = 1;
    int16_t x = 0;
    int16_t y = 0;
    uint16_t flags = 0;
};

struct PromotionSpriteAnimation
{
    uint16_t count = 0;
    uint16_t first = 0;
};

// The blocks in file order.
enum PromotionSpriteBlock
{
    kSpriteModules,
    kSpriteFrameModules,
    kSpriteFrames,
    kSpriteAnimFrames,
    kSpriteAnimations,
    kSpriteBlocks
};

struct PromotionSprite
{
    uint8_t format = 1;
    std::vector<PromotionSpriteModule> modules;
    std::vector<PromotionSpriteFrameModule> frameModules;
    std::vector<PromotionSpriteFrame> frames;
    std::vector<PromotionSpriteAnimFrame> animFrames;
    std::vector<PromotionSpriteAnimation> animations;
    // A count written in place of a block's real one (-1: the real one).
    std::array<int, kSpriteBlocks> countOverride = {-1, -1, -1, -1, -1};
};

std::vector<uint8_t> WritePromotionSprite(const PromotionSprite& sprite);
// Both files in the folder ("<folder>/<name>_sprite.bsprite" and, when an
// atlas is given, "<folder>/<name>_image.mp3"); false when one cannot be
// written or the atlas cannot be encoded.
bool WritePromotionSpriteFiles(const std::string& folder, const std::string& name,
                               const PromotionSprite& sprite, const PngImage* atlas);

// A sprite of one frame per module: module i the atlas rectangle given,
// frame i made of module i at offset 0, no animations.
PromotionSprite FramePerModuleSprite(const std::vector<PromotionSpriteModule>& modules);

} // namespace tools
