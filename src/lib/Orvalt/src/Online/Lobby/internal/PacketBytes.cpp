#include "lib/Orvalt/src/Online/Lobby/internal/PacketBytes.h"

#include "lib/Orvalt/src/Online/Lobby/DataPacket.h"

namespace lobby_bytes
{

char* NewText(const unsigned char* from, int len)
{
    char* text = new char[static_cast<size_t>(len) + 1];
    if (len > 0)
        std::memcpy(text, from, static_cast<size_t>(len));
    text[len] = '\0';
    return text;
}

wchar_t* NewWideText(const unsigned char* from, int len)
{
    wchar_t* text = new wchar_t[static_cast<size_t>(len) + 1];
    for (int i = 0; i < len; ++i)
        text[i] = ReadWideChar(from + i * kWideCharBytes);
    text[len] = L'\0';
    return text;
}

bool NestableBody(DataPacket* packet, const unsigned char*& body, int& length)
{
    if (!packet)
        return false;
    length = packet->getMessageLen();
    body = packet->getMessageBody();
    return length >= 0 && length <= kMaxPrefixedLength && (length == 0 || body);
}

void PacketRouting::SetIP(const char* text)
{
    delete[] ip;
    ip = nullptr;
    if (text)
        ip = NewText(reinterpret_cast<const unsigned char*>(text), static_cast<int>(std::strlen(text)));
}

void WriteTextForm(DataPacket& packet, char* out, int& len)
{
    if (!out)
        return;
    const int length = packet.getMessageLen();
    PutShort(reinterpret_cast<unsigned char*>(out), length);
    if (length > 0)
        std::memcpy(out + kShortBytes, packet.getMessageBody(), static_cast<size_t>(length));
    len = kShortBytes + length;
}

int ReadTextForm(DataPacket& packet, const char* in, int n)
{
    if (!in || n < kShortBytes)
        return -1;
    const int length = ReadShort(reinterpret_cast<const unsigned char*>(in));
    if (length < 0 || length + 1 >= n)
        return -1;
    if (!packet.setMessageBody(reinterpret_cast<const unsigned char*>(in) + kShortBytes, length))
        return -1;
    return length + kShortBytes;
}

} // namespace lobby_bytes
