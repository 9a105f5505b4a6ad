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

std::vector<uint8_t> WriteNetCarControl(const NetCarControlFields& f)
{
    ByteWriter w;
    w.I32(f.settingsWord);
    w.I32(f.throttleMode);
    w.I32(f.steeringMode);
    w.I32(f.gearMode);
    w.I32(f.tiltThrottle);
    w.I32(f.tiltSteering);
    w.I32(f.tiltGear);
    w.U8(f.bestLine);
    w.U8(f.tractionControl);
    w.U8(f.settingsByte);
    w.U8(f.byte31);
    w.I32(f.stabilityControl);
    w.I32(f.brakeAssist);
    w.U8(f.sab);
    w.U8(f.sa);
    w.U8(f.byte42);
    w.U8(f.byte43);
    return w.Take();
}

std::vector<uint8_t> WriteNetCarState(const NetCarStateFields& f)
{
    ByteWriter w;
    for (float v : f.pos)
        w.F32(v);
    for (float v : f.bodyVel)
        w.F32(v);
    w.F32(f.yaw);
    w.F32(f.yawRate);
    return w.Take();
}

std::vector<uint8_t> WriteRaceMessage(uint8_t type, const std::vector<uint8_t>& body)
{
    ByteWriter w;
    w.U8(type);
    w.Bytes(body.data(), body.size());
    return w.Take();
}

std::vector<uint8_t> WritePlayerRaceMessage(uint8_t type, uint8_t player, const std::vector<uint8_t>& body)
{
    ByteWriter w;
    w.U8(type);
    w.U8(player);
    w.Bytes(body.data(), body.size());
    return w.Take();
}

std::vector<uint8_t> WriteFinishedMessage(uint8_t player, uint32_t timeMs)
{
    ByteWriter w;
    w.U8(25);
    w.U8(player);
    w.U32(timeMs);
    return w.Take();
}

std::vector<uint8_t> WriteStartDelaysMessage(const std::vector<std::pair<uint8_t, uint16_t>>& delays)
{
    ByteWriter w;
    w.U8(18);
    for (const auto& [player, delay] : delays)
    {
        w.U8(player);
        w.U16(delay);
    }
    return w.Take();
}

std::vector<uint8_t> WriteControlsMessage(const std::vector<std::pair<uint8_t, NetCarControlFields>>& records)
{
    ByteWriter w;
    w.U8(14);
    for (const auto& [player, record] : records)
    {
        w.U8(player);
        const std::vector<uint8_t> bytes = WriteNetCarControl(record);
        w.Bytes(bytes.data(), bytes.size());
    }
    return w.Take();
}

std::vector<uint8_t> WriteResultsMessage(const std::vector<RaceResultFields>& cars)
{
    ByteWriter w;
    w.U8(23);
    for (const RaceResultFields& c : cars)
    {
        w.U8(c.finished);
        if (c.finished != 1)
            continue;
        w.U32(c.timeMs);
        w.U8(c.rank);
        w.U8(c.distanceOrder);
        w.U8(c.rankTable);
        w.U8(c.distanceTable);
    }
    return w.Take();
}

} // namespace tools
