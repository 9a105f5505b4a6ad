// A load a script asked for, done at the start of the next frame of its root
// (loads never finish inside the script that starts them): a movie into a
// clip or a level, variables into a clip, or the text of a LoadVars or XML
// object, read from the asset folder through the game's file hooks.
#pragma once

#include "gameswf/as_object.h"
#include "gameswf/character.h"
#include "gameswf/smart_ptr.h"
#include "gameswf/tu_string.h"

namespace gameswf
{

class root;

struct load_request
{
    enum kind
    {
        MOVIE,     // into m_target, or level m_level; m_receiver: the MovieClipLoader, if any
        VARIABLES, // URL-encoded variables into m_target (or level m_level), then its data event
        TEXT,      // the file's text to m_receiver.onData (undefined when it cannot be read)
    };
    kind m_kind = MOVIE;
    tu_string m_url;
    tu_string m_base;             // the folder the URL is relative to (the asking movie's)
    weak_ptr<character> m_target; // clips are held weakly: one gone meanwhile gets nothing
    int m_level = -1;             // >= 0: the level instead of a clip
    smart_ptr<as_object> m_receiver;
};

// Does one load on r (the frame start of the root): reads, parses and
// delivers, or reports the failure as the scripts hear it (onLoadError,
// onData(undefined)) with a log line naming the file and the cause.
void run_load(root& r, const load_request& request);

// Limits of what a load reads.
constexpr size_t kMaxLoadedTextBytes = 16u << 20;

} // namespace gameswf
