// The bitmap-font glyph provider of a player context: ".fnt" fonts found
// through the host's font-file look-up (only paths naming ".fnt" count), their
// entities by case-insensitive key (name, "B" when bold, "I" when italic) and
// the RGBA atlas their pre-rendered glyphs are copied into.
#pragma once

#include "gameswf/array.h"
#include "gameswf/glyph_record.h"
#include "gameswf/ref_counted.h"
#include "gameswf/smart_ptr.h"
#include "gameswf/swf_allocator.h"
#include "gameswf/tu_string.h"

#include <cstdint>
#include <map>
#include <memory>

namespace gameswf
{

class bitmap_glyph_provider;
class bitmap_glyph_texture_cache;

// The image of one glyph (32-bit ARGB pixels, rows of pitch bytes) and its
// metrics as the font file gives them.
struct bitmap_glyph_image
{
    const uint32_t* m_pixels = nullptr;
    int m_pitch = 0; // bytes
    int m_width = 0, m_height = 0;
};

struct bitmap_glyph_metrics
{
    int m_x0 = 0;     // first ink column
    int m_ascent = 0; // pixels from the top of the cell to the baseline
    int m_width = 0, m_height = 0;
    float m_advance = 0.f; // pixels x 1024 / (size x 20)
};

// One bitmap font (one file), shared by every key that names its file.
class bitmap_font_entity : public ref_counted
{
public:
    bitmap_font_entity(bitmap_glyph_provider* provider, const tu_string& file_name);
    const tu_string& get_file_name() const { return m_file_name; }

    // The glyph of code for a size: its image (valid until the next call) and
    // metrics; false when the font has no such glyph.
    virtual bool get_glyph_image(uint32_t code, int size, bitmap_glyph_image* image,
                                 bitmap_glyph_metrics* metrics) = 0;
    // The unit scale (1024 / 20 for any non-zero font size).
    virtual float get_unit_scale() const = 0;

    // The atlas texture with the glyph's placement and advance (1/1024 em);
    // null for a missing glyph, or (logged) without an atlas.
    bitmap_info* get_char_image(uint32_t code, int size, glyph_placement* placement, float* advance);

protected:
    bitmap_glyph_provider* m_provider; // owns the entity through its table
    tu_string m_file_name;
    std::map<uint64_t, glyph_record> m_glyphs;
    bool m_logged_no_cache = false; // the missing atlas is logged once per font
};

class bitmap_glyph_provider : public swf_allocated
{
public:
    // An atlas of width x height pixels (none when either is 0).
    bitmap_glyph_provider(int cache_width, int cache_height, bool keep_font_files_in_memory);
    virtual ~bitmap_glyph_provider();
    bitmap_glyph_provider(const bitmap_glyph_provider&) = delete;
    bitmap_glyph_provider& operator=(const bitmap_glyph_provider&) = delete;

    // The font of a name and style, loaded on the first request; the answer
    // (also none) is kept under the key.
    bitmap_font_entity* get_font_entity(const tu_string& name, bool bold, bool italic);
    bitmap_glyph_texture_cache* get_texture_cache() const { return m_cache.get(); }
    bool keep_font_files_in_memory() const { return m_keep_in_memory; }
    // Forgets every font; resets the atlas.
    void clear_fonts();

protected:
    // A new entity reading the file (reference count 0).
    virtual bitmap_font_entity* get_font_entity_impl(const tu_string& file_name) = 0;

private:
    std::map<tu_string, smart_ptr<bitmap_font_entity>> m_fonts; // lower-case key; null: none
    bool m_keep_in_memory;
    std::unique_ptr<bitmap_glyph_texture_cache> m_cache;
};

} // namespace gameswf
