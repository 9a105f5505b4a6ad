#include "AniObjWriter.h"

namespace tools
{

void AppendAniName(ByteWriter& out, const std::string& name)
{
    out.I8(static_cast<int8_t>(name.size()));
    if (!name.empty())
        out.Text(name, true);
}

std::vector<uint8_t> WriteAniObjectBody(const AniObjectRecord& r)
{
    ByteWriter out;
    const bool named = r.type == 101;
    for (const AniVtxFormat& f : r.formats)
    {
        out.U8(f.attr);
        out.U8(f.count);
        out.U8(f.type);
        out.U8(f.frac);
    }
    out.U8(255);
    out.U8(0);
    out.U8(0);
    out.U8(0);

    out.I16(static_cast<int16_t>(r.materials.size()));
    for (const MaterialRecord& m : r.materials)
        AppendMaterialRecord(out, m);

    out.U8(static_cast<uint8_t>(r.meshes.size()));

    out.I8(static_cast<int8_t>(r.desc.size()));
    for (const AniDescPair& d : r.desc)
    {
        out.I8(d.attr);
        out.I8(d.type);
    }
    for (const AniMeshRecord& mesh : r.meshes)
    {
        if (named)
            AppendAniName(out, mesh.name);
        out.I16(static_cast<int16_t>(mesh.groups.size()));
        out.U8(mesh.meshByte);
        out.I8(static_cast<int8_t>(mesh.overrides.size()));
        for (const AniDescPair& o : mesh.overrides)
        {
            out.I8(o.attr);
            out.I8(o.type);
        }
        for (const AniGroupRecord& g : mesh.groups)
        {
            out.I16(static_cast<int16_t>(g.lists.size()));
            out.I8(g.material);
            out.U8(static_cast<uint8_t>(g.textures.size()));
            for (int16_t id : g.textures)
                out.I16(id);
            out.F32(g.value);
            for (const AniDListRecord& l : g.lists)
            {
                out.I8(l.paletteCountOverride >= 0 ? l.paletteCountOverride
                                                   : static_cast<int8_t>(l.palette.size()));
                for (int16_t e : l.palette)
                    out.I16(e);
                out.I32(l.lengthOverride >= 0 ? l.lengthOverride : static_cast<int32_t>(l.data.size()));
                out.Bytes(l.data);
            }
        }
    }

    for (const auto& run : r.animatables)
        out.I16(static_cast<int16_t>(run.size()));
    for (const auto& run : r.animatables)
    {
        for (const AniAnimatableRecord& a : run)
        {
            out.I16(a.element);
            out.I16(a.channel);
        }
    }

    out.U8(static_cast<uint8_t>(r.pivots.size()));
    for (const AniGlobalPivotRecord& p : r.pivots)
    {
        if (named)
            AppendAniName(out, p.name);
        out.I8(p.rotParent);
        out.I8(p.transParent);
    }

    out.U8(static_cast<uint8_t>(r.placeholders.size()));
    for (const AniPlaceholderRecord& p : r.placeholders)
    {
        if (r.type > 100)
            AppendAniName(out, p.name);
        out.I16(p.pivot);
        for (float v : p.t)
            out.F32(v);
        for (float v : p.q)
            out.F32(v);
    }

    for (const AniMeshRecord& mesh : r.meshes)
    {
        out.I16(static_cast<int16_t>(mesh.locals.size()));
        for (const AniLocalPivotRecord& l : mesh.locals)
        {
            out.I16(l.pivot);
            for (float v : l.t)
                out.F32(v);
            for (float v : l.q)
                out.F32(v);
        }
        out.I16(static_cast<int16_t>(mesh.meshPivots.size()));
        for (const AniMeshPivotRecord& p : mesh.meshPivots)
        {
            out.I8(static_cast<int8_t>(p.locals.size()));
            for (size_t k = 0; k < p.locals.size(); ++k)
            {
                out.I16(p.locals[k]);
                out.F32(k < p.weights.size() ? p.weights[k] : 0.f);
            }
        }
    }

    out.I16(static_cast<int16_t>(r.positions.size() / 3));
    for (float v : r.positions)
        out.F32(v);
    out.I16(static_cast<int16_t>(r.colours.size() / 3));
    out.Bytes(r.colours);
    for (const auto& set : r.texCoords)
        out.I16(static_cast<int16_t>(set.size() / 2));
    for (const auto& set : r.texCoords)
    {
        for (float v : set)
            out.F32(v);
    }
    out.I16(static_cast<int16_t>(r.normals.size() / 3));
    out.I16(static_cast<int16_t>(r.tangents.size() / 3));
    for (float v : r.normals)
        out.F32(v);
    for (float v : r.tangents)
        out.F32(v);

    out.I16(static_cast<int16_t>(r.animations.size()));
    for (const AnimationRecord& a : r.animations)
        AppendAnimationRecord(out, a);
    return out.Take();
}

std::vector<uint8_t> WriteAniObjectRecord(const AniObjectRecord& record)
{
    ByteWriter out;
    out.U16(record.type);
    out.Bytes(WriteAniObjectBody(record));
    return out.Take();
}

AnimationRecord ConstPoseAnimation(int16_t frames, const std::vector<std::vector<float>>& pivotChannels,
                                   const std::vector<std::vector<float>>& extraChannels)
{
    AnimationRecord a;
    a.frames = frames;
    for (const std::vector<float>& translation : pivotChannels)
    {
        std::vector<float> t(translation.begin(), translation.begin() + (translation.size() >= 3 ? 3 : 0));
        if (t.size() < 3)
            t.assign(3, 0.f);
        std::vector<float> q = {0.f, 0.f, 0.f, 1.f};
        if (translation.size() >= 7)
            q.assign(translation.begin() + 3, translation.begin() + 7);
        a.channels.push_back(ConstCurve(t));
        a.channels.push_back(ConstCurve(q));
    }
    for (const std::vector<float>& values : extraChannels)
        a.channels.push_back(ConstCurve(values));
    return a;
}

} // namespace tools
