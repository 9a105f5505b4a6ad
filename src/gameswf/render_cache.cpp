/*
 * Collects the vertices of one character's draws into flat lists and decides whether they may be
 * replayed. Recording starts with begin_recording, after which record appends one entry per draw,
 * each naming its range in the shared position and uv lists. Before a replay, is_valid compares
 * the clip's present state with the state it stored last time. List storage comes from spare pools
 * and returns to them in the destructor.
 */
#include "gameswf/render_cache.h"

#include "gameswf/character.h"
#include "gameswf/edit_text_character.h"
#include "gameswf/player_context.h"
#include "gameswf/root.h"
#include "gameswf/spare_storage.h"
#include "gameswf/bitmap_glyph_texture_cache.h"
#include "gameswf/glyph_texture_cache.h"

#include <cstring>

namespace gameswf
{

namespace
{
// Spare lists kept for caches recorded during play: enough for the short
// texts of a game's HUD (a glyph is one quad of four vertices).
constexpr size_t kStockedCaches = 32;
constexpr size_t kStockedQuads = 16;

bool same(const matrix& a, const matrix& b)
{
    // Bitwise comparison: 0.0 and -0.0 count as different, which at worst costs one more
    // recording.
    return std::memcmp(&a, &b, sizeof(matrix)) == 0;
}

bool same(const cxform& a, const cxform& b)
{
    return std::memcmp(&a, &b, sizeof(cxform)) == 0;
}

bool same(const array<filter>& a, const array<filter>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].m_type != b[i].m_type || a[i].m_color != b[i].m_color || a[i].m_blur_x != b[i].m_blur_x ||
            a[i].m_blur_y != b[i].m_blur_y || a[i].m_strength != b[i].m_strength ||
            a[i].m_angle != b[i].m_angle || a[i].m_distance != b[i].m_distance)
            return false;
    return true;
}
} // namespace

void render_cache::begin_recording()
{
    clear();
    // A cache that never recorded holds no storage yet (a field hidden until
    // it goes needs none).
    spare_arrays<float>::take(m_positions);
    spare_arrays<float>::take(m_uvs);
    spare_arrays<entry>::take(m_entries);
    // Set even if no draw follows, so a field that queues no glyphs still has a valid, empty list.
    m_recorded = true;
}

void render_cache::stock_spares()
{
    // This asks for 64 float lists of 192 values (16 quads x 4 vertices x 3). The uvs need 128 of
    // them, but draw on the same pool.
    spare_arrays<float>::stock(2 * kStockedCaches, kStockedQuads * 4 * 3); // positions and uvs
    spare_arrays<entry>::stock(kStockedCaches, kStockedQuads);
}

void render_cache::clear()
{
    m_positions.clear();
    m_uvs.clear();
    m_entries.clear();
}

render_cache::render_cache() = default;

render_cache::~render_cache()
{
    spare_arrays<float>::give(m_positions);
    spare_arrays<float>::give(m_uvs);
    spare_arrays<entry>::give(m_entries);
}

void render_cache::record(bitmap_info* texture, uint32_t color, const float* xyz, const float* uv, int n,
                          int mode, bool repeat)
{
    if (n <= 0 || !xyz)
        return;
    entry e;
    e.m_texture = texture;
    e.m_color = color;
    // Must be read before the positions are appended: with 8 vertices stored, the new entry starts
    // at vertex 8.
    e.m_first = get_vertex_count();
    e.m_count = n;
    e.m_mode = mode;
    e.m_repeat = repeat;
    m_positions.insert(m_positions.end(), xyz, xyz + n * 3);
    // Untextured draws get zero uvs, so that one vertex index fits both lists.
    if (uv)
        m_uvs.insert(m_uvs.end(), uv, uv + n * 2);
    else
        m_uvs.resize(m_uvs.size() + static_cast<size_t>(n) * 2, 0.f);
    m_entries.push_back(e);
}

bool render_cache::is_valid(character* clip)
{
    // A mismatch clears this flag instead of returning, so the later values are still stored.
    // Returning early would leave them stale and make the next call fail again.
    bool valid = m_recorded;
    if (!clip)
        return false;
    root* r = clip->get_root();
    player_context* context = r ? r->get_player_context() : nullptr;
    if (context)
    {
        if (texture_cache* c = context->get_glyph_texture_cache())
        {
            valid = valid && c->get_generation() == m_glyph_generation;
            m_glyph_generation = c->get_generation();
        }
        if (texture_cache* c = context->get_bitmap_glyph_texture_cache())
        {
            valid = valid && c->get_generation() == m_bitmap_generation;
            m_bitmap_generation = c->get_generation();
        }
    }
    const matrix m = clip->get_world_matrix();
    const cxform cx = clip->get_world_cxform();
    valid = valid && same(m, m_matrix) && same(cx, m_cxform);
    m_matrix = m;
    m_cxform = cx;
    if (edit_text_character* text = clip->to_edit_text())
    {
        valid = valid && text->get_text_version() == m_text_version;
        m_text_version = text->get_text_version();
        const array<filter>& filters = text->get_text_filters();
        valid = valid && same(filters, m_filters);
        m_filters = filters;
    }
    return valid;
}

} // namespace gameswf
