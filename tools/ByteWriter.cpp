#include "ByteWriter.h"

#include <cstdio>
#include <cstring>

namespace tools
{

void ByteWriter::U16(uint16_t v)
{
    U8(static_cast<uint8_t>(v & 0xFF));
    U8(static_cast<uint8_t>(v >> 8));
}

void ByteWriter::U32(uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        U8(static_cast<uint8_t>((v >> (8 * i)) & 0xFF));
}

void ByteWriter::F32(float v)
{
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof(bits));
    U32(bits);
}

void ByteWriter::Bytes(const void* data, size_t size)
{
    const uint8_t* p = static_cast<const uint8_t*>(data);
    m_bytes.insert(m_bytes.end(), p, p + size);
}

void ByteWriter::Text(const std::string& s, bool terminate)
{
    Bytes(s.data(), s.size());
    if (terminate)
        U8(0);
}

void ByteWriter::PatchU32(size_t at, uint32_t v)
{
    for (int i = 0; i < 4 && at + i < m_bytes.size(); ++i)
        m_bytes[at + i] = static_cast<uint8_t>((v >> (8 * i)) & 0xFF);
}

bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = (std::fclose(f) == 0) && ok;
    return ok;
}

std::vector<uint8_t> ReadFileBytes(const std::string& path)
{
    std::vector<uint8_t> bytes;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return bytes;
    uint8_t buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof(buffer), f)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + n);
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed)
        bytes.clear();
    return bytes;
}

} // namespace tools
