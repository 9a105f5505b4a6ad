// The bitmap-font provider the game uses, with its entity over the ".fnt"
// file format (bitmap_font_file): the file read whole into memory, or kept
// open with each glyph record read when first asked for.
#pragma once

#include "gameswf/bitmap_font_file.h"
#include "gameswf/bitmap_glyph_provider.h"
#include "gameswf/tu_file.h"

#include <memory>

namespace gameswf
{

class default_bitmap_font_entity : public bitmap_font_entity
{
public:
    // A file that cannot be opened or read gives an entity without data
    // (every glyph missing).
    default_bitmap_font_entity(bitmap_glyph_provider* provider, const tu_string& file_name);
    bool get_glyph_image(uint32_t code, int size, bitmap_glyph_image* image,
                         bitmap_glyph_metrics* metrics) override;
    float get_unit_scale() const override { return m_unit_scale; }
    bool has_data() const { return m_has_data; }

    static constexpr size_t kMaxFileBytes = 16u << 20;

private:
    bitmap_font_file m_font;
    bool m_has_data = false;
    float m_unit_scale = 0.f;
    array<uint32_t> m_decoded; // cell width x height pixels of the last glyph
    array<uint8_t> m_read;     // the record read from the open file
    array<uint8_t> m_header;   // header and offset table (the whole file in memory)
    std::unique_ptr<tu_file> m_file; // open while glyphs are read on demand
    size_t m_file_size = 0;
};

class default_bitmap_glyph_provider : public bitmap_glyph_provider
{
public:
    default_bitmap_glyph_provider(int cache_width, int cache_height, bool keep_font_files_in_memory);

protected:
    // A default_bitmap_font_entity over the file.
    bitmap_font_entity* get_font_entity_impl(const tu_string& file_name) override;
};

} // namespace gameswf
