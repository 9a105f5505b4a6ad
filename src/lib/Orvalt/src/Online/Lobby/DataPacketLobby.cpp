#include "lib/Orvalt/src/Online/Lobby/DataPacketLobby.h"

#include "lib/Orvalt/src/Online/Common/QV_API.h"

#include <cstring>
#include <new>

using namespace lobby_bytes;

namespace
{
// A zero-filled buffer, or null when memory runs out.
unsigned char* NewBuffer(int size)
{
    return new (std::nothrow) unsigned char[static_cast<size_t>(size)]();
}
} // namespace

DataPacketLobby::DataPacketLobby()
    : m_iCapacity(kInitialCapacity), m_pBuffer(NewBuffer(kInitialCapacity)), m_iCursor(kHeaderBytes),
      m_iMessageLen(0)
{
    if (!m_pBuffer)
        m_iCapacity = 0;
}

DataPacketLobby::DataPacketLobby(DataPacket* source) : DataPacketLobby()
{
    if (!source)
        return;
    m_routing.dataType = source->getDataType();
    if (!setMessageBody(source->getMessageBody(), source->getMessageLen()))
        QV_DEBUG_OUT("DataPacketLobby: a body of %d bytes could not be copied\n", source->getMessageLen());
}

DataPacketLobby::~DataPacketLobby()
{
    delete[] m_pBuffer;
}

bool DataPacketLobby::AllocateMoreMomery()
{
    if (m_iCapacity > kMaxMessageLen)
        return false; // already holds every message there can be
    const int doubled = m_iCapacity > 0 ? m_iCapacity * 2 : kInitialCapacity;
    unsigned char* bigger = NewBuffer(doubled);
    if (!bigger)
        return false;
    if (m_pBuffer && m_iCursor > 0)
        std::memcpy(bigger, m_pBuffer, static_cast<size_t>(m_iCursor));
    delete[] m_pBuffer;
    m_pBuffer = bigger;
    m_iCapacity = doubled;
    return true;
}

bool DataPacketLobby::MakeRoom(int size)
{
    if (size < 0 || m_iCursor + size > kMaxMessageLen)
        return false;
    while (WillBeFull(size))
        if (!AllocateMoreMomery())
            return false;
    return true;
}

bool DataPacketLobby::addByte(unsigned char value)
{
    return MakeRoom(1) && WriteAt(m_pBuffer, m_iCursor, 1, PutByte, value);
}

bool DataPacketLobby::getByte(unsigned char& value)
{
    return ReadAt(m_pBuffer, m_iCursor, m_iMessageLen, 1, ReadByte, value);
}

bool DataPacketLobby::addInt(int value)
{
    return MakeRoom(kIntBytes) && WriteAt(m_pBuffer, m_iCursor, kIntBytes, PutInt, value);
}

bool DataPacketLobby::getInt(int& value)
{
    return ReadAt(m_pBuffer, m_iCursor, m_iMessageLen, kIntBytes, ReadInt, value);
}

bool DataPacketLobby::addFloat(float value)
{
    return MakeRoom(kIntBytes) && WriteAt(m_pBuffer, m_iCursor, kIntBytes, PutFloat, value);
}

bool DataPacketLobby::getFloat(float& value)
{
    return ReadAt(m_pBuffer, m_iCursor, m_iMessageLen, kIntBytes, ReadFloat, value);
}

bool DataPacketLobby::addShort(short value)
{
    return MakeRoom(kShortBytes) && WriteAt(m_pBuffer, m_iCursor, kShortBytes, PutShort, value);
}

bool DataPacketLobby::getShort(short& value)
{
    return ReadAt(m_pBuffer, m_iCursor, m_iMessageLen, kShortBytes, ReadShort, value);
}

bool DataPacketLobby::addByteLenString(const char*, unsigned char)
{
    return false;
}

bool DataPacketLobby::getByteLenString(char*& text, unsigned char& len)
{
    return Unsupported(text, len);
}

bool DataPacketLobby::addByteLenWideString(const wchar_t*, unsigned char)
{
    return false;
}

bool DataPacketLobby::getByteLenWideString(wchar_t*& text, unsigned char& len)
{
    return Unsupported(text, len);
}

bool DataPacketLobby::addShortLenWideString(const wchar_t*, unsigned char)
{
    return false;
}

bool DataPacketLobby::getShortLenWideString(wchar_t*& text, unsigned char& len)
{
    return Unsupported(text, len);
}

bool DataPacketLobby::addQueryString(const char* bytes, short len)
{
    if (!bytes || len <= 0 || !MakeRoom(len))
        return false;
    std::memcpy(m_pBuffer + m_iCursor, bytes, static_cast<size_t>(len));
    m_iCursor += len;
    return true;
}

bool DataPacketLobby::AddPrefixed(const void* bytes, int len)
{
    if (!MakeRoom(kShortBytes + len))
        return false;
    PutPrefixed(m_pBuffer + m_iCursor, bytes, len);
    m_iCursor += kShortBytes + len;
    return true;
}

bool DataPacketLobby::ReadLengthPrefix(short& len)
{
    if (!getShort(len))
        return false;
    if (len >= 0 && len <= Remaining())
        return true;
    len = 0;
    return false;
}

bool DataPacketLobby::GetPrefixed(char*& bytes, short& len, bool emptyIsRead)
{
    bytes = nullptr;
    len = 0;
    short length = 0;
    if (!ReadLengthPrefix(length) || (length == 0 && !emptyIsRead))
        return false;
    bytes = NewText(m_pBuffer + m_iCursor, length);
    m_iCursor += length;
    len = length;
    return true;
}

bool DataPacketLobby::addShortLenString(const char* text, short len)
{
    return text && len > 0 && AddPrefixed(text, len);
}

bool DataPacketLobby::getShortLenString(char*& text, short& len)
{
    return GetPrefixed(text, len, false);
}

bool DataPacketLobby::addBlob(const char* bytes, short len)
{
    if (len < 0)
        return addShort(0);
    return bytes && AddPrefixed(bytes, len);
}

bool DataPacketLobby::getBlob(char*& bytes, short& len)
{
    return GetPrefixed(bytes, len, true);
}

bool DataPacketLobby::addPacket(DataPacket* packet)
{
    const unsigned char* body = nullptr;
    int length = 0;
    if (!NestableBody(packet, body, length) || !AddPrefixed(body, length))
    {
        QV_DEBUG_OUT("addPacket failed : memory leak\n");
        return false;
    }
    return true;
}

bool DataPacketLobby::getPacket(DataPacket*& packet)
{
    packet = nullptr;
    short length = 0;
    if (!ReadLengthPrefix(length))
        return false;
    DataPacketLobby* nested = new DataPacketLobby;
    if (!nested->setMessageBody(m_pBuffer + m_iCursor, length))
    {
        delete nested;
        return false;
    }
    m_iCursor += length;
    packet = nested;
    return true;
}

void DataPacketLobby::packMessage()
{
    m_iMessageLen = m_iCursor;
    if (m_iCapacity >= kHeaderBytes)
        PutShort(m_pBuffer, m_iMessageLen - kHeaderBytes);
}

bool DataPacketLobby::setMessageBody(const unsigned char* bytes, int len)
{
    if (len < 0 || len > kMaxMessageLen || (len > 0 && !bytes))
        return false;
    while (m_iCapacity < len)
        if (!AllocateMoreMomery())
            return false;
    if (len > 0)
        std::memmove(m_pBuffer, bytes, static_cast<size_t>(len));
    m_iMessageLen = len;
    m_iCursor = 0;
    return true;
}

void DataPacketLobby::Packet2String(char* out, int& len)
{
    WriteTextForm(*this, out, len);
}

int DataPacketLobby::String2Packet(const char* in, int n)
{
    return ReadTextForm(*this, in, n);
}

void DataPacketLobby::InitMessage(int type)
{
    addByte(kMarker1);
    addByte(kMarker2);
    addInt(type);
}

int DataPacketLobby::GetMessageType()
{
    int type = 0;
    getInt(type);
    return type;
}

void DataPacketLobby::InitMMOMessage(short type)
{
    addShort(type);
}

short DataPacketLobby::GetMMOMessageType()
{
    short type = 0;
    getShort(type);
    return type;
}
