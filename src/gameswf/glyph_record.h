// The records the glyph providers share: the glyph filter baked into an atlas
// region (glow or blur), a glyph's placement inside its bitmap and the cached
// glyph record of a font entity.
#pragma once

#include "gameswf/bitmap_info.h"
#include "gameswf/smart_ptr.h"

#include <cstdint>

namespace gameswf
{

// All 0 for plain text.
struct filter_info
{
    uint8_t m_glow = 0;   // pixels
    uint8_t m_blur_x = 0; // pixels
    uint8_t m_blur_y = 0;

    bool is_none() const { return !m_glow && !m_blur_x && !m_blur_y; }
    // blur x << 16 | blur y << 8 | glow: the filter part of an atlas key.
    uint32_t get_word() const
    {
        return static_cast<uint32_t>(m_blur_x) << 16 | static_cast<uint32_t>(m_blur_y) << 8 | m_glow;
    }
};

// Where the glyph sits in its bitmap, in fractions of the glyph's box: the
// pen lies x_offset in from the left edge, the baseline y_offset down from the
// top; u and v extents are the inked part of the box.
struct glyph_placement
{
    float m_x_offset = 0.f;
    float m_u_extent = 0.f;
    float m_y_offset = 0.f;
    float m_v_extent = 0.f;
};

struct glyph_record
{
    smart_ptr<bitmap_info> m_bitmap; // own bitmap, only without a texture cache
    float m_advance = 0.f;           // 1/1024 em
    glyph_placement m_placement;
};

// The glyph-table key of an entity: the character code and the whole pixel size.
inline uint64_t glyph_table_key(uint32_t code, int size)
{
    return static_cast<uint64_t>(code) | static_cast<uint64_t>(static_cast<uint32_t>(size)) << 32;
}

} // namespace gameswf
