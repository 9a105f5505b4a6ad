// Which names a clip property can have: they all start with '_' but
// "enabled", "filters", "blendMode", "transform", "scale9Grid" and "this".
// A name that cannot be one reads and writes a clip's variables without the
// property dispatch.
#pragma once

#include <cstddef>

namespace gameswf
{

inline bool may_be_clip_property(const char* text, size_t size)
{
    if (size == 0)
        return false;
    switch (text[0])
    {
    case '_':
        return true;
    case 'e':
    case 'f':
        return size == 7;
    case 'b':
        return size == 9;
    case 's':
        return size == 10;
    case 't':
        return size == 4 || size == 9;
    default:
        return false;
    }
}

} // namespace gameswf
