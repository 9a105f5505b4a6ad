#include "gameswf/default_bitmap_glyph_provider.h"

namespace gameswf
{

namespace
{
constexpr size_t kHeaderSize = 40;
constexpr size_t kCountOffset = 12;

uint32_t be32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
           static_cast<uint32_t>(p[2]) << 8 | p[3];
}
} // namespace

default_bitmap_font_entity::default_bitmap_font_entity(bitmap_glyph_provider* provider, const tu_string& file_name)
    : bitmap_font_entity(provider, file_name)
{
    std::unique_ptr<tu_file> file(open_file(file_name.c_str()));
    if (!file || !file->is_open())
        return;
    if (provider && provider->keep_font_files_in_memory())
    {
        if (!file->read_all(m_header, kMaxFileBytes) || !m_font.read(m_header.data(), m_header.size()))
        {
            m_header.clear();
            return;
        }
    }
    else
    {
        if (file->go_to_end() != 0)
            return;
        const int size = file->get_position();
        if (size < static_cast<int>(kHeaderSize) || file->set_position(0) != 0)
            return;
        m_file_size = static_cast<size_t>(size);
        uint8_t header[kHeaderSize];
        if (file->read_bytes(header, static_cast<int>(kHeaderSize)) != static_cast<int>(kHeaderSize))
            return;
        const uint64_t table = (static_cast<uint64_t>(be32(header + kCountOffset)) + 11) * 4;
        if (table > m_file_size)
            return;
        m_header.resize(static_cast<size_t>(table));
        if (file->set_position(0) != 0 ||
            file->read_bytes(m_header.data(), static_cast<int>(table)) != static_cast<int>(table) ||
            !m_font.read_table(m_header.data(), m_header.size(), m_file_size))
            return;
        m_file = std::move(file);
    }
    m_has_data = true;
    m_unit_scale = m_font.get_unit_scale();
}

bool default_bitmap_font_entity::get_glyph_image(uint32_t code, int size, bitmap_glyph_image* image,
                                                 bitmap_glyph_metrics* metrics)
{
    if (!m_has_data || size <= 0)
        return false;
    int x0 = 0, x1 = 0;
    if (m_file)
    {
        uint32_t offset = 0, end = 0;
        if (!m_font.get_record(code, &offset, &end))
            return false;
        m_read.resize(end - offset);
        if (m_file->set_position(static_cast<int>(offset)) != 0 ||
            m_file->read_bytes(m_read.data(), static_cast<int>(m_read.size())) != static_cast<int>(m_read.size()) ||
            !bitmap_font_file::decode_record(m_read.data(), m_read.size(), m_font.get_cell_width(),
                                             m_font.get_cell_height(), m_decoded, &x0, &x1))
            return false;
    }
    else if (!m_font.decode_glyph(code, m_decoded, &x0, &x1))
        return false;
    const int w = static_cast<int>(m_font.get_cell_width()), h = static_cast<int>(m_font.get_cell_height());
    image->m_pixels = m_decoded.data();
    image->m_pitch = w * 4;
    image->m_width = w;
    image->m_height = h;
    metrics->m_x0 = x0;
    metrics->m_ascent = static_cast<int>(m_font.get_ascent());
    metrics->m_width = w;
    metrics->m_height = h;
    metrics->m_advance = static_cast<float>(static_cast<int64_t>(m_font.get_extra_advance()) + x1 - x0 + 1) *
                         1024.f / (static_cast<float>(size) * 20.f);
    return true;
}

default_bitmap_glyph_provider::default_bitmap_glyph_provider(int cache_width, int cache_height,
                                                             bool keep_font_files_in_memory)
    : bitmap_glyph_provider(cache_width, cache_height, keep_font_files_in_memory)
{
}

bitmap_font_entity* default_bitmap_glyph_provider::get_font_entity_impl(const tu_string& file_name)
{
    return new default_bitmap_font_entity(this, file_name);
}

} // namespace gameswf
