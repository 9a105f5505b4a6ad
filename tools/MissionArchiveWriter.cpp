#include "MissionArchiveWriter.h"

#include "ArchiveContainerWriter.h"
#include "ArchiveTextWriter.h"
#include "ByteWriter.h"

namespace tools
{

std::vector<std::vector<uint8_t>> MissionArchiveEntries(const MissionArchiveSpec& mission)
{
    std::vector<std::vector<uint8_t>> entries;
    ByteWriter record;
    record.I32(mission.id);
    record.I32(mission.trackId);
    record.U8(mission.variant);
    record.U8(mission.weather);
    record.I32(mission.playerCarRow);
    record.U8(static_cast<uint8_t>(mission.constraints.size()));
    for (const MissionConstraintSpec& c : mission.constraints)
    {
        record.I8(c.type);
        record.I8(static_cast<int8_t>(c.values.size()));
        for (int32_t v : c.values)
            record.I32(v);
    }
    entries.push_back(record.Take());
    for (const std::vector<std::u16string>& texts : mission.texts)
        entries.push_back(WriteArchiveText(
            texts.empty() ? std::vector<std::u16string>{mission.name, mission.objective} : texts));
    return entries;
}

std::vector<uint8_t> WriteMissionArchive(const MissionArchiveSpec& mission)
{
    return WriteArchiveContainer(MissionArchiveEntries(mission));
}

std::vector<uint8_t> WriteLicenseFile(const std::array<LicenceSpec, kLicenceCount>& licences)
{
    ByteWriter out;
    for (const LicenceSpec& l : licences)
    {
        out.I32(l.prizeCar);
        out.I32(l.value);
        out.I32(l.goldPrizeCar);
        out.I8(static_cast<int8_t>(l.testIds.size()));
        for (int32_t id : l.testIds)
            out.I32(id);
    }
    return out.Take();
}

} // namespace tools
