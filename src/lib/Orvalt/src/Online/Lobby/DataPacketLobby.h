// The lobby protocol's packet: a growable buffer whose first two bytes are kept
// for the frame's length header, the lobby message header (the marker bytes 1
// and 2 and a 32-bit type), short-length strings, blobs, query strings and
// nested packets. See DataPacket for the encodings and the results.
//
// An outgoing message: InitMessage(type), its fields, packMessage(); the body
// is then the whole frame (header included) as it is sent. A received frame's
// bytes after the header go in with setMessageBody and are read from 0: the two
// marker bytes, the type (GetMessageType), for a reply its 32-bit status, then
// the payload.
#pragma once

#include "lib/Orvalt/src/Online/Lobby/DataPacket.h"
#include "lib/Orvalt/src/Online/Lobby/internal/PacketBytes.h"

class DataPacketLobby : public DataPacket
{
public:
    static constexpr int kInitialCapacity = 4096; // the frame limit: a frame never reallocates
    static constexpr int kHeaderBytes = 2;        // the frame's length header
    // The most a message can hold: the header and what 16 bits can announce.
    // Adds past it are refused, whatever memory there is.
    static constexpr int kMaxMessageLen = kHeaderBytes + 0xFFFF;
    // The lobby message header's marker bytes.
    static constexpr unsigned char kMarker1 = 1;
    static constexpr unsigned char kMarker2 = 2;

    // An empty packet: 4096 zero bytes, cursor 2, message length 0, TCP.
    DataPacketLobby();
    // A copy of source's transport kind and body (cursor 0); the address and
    // the link are not copied. A null source gives an empty packet.
    explicit DataPacketLobby(DataPacket* source);
    ~DataPacketLobby() override;

    bool addByte(unsigned char value) override;
    // Reads stop at the message length.
    bool getByte(unsigned char& value) override;
    bool addInt(int value) override;
    bool getInt(int& value) override;
    bool addFloat(float value) override;
    bool getFloat(float& value) override;
    bool addShort(short value) override;
    bool getShort(short& value) override;
    // Unsupported here.
    bool addByteLenString(const char* text, unsigned char len) override;
    bool getByteLenString(char*& text, unsigned char& len) override;
    bool addByteLenWideString(const wchar_t* text, unsigned char len) override;
    bool getByteLenWideString(wchar_t*& text, unsigned char& len) override;
    // Refuses a null pointer and a length below 1.
    bool addQueryString(const char* bytes, short len) override;
    bool addShortLenString(const char* text, short len) override;
    // A length of 0 gives false and a null text, the cursor after the length.
    bool getShortLenString(char*& text, short& len) override;
    // Unsupported here.
    bool addShortLenWideString(const wchar_t* text, unsigned char len) override;
    bool getShortLenWideString(wchar_t*& text, unsigned char& len) override;
    // A negative length writes an empty blob (00 00) whatever the pointer; a
    // null pointer otherwise writes nothing and gives false, so a null blob is
    // left out of the message; a length of 0 writes 00 00.
    bool addBlob(const char* bytes, short len) override;
    // A length of 0 gives true and a one-byte array holding 0.
    bool getBlob(char*& bytes, short& len) override;
    // The nested body may be at most 32767 bytes ("addPacket failed" is
    // logged otherwise, and when there is no room).
    bool addPacket(DataPacket* packet) override;
    bool getPacket(DataPacket*& packet) override;
    // Message length := cursor; bytes 0-1 := message length - 2. Once, after
    // the last field.
    void packMessage() override;
    int getMessageLen() override { return m_iMessageLen; }
    unsigned char* getMessageBody() override { return m_pBuffer; }
    // Grows the buffer when len is above its capacity; refused above
    // kMaxMessageLen or when memory runs out.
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
    // Adds the bytes 1 and 2 and the int type.
    void InitMessage(int type) override;
    // The int at the cursor, 0 when fewer than 4 bytes remain.
    int GetMessageType() override;
    // The short type alone (no lobby message uses these two).
    void InitMMOMessage(short type) override;
    short GetMMOMessageType() override;

    // True when n more bytes at the cursor would pass the capacity.
    bool WillBeFull(int n) const { return m_iCapacity < m_iCursor + n; }
    // Doubles the capacity (zero-filled, the first cursor bytes kept); false,
    // and the packet as it was, when the memory cannot be had.
    bool AllocateMoreMomery();

    int getCapacity() const { return m_iCapacity; }

private:
    // Grows until size more bytes fit at the cursor: false when they cannot.
    bool MakeRoom(int size);
    // Bytes between the cursor and the message length.
    int Remaining() const { return m_iMessageLen - m_iCursor; }
    // Writes a 16-bit length and len bytes, growing as needed.
    bool AddPrefixed(const void* bytes, int len);
    // Reads the 16-bit length prefix of a string, blob or nested packet: false
    // when fewer than 2 bytes remain (cursor unchanged) or the length is
    // negative or runs past the message (cursor after the prefix, len 0).
    bool ReadLengthPrefix(short& len);
    // A prefixed text or blob as a new[] zero-terminated array; a length of 0
    // counts as read only when emptyIsRead.
    bool GetPrefixed(char*& bytes, short& len, bool emptyIsRead);

    int m_iCapacity;          // buffer size in bytes, 4096 doubled as needed
    unsigned char* m_pBuffer; // owned (new[]), zero-filled when allocated
    int m_iCursor;            // write position while building, read position after setMessageBody; 2 when new
    int m_iMessageLen;        // valid bytes: set by packMessage or setMessageBody, 0 when new
    lobby_bytes::PacketRouting m_routing;
};
