// A player of movies on a player context: loads movies through the file
// opener into roots that draw their texts with the context's glyphs, holds
// the render-cache switch of its movies, a work directory and the user pointer
// of whoever created it (the RenderFX).
#pragma once

#include "gameswf/array.h"
#include "gameswf/ref_counted.h"
#include "gameswf/smart_ptr.h"
#include "gameswf/tu_string.h"

#include <cstddef>
#include <cstdint>

namespace gameswf
{

class movie_definition;
class player_context;
class root;

class player : public ref_counted
{
public:
    // Adds itself to the context (null: no glyphs, no context-wide operations).
    explicit player(player_context* context);
    ~player() override;

    player_context* get_context() const { return m_context; }
    // The context is going: the player and its roots forget it.
    void detach_context();

    // A root playing the movie at path (relative paths from the work
    // directory); null when the movie cannot be read.
    smart_ptr<root> load_file(const char* path);
    // A root playing an already loaded movie on this player.
    smart_ptr<root> create_root(movie_definition* movie);
    // The roots of this player that are still alive.
    void get_roots(array<root*>& out) const;

    void set_workdir(const char* dir) { m_workdir = dir ? dir : ""; }
    const tu_string& get_workdir() const { return m_workdir; }
    void* get_userdata() const { return m_userdata; }
    void set_userdata(void* user) { m_userdata = user; }
    // Edit texts replay recorded draw lists while their cache is valid;
    // turning it on keeps spare storage for the lists (render_cache).
    void set_render_caching(bool enabled);
    bool get_render_caching() const { return m_render_caching; }

private:
    player_context* m_context; // not owned; null after detach_context
    array<weak_ptr<root>> m_roots;
    tu_string m_workdir;
    void* m_userdata = nullptr; // not owned
    bool m_render_caching = false;
};

} // namespace gameswf
