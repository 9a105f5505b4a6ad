#include "ProfileFileWriter.h"

#include "ByteWriter.h"

namespace tools
{
namespace
{
void Utf16Field(ByteWriter& w, const std::u16string& s, size_t units)
{
    for (size_t i = 0; i < units; ++i)
        w.U16(i < s.size() && i + 1 < units ? static_cast<uint16_t>(s[i]) : 0);
}

void FixedBytes(ByteWriter& w, const std::vector<uint8_t>& b, size_t size)
{
    for (size_t i = 0; i < size; ++i)
        w.U8(i < b.size() ? b[i] : 0);
}
} // namespace

std::vector<uint8_t> WriteProfileHeaders(const std::vector<ProfileHeaderFields>& headers, int32_t version,
                                         int32_t count)
{
    ByteWriter w;
    w.I32(version);
    w.I32(count < 0 ? static_cast<int32_t>(headers.size()) : count);
    for (const ProfileHeaderFields& h : headers)
    {
        w.U8(h.used);
        for (size_t i = 0; i < 32; ++i)
            w.U8(i < h.fileName.size() ? static_cast<uint8_t>(h.fileName[i]) : 0);
        w.U8(0);
        Utf16Field(w, h.name, 15);
        w.U8(h.completion);
        w.U8(0);
    }
    return w.Take();
}

std::vector<uint8_t> DefaultProfileSettings()
{
    ByteWriter w;
    for (int v : {45, 50, 100, 1, 2, 2, 50, 50, 50, 1, 1, 0, 50, 40, 0, 1, 1, 0, 100, 50})
        w.I32(v);
    for (int i = 0; i < 5; ++i)
        w.U8(0);
    w.I32(4);                  // camera view
    w.I32(5);                  // aid preset A
    w.I32(5);                  // aid preset B
    for (int v : {1, 0, 1, 1}) // best line A, B; traction A, B
        w.U8(static_cast<uint8_t>(v));
    for (int v : {50, 0, 100, 100, 2, 0, 2, 2, 1, 0}) // braking, ESP, gears, steering, throttle (A, B)
        w.I32(v);
    return w.Take();
}

std::vector<uint8_t> WriteProfileFile(const ProfileFileFields& s)
{
    ByteWriter w;
    w.I32(s.version);
    Utf16Field(w, s.name, 15);
    w.I32(s.activeCar);
    w.I32(s.carCount < 0 ? static_cast<int32_t>(s.cars.size()) : s.carCount);
    for (const ProfileCarFields& c : s.cars)
    {
        w.I32(c.id);
        w.I32(c.colorIndex);
        w.Bytes(c.color, sizeof(c.color));
        for (int32_t p : c.partWords)
            w.I32(p);
        for (int32_t v :
             {c.partsSpent, c.torque, c.power, c.topSpeed, c.balance, c.tuningA, c.tuningB, c.tuningC})
            w.I32(v);
    }
    w.I32(s.units);
    for (int32_t t : s.tutorials)
        w.I32(t);
    w.U32(static_cast<uint32_t>(s.bestTimes.size()));
    for (const ProfileBestTimeFields& b : s.bestTimes)
    {
        w.I32(b.track);
        for (const ProfileLapFields& l : b.laps)
        {
            w.I32(l.time);
            w.I32(l.car);
            w.I32(l.state);
            for (int32_t sp : l.splits)
                w.I32(sp);
        }
    }
    for (int32_t v : s.stats)
        w.I32(v);
    w.I32(static_cast<int32_t>(s.tracks.size()));
    for (const auto& t : s.tracks)
    {
        w.I32(t.first);
        w.I8(t.second);
    }
    for (uint32_t m : s.medals)
        w.U32(m);
    w.I32(static_cast<int32_t>(s.events.size()));
    for (const ProfileEventFields& e : s.events)
    {
        w.I32(e.id);
        w.I32(e.state);
        w.I32(static_cast<int32_t>(e.subs.size()));
        for (const ProfileSubEventFields& sub : e.subs)
        {
            w.I32(sub.result);
            for (int32_t p : sub.places)
                w.I32(p);
        }
    }
    w.Bytes(s.settings.empty() ? DefaultProfileSettings() : s.settings);
    Utf16Field(w, s.videoUser, 32);
    FixedBytes(w, s.videoPasswordField, 64);
    w.Bytes(s.videoPasswordCheck);
    return w.Take();
}

std::vector<uint8_t> WriteOnlineProfile(bool remember, const std::string& user,
                                        const std::vector<uint8_t>& passwordField,
                                        const std::vector<uint8_t>& keyCheck)
{
    ByteWriter w;
    w.Text("_Vornel_Profile_Head_V_0.0.0.1", true);
    w.U8(remember ? 1 : 0);
    for (size_t i = 0; i < 16; ++i)
        w.U8(i < user.size() && i < 15 ? static_cast<uint8_t>(user[i]) : 0);
    FixedBytes(w, passwordField, 16);
    w.Bytes(keyCheck);
    return w.Take();
}

} // namespace tools
