/*
 * Owns the glyph providers and the glyph source, and runs texture and font operations across all
 * registered players. Players enter and leave the list themselves; it holds plain pointers, so a
 * player must be removed before it dies. Texture operations walk from players to their live roots
 * and on to the bitmaps of each root's movie, while font operations go to the providers and their
 * atlases.
 */
#include "gameswf/player_context.h"

#include "gameswf/bitmap_character_def.h"
#include "gameswf/bitmap_glyph_provider.h"
#include "gameswf/bitmap_glyph_texture_cache.h"
#include "gameswf/default_bitmap_glyph_provider.h"
#include "gameswf/device_glyph_source.h"
#include "gameswf/edit_text_character.h"
#include "gameswf/effect.h"
#include "gameswf/glyph_provider.h"
#include "gameswf/glyph_texture_cache.h"
#include "gameswf/movie_definition.h"
#include "gameswf/player.h"
#include "gameswf/render_handler.h"
#include "gameswf/root.h"
#include "gameswf/sprite_instance.h"

#include <algorithm>

namespace gameswf
{

namespace
{
// A movie played by two roots is visited once for each, so an action must bear being repeated on
// the same bitmap.
void for_each_bitmap(const array<player*>& players, void (*action)(bitmap_info*))
{
    array<root*> roots;
    for (player* p : players)
    {
        // get_roots appends, so without this the roots of earlier players would be visited again.
        roots.clear();
        p->get_roots(roots);
        for (root* r : roots)
            if (movie_definition* movie = r->get_movie_definition())
                for (const auto& bitmap : movie->get_bitmaps())
                    if (bitmap_info* info = bitmap->get_bitmap_info())
                        action(info);
    }
}

// Walks the clip tree depth first; a null child or root clip ends its branch.
void empty_texts(character* clip)
{
    if (!clip)
        return;
    if (edit_text_character* text = clip->to_edit_text())
        text->set_text("", false);
    if (sprite_instance* s = clip->to_sprite())
        for (int i = 0; i < s->get_child_count(); ++i)
            empty_texts(s->get_child(i));
}
} // namespace

// The glyph source is declared after the providers, so it is built last and destroyed first, while
// both providers still exist.
player_context::player_context(const glyph_cache_size& trueTypeCache, const glyph_cache_size& bitmapCache)
    : m_trueTypeCache(trueTypeCache), m_bitmapCache(bitmapCache),
      m_glyph_provider(std::make_unique<glyph_provider>(trueTypeCache.width, trueTypeCache.height,
                                                        trueTypeCache.keepFontFilesInMemory)),
      m_bitmap_glyph_provider(std::make_unique<default_bitmap_glyph_provider>(
          bitmapCache.width, bitmapCache.height, bitmapCache.keepFontFilesInMemory)),
      m_glyph_source(std::make_unique<device_glyph_source>(this))
{
}

player_context::~player_context()
{
    // Works on a copy because detach_context calls remove_player, which erases from m_players
    // during the loop.
    const array<player*> players = m_players;
    for (player* p : players)
        p->detach_context();
}

glyph_texture_cache* player_context::get_glyph_texture_cache() const
{
    return m_glyph_provider ? m_glyph_provider->get_texture_cache() : nullptr;
}

bitmap_glyph_texture_cache* player_context::get_bitmap_glyph_texture_cache() const
{
    return m_bitmap_glyph_provider ? m_bitmap_glyph_provider->get_texture_cache() : nullptr;
}

glyph_source* player_context::get_glyph_source() const
{
    return m_glyph_source.get();
}

void player_context::add_player(player* p)
{
    // A second entry would make every walk handle this player's movies twice.
    if (p && std::find(m_players.begin(), m_players.end(), p) == m_players.end())
        m_players.push_back(p);
}

void player_context::remove_player(player* p)
{
    m_players.erase(std::remove(m_players.begin(), m_players.end(), p), m_players.end());
}

void player_context::unload_textures()
{
    for_each_bitmap(m_players, [](bitmap_info* b) { b->Unbind(); });
}

void player_context::reload_textures()
{
    for_each_bitmap(m_players,
                    [](bitmap_info* b)
                    {
                        // The old texture has to go first, so that layout makes a new one from the
                        // kept pixels.
                        b->Unbind();
                        b->layout();
                    });
}

void player_context::force_textures_to_vram(bool draw)
{
    if (texture_cache* c = get_glyph_texture_cache())
        if (bitmap_info* b = c->get_bitmap())
            b->layout();
    if (texture_cache* c = get_bitmap_glyph_texture_cache())
        if (bitmap_info* b = c->get_bitmap())
            b->layout();
    for_each_bitmap(m_players, [](bitmap_info* b) { b->layout(); });
    render_handler* handler = get_render_handler();
    // The textures have been made by now; without draw or a render handler only the drawing is
    // left out.
    if (!draw || !handler)
        return;
    array<root*> roots;
    for (player* p : m_players)
    {
        roots.clear();
        p->get_roots(roots);
        for (root* r : roots)
        {
            movie_definition* movie = r->get_movie_definition();
            if (!movie)
                continue;
            // Each movie's draws run between its root's begin_display and end_display, so a root
            // without a movie is skipped before the pair opens.
            r->begin_display();
            const rect uv{0.f, 1.f, 0.f, 1.f};
            for (const auto& bitmap : movie->get_bitmaps())
                if (bitmap_info* info = bitmap->get_bitmap_info())
                    handler->draw_bitmap(matrix(), info, rect(), uv, rgba());
            r->end_display();
        }
    }
}

void player_context::preload_glyphs(const uint16_t* codes, int count, const char* font_name, int size, bool bold,
                                    bool italic, const filter* f)
{
    if (!codes || !font_name || size <= 0)
        return;
    filter_info baked;
    if (f)
    {
        // Clamps to a byte and drops the fraction: 300 gives 255, 3.7 gives 3 and 0.5 gives 0.
        auto byte = [](float v) -> uint8_t { return v >= 255.f ? 255 : (v >= 1.f ? static_cast<uint8_t>(v) : 0); };
        // A glow has one radius, so blurs of 4 and 6 are baked as 6. Filter types not named here
        // leave baked empty, and only the plain glyph is made.
        if (f->m_type == filter::GLOW)
            baked.m_glow = byte(f->m_blur_x > f->m_blur_y ? f->m_blur_x : f->m_blur_y);
        else if (f->m_type == filter::DROP_SHADOW || f->m_type == filter::BLUR)
        {
            baked.m_blur_x = byte(f->m_blur_x);
            baked.m_blur_y = byte(f->m_blur_y);
        }
    }
    const tu_string name = font_name;
    texture_cache::bounds b;
    for (int i = 0; i < count; ++i)
    {
        device_glyph g;
        // A code for which no device glyph is found is skipped and the rest go on.
        if (!lookup_device_glyph(this, nullptr, name, bold, italic, codes[i], size, &g))
            continue;
        glyph_texture_cache* tt = get_glyph_texture_cache();
        bitmap_glyph_texture_cache* bm = get_bitmap_glyph_texture_cache();
        if (g.m_kind == device_glyph::TRUETYPE && tt)
        {
            // The calls are made for their effect on the atlas; the bounds they write to b are not
            // used. A filtered text needs the plain region as well as the baked one, and bitmap
            // fonts get only a plain one.
            tt->get_glyph_region(codes[i], g.m_face, size, filter_info(), &b);
            if (!baked.is_none())
                tt->get_glyph_region(codes[i], g.m_face, size, baked, &b);
        }
        else if (g.m_kind == device_glyph::BITMAP_FONT && bm)
            bm->get_glyph_region(codes[i], g.m_font, size, &b);
    }
}

void player_context::clear_glyph_texture_caches()
{
    // Flushing comes first so that draws the handler has queued go out before the atlas regions
    // they may refer to are reset.
    if (render_handler* handler = get_render_handler())
        handler->flush();
    if (texture_cache* c = get_glyph_texture_cache())
        c->reset();
    if (texture_cache* c = get_bitmap_glyph_texture_cache())
        c->reset();
}

void player_context::clear_fonts()
{
    if (m_glyph_provider)
        m_glyph_provider->clear_faces();
    if (m_bitmap_glyph_provider)
        m_bitmap_glyph_provider->clear_fonts();
    // The providers have dropped their fonts by now; emptying the texts covers live roots only,
    // since get_roots leaves out dead ones.
    array<root*> roots;
    for (player* p : m_players)
    {
        roots.clear();
        p->get_roots(roots);
        for (root* r : roots)
            empty_texts(r->get_root_movie());
    }
}

} // namespace gameswf
