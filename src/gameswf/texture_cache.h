// An atlas in one texture of the back end: rectangles of 16 x 16-pixel cells
// handed out from a free list, kept in a used map under a key, and recycled
// least recently used first when the atlas is full. The generation changes
// whenever a region that may be on screen is recycled or the atlas is reset,
// so that recorded draw lists can tell that they show stale pixels.
#pragma once

#include "gameswf/array.h"
#include "gameswf/bitmap_info.h"
#include "gameswf/smart_ptr.h"
#include "gameswf/swf_allocator.h"

#include <cstdint>
#include <functional>
#include <map>

namespace gameswf
{

class player_context;

class texture_cache : public swf_allocated
{
public:
    static constexpr int kCellSize = 16; // pixels
    enum format_id
    {
        FORMAT_ALPHA = 1, // any other format is RGBA
        FORMAT_RGBA = 4,
    };

    // A region lives in the record of its top-left cell.
    struct region
    {
        uint64_t m_last_used = 0; // use counter when last filled, 0 when free
        int m_width = 0;          // cells
        int m_height = 0;
    };

    // What a region holds: the owner (a face or font entity, a clip), the
    // character code, the whole pixel size and the filter word.
    struct key
    {
        const void* m_owner = nullptr;
        uint32_t m_code = 0;
        uint32_t m_size = 0;
        uint32_t m_filter = 0;
        bool operator<(const key& o) const;
    };

    // Pixel bounds of a region.
    struct bounds
    {
        int m_x0 = 0, m_y0 = 0, m_x1 = 0, m_y1 = 0;
    };

    // Both sides are raised to the next multiple of 16 (at least 16). With
    // render_target a render-target bitmap is asked for and an RGBA image taken
    // when the back end offers none. The texture itself is made on first use.
    texture_cache(int width, int height, int format, bool render_target = false);
    virtual ~texture_cache();
    texture_cache(const texture_cache&) = delete;
    texture_cache& operator=(const texture_cache&) = delete;

    // Raises w and h to the next multiple of 16, at least 16.
    static void get_region_size_requirement(int* w, int* h);
    // A free region of at least w x h pixels (multiples of 16), cut to that
    // size and taken off the free list; null when none fits.
    region* find_available_region(int w, int h);
    // The least recently used region of at least w x h pixels, taken out of
    // the used map and cut to size; the generation moves. Null when none fits.
    region* find_used_region(int w, int h);
    // Cuts a region of c x d cells to a x b cells; the rest becomes free.
    void subdivide_region(region* r, int a, int b);
    // Every region free, the whole atlas one free region; the generation moves.
    void reset();
    // The texture's pixels for writing (cleared when nothing is in use); null
    // while no back end gives pixels.
    uint8_t* lock();
    bool is_locked() const { return m_locked != nullptr; }
    // Uploads the pixels written since lock (the back end calls it before every
    // draw call).
    void unlock();
    // unlock for the TrueType and the bitmap glyph caches of a context.
    static void unlock_all(player_context* context);
    bounds get_region_bounds(const region* r) const;
    // Debug walk over the free list and the used map; asserts only.
    void verify_integrity() const;

    // Used map.
    region* find(const key& k) const;
    void insert(const key& k, region* r);
    // Marks r filled now: last use = use counter, then the counter moves on.
    void touch(region* r);

    // The atlas texture, made on the first call while a back end exists.
    bitmap_info* get_bitmap();
    uint64_t get_generation() const { return m_generation; }
    uint64_t get_use_counter() const { return m_use_counter; }
    int get_width() const { return m_width; } // pixels
    int get_height() const { return m_height; }
    int get_bytes_per_pixel() const { return m_bytes_per_pixel; }
    int get_pitch() const { return m_width * m_bytes_per_pixel; }
    size_t get_used_count() const { return m_used.size(); }
    size_t get_free_count() const { return m_free_list.size(); }

protected:
    // Zeroes a w x h pixel box at (x, y) of the locked pixels.
    void clear_box(int x, int y, int w, int h);

    uint64_t m_use_counter = 0;
    uint64_t m_generation = 0;

private:
    int cell_index(const region* r) const { return static_cast<int>(r - m_cells.data()); }
    void remove_free(size_t index);

    int m_width, m_height;   // pixels, multiples of 16
    int m_cells_x, m_cells_y; // cells per row and column
    int m_bytes_per_pixel;    // 1 alpha, 4 RGBA
    bool m_render_target;
    array<region> m_cells;        // one record per cell, row-major
    array<region*> m_free_list;   // in the order freed
    std::map<key, region*, std::less<key>, swf_allocator<std::pair<const key, region*>>> m_used;
    smart_ptr<bitmap_info> m_texture;
    uint8_t* m_locked = nullptr; // the texture's pixels between lock and unlock
};

} // namespace gameswf
