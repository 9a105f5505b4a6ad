// Writer of the track's minimap record, a sprite laid out as the minimap reads
// it: frame 0 holds the map picture (module 0 at (0, 0)) and the two reference
// points (module 1 placed at the map position of the world origin and at that
// of the world point at the extent); frame 1 is an opponent's dot (module 2),
// frame 2 the player's (module 3), each centred on its position.
#pragma once

#include "SpriteRecordWriter.h"

#include <cstdint>
#include <vector>

namespace tools
{

struct MinimapSpriteSpec
{
    int32_t textureId = 0;
    uint16_t mapWidth = 128; // pixels of the picture in the texture, from (0, 0)
    uint16_t mapHeight = 96;
    int16_t originX = 64; // map position of the world origin
    int16_t originY = 48;
    int16_t extentX = 114; // map position of the world point at the extent
    int16_t extentY = 8;
    uint16_t dotSize = 4; // opponent and player dots, square
    bool withDots = true;      // false: frames 1 and 2 are left out
    bool withReferences = true; // false: frame 0 holds only the picture
};

SpriteRecord MinimapSpriteRecord(const MinimapSpriteSpec& spec);
std::vector<uint8_t> WriteMinimapSprite(const MinimapSpriteSpec& spec);

} // namespace tools
