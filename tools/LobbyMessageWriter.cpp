#include "LobbyMessageWriter.h"

namespace tools
{

LobbyMessageWriter LobbyMessageWriter::Push(int32_t type)
{
    LobbyMessageWriter w;
    w.U8(1).U8(2).I32(type);
    return w;
}

LobbyMessageWriter LobbyMessageWriter::Reply(int32_t type, int32_t status)
{
    LobbyMessageWriter w = Push(type);
    w.I32(status);
    return w;
}

LobbyMessageWriter& LobbyMessageWriter::U8(uint8_t v)
{
    m_bytes.push_back(v);
    return *this;
}

LobbyMessageWriter& LobbyMessageWriter::I16(int16_t v)
{
    const uint16_t bits = static_cast<uint16_t>(v);
    m_bytes.push_back(static_cast<uint8_t>(bits >> 8));
    m_bytes.push_back(static_cast<uint8_t>(bits));
    return *this;
}

LobbyMessageWriter& LobbyMessageWriter::I32(int32_t v)
{
    const uint32_t bits = static_cast<uint32_t>(v);
    for (int shift = 24; shift >= 0; shift -= 8)
        m_bytes.push_back(static_cast<uint8_t>(bits >> shift));
    return *this;
}

LobbyMessageWriter& LobbyMessageWriter::Str16(const std::string& text)
{
    I16(static_cast<int16_t>(text.size()));
    m_bytes.insert(m_bytes.end(), text.begin(), text.end());
    return *this;
}

LobbyMessageWriter& LobbyMessageWriter::Blob(const std::vector<uint8_t>& bytes)
{
    I16(static_cast<int16_t>(bytes.size()));
    return Bytes(bytes);
}

LobbyMessageWriter& LobbyMessageWriter::Bytes(const std::vector<uint8_t>& bytes)
{
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
    return *this;
}

std::vector<uint8_t> LobbyMessageWriter::Frame() const
{
    return LobbyFrame(m_bytes);
}

std::vector<uint8_t> LobbyFrame(const std::vector<uint8_t>& body, int announcedLength)
{
    const uint32_t length = announcedLength >= 0 ? static_cast<uint32_t>(announcedLength)
                                                 : static_cast<uint32_t>(body.size());
    LobbyMessageWriter frame;
    frame.I16(static_cast<int16_t>(length & 0xFFFF)).Bytes(body);
    return frame.Body();
}

std::string HexText(const std::vector<uint8_t>& bytes)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    for (uint8_t b : bytes)
    {
        text += kDigits[b >> 4];
        text += kDigits[b & 0xF];
    }
    return text;
}

std::vector<uint8_t> BytesFromHex(const std::string& hex)
{
    std::vector<uint8_t> bytes;
    int high = -1;
    for (char c : hex)
    {
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0)
            continue;
        if (high < 0)
        {
            high = digit;
            continue;
        }
        bytes.push_back(static_cast<uint8_t>(high << 4 | digit));
        high = -1;
    }
    return bytes;
}

} // namespace tools
