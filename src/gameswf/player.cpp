/*
 * Ties movies to a player and its context. load_file has create_movie read a path and passes the
 * result to create_root, which returns the new root and keeps only a weak reference to it. The
 * caller's smart_ptr therefore decides how long a root lives, and walks over m_roots skip the dead
 * ones.
 */
#include "gameswf/player.h"

#include "gameswf/movie_definition.h"
#include "gameswf/player_context.h"
#include "gameswf/render_cache.h"
#include "gameswf/root.h"

#include <algorithm>

namespace gameswf
{

player::player(player_context* context) : m_context(context)
{
    if (m_context)
        m_context->add_player(this);
}

player::~player()
{
    if (m_context)
        m_context->remove_player(this);
}

void player::detach_context()
{
    if (m_context)
        m_context->remove_player(this);
    m_context = nullptr;
    // The context owns its glyph source, so roots that outlive it must let go of that pointer.
    for (auto& weak : m_roots)
        if (root* r = weak.get_ptr())
            r->set_glyph_source(nullptr);
}

smart_ptr<root> player::create_root(movie_definition* movie)
{
    if (!movie)
        return nullptr;
    smart_ptr<root> r = new root(movie);
    r->set_player(this);
    // Roots that died leave their slot to the new one.
    m_roots.erase(std::remove_if(m_roots.begin(), m_roots.end(), [](const weak_ptr<root>& w) { return !w; }),
                  m_roots.end());
    m_roots.emplace_back(r.get_ptr());
    return r;
}

smart_ptr<root> player::load_file(const char* path)
{
    if (!path)
        return nullptr;
    tu_string full = path;
    // With work directory "ui", "a.swf" becomes "ui/a.swf"; a path starting with '/' is used as it
    // stands.
    if (!m_workdir.empty() && path[0] != '/')
        full = m_workdir + (m_workdir.back() == '/' ? "" : "/") + full;
    smart_ptr<movie_definition> movie = create_movie(full.c_str());
    return movie ? create_root(movie.get_ptr()) : nullptr;
}

void player::set_render_caching(bool enabled)
{
    m_render_caching = enabled;
    if (enabled)
        render_cache::stock_spares();
}

void player::get_roots(array<root*>& out) const
{
    for (const auto& weak : m_roots)
        if (root* r = weak.get_ptr())
            out.push_back(r);
}

} // namespace gameswf
