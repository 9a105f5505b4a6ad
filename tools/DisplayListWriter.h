// Writer of GX display lists: draw commands with their vertices' index fields,
// zero-padded at the end.
#pragma once

#include <cstdint>
#include <vector>

namespace tools
{

class DisplayListWriter
{
public:
    // One index field per attribute of a vertex, each of 1 or 2 bytes.
    explicit DisplayListWriter(std::vector<int> fieldSizes) : m_fieldSizes(std::move(fieldSizes)) {}

    // A triangles (strip = false) or strip command; each vertex gives one value
    // per field.
    void Command(bool strip, const std::vector<std::vector<int>>& vertices, int slot = 0);
    // Raw bytes (for broken lists).
    void Raw(const std::vector<uint8_t>& bytes);
    // The list padded with zeros to a multiple of `align` bytes (1: none).
    std::vector<uint8_t> Finish(int align = 32) const;

private:
    std::vector<int> m_fieldSizes;
    std::vector<uint8_t> m_bytes;
};

} // namespace tools
