// Writer of TGA pictures as the game's TGA loader reads them (uncompressed true
// colour), with every header field open to change for refused pictures.
#pragma once

#include <cstdint>
#include <vector>

namespace tools
{

struct TgaPicture
{
    uint8_t idLength = 0;
    uint8_t colourMapType = 0;
    uint8_t imageType = 2; // 2 uncompressed true colour, 10 run-length coded
    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t bitsPerPixel = 32;
    uint8_t descriptor = 8; // bits 0-3 alpha bits, bit 5 top-left origin
    // Pixel bytes exactly as stored: B G R (A), rows in the descriptor's order.
    std::vector<uint8_t> pixels;
};

// Header and pixels; the pixels are written as given, whatever the header says.
std::vector<uint8_t> WriteTga(const TgaPicture& p);
// A picture from R G B A pixels, bottom row first: 32 bits (B G R A) or 24
// bits (B G R, alpha dropped), descriptor 8 or 0, origin bottom-left.
TgaPicture TgaFromRgba(uint16_t width, uint16_t height, const std::vector<uint8_t>& rgba,
                       uint8_t bitsPerPixel);

} // namespace tools
