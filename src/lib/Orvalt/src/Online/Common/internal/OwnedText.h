// The small text rules the service components share: when an argument counts
// as given, and releasing an owned text.
#pragma once

namespace orvalt_internal
{

// A text argument is given when it is not null and not "".
inline bool Given(const char* text)
{
    return text && text[0] != '\0';
}

// Releases a text made with new[] and forgets it.
inline void Release(char*& text)
{
    delete[] text;
    text = nullptr;
}

} // namespace orvalt_internal
