// Writer of GIF89a images for the SWF player's tests and seeds: one frame on a
// logical screen, a global colour table, an optional transparent index
// (graphic control extension) and interlaced rows. The LZW data holds only
// literal codes, a clear code before the table would grow a code wider.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace tools
{

struct GifImage
{
    int screenWidth = 1; // pixels
    int screenHeight = 1;
    int left = 0; // the frame on the screen
    int top = 0;
    int width = 1;
    int height = 1;
    std::vector<std::array<uint8_t, 3>> palette; // 1..256 RGB entries
    std::vector<uint8_t> indices;                // width x height palette indices, rows top first
    int transparentIndex = -1;                   // -1: none
    bool interlaced = false;
};

// The GIF file (header, screen, colour table, extension, frame, trailer).
std::vector<uint8_t> WriteGif(const GifImage& image);

// A screen-sized frame of four colours (red, green, blue, white) in 2 x 2
// pixel blocks: block (bx, by) has colour (bx + 2 by) % 4.
GifImage CheckerGif(int width, int height);

} // namespace tools
