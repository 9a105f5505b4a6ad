// What scripts load from the asset folder: movies into clips and levels
// (loadMovie, loadMovieNum, MovieClip.loadMovie, MovieClipLoader), variables
// (loadVariables, MovieClip.loadVariables, LoadVars), and their unloading.
// Every load is done at the start of the root's next frame (load_request.h).
#pragma once

#include "gameswf/as_name.h"
#include "gameswf/as_value.h"
#include "gameswf/tu_string.h"

namespace gameswf
{

class as_global;
class as_object;
class character;

// N of a level's name "_levelN"; -1 for any other name.
int level_of_name(const as_name& name);
// The folder a load asked for by a clip is relative to: its movie's, else
// its player's work directory, else the asset folder ("").
tu_string load_base_folder(character* asking);
// A movie load of url into target (a clip, a path from asking, a level
// number or "_levelN"); loader (a MovieClipLoader) hears the events. False
// when target names nothing.
bool request_movie_load(character* asking, const as_value& target, const tu_string& url, as_object* loader);
// Variables of url into target (as above), with its data event.
bool request_variables_load(character* asking, const as_value& target, const tu_string& url);
// The text of url to receiver.onData at the next frame.
bool request_text_load(as_object* receiver, const tu_string& url);
// unloadMovie of a clip, or of a level.
void unload_target(character* asking, const as_value& target);

struct fn_call;
// getBytesLoaded / getBytesTotal of a LoadVars or XML object: the bytes of
// its last load (0 before one).
void loaded_bytes(const fn_call& fn);

// loadMovie, loadMovieNum, unloadMovie, unloadMovieNum, loadVariables,
// loadVariablesNum; MovieClip.loadMovie, loadVariables, unloadMovie;
// MovieClipLoader and LoadVars.
void init_loading_classes(as_global& g);

} // namespace gameswf
