// The glyphs of a player context's device fonts in the player's look-up
// order: a ".fnt" bitmap font found for the name wins, then a TrueType face,
// then the glyph shapes the movie embeds in its own font. Answers glyph quads
// in twips placed so that a glyph lands at its bearing and pixel size.
#pragma once

#include "gameswf/glyph_record.h"
#include "gameswf/glyph_source.h"
#include "gameswf/swf_allocator.h"
#include "gameswf/tu_string.h"

namespace gameswf
{

class bitmap_font_entity;
class face_entity;
class player_context;

// One glyph as a provider answered it.
struct device_glyph
{
    enum kind_id
    {
        NONE,
        BITMAP_FONT,
        TRUETYPE,
        EMBEDDED, // the movie font's outline
    };
    int m_kind = NONE;
    bitmap_info* m_bitmap = nullptr; // atlas texture, or a glyph's own bitmap
    glyph_placement m_placement;
    float m_advance = 0.f; // 1/1024 em (embedded: glyph units of the font)
    face_entity* m_face = nullptr;
    bitmap_font_entity* m_font = nullptr;
    shape_character_def* m_shape = nullptr;
};

// The look-up itself: the providers of context for a name and style, then
// the movie font's own glyph (movie_font may be null). Size in pixels.
bool lookup_device_glyph(player_context* context, const font* movie_font, const tu_string& name, bool bold,
                         bool italic, uint32_t code, int size, device_glyph* out);

class device_glyph_source : public glyph_source, public swf_allocated
{
public:
    explicit device_glyph_source(player_context* context) : m_context(context) {}

    bool get_glyph(const glyph_request& request, glyph_image* out) override;
    void get_line_metrics(const glyph_request& request, float* ascent, float* descent) override;

    // The pixel size of a text height in twips (1 .. kMaxPixelSize).
    static int get_pixel_size(float twips);
    static constexpr int kMaxPixelSize = 1024;

private:
    player_context* m_context; // owns this source
};

} // namespace gameswf
