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
    if (!MakeRoom(1))
        return false;
    m_pBuffer[m_iCursor++] = value;
    return true;
}

bool DataPacketLobby::getByte(unsigned char& value)
{
    value = 0;
    if (Remaining() < 1)
        return false;
    value = m_pBuffer[m_iCursor++];
    return true;
}

bool DataPacketLobby::addInt(int value)
{
    if (!MakeRoom(kIntBytes))
        return false;
    PutInt(m_pBuffer + m_iCursor, value);
    m_iCursor += kIntBytes;
    return true;
}

bool DataPacketLobby::getInt(int& value)
{
    value = 0;
    if (Remaining() < kIntBytes)
        return false;
    value = ReadInt(m_pBuffer + m_iCursor);
    m_iCursor += kIntBytes;
    return true;
}

bool DataPacketLobby::addFloat(float value)
{
    if (!MakeRoom(kIntBytes))
        return false;
    PutFloat(m_pBuffer + m_iCursor, value);
    m_iCursor += kIntBytes;
    return true;
}

bool DataPacketLobby::getFloat(float& value)
{
    value = 0.0f;
    if (Remaining() < kIntBytes)
        return false;
    value = ReadFloat(m_pBuffer + m_iCursor);
    m_iCursor += kIntBytes;
    return true;
}

bool DataPacketLobby::addShort(short value)
{
    if (!MakeRoom(kShortBytes))
        return false;
    PutShort(m_pBuffer + m_iCursor, value);
    m_iCursor += kShortBytes;
    return true;
}

bool DataPacketLobby::getShort(short& value)
{
    value = 0;
    if (Remaining() < kShortBytes)
        return false;
    value = ReadShort(m_pBuffer + m_iCursor);
    m_iCursor += kShortBytes;
    return true;
}

bool DataPacketLobby::addByteLenString(const char*, unsigned char)
{
    return false;
}

bool DataPacketLobby::getByteLenString(char*& text, unsigned char& len)
{
    text = nullptr;
    len = 0;
    return false;
}

bool DataPacketLobby::addByteLenWideString(const wchar_t*, unsigned char)
{
    return false;
}

bool DataPacketLobby::getByteLenWideString(wchar_t*& text, unsigned char& len)
{
    text = nullptr;
    len = 0;
    return false;
}

bool DataPacketLobby::addShortLenWideString(const wchar_t*, unsigned char)
{
    return false;
}

bool DataPacketLobby::getShortLenWideString(wchar_t*& text, unsigned char& len)
{
    text = nullptr;
    len = 0;
    return false;
}

bool DataPacketLobby::addQueryString(const char* bytes, short len)
{
    if (!bytes || len <= 0 || !MakeRoom(len))
        return false;
    std::memcpy(m_pBuffer + m_iCursor, bytes, static_cast<size_t>(len));
    m_iCursor += len;
    return true;
}

bool DataPacketLobby::addShortLenString(const char* text, short len)
{
    if (!text || len <= 0 || !MakeRoom(kShortBytes + len))
        return false;
    PutShort(m_pBuffer + m_iCursor, len);
    std::memcpy(m_pBuffer + m_iCursor + kShortBytes, text, static_cast<size_t>(len));
    m_iCursor += kShortBytes + len;
    return true;
}

bool DataPacketLobby::ReadLengthPrefix(short& len)
{
    return getShort(len);
}

bool DataPacketLobby::getShortLenString(char*& text, short& len)
{
    text = nullptr;
    short length = 0;
    len = 0;
    if (!ReadLengthPrefix(length) || length <= 0 || length > Remaining())
        return false;
    text = NewText(m_pBuffer + m_iCursor, length);
    m_iCursor += length;
    len = length;
    return true;
}

bool DataPacketLobby::addBlob(const char* bytes, short len)
{
    if (len < 0)
        return addShort(0);
    if (!bytes || !MakeRoom(kShortBytes + len))
        return false;
    PutShort(m_pBuffer + m_iCursor, len);
    if (len > 0)
        std::memcpy(m_pBuffer + m_iCursor + kShortBytes, bytes, static_cast<size_t>(len));
    m_iCursor += kShortBytes + len;
    return true;
}

bool DataPacketLobby::getBlob(char*& bytes, short& len)
{
    bytes = nullptr;
    short length = 0;
    len = 0;
    if (!ReadLengthPrefix(length) || length < 0 || length > Remaining())
        return false;
    bytes = NewText(m_pBuffer + m_iCursor, length);
    m_iCursor += length;
    len = length;
    return true;
}

bool DataPacketLobby::addPacket(DataPacket* packet)
{
    if (!packet)
        return false;
    const int length = packet->getMessageLen();
    const unsigned char* body = packet->getMessageBody();
    if (length < 0 || length > kMaxPrefixedLength || (length > 0 && !body) || !MakeRoom(kShortBytes + length))
    {
        QV_DEBUG_OUT("addPacket failed : memory leak\n");
        return false;
    }
    PutShort(m_pBuffer + m_iCursor, length);
    if (length > 0)
        std::memcpy(m_pBuffer + m_iCursor + kShortBytes, body, static_cast<size_t>(length));
    m_iCursor += kShortBytes + length;
    return true;
}

bool DataPacketLobby::getPacket(DataPacket*& packet)
{
    packet = nullptr;
    short length = 0;
    if (!ReadLengthPrefix(length) || length < 0 || length > Remaining())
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
