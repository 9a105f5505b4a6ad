// libFuzzer target of the online lobby's packets and frames. The input is a
// mode byte, an operation count n and n operation bytes, then a stream. The
// stream is read as a received message body, by both packet forms, with the
// operations the bytes choose (every get, nested packets, the text form, which
// must give the same body back) and with the member and lobby-record readers
// of the online transport (counts bounded by the message length). Then it is
// fed through a socket pair to a connection (the lobby's or, when bit 0 of the
// mode is set, the one-byte framing), in writes of 1 to 128 bytes (bits 1-7),
// and every frame the connection reassembles must be at most 4096 bytes.
#include "lib/Orvalt/src/Online/Common/OrvaltSocket.h"
#include "lib/Orvalt/src/Online/Lobby/ConnectionLobby.h"
#include "lib/Orvalt/src/Online/Lobby/DataPacketLobby.h"
#include "lib/Orvalt/src/Online/Lobby/DefaultDataPacket.h"
#include "platform/LogSink.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace
{
constexpr size_t kMaxInput = 8192;
constexpr int kMaxNesting = 3;
constexpr int kMemberBytes = 7;  // the smallest member: three empty texts and a byte
constexpr int kRecordBytes = 20; // the smallest lobby record

void CheckText(const char* text, int len)
{
    if (!text || len < 0 || text[len] != '\0')
        std::abort();
}

void Read(DataPacket& p, const uint8_t* ops, size_t count, int depth)
{
    for (size_t i = 0; i < count; ++i)
    {
        switch (ops[i] % 12)
        {
        case 0:
        {
            unsigned char v = 0;
            p.getByte(v);
            break;
        }
        case 1:
        {
            short v = 0;
            p.getShort(v);
            break;
        }
        case 2:
        {
            int v = 0;
            p.getInt(v);
            break;
        }
        case 3:
        {
            float v = 0.0f;
            p.getFloat(v);
            break;
        }
        case 4:
        {
            char* text = nullptr;
            short len = 0;
            if (p.getShortLenString(text, len))
                CheckText(text, len);
            else if (text || len != 0)
                std::abort();
            delete[] text;
            break;
        }
        case 5:
        {
            char* bytes = nullptr;
            short len = 0;
            if (p.getBlob(bytes, len))
                CheckText(bytes, len);
            delete[] bytes;
            break;
        }
        case 6:
        {
            char* text = nullptr;
            unsigned char len = 0;
            if (p.getByteLenString(text, len))
                CheckText(text, len);
            delete[] text;
            break;
        }
        case 7:
        {
            wchar_t* text = nullptr;
            unsigned char len = 0;
            if (p.getByteLenWideString(text, len) && text[len] != L'\0')
                std::abort();
            delete[] text;
            break;
        }
        case 8:
        {
            DataPacket* nested = nullptr;
            if (p.getPacket(nested) && depth < kMaxNesting)
                Read(*nested, ops + i + 1, count - i - 1, depth + 1);
            delete nested;
            break;
        }
        case 9:
            p.GetMessageType();
            break;
        case 10:
        {
            // The text form gives the same body back.
            std::vector<char> text(static_cast<size_t>(p.getMessageLen()) + 2);
            int len = 0;
            p.Packet2String(text.data(), len);
            DataPacketLobby back;
            if (back.String2Packet(text.data(), len) != len || back.getMessageLen() != p.getMessageLen() ||
                std::memcmp(back.getMessageBody(), p.getMessageBody(), static_cast<size_t>(len - 2)) != 0)
                std::abort();
            break;
        }
        default:
        {
            DataPacketLobby other;
            other.String2Packet(reinterpret_cast<const char*>(p.getMessageBody()), p.getMessageLen());
            break;
        }
        }
    }
}

// The member list of a join reply and the lobby records of a list reply, read
// the way the online transport reads them.
void ReadLists(DataPacketLobby& p)
{
    unsigned char marker = 0;
    int status = 0;
    int count = 0;
    if (!p.getByte(marker) || !p.getByte(marker))
        return;
    const int type = p.GetMessageType();
    if (!p.getInt(status) || !p.getInt(count) || count < 1)
        return;
    const bool members = type == 16;
    const int bound = p.getMessageLen() / (members ? kMemberBytes : kRecordBytes);
    if (count > bound)
        count = bound;
    for (int i = 0; i < count; ++i)
    {
        char* text = nullptr;
        short len = 0;
        unsigned char b = 0;
        int v = 0;
        if (!members)
            p.getInt(v);
        for (int s = 0; s < 2; ++s)
        {
            p.getShortLenString(text, len);
            delete[] text;
        }
        for (int s = 0; s < (members ? 1 : 4); ++s)
            p.getByte(b);
        if (members)
        {
            p.getShortLenString(text, len);
            delete[] text;
        }
        else
        {
            p.getInt(v);
            p.getInt(v);
            p.getBlob(text, len);
            delete[] text;
        }
    }
}

void Reassemble(bool byteFraming, size_t chunk, const uint8_t* stream, size_t size)
{
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0)
        return;
    std::unique_ptr<Connection> c(byteFraming ? new Connection("127.0.0.1", 1)
                                              : new ConnectionLobby("127.0.0.1", 1));
    c->getSocket()->SetSocket(pair[0]);
    c->set_connected(true);
    size_t written = 0;
    // Enough calls for every step of what was written: each takes at least a byte.
    while (c->isConnected() && written < size)
    {
        const size_t n = size - written < chunk ? size - written : chunk;
        if (write(pair[1], stream + written, n) != static_cast<ssize_t>(n))
            break;
        written += n;
        for (size_t call = 0; call < n + 2 && c->isConnected(); ++call)
            c->receiveDataLen();
        while (DataPacket* p = c->getNextIncomingPacket())
        {
            if (p->getMessageLen() < 1 || p->getMessageLen() > Connection::kMaxFrameBody)
                std::abort();
            delete p;
        }
    }
    close(pair[1]);
    c->receiveDataLen(); // the peer's close ends the link
    if (c->isConnected())
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool s_quiet = []
    {
        platform::SetLogCapture([](const char*, const char*, void*) {}, nullptr, false);
        return true;
    }();
    (void)s_quiet;
    if (size < 2)
        return 0;
    if (size > kMaxInput)
        size = kMaxInput;
    const uint8_t mode = data[0];
    const size_t opCount = data[1] < size - 2 ? data[1] : size - 2;
    const uint8_t* ops = data + 2;
    const uint8_t* stream = ops + opCount;
    const size_t streamSize = size - 2 - opCount;

    DataPacketLobby lobby;
    lobby.setMessageBody(stream, static_cast<int>(streamSize));
    Read(lobby, ops, opCount, 0);
    DataPacketLobby lists;
    lists.setMessageBody(stream, static_cast<int>(streamSize));
    ReadLists(lists);
    DefaultDataPacket fixed;
    if (fixed.setMessageBody(stream, static_cast<int>(streamSize)))
        Read(fixed, ops, opCount, 0);

    Reassemble((mode & 1) != 0, 1 + (mode >> 1), stream, streamSize);
    return 0;
}
