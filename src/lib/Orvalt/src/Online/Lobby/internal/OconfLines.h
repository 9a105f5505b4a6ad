// The lobby's reading of the shipped "oconf.bar" in the asset folder: lines
// separated by "\n" (one "\r" before it dropped), each "key: value" with the
// key before the first ":" and the value after it, both without leading
// blanks; a line without ":" is skipped and reading stops at the first empty
// line.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace lobby_config
{

using OconfLines = std::vector<std::pair<std::string, std::string>>;

// A file larger than this is refused.
constexpr long kMaxOconfBytes = 64 * 1024;

// The lines of the text, in file order (a key may repeat).
OconfLines ParseOconf(const char* text, size_t size);
// Reads "oconf.bar": true with its lines, false (lines empty) when it cannot
// be opened or read, or is larger than kMaxOconfBytes.
bool ReadOconf(OconfLines* lines);

} // namespace lobby_config
