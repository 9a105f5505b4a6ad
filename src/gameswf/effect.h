// The effect of a placed clip: its blend mode and SWF 8 filter list, and the
// reader of that list.
#pragma once

#include "gameswf/array.h"

#include <cstdint>

namespace gameswf
{

class stream;

struct filter
{
    // The SWF numbering. The filter list of a movie gives shadows, blurs and
    // glows; scripts (clip.filters) give every type.
    enum type_id
    {
        DROP_SHADOW = 0,
        BLUR = 1,
        GLOW = 2,
        BEVEL = 3,
        GRADIENT_GLOW = 4,
        CONVOLUTION = 5,
        COLOR_MATRIX = 6,
        GRADIENT_BEVEL = 7,
    };
    enum flag_bits
    {
        FLAG_INNER = 0x80,
        FLAG_KNOCKOUT = 0x40,
        FLAG_COMPOSITE_SOURCE = 0x20,
        FLAG_ON_TOP = 0x10,         // bevels: both sides ("full")
        FLAG_CLAMP = 0x02,          // convolution
        FLAG_PRESERVE_ALPHA = 0x01, // convolution
    };

    int m_type = DROP_SHADOW;
    uint32_t m_color = 0;   // alpha bits 24..31, red 16..23, green 8..15, blue 0..7
    float m_angle = 0.f;    // radians
    float m_distance = 0.f; // pixels
    float m_strength = 0.f;
    uint8_t m_flags = 0;                  // flag_bits (shadow and glow)
    float m_blur_x = 0.f, m_blur_y = 0.f; // pixels
    int m_passes = 0;
    uint32_t m_highlight_color = 0; // bevels (the shadow is m_color), as m_color
    array<uint32_t> m_colors;       // gradient glows and bevels, as m_color
    array<uint8_t> m_ratios;        // of m_colors, 0..255
    array<float> m_values;          // colour matrix (20), convolution (columns x rows)
    int m_columns = 0, m_rows = 0;  // convolution
    float m_divisor = 1.f, m_bias = 0.f;
};

struct effect
{
    int m_blend_mode = 0; // SWF numbering, 0 normal (the byte 1, also normal, is stored as 0)
    array<filter> m_filters;

    static const effect identity;
};

// Reads a FILTERLIST into e: drop shadows, blurs and glows are appended, bevels
// and the other known filters (gradient glow and bevel, convolution, colour
// matrix) are read past by their sizes. False when the list cannot be read to
// its end: the stream failed, or a filter id the format does not define (its
// size is unknown); e then holds the filters read before it.
bool read_filter_list(stream& in, effect& e);

} // namespace gameswf
