// Where the player finds the file of a device font: the host's font-file
// look-up, with a fallback for the faces a desktop system names itself.
#pragma once

#include "gameswf/tu_string.h"

namespace gameswf
{

// The font file for a face name and style. The host's look-up answers first;
// when it finds nothing, a name holding "Times New Roman" maps to
// "/usr/share/fonts/truetype/times" + "bi", "b", "i" or nothing + ".ttf".
// False (path empty) when neither gives a file.
bool get_fontfile(const char* name, tu_string* path, bool bold, bool italic);

// The host's look-up (face, bold, italic, out, size): true with the path
// written into out. Null restores the game's own (get_fontfile of the file
// hooks).
using fontfile_callback = bool (*)(const char* face, bool bold, bool italic, char* out, int size);
void register_fontfile_callback(fontfile_callback callback);

// True when the path names a ".fnt" bitmap font (".fnt" or ".FNT" in it).
bool is_bitmap_font_path(const tu_string& path);

} // namespace gameswf
