// The session commands' packet: a fixed 4096-byte buffer without a header,
// byte-length strings and wide strings (each character 4 bytes, least
// significant first, written byte by byte whatever the size of wchar_t here).
// The body is the bytes added; packMessage does nothing. See DataPacket for
// the encodings and the results.
#pragma once

#include "lib/Orvalt/src/Online/Lobby/DataPacket.h"
#include "lib/Orvalt/src/Online/Lobby/internal/PacketBytes.h"

class DefaultDataPacket : public DataPacket
{
public:
    static constexpr int kCapacity = 4096;

    // Empty: 4096 zero bytes, both positions 0, TCP.
    DefaultDataPacket();
    // A copy of source's transport kind and body (address and link not
    // copied); a body over 4096 bytes is refused and the packet stays empty.
    explicit DefaultDataPacket(DataPacket* source);
    ~DefaultDataPacket() override;

    // Adds are refused when the field, its prefix included, would pass byte
    // 4096; gets read at the read cursor and stop at the length.
    bool addByte(unsigned char value) override;
    bool getByte(unsigned char& value) override;
    bool addInt(int value) override;
    bool getInt(int& value) override;
    bool addFloat(float value) override;
    bool getFloat(float& value) override;
    bool addShort(short value) override;
    bool getShort(short& value) override;
    // The length byte and len bytes; a null text writes len zero bytes.
    bool addByteLenString(const char* text, unsigned char len) override;
    // A count of 0 succeeds with an empty text.
    bool getByteLenString(char*& text, unsigned char& len) override;
    // The count byte and len characters; a null text writes zero characters.
    bool addByteLenWideString(const wchar_t* text, unsigned char len) override;
    bool getByteLenWideString(wchar_t*& text, unsigned char& len) override;
    // Unsupported here (blobs too: the base's).
    bool addQueryString(const char* bytes, short len) override;
    bool addShortLenString(const char* text, short len) override;
    bool getShortLenString(char*& text, short& len) override;
    bool addShortLenWideString(const wchar_t* text, unsigned char len) override;
    bool getShortLenWideString(wchar_t*& text, unsigned char& len) override;
    bool addPacket(DataPacket* packet) override;
    bool getPacket(DataPacket*& packet) override;
    void packMessage() override {}
    int getMessageLen() override { return m_iLength; }
    unsigned char* getMessageBody() override { return m_buffer; }
    // Refused above 4096 bytes.
    bool setMessageBody(const unsigned char* bytes, int len) override;
    DataPacket* getNextPacket() override { return m_routing.next; }
    void setNextPacket(DataPacket* next) override { m_routing.next = next; }
    int getDataType() override { return m_routing.dataType; }
    void setDataType(int type) override { m_routing.dataType = type; }
    int getPort() override { return m_routing.port; }
    void setPort(int port) override { m_routing.port = port; }
    const char* getIP() override { return m_routing.ip; }
    void setIP(const char* ip) override { m_routing.SetIP(ip); }
    bool IsSendByTcp() override { return m_routing.ByTcp(); }
    bool IsSendByUdp() override { return m_routing.ByUdp(); }
    void Packet2String(char* out, int& len) override;
    int String2Packet(const char* in, int n) override;

private:
    // True when size more bytes fit behind the length.
    bool Fits(int size) const { return size >= 0 && m_iLength + size <= kCapacity; }
    int Remaining() const { return m_iLength - m_iReadCursor; }

    unsigned char m_buffer[kCapacity]; // zero-filled at construction
    int m_iReadCursor;                 // next byte a get reads
    int m_iLength;                     // write position and message length
    lobby_bytes::PacketRouting m_routing;
};
