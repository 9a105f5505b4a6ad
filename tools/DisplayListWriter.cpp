#include "DisplayListWriter.h"

#include <cstddef>

namespace tools
{

void DisplayListWriter::Command(bool strip, const std::vector<std::vector<int>>& vertices, int slot)
{
    m_bytes.push_back(static_cast<uint8_t>((strip ? 0x98 : 0x90) | (slot & 7)));
    m_bytes.push_back(static_cast<uint8_t>(vertices.size() & 0xFF));
    m_bytes.push_back(static_cast<uint8_t>(vertices.size() >> 8));
    for (const auto& v : vertices)
    {
        for (size_t f = 0; f < m_fieldSizes.size(); ++f)
        {
            const int value = f < v.size() ? v[f] : 0;
            m_bytes.push_back(static_cast<uint8_t>(value & 0xFF));
            if (m_fieldSizes[f] == 2)
                m_bytes.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
        }
    }
}

void DisplayListWriter::Raw(const std::vector<uint8_t>& bytes)
{
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
}

std::vector<uint8_t> DisplayListWriter::Finish(int align) const
{
    std::vector<uint8_t> out = m_bytes;
    if (align > 1)
        while (out.size() % static_cast<size_t>(align) != 0)
            out.push_back(0);
    return out;
}

} // namespace tools
