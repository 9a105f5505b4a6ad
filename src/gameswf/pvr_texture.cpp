/*
 * Checks a texture payload against its own header before describing it in a pvr_texture.
 * read_native_texture strips the wrapper and passes the rest to read_pvr_texture, which leaves out
 * at its defaults on failure. On success m_levels points into the caller's buffer, which must
 * outlive the description.
 */
#include "gameswf/pvr_texture.h"

#include <cstring>

namespace gameswf
{

namespace
{
constexpr size_t kBtexHeader = 8;   // "BTEX" "pvr\0"
constexpr uint32_t kMaxLevels = 13; // 4096 halves 12 times

uint32_t le32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
} // namespace

uint64_t pvr_texture::level_size(uint32_t level) const
{
    // A 5 x 3 texture at 16 bits takes 30 bytes, then 4 for 2 x 1, then 2 for 1 x 1.
    uint64_t w = m_width, h = m_height;
    for (uint32_t i = 0; i < level; ++i)
    {
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
    }
    return (w ? w : 1) * (h ? h : 1) * m_bits_per_pixel / 8;
}

uint32_t pvr_pixel_type_bits(uint32_t type)
{
    switch (type)
    {
    case 0x01: // ARGB 1555
    case 0x10: // RGBA 4444
    case 0x11: // RGBA 5551
    case 0x13: // RGB 565
    case 0x17: // intensity-alpha 88
        return 16;
    case 0x12: // RGBA 8888
        return 32;
    case 0x15: // RGB 888
        return 24;
    case 0x16: // intensity 8
        return 8;
    default:
        return 0;
    }
}

bool is_supported_pvr_pixel_type(uint32_t type)
{
    return pvr_pixel_type_bits(type) != 0;
}

bool read_pvr_texture(const uint8_t* data, size_t size, pvr_texture& out)
{
    out = pvr_texture();
    if (!data || size < kPvrHeaderSize || le32(data) != kPvrHeaderSize ||
        std::memcmp(data + 44, "PVR!", 4) != 0)
        return false;
    pvr_texture t;
    t.m_height = le32(data + 4);
    t.m_width = le32(data + 8);
    t.m_mipmap_count = le32(data + 12);
    t.m_pixel_type = le32(data + 16) & 0xFF;
    t.m_data_size = le32(data + 20);
    t.m_bits_per_pixel = le32(data + 24);
    // Added in 64 bits, since a data size near the 32-bit limit would wrap the sum.
    if (static_cast<uint64_t>(size) != static_cast<uint64_t>(kPvrHeaderSize) + t.m_data_size)
        return false;
    // A mipmap count of 12 is the highest accepted, making 13 levels with the largest.
    if (!is_supported_pvr_pixel_type(t.m_pixel_type) || t.m_width == 0 || t.m_height == 0 ||
        t.m_width > kPvrMaxSide || t.m_height > kPvrMaxSide ||
        t.m_bits_per_pixel != pvr_pixel_type_bits(t.m_pixel_type) || t.m_mipmap_count >= kMaxLevels)
        return false;
    uint64_t total = 0;
    for (uint32_t level = 0; level <= t.m_mipmap_count; ++level)
    {
        total += t.level_size(level);
        // Tested after each level; data beyond the last level is allowed.
        if (total > t.m_data_size)
            return false;
    }
    t.m_levels = data + kPvrHeaderSize;
    out = t;
    return true;
}

bool read_native_texture(const uint8_t* data, size_t size, pvr_texture& out)
{
    out = pvr_texture();
    // Comparing four bytes of "pvr" takes in its terminating zero.
    if (!data || size <= kBtexHeader || std::memcmp(data, "BTEX", 4) != 0 ||
        std::memcmp(data + 4, "pvr", 4) != 0)
        return false;
    return read_pvr_texture(data + kBtexHeader, size - kBtexHeader, out);
}

} // namespace gameswf
