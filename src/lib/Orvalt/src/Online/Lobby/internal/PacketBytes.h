// What both packet forms share: the field encodings byte by byte, the new[]
// texts a get hands out, the routing fields (link, transport kind, address)
// and the text form of a packet.
#pragma once

#include "lib/Orvalt/src/Online/Lobby/DataPacket.h"

#include <cstdint>
#include <cstring>

namespace lobby_bytes
{

constexpr int kShortBytes = 2;
constexpr int kIntBytes = 4;
constexpr int kWideCharBytes = 4;
// The largest length a 16-bit length prefix (read signed) can announce.
constexpr int kMaxPrefixedLength = 32767;

inline void PutShort(unsigned char* at, int value)
{
    at[0] = static_cast<unsigned char>(value >> 8 & 0xFF);
    at[1] = static_cast<unsigned char>(value & 0xFF);
}

inline void PutInt(unsigned char* at, int value)
{
    const uint32_t bits = static_cast<uint32_t>(value);
    at[0] = static_cast<unsigned char>(bits >> 24);
    at[1] = static_cast<unsigned char>(bits >> 16);
    at[2] = static_cast<unsigned char>(bits >> 8);
    at[3] = static_cast<unsigned char>(bits);
}

// The float's IEEE bits, least significant byte first.
inline void PutFloat(unsigned char* at, float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    at[0] = static_cast<unsigned char>(bits);
    at[1] = static_cast<unsigned char>(bits >> 8);
    at[2] = static_cast<unsigned char>(bits >> 16);
    at[3] = static_cast<unsigned char>(bits >> 24);
}

// A wide character as 4 bytes, least significant first (its low 32 bits).
inline void PutWideChar(unsigned char* at, wchar_t c)
{
    const uint32_t bits = static_cast<uint32_t>(c);
    at[0] = static_cast<unsigned char>(bits);
    at[1] = static_cast<unsigned char>(bits >> 8);
    at[2] = static_cast<unsigned char>(bits >> 16);
    at[3] = static_cast<unsigned char>(bits >> 24);
}

inline short ReadShort(const unsigned char* at)
{
    return static_cast<short>(static_cast<uint16_t>(at[0] << 8 | at[1]));
}

inline int ReadInt(const unsigned char* at)
{
    return static_cast<int>(static_cast<uint32_t>(at[0]) << 24 | static_cast<uint32_t>(at[1]) << 16 |
                            static_cast<uint32_t>(at[2]) << 8 | static_cast<uint32_t>(at[3]));
}

inline float ReadFloat(const unsigned char* at)
{
    const uint32_t bits = static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
                          static_cast<uint32_t>(at[2]) << 16 | static_cast<uint32_t>(at[3]) << 24;
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

inline wchar_t ReadWideChar(const unsigned char* at)
{
    const uint32_t bits = static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
                          static_cast<uint32_t>(at[2]) << 16 | static_cast<uint32_t>(at[3]) << 24;
    return static_cast<wchar_t>(bits);
}

inline unsigned char ReadByte(const unsigned char* at)
{
    return *at;
}

inline void PutByte(unsigned char* at, unsigned char value)
{
    *at = value;
}

// Writes a field of size bytes at pos (the caller has made room) and moves pos past it.
template <typename T, typename Put> bool WriteAt(unsigned char* buffer, int& pos, int size, Put put, T value)
{
    put(buffer + pos, value);
    pos += size;
    return true;
}

// Reads a field of size bytes at cursor when it ends before length: true and
// the cursor past it; otherwise out is 0 and the cursor stays.
template <typename T, typename Read>
bool ReadAt(const unsigned char* buffer, int& cursor, int length, int size, Read read, T& out)
{
    out = T();
    if (length - cursor < size)
        return false;
    out = read(buffer + cursor);
    cursor += size;
    return true;
}

// A 16-bit length and then len bytes.
inline void PutPrefixed(unsigned char* at, const void* bytes, int len)
{
    PutShort(at, len);
    if (len > 0)
        std::memcpy(at + kShortBytes, bytes, static_cast<size_t>(len));
}

// The answer of a get a packet form does not support: nothing, false.
template <typename T, typename Length> bool Unsupported(T*& out, Length& len)
{
    out = nullptr;
    len = 0;
    return false;
}

// The body packet would carry as a nested packet: false when there is none
// (a null packet, or a body longer than a 16-bit length announces).
bool NestableBody(DataPacket* packet, const unsigned char*& body, int& length);

// A new[] copy of len bytes with a terminator behind them.
char* NewText(const unsigned char* from, int len);
// A new[] array of len wide characters read from 4-byte groups, terminated.
wchar_t* NewWideText(const unsigned char* from, int len);

// The link, the transport kind and the address, which travel with a packet but
// are never written into its bytes. Owns the IP text.
struct PacketRouting
{
    PacketRouting() = default;
    PacketRouting(const PacketRouting&) = delete;
    PacketRouting& operator=(const PacketRouting&) = delete;
    ~PacketRouting() { delete[] ip; }

    void SetIP(const char* text);
    bool ByTcp() const { return dataType == DataPacket::kSendByTcp || dataType == DataPacket::kSendByTcpToo; }
    bool ByUdp() const { return dataType == DataPacket::kSendByUdp; }

    DataPacket* next = nullptr; // the queue's link; the queue owns the packets
    int dataType = DataPacket::kSendByTcp;
    char* ip = nullptr;         // owned copy (new[]), or null
    int port = 0;
};

// Packet2String and String2Packet, the same in both forms.
void WriteTextForm(DataPacket& packet, char* out, int& len);
int ReadTextForm(DataPacket& packet, const char* in, int n);

} // namespace lobby_bytes
