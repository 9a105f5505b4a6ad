// Builder of generated menu movies for the back-end tests and benchmarks: a
// 480 x 320 stage with a background colour, a grid of button clips (a solid
// plate with a bitmap badge on it, named "btn0", "btn1", ...) and a column of
// text fields in a device font ("txt0", ...), optionally under a mask.
#pragma once

#include "SwfWriter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tools
{

struct MenuMovie
{
    int clips = 4;
    int textFields = 2;
    std::string fontName = "Sans"; // a device font: the movie holds no glyphs
    int textHeight = 16;           // pixels
    SwfRgba background{0, 0, 64, 255};
    SwfRgba plate{200, 40, 40, 255};
    SwfRgba badge{40, 200, 40, 255}; // the bitmap's colour
    SwfRgba text{255, 255, 255, 255};
    bool masked = false; // the buttons under a mask covering the top half of the stage

    // Where button i and its badge and text field i lie, in pixels.
    static constexpr int kPlateWidth = 40, kPlateHeight = 20;
    static constexpr int kBadgeSize = 8; // the bitmap's size, drawn 1:1
    static int ButtonX(int i) { return 10 + (i % 10) * 46; }
    static int ButtonY(int i) { return 10 + (i / 10) * 26; }
    static int TextX() { return 10; }
    static int TextY(int i) { return 200 + i * 20; }
};

// Ids: 1 bitmap, 2 plate, 3 badge, 4 font, 5.. text fields, 100 button sprite,
// 101 mask shape.
std::vector<uint8_t> WriteMenuMovie(const MenuMovie& m);

} // namespace tools
