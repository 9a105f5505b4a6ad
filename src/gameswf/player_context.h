// The glyph providers and the players of a group of movies: the TrueType and
// the bitmap-font provider with their atlases, the glyph source the movies'
// texts draw from, and the context-wide texture and font operations (a lost
// OpenGL context, a language change). Created by RenderFX::CreateContext and
// owned by its caller; its players are told when it goes.
#pragma once

#include "gameswf/array.h"
#include "gameswf/gameswf.h"
#include "gameswf/ref_counted.h"

#include <cstdint>
#include <memory>

namespace gameswf
{

class bitmap_glyph_provider;
class bitmap_glyph_texture_cache;
class device_glyph_source;
class glyph_provider;
class glyph_source;
class glyph_texture_cache;
class player;
struct filter;

class player_context : public ref_counted
{
public:
    // A provider per size record; a size of 0 gives that provider no atlas.
    player_context(const glyph_cache_size& trueTypeCache, const glyph_cache_size& bitmapCache);
    ~player_context() override;

    const glyph_cache_size& TrueTypeCache() const { return m_trueTypeCache; }
    const glyph_cache_size& BitmapCache() const { return m_bitmapCache; }

    glyph_provider* get_glyph_provider() const { return m_glyph_provider.get(); }
    bitmap_glyph_provider* get_bitmap_glyph_provider() const { return m_bitmap_glyph_provider.get(); }
    glyph_texture_cache* get_glyph_texture_cache() const;        // null without one
    bitmap_glyph_texture_cache* get_bitmap_glyph_texture_cache() const; // null without one
    // Device glyphs in the font look-up order: bitmap font, TrueType, the
    // movie's own glyph shapes.
    glyph_source* get_glyph_source() const;

    // Players add and remove themselves.
    void add_player(player* p);
    void remove_player(player* p);
    const array<player*>& get_players() const { return m_players; }

    // Drops the texture of every bitmap of every movie and keeps its pixels.
    void unload_textures();
    // For every bitmap: drop its texture and make it again from the kept pixels.
    void reload_textures();
    // Makes the atlas textures and every bitmap's texture now; with draw, each
    // movie's bitmaps are drawn once (an empty quad) so the driver uploads them.
    void force_textures_to_vram(bool draw);
    // Makes the atlas regions of the glyphs of codes in a font (pixel size)
    // now, plain and, with a filter, baked as its text pass bakes them (a glow
    // by the larger blur, a shadow or blur by both), so that they are not
    // rasterised while a race runs.
    void preload_glyphs(const uint16_t* codes, int count, const char* font_name, int size, bool bold, bool italic,
                        const filter* f);
    // Resets both atlases.
    void clear_glyph_texture_caches();
    // Forgets every face and bitmap font, resets both atlases and empties the
    // text of every edit-text clip of every movie.
    void clear_fonts();

private:
    glyph_cache_size m_trueTypeCache;
    glyph_cache_size m_bitmapCache;
    std::unique_ptr<glyph_provider> m_glyph_provider;
    std::unique_ptr<bitmap_glyph_provider> m_bitmap_glyph_provider;
    std::unique_ptr<device_glyph_source> m_glyph_source;
    array<player*> m_players; // not owned
};

} // namespace gameswf
