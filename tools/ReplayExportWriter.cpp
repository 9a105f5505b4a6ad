#include "ReplayExportWriter.h"

#include "ByteWriter.h"

namespace tools
{

std::vector<uint8_t> WriteReplayCarRecord(const ReplayCarRecordSpec& car)
{
    ByteWriter out;
    out.I16(car.section);
    out.U8(car.rank);
    out.U8(car.maxLap);
    out.F32(car.x);
    out.F32(car.z);
    out.F32(car.yaw);
    out.U32(car.flags);
    out.F32(car.wheelAngle);
    out.F32(car.pitch);
    out.F32(car.roll);
    out.F32(car.driftFront);
    out.F32(car.driftRear);
    out.F32(car.rpm);
    out.U8(car.throttle);
    out.I16(car.gear);
    return out.Take();
}

std::vector<uint8_t> WriteReplayExport(const ReplayExportSpec& replay)
{
    ByteWriter out;
    out.I32(replay.version);
    for (int32_t v : replay.setup)
        out.I32(v);
    out.U8(replay.timeAttack);
    if (replay.version >= 2)
        out.I32(replay.licenceTest);
    for (const ReplayCarSpec& car : replay.cars)
    {
        out.I32(car.carId);
        out.I32(car.colorIndex);
        out.Bytes(car.color.data(), car.color.size());
        for (int32_t w : car.partWords)
            out.I32(w);
    }
    out.I32(replay.frameCount >= 0 ? replay.frameCount : static_cast<int32_t>(replay.frames.size()));
    for (const std::vector<ReplayCarRecordSpec>& frame : replay.frames)
        for (const ReplayCarRecordSpec& car : frame)
            out.Bytes(WriteReplayCarRecord(car));
    return out.Take();
}

} // namespace tools
