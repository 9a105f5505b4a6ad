// libFuzzer target of a remote player's received driving: the first three
// bytes are the received throttle, steering and gear modes (signed), the rest
// a list of 36-byte input records (NetCarInput); each record is read from a
// message, handed to a remote car's controller and followed by one update.
// Refused records and modes leave the controller as it was; the car's inputs
// must stay finite and in range whatever arrives.
#include "car/CCar.h"
#include "car/CarControlNetwork.h"
#include "network/NetCarInput.h"
#include "network/Packet.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace
{
void Check(bool ok)
{
    if (!ok)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    CCar car(nullptr);
    car.m_attrib[CCarBase::kAttrMaxSteer] = 0.5f;
    car.m_attribInt[CCarBase::kAttrShiftTime] = 300;
    car.m_attribInt[CCarBase::kAttrGearCount] = 5;
    car.m_nGear = car.m_nPrevGear = 1;
    car.m_wheelAngle = 1.5707964f;
    CarControlNetwork control(&car);
    control.Setup(false);
    CarControlNetwork::RemoteSettings s;
    s.throttleMode = static_cast<int8_t>(data[0]);
    s.steeringMode = static_cast<int8_t>(data[1]);
    s.gearMode = static_cast<int8_t>(data[2]);
    s.brakeAssist = data[0];
    s.tractionControl = data[1] & 1;
    control.SetRemoteSettings(s);
    for (size_t at = 3; at + NetCarInput::kBytes <= size; at += NetCarInput::kBytes)
    {
        Packet p(1);
        p.SetData(data + at, NetCarInput::kBytes);
        NetCarInput input;
        Check(input.Read(p));
        control.SetRemoteInput(input);
        control.UpdateCarControl(16);
        Check(std::isfinite(car.m_steer) && std::isfinite(car.m_wheelAngle));
        Check(car.m_throttle >= 0.f && car.m_throttle <= 100.f && car.m_brake >= 0.f && car.m_brake <= 100.f);
    }
    return 0;
}
