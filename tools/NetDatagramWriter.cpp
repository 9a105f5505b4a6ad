#include "NetDatagramWriter.h"

#include "ByteWriter.h"

#include <algorithm>

namespace tools
{
namespace
{
constexpr size_t kNameSize = 32;

void Name(ByteWriter& w, const std::string& name)
{
    const size_t n = std::min(name.size(), kNameSize);
    w.Bytes(name.data(), n);
    for (size_t i = n; i < kNameSize; ++i)
        w.U8(0);
}
} // namespace

std::vector<uint8_t> WriteNetGameInfo(const NetGameInfoFields& f)
{
    ByteWriter w;
    Name(w, f.hostName);
    w.U8(f.track);
    w.U8(f.variant);
    w.U8(f.laps);
    w.U8(f.players);
    w.U8(f.limit);
    w.U8(f.carClass);
    w.U8(f.reserved);
    return w.Take();
}

std::vector<uint8_t> WriteDiscovery(const NetGameInfoFields& f, uint32_t magic)
{
    ByteWriter w;
    w.U8(0);
    w.U32(magic);
    w.Bytes(WriteNetGameInfo(f));
    return w.Take();
}

std::vector<uint8_t> WriteJoinRequest(uint8_t type, const std::string& name)
{
    ByteWriter w;
    w.U8(type);
    Name(w, name);
    return w.Take();
}

std::vector<uint8_t> WriteJoinAnswer(uint8_t status, uint32_t slot)
{
    ByteWriter w;
    w.U8(3);
    w.U8(status);
    if (status == 0)
        w.U32(slot);
    return w.Take();
}

std::vector<uint8_t> WriteDataFrame(uint32_t acknowledgement, const std::vector<NetFrameEntry>& entries)
{
    ByteWriter w;
    w.U8(12);
    w.U32(acknowledgement);
    for (const NetFrameEntry& e : entries)
    {
        const int length = e.lengthOverride >= 0 ? e.lengthOverride : static_cast<int>(e.message.size());
        w.U16(static_cast<uint16_t>(length));
        w.U32(e.sequence);
        w.Bytes(e.message);
    }
    return w.Take();
}

std::vector<uint8_t> WriteUserInfo(const std::string& name, uint32_t carId)
{
    ByteWriter w;
    Name(w, name);
    w.U32(carId);
    for (int i = 0; i < 9; ++i)
        w.U8(static_cast<uint8_t>(0x10 * (i + 1)));
    for (int i = 0; i < 3; ++i)
        w.U8(0);
    return w.Take();
}

std::vector<uint8_t> WritePlayerInfoMessage(uint8_t slot, uint8_t status, const std::vector<uint8_t>& info)
{
    ByteWriter w;
    w.U8(6);
    w.U8(slot);
    w.U8(status);
    w.Bytes(info);
    return w.Take();
}

std::vector<uint8_t> WritePlayerStatusMessage(uint8_t slot, uint8_t status)
{
    return {7, slot, status};
}

std::vector<uint8_t> WriteGameInfoMessage(const NetGameInfoFields& f)
{
    ByteWriter w;
    w.U8(5);
    w.Bytes(WriteNetGameInfo(f));
    return w.Take();
}

std::vector<uint8_t> WriteRemovePlayerMessage(const std::string& name)
{
    ByteWriter w;
    w.U8(10);
    Name(w, name);
    return w.Take();
}

std::vector<uint8_t> WritePlayerOrderMessage(const std::vector<std::string>& names)
{
    ByteWriter w;
    w.U8(11);
    w.U8(static_cast<uint8_t>(names.size()));
    for (const std::string& n : names)
        Name(w, n);
    return w.Take();
}

std::vector<uint8_t> WriteGameMessage(uint8_t type, uint32_t value)
{
    ByteWriter w;
    w.U8(type);
    w.U32(value);
    return w.Take();
}

std::vector<uint8_t> WriteNetCarInput(const NetCarInputFields& f)
{
    ByteWriter w;
    w.U32(f.pressed);
    w.U32(f.held);
    for (float a : f.accel)
        w.F32(a);
    w.F32(f.wheel);
    w.I32(f.wheelHeld);
    w.F32(f.throttle);
    w.F32(f.steer);
    return w.Take();
}

} // namespace tools
