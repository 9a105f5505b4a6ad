// Little-endian byte buffer that every format writer of the tools builds on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tools
{

class ByteWriter
{
public:
    void U8(uint8_t v) { m_bytes.push_back(v); }
    void I8(int8_t v) { U8(static_cast<uint8_t>(v)); }
    void U16(uint16_t v);
    void I16(int16_t v) { U16(static_cast<uint16_t>(v)); }
    void U32(uint32_t v);
    void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
    void F32(float v);
    void Bytes(const void* data, size_t size);
    void Bytes(const std::vector<uint8_t>& data) { Bytes(data.data(), data.size()); }
    // The characters of s, then a zero byte when terminate is set.
    void Text(const std::string& s, bool terminate = true);
    // Overwrites 4 bytes at an earlier position (for sizes known only later).
    void PatchU32(size_t at, uint32_t v);

    size_t Size() const { return m_bytes.size(); }
    const std::vector<uint8_t>& Data() const { return m_bytes; }
    std::vector<uint8_t> Take() { return std::move(m_bytes); }

private:
    std::vector<uint8_t> m_bytes;
};

// Writes bytes to a file; false on any failure.
bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);
// The whole file; empty when it cannot be read.
std::vector<uint8_t> ReadFileBytes(const std::string& path);

} // namespace tools
