// One message of the online lobby: a byte buffer with a cursor, typed add and
// get operations, and what a connection needs to queue it (the next-packet
// link) and address it (a transport kind, an IP text and a port, never written
// into the bytes). DataPacketLobby is the lobby protocol's form, DefaultDataPacket
// the fixed-size form of the older session commands.
//
// Encodings, in both forms: integers most significant byte first (a short is 2
// bytes, an int 4), a float as the 4 bytes of its IEEE single least
// significant byte first.
//
// Results: an add returns true when the whole field was written; otherwise
// nothing was written. A get returns true when the field was read and the
// cursor moved past it. A failed numeric get leaves 0 in its output and the
// cursor where it was; a failed string, blob or nested-packet get leaves a null
// pointer and length 0, and when it could read its length prefix the cursor
// stays after the prefix. Strings and blobs a get returns are new[] arrays,
// zero-terminated (one byte, or one character for wide strings, longer than
// the length), which the caller frees with delete[].
//
// An empty short-length string reads as false with length 0 and the cursor
// after its prefix: a reader of a record list takes that as an empty text and
// goes on. A reader bounds a count it reads by what the message can hold
// (getMessageLen() over the smallest record's bytes), so that a wrong count
// cannot keep it reading nothing for long.
//
// The operations an implementation does not support return false (or 0) and
// read or write nothing. A packet is used on one thread at a time.
#pragma once

class DataPacket
{
public:
    // Transport kinds (getDataType): 1 and 3 go by TCP, 2 by UDP.
    static constexpr int kSendByTcp = 1;
    static constexpr int kSendByUdp = 2;
    static constexpr int kSendByTcpToo = 3;

    DataPacket() = default;
    DataPacket(const DataPacket&) = delete;
    DataPacket& operator=(const DataPacket&) = delete;

    // The virtual slots, in this order.
    virtual ~DataPacket();

    virtual bool addByte(unsigned char value) = 0;
    virtual bool getByte(unsigned char& value) = 0;
    virtual bool addInt(int value) = 0;
    virtual bool getInt(int& value) = 0;
    virtual bool addFloat(float value) = 0;
    virtual bool getFloat(float& value) = 0;
    virtual bool addShort(short value) = 0;
    virtual bool getShort(short& value) = 0;
    // One length byte, then len bytes.
    virtual bool addByteLenString(const char* text, unsigned char len) = 0;
    virtual bool getByteLenString(char*& text, unsigned char& len) = 0;
    // One count byte, then len characters of 4 bytes each, least significant first.
    virtual bool addByteLenWideString(const wchar_t* text, unsigned char len) = 0;
    virtual bool getByteLenWideString(wchar_t*& text, unsigned char& len) = 0;
    // The bytes alone, without a length: data with a structure of its own.
    virtual bool addQueryString(const char* bytes, short len) = 0;
    // A 16-bit length, then len bytes, no terminator.
    virtual bool addShortLenString(const char* text, short len) = 0;
    virtual bool getShortLenString(char*& text, short& len) = 0;
    virtual bool addShortLenWideString(const wchar_t* text, unsigned char len) = 0;
    virtual bool getShortLenWideString(wchar_t*& text, unsigned char& len) = 0;
    // Laid out like a short-length string. Here: unsupported (false).
    virtual bool addBlob(const char* bytes, short len);
    virtual bool getBlob(char*& bytes, short& len);
    // A 16-bit length, then the nested packet's whole body. getPacket makes a
    // new packet of the same class (the caller deletes it) holding the nested
    // body with its cursor at 0; false and nothing made when it is refused.
    virtual bool addPacket(DataPacket* packet) = 0;
    virtual bool getPacket(DataPacket*& packet) = 0;
    // Closes an outgoing message after its last field (the lobby form writes
    // its length header here).
    virtual void packMessage() = 0;
    // The valid bytes and the buffer that holds them: for a packed lobby
    // message, the whole frame as it is sent.
    virtual int getMessageLen() = 0;
    virtual unsigned char* getMessageBody() = 0;
    // Copies len bytes to the start of the buffer: message length len, cursor 0.
    // False, and the packet as it was, when the body cannot be held (negative
    // len, null bytes with len > 0, or more than the form can take).
    virtual bool setMessageBody(const unsigned char* bytes, int len) = 0;
    // The link of the queue that holds the packet (the queue owns the packet).
    virtual DataPacket* getNextPacket() = 0;
    virtual void setNextPacket(DataPacket* next) = 0;
    virtual int getDataType() = 0;
    virtual void setDataType(int type) = 0;
    virtual int getPort() = 0;
    virtual void setPort(int port) = 0;
    // The packet's own copy of the IP text, or null.
    virtual const char* getIP() = 0;
    // Replaces the copy (null clears it).
    virtual void setIP(const char* ip) = 0;
    virtual bool IsSendByTcp() = 0;
    virtual bool IsSendByUdp() = 0;
    // Writes the message length (16 bits) and the body into out, which holds at
    // least getMessageLen() + 2 bytes; len := getMessageLen() + 2.
    virtual void Packet2String(char* out, int& len) = 0;
    // The inverse over n bytes of in: the body's length + 2, or -1 (packet
    // unchanged) when in is shorter than its length field says or the body
    // cannot be held.
    virtual int String2Packet(const char* in, int n) = 0;
    // The message header operations; here they do nothing and answer -1.
    virtual void InitMessage(int type);
    virtual int GetMessageType();
    virtual void InitMMOMessage(short type);
    virtual short GetMMOMessageType();
};
