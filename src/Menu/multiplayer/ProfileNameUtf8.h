// The active profile's name as the multiplayer screens publish it: UTF-8, cut
// at a character boundary to fit the 32-byte name fields (31 bytes and the
// terminator). Empty without a loaded profile.
#pragma once

namespace multiplayer
{
constexpr int kNameFieldSize = 32;

// Writes the name into out (capacity bytes, at most kNameFieldSize used);
// nothing for a null out or a capacity below 1.
void CopyProfileNameUtf8(char* out, int capacity);
} // namespace multiplayer
