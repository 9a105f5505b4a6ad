// UTF-8 text as the player keeps it (movies of SWF 6 and later), and the
// UTF-16 units ActionScript string methods count in.
#pragma once

#include "gameswf/tu_string.h"

#include <cstdint>
#include <string>

namespace gameswf
{

constexpr uint32_t kReplacementCharacter = 0xFFFD;

// Decodes one sequence at s[*i] and moves past it; malformed bytes give
// U+FFFD one by one.
uint32_t decode_utf8(const tu_string& s, size_t* i);
void append_utf8(tu_string& out, uint32_t code);
// Whether s is well-formed UTF-8.
bool is_valid_utf8(const tu_string& s);
// Text of a movie before SWF 6 (written in the author's code page, Latin-1
// here): kept when it is valid UTF-8, else every byte is its Latin-1 character.
tu_string legacy_text_to_utf8(const tu_string& s);
// Characters (code points) of s.
size_t utf8_length(const tu_string& s);
// The code point of character index (0 when outside).
uint32_t utf8_code_at(const tu_string& s, size_t index);
std::u16string utf8_to_utf16(const tu_string& s);
tu_string utf16_to_utf8(const std::u16string& s);
// StringExtract: count characters (or bytes) from the 1-based index; a
// negative count takes the rest.
tu_string extract_string(const tu_string& s, double index, double count, bool characters);

} // namespace gameswf
