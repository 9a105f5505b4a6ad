#include "DListMeshWriter.h"

#include "ByteWriter.h"

namespace tools
{

namespace
{

bool HasAttr(const std::vector<DListFmtEntry>& format, uint8_t attr)
{
    for (const DListFmtEntry& e : format)
        if (e.attr == attr)
            return true;
    return false;
}

int FieldSize(uint8_t type)
{
    if (type == 0)
        return 0;
    return type == kIndex8 ? 1 : 2;
}

} // namespace

std::vector<uint8_t> WriteDListMeshBody(const DListMesh& mesh)
{
    ByteWriter w;
    w.I16(static_cast<int16_t>(mesh.positions.size() / 3));
    w.I16(mesh.secondCount);
    w.I16(mesh.groupCountOverride ? mesh.groupCount : static_cast<int16_t>(mesh.groups.size()));
    for (float f : mesh.sphere)
        w.F32(f);
    for (const DListFmtEntry& e : mesh.format)
    {
        w.U8(e.attr);
        w.U8(e.count);
        w.U8(e.type);
        w.U8(e.frac);
    }
    if (!mesh.noTerminator)
        w.U32(kAttrEnd);
    for (float f : mesh.positions)
        w.F32(f);
    if (HasAttr(mesh.format, kAttrNrm) || HasAttr(mesh.format, kAttrNBT))
    {
        w.U16(static_cast<uint16_t>(mesh.normals.size() / 3));
        for (float f : mesh.normals)
            w.F32(f);
    }
    size_t set = 0;
    for (const DListFmtEntry& e : mesh.format)
    {
        if (e.attr < kAttrTex0 || e.attr > kAttrTex0 + 7)
            continue;
        const std::vector<float> none;
        const std::vector<float>& uv = set < mesh.texSets.size() ? mesh.texSets[set] : none;
        w.U16(static_cast<uint16_t>(uv.size() / 2));
        for (float f : uv)
            w.F32(f);
        ++set;
    }
    for (const DListFmtEntry& e : mesh.format)
    {
        if (e.attr != kAttrClr)
            continue;
        const size_t size = e.count != 0 ? 4 : 3;
        w.U16(static_cast<uint16_t>(mesh.colors.size() / size));
        w.Bytes(mesh.colors);
        break;
    }
    w.I8(static_cast<int8_t>(mesh.desc.size()));
    for (const DListDescEntry& d : mesh.desc)
    {
        w.U8(d.attr);
        w.U8(d.type);
    }
    for (const DListMeshGroup& g : mesh.groups)
    {
        w.U8(g.preset);
        w.U8(g.stageCountOverride ? g.stageCount : static_cast<uint8_t>(g.stages.size()));
        for (const DListMeshStage& s : g.stages)
        {
            w.I16(s.texId);
            w.U16(s.flags);
        }
        w.I32(g.lengthOverride ? g.length : static_cast<int32_t>(g.list.size()));
        w.Bytes(g.list);
    }
    return w.Take();
}

std::vector<uint8_t> WriteDListMeshRecord(const DListMesh& mesh, uint16_t type)
{
    ByteWriter w;
    w.U16(type);
    w.Bytes(WriteDListMeshBody(mesh));
    return w.Take();
}

std::vector<int> DListFieldSizes(const std::vector<DListDescEntry>& desc)
{
    auto sizeOf = [&](uint8_t attr) {
        for (const DListDescEntry& d : desc)
            if (d.attr == attr)
                return attr == kAttrPosMtx && d.type != 0 ? 1 : FieldSize(d.type);
        return 0;
    };
    std::vector<int> sizes;
    auto add = [&](int size, int times) {
        for (int i = 0; size > 0 && i < times; ++i)
            sizes.push_back(size);
    };
    add(sizeOf(kAttrPosMtx), 1);
    add(sizeOf(kAttrPos), 1);
    add(sizeOf(kAttrNrm), 1);
    add(sizeOf(kAttrNBT), 3);
    add(sizeOf(kAttrClr), 1);
    for (uint8_t s = 0; s < 8; ++s)
        add(sizeOf(static_cast<uint8_t>(kAttrTex0 + s)), 1);
    return sizes;
}

} // namespace tools
