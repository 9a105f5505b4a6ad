#include "LevelFileWriter.h"

#include "ByteWriter.h"

namespace tools
{
namespace
{
constexpr int kWideIdVersion = 5;
constexpr int kExtentVersion = 4;

void ModelId(ByteWriter& w, int32_t id, int version)
{
    if (version >= kWideIdVersion)
        w.I32(id);
    else
        w.U16(static_cast<uint16_t>(id));
}
} // namespace

std::vector<uint8_t> WriteLevelFile(const LevelFileSpec& spec, LevelFileLayout* layout)
{
    ByteWriter w;
    const int version = spec.header ? spec.version : 1;
    if (spec.header)
    {
        w.Text("RDVER", false);
        w.I16(spec.version);
    }
    w.U8(spec.trackKind);
    w.U16(static_cast<uint16_t>(spec.objects.size()));
    w.I32(spec.rootChildCapacity);
    for (const LevelObject& o : spec.objects)
    {
        ModelId(w, o.model, version);
        for (float v : o.pos)
            w.F32(v);
        for (float v : o.rotation)
            w.F32(v);
        w.U8(o.kind);
        w.I32(o.childCapacity);
        w.I8(o.outsideTree ? int8_t(-1) : static_cast<int8_t>(o.parents.size()));
        for (int32_t p : o.parents)
            w.I32(p);
    }
    w.U8(static_cast<uint8_t>(spec.lightTypes.size()));
    w.Bytes(spec.lightTypes);
    w.Bytes(spec.lightRecords);
    if (layout)
        layout->racingLines = w.Size();
    for (const std::vector<uint8_t>& line : spec.racingLines)
        w.Bytes(line);
    if (version >= kExtentVersion)
    {
        w.I32(spec.extent[0]);
        w.I32(spec.extent[1]);
    }
    if (spec.trackKind == 2 || spec.trackKind == 3)
    {
        w.I16(static_cast<int16_t>(spec.lods.size()));
        for (const LevelLodEntry& e : spec.lods)
        {
            ModelId(w, e.model, version);
            w.U8(static_cast<uint8_t>(e.alternatives.size()));
            for (int32_t id : e.alternatives)
                ModelId(w, id, version);
        }
    }
    return w.Take();
}

} // namespace tools
