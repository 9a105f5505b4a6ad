// A picture read from a TGA file and the GL texture made from it
// (LibEffects::LoadTGA).
#pragma once

#include <cstdint>
#include <vector>

struct TextureImage
{
    std::vector<uint8_t> imageData; // width x height pixels, R G B (A), bottom row first
    unsigned bpp = 0;               // 24 or 32 bits a pixel once read
    unsigned width = 0;             // pixels
    unsigned height = 0;
    unsigned type = 0;  // GL_RGB (24 bits) or GL_RGBA (32 bits) once uploaded, else 0
    unsigned texID = 0; // GL texture made by LoadTGA, 0 none; the caller deletes it
};
