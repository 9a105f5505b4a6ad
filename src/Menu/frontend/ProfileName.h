// A player profile's name as the profile screens handle it: at most 14 UTF-16
// characters and a terminator, the size of the name field of a slot header in
// "profiles.sav". Every name that reaches a screen (typed, a default text, a
// header read from file) is cut to that size before it is used.
#pragma once

#include "career/ProfileHeaderInfo.h"

#include <string>

namespace ProfileName
{

constexpr int kSize = ProfileHeaderInfo::kNameSize; // UTF-16 units with the terminator
constexpr int kChars = kSize - 1;                   // characters of a name at most
constexpr unsigned short kSpace = 32;

// Copies at most kChars characters of src (null is an empty name) and
// terminates; out holds kSize units.
void Copy(unsigned short* out, const unsigned short* src);
// The same from 8-bit (Latin-1) text: each byte widened as an unsigned value.
void CopyBytes(unsigned short* out, const char* src);
// A name is valid when, scanning at most kSize characters up to the
// terminator, one of them is not a space. Null is invalid.
bool IsValid(const unsigned short* name);
// The name (cut to kChars) as the movies take it.
std::string ToUTF8(const unsigned short* name);

} // namespace ProfileName
