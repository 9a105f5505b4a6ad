// A recorded draw list of one character (an edit-text field): the vertices
// the back end queued for its glyph quads and meshes, with their textures and
// colours, replayed instead of drawing the glyphs again while it is valid.
#pragma once

#include "gameswf/array.h"
#include "gameswf/bitmap_info.h"
#include "gameswf/effect.h"
#include "gameswf/gameswf.h"
#include "gameswf/smart_ptr.h"
#include "gameswf/swf_allocator.h"

#include <cstdint>

namespace gameswf
{

class character;

class render_cache : public swf_allocated
{
public:
    // Primitive kinds of an entry.
    enum mode_id
    {
        MODE_STRIP,     // triangle strip
        MODE_TRIANGLES, // three vertices per triangle
    };

    struct entry
    {
        smart_ptr<bitmap_info> m_texture; // null: untextured
        uint32_t m_color = 0;             // RGBA bytes r, g, b, a in memory order
        int m_first = 0;                  // first vertex
        int m_count = 0;
        int m_mode = MODE_STRIP;
        bool m_repeat = false; // texture wraps (bitmap fills)
    };

    // The lists take spare storage when recording first starts and hand it
    // back when the cache goes.
    render_cache();
    ~render_cache();
    render_cache(const render_cache&) = delete;
    render_cache& operator=(const render_cache&) = delete;

    // Empties the list; the back end calls it when recording starts, after
    // which the cache counts as recorded.
    void begin_recording();
    // Keeps spare storage for the lists of caches recorded from now on (a
    // player turning caching on calls it): a text field shown for the first
    // time during play then records without allocating.
    static void stock_spares();
    void clear();
    // Appends n vertices (x, y, z and u, v each; uv may be null) as one entry.
    void record(bitmap_info* texture, uint32_t color, const float* xyz, const float* uv, int n, int mode,
                bool repeat = false);

    // Whether the recorded list still shows the clip: recorded at all, the
    // glyph atlases of the clip's player context not recycled since (their
    // generations), and the clip's text, world matrix, world colour transform
    // and text filters unchanged. Stores what it compared, so a false answer
    // is given once for each change.
    bool is_valid(character* clip);

    const array<entry>& get_entries() const { return m_entries; }
    const array<float>& get_positions() const { return m_positions; } // x, y, z per vertex
    const array<float>& get_uvs() const { return m_uvs; }             // u, v per vertex
    int get_vertex_count() const { return static_cast<int>(m_positions.size() / 3); }

private:
    array<float> m_positions;
    array<float> m_uvs;
    array<entry> m_entries;
    bool m_recorded = false;
    uint64_t m_glyph_generation = 0; // TrueType atlas
    uint64_t m_bitmap_generation = 0;
    uint64_t m_text_version = 0;
    matrix m_matrix;
    cxform m_cxform;
    array<filter> m_filters;
};

} // namespace gameswf
