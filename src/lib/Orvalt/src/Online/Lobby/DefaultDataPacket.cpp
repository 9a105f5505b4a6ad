#include "lib/Orvalt/src/Online/Lobby/DefaultDataPacket.h"

#include "lib/Orvalt/src/Online/Common/QV_API.h"

#include <cstring>

using namespace lobby_bytes;

DefaultDataPacket::DefaultDataPacket() : m_buffer(), m_iReadCursor(0), m_iLength(0) {}

DefaultDataPacket::DefaultDataPacket(DataPacket* source) : DefaultDataPacket()
{
    if (!source)
        return;
    m_routing.dataType = source->getDataType();
    if (!setMessageBody(source->getMessageBody(), source->getMessageLen()))
        QV_DEBUG_OUT("DefaultDataPacket: a body of %d bytes could not be copied\n", source->getMessageLen());
}

DefaultDataPacket::~DefaultDataPacket() = default;

bool DefaultDataPacket::addByte(unsigned char value)
{
    return Fits(1) && WriteAt(m_buffer, m_iLength, 1, PutByte, value);
}

bool DefaultDataPacket::getByte(unsigned char& value)
{
    return ReadAt(m_buffer, m_iReadCursor, m_iLength, 1, ReadByte, value);
}

bool DefaultDataPacket::addInt(int value)
{
    return Fits(kIntBytes) && WriteAt(m_buffer, m_iLength, kIntBytes, PutInt, value);
}

bool DefaultDataPacket::getInt(int& value)
{
    return ReadAt(m_buffer, m_iReadCursor, m_iLength, kIntBytes, ReadInt, value);
}

bool DefaultDataPacket::addFloat(float value)
{
    return Fits(kIntBytes) && WriteAt(m_buffer, m_iLength, kIntBytes, PutFloat, value);
}

bool DefaultDataPacket::getFloat(float& value)
{
    return ReadAt(m_buffer, m_iReadCursor, m_iLength, kIntBytes, ReadFloat, value);
}

bool DefaultDataPacket::addShort(short value)
{
    return Fits(kShortBytes) && WriteAt(m_buffer, m_iLength, kShortBytes, PutShort, value);
}

bool DefaultDataPacket::getShort(short& value)
{
    return ReadAt(m_buffer, m_iReadCursor, m_iLength, kShortBytes, ReadShort, value);
}

bool DefaultDataPacket::addByteLenString(const char* text, unsigned char len)
{
    if (!Fits(1 + len))
        return false;
    m_buffer[m_iLength] = len;
    unsigned char* at = m_buffer + m_iLength + 1;
    if (text)
        std::memcpy(at, text, len);
    else
        std::memset(at, 0, len);
    m_iLength += 1 + len;
    return true;
}

bool DefaultDataPacket::getByteLenString(char*& text, unsigned char& len)
{
    text = nullptr;
    len = 0;
    unsigned char count = 0;
    if (!getByte(count) || count > Remaining())
        return false;
    text = NewText(m_buffer + m_iReadCursor, count);
    m_iReadCursor += count;
    len = count;
    return true;
}

bool DefaultDataPacket::addByteLenWideString(const wchar_t* text, unsigned char len)
{
    if (!Fits(1 + len * kWideCharBytes))
        return false;
    m_buffer[m_iLength] = len;
    unsigned char* at = m_buffer + m_iLength + 1;
    for (int i = 0; i < len; ++i)
        PutWideChar(at + i * kWideCharBytes, text ? text[i] : L'\0');
    m_iLength += 1 + len * kWideCharBytes;
    return true;
}

bool DefaultDataPacket::getByteLenWideString(wchar_t*& text, unsigned char& len)
{
    text = nullptr;
    len = 0;
    unsigned char count = 0;
    if (!getByte(count) || count * kWideCharBytes > Remaining())
        return false;
    text = NewWideText(m_buffer + m_iReadCursor, count);
    m_iReadCursor += count * kWideCharBytes;
    len = count;
    return true;
}

bool DefaultDataPacket::addQueryString(const char*, short)
{
    return false;
}

bool DefaultDataPacket::addShortLenString(const char*, short)
{
    return false;
}

bool DefaultDataPacket::getShortLenString(char*& text, short& len)
{
    return Unsupported(text, len);
}

bool DefaultDataPacket::addShortLenWideString(const wchar_t*, unsigned char)
{
    return false;
}

bool DefaultDataPacket::getShortLenWideString(wchar_t*& text, unsigned char& len)
{
    return Unsupported(text, len);
}

bool DefaultDataPacket::addPacket(DataPacket* packet)
{
    const unsigned char* body = nullptr;
    int length = 0;
    if (!NestableBody(packet, body, length) || !Fits(kShortBytes + length))
        return false;
    PutPrefixed(m_buffer + m_iLength, body, length);
    m_iLength += kShortBytes + length;
    return true;
}

bool DefaultDataPacket::getPacket(DataPacket*& packet)
{
    packet = nullptr;
    short length = 0;
    if (!getShort(length) || length < 0 || length > Remaining())
        return false;
    DefaultDataPacket* nested = new DefaultDataPacket;
    nested->setMessageBody(m_buffer + m_iReadCursor, length); // at most 4096: always held
    m_iReadCursor += length;
    packet = nested;
    return true;
}

bool DefaultDataPacket::setMessageBody(const unsigned char* bytes, int len)
{
    if (len < 0 || len > kCapacity || (len > 0 && !bytes))
        return false;
    if (len > 0)
        std::memmove(m_buffer, bytes, static_cast<size_t>(len));
    m_iLength = len;
    m_iReadCursor = 0;
    return true;
}

void DefaultDataPacket::Packet2String(char* out, int& len)
{
    WriteTextForm(*this, out, len);
}

int DefaultDataPacket::String2Packet(const char* in, int n)
{
    return ReadTextForm(*this, in, n);
}
