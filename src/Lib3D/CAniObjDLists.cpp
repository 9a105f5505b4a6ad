/*
 * Loads a static mesh stored as GX display lists, converts it to welded GL arrays and draws it.
 * Load reads the format list, source arrays, descriptor list and groups in that order, as later
 * parts need the flags and counts of earlier ones; BuildDisplayLists then makes one planar vertex
 * buffer and one index buffer. To draw, SendBuffersToGPU with all false sets the arrays up, Render
 * or RenderGroups draws, and ClearBuffersFromGPU switches the arrays off. The buffers and m_crtSet
 * belong to the object, so its instances share them.
 */
#include "Lib3D/CAniObjDLists.h"

#include "Lib3D/IdxVert.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/Matrix.h"
#include "Lib3D/Shader/Shader.h"
#include "Lib3D/Shader/ShaderMgr.h"
#include "Lib3D/Texture.h"
#include "Lib3D/Vector3d.h"
#include "Lib3D/VtxDataList.h"
#include "app/AppLog.h"
#include "game/BaseFile.h"
#include "game/Game.h"

#include <GLES/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

// The light position of the DOT3 preset is static: all meshes share one sweep, and each group that
// Render draws with the preset moves it one step.
float CAniObjDLists::s_fDot3LightX = 0.f;
float CAniObjDLists::s_fDot3LightY = 0.f;
float CAniObjDLists::s_fDot3StepX = 1.f;
float CAniObjDLists::s_fDot3StepY = 1.f;

namespace
{

constexpr int kDirectIndex = 1;              // GX_DIRECT: the only index type of the matrix field
constexpr int kMtxIndexScale = 3;            // the list stores 3 x matrix slot
constexpr float kBoxMinStart = 2147483648.f; // 2^31
constexpr int kFloatBytes = 4;
constexpr int kVec3Bytes = 12;
constexpr int kTexBytes = 8;
constexpr int kColorBytes = 4;
// Stands in for the transformed y of a vertex when UpdateSphericalTexCoord forms the view
// direction.
constexpr float kSphereEyeY = -2000.f;
constexpr float kSphereEnvAlpha = 200.f / 255.f;

// Index fields of one vertex, in the order they lie in it (the GX attribute
// order: matrix, position, normal or normal/binormal/tangent, colour, texture
// sets); the blend fields of animated meshes follow and are skipped.
struct FieldSizes
{
    // A size of 0 means the vertices do not carry that field.
    int mtx = 0;
    int pos = 0;
    int nrm = 0;
    int nbt = 0; // each of the three fields of attribute 25
    int clr = 0;
    int tex[CAniObjDLists::kMaxTexSets] = {};
};

// Turns the descriptor list into a byte size per field. The loop ends at the end marker or at the
// entry limit, and a null list gives a result with no fields at all.
FieldSizes FieldSizesOf(const GXVtxDescList* desc)
{
    FieldSizes f;
    for (int i = 0; desc && i < kGXMaxDescEntries && desc[i].attr != kGXDescEnd; ++i)
    {
        const int attr = desc[i].attr;
        const int size = GXIndexFieldSize(desc[i].type);
        if (size == 0)
            continue;
        if (attr == kGXAttrPosMtx)
        {
            if (desc[i].type != kDirectIndex)
                LogFailedCheck();
            // Taken as one byte whatever the descriptor says; a type other than direct is logged
            // and loading goes on.
            f.mtx = 1;
        }
        else if (attr == GX_VA_POS)
            f.pos = size;
        else if (attr == GX_VA_NRM)
            f.nrm = size;
        else if (attr == kGXAttrNBT)
            f.nbt = size;
        else if (attr == GX_VA_CLR0)
            f.clr = size;
        else if (attr >= GX_VA_TEX0 && attr <= GX_VA_TEX7)
            f.tex[attr - GX_VA_TEX0] = size;
    }
    return f;
}

// The index tuple of one display-list vertex.
IdxVert ReadTuple(const unsigned char* cur, const FieldSizes& f)
{
    // The calls follow the order of the fields in the list. Each one starts where the one before
    // stopped, so swapping two would give indices to the wrong attributes.
    IdxVert t;
    // A stored 9 means matrix slot 9 / 3 = 3.
    t.m_nMtxIdx = static_cast<uint8_t>(readIdx(cur, f.mtx) / kMtxIndexScale);
    t.m_nPosIdx = static_cast<uint16_t>(readIdx(cur, f.pos));
    t.m_nNormalIdx = static_cast<uint16_t>(readIdx(cur, f.nrm));
    if (f.nbt > 0)
    {
        // The first of the three indices is read even when the vertex has a normal field of its
        // own, because the binormal and tangent indices lie behind it. It then goes unused.
        const int n = readIdx(cur, f.nbt);
        if (f.nrm == 0)
            t.m_nNormalIdx = static_cast<uint16_t>(n);
        t.m_nBinormalIdx = static_cast<uint16_t>(readIdx(cur, f.nbt));
        t.m_nTangentIdx = static_cast<uint16_t>(readIdx(cur, f.nbt));
    }
    t.m_nColorIdx = static_cast<uint16_t>(readIdx(cur, f.clr));
    for (int s = 0; s < CAniObjDLists::kMaxTexSets; ++s)
        t.m_texIdx[s] = static_cast<uint16_t>(readIdx(cur, f.tex[s]));
    return t;
}

unsigned Remaining(BaseFile* file)
{
    // At or past the end this gives 0, where a plain unsigned subtraction would wrap to a huge
    // number of bytes.
    const unsigned size = file->fileSize();
    const unsigned pos = file->ftell();
    return size > pos ? size - pos : 0;
}

// Reads count x n floats into a new array; null (with a failed check) when
// they are not all in the file or cannot be allocated.
std::unique_ptr<float[]> ReadFloats(BaseFile* file, int count, int n, bool& oom)
{
    oom = false;
    // Multiplied in 64 bits, and compared with the bytes left before memory is requested, so a bad
    // count fails early instead of asking for a huge array. For example, 100 positions of 3 floats
    // need 1200 bytes. count must not be negative.
    const uint64_t floats = static_cast<uint64_t>(count) * n;
    if (floats * kFloatBytes > Remaining(file))
    {
        LogFailedCheck();
        return nullptr;
    }
    std::unique_ptr<float[]> out(new (std::nothrow) float[floats + 1]);
    if (!out)
    {
        // Running out of memory is reported through oom and, unlike bad data, is not logged.
        oom = true;
        return nullptr;
    }
    for (uint64_t i = 0; i < floats; ++i)
        out[i] = file->readFloat();
    if (file->HasShortRead())
    {
        LogFailedCheck();
        return nullptr;
    }
    return out;
}

void PutFloats(uint8_t* dst, const float* src, int n)
{
    // Copied as bytes because the planes lie in a byte buffer; this avoids writing through a float
    // pointer that may break alignment or aliasing rules.
    std::memcpy(dst, src, static_cast<size_t>(n) * kFloatBytes);
}

void GetFloats(float* dst, const uint8_t* src, int n)
{
    std::memcpy(dst, src, static_cast<size_t>(n) * kFloatBytes);
}

bool IsSphereMapPreset(int p)
{
    return p == CAniObjDLists::kPresetSphereMapA || p == CAniObjDLists::kPresetSphereMapB;
}

// Moves value to and fro. The step turns round after the limit has been passed, so the value
// overshoots a little: with step 1 it goes from kDot3Sweep to kDot3Sweep + 1, the step becomes -1,
// and the next call returns to the limit.
void AdvanceSweep(float& value, float& step)
{
    value += step;
    if (value > CAniObjDLists::kDot3Sweep || value < -CAniObjDLists::kDot3Sweep)
        step = -step;
}

} // namespace

CAniObjDLists::CAniObjDLists(int type)
{
    m_nRecordType = type;
    // -1 marks a plane the mesh does not have. 0 cannot serve for that, since it is the real
    // offset of the matrix plane.
    std::fill(std::begin(m_planeOffset), std::end(m_planeOffset), -1);
}

CAniObjDLists::~CAniObjDLists()
{
    // The GL buffer names are plain numbers that no smart pointer releases, so they have to be
    // deleted explicitly.
    FreeBuilt();
}

void CAniObjDLists::ResetDot3Light()
{
    s_fDot3LightX = 0.f;
    s_fDot3LightY = 0.f;
    s_fDot3StepX = 1.f;
    s_fDot3StepY = 1.f;
}

// --- loading ---

int CAniObjDLists::LoadMinimal(BaseFile* file)
{
    // Reads the two counts that Load also begins with and leaves the rest of the record unread.
    if (file)
    {
        m_nVertexCount = file->readShort();
        m_nSecondCount = file->readShort();
    }
    return 0;
}

int CAniObjDLists::Load(BaseFile* file, unsigned short*, unsigned short, short*, short, short*, short, bool)
{
    if (!file)
        return kErrPositions;
    m_nVertexCount = file->readShort();
    m_nSecondCount = file->readShort();
    const int groups = file->readShort();
    for (float& c : m_center)
        c = file->readFloat();
    m_fRadius = file->readFloat();
    // Negative counts are turned away here because they are later converted to size_t to size
    // arrays, where they would become enormous.
    if (file->HasShortRead() || m_nVertexCount < 0 || groups < 0)
    {
        LogFailedCheck();
        return kErrPositions;
    }
    int result = ReadFormatList(file);
    if (result < 0)
        return result;
    result = ReadArrays(file);
    if (result < 0)
        return result;

    m_pGroups.reset(new (std::nothrow) gxGroup[static_cast<size_t>(groups) + 1]);
    if (!m_pGroups)
        return kErrGroups;
    // Type 93 records are read as type 97 ones: building needs the descriptor list.
    result = ReadDescList(file);
    if (result < 0)
        return result;
    for (int g = 0; g < groups; ++g)
    {
        // The owner is set before the group is read, so it is in place even for a group whose
        // reading fails.
        m_pGroups[g].m_pOwner = this;
        result = ReadGroup(file, m_pGroups[g]);
        if (result < 0)
            return result;
        // Raised group by group, so after a failure m_nGroups covers just the groups that were
        // read completely.
        m_nGroups = g + 1;
    }
    // The separate codes of the build step are folded into one; a caller that needs the exact
    // cause has to look at BuildDisplayLists itself.
    return BuildDisplayLists() < 0 ? kErrBuild : 0;
}

// Reads entries of four bytes (attribute, component count, component type, frac) up to and
// including the GX_VA_NULL entry. The flags, set count and colour size found here tell ReadArrays
// which arrays follow in the file, so a wrong value would shift the reading of everything after
// it.
int CAniObjDLists::ReadFormatList(BaseFile* file)
{
    m_nFlags = 0;
    m_nTexSets = 0;
    m_nColorSize = 3;
    for (int i = 0;; ++i)
    {
        // Checked before the entry is read, so m_fmt is not written beyond its last element.
        if (i == kMaxFmtEntries)
        {
            LogFailedCheck(); // no terminator within the entries a format may have
            return kErrPositions;
        }
        const int attr = file->readChar() & 0xFF;
        const int cnt = file->readChar() & 0xFF;
        const int type = file->readChar() & 0xFF;
        const int frac = file->readChar() & 0xFF;
        if (file->HasShortRead())
        {
            LogFailedCheck();
            return kErrPositions;
        }
        m_fmt[i].attr = static_cast<_GXAttr>(attr);
        m_fmt[i].cnt = static_cast<_GXCompCnt>(cnt);
        m_fmt[i].type = static_cast<_GXCompType>(type);
        m_fmt[i].frac = static_cast<uint32_t>(frac);
        if (attr == GX_VA_NULL)
            break;
        if (attr == GX_VA_NRM)
            m_nFlags |= kFlagNormals;
        else if (attr == GX_VA_CLR0)
        {
            m_nFlags |= kFlagColors;
            // In GX a count of 0 stands for RGB, three bytes per colour; other values are read as
            // RGBA, four bytes.
            m_nColorSize = cnt != 0 ? 4 : 3;
        }
        else if (attr >= GX_VA_TEX0 && attr <= GX_VA_TEX7)
        {
            // Counted before the test: the set that exceeds the limit fails the load here, before
            // ReadArrays uses the count to index its arrays.
            if (++m_nTexSets > kMaxTexSets)
            {
                LogFailedCheck();
                return kErrTexCoords;
            }
        }
        else if (attr == kGXAttrNBT)
            m_nFlags |= kFlagNBT;
    }
    if (g_pLib3D)
        m_nVtxFmt = g_pLib3D->RegisterVtxFmt(m_fmt);
    else
    {
        LogFailedCheck(); // no render core to register the format with
        m_nVtxFmt = 0;
    }
    return 0;
}

// Reads the source arrays in file order: positions, normals or NBT vectors, texture sets, colours.
// The position count comes from the record's header; the other arrays each start with a 16-bit
// count of their own.
int CAniObjDLists::ReadArrays(BaseFile* file)
{
    bool oom = false;
    m_pPositions = ReadFloats(file, m_nVertexCount, kPosComponents, oom);
    if (!m_pPositions)
        return kErrPositions;

    float mn[3] = {kBoxMinStart, kBoxMinStart, kBoxMinStart};
    float mx[3] = {0.f, 0.f, 0.f};
    for (int v = 0; v < m_nVertexCount; ++v)
    {
        for (int c = 0; c < 3; ++c)
        {
            mn[c] = std::min(mn[c], m_pPositions[3 * v + c]);
            mx[c] = std::max(mx[c], m_pPositions[3 * v + c]);
        }
    }
    // Corners 0 to 3 lie at the largest z and corners 4 to 7 at the smallest, both going round x
    // and y in the same order, so corner i + 4 is directly across from corner i.
    const float corners[8][3] = {{mn[0], mn[1], mx[2]}, {mn[0], mx[1], mx[2]}, {mx[0], mx[1], mx[2]},
                                 {mx[0], mn[1], mx[2]}, {mn[0], mn[1], mn[2]}, {mn[0], mx[1], mn[2]},
                                 {mx[0], mx[1], mn[2]}, {mx[0], mn[1], mn[2]}};
    std::memcpy(m_bbox, corners, sizeof(m_bbox));

    // One array is read even if both flags are set. It then counts as plain normals and m_pNBT
    // stays null, which makes TupleInRange and BuildDisplayLists look up binormals and tangents in
    // m_pNormals.
    if (m_nFlags & (kFlagNormals | kFlagNBT))
    {
        // Counts single vectors of 3 floats, for NBT data as well: a full normal, binormal and
        // tangent triple adds 3 to it.
        const int n = file->readUShort() & 0xFFFF;
        std::unique_ptr<float[]> normals = ReadFloats(file, n, 3, oom);
        if (!normals)
            return kErrNormals;
        if (m_nFlags & kFlagNormals)
        {
            m_pNormals = std::move(normals);
            m_nNormals = n;
        }
        else
        {
            m_pNBT = std::move(normals);
            m_nNBT = n;
        }
    }
    for (int k = 0; k < m_nTexSets; ++k)
    {
        const int t = file->readUShort() & 0xFFFF;
        m_pTexCoords[k] = ReadFloats(file, t, kTexComponents, oom);
        if (!m_pTexCoords[k])
            return kErrTexCoords;
        m_texCount[k] = t;
    }
    if (m_nFlags & kFlagColors)
    {
        const int c = file->readUShort() & 0xFFFF;
        // At most 65535 * 4 = 262140, so the product cannot overflow.
        const unsigned bytes = static_cast<unsigned>(c) * static_cast<unsigned>(m_nColorSize);
        if (file->HasShortRead() || bytes > Remaining(file))
        {
            LogFailedCheck();
            return kErrColors;
        }
        m_pColors.reset(new (std::nothrow) uint8_t[bytes + 1]);
        if (!m_pColors)
            return kErrColors;
        if (bytes > 0 && file->read(m_pColors.get(), bytes) != static_cast<int>(bytes))
        {
            LogFailedCheck();
            return kErrColors;
        }
        m_nColors = c;
    }
    return 0;
}

int CAniObjDLists::ReadDescList(BaseFile* file)
{
    const int d = file->readChar();
    if (file->HasShortRead() || d < 0 || d > kMaxDescEntries)
    {
        LogFailedCheck();
        return kErrDescriptor;
    }
    m_pDesc.reset(new (std::nothrow) GXVtxDescList[static_cast<size_t>(d) + 1]);
    if (!m_pDesc)
        return kErrDescriptor;
    // Indexed by the attribute byte, so 256 entries cover every value it can take.
    bool seen[256] = {};
    for (int i = 0; i < d; ++i)
    {
        m_pDesc[i].attr = file->readChar() & 0xFF;
        m_pDesc[i].type = file->readChar() & 0xFF;
        // An attribute given twice would make the vertex layout ambiguous.
        if (m_pDesc[i].type != kGXIndexNone && m_pDesc[i].attr != kGXDescEnd)
        {
            if (seen[m_pDesc[i].attr])
            {
                LogFailedCheck();
                return kErrDescriptor;
            }
            seen[m_pDesc[i].attr] = true;
        }
    }
    // The extra element allocated above holds this end marker. FieldSizesOf gets no count and
    // depends on it to stop at the right place.
    m_pDesc[d] = {kGXDescEnd, kGXIndexNone};
    if (file->HasShortRead())
    {
        LogFailedCheck();
        return kErrDescriptor;
    }
    return 0;
}

// A group is a preset byte, a stage count byte, a texture id and a flags word per stage, the list
// length in bytes and the list. m_pDesc and m_nVtxFmt must already be set, since the list is
// prepared with them before this returns.
int CAniObjDLists::ReadGroup(BaseFile* file, gxGroup& group)
{
    const int preset = file->readUChar() & 0xFF;
    group.m_nShader =
        (g_pLib3D && g_pLib3D->m_pShaderMgr) ? g_pLib3D->m_pShaderMgr->ValidateShader(preset) : 0;
    const int stages = file->readUChar() & 0xFF;
    if (file->HasShortRead() || stages > kStageSlots)
    {
        LogFailedCheck(); // the manager has kStageSlots texture slots per group
        return kErrGroups;
    }
    group.m_nStages = static_cast<uint8_t>(stages);
    for (int s = 0; s < stages; ++s)
    {
        // Kept signed, because the manager takes ids of 0 and below as no texture.
        group.m_texIds[s] = static_cast<int16_t>(file->readShort());
        group.m_stageFlags[s] = static_cast<uint16_t>(file->readUShort() & 0xFFFF);
    }
    const int len = file->readInt();
    if (file->HasShortRead())
    {
        LogFailedCheck();
        return kErrGroups;
    }
    // The length is checked against the rest of the file before it sizes an allocation.
    if (len < 0 || static_cast<unsigned>(len) > Remaining(file))
    {
        LogFailedCheck();
        return kErrDList;
    }
    // Rounds up to a multiple of kDListAlign and leaves an exact multiple alone: with an alignment
    // of 32, 33 would become 64 and 64 would stay 64. The sum is formed in 64 bits because a
    // length near the top of the int range would overflow.
    const int64_t size = (static_cast<int64_t>(len) + kDListAlign - 1) / kDListAlign * kDListAlign;
    group.m_pDList.reset(new (std::nothrow) uint8_t[static_cast<size_t>(size) + 1]);
    if (!group.m_pDList)
        return kErrDList;
    // The stored size includes the padding, and later walks are given that size, so the bytes
    // after the real list must have a defined value.
    std::memset(group.m_pDList.get(), 0, static_cast<size_t>(size) + 1);
    group.m_nDListSize = static_cast<int>(size);
    if (len > 0 && file->read(group.m_pDList.get(), static_cast<unsigned>(len)) != len)
    {
        LogFailedCheck();
        return kErrDList;
    }
    // Also fills in the group's triangle and vertex counts, which the GetMeshGroup queries and the
    // drawing statistics use.
    if (!SetupDList(group.m_pDList.get(), group.m_nDListSize, m_pDesc.get(), m_nVtxFmt) ||
        !GetDListInfo(group.m_pDList.get(), group.m_nDListSize, m_pDesc.get(), group.m_nTris, group.m_nVerts))
        return kErrDList;
    return 0;
}

// --- building ---

bool CAniObjDLists::TupleInRange(const IdxVert& t) const
{
    // Every index must name an entry of the array its plane is built from.
    const int normals = m_pNBT ? m_nNBT : m_nNormals;
    // The position index also selects the welding bucket, so this test protects that access as
    // well as the position array.
    if (t.m_nPosIdx >= m_nVertexCount)
        return false;
    if (HasNormals() && t.m_nNormalIdx >= normals)
        return false;
    // The look-up adds 1 for the binormal and 2 for the tangent, so the test does the same. With 6
    // vectors, a binormal index of 4 passes, as 5 is below 6, while a tangent index of 4 fails, as
    // 6 is not.
    if ((m_nFlags & kFlagNBT) && (t.m_nBinormalIdx + 1 >= normals || t.m_nTangentIdx + 2 >= normals))
        return false;
    if (HasColors() && t.m_nColorIdx >= m_nColors)
        return false;
    for (int s = 0; s < m_nTexSets; ++s)
    {
        if (t.m_texIdx[s] >= m_texCount[s])
            return false;
    }
    return true;
}

// Works in four passes: weld the vertices of every group while noting its commands, lay out the
// planes, fill them from the source arrays, then turn the groups into triangles and join their
// indices. m_bBuilt is false from the first call here until the last line, so after a failure the
// drawing methods do nothing.
int CAniObjDLists::BuildDisplayLists()
{
    FreeBuilt();
    const FieldSizes f = FieldSizesOf(m_pDesc.get());
    const int vertexSize = GetDListVtxSize(m_pDesc.get());
    const float* nrmSrc = m_pNBT ? m_pNBT.get() : m_pNormals.get();
    const bool normals = HasNormals();
    const bool nbt = (m_nFlags & kFlagNBT) != 0;
    const bool colors = HasColors();

    // One welding bucket per position index (every index is checked against V).
    std::unique_ptr<VtxDataList[]> buckets(new (std::nothrow)
                                               VtxDataList[static_cast<size_t>(m_nVertexCount) + 1]);
    if (!buckets)
        return kErrBuildBuckets;
    // Counts across all groups, not per group: equal tuples in different groups share one vertex,
    // and the ids index one common buffer.
    int welded = 0;

    for (int g = 0; g < m_nGroups; ++g)
    {
        gxGroup& group = m_pGroups[g];
        const unsigned char* list = group.m_pDList.get();
        // A first walk counts commands and vertices so that the arrays can be allocated at their
        // final size; a negative count means the list could not be followed.
        const int commands = CountDListCommands(list, group.m_nDListSize, vertexSize);
        const int verts = CountDListVerts(list, group.m_nDListSize, vertexSize);
        if (commands < 0 || verts < 0)
            return kErrBuildData;
        group.m_pCmdStarts.reset(new (std::nothrow) int[static_cast<size_t>(commands) + 1]);
        group.m_pCmdModes.reset(new (std::nothrow) uint8_t[static_cast<size_t>(commands) + 1]);
        if (!group.m_pCmdStarts || !group.m_pCmdModes)
            return kErrBuildStarts;
        group.m_pIndices.reset(new (std::nothrow) uint16_t[static_cast<size_t>(verts) + 1]);
        if (!group.m_pIndices)
            return kErrBuildIndices;
        group.m_nCommands = 0;
        // Entry k + 1 is the end of command k, hence the extra element. Commands of 4 and 3
        // vertices give the starts 0, 4, 7.
        group.m_pCmdStarts[0] = 0;
        int error = 0;
        int written = 0;
        const bool walked = WalkDList(list, group.m_nDListSize, vertexSize,
                                      [&](const GXDListCommand& c)
                                      {
                                          const int k = group.m_nCommands;
                                          // The arrays were sized by the earlier counts, so a walk
                                          // that finds more must stop before it writes past their
                                          // ends.
                                          if (k >= commands || written + c.count > verts)
                                          {
                                              error = kErrBuildData;
                                              return false;
                                          }
                                          // A command that is not a strip is treated as a triangle
                                          // list. The mode is kept per command, while m_nPrimMode
                                          // ends up with that of the last one.
                                          const int mode = (c.code & kGXCommandMask) == kGXDrawStrip
                                                               ? gxGroup::kModeStrip
                                                               : gxGroup::kModeTriangles;
                                          group.m_pCmdModes[k] = static_cast<uint8_t>(mode);
                                          group.m_nPrimMode = mode;
                                          for (int v = 0; v < c.count; ++v)
                                          {
                                              const IdxVert t =
                                                  ReadTuple(c.verts + static_cast<size_t>(v) * vertexSize, f);
                                              // Must come before welding, because the bucket is
                                              // picked by an index read from the file.
                                              if (!TupleInRange(t))
                                              {
                                                  LogFailedCheck();
                                                  error = kErrBuildData;
                                                  return false;
                                              }
                                              const IdxVert* same =
                                                  buckets[t.m_nPosIdx].Weld(t, welded, kMaxWeldedVerts);
                                              // Null has two causes, told apart by the count: the
                                              // vertex limit has been reached, or the entry for a
                                              // new vertex could not be made.
                                              if (!same)
                                              {
                                                  if (welded >= kMaxWeldedVerts)
                                                  {
                                                      LogFailedCheck(); // beyond what a 16-bit index reaches
                                                      error = kErrBuildData;
                                                  }
                                                  else
                                                      error = kErrBuildVertex;
                                                  return false;
                                              }
                                              group.m_pIndices[written++] = static_cast<uint16_t>(same->m_nId);
                                          }
                                          group.m_pCmdStarts[k + 1] = group.m_pCmdStarts[k] + c.count;
                                          group.m_nCommands = k + 1;
                                          return true;
                                      });
        // The callback can do no more than stop the walk, so its reason travels in error. A walk
        // that fails by itself leaves error at 0 and is caught by the second test.
        if (error)
            return error;
        if (!walked)
            return kErrBuildData;
    }

    // Planar layout.
    const int n = welded;
    // Each plane holds one attribute for all n vertices, and the planes follow one another. With
    // 100 vertices, one texture set and no normals or colours, the matrix plane starts at 0,
    // positions at 400 and the set at 1600; a vertex takes 4 + 12 + 8 = 24 bytes and the buffer
    // 2400.
    int offset = 0;
    auto place = [&](int plane, bool present, int bytes)
    {
        m_planeOffset[plane] = present ? offset : -1;
        if (present)
        {
            offset += bytes * n;
            m_nVertexSize += bytes;
        }
    };
    // Has to be cleared before the first place call, which adds to it; otherwise a second build
    // would start from the old size.
    m_nVertexSize = 0;
    place(kPlaneMatrix, true, kFloatBytes);
    place(kPlanePosition, true, kVec3Bytes);
    place(kPlaneNormal, normals, kVec3Bytes);
    place(kPlaneBinormal, nbt, kVec3Bytes);
    place(kPlaneTangent, nbt, kVec3Bytes);
    place(kPlaneColor, colors, kColorBytes);
    for (int s = 0; s < kMaxTexSets; ++s)
        place(kPlaneTex0 + s, s < m_nTexSets, kTexBytes);

    const size_t bufferBytes = static_cast<size_t>(n) * m_nVertexSize;
    m_pVtxBuf.reset(new (std::nothrow) uint8_t[bufferBytes + 1]);
    if (!m_pVtxBuf)
        return kErrBuildVertexBuffer;
    std::memset(m_pVtxBuf.get(), 0, bufferBytes + 1);
    Game::s_bufferGLSize += static_cast<int>(bufferBytes);
    Game::s_bufferGLVertsNb += n;

    uint8_t* buf = m_pVtxBuf.get();
    for (int b = 0; b < m_nVertexCount; ++b)
    {
        // Vertices are met in order of position index but stored at their own id, which is the
        // number the index arrays already hold.
        for (const IdxVert* v = buckets[b].Head(); v; v = v->m_pNext)
        {
            const int i = v->m_nId;
            // Widened to 32 bits to fill the plane's 4-byte element.
            const uint32_t mtx = v->m_nMtxIdx;
            std::memcpy(buf + m_planeOffset[kPlaneMatrix] + kFloatBytes * i, &mtx, sizeof(mtx));
            PutFloats(buf + m_planeOffset[kPlanePosition] + kVec3Bytes * i, &m_pPositions[3 * v->m_nPosIdx],
                      3);
            if (normals)
                PutFloats(buf + m_planeOffset[kPlaneNormal] + kVec3Bytes * i, &nrmSrc[3 * v->m_nNormalIdx],
                          3);
            if (nbt)
            {
                // The normal is taken at its index as it stands, the binormal one vector further
                // and the tangent two. If a vertex gives 3 for all of them, it gets vectors 3, 4
                // and 5.
                PutFloats(buf + m_planeOffset[kPlaneBinormal] + kVec3Bytes * i,
                          &nrmSrc[3 * (v->m_nBinormalIdx + 1)], 3);
                PutFloats(buf + m_planeOffset[kPlaneTangent] + kVec3Bytes * i,
                          &nrmSrc[3 * (v->m_nTangentIdx + 2)], 3);
            }
            if (colors)
            {
                uint8_t* c = buf + m_planeOffset[kPlaneColor] + kColorBytes * i;
                // Filling with 0xFF first gives a three-byte colour an alpha of 255; a four-byte
                // colour overwrites it.
                std::memset(c, 0xFF, kColorBytes);
                std::memcpy(c, &m_pColors[static_cast<size_t>(v->m_nColorIdx) * m_nColorSize],
                            static_cast<size_t>(m_nColorSize));
            }
            for (int s = 0; s < m_nTexSets; ++s)
                PutFloats(buf + m_planeOffset[kPlaneTex0 + s] + kTexBytes * i,
                          &m_pTexCoords[s][2 * v->m_texIdx[s]], 2);
        }
    }
    // The welding entries have been copied out, so their memory is returned before the index
    // buffer is allocated.
    buckets.reset();

    int total = 0;
    for (int g = 0; g < m_nGroups; ++g)
    {
        // DrawGroupRange draws GL_TRIANGLES, so strips have to be written out first. That changes
        // the index count (a strip of 5 vertices holds 3 triangles, 9 indices written out), which
        // is why the total is summed after the conversion.
        if (!m_pGroups[g].DeStripify())
            return kErrBuildIndexBuffer;
        total += m_pGroups[g].GetIndexCount();
    }
    m_pIndexBuf.reset(new (std::nothrow) uint16_t[static_cast<size_t>(total) + 1]);
    if (!m_pIndexBuf)
        return kErrBuildIndexBuffer;
    Game::s_bufferGLIndexSize += total * static_cast<int>(sizeof(uint16_t));
    int at = 0;
    for (int g = 0; g < m_nGroups; ++g)
    {
        gxGroup& group = m_pGroups[g];
        const int count = group.GetIndexCount();
        if (count > 0)
            std::memcpy(&m_pIndexBuf[at], group.m_pIndices.get(),
                        sizeof(uint16_t) * static_cast<size_t>(count));
        // The indices now live in the shared buffer and the group keeps a range of it. Groups with
        // 30 and 12 indices get the ranges 0 to 30 and 30 to 42.
        group.m_pIndices.reset();
        group.m_pCmdStarts[0] = at;
        group.m_pCmdStarts[1] = at + count;
        at += count;
    }
    m_nWelded = n;
    m_nIndices = total;
    // Set last, as the drawing and copying methods take it as a promise that both buffers and
    // their counts are complete.
    m_bBuilt = true;
    return 0;
}

// Frees what BuildDisplayLists made, in GL and in memory. The source arrays and display lists
// stay, so the mesh can be built again. When GL names exist, the context that owns them must be
// current.
void CAniObjDLists::FreeBuilt()
{
    if (m_nVtxBufName || m_nIdxBufName)
    {
        const GLuint names[2] = {m_nVtxBufName, m_nIdxBufName};
        for (GLuint name : names)
        {
            if (name)
                glDeleteBuffers(1, &name);
        }
        m_nVtxBufName = 0;
        m_nIdxBufName = 0;
    }
    m_pVtxBuf.reset();
    m_pIndexBuf.reset();
    m_pSphereMarks.reset();
    m_bBuilt = false;
}

void CAniObjDLists::ClearGLBuffers()
{
    // Requests are counted against the number of users: with 3 instances the first two calls just
    // count, and the third frees the buffers.
    ++m_nClearRequests;
    if (m_nClearRequests < m_nUsers)
        return; // another instance still draws from these buffers
    FreeBuilt();
}

int CAniObjDLists::GetMeshGroupShader(int, int group)
{
    // The mesh argument is ignored here and in the two queries below; a group that GetGroup does
    // not find gives 0.
    const gxGroup* g = GetGroup(group);
    return g ? g->m_nShader : 0;
}

int CAniObjDLists::GetMeshGroupVerts(int, int group)
{
    const gxGroup* g = GetGroup(group);
    return g ? g->m_nVerts : 0;
}

int CAniObjDLists::GetMeshGroupFaces(int, int group)
{
    const gxGroup* g = GetGroup(group);
    return g ? g->m_nTris : 0;
}

// --- drawing ---

const uint8_t* CAniObjDLists::Plane(int plane) const
{
    const int offset = GetPlaneOffset(plane);
    if (offset < 0)
        return nullptr;
    // While a GL buffer is bound, GL reads a pointer argument as a byte offset into it; without
    // one it has to be a real address. The caller must therefore bind the buffer before it passes
    // this result on.
    if (m_nVtxBufName)
        return reinterpret_cast<const uint8_t*>(static_cast<uintptr_t>(offset)); // into the bound buffer
    return m_pVtxBuf.get() + offset;
}

// Has two uses. With all false it starts a draw: it binds the buffers and points GL at positions,
// colours and up to two texture sets. With all true it merely moves units 0 and 1 to set0 and
// set1, and expects the first kind of call to have come before.
void CAniObjDLists::SendBuffersToGPU(bool all, int set0, int set1)
{
    if (!g_pLib3D || !m_bBuilt)
        return;
    Lib3D& core = *g_pLib3D;
    if (all)
    {
        const int sets[2] = {set0, set1};
        for (int unit = 0; unit < 2; ++unit)
        {
            const int s = sets[unit];
            // -1 or a set the mesh lacks leaves the unit as it is, and a set already in place
            // costs no GL call.
            if (s < 0 || s >= m_nTexSets || s == m_crtSet[unit])
                continue;
            core.SetClientActiveTextureARB(unit);
            core.EnableClientStateTextureCoordArray(true);
            glTexCoordPointer(kTexComponents, GL_FLOAT, 0, Plane(kPlaneTex0 + s));
            m_crtSet[unit] = s;
        }
        return;
    }
    // Other meshes may have moved the texture pointers since the last draw, so the remembered sets
    // no longer count.
    m_crtSet[0] = m_crtSet[1] = -1;
    // Must precede the pointer calls: GL ties each array to the buffer bound at the moment its
    // pointer is set.
    if (m_nVtxBufName)
        glBindBuffer(GL_ARRAY_BUFFER, m_nVtxBufName);
    core.EnableClientStateVertexArray(true);
    glVertexPointer(kPosComponents, GL_FLOAT, 0, Plane(kPlanePosition));
    if (HasColors())
    {
        core.EnableClientStateColorArray(true);
        glColorPointer(4, GL_UNSIGNED_BYTE, 0, Plane(kPlaneColor));
    }
    for (int unit = 0; unit < std::min(m_nTexSets, 2); ++unit)
    {
        // Unit 0 starts with set 0 and unit 1 with set 1, until a preset asks for something else.
        m_crtSet[unit] = unit;
        core.SetClientActiveTextureARB(unit);
        core.EnableClientStateTextureCoordArray(true);
        glTexCoordPointer(kTexComponents, GL_FLOAT, 0, Plane(kPlaneTex0 + unit));
    }
    if (m_nIdxBufName)
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_nIdxBufName);
}

void CAniObjDLists::ClearBuffersFromGPU()
{
    if (!g_pLib3D)
        return;
    Lib3D& core = *g_pLib3D;
    core.EnableClientStateVertexArray(false);
    if (HasNormals())
        core.EnableClientStateNormalArray(false);
    core.EnableClientStateColorArray(false);
    // A unit a preset pointed at a set is cleared too, even beyond the mesh's
    // set count (a one-set mesh can feed set 0 to unit 1): no array of this
    // mesh stays enabled for later draws.
    for (int unit = 1; unit >= 0; --unit)
    {
        if (unit >= std::min(m_nTexSets, 2) && m_crtSet[unit] < 0)
            continue;
        // The loop runs downwards, so when both units are cleared, unit 0 is the client unit left
        // selected.
        core.SetClientActiveTextureARB(unit);
        core.EnableClientStateTextureCoordArray(false);
    }
    m_crtSet[0] = m_crtSet[1] = -1;
    if (m_nVtxBufName)
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    if (m_nIdxBufName)
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void CAniObjDLists::BindStage(int unit, Texture** slot, unsigned stageFlags)
{
    Texture* tex = slot ? *slot : nullptr;
    g_pLib3D->EnableTexMap(unit, tex, 0); // an empty slot binds nothing: the stage draws untextured
    if (!tex)
        return;
    // One clamp bit is enough to clamp both directions.
    const _GXTexWrapMode wrap = (stageFlags & gxGroup::kClampBits) ? GX_CLAMP : GX_REPEAT;
    const int want = wrap == GX_CLAMP ? 0 : 1;
    // Wrapping is stored with the texture, not with the unit. Two stages that use the same texture
    // with different flags switch it back and forth, so it is compared at each bind and changed
    // just when it differs (0 clamps, 1 repeats).
    if (tex->m_nWrapS == want && tex->m_nWrapT == want)
        return;
    // The wrap goes to the texture bound on the active unit, which a skipped
    // (cached) bind may have left on another unit.
    glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
    g_pLib3D->ForgetActiveTexUnit();
    tex->SetWrapping(wrap, wrap);
}

void CAniObjDLists::FollowVertexColor(const Shader* shader)
{
    // A preset that is already current is not applied again, so the colour
    // array the caller enabled is set here to what the group's preset takes.
    if (HasColors())
        g_pLib3D->EnableClientStateColorArray(shader && shader->HasVertexColor());
}

void CAniObjDLists::DrawGroupRange(const gxGroup& group)
{
    Lib3D& core = *g_pLib3D;
    for (int k = 0; k < group.GetRangeCount(); ++k)
    {
        const int start = group.GetRangeStart(k);
        const int end = group.GetRangeEnd(k);
        // Empty ranges and ranges outside the index buffer are passed over without drawing.
        if (start < 0 || end > m_nIndices || end <= start)
            continue;
        // The same start is expressed in two ways: as a byte offset into the bound buffer, where
        // index 30 is byte 60, or as an address in the array kept in memory.
        const void* indices =
            m_nIdxBufName ? reinterpret_cast<const void*>(static_cast<uintptr_t>(start) * sizeof(uint16_t))
                          : static_cast<const void*>(m_pIndexBuf.get() + start);
        glDrawElements(GL_TRIANGLES, end - start, GL_UNSIGNED_SHORT, indices);
    }
    // Counted once per group, however many ranges it has; the triangle and vertex numbers are
    // those found at load time.
    ++core.m_nDrawCalls;
    core.m_nPolys += group.m_nTris;
    core.m_nVerts += group.m_nVerts;
}

// Draws the groups in file order. For each one it binds textures, updates sphere coordinates where
// needed, applies the preset, selects the texture sets and draws. It does not set up positions or
// the buffers itself, so SendBuffersToGPU with all false must have run before.
void CAniObjDLists::Render(Texture*** slots, unsigned int)
{
    if (!g_pLib3D || !m_bBuilt)
        return;
    Lib3D& core = *g_pLib3D;
    ShaderMgr* presets = core.m_pShaderMgr;
    // The marks tell which vertices already have sphere coordinates in this call. They are cleared
    // because the matrix may have changed since the last one.
    if (m_pSphereMarks)
        std::memset(m_pSphereMarks.get(), 0, static_cast<size_t>(m_nWelded) + 1);
    Texture** const* table = slots;
    for (int g = 0; g < m_nGroups; ++g)
    {
        gxGroup& group = m_pGroups[g];
        // Pass 1 leaves out groups with the sky preset and pass 2 draws nothing else; other values
        // draw everything. The group's own preset decides, even when another one is forced.
        if (core.m_nSkyPass == 1 && group.m_nShader == kPresetSky)
            continue;
        if (core.m_nSkyPass == 2 && group.m_nShader != kPresetSky)
            continue;
        const int p = core.m_nForcedShader >= 0 ? core.m_nForcedShader : group.m_nShader;
        Shader* shader = presets ? presets->GetShader(p) : nullptr;
        // The smaller number wins, so a preset made for two textures uses one stage on a group
        // that has one. Without a preset no stage is bound.
        const int stages = shader ? std::min(shader->GetTexMapNum(), static_cast<int>(group.m_nStages)) : 0;
        Texture* previous = nullptr;
        for (int j = 0; j < stages; ++j)
        {
            // The preset chooses which of the group's stages feeds unit j, so both the slot and
            // the flags are taken from s, not from j.
            const int s = shader->GetTexMap(j, stages);
            Texture** slot = table ? table[g * kStageSlots + s] : nullptr;
            Texture* tex = slot ? *slot : nullptr;
            if (tex && tex->GetGLName(0) == 0)
                slot = nullptr; // not loaded
            if (slot && tex == previous)
                continue;
            BindStage(j, slot, group.m_stageFlags[s]);
            previous = slot ? tex : nullptr;
        }
        const Matrix* top = core.GetPosStack(0).Top();
        if (IsSphereMapPreset(p) && top)
        {
            if (!m_pSphereMarks)
            {
                m_pSphereMarks.reset(new (std::nothrow) uint8_t[static_cast<size_t>(m_nWelded) + 1]);
                if (m_pSphereMarks)
                    std::memset(m_pSphereMarks.get(), 0, static_cast<size_t>(m_nWelded) + 1);
            }
            // A copy, as the helper takes a matrix it could change and the top of the stack has to
            // stay as it is.
            Matrix m = *top;
            UpdateSphericalTexCoord(&m, &group);
        }
        core.DisableUnusedTexMap(stages);
        if (presets)
            presets->SetShader(p);
        FollowVertexColor(shader);
        if (IsSphereMapPreset(p))
        {
            // Applied after SetShader, so that this colour is the one in force for the draw. Unit
            // 1 is selected directly in GL, and the core is told to drop its remembered unit,
            // which would otherwise be out of date.
            const GLfloat env[4] = {1.f, 1.f, 1.f, kSphereEnvAlpha};
            glActiveTexture(GL_TEXTURE1);
            core.ForgetActiveTexUnit();
            glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, env);
        }
        if (p == kPresetDot3)
        {
            // The light is taken before the sweep moves on, so the first group drawn after
            // ResetDot3Light has it at x = 0, y = 0.
            const Vector3d light(s_fDot3LightX, s_fDot3LightY, kDot3Height);
            AdvanceSweep(s_fDot3LightX, s_fDot3StepX);
            AdvanceSweep(s_fDot3LightY, s_fDot3StepY);
            GenericMtxStack* stack = core.m_pCrtMtxStack;
            if (stack && stack->Top())
            {
                // The light is computed with the matrix below the top. The top is copied, popped
                // for the calculation and pushed back, which leaves the stack as deep as it was.
                Matrix saved = *stack->Top();
                Vector3d c;
                if (stack->TopSlot() > 0)
                {
                    stack->PopMatrix();
                    c = core.ComputeDOT3Light(stack->Top(), light);
                    stack->PushMatrix(&saved, 0);
                }
                else
                {
                    c = core.ComputeDOT3Light(&saved, light); // nothing below to pop to
                }
                glColor4f(c.x, c.y, c.z, 1.f);
            }
        }
        // The preset also decides which texture set each unit reads; without a preset, -1 leaves
        // both units alone.
        SendBuffersToGPU(true, shader ? shader->GetTexCoord(0, stages) : -1,
                         shader ? shader->GetTexCoord(1, stages) : -1);
        DrawGroupRange(group);
        if (IsSphereMapPreset(p))
            core.RestoreTexMatrix(1);
    }
}

// Draws the groups whose mask byte is set; mask needs one byte per group. Unlike Render it takes
// stage j for unit j, leaves a unit untouched when its slot is empty, loads the modelview matrix
// itself and wraps each draw in texture generation. The sky pass, sphere-map and DOT3 steps of
// Render are not part of it.
void CAniObjDLists::RenderGroups(Texture*** slots, unsigned char* mask)
{
    if (!g_pLib3D || !m_bBuilt || !mask)
        return;
    Lib3D& core = *g_pLib3D;
    ShaderMgr* presets = core.m_pShaderMgr;
    for (int g = 0; g < m_nGroups; ++g)
    {
        if (!mask[g])
            continue;
        gxGroup& group = m_pGroups[g];
        const int p = core.m_nForcedShader >= 0 ? core.m_nForcedShader : group.m_nShader;
        Shader* shader = presets ? presets->GetShader(p) : nullptr;
        const int stages = shader ? std::min(shader->GetTexMapNum(), static_cast<int>(group.m_nStages)) : 0;
        for (int j = 0; j < stages; ++j)
        {
            Texture** slot = slots ? slots[g * kStageSlots + j] : nullptr;
            if (slot && *slot)
                BindStage(j, slot, group.m_stageFlags[j]);
        }
        SendBuffersToGPU(true, shader ? shader->GetTexCoord(0, stages) : -1,
                         shader ? shader->GetTexCoord(1, stages) : -1);
        if (presets)
        {
            presets->SetShader(p);
            presets->SetTexGens();
        }
        FollowVertexColor(shader);
        PosMtxStack& modelview = core.GetPosStack(0);
        modelview.LoadCrtMtxInGPU();
        // The normal matrix is of use just to a mesh with normals, and it is derived from the same
        // matrix that was loaded above.
        if (HasNormals() && modelview.Top())
            core.SetNormalMtx(0, modelview.Top(), 1.f);
        DrawGroupRange(group);
        if (presets)
            presets->ClearTexGens();
    }
}

// Computes sphere-map coordinates with the formula of GL's sphere mapping and writes them over
// texture set 1 in the vertex buffer kept in memory. Render must have allocated the marks before;
// without them nothing is written.
void CAniObjDLists::UpdateSphericalTexCoord(Matrix* m, gxGroup* group)
{
    // Set 1 receives the coordinates: a mesh with fewer sets has nowhere to put them.
    if (!m || !group || !m_bBuilt || !m_pSphereMarks || m_nTexSets < 2 || !HasNormals())
        return;
    // Normals need the inverse transpose to stay perpendicular to the surface under uneven
    // scaling, and the translation must not affect a direction.
    Matrix rot = *m;
    rot.SetTranslation(0.f, 0.f, 0.f);
    const Matrix normalMtx = rot.InverseXPose();
    uint8_t* buf = m_pVtxBuf.get();
    for (int k = 0; k < group->GetRangeCount(); ++k)
    {
        const int end = std::min(group->GetRangeEnd(k), m_nIndices);
        for (int idx = std::max(group->GetRangeStart(k), 0); idx < end; ++idx)
        {
            const int i = m_pIndexBuf[idx];
            // Triangles share vertices, so the mark saves computing the same one again, also when
            // a later group of the same Render call uses it.
            if (i >= m_nWelded || m_pSphereMarks[i])
                continue;
            m_pSphereMarks[i] = 1;
            float e[3];
            GetFloats(e, buf + m_planeOffset[kPlanePosition] + kVec3Bytes * i, 3);
            m->TransformVector(e);
            // The transformed y is replaced by a constant, so the view direction varies with the x
            // and z of the vertex alone.
            Vector3d eye(e[0], kSphereEyeY, e[2]);
            eye.Normalize();
            float nIn[3];
            float n[3];
            GetFloats(nIn, buf + m_planeOffset[kPlaneNormal] + kVec3Bytes * i, 3);
            normalMtx.RotateVector(nIn, n);
            // Reflects the view direction about the normal and adds 1 to z. With eye (0, -1, 0)
            // and normal (0, 1, 0), d is -2, r is (0, 1, 1), the length about 1.414 and the scale
            // about 0.354, which gives u = 0.5 and v = 0.854.
            const float d = 2.f * (eye.x * n[0] + eye.y * n[1] + eye.z * n[2]);
            const float r[3] = {eye.x - d * n[0], eye.y - d * n[1], eye.z - d * n[2] + 1.f};
            const float len = std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
            // A reflection straight along -z makes r zero; the scale of 0 then gives the centre,
            // 0.5 and 0.5, instead of a division by zero.
            const float scale = len > 0.f ? 1.f / (2.f * len) : 0.f;
            const float uv[2] = {r[0] * scale + 0.5f, r[1] * scale + 0.5f};
            PutFloats(buf + m_planeOffset[kPlaneTex0 + 1] + kTexBytes * i, uv, 2);
        }
    }
}

// --- static render groups ---

int CAniObjDLists::GetRenderFlagsEx() const
{
    // A mesh with colours and a texture set gives 1 | 4 | 8 = 13, one with neither gives 1.
    return 1 | (HasColors() ? 4 : 0) | (m_nTexSets > 0 ? 8 : 0);
}

// Writes one interleaved record per welded vertex: position in 12 bytes, colour in 4, the first
// texture set in 8. The caller provides room for m_nWelded records and m_nIndices indices, and m,
// if given, is applied to the positions.
void CAniObjDLists::CopyVBufferAndIdxBuffer(unsigned char* dst, unsigned short* indexDst, Matrix* m, int base)
{
    if (!m_bBuilt || !dst || !indexDst)
        return;
    const uint8_t* buf = m_pVtxBuf.get();
    for (int i = 0; i < m_nWelded; ++i)
    {
        uint8_t* rec = dst + static_cast<size_t>(kStaticVertexBytes) * i;
        float pos[3];
        GetFloats(pos, buf + m_planeOffset[kPlanePosition] + kVec3Bytes * i, 3);
        if (m)
            m->TransformVector(pos);
        PutFloats(rec, pos, 3);
        // Vertices of a mesh without colours become opaque white, so the record has the same
        // layout for every mesh.
        if (HasColors())
            std::memcpy(rec + kVec3Bytes, buf + m_planeOffset[kPlaneColor] + kColorBytes * i, kColorBytes);
        else
            std::memset(rec + kVec3Bytes, 0xFF, kColorBytes);
        float uv[2] = {0.f, 0.f};
        if (m_nTexSets > 0)
            GetFloats(uv, buf + m_planeOffset[kPlaneTex0] + kTexBytes * i, 2);
        PutFloats(rec + kVec3Bytes + kColorBytes, uv, 2);
    }
    // base is the number of vertices already in front of this mesh in the target buffer: with base
    // 100, index 5 becomes 105. The sum has to fit in 16 bits.
    for (int i = 0; i < m_nIndices; ++i)
        indexDst[i] = static_cast<unsigned short>(m_pIndexBuf[i] + base);
}

// Copies positions alone, packed as 3 floats per vertex in id order, so dst needs room for 3 *
// m_nWelded floats. The transform is done in place in dst and leaves the mesh unchanged.
void CAniObjDLists::CopyVBuffer(float* dst, Matrix* m)
{
    if (!m_bBuilt || !dst)
        return;
    for (int i = 0; i < m_nWelded; ++i)
    {
        GetFloats(dst + 3 * i, m_pVtxBuf.get() + m_planeOffset[kPlanePosition] + kVec3Bytes * i, 3);
        if (m)
            m->TransformVector(dst + 3 * i);
    }
}

void CAniObjDLists::CopyIdxBuffer(unsigned short* dst)
{
    // The indices are copied without an offset and match the vertex order that CopyVBuffer writes.
    if (m_bBuilt && dst && m_nIndices > 0)
        std::memcpy(dst, m_pIndexBuf.get(), sizeof(uint16_t) * static_cast<size_t>(m_nIndices));
}
