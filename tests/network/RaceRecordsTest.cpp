// The in-race records as they travel: the 44-byte control settings and the
// 32-byte car state, field by field at their offsets, little-endian, against
// the tools' writers; records cut short are refused and change nothing.
#include "NetDatagramWriter.h"
#include "network/NetCarControl.h"
#include "network/NetCarState.h"
#include "network/Packet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{

// EXPECT_TRUE is used because gtest's ASSERT macros need a function returning void. A refused
// SetData therefore marks the test as failed but still hands the packet back.
Packet Message(const std::vector<uint8_t>& bytes)
{
    Packet p(0);
    EXPECT_TRUE(p.SetData(bytes.data(), static_cast<int>(bytes.size())));
    return p;
}

// Copies from GetData up to GetLength, so comparing two results checks the length as well as the
// content.
std::vector<uint8_t> Bytes(const Packet& p)
{
    return std::vector<uint8_t>(p.GetData(), p.GetData() + p.GetLength());
}

// The settings word has four different bytes, so reading it in the wrong byte order gives another
// number, and the negative brake assist shows whether the sign survives the trip.
tools::NetCarControlFields SampleControl()
{
    tools::NetCarControlFields f;
    f.settingsWord = 0x01020304;
    f.throttleMode = 3;
    f.steeringMode = 1;
    f.gearMode = 0;
    f.tiltThrottle = 11;
    f.tiltSteering = 22;
    f.tiltGear = 33;
    f.bestLine = 1;
    f.tractionControl = 1;
    f.settingsByte = 7;
    f.stabilityControl = 80;
    f.brakeAssist = -5;
    f.sab = 1;
    f.sa = 0;
    return f;
}

TEST(NetCarControlRecord, ReadsEveryFieldAtItsOffsetAndWritesTheSameBytes)
{
    tools::NetCarControlFields f = SampleControl();
    // Set in this test but not in SampleControl, so the comparison after Write can tell a record
    // that drops these bytes from one that carries them through.
    f.byte31 = 0xAA; // bytes that are not written: a reader ignores them
    f.byte42 = 0xBB;
    f.byte43 = 0xCC;
    const std::vector<uint8_t> bytes = tools::WriteNetCarControl(f);
    ASSERT_EQ(bytes.size(), static_cast<size_t>(NetCarControl::kBytes));
    Packet in = Message(bytes);
    NetCarControl r;
    ASSERT_TRUE(r.Read(in));
    // The cursor must stand just past the record, or whatever follows it in the same message would
    // be read from the wrong place.
    EXPECT_EQ(in.GetCursor(), NetCarControl::kBytes);
    EXPECT_EQ(r.m_nSettingsWord, 0x01020304);
    EXPECT_EQ(r.m_nThrottleMode, 3);
    EXPECT_EQ(r.m_nSteeringMode, 1);
    EXPECT_EQ(r.m_nGearMode, 0);
    EXPECT_EQ(r.m_nTiltThrottleSensitivity, 11);
    EXPECT_EQ(r.m_nTiltSteeringSensitivity, 22);
    EXPECT_EQ(r.m_nTiltGearSensitivity, 33);
    EXPECT_EQ(r.m_bBestLine, 1);
    EXPECT_EQ(r.m_bTractionControl, 1);
    EXPECT_EQ(r.m_nSettingsByte, 7);
    EXPECT_EQ(r.m_nStabilityControl, 80);
    EXPECT_EQ(r.m_nBrakeAssist, -5);
    EXPECT_EQ(r.m_bSAB, 1);
    EXPECT_EQ(r.m_bSA, 0);

    Packet out(0);
    ASSERT_TRUE(r.Write(out));
    EXPECT_EQ(Bytes(out), tools::WriteNetCarControl(SampleControl())) << "unwritten bytes go out as 0";
}

TEST(NetCarControlRecord, ModesOutsideTheirRangesAreInvalidAndPercentagesClamp)
{
    struct Case
    {
        int throttle, steering, gear;
        bool valid;
    };
    // The rows mark the ends of the ranges: throttle 0 to 4, steering and gear 0 to 2. Each
    // refused row puts a single mode out of range and keeps the others at 0, so a failure points
    // at one check.
    const Case cases[] = {{0, 0, 0, true},   {4, 2, 2, true},   {5, 0, 0, false}, {-1, 0, 0, false},
                          {0, 3, 0, false},  {0, -1, 0, false}, {0, 0, 3, false}, {0, 0, -7, false},
                          {1 << 30, 0, 0, false}};
    for (const Case& c : cases)
    {
        NetCarControl r;
        r.m_nThrottleMode = c.throttle;
        r.m_nSteeringMode = c.steering;
        r.m_nGearMode = c.gear;
        EXPECT_EQ(r.HasValidModes(), c.valid) << c.throttle << " " << c.steering << " " << c.gear;
    }
    NetCarControl r;
    // Values one step outside move to the nearer end, -1 to 0 and 101 to 100, while 50 stays. The
    // int32 extremes must land on the same ends without wrapping.
    r.m_nTiltThrottleSensitivity = -1;
    r.m_nTiltSteeringSensitivity = 101;
    r.m_nTiltGearSensitivity = 50;
    r.m_nStabilityControl = std::numeric_limits<int32_t>::min();
    r.m_nBrakeAssist = std::numeric_limits<int32_t>::max();
    r.ClampPercentages();
    EXPECT_EQ(r.m_nTiltThrottleSensitivity, 0);
    EXPECT_EQ(r.m_nTiltSteeringSensitivity, 100);
    EXPECT_EQ(r.m_nTiltGearSensitivity, 50);
    EXPECT_EQ(r.m_nStabilityControl, 0);
    EXPECT_EQ(r.m_nBrakeAssist, 100);
}

TEST(NetCarStateRecord, ReadsTheEightFloatsInOrderAndWritesTheSameBytes)
{
    tools::NetCarStateFields f;
    // These numbers are exact in binary floating point, so the checks below can use plain
    // equality, and all eight differ, so two swapped fields would show.
    f.pos[0] = 1000.5f;
    f.pos[1] = -20.25f;
    f.pos[2] = 30000.f;
    f.bodyVel[0] = 0.5f;
    f.bodyVel[1] = -0.125f;
    f.bodyVel[2] = 42.f;
    f.yaw = 3.5f;
    f.yawRate = -0.75f;
    const std::vector<uint8_t> bytes = tools::WriteNetCarState(f);
    ASSERT_EQ(bytes.size(), static_cast<size_t>(NetCarState::kBytes));
    Packet in = Message(bytes);
    NetCarState s;
    ASSERT_TRUE(s.Read(in));
    EXPECT_EQ(s.m_pos, Vector3d(1000.5f, -20.25f, 30000.f));
    EXPECT_EQ(s.m_bodyVel, Vector3d(0.5f, -0.125f, 42.f));
    EXPECT_EQ(s.m_yaw, 3.5f);
    EXPECT_EQ(s.m_yawRate, -0.75f);
    EXPECT_TRUE(s.IsFinite());

    Packet out(0);
    ASSERT_TRUE(s.Write(out));
    // Unlike the control record, this one has no filler: eight floats of 4 bytes make up the 32
    // bytes, so the output is compared with the input itself.
    EXPECT_EQ(Bytes(out), bytes);
}

TEST(NetCarStateRecord, AnyValueThatIsNotFiniteMakesTheStateNotFinite)
{
    const float bad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity()};
    // Eight fields times three bad values give 24 records, each with one bad field and the rest at
    // their defaults.
    for (int field = 0; field < 8; ++field)
    {
        for (float v : bad)
        {
            tools::NetCarStateFields f;
            float* fields[] = {&f.pos[0],     &f.pos[1],     &f.pos[2], &f.bodyVel[0],
                               &f.bodyVel[1], &f.bodyVel[2], &f.yaw,    &f.yawRate};
            *fields[field] = v;
            Packet in = Message(tools::WriteNetCarState(f));
            NetCarState s;
            // Read accepts NaN and infinity, so code that takes a state from the wire has to ask
            // IsFinite separately.
            ASSERT_TRUE(s.Read(in));
            EXPECT_FALSE(s.IsFinite()) << "field " << field;
        }
    }
}

TEST(RaceRecords, RecordsCutShortAreRefusedAndLeaveTheRecordUnchanged)
{
    const std::vector<uint8_t> control = tools::WriteNetCarControl(SampleControl());
    // One byte short, 43 of 44, is the tightest case. The cursor must stay at 0, so the refusal
    // consumes nothing.
    Packet shortControl = Message(std::vector<uint8_t>(control.begin(), control.end() - 1));
    NetCarControl c;
    EXPECT_FALSE(c.Read(shortControl));
    EXPECT_EQ(c.m_nThrottleMode, NetCarControl().m_nThrottleMode);
    EXPECT_EQ(shortControl.GetCursor(), 0);

    tools::NetCarStateFields f;
    // Differs from the default 0, so a partial read of the first float would show in m_pos.x.
    f.pos[0] = 5.f;
    const std::vector<uint8_t> state = tools::WriteNetCarState(f);
    Packet shortState = Message(std::vector<uint8_t>(state.begin(), state.end() - 1));
    NetCarState s;
    EXPECT_FALSE(s.Read(shortState));
    EXPECT_EQ(s.m_pos.x, 0.f);
    EXPECT_FALSE(shortState.HasError());

    // A full message takes no record.
    Packet full(0);
    // Leaves 31 bytes free, one too few for the 32-byte state and so too few for the 44-byte
    // control record. The unchanged length afterwards shows that neither left part of itself
    // behind.
    const std::vector<uint8_t> filler(Packet::kCapacity - NetCarState::kBytes + 1, 0);
    full.WriteBuffer(filler.data(), static_cast<int>(filler.size()));
    EXPECT_FALSE(NetCarState().Write(full));
    EXPECT_FALSE(NetCarControl().Write(full));
    EXPECT_EQ(full.GetLength(), static_cast<int>(filler.size()));
}

} // namespace
