/*
 * Resolves a font name and style to a shared bitmap font, and turns that font's glyphs into atlas
 * placements and advances. A request runs from get_font_entity, which keeps its answer per key, to
 * the entity's get_char_image, which keeps one record per code and size. No pixels are copied on
 * this path; the texture cache does that when a glyph region is asked for. Both classes depend on
 * the provider's atlas, which exists only when both of its sides were positive.
 */
#include "gameswf/bitmap_glyph_provider.h"

#include "gameswf/bitmap_glyph_texture_cache.h"
#include "gameswf/font_file_lookup.h"
#include "gameswf/gameswf.h"
#include "gameswf/render_handler.h"

#include <cctype>

namespace gameswf
{

namespace
{
// Lower-cases byte by byte and appends the style letters, so "Arial" in bold italic becomes
// "arialbi". The cast to unsigned char is needed because tolower is undefined for negative values.
tu_string font_key(const tu_string& name, bool bold, bool italic)
{
    tu_string key;
    for (char c : name)
        key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (bold)
        key += "b";
    if (italic)
        key += "i";
    return key;
}
} // namespace

bitmap_font_entity::bitmap_font_entity(bitmap_glyph_provider* provider, const tu_string& file_name)
    : m_provider(provider), m_file_name(file_name)
{
}

bitmap_info* bitmap_font_entity::get_char_image(uint32_t code, int size, glyph_placement* placement,
                                                float* advance)
{
    bitmap_glyph_texture_cache* cache = m_provider ? m_provider->get_texture_cache() : nullptr;
    const uint64_t table_key = glyph_table_key(code, size);
    auto it = m_glyphs.find(table_key);
    if (it == m_glyphs.end())
    {
        if (!cache)
        {
            if (!m_logged_no_cache)
                log_msg("bitmap texture cache not initialized\n");
            m_logged_no_cache = true;
            return nullptr;
        }
        bitmap_glyph_image image;
        bitmap_glyph_metrics metrics;
        // A missing or empty glyph gets no record, so the next request asks the font again. The
        // size test also keeps zero out of the divisions below.
        if (!get_glyph_image(code, size, &image, &metrics) || metrics.m_width <= 0 || metrics.m_height <= 0)
            return nullptr;
        // The extents are fractions of the padded box, not of the atlas. A glyph 15 wide in a box
        // that comes out 16 wide gives 0.9375, and an m_x0 of 3 then gives 3 / 16.
        int box_w = metrics.m_width + 1, box_h = metrics.m_height + 1;
        texture_cache::get_region_size_requirement(&box_w, &box_h);
        glyph_record record;
        glyph_placement& p = record.m_placement;
        p.m_u_extent = static_cast<float>(metrics.m_width) / static_cast<float>(box_w);
        p.m_v_extent = static_cast<float>(metrics.m_height) / static_cast<float>(box_h);
        p.m_x_offset = static_cast<float>(metrics.m_x0) / static_cast<float>(metrics.m_width) * p.m_u_extent;
        p.m_y_offset = static_cast<float>(metrics.m_ascent) / static_cast<float>(metrics.m_height) * p.m_v_extent;
        // Ten pixels at size 20 arrive as 25.6 and leave as 512, half an em.
        record.m_advance = metrics.m_advance * 20.f;
        it = m_glyphs.emplace(table_key, record).first;
    }
    if (!cache)
        return nullptr;
    if (placement)
        *placement = it->second.m_placement;
    if (advance)
        *advance = it->second.m_advance;
    return cache->get_bitmap();
}

bitmap_glyph_provider::bitmap_glyph_provider(int cache_width, int cache_height, bool keep_font_files_in_memory)
    : m_keep_in_memory(keep_font_files_in_memory)
{
    if (cache_width > 0 && cache_height > 0)
        m_cache = std::make_unique<bitmap_glyph_texture_cache>(cache_width, cache_height);
}

bitmap_glyph_provider::~bitmap_glyph_provider()
{
    if (m_cache)
        m_cache->reset();
}

void bitmap_glyph_provider::clear_fonts()
{
    if (m_cache)
    {
        // Queued draws may still use the atlas, so they go out before the reset. The reset comes
        // before m_fonts.clear() because region keys hold raw font pointers.
        if (render_handler* handler = get_render_handler())
            handler->flush();
        m_cache->reset();
    }
    m_fonts.clear();
}

bitmap_font_entity* bitmap_glyph_provider::get_font_entity(const tu_string& name, bool bold, bool italic)
{
    const tu_string key = font_key(name, bold, italic);
    const auto cached = m_fonts.find(key);
    if (cached != m_fonts.end())
        return cached->second.get_ptr();
    // The null entry goes in before the search, so a failed look-up is answered from the table
    // next time.
    smart_ptr<bitmap_font_entity>& entry = m_fonts[key];
    tu_string path;
    if (!get_fontfile(name.c_str(), &path, bold, italic) || !is_bitmap_font_path(path))
        return nullptr;
    // Different keys can lead to one file and then share its entity and glyph records. The new
    // entry is still null and is passed over.
    for (const auto& other : m_fonts)
        if (other.second && other.second->get_file_name() == path)
        {
            entry = other.second;
            return entry.get_ptr();
        }
    entry = get_font_entity_impl(path);
    return entry.get_ptr();
}

} // namespace gameswf
