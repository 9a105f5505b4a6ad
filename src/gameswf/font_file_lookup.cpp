#include "gameswf/font_file_lookup.h"

#include "game/SwfFileHooks.h"

#include <cstring>

namespace gameswf
{

namespace
{
constexpr int kPathSize = 256;
fontfile_callback s_fontfile = nullptr;
} // namespace

void register_fontfile_callback(fontfile_callback callback)
{
    s_fontfile = callback;
}

bool get_fontfile(const char* name, tu_string* path, bool bold, bool italic)
{
    path->clear();
    if (!name)
        return false;
    char buffer[kPathSize] = {};
    const fontfile_callback lookup = s_fontfile ? s_fontfile : &::get_fontfile;
    if (lookup(name, bold, italic, buffer, kPathSize) && buffer[0])
    {
        *path = buffer;
        return true;
    }
    if (std::strstr(name, "Times New Roman"))
    {
        *path = "/usr/share/fonts/truetype/times";
        if (bold && italic)
            *path += "bi";
        else if (bold)
            *path += "b";
        else if (italic)
            *path += "i";
        *path += ".ttf";
        return true;
    }
    return false;
}

bool is_bitmap_font_path(const tu_string& path)
{
    return path.find(".fnt") != tu_string::npos || path.find(".FNT") != tu_string::npos;
}

} // namespace gameswf
