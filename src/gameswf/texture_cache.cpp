#include "gameswf/texture_cache.h"

#include "gameswf/bitmap_glyph_texture_cache.h"
#include "gameswf/glyph_texture_cache.h"
#include "gameswf/image.h"
#include "gameswf/player_context.h"
#include "gameswf/render_handler.h"

#include <cassert>
#include <cstring>
#include <tuple>

namespace gameswf
{

bool texture_cache::key::operator<(const key& o) const
{
    return std::tie(m_owner, m_code, m_size, m_filter) < std::tie(o.m_owner, o.m_code, o.m_size, o.m_filter);
}

texture_cache::texture_cache(int width, int height, int format, bool render_target)
    : m_bytes_per_pixel(format == FORMAT_ALPHA ? 1 : 4), m_render_target(render_target)
{
    get_region_size_requirement(&width, &height);
    m_width = width;
    m_height = height;
    m_cells_x = width / kCellSize;
    m_cells_y = height / kCellSize;
    m_cells.resize(static_cast<size_t>(m_cells_x) * static_cast<size_t>(m_cells_y));
    reset();
    // reset counts as a use; a fresh cache starts at generation 0.
    m_use_counter = 0;
    m_generation = 0;
}

texture_cache::~texture_cache() = default;

void texture_cache::get_region_size_requirement(int* w, int* h)
{
    auto raise = [](int v) { return v <= kCellSize ? kCellSize : (v + kCellSize - 1) / kCellSize * kCellSize; };
    *w = raise(*w);
    *h = raise(*h);
}

bitmap_info* texture_cache::get_bitmap()
{
    if (m_texture || !get_render_handler())
        return m_texture.get_ptr();
    if (m_bytes_per_pixel == 1)
        m_texture = render::create_bitmap_info_alpha(m_width, m_height, nullptr);
    else
    {
        if (m_render_target)
            m_texture = render::create_bitmap_info_target(m_width, m_height);
        if (!m_texture)
        {
            // No render targets in this back end: a plain RGBA image serves.
            image im(image::RGBA, m_width, m_height);
            m_texture = render::create_bitmap_info_rgba(im);
        }
    }
    if (m_texture)
        m_texture->set_writable(true);
    return m_texture.get_ptr();
}

void texture_cache::remove_free(size_t index)
{
    m_free_list.erase(m_free_list.begin() + static_cast<std::ptrdiff_t>(index));
}

texture_cache::region* texture_cache::find_available_region(int w, int h)
{
    const int a = w / kCellSize, b = h / kCellSize;
    size_t best = m_free_list.size();
    for (size_t i = 0; i < m_free_list.size(); ++i)
    {
        const region* r = m_free_list[i];
        if (r->m_width < a || r->m_height < b)
            continue;
        if (best == m_free_list.size() || r->m_width < m_free_list[best]->m_width ||
            r->m_height < m_free_list[best]->m_height)
            best = i;
    }
    if (best == m_free_list.size())
        return nullptr;
    region* r = m_free_list[best];
    remove_free(best);
    subdivide_region(r, a, b);
    return r;
}

texture_cache::region* texture_cache::find_used_region(int w, int h)
{
    const int a = w / kCellSize, b = h / kCellSize;
    auto best = m_used.end();
    for (auto it = m_used.begin(); it != m_used.end(); ++it)
    {
        const region* r = it->second;
        if (r->m_width < a || r->m_height < b)
            continue;
        if (best == m_used.end() || r->m_last_used < best->second->m_last_used)
            best = it;
    }
    if (best == m_used.end())
        return nullptr;
    region* r = best->second;
    m_used.erase(best);
    subdivide_region(r, a, b);
    m_generation = m_use_counter;
    return r;
}

void texture_cache::subdivide_region(region* r, int a, int b)
{
    const int index = cell_index(r);
    const int x = index % m_cells_x, y = index / m_cells_x;
    const int c = r->m_width, d = r->m_height;
    if (c > a)
    {
        region& right = m_cells[static_cast<size_t>(index + a)];
        right = region{0, c - a, b < d ? b : d};
        m_free_list.push_back(&right);
    }
    if (d > b)
    {
        region& below = m_cells[static_cast<size_t>((y + b) * m_cells_x + x)];
        below = region{0, c, d - b};
        m_free_list.push_back(&below);
    }
    r->m_width = c < a ? c : a;
    r->m_height = d < b ? d : b;
}

void texture_cache::reset()
{
    m_used.clear();
    m_free_list.clear();
    ++m_use_counter;
    m_generation = m_use_counter;
    if (m_cells.empty())
        return;
    m_cells[0] = region{0, m_cells_x, m_cells_y};
    m_free_list.push_back(&m_cells[0]);
}

uint8_t* texture_cache::lock()
{
    if (m_locked)
        return m_locked;
    bitmap_info* bitmap = get_bitmap();
    m_locked = bitmap ? bitmap->lock() : nullptr;
    if (m_locked && m_used.empty())
        std::memset(m_locked, 0, static_cast<size_t>(get_pitch()) * static_cast<size_t>(m_height));
    return m_locked;
}

void texture_cache::unlock()
{
    if (!m_locked)
        return;
    m_locked = nullptr;
    if (m_texture)
        m_texture->unlock();
}

void texture_cache::unlock_all(player_context* context)
{
    if (!context)
        return;
    if (texture_cache* c = context->get_glyph_texture_cache())
        c->unlock();
    if (texture_cache* c = context->get_bitmap_glyph_texture_cache())
        c->unlock();
}

texture_cache::bounds texture_cache::get_region_bounds(const region* r) const
{
    const int index = cell_index(r);
    bounds b;
    b.m_x0 = index % m_cells_x * kCellSize;
    b.m_y0 = index / m_cells_x * kCellSize;
    b.m_x1 = b.m_x0 + r->m_width * kCellSize;
    b.m_y1 = b.m_y0 + r->m_height * kCellSize;
    return b;
}

void texture_cache::verify_integrity() const
{
#ifndef NDEBUG
    array<uint8_t> covered(m_cells.size(), 0);
    auto cover = [&](const region* r)
    {
        const int index = cell_index(r);
        const int x = index % m_cells_x, y = index / m_cells_x;
        assert(x + r->m_width <= m_cells_x && y + r->m_height <= m_cells_y);
        for (int j = 0; j < r->m_height; ++j)
            for (int i = 0; i < r->m_width; ++i)
            {
                uint8_t& cell = covered[static_cast<size_t>((y + j) * m_cells_x + x + i)];
                assert(!cell);
                cell = 1;
            }
    };
    for (const region* r : m_free_list)
        cover(r);
    for (const auto& entry : m_used)
        cover(entry.second);
#endif
}

texture_cache::region* texture_cache::find(const key& k) const
{
    const auto it = m_used.find(k);
    return it == m_used.end() ? nullptr : it->second;
}

void texture_cache::insert(const key& k, region* r)
{
    m_used[k] = r;
}

void texture_cache::touch(region* r)
{
    r->m_last_used = m_use_counter++;
}

void texture_cache::clear_box(int x, int y, int w, int h)
{
    if (!m_locked)
        return;
    const int bpp = m_bytes_per_pixel;
    if (x + w > m_width)
        w = m_width - x;
    if (y + h > m_height)
        h = m_height - y;
    for (int row = 0; row < h; ++row)
        std::memset(m_locked + static_cast<size_t>(y + row) * static_cast<size_t>(get_pitch()) +
                        static_cast<size_t>(x) * static_cast<size_t>(bpp),
                    0, static_cast<size_t>(w) * static_cast<size_t>(bpp));
}

} // namespace gameswf
