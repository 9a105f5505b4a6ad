// Writer of the online lobby's messages as they travel: big-endian integers,
// str16 texts and blobs (a 16-bit length and the bytes), the message start
// (the marker bytes 1 2, the 32-bit type and, for a reply, the 32-bit status)
// and the frame (a 16-bit length header before the body). Every field is open,
// so that tests can write refused ones.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tools
{

class LobbyMessageWriter
{
public:
    // Starts a body: markers and type (a push), or markers, type and status (a reply).
    static LobbyMessageWriter Push(int32_t type);
    static LobbyMessageWriter Reply(int32_t type, int32_t status);

    LobbyMessageWriter& U8(uint8_t v);
    LobbyMessageWriter& I16(int16_t v);
    LobbyMessageWriter& I32(int32_t v);
    // A 16-bit length and the text's bytes (no terminator).
    LobbyMessageWriter& Str16(const std::string& text);
    LobbyMessageWriter& Blob(const std::vector<uint8_t>& bytes);
    LobbyMessageWriter& Bytes(const std::vector<uint8_t>& bytes);

    const std::vector<uint8_t>& Body() const { return m_bytes; }
    // The body behind its 16-bit length header.
    std::vector<uint8_t> Frame() const;

private:
    std::vector<uint8_t> m_bytes;
};

// A 16-bit big-endian length header (any value, also one that lies) and body.
std::vector<uint8_t> LobbyFrame(const std::vector<uint8_t>& body, int announcedLength = -1);
// Lower-case hex of the bytes, as the test lobby server's commands take them,
// and the bytes of hex digits (spaces between them are skipped).
std::string HexText(const std::vector<uint8_t>& bytes);
std::vector<uint8_t> BytesFromHex(const std::string& hex);

} // namespace tools
