#include "gameswf/glyph_provider.h"

#include "gameswf/font_file_lookup.h"
#include "gameswf/gameswf.h"
#include "gameswf/glyph_texture_cache.h"
#include "gameswf/image.h"
#include "gameswf/render_handler.h"
#include "gameswf/texture_cache.h"
#include "gameswf/tu_file.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <cstring>

namespace gameswf
{

namespace
{
constexpr size_t kMaxFontFileBytes = 64u << 20;
constexpr int kMinOwnBitmapWidth = 4;

int next_power_of_two(int v)
{
    int p = 1;
    while (p < v)
        p <<= 1;
    return p;
}

tu_string face_key(const tu_string& name, bool bold, bool italic)
{
    tu_string key = name;
    if (bold)
        key += "B";
    if (italic)
        key += "I";
    return key;
}
} // namespace

face_entity::face_entity(const tu_string& file_name, FT_FaceRec_* face, array<uint8_t>&& data)
    : m_file_name(file_name), m_data(std::move(data)), m_face(face)
{
}

face_entity::~face_entity()
{
    if (m_face)
        FT_Done_Face(m_face);
}

glyph_record* face_entity::find_glyph(uint32_t code, int size)
{
    const auto it = m_glyphs.find(glyph_table_key(code, size));
    return it == m_glyphs.end() ? nullptr : &it->second;
}

glyph_record& face_entity::add_glyph(uint32_t code, int size)
{
    return m_glyphs[glyph_table_key(code, size)];
}

glyph_provider::glyph_provider(int cache_width, int cache_height, bool keep_font_files_in_memory)
    : m_keep_in_memory(keep_font_files_in_memory)
{
    FT_Library library = nullptr;
    const FT_Error error = FT_Init_FreeType(&library);
    if (error)
    {
        // The game goes on without TrueType glyphs (texts fall back to the
        // movies' own glyphs or draw nothing).
        std::fprintf(stderr, "can't init FreeType!  error = %d\n", error);
        log_msg("can't init FreeType!  error = %d\n", error);
        library = nullptr;
    }
    m_library = library;
    if (cache_width > 0 && cache_height > 0)
        m_cache = std::make_unique<glyph_texture_cache>(cache_width, cache_height);
}

glyph_provider::~glyph_provider()
{
    if (m_cache)
        m_cache->reset();
    m_cache.reset();
    m_faces.clear(); // the faces close before their library
    if (m_library)
    {
        const FT_Error error = FT_Done_FreeType(m_library);
        if (error)
            std::fprintf(stderr, "can't close FreeType!  error = %d\n", error);
    }
}

void glyph_provider::clear_faces()
{
    if (m_cache)
    {
        if (render_handler* handler = get_render_handler())
            handler->flush();
        m_cache->reset();
    }
    m_faces.clear();
}

face_entity* glyph_provider::get_face_entity(const tu_string& name, bool bold, bool italic)
{
    const tu_string key = face_key(name, bold, italic);
    const auto cached = m_faces.find(key);
    if (cached != m_faces.end())
        return cached->second.get_ptr();
    smart_ptr<face_entity>& entry = m_faces[key]; // null until opened: missing
    if (!m_library)
        return nullptr;
    tu_string path;
    if (!get_fontfile(name.c_str(), &path, bold, italic))
    {
        log_msg("can't find font file '%s'\n", name.c_str());
        return nullptr;
    }
    if (is_bitmap_font_path(path))
        return nullptr; // the bitmap-font provider's file, never FreeType's
    for (const auto& other : m_faces)
        if (other.second && other.second->get_file_name() == path)
        {
            entry = other.second;
            return entry.get_ptr();
        }
    FT_Face face = nullptr;
    array<uint8_t> data;
    FT_Error error = 0;
    if (m_keep_in_memory)
    {
        std::unique_ptr<tu_file> file(open_file(path.c_str()));
        if (!file || !file->is_open() || !file->read_all(data, kMaxFontFileBytes) || data.empty())
            error = FT_Err_Cannot_Open_Resource;
        else
            error = FT_New_Memory_Face(m_library, data.data(), static_cast<FT_Long>(data.size()), 0, &face);
    }
    else
        error = FT_New_Face(m_library, path.c_str(), 0, &face);
    if (error || !face)
    {
        // Remembered as missing: the file is not tried, nor logged, again.
        log_msg("some error opening font '%s'\n", path.c_str());
        return nullptr;
    }
    entry = new face_entity(path, face, std::move(data));
    return entry.get_ptr();
}

bitmap_info* glyph_provider::get_char_image(uint32_t code, const tu_string& name, bool bold, bool italic,
                                            int size, glyph_placement* placement, float* advance,
                                            face_entity** face_out)
{
    face_entity* face = get_face_entity(name, bold, italic);
    if (!face || size <= 0)
        return nullptr;
    if (face_out)
        *face_out = face;
    glyph_record* record = face->find_glyph(code, size);
    if (!record)
    {
        FT_Face ft = face->get_face();
        if (FT_Set_Pixel_Sizes(ft, 0, static_cast<FT_UInt>(size)))
            return nullptr;
        glyph_record fresh;
        float width = 0.f, height = 0.f, bearing_x = 0.f, bearing_y = 0.f;
        if (m_cache)
        {
            if (FT_Load_Char(ft, code, FT_LOAD_DEFAULT))
                return nullptr;
            const FT_Glyph_Metrics& m = ft->glyph->metrics;
            width = static_cast<float>(m.width / 64);
            height = static_cast<float>(m.height / 64);
            bearing_x = static_cast<float>(m.horiBearingX / 64);
            bearing_y = static_cast<float>(m.horiBearingY / 64);
            int box_w = static_cast<int>(width) + 1, box_h = static_cast<int>(height) + 1;
            texture_cache::get_region_size_requirement(&box_w, &box_h);
            fresh.m_placement.m_u_extent = width / static_cast<float>(box_w);
            fresh.m_placement.m_v_extent = height / static_cast<float>(box_h);
        }
        else
        {
            if (FT_Load_Char(ft, code, FT_LOAD_RENDER))
                return nullptr;
            const FT_Bitmap& b = ft->glyph->bitmap;
            width = static_cast<float>(b.width);
            height = static_cast<float>(b.rows);
            bearing_x = static_cast<float>(ft->glyph->bitmap_left);
            bearing_y = static_cast<float>(ft->glyph->bitmap_top);
            const int w = next_power_of_two(b.width > kMinOwnBitmapWidth ? static_cast<int>(b.width)
                                                                         : kMinOwnBitmapWidth);
            const int h = next_power_of_two(b.rows > 0 ? static_cast<int>(b.rows) : 1);
            array<uint8_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
            const int pitch = b.pitch < 0 ? -b.pitch : b.pitch;
            for (unsigned row = 0; row < b.rows && b.buffer; ++row)
                std::memcpy(pixels.data() + static_cast<size_t>(row) * static_cast<size_t>(w),
                            b.buffer + static_cast<size_t>(row) * static_cast<size_t>(pitch), b.width);
            fresh.m_bitmap = render::create_bitmap_info_alpha(w, h, pixels.data());
            fresh.m_placement.m_u_extent = width / static_cast<float>(w);
            fresh.m_placement.m_v_extent = height / static_cast<float>(h);
        }
        fresh.m_placement.m_x_offset = width < 1.f ? 0.f : -(bearing_x / width) * fresh.m_placement.m_u_extent;
        fresh.m_placement.m_y_offset = height < 1.f ? 0.f : (bearing_y / height) * fresh.m_placement.m_v_extent;
        fresh.m_advance = static_cast<float>(ft->glyph->advance.x) * 16.f / static_cast<float>(size);
        record = &face->add_glyph(code, size);
        *record = fresh;
    }
    if (placement)
        *placement = record->m_placement;
    if (advance)
        *advance = record->m_advance;
    if (m_cache)
        return m_cache->get_bitmap();
    return record->m_bitmap.get_ptr();
}

void glyph_provider::get_line_metrics(face_entity* face, float* ascent, float* descent, float* units_per_em)
{
    *ascent = *descent = 0.f;
    *units_per_em = 1.f;
    if (!face || !face->get_face())
        return;
    FT_Face ft = face->get_face();
    *units_per_em = ft->units_per_EM > 0 ? static_cast<float>(ft->units_per_EM) : 1.f;
    *ascent = static_cast<float>(ft->ascender);
    *descent = static_cast<float>(-ft->descender);
}

} // namespace gameswf
