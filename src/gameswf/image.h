// A decoded raster of the player: 8-bit alpha, 24-bit RGB or 32-bit RGBA
// (colours not premultiplied), rows of pitch bytes.
#pragma once

#include "gameswf/array.h"
#include "gameswf/swf_allocator.h"

#include <cstddef>
#include <cstdint>

namespace gameswf
{

struct image : swf_allocated
{
    enum kind
    {
        ALPHA = 1,
        RGB = 3,
        RGBA = 4,
    };

    image(kind k, int w, int h)
        : m_kind(k), m_width(w), m_height(h), m_pitch(w * static_cast<int>(k)),
          m_data(static_cast<size_t>(m_pitch) * static_cast<size_t>(h))
    {
    }
    uint8_t* row(int y) { return m_data.data() + static_cast<size_t>(y) * static_cast<size_t>(m_pitch); }
    const uint8_t* row(int y) const
    {
        return m_data.data() + static_cast<size_t>(y) * static_cast<size_t>(m_pitch);
    }

    kind m_kind;
    int m_width, m_height; // pixels
    int m_pitch;           // bytes per row
    array<uint8_t> m_data;
};

} // namespace gameswf
