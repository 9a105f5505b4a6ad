// Loaded text tables for the tests: a StringPack holding the given strings,
// read from the format the text packs and the game-data archives store.
#pragma once

#include <memory>
#include <string>
#include <vector>

class StringPack;

namespace testsupport
{

// The table of the strings, loaded (a failed load is a test failure).
std::unique_ptr<StringPack> LoadedTexts(const std::vector<std::u16string>& strings);

} // namespace testsupport
