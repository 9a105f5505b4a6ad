// Where the movies' loads may read (loadMovie, MovieClipLoader, loadVariables,
// LoadVars, XML): a URL is a path relative to the folder of the movie that
// asks, or an absolute path, and it must stay inside the sandbox folder (the
// game's asset folder unless set otherwise). A URL with a scheme (http:,
// file:, ...) or a network path is refused: the player is offline.
#pragma once

#include "gameswf/tu_string.h"

namespace gameswf
{

// The folder loads are kept in; null or empty restores the asset folder.
void set_local_sandbox(const char* folder);
// With exactly one trailing '/'.
tu_string get_local_sandbox();

// The file a load of url from a movie in base_folder reads: '\' read as '/',
// a query ("?...") or fragment ("#...") dropped, "." and ".." resolved
// lexically. False with the reason in *reason for an empty URL, a scheme, a
// network path, or a path that leaves the sandbox.
bool resolve_local_url(const tu_string& base_folder, const tu_string& url, tu_string* path,
                       tu_string* reason);

// The folder of a path, up to and with its last '/' ("" when it has none).
tu_string folder_of(const tu_string& path);

} // namespace gameswf
