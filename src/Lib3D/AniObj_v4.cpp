// Loader of animated objects: the ten chunks of a type 98 / 101 record.
#include "Lib3D/AniObj_v4.h"

#include "Lib3D/Lib3D.h"
#include "Lib3D/gxAniMesh.h"
#include "Lib3D/gxAniMtl.h"
#include "Lib3D/gxAnimation.h"
#include "Lib3D/gxPCH__.h"
#include "app/AppLog.h"
#include "game/BaseFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>

// Parses an animated object record stage by stage into tables owned by one object, then hands them
// to InitObj to build the drawable buffers. Load fixes the order, because later stages use earlier
// results: topologies need the material and mesh counts, placeholders and local pivots need the
// pivot count, and geometry checks the animatable records read before it. Each count is checked
// before it is used, and the first failing stage ends the load with its own code. The remaining
// methods are bounded lookups, and evaluation calls that write into the shared pivots and
// materials.
bool bIsLoadingCar = false;

namespace
{

constexpr float kBoundsMinStart = 2147483648.0f; // 2^31: per-axis minimum before the first position
constexpr int kNamedRecordType = 101;            // mesh and pivot names
constexpr int kFmtEntryBytes = 4;

// Bytes left in the file after its position.
long Remaining(BaseFile* file)
{
    // Both values are unsigned, so a position past the end must be caught before subtracting: size
    // 100 and position 120 would wrap to a huge number instead of giving 0.
    const unsigned size = file->fileSize();
    const unsigned pos = file->ftell();
    return pos >= size ? 0 : static_cast<long>(size - pos);
}

bool ReadFloats(BaseFile* file, std::vector<float>& out, long count)
{
    // The size test comes before the resize, so a corrupt count cannot trigger a large allocation.
    // The count must not be negative, since a negative one would pass this test; callers reject
    // those first.
    if (count * 4 > Remaining(file))
        return false;
    out.resize(static_cast<size_t>(count));
    for (long i = 0; i < count; ++i)
        out[static_cast<size_t>(i)] = file->readFloat();
    return !file->HasShortRead();
}

} // namespace

// Defined here rather than in the header because the unique_ptr members hold types that are only
// forward declared there.
AniObj_v4::AniObj_v4() = default;

AniObj_v4::~AniObj_v4()
{
    // GL buffer names are plain integers, so no member destructor would release them.
    FreeGPU();
}

int AniObj_v4::Fail(int code, const char* what)
{
    char line[96];
    std::snprintf(line, sizeof(line), "animated object refused (%s): %d", what, code);
    appDebugLog(kLogTag, line);
    return code;
}

int AniObj_v4::Load(BaseFile* file, unsigned short*, unsigned short, short*, short, short*, short, bool)
{
    if (!file)
        return Fail(kErrVtxFmt, "no file");
    // The global only holds during a car's load, so its value is copied into the object for later
    // use.
    m_bCarModel = bIsLoadingCar;
    file->ClearShortRead();
    if (ReadFormats(file) < 0)
        return Fail(kErrVtxFmt, "vertex formats");
    // The pointer carries no length; the GX_VA_NULL entry that ReadFormats keeps in the list marks
    // its end.
    m_nVtxFmt = g_pLib3D ? g_pLib3D->RegisterVtxFmt(m_formats.data()) : 0;
    if (LoadMaterials(file) < 0)
        return Fail(kErrMaterials, "materials");

    file->ClearShortRead();
    const int meshes = file->readUChar() & 0xFF;
    if (file->HasShortRead())
        return Fail(kErrMeshes, "mesh count");
    // At least one element is allocated, so a record with zero meshes still gets a valid array.
    // m_nMeshes is set only after the allocation succeeds, which keeps GetMesh from indexing a
    // null array.
    m_pMeshes.reset(new (std::nothrow) gxAniMesh[meshes > 0 ? meshes : 1]);
    if (!m_pMeshes)
        return Fail(kErrMeshes, "mesh array");
    m_nMeshes = meshes;
    for (int m = 0; m < meshes; ++m)
        m_pMeshes[m].m_pObj = this;
    m_pSort.reset(new (std::nothrow) SortEntry[meshes > 0 ? meshes : 1]);
    if (!m_pSort)
        return Fail(kErrSortArray, "sort array");

    if (LoadTopologies(file) < 0)
        return Fail(kErrTopologies, "topologies");
    if (LoadAnimatables(file) < 0)
        return Fail(kErrAnimatables, "animatables");
    if (LoadGlobalPivots(file) < 0)
        return Fail(kErrGlobalPivots, "global pivots");
    if (LoadPlaceholders(file) < 0)
        return Fail(kErrPlaceholders, "placeholders");
    if (LoadLocalPivots(file) < 0)
        return Fail(kErrLocalPivots, "local pivots");
    if (LoadGeomBuffers(file) < 0)
        return Fail(kErrGeometry, "geometry");
    if (LoadAnimations(file) < 0)
        return Fail(kErrAnimations, "animations");
    const int init = InitObj();
    if (init < 0)
    {
        // The destructor calls FreeGPU again when the caller deletes the failed object, so FreeGPU
        // must tolerate a second call.
        FreeGPU();
        return Fail(kErrInitObj, "buffers");
    }
    return 0;
}

int AniObj_v4::ReadFormats(BaseFile* file)
{
    m_formats.clear();
    for (int i = 0; i < Lib3D::kVtxFmtEntries; ++i)
    {
        uint8_t entry[kFmtEntryBytes];
        if (file->read(entry, kFmtEntryBytes) != kFmtEntryBytes)
            return -1;
        GXVtxAttrFmtList f;
        f.attr = static_cast<_GXAttr>(entry[0]);
        f.cnt = static_cast<_GXCompCnt>(entry[1]);
        f.type = static_cast<_GXCompType>(entry[2]);
        f.frac = entry[3];
        m_formats.push_back(f);
        if (entry[0] == GX_VA_NULL)
            return 0;
    }
    return -1;
}

int AniObj_v4::LoadMaterials(BaseFile* file)
{
    file->ClearShortRead();
    // The cast restores the sign of the 16-bit count, so 0xFFFF becomes -1 and is refused instead
    // of being taken as 65535.
    const int count = static_cast<int16_t>(file->readShort());
    if (file->HasShortRead() || count < 0)
        return -1;
    m_pMaterials.reset(new (std::nothrow) gxAniMtl[count > 0 ? count : 1]);
    if (!m_pMaterials)
        return -1;
    m_nMaterials = count;
    for (int i = 0; i < count; ++i)
    {
        if (m_pMaterials[i].load(file, m_nChannels) < 0)
            return -1;
    }
    return 0;
}

int AniObj_v4::LoadTopologies(BaseFile* file)
{
    file->ClearShortRead();
    const int pairs = static_cast<int8_t>(file->readChar());
    if (file->HasShortRead() || pairs < 0)
        return -1;
    m_desc.clear();
    for (int i = 0; i < pairs; ++i)
    {
        GXVtxDescList d;
        d.attr = static_cast<int8_t>(file->readChar());
        d.type = static_cast<int8_t>(file->readChar());
        // One index field per attribute: a repeated attribute would make the
        // vertex size disagree with the decoding.
        for (const GXVtxDescList& e : m_desc)
        {
            if (e.attr == d.attr)
                return -1;
        }
        // The byte was read as signed, so 0xFF arrives as -1 and is caught by the negative test. A
        // file therefore cannot place its own terminator in the middle of the list.
        if (d.attr == kGXDescEnd || d.attr < 0)
            return -1;
        m_desc.push_back(d);
    }
    // The pair count in the file does not include the terminator. It must be appended before the
    // meshes are given the list to decode their vertices.
    m_desc.push_back(GXVtxDescList{kGXDescEnd, 0});
    if (file->HasShortRead())
        return -1;
    const int version = m_nRecordType;
    for (int m = 0; m < m_nMeshes; ++m)
    {
        if (m_pMeshes[m].loadTopology(file, version, m_desc, m_nMaterials) < 0)
            return -1;
    }
    return 0;
}

int AniObj_v4::LoadAnimatables(BaseFile* file)
{
    file->ClearShortRead();
    long total = 0;
    for (int k = 0; k < kAnimKinds; ++k)
    {
        m_animCounts[k] = static_cast<int16_t>(file->readShort());
        if (m_animCounts[k] < 0)
            return -1;
        total += m_animCounts[k];
    }
    // Each record takes 4 bytes, two 16-bit values, so the whole block is checked against the file
    // before the vector grows.
    if (file->HasShortRead() || total * 4 > Remaining(file))
        return -1;
    m_animatables.clear();
    if (total == 0)
        return 0;
    m_animatables.resize(static_cast<size_t>(total));
    for (AnimatableRecord& r : m_animatables)
    {
        r.element = static_cast<int16_t>(file->readShort());
        r.channel = static_cast<int16_t>(file->readShort());
        if (r.element < 0 || r.channel < 0)
            return -1;
        // Channel numbers start at 0, so a record naming channel 5 raises the count to at least 6.
        // The element cannot be checked yet, because the table sizes are read in LoadGeomBuffers.
        m_nChannels = std::max(m_nChannels, r.channel + 1);
    }
    return file->HasShortRead() ? -1 : 0;
}

int AniObj_v4::LoadGlobalPivots(BaseFile* file)
{
    file->ClearShortRead();
    const int count = file->readUChar() & 0xFF;
    if (file->HasShortRead() || m_pivots.Init(count) < 0)
        return -1;
    for (int g = 0; g < count; ++g)
    {
        if (m_nRecordType == kNamedRecordType && m_pivots[g].LoadName(file) < 0)
            return -1;
        file->ClearShortRead();
        m_pivots[g].m_nRotParent = static_cast<int8_t>(file->readChar());
        m_pivots[g].m_nTransParent = static_cast<int8_t>(file->readChar());
        if (file->HasShortRead())
            return -1;
    }
    // Parents are validated after the loop, once every pivot's links have been read.
    if (!m_pivots.ValidateParents())
        return -1;
    // Two channels are reserved for each pivot, so 10 pivots give at least 20 even if no
    // animatable refers that high.
    m_nChannels = std::max(m_nChannels, 2 * count);
    return 0;
}

int AniObj_v4::LoadPlaceholders(BaseFile* file)
{
    file->ClearShortRead();
    const int count = file->readUChar() & 0xFF;
    if (file->HasShortRead())
        return -1;
    m_pPlaceholders.reset(new (std::nothrow) gxPCH__[count > 0 ? count : 1]);
    if (!m_pPlaceholders)
        return -1;
    m_nPlaceholders = count;
    for (int p = 0; p < count; ++p)
    {
        if (m_pPlaceholders[p].load(file, m_nRecordType > 100, m_pivots.GetCount()) < 0)
            return -1;
    }
    return 0;
}

int AniObj_v4::LoadLocalPivots(BaseFile* file)
{
    // This chunk has no count of its own: the matrices follow in mesh order, one load per mesh.
    for (int m = 0; m < m_nMeshes; ++m)
    {
        if (m_pMeshes[m].loadMatrices(file, m_pivots.GetCount()) < 0)
            return -1;
    }
    return 0;
}

int AniObj_v4::LoadGeomBuffers(BaseFile* file)
{
    file->ClearShortRead();
    const int positions = static_cast<int16_t>(file->readShort());
    if (file->HasShortRead() || positions < 0 || !ReadFloats(file, m_positions, 3L * positions))
        return -1;
    const int colours = static_cast<int16_t>(file->readShort());
    if (file->HasShortRead() || colours < 0 || 3L * colours > Remaining(file))
        return -1;
    m_colours.resize(static_cast<size_t>(3 * colours));
    if (colours > 0 && file->read(m_colours.data(), static_cast<unsigned>(3 * colours)) != 3 * colours)
        return -1;
    // All eight counts are stored together ahead of any coordinates, so they are collected first
    // and the data is walked afterwards.
    int texCounts[kTexSets];
    for (int k = 0; k < kTexSets; ++k)
    {
        texCounts[k] = static_cast<int16_t>(file->readShort());
        if (texCounts[k] < 0)
            return -1;
    }
    if (file->HasShortRead())
        return -1;
    // Every set with coordinates is walked: sets 0 and 1 are kept, the others
    // skipped, whatever the order of the non-zero counts.
    for (int k = 0; k < kTexSets; ++k)
    {
        if (k < kStoredTexSets)
        {
            if (!ReadFloats(file, m_texCoords[k], 2L * texCounts[k]))
                return -1;
        }
        else if (texCounts[k] > 0)
        {
            if (8L * texCounts[k] > Remaining(file))
                return -1;
            // A coordinate pair is two 4-byte floats, hence 8 bytes per entry. Skipping keeps the
            // file position right for the normal counts that follow.
            file->skip(8 * texCounts[k]);
        }
    }
    const int normals = static_cast<int16_t>(file->readShort());
    const int tangents = static_cast<int16_t>(file->readShort());
    if (file->HasShortRead() || normals < 0 || tangents < 0 ||
        !ReadFloats(file, m_normals, 3L * (normals + tangents)))
        return -1;
    // Normals and tangent-space vectors share one array, and this count marks the split: with 100
    // normals and 40 tangents, the array holds 420 floats and the tangents start at float 300.
    m_nNormals = normals;

    // Every animatable names an entry of its table (sets 2..7 are not kept:
    // their records are never evaluated).
    const int tableSizes[kAnimKinds] = {positions,
                                        colours,
                                        static_cast<int>(m_texCoords[0].size() / 2),
                                        static_cast<int>(m_texCoords[1].size() / 2),
                                        0x7FFF,
                                        0x7FFF,
                                        0x7FFF,
                                        0x7FFF,
                                        0x7FFF,
                                        0x7FFF,
                                        normals,
                                        tangents};
    // The index runs on across kinds and is never reset, because the records lie in one array in
    // kind order. Tangent elements are checked against the tangent count alone, so they count from
    // the first tangent, not from the start of the shared array.
    size_t r = 0;
    for (int k = 0; k < kAnimKinds; ++k)
    {
        for (int i = 0; i < m_animCounts[k]; ++i, ++r)
        {
            if (m_animatables[r].element >= tableSizes[k])
                return -1;
        }
    }
    ComputeBounds();
    return 0;
}

void AniObj_v4::ComputeBounds()
{
    float lo[3] = {kBoundsMinStart, kBoundsMinStart, kBoundsMinStart};
    float hi[3] = {0.f, 0.f, 0.f};
    const size_t n = m_positions.size() / 3;
    for (size_t i = 0; i < n; ++i)
    {
        for (int a = 0; a < 3; ++a)
        {
            lo[a] = std::min(lo[a], m_positions[3 * i + a]);
            hi[a] = std::max(hi[a], m_positions[3 * i + a]);
        }
    }
    // Without positions the start value would remain as the minimum; zeroing it gives an empty box
    // and radius 0.
    if (n == 0)
        lo[0] = lo[1] = lo[2] = 0.f;
    // The sphere about the origin must hold every corner of the box, not only
    // the largest extent along one axis.
    float r2 = 0.f;
    for (int c = 0; c < 8; ++c)
    {
        float d2 = 0.f;
        for (int a = 0; a < 3; ++a)
        {
            // Each bit of the corner number picks one axis: corner 5, binary 101, takes the high
            // x, low y and high z.
            m_bbox[c][a] = (c >> a) & 1 ? hi[a] : lo[a];
            d2 += m_bbox[c][a] * m_bbox[c][a];
        }
        r2 = std::max(r2, d2);
    }
    m_center[0] = m_center[1] = m_center[2] = 0.f;
    // Distances are compared squared and the root is taken once. A box from (-3, 0, 0) to (1, 4,
    // 0) has its farthest corner at (-3, 4, 0), so 25 gives a radius of 5.
    m_fRadius = std::sqrt(r2);
}

int AniObj_v4::LoadAnimations(BaseFile* file)
{
    file->ClearShortRead();
    const int count = static_cast<int16_t>(file->readShort());
    if (file->HasShortRead() || count < 0)
        return -1;
    m_pAnims.reset(new (std::nothrow) gxAnimation[count > 0 ? count : 1]);
    if (!m_pAnims)
        return -1;
    m_nAnims = count;
    for (int a = 0; a < count; ++a)
    {
        const int channels = m_pAnims[a].load(file);
        // No channels, or no frames to divide the time by.
        if (channels <= 0 || m_pAnims[a].GetFrameCount() <= 0)
            return -1;
        m_nLastAnimChannels = channels;
    }
    return 0;
}

int AniObj_v4::GetPoseFloats() const
{
    int floats = 0;
    // The offset asked for is one past the last channel, which equals the length of the whole
    // pose. The maximum over all animations lets one buffer serve any of them; with no animations
    // the result is 0.
    for (int a = 0; a < m_nAnims; ++a)
        floats = std::max(floats, m_pAnims[a].GetChannelOffset(m_pAnims[a].GetChannelCount()));
    return floats;
}

int AniObj_v4::GetFrmCount(int anim)
{
    // An animation index out of range gives 0, so a caller that divides by the frame count must
    // test it first.
    return (anim >= 0 && anim < m_nAnims) ? m_pAnims[anim].GetFrameCount() : 0;
}

gxAniMesh* AniObj_v4::GetMesh(int m)
{
    return (m >= 0 && m < m_nMeshes) ? &m_pMeshes[m] : nullptr;
}

gxAnimation* AniObj_v4::GetAnim(int a)
{
    return (a >= 0 && a < m_nAnims) ? &m_pAnims[a] : nullptr;
}

gxAniMtl* AniObj_v4::GetMaterial(int i)
{
    return (i >= 0 && i < m_nMaterials) ? &m_pMaterials[i] : nullptr;
}

const gxPCH__* AniObj_v4::GetPlaceholder(int p) const
{
    return (p >= 0 && p < m_nPlaceholders) ? &m_pPlaceholders[p] : nullptr;
}

int AniObj_v4::GetMeshGroupCount(int mesh)
{
    const gxAniMesh* m = GetMesh(mesh);
    return m ? m->m_nGroups : 0;
}

int AniObj_v4::GetMeshGroupShader(int mesh, int group)
{
    gxAniMesh* m = GetMesh(mesh);
    const gxAniGroup* g = m ? m->GetGroup(group) : nullptr;
    // A missing mesh, group or material gives 0, which a caller cannot tell apart from a preset of
    // 0.
    return (g && g->m_pMtl) ? g->m_pMtl->m_nPreset : 0;
}

int AniObj_v4::GetMeshGroupVerts(int mesh, int group)
{
    gxAniMesh* m = GetMesh(mesh);
    const gxAniGroup* g = m ? m->GetGroup(group) : nullptr;
    int verts = 0;
    // Sums the counts of the separate display lists, whereas m_nVertices counts distinct vertices
    // of the whole object. A null group ends the loop at once and leaves 0.
    for (int i = 0; g && i < g->m_nDLists; ++i)
        verts += g->m_pDLists[i].m_nVerts;
    return verts;
}

int AniObj_v4::GetMeshGroupFaces(int mesh, int group)
{
    gxAniMesh* m = GetMesh(mesh);
    const gxAniGroup* g = m ? m->GetGroup(group) : nullptr;
    int faces = 0;
    for (int i = 0; g && i < g->m_nDLists; ++i)
        faces += g->m_pDLists[i].m_nTris;
    return faces;
}

bool AniObj_v4::IsAnimated(int kind, int e) const
{
    size_t start = 0;
    // The run of a kind starts after the counts of all earlier kinds: with 10 positions and 4
    // colours, texture set 0 starts at record 14. The kind is not range checked here, so callers
    // must pass 0 to 11.
    for (int k = 0; k < kind; ++k)
        start += static_cast<size_t>(m_animCounts[k]);
    for (int i = 0; i < m_animCounts[kind]; ++i)
    {
        if (m_animatables[start + static_cast<size_t>(i)].element == e)
            return true;
    }
    return false;
}

bool AniObj_v4::IsTexAnimated(int set, int e) const
{
    // The range test must come first: set 8 would map to kind 10, the normals, and answer for the
    // wrong table.
    return set >= 0 && set < kTexSets && IsAnimated(kAnimTexSet0 + set, e);
}

void AniObj_v4::EvalMtls(gxAnimation& animation, float t)
{
    for (int i = 0; i < m_nMaterials; ++i)
        m_pMaterials[i].eval(animation, t);
}

void AniObj_v4::computeGlobalPivot(int g, float t, gxAnimation& animation)
{
    // The camera is passed as null when there is no library instance.
    m_pivots.Compute(g, t, animation, g_pLib3D ? g_pLib3D->m_pCamera : nullptr);
}

void AniObj_v4::getLocalPivotMtx(int l, float t, gxAnimation& animation, Matrix& out)
{
    // A negative index leaves the output matrix untouched, so the caller must have given it a
    // usable value beforehand.
    if (l < 0)
        return;
    animation.EvalPivotMatrix(l, t, out);
}

void AniObj_v4::SaveAnimatables(float t, gxAnimation& animation, float* out, int outFloats)
{
    animation.SaveAnimatables(m_pivots.GetCount(), t, out, outFloats);
}

void AniObj_v4::ClearComputedPivots()
{
    // The pivots are shared, so results marked as computed for one instance or time would
    // otherwise be taken as current for the next. Global and mesh bits are cleared together so
    // that the two levels stay in step.
    m_pivots.ClearComputed();
    for (int m = 0; m < m_nMeshes; ++m)
        m_pMeshes[m].ClearComputed();
}
