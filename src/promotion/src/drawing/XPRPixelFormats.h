// Conversions of RGBA8888 pixel blocks into the smaller layouts OpenGL ES
// uploads, in place (the module itself uploads RGB and RGBA bytes as they
// are decoded).
#pragma once

#include <cstdint>

namespace xpr
{

// What a converted block is, for glTexImage2D.
struct PixelLayout
{
    unsigned int format = 0; // GL_RGBA or GL_RGB
    unsigned int type = 0;   // GL_UNSIGNED_BYTE or GL_UNSIGNED_SHORT_5_5_5_1
    int bytes = 0;           // bytes of the converted block
};

// A size x size block of RGBA8888 pixels converted in place: type 0 keeps
// RGBA bytes (size x size x 4 bytes), type 2 packs RGB bytes (x 3), type 3
// packs RGBA 5551 shorts in the machine's order (x 2). False, with the pixels
// and the layout unchanged, for another type, a size of 0 or less, or a block
// whose size does not fit an int.
bool ConvertToFormat(uint8_t* pixels, int size, int type, PixelLayout& layout);

// count RGBA8888 pixels packed in place into RGBA 4444 shorts in the
// machine's order (GL_UNSIGNED_SHORT_4_4_4_4); the bytes they now take
// (count x 2), 0 for a count of 0 or less or one too large.
int RGBA8888toRGBA4444(uint8_t* pixels, int count);

} // namespace xpr
