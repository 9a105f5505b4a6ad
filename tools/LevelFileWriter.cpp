#include "LevelFileWriter.h"

#include "ByteWriter.h"
#include "RacingLineWriter.h"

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

namespace
{
constexpr uint8_t kLightOmni = 0;
constexpr uint8_t kLightSpot = 1;
constexpr uint8_t kLightSpecular = 2;

template <typename Record, typename Writer>
void Append(LevelFileSpec& spec, uint8_t type, const Record& light, Writer write)
{
    ByteWriter w;
    write(w, light);
    spec.lightTypes.push_back(type);
    spec.lightRecords.insert(spec.lightRecords.end(), w.Data().begin(), w.Data().end());
}
} // namespace

void AddLight(LevelFileSpec& spec, const OmniLightRecord& light)
{
    Append(spec, kLightOmni, light, WriteOmniLight);
}

void AddLight(LevelFileSpec& spec, const SpotLightRecord& light)
{
    Append(spec, kLightSpot, light, WriteSpotLight);
}

void AddLight(LevelFileSpec& spec, const SpecularLightRecord& light)
{
    Append(spec, kLightSpecular, light, WriteSpecularLight);
}

LevelFileSpec SampleLevelSpec(int version, bool header, uint8_t trackKind)
{
    constexpr int kSegments[] = {8, 9, 10, 11};
    LevelFileSpec spec;
    spec.header = header;
    spec.version = static_cast<int16_t>(version);
    spec.trackKind = trackKind;
    spec.rootChildCapacity = 1;
    LevelObject parent;
    parent.model = 1000;
    parent.pos = {100.f, 200.f, 30.f};
    parent.kind = 0x21;
    parent.childCapacity = 1;
    LevelObject child;
    child.model = 1001;
    child.kind = 0x05;
    child.parents = {0};
    LevelObject loose;
    loose.model = version >= kWideIdVersion ? 70000 : 7000;
    loose.outsideTree = true;
    spec.objects = {parent, child, loose};
    OmniLightRecord sun;
    sun.pos = {3000.f, 4000.f, 9000.f};
    AddLight(spec, sun);
    const int lines = version >= 3 ? 4 : version;
    for (int l = 0; l < lines; ++l)
        spec.racingLines.push_back(WriteRacingLine(CircleRacingLine(0.f, 0.f, 6000.f, 0.f, kSegments[l])));
    spec.extent = {6000, 4000};
    spec.lods = {{1000, {1002, 1003}}};
    return spec;
}

} // namespace tools
