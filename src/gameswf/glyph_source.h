// Where edit-text fields get the size and the image of each character: the
// player context answers with its device fonts (device_glyph_source.h); a
// field without one lays out with plain proportions and draws no glyph.
#pragma once

#include "gameswf/gameswf.h"
#include "gameswf/glyph_record.h"
#include "gameswf/tu_string.h"

#include <cstdint>

namespace gameswf
{

class bitmap_info;
class font;
class shape_character_def;

struct glyph_request
{
    const tu_string* font_name = nullptr; // never null when asked
    bool bold = false;
    bool italic = false;
    uint32_t code = 0; // Unicode code point
    float size = 0.f;  // em height, twips
    const font* movie_font = nullptr; // the field's font of the movie, for its own glyphs; may be null
    filter_info filter;               // baked into TrueType glyphs (text filter passes)
    bool metrics_only = false;        // layout: the advance is enough, no atlas region is made
};

struct glyph_image
{
    float advance = 0.f;           // twips
    bitmap_info* bitmap = nullptr; // null: no quad to draw (a space, or a shape below)
    rect bounds;                   // twips from the pen on the baseline
    rect uv;                       // texture rectangle, 0..1
    // The movie's own glyph outline when no device font has the character,
    // drawn scaled by shape_scale (twips per glyph unit) at the pen.
    shape_character_def* shape = nullptr;
    float shape_scale = 0.f;
};

class glyph_source
{
public:
    virtual ~glyph_source() = default;
    // False when the font has no such glyph.
    virtual bool get_glyph(const glyph_request& request, glyph_image* out) = 0;
    // Ascent and descent of the font at a size, twips.
    virtual void get_line_metrics(const glyph_request& request, float* ascent, float* descent) = 0;
};

} // namespace gameswf
