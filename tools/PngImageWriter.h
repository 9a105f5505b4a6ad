// Writer of PNG images (libpng) for the promotion module's tests and seeds:
// every colour type and bit depth, interlaced or not, with a transparency
// chunk. Samples are given unpacked, one value per channel of each pixel, in
// the picture's bit depth (0..2^depth - 1); the writer packs them.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace tools
{

struct PngImage
{
    int width = 1;
    int height = 1;
    int colorType = 2;       // PNG colour type: 0 grey, 2 RGB, 3 palette, 4 grey and alpha, 6 RGBA
    int bitDepth = 8;        // 1, 2, 4, 8 or 16 as the colour type allows
    bool interlaced = false; // Adam7
    // width x height x channels values, rows top first (a palette picture
    // holds indices).
    std::vector<uint16_t> samples;
    std::vector<std::array<uint8_t, 3>> palette; // RGB entries of a palette picture
    // The transparency chunk: alpha per palette entry (palette pictures), or
    // the one transparent grey value / RGB value (grey and RGB pictures).
    std::vector<uint8_t> paletteAlpha;
    bool hasTransparentColor = false;
    uint16_t transparentGrey = 0;
    std::array<uint16_t, 3> transparentRgb = {};
};

// The PNG file; empty when libpng refuses the description.
std::vector<uint8_t> WritePng(const PngImage& image);

// An 8-bit RGB (or RGBA) picture whose pixel (x, y) has red x, green y, blue
// x + y (and alpha 255 - x) modulo 256.
PngImage GradientPng(int width, int height, bool alpha);

} // namespace tools
