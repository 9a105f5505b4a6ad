// Writer of the promotion module's text library "xpr_textinfo.bar": an int16
// offset count, the int32 offsets relative to the end of that header, then
// the blocks; language i has its text block at 2i (its strings, UTF-16LE,
// each ending in a zero unit) and its offsets block at 2i + 1 (a 16-bit count
// and the 16-bit byte offsets where strings 1, 2, ... start, the last one the
// end of the block, each modulo 65,536). Blocks may be of any size.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tools
{

constexpr int kPromotionLanguages = 8;
constexpr int kPromotionStrings = 51;

// The library of raw blocks: n = blocks + 1 offsets. offsetsOverride, when
// not empty, is written in place of the computed relative offsets (and gives n).
std::vector<uint8_t> WriteResLibrary(const std::vector<std::vector<uint8_t>>& blocks,
                                     const std::vector<int32_t>& offsetsOverride = {});
// A text block of the strings.
std::vector<uint8_t> PromotionTextBlock(const std::vector<std::u16string>& strings);
// The offsets block of the strings; count is written in place of the number
// of entries when not negative.
std::vector<uint8_t> PromotionOffsetsBlock(const std::vector<std::u16string>& strings, int count = -1);
// The library of the languages' strings (8 lists of 51 for a complete file;
// any number works).
std::vector<uint8_t> WritePromotionTexts(const std::vector<std::vector<std::u16string>>& languages);
// 8 languages x 51 strings "<code> <k>" (for example u"FR 7").
std::vector<std::vector<std::u16string>> SamplePromotionTexts();

} // namespace tools
