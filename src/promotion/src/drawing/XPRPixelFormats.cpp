/*
 * Shrinks RGBA pixels, 4 bytes each, into smaller texture formats within the same buffer, and
 * reports the GL format and the new byte count.
 */
#include "promotion/src/drawing/XPRPixelFormats.h"

#include <GLES/gl.h>

#include <climits>
#include <cstring>

namespace xpr
{
namespace
{
constexpr int kRgbaBytes = 4;
constexpr int kRgbBytes = 3;
constexpr int kShortBytes = 2;
constexpr int kKeepRgba = 0;
constexpr int kPackRgb = 2;
constexpr int kPack5551 = 3;

// Copies bytes because the buffer need not be aligned for 16-bit access.
void StoreShort(uint8_t* at, uint16_t value)
{
    std::memcpy(at, &value, sizeof(value));
}

// Alpha keeps its top bit, so 128 and above is opaque. The pixel (255, 128, 0, 255) packs to
// 0xFC01.
uint16_t To5551(const uint8_t* p)
{
    return static_cast<uint16_t>(((p[0] >> 3) << 11) | ((p[1] >> 3) << 6) | ((p[2] >> 3) << 1) | (p[3] >> 7));
}

uint16_t To4444(const uint8_t* p)
{
    return static_cast<uint16_t>(((p[0] >> 4) << 12) | ((p[1] >> 4) << 8) | ((p[2] >> 4) << 4) | (p[3] >> 4));
}
} // namespace

bool ConvertToFormat(uint8_t* pixels, int size, int type, PixelLayout& layout)
{
    // The division comes first so that size * size cannot overflow; the largest size accepted is
    // 23,170.
    if (!pixels || size <= 0 || size > INT_MAX / size || size * size > INT_MAX / kRgbaBytes)
        return false;
    const int count = size * size;
    switch (type)
    {
    case kKeepRgba:
        layout = {GL_RGBA, GL_UNSIGNED_BYTE, count * kRgbaBytes};
        return true;
    case kPackRgb:
        // Front to back is required: writes at 3i stay behind unread pixels at 4i. Pixel 1 moves
        // from bytes 4-6 to 3-5, an overlap that needs memmove.
        for (int i = 0; i < count; ++i)
            std::memmove(pixels + i * kRgbBytes, pixels + i * kRgbaBytes, kRgbBytes);
        layout = {GL_RGB, GL_UNSIGNED_BYTE, count * kRgbBytes};
        return true;
    case kPack5551:
        for (int i = 0; i < count; ++i)
            StoreShort(pixels + i * kShortBytes, To5551(pixels + i * kRgbaBytes));
        layout = {GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, count * kShortBytes};
        return true;
    default:
        // An unknown type leaves both pixels and layout untouched.
        return false;
    }
}

int RGBA8888toRGBA4444(uint8_t* pixels, int count)
{
    if (!pixels || count <= 0 || count > INT_MAX / kRgbaBytes)
        return 0;
    for (int i = 0; i < count; ++i)
        StoreShort(pixels + i * kShortBytes, To4444(pixels + i * kRgbaBytes));
    return count * kShortBytes;
}

} // namespace xpr
