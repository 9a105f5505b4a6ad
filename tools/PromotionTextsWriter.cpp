#include "PromotionTextsWriter.h"

#include "ByteWriter.h"

namespace tools
{
namespace
{
const char* const kCodes[kPromotionLanguages] = {"EN", "FR", "DE", "SP", "IT", "JP", "KR", "BR"};
} // namespace

std::vector<uint8_t> WriteResLibrary(const std::vector<std::vector<uint8_t>>& blocks,
                                     const std::vector<int32_t>& offsetsOverride)
{
    std::vector<int32_t> offsets = offsetsOverride;
    if (offsets.empty())
    {
        int32_t at = 0;
        offsets.push_back(at);
        for (const std::vector<uint8_t>& block : blocks)
        {
            at += static_cast<int32_t>(block.size());
            offsets.push_back(at);
        }
    }
    ByteWriter w;
    w.I16(static_cast<int16_t>(offsets.size()));
    for (int32_t offset : offsets)
        w.I32(offset);
    for (const std::vector<uint8_t>& block : blocks)
        w.Bytes(block);
    return w.Take();
}

std::vector<uint8_t> PromotionTextBlock(const std::vector<std::u16string>& strings)
{
    ByteWriter w;
    for (const std::u16string& s : strings)
    {
        for (char16_t c : s)
            w.U16(static_cast<uint16_t>(c));
        w.U16(0);
    }
    return w.Take();
}

std::vector<uint8_t> PromotionOffsetsBlock(const std::vector<std::u16string>& strings, int count)
{
    ByteWriter w;
    w.U16(static_cast<uint16_t>(count >= 0 ? count : static_cast<int>(strings.size())));
    uint64_t at = 0;
    for (const std::u16string& s : strings)
    {
        at += 2 * (s.size() + 1);
        w.U16(static_cast<uint16_t>(at & 0xFFFF));
    }
    return w.Take();
}

std::vector<uint8_t> WritePromotionTexts(const std::vector<std::vector<std::u16string>>& languages)
{
    std::vector<std::vector<uint8_t>> blocks;
    for (const std::vector<std::u16string>& strings : languages)
    {
        blocks.push_back(PromotionTextBlock(strings));
        blocks.push_back(PromotionOffsetsBlock(strings));
    }
    return WriteResLibrary(blocks);
}

std::vector<std::vector<std::u16string>> SamplePromotionTexts()
{
    std::vector<std::vector<std::u16string>> languages;
    for (const char* code : kCodes)
    {
        std::vector<std::u16string> strings;
        for (int k = 0; k < kPromotionStrings; ++k)
        {
            std::u16string s(code, code + 2);
            s += u' ';
            for (char c : std::to_string(k))
                s += static_cast<char16_t>(c);
            strings.push_back(s);
        }
        languages.push_back(strings);
    }
    return languages;
}

} // namespace tools
