// Display-list meshes: loading type-97 records, welding index tuples into one
// planar vertex buffer, strip conversion, rejection of damaged records, and
// drawing through the instance manager with its texture slots.
#include "DListMeshFixtures.h"
#include "Lib3D/CAniMgr.h"
#include "Lib3D/CAniMgrDLists.h"
#include "Lib3D/CAniObjDLists.h"
#include "Lib3D/IdxVert.h"
#include "Lib3D/RMVertList.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/Shader/ShaderMgr.h"
#include "Lib3D/Texture.h"
#include "Lib3D/TexturesLibrary.h"
#include "Lib3D/VtxDataList.h"
#include "PresetFileWriter.h"
#include "RenderCoreFixture.h"
#include "ReusedNames.h"
#include "TextureArchiveWriter.h"
#include "TextureReadback.h"
#include "app/AppLog.h"
#include "game/Game.h"
#include "game/MemoryFile.h"
#include "support/LogCapture.h"
#include "support/TempFolders.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

using namespace lib3dtest;

namespace
{

// Size of the preset table the load fixture installs. Group preset bytes are checked against it: 7
// is kept as it is, while 200 lies past the end and is read as preset 0.
constexpr int kPresetCount = 50;

// Runs a record through the general object loader and takes ownership of the result. The downcast
// is unchecked, so pass only records of a display-list mesh type. A refused record comes back as
// null, which stays null through the cast, so tests can simply check the pointer for truth.
std::unique_ptr<CAniObjDLists> LoadMesh(const std::vector<uint8_t>& record)
{
    MemoryFile file(record);
    CAniObj* obj = CAniObj::LoadObj(&file, nullptr, 0, nullptr, 0, nullptr, 0, false);
    return std::unique_ptr<CAniObjDLists>(static_cast<CAniObjDLists*>(obj));
}

// Reads vertex data of n floats from one plane. n is also the stride, so it must be the plane's
// own width: 3 for positions and normals, 2 for texture sets. With the position plane at byte 16,
// vertex 3 starts at 16 + 4 * 3 * 3 = 52. The plane must be present, as an absent one has offset
// -1.
std::vector<float> Floats(const CAniObjDLists& obj, int plane, int vertex, int n)
{
    std::vector<float> out(static_cast<size_t>(n));
    std::memcpy(out.data(), obj.GetVertexBuffer() + obj.GetPlaneOffset(plane) + 4 * n * vertex, 4 * n);
    return out;
}

// Colours take four bytes per vertex in the buffer even when the record held RGB, so the stride is
// 4 for both kinds of mesh.
std::vector<uint8_t> Colour(const CAniObjDLists& obj, int vertex)
{
    const uint8_t* c = obj.GetVertexBuffer() + obj.GetPlaneOffset(CAniObjDLists::kPlaneColor) + 4 * vertex;
    return {c[0], c[1], c[2], c[3]};
}

// Copies the index buffer into a vector so that a whole triangle list can be compared in one
// expectation, and a mismatch prints both lists.
std::vector<uint16_t> Indices(const CAniObjDLists& obj)
{
    return std::vector<uint16_t>(obj.GetIndexBuffer(), obj.GetIndexBuffer() + obj.GetIndexCount());
}

TEST(WeldedVertex, EqualityAndTheBucketList)
{
    // The values sit in the last slots of the arrays (texture set 7, palette and weight 29), so a
    // comparison that stops one element early would call changed vertices equal and fail the cases
    // below.
    IdxVert a;
    a.m_nPosIdx = 4;
    a.m_texIdx[7] = 2;
    a.m_palette[29] = 5;
    a.m_weights[29] = 0.5f;
    struct Case
    {
        // Each case changes one thing in a copy of the vertex above. The id is bookkeeping and
        // does not count towards equality. Weights are compared with a tolerance: 0.5009 is 0.0009
        // away from 0.5 and still equal, 0.502 is 0.002 away and is not. The last case marks the
        // eighth texture set absent, by shifting the bit of set 0 up by 7.
        const char* what;
        void (*change)(IdxVert&);
        bool equal;
    } cases[] = {
        {"id and link", [](IdxVert& v) { v.m_nId = 9; }, true},
        {"weight within 0.001", [](IdxVert& v) { v.m_weights[29] = 0.5009f; }, true},
        {"weight beyond 0.001", [](IdxVert& v) { v.m_weights[29] = 0.502f; }, false},
        {"last palette index", [](IdxVert& v) { v.m_palette[29] = 6; }, false},
        {"last texture index", [](IdxVert& v) { v.m_texIdx[7] = 3; }, false},
        {"tangent", [](IdxVert& v) { v.m_nTangentIdx = 1; }, false},
        {"matrix", [](IdxVert& v) { v.m_nMtxIdx = 1; }, false},
        {"colour absent", [](IdxVert& v) { v.SetAbsent(IdxVert::kFieldColor); }, false},
        {"last texture set absent", [](IdxVert& v) { v.SetAbsent(IdxVert::kFieldTex0 << 7); }, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        IdxVert b = a;
        c.change(b);
        EXPECT_EQ(a == b, c.equal);
    }

    VtxDataList bucket;
    IdxVert* first = new IdxVert(a);
    IdxVert* second = new IdxVert(a);
    // A different colour index makes this vertex unequal to a. As it ends up at the head, finding
    // a means walking past it to the older entry.
    second->m_nColorIdx = 1;
    bucket.Append(first);
    bucket.Append(second);
    EXPECT_EQ(bucket.Count(), 2);
    EXPECT_EQ(bucket.Head(), second) << "appended at the head";
    EXPECT_EQ(bucket.Locate(a), first);
    bucket.RmHead();
    EXPECT_EQ(bucket.Count(), 1);
    EXPECT_EQ(bucket.Head(), first);
    // Position 5 instead of 4 is enough to match nothing in the bucket. The same vertex is used
    // below as the one that gets welded in.
    IdxVert none = a;
    none.m_nPosIdx = 5;
    EXPECT_EQ(bucket.Locate(none), nullptr);

    // Welding: an equal vertex is found, any other takes the next id until
    // the limit.
    int count = 7;
    // With the count at 7 and the limit at 8 there is exactly one id left. Welding a vertex that
    // is already in the bucket returns the stored one and must not use up that id.
    EXPECT_EQ(bucket.Weld(a, count, 8), first);
    EXPECT_EQ(count, 7);
    IdxVert* added = bucket.Weld(none, count, 8);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->m_nId, 7);
    EXPECT_EQ(count, 8);
    EXPECT_EQ(bucket.Locate(none), added);
    // Matches neither stored vertex, so it would need id 8, which the limit forbids. The weld then
    // returns null and leaves both the count and the bucket as they were.
    IdxVert other = a;
    other.m_nNormalIdx = 3;
    EXPECT_EQ(bucket.Weld(other, count, 8), nullptr) << "no id left";
    EXPECT_EQ(count, 8);
    // The search comes before the limit check. Were it the other way round, a mesh with exactly
    // the maximum number of vertices would fail as soon as a later corner reused one of them.
    EXPECT_EQ(bucket.Weld(none, count, 8), added) << "found even at the limit";
    EXPECT_EQ(bucket.Count(), 2);
}

// A render core without GL standing in as g_pLib3D, with kPresetCount
// presets so that loaders can validate preset indices.
class DListMeshLoadTest : public ::testing::Test
{
protected:
    // The presets go in before the core becomes the global one, so no mesh can be loaded against
    // an empty table. If the table fails to load, the fatal assertion ends the set-up with the
    // global pointer still unset.
    void SetUp() override
    {
        core = std::make_unique<Lib3D>();
        core->m_pShaderMgr = new ShaderMgr();
        MemoryFile table(tools::WritePresetTable(std::vector<tools::PresetRecord>(kPresetCount)));
        ASSERT_EQ(core->m_pShaderMgr->LoadShaders(table), 0);
        g_pLib3D = core.get();
    }
    void TearDown() override
    {
        // The global pointer is cleared before the core it points to is destroyed, so it does not
        // dangle while the core is torn down or between tests.
        g_pLib3D = nullptr;
        core.reset();
    }
    std::unique_ptr<Lib3D> core;
    testsupport::LogCapture log;
};

TEST_F(DListMeshLoadTest, TuplesWeldAcrossGroupsIntoPlanarBuffers)
{
    // RGB colours; every x negative.
    tools::DListMesh mesh = ColouredTexturedMesh(Square(-4.f, 1.f, -2.f, 3.f), false);
    // Six corners are named in all: 0, 1, 2 and then 2, 1, 3. Welding works across the whole mesh
    // and not per group, so only corner 3 adds a vertex for the second group.
    mesh.groups = {Group(CornerList(mesh, {{false, {0, 1, 2}}}), 7),
                   Group(CornerList(mesh, {{false, {2, 1, 3}}}), 200)};
    // The byte counter is a global that other meshes also add to, so the test takes its value
    // first and later checks only the growth, 4 vertices of 28 bytes.
    const int statBytes = Game::s_bufferGLSize;
    std::unique_ptr<CAniObjDLists> obj = LoadMesh(tools::WriteDListMeshRecord(mesh));
    ASSERT_TRUE(obj);
    EXPECT_EQ(obj->GetType(), kObjTypeDLists);
    EXPECT_EQ(obj->GetWeldedVertexCount(), 4) << "corners 1 and 2 of the second group are welded";
    EXPECT_EQ(Indices(*obj), (std::vector<uint16_t>{0, 1, 2, 2, 1, 3}));
    EXPECT_EQ(obj->GetMeshGroupShader(0, 0), 7);
    EXPECT_EQ(obj->GetMeshGroupShader(0, 1), 0) << "preset 200 with 50 loaded";
    const gxGroup* second = obj->GetGroup(1);
    // Ranges are positions in the shared index buffer with an exclusive end. The first group fills
    // indices 0 to 2, so the second covers 3 up to 6.
    EXPECT_EQ(second->GetRangeStart(0), 3);
    EXPECT_EQ(second->GetRangeEnd(0), 6);
    // A mesh with positions alone has the value 1, as the static copy test below shows. Colours
    // and a texture set together add the 4 and the 8.
    EXPECT_EQ(obj->GetRenderFlagsEx(), 1 | 4 | 8);

    // Planes: matrix 4N, positions 12N, colours 4N, one texture set 8N.
    EXPECT_EQ(obj->GetVertexSize(), 4 + 12 + 4 + 8);
    // Planes follow one another, each as long as its element size times the 4 vertices: matrices
    // fill bytes 0 to 15, positions 16 to 63, colours 64 to 79 and texture set 0 the 32 bytes from
    // 80. The absent normals take no room and report -1.
    EXPECT_EQ(obj->GetPlaneOffset(CAniObjDLists::kPlanePosition), 16);
    EXPECT_EQ(obj->GetPlaneOffset(CAniObjDLists::kPlaneNormal), -1);
    EXPECT_EQ(obj->GetPlaneOffset(CAniObjDLists::kPlaneColor), 64);
    EXPECT_EQ(obj->GetPlaneOffset(CAniObjDLists::kPlaneTex0), 80);
    EXPECT_EQ(Game::s_bufferGLSize - statBytes, 4 * 28);
    EXPECT_EQ(Floats(*obj, CAniObjDLists::kPlanePosition, 3, 3), (std::vector<float>{-2.f, 3.f, 0.f}));
    EXPECT_EQ(Colour(*obj, 3), (std::vector<uint8_t>{13, 23, 33, 0xFF})) << "RGB colours get alpha 0xFF";
    EXPECT_EQ(Floats(*obj, CAniObjDLists::kPlaneTex0, 2, 2), (std::vector<float>{2.f, 1.f}));

    // The box: a maximum never starts below 0.
    EXPECT_FLOAT_EQ(obj->m_bbox[2][0], 0.f);
    // The box is kept as corner points, so limits are read from different entries: x has its
    // minimum in entry 0 and its maximum in entry 2, y its maximum in entry 2 and its minimum in
    // entry 4. The largest x in the mesh is -2, yet 0 is stored.
    EXPECT_FLOAT_EQ(obj->m_bbox[0][0], -4.f);
    EXPECT_FLOAT_EQ(obj->m_bbox[2][1], 3.f);
    EXPECT_FLOAT_EQ(obj->m_bbox[4][1], 1.f);
}

TEST_F(DListMeshLoadTest, EveryCommandIsConvertedByItsOwnMode)
{
    // A strip of n vertices becomes n - 2 triangles, with the last two corners swapped in every
    // second one to keep the winding: 0, 1, 2, 3 gives 0 1 2 and 1 3 2. Triangle commands are
    // copied through. The mixed cases show that the alternation and the start position begin anew
    // with each command and do not carry over from the one before.
    struct Case
    {
        const char* what;
        std::vector<DListCommand> commands;
        std::vector<uint16_t> indices;
        int faces;
    } cases[] = {
        {"a quad strip", {{true, {0, 1, 2, 3}}}, {0, 1, 2, 1, 3, 2}, 2},
        {"two triangle commands from their own starts",
         {{false, {0, 1, 2}}, {false, {3, 4, 5, 6, 7, 0}}},
         {0, 1, 2, 3, 4, 5, 6, 7, 0},
         3},
        {"a strip then triangles",
         {{true, {0, 1, 2, 3, 4}}, {false, {5, 6, 7}}},
         {0, 1, 2, 1, 3, 2, 2, 3, 4, 5, 6, 7},
         4},
        {"triangles then a strip",
         {{false, {0, 1, 2}}, {true, {3, 4, 5, 6}}},
         {0, 1, 2, 3, 4, 5, 4, 6, 5},
         3},
        {"a strip of two vertices gives nothing", {{true, {0, 1}}, {false, {2, 3, 4}}}, {2, 3, 4}, 1},
    };
    // Eight corners are enough for the longest case. Welding compares indices and not coordinates,
    // so what keeps the vertices apart is that each corner has its own index.
    std::vector<float> positions;
    for (int i = 0; i < 8; ++i)
        positions.insert(positions.end(), {static_cast<float>(i), 0.f, 0.f});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        tools::DListMesh mesh = ColouredTexturedMesh(positions);
        mesh.groups = {Group(CornerList(mesh, c.commands))};
        std::unique_ptr<CAniObjDLists> obj = LoadMesh(tools::WriteDListMeshRecord(mesh));
        ASSERT_TRUE(obj);
        // Corners appear first in index order, so each welded id is its corner.
        EXPECT_EQ(Indices(*obj), c.indices);
        // The face count covers the whole converted list, so it is a third of the index count. In
        // the last case the short strip adds no face, though its two corners still take ids 0 and
        // 1; otherwise the triangle would not read 2, 3, 4.
        EXPECT_EQ(obj->GetMeshGroupFaces(0, 0), c.faces);
        // However many commands a group has, and whatever their kinds, the result is a single
        // range of plain triangles that can go out in one draw call.
        EXPECT_EQ(obj->GetGroup(0)->GetRangeCount(), 1);
        EXPECT_EQ(obj->GetGroup(0)->m_nPrimMode, gxGroup::kModeTriangles);
    }
}

TEST_F(DListMeshLoadTest, NormalBinormalTangentPlanesReadTheirOffsetEntries)
{
    tools::DListMesh mesh = ColouredTexturedMesh(Square(0.f, 0.f, 1.f, 1.f));
    mesh.format.push_back({tools::kAttrNBT, 0, 4, 0});
    mesh.desc.push_back({tools::kAttrNBT, tools::kIndex8});
    // Six entries whose x is their own number, so that a value read from a plane tells which entry
    // it came from.
    for (int i = 0; i < 6; ++i)
        mesh.normals.insert(mesh.normals.end(), {static_cast<float>(i), 0.f, 0.f});
    // Corner c gives normal, binormal and tangent index c: entries c, c + 1, c + 2.
    mesh.groups = {Group(CornerList(mesh, {{false, {0, 1, 3}}}))};
    std::unique_ptr<CAniObjDLists> obj = LoadMesh(tools::WriteDListMeshRecord(mesh));
    ASSERT_TRUE(obj);
    // Vertex 2 is the third corner named, corner 3. Its normal therefore comes from entry 3, its
    // binormal from entry 4 and its tangent from entry 5, the last one there is.
    EXPECT_EQ(Floats(*obj, CAniObjDLists::kPlaneNormal, 2, 3)[0], 3.f);
    EXPECT_EQ(Floats(*obj, CAniObjDLists::kPlaneBinormal, 2, 3)[0], 4.f);
    EXPECT_EQ(Floats(*obj, CAniObjDLists::kPlaneTangent, 2, 3)[0], 5.f);

    // Corner 4 names tangent entry 6 of 6.
    mesh.positions = Square(0.f, 0.f, 1.f, 1.f);
    // A fifth entry is added to positions, colours and texture coordinates alike, so that index 4
    // is valid for these. The tangent is then the only index out of range and the only reason to
    // refuse the record.
    mesh.positions.insert(mesh.positions.end(), {2.f, 2.f, 0.f});
    mesh.colors.resize(5 * 4, 1);
    mesh.texSets[0].resize(5 * 2, 0.f);
    mesh.groups = {Group(CornerList(mesh, {{false, {0, 1, 4}}}))};
    EXPECT_FALSE(LoadMesh(tools::WriteDListMeshRecord(mesh)));
}

// Variants of a valid two-group record, each damaged in one place.
TEST_F(DListMeshLoadTest, DamagedRecordsAreRefused)
{
    // Builds a fresh mesh on each call, so damage done for one case cannot reach the next.
    auto base = []
    {
        tools::DListMesh mesh = ColouredTexturedMesh(Square(0.f, 0.f, 1.f, 1.f));
        mesh.groups = {Group(CornerList(mesh, {{true, {0, 1, 2, 3}}})),
                       Group(CornerList(mesh, {{false, {3, 2, 1}}}))};
        return mesh;
    };
    // The undamaged record has to load first; without this, a mistake in the base mesh would make
    // the refusals below pass for the wrong reason.
    ASSERT_TRUE(LoadMesh(tools::WriteDListMeshRecord(base())));

    // A damage function edits the mesh description before it is written out. In a group's list,
    // byte 0 is the command and byte 1 belongs to the vertex count after it. The resized arrays
    // keep entries for three corners, so corner 3, which both groups use, becomes the one index
    // out of range.
    struct Case
    {
        const char* what;
        void (*damage)(tools::DListMesh&);
    } cases[] = {
        {"bad command byte", [](tools::DListMesh& m) { m.groups[1].list[0] = 0x40; }},
        {"command byte above the commands", [](tools::DListMesh& m) { m.groups[1].list[0] = 0xA3; }},
        {"command running past the list", [](tools::DListMesh& m) { m.groups[1].list[1] = 0xFF; }},
        {"position index out of range", [](tools::DListMesh& m) { m.positions.resize(9); }},
        {"colour index out of range", [](tools::DListMesh& m) { m.colors.resize(12); }},
        {"texture index out of range", [](tools::DListMesh& m) { m.texSets[0].resize(6); }},
        {"normal index out of range",
         [](tools::DListMesh& m)
         {
             m.format.push_back({tools::kAttrNrm, 0, 4, 0});
             m.desc.push_back({tools::kAttrNrm, tools::kIndex8});
             m.normals = {0.f, 0.f, 1.f};
             // The list is rebuilt after the descriptor has grown, because each vertex now carries
             // one more index byte. The old lists would be misread, and the record could be
             // refused for that instead of for normals 1 and 2, which do not exist.
             m.groups = {Group(CornerList(m, {{false, {0, 1, 2}}}))};
         }},
        {"list length past the record",
         [](tools::DListMesh& m)
         {
             // The override changes only the length written to the record and leaves the list
             // bytes alone, so the stated length disagrees with the data that follows.
             m.groups[1].lengthOverride = true;
             m.groups[1].length = 5000;
         }},
        {"negative list length",
         [](tools::DListMesh& m)
         {
             m.groups[1].lengthOverride = true;
             m.groups[1].length = -1;
         }},
        {"five texture stages", [](tools::DListMesh& m) { m.groups[0].stages.resize(5); }},
        {"nine texture sets",
         [](tools::DListMesh& m)
         {
             // These entries come on top of the set the base mesh already has. The modulo keeps
             // every attribute within the eight texture sets, so the number of entries is what is
             // wrong and not an unknown attribute.
             for (int s = 0; s < 9; ++s)
                 m.format.push_back({static_cast<uint8_t>(tools::kAttrTex0 + (s % 8)), 1, 4, 0});
         }},
        {"format list without terminator within 29 entries",
         [](tools::DListMesh& m) {
             // The entries are all valid in themselves. They fill the 29 places the loader looks
             // through, so the terminator comes one place too late.
             m.format.assign(29, {tools::kAttrPos, 1, 4, 0});
         }},
        {"negative group count",
         [](tools::DListMesh& m)
         {
             // A negative count would be taken for a huge one if it were read as unsigned, or for
             // an empty mesh by a loop that just counts up to it. It must be refused before either
             // can happen.
             m.groupCountOverride = true;
             m.groupCount = -2;
         }},
        {"descriptor list too long",
         [](tools::DListMesh& m) {
             m.desc.assign(64, {1, 0});
         }},
        {"attribute given twice in the descriptor",
         [](tools::DListMesh& m) {
             m.desc.push_back({tools::kAttrPos, tools::kIndex8});
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Emptying the log first ties the count below to this case; a message left by an earlier
        // case would satisfy it too.
        log.Clear();
        tools::DListMesh mesh = base();
        c.damage(mesh);
        EXPECT_FALSE(LoadMesh(tools::WriteDListMeshRecord(mesh)));
        // A null result alone is not enough: the refusal has to come from a check that reports
        // itself in the log.
        EXPECT_GT(log.Count(kLogTag, kFailedCheckText), 0);
    }

    // Every cut of the record is refused.
    const std::vector<uint8_t> whole = tools::WriteDListMeshRecord(base());
    // Runs from the empty record to the one that lacks only its last byte. This puts a cut inside
    // every field, so each read in the loader has to cope with running out of data. The full
    // length is left out because it loads.
    for (size_t len = 0; len < whole.size(); ++len)
    {
        const std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<long>(len));
        EXPECT_FALSE(LoadMesh(cut)) << "cut at " << len;
    }
}

TEST_F(DListMeshLoadTest, WeldingStopsAt65536Vertices)
{
    // Distinct (position, texture) tuples: 16384 x 4 fit a 16-bit index, one more does not.
    auto record = [](int tuples)
    {
        tools::DListMesh mesh;
        mesh.format = {{tools::kAttrPos, 1, 4, 0}, {tools::kAttrTex0, 1, 4, 0}};
        mesh.desc = {{tools::kAttrPos, tools::kIndex16}, {tools::kAttrTex0, tools::kIndex8}};
        // Four tuples share a position, so the number of positions is the tuple count divided by 4
        // and rounded up: 65536 tuples need 16384, and 65537 need 16385.
        mesh.positions.assign(static_cast<size_t>(tuples + 3) / 4 * 3, 0.f);
        mesh.texSets = {std::vector<float>(4 * 2, 0.f)};
        std::vector<std::vector<int>> verts;
        // Tuple i pairs position i / 4 with texture entry i % 4, so no pair occurs twice.
        // Coordinates are all zero, which does not matter, since welding looks at the indices
        // only.
        for (int i = 0; i < tuples; ++i)
            verts.push_back({i / 4, i % 4});
        // The field sizes repeat the descriptor above: two bytes for the position index, which has
        // to go past 255, and one for the texture index.
        tools::DisplayListWriter w({2, 1});
        // A command stores its vertex count in 16 bits, and 65536 does not fit. Two commands of
        // about half the size do.
        const size_t half = verts.size() / 2;
        w.Command(false,
                  std::vector<std::vector<int>>(verts.begin(), verts.begin() + static_cast<long>(half)));
        w.Command(false, std::vector<std::vector<int>>(verts.begin() + static_cast<long>(half), verts.end()));
        mesh.groups = {Group(w.Finish(1))};
        return tools::WriteDListMeshRecord(mesh);
    };
    std::unique_ptr<CAniObjDLists> full = LoadMesh(record(65536));
    ASSERT_TRUE(full);
    EXPECT_EQ(full->GetWeldedVertexCount(), 65536);
    // Two commands of 32768 vertices: 10922 triangles each.
    EXPECT_EQ(full->GetIndexCount(), 2 * 32766);
    // 32768 is not a multiple of 3, so each command leaves two vertices over. They are welded but
    // get no index: the second command starts at vertex 32768 and its last full triangle ends at
    // offset 32765, giving 65533 and not 65535.
    EXPECT_EQ(Indices(*full).back(), 32768 + 32765);
    EXPECT_FALSE(LoadMesh(record(65537)));
    EXPECT_GT(log.Count(kLogTag, kFailedCheckText), 0);
}

TEST_F(DListMeshLoadTest, OlderType93IsReadAsType97)
{
    tools::DListMesh mesh = ColouredTexturedMesh(Square(0.f, 0.f, 1.f, 1.f));
    mesh.groups = {Group(CornerList(mesh, {{true, {0, 1, 2, 3}}}))};
    std::unique_ptr<CAniObjDLists> obj =
        LoadMesh(tools::WriteDListMeshRecord(mesh, tools::kDListMeshTypeOld));
    ASSERT_TRUE(obj);
    // The object keeps the type number it was read with, so code that compares types has to accept
    // both. The load succeeds but leaves one failed check in the log, which makes this the one
    // case here where such a message does not mean refusal.
    EXPECT_EQ(obj->GetType(), kObjTypeDListsOld);
    EXPECT_EQ(log.Count(kLogTag, kFailedCheckText), 1);
    EXPECT_EQ(obj->GetIndexCount(), 6);
}

// --- drawing ---

constexpr int kPresetTextured = 0;
// These numbers are positions in the table DrawPresets builds, and they are also written into the
// mesh groups as preset bytes. A change here has to keep clear of the special presets of
// CAniObjDLists.
constexpr int kPresetUntextured = 1;
constexpr int kPresetBlended = 2;
constexpr int kPresetVertexColour = 3;
constexpr int kPresetTwoStagesOneSet = 4; // both units read texture set 0
// Expected screen pixels, with red in the top byte and alpha in the lowest.
constexpr uint32_t kRed = 0xFF0000FFu;
constexpr uint32_t kGreen = 0x00FF00FFu;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kBlack = 0x000000FFu;

// Four RGBA pixels, the contents of a 2 x 2 texture. The resume test also compares read-back
// texture levels with this same block.
std::vector<uint8_t> Solid(uint8_t r, uint8_t g, uint8_t b)
{
    std::vector<uint8_t> px;
    for (int i = 0; i < 4; ++i)
        px.insert(px.end(), {r, g, b, 255});
    return px;
}

// Thirty presets without depth test or culling: one modulated texture stage
// each, preset 1 untextured, presets 23 and 29 with two stages (sets 0 and 1).
std::vector<tools::PresetRecord> DrawPresets()
{
    // Thirty entries reach up to preset 29, the highest one changed below. The depth test is off
    // so that what is drawn shows up whatever its depth.
    std::vector<tools::PresetRecord> presets(30);
    for (tools::PresetRecord& p : presets)
    {
        p.depthTest = 0;
        p.stages.resize(1);
    }
    presets[kPresetUntextured].stages.clear();
    presets[kPresetBlended].blendMode = 1;
    presets[kPresetVertexColour].vertexColor = 1;
    presets[kPresetTwoStagesOneSet].stages.resize(2);
    // Only the texture unit of the second stage is set. Its coordinate set stays at the default 0,
    // so two units share one set, unlike the sphere map presets below, whose second stage asks for
    // set 1.
    presets[kPresetTwoStagesOneSet].stages[1].texMap = 1;
    for (int p : {CAniObjDLists::kPresetSphereMapA, CAniObjDLists::kPresetSphereMapB})
    {
        presets[p].stages.resize(2);
        presets[p].stages[1].texMap = 1;
        presets[p].stages[1].texCoordSet = 1;
    }
    return presets;
}

// The render core on a 480 x 320 pbuffer with the presets above, and a
// texture library over "a.ba4": 100 red, 101 green.
class DListMeshDrawTest : public RenderCoreTest
{
protected:
    void SetUp() override
    {
        // The base fixture creates the core and its context, which the presets and the texture
        // library need. The archive is written before the library starts, because Init has to find
        // it, and the global library pointer is set before Init as well.
        RenderCoreTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(LoadPresets(DrawPresets()));
        folders = std::make_unique<testsupport::TempFolders>();
        folders->WriteAsset(
            "a.ba4", tools::WriteBa4Archive({100, 101}, {tools::WriteRGBARecord(2, 2, Solid(255, 0, 0)),
                                                         tools::WriteRGBARecord(2, 2, Solid(0, 255, 0))}));
        lib = std::make_unique<TexturesLibrary>();
        g_pTexLib = lib.get();
        ASSERT_EQ(lib->Init(), 0);
        // The light position is static and shared by all meshes, so it would carry over from one
        // test to the next. The sweep test counts its steps from the start position.
        CAniObjDLists::ResetDot3Light();
    }
    void TearDown() override
    {
        // Puts back the core settings that single tests change. Managers and meshes are locals of
        // the test bodies and are gone by now, so their texture references were given back while
        // the library still existed. The global pointer is cleared before the library goes, and
        // the context goes last.
        core->m_nSkyPass = 0;
        core->m_nForcedShader = -1;
        core->m_bTexBindCache = 0;
        g_pTexLib = nullptr;
        lib.reset();
        folders.reset();
        RenderCoreTest::TearDown();
    }

    // Left half of the screen: group 0 (corners 0-3); right half: group 1 (corners 4-7).
    static tools::DListMesh Halves(uint8_t leftPreset, int16_t leftTex, uint8_t rightPreset, int16_t rightTex,
                                   int texSets = 1, bool normals = false)
    {
        std::vector<float> corners = Square(-1.f, -1.f, 0.f, 1.f);
        const std::vector<float> right = Square(0.f, -1.f, 1.f, 1.f);
        corners.insert(corners.end(), right.begin(), right.end());
        tools::DListMesh mesh = ColouredTexturedMesh(corners, true, texSets);
        if (normals)
        {
            // Normals must be in the descriptor before the groups are built below, since
            // CornerList takes the number and size of the index fields from it.
            mesh.format.push_back({tools::kAttrNrm, 0, 4, 0});
            mesh.desc.push_back({tools::kAttrNrm, tools::kIndex8});
            for (int i = 0; i < 8; ++i)
                mesh.normals.insert(mesh.normals.end(), {0.f, 0.f, 1.f});
        }
        mesh.groups = {Group(CornerList(mesh, {{true, {0, 1, 2, 3}}}), leftPreset, leftTex),
                       Group(CornerList(mesh, {{true, {4, 5, 6, 7}}}), rightPreset, rightTex)};
        return mesh;
    }

    // The manager only borrows the mesh, which counts it as a user. The tests declare the mesh
    // first, so it is destroyed after its managers. The downcast relies on the mesh being a
    // display-list one.
    std::unique_ptr<CAniMgrDLists> Manager(CAniObjDLists* obj)
    {
        return std::unique_ptr<CAniMgrDLists>(static_cast<CAniMgrDLists*>(CAniMgr::LoadAni(obj)));
    }

    // Clears to black and draws the instance as a scene object does, with
    // identity matrices (the mesh's positions are clip coordinates).
    void Draw(CAniMgr& mgr)
    {
        // The three calls after the clear belong together in this order: the first sets up the
        // buffers and arrays, the second draws from them, and the last switches the arrays off
        // again so that they do not affect later draws.
        ClearForIdentityDraw();
        mgr.SendBuffersToGPU(false, 0, 1);
        mgr.RenderMeshRange(0, 0, false);
        mgr.ClearBuffersFromGPU();
    }
    // Samples the middle of each half of the 480 x 320 surface, well away from the shared edge at
    // x = 240.
    uint32_t Left() const { return ScreenPixel(120, 160); }
    uint32_t Right() const { return ScreenPixel(360, 160); }

    std::unique_ptr<testsupport::TempFolders> folders;
    std::unique_ptr<TexturesLibrary> lib;
    testsupport::LogCapture log;
};

TEST_F(DListMeshDrawTest, GroupsDrawWithTheTexturesTheManagerResolved)
{
    std::unique_ptr<CAniObjDLists> obj = LoadMesh(tools::WriteDListMeshRecord(Halves(0, 100, 0, 101)));
    ASSERT_TRUE(obj);
    std::unique_ptr<CAniMgrDLists> mgr = Manager(obj.get());
    ASSERT_TRUE(mgr);
    // The library counts references by its own index, while meshes name textures by id, so the ids
    // are translated first.
    const int red = lib->GetTexIdx(100);
    const int green = lib->GetTexIdx(101);
    mgr->SetTextures(true, 0);
    mgr->SetTextures(true, 0); // a slot holds one reference however often it is resolved
    EXPECT_EQ(lib->GetRefCount(red), 1);
    EXPECT_EQ(lib->GetRefCount(green), 1);
    // A slot is the address of the library's entry and the texture is what that entry holds at the
    // moment. Going through the slot lets the library load or drop a texture without the managers
    // being told. Preset 0 has one stage, so stage 1 has no texture.
    EXPECT_EQ(mgr->GetGroupStageSlot(1, 0), lib->GetTextureType(101));
    EXPECT_EQ(mgr->GetGroupStageTex(0, 0), *lib->GetTextureType(100));
    EXPECT_EQ(mgr->GetGroupStageTex(0, 1), nullptr);

    // One draw call per group, and each four-corner strip counts as two triangles, which makes 2
    // calls and 4 polygons.
    core->m_nDrawCalls = 0;
    core->m_nPolys = 0;
    Draw(*mgr);
    EXPECT_EQ(Left(), kRed);
    EXPECT_EQ(Right(), kGreen);
    EXPECT_EQ(core->m_nDrawCalls, 2);
    EXPECT_EQ(core->m_nPolys, 4);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // SetTexMap puts one slot at a stage of every group.
    mgr->SetTexMap(0, lib->GetTextureType(101));
    // A stage the groups do not have is ignored, so the draw after it still shows green on both
    // sides.
    mgr->SetTexMap(7, lib->GetTextureType(100)); // no such stage
    Draw(*mgr);
    EXPECT_EQ(Left(), kGreen);
    EXPECT_EQ(Right(), kGreen);

    // Group 0 shows green by now, yet red's count falls to 0 as well. The manager releases what it
    // took when it resolved the textures and not what its slots point at later. With the last
    // reference gone, the library entry is empty again.
    mgr.reset();
    EXPECT_EQ(lib->GetRefCount(red), 0);
    EXPECT_EQ(lib->GetRefCount(green), 0);
    EXPECT_EQ(*lib->GetTextureType(100), nullptr);
}

TEST_F(DListMeshDrawTest, AManagerReleasesOnlyTheReferencesItTook)
{
    std::unique_ptr<CAniObjDLists> obj = LoadMesh(tools::WriteDListMeshRecord(Halves(0, 100, 0, 101)));
    ASSERT_TRUE(obj);
    const int red = lib->GetTexIdx(100);
    ASSERT_EQ(lib->LoadTextureIdx(red, false, 0), 0); // another holder's reference
    {
        std::unique_ptr<CAniMgrDLists> scenery = Manager(obj.get());
        ASSERT_TRUE(scenery);
        scenery->SetTextures(false, 0); // marks for the batch preload, takes nothing
        // The second argument picks the flag bits to read. Bit 8 is the preload mark, and the
        // reference count beside it stays at the other holder's 1.
        EXPECT_EQ(lib->GetTextureFlags(100, 8), 8);
        EXPECT_EQ(lib->GetTextureFlags(101, 8), 8);
        EXPECT_EQ(lib->GetRefCount(red), 1);
        EXPECT_EQ(scenery->GetGroupStageSlot(0, 0), lib->GetTextureType(100));
        // The slot is set although nothing was taken; -1 records that there is no reference to
        // give back. Without that record, the destructor at the end of this block would release
        // the other holder's reference and unload red.
        EXPECT_EQ(scenery->GetTakenIndex(0, 0), -1);
    }
    EXPECT_EQ(lib->GetRefCount(red), 1) << "the other holder's reference is kept";
    EXPECT_NE(*lib->GetTextureType(100), nullptr);
}

TEST_F(DListMeshDrawTest, SkyPassFiltersGroupsByTheirOwnPreset)
{
    std::unique_ptr<CAniObjDLists> obj =
        LoadMesh(tools::WriteDListMeshRecord(Halves(CAniObjDLists::kPresetSky, 100, 0, 101)));
    ASSERT_TRUE(obj);
    std::unique_ptr<CAniMgrDLists> mgr = Manager(obj.get());
    mgr->SetTextures(true, 0);
    // Pass 0 draws everything, pass 1 leaves out groups with the sky preset and pass 2 draws only
    // those. In the last case a forced untextured preset turns the left half white. Were the
    // filter to look at the forced preset, that group would not count as sky and the left half
    // would stay black.
    struct Case
    {
        int skyPass;
        int forced;
        uint32_t left;
        uint32_t right;
    } cases[] = {
        {0, -1, kRed, kGreen},
        {1, -1, kBlack, kGreen},
        {2, -1, kRed, kBlack},
        {2, kPresetUntextured, kWhite, kBlack}, // the filter reads the group's own preset
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "sky pass " << c.skyPass << ", forced " << c.forced);
        core->m_nSkyPass = c.skyPass;
        core->m_nForcedShader = c.forced;
        Draw(*mgr);
        EXPECT_EQ(Left(), c.left);
        EXPECT_EQ(Right(), c.right);
    }
}

TEST_F(DListMeshDrawTest, AStageWithoutTextureDrawsUntextured)
{
    // Group 0 binds red on unit 0; group 1 has no texture and must not inherit it.
    std::unique_ptr<CAniObjDLists> obj = LoadMesh(tools::WriteDListMeshRecord(Halves(0, 100, 0, 0)));
    ASSERT_TRUE(obj);
    std::unique_ptr<CAniMgrDLists> mgr = Manager(obj.get());
    mgr->SetTextures(true, 0);
    // Texture id 0 gives no slot at all. The group is still drawn, in plain white, because an
    // untextured draw with vertex colours off has nothing to tint it.
    EXPECT_EQ(mgr->GetGroupStageSlot(1, 0), nullptr);
    Draw(*mgr);
    EXPECT_EQ(Left(), kRed);
    EXPECT_EQ(Right(), kWhite);

    // A slot whose library entry was only marked, never loaded, binds nothing either.
    std::unique_ptr<CAniMgrDLists> marked = Manager(obj.get());
    // This manager marks red but takes no reference, while the first manager still holds the only
    // one. Its slot is therefore set and stays valid, but the entry behind it is empty once that
    // manager is gone. The draw has to check both levels.
    marked->SetTextures(false, 0);
    ASSERT_NE(marked->GetGroupStageSlot(0, 0), nullptr);
    mgr.reset(); // red is unloaded with its last reference
    Draw(*marked);
    EXPECT_EQ(Left(), kWhite);
}

TEST_F(DListMeshDrawTest, StageWrapReachesTheStagesOwnTextureWhenItsBindIsCached)
{
    // Group 0 binds red on unit 0 and green on unit 1 (which stays active);
    // group 1 wants red clamped, and red's bind on unit 0 is skipped as cached.
    tools::DListMesh mesh = Halves(CAniObjDLists::kPresetSphereMapA, 100, kPresetTextured, 100, 2);
    // Group 0 has to use two stages so that unit 1 is the active one when group 1 begins. In group
    // 1 the stage flags ask for clamping. If the wrap were set without selecting unit 0 first, it
    // would land on green.
    mesh.groups[0].stages = {{100, 0}, {101, 0}};
    mesh.groups[1].stages = {{100, 3}};
    std::unique_ptr<CAniObjDLists> obj = LoadMesh(tools::WriteDListMeshRecord(mesh));
    ASSERT_TRUE(obj);
    std::unique_ptr<CAniMgrDLists> mgr = Manager(obj.get());
    mgr->SetTextures(true, 0);
    core->m_bTexBindCache = 1;
    Draw(*mgr);

    // Asks GL directly for the wrap of one texture. It binds behind the core's back, so the cached
    // bindings are wrong afterwards and have to be forgotten before the core binds anything again.
    auto wrapS = [](const Texture* tex)
    {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, tex->GetGLName(0));
        GLint wrap = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap);
        return wrap;
    };
    EXPECT_EQ(wrapS(*lib->GetTextureType(100)), GL_CLAMP_TO_EDGE);
    EXPECT_EQ(wrapS(*lib->GetTextureType(101)), GL_REPEAT) << "unit 1's texture keeps its wrap";
    core->ForgetTexBindings();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(DListMeshDrawTest, ClearingDisablesEveryTextureArrayTheDrawEnabled)
{
    // One texture set; the preset's second stage reads set 0 on unit 1.
    tools::DListMesh mesh = Halves(kPresetTwoStagesOneSet, 100, kPresetTwoStagesOneSet, 101);
    for (tools::DListMeshGroup& g : mesh.groups)
        g.stages = {{100, 0}, {101, 0}};
    std::unique_ptr<CAniObjDLists> obj = LoadMesh(tools::WriteDListMeshRecord(mesh));
    ASSERT_TRUE(obj);
    // One set but two units: switching arrays off by counting the mesh's texture sets would leave
    // unit 1 enabled for whatever is drawn next.
    ASSERT_EQ(obj->GetTexSetCount(), 1);
    std::unique_ptr<CAniMgrDLists> mgr = Manager(obj.get());
    mgr->SetTextures(true, 0);
    // The steps of Draw are written out here because the state between drawing and clearing
    // matters: unit 1 reads set 0 after the draw and is back at -1, no set, after the clear.
    mgr->SendBuffersToGPU(false, 0, 1);
    mgr->RenderMeshRange(0, 0, false);
    EXPECT_EQ(obj->GetCurrentSet(1), 0);
    mgr->ClearBuffersFromGPU();
    for (int unit : {0, 1})
    {
        core->SetClientActiveTextureARB(unit);
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY)) << "unit " << unit;
    }
    EXPECT_EQ(obj->GetCurrentSet(1), -1);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(DListMeshDrawTest, AlphaAndVertexColourAreAnsweredFromTheGroupsPresets)
{
    // The left group is always plain, so a true answer has to come from the right one: one group
    // is enough for the whole mesh. Vertex colour also needs the mesh to have colours, which is
    // why the last case says no despite its preset.
    struct Case
    {
        uint8_t right;
        bool colours;
        bool alpha;
        bool vertexColour;
    } cases[] = {
        {kPresetTextured, true, false, false},
        {kPresetBlended, true, true, false},
        {kPresetVertexColour, true, false, true},
        {kPresetVertexColour, false, false, false}, // no colours to take
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "right preset " << int(c.right) << ", colours " << c.colours);
        tools::DListMesh mesh = Halves(kPresetTextured, 100, c.right, 101);
        if (!c.colours)
        {
            // Entry 1 is the colour in both lists, which start with position and then colour. A
            // vertex is then one index shorter, so the group lists have to be written again to
            // match.
            mesh.format.erase(mesh.format.begin() + 1);
            mesh.desc.erase(mesh.desc.begin() + 1);
            mesh.colors.clear();
            mesh.groups = {Group(CornerList(mesh, {{true, {0, 1, 2, 3}}}), kPresetTextured, 100),
                           Group(CornerList(mesh, {{true, {4, 5, 6, 7}}}), c.right, 101)};
        }
        std::unique_ptr<CAniObjDLists> obj = LoadMesh(tools::WriteDListMeshRecord(mesh));
        ASSERT_TRUE(obj);
        ASSERT_EQ(obj->HasColors(), c.colours);
        std::unique_ptr<CAniMgrDLists> mgr = Manager(obj.get());
        mgr->SetTextures(true, 0);
        EXPECT_EQ(mgr->HasAlpha(), c.alpha);
        EXPECT_EQ(mgr->HasVertexColor(), c.vertexColour);
    }
}

TEST_F(DListMeshDrawTest, RenderMeshGroupsDrawsTheMaskedGroups)
{
    std::unique_ptr<CAniObjDLists> obj = LoadMesh(tools::WriteDListMeshRecord(Halves(0, 100, 0, 101)));
    ASSERT_TRUE(obj);
    std::unique_ptr<CAniMgrDLists> mgr = Manager(obj.get());
    mgr->SetTextures(true, 0);
    // One byte per group, where nonzero means draw. Group 0 is masked out, so the left half keeps
    // the black of the clear.
    unsigned char mask[2] = {0, 1};
    ClearForIdentityDraw();
    core->GetPosStack(0).ResetStack();
    mgr->SendBuffersToGPU(false, 0, 1);
    mgr->RenderMeshGroups(0, mask);
    mgr->ClearBuffersFromGPU();
    EXPECT_EQ(Left(), kBlack);
    EXPECT_EQ(Right(), kGreen);
}

TEST_F(DListMeshDrawTest, SphereMapCoordinatesGoToTheSecondSet)
{
    std::unique_ptr<CAniObjDLists> obj =
        LoadMesh(tools::WriteDListMeshRecord(Halves(CAniObjDLists::kPresetSphereMapA, 100, 0, 101, 2, true)));
    ASSERT_TRUE(obj);
    std::unique_ptr<CAniMgrDLists> mgr = Manager(obj.get());
    core->GetPosStack(0).ResetStack(); // identity
    Draw(*mgr);
    ASSERT_NE(obj->GetSphereMapScratch(), nullptr);
    // The scratch marks which vertices the sphere map groups use. Only corners 0 to 3 belong to
    // such a group, so only their coordinates are recomputed.
    for (int v = 0; v < 8; ++v)
        EXPECT_EQ(obj->GetSphereMapScratch()[v], v < 4 ? 1 : 0) << "vertex " << v;
    // Corner 0 at (-1, -1, 0) with normal +z: the eye vector (-1, -2000, 0)
    // normalised, reflected (d = 0), then z + 1.
    const float len = std::sqrt(1.f + 2000.f * 2000.f);
    // In numbers: r is about (-0.0005, -1, 1), its length about 1.414 and m about 0.354, so the
    // result is close to (0.4998, 0.1464).
    const float r[3] = {-1.f / len, -2000.f / len, 1.f};
    const float m = 1.f / (2.f * std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]));
    const std::vector<float> uv = Floats(*obj, CAniObjDLists::kPlaneTex0 + 1, 0, 2);
    EXPECT_NEAR(uv[0], r[0] * m + 0.5f, 1e-5f);
    EXPECT_NEAR(uv[1], r[1] * m + 0.5f, 1e-5f);
    // Vertices of the other group keep their second set.
    EXPECT_EQ(Floats(*obj, CAniObjDLists::kPlaneTex0 + 1, 4, 2), (std::vector<float>{4.25f, 2.f}));

    // With one texture set there is no second set to write: nothing is written.
    std::unique_ptr<CAniObjDLists> one =
        LoadMesh(tools::WriteDListMeshRecord(Halves(CAniObjDLists::kPresetSphereMapB, 100, 0, 101, 1, true)));
    ASSERT_TRUE(one);
    std::unique_ptr<CAniMgrDLists> oneMgr = Manager(one.get());
    Draw(*oneMgr);
    for (int v = 0; v < 8; ++v)
        EXPECT_EQ(Floats(*one, CAniObjDLists::kPlaneTex0, v, 2)[0], static_cast<float>(v));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(DListMeshDrawTest, TheDot3LightSweepsBackAndForth)
{
    std::unique_ptr<CAniObjDLists> obj =
        LoadMesh(tools::WriteDListMeshRecord(Halves(CAniObjDLists::kPresetDot3, 100, kPresetUntextured, 0)));
    // Only the left group uses the preset with the moving light, so one call to RenderMeshRange
    // moves the light by one step.
    ASSERT_TRUE(obj);
    std::unique_ptr<CAniMgrDLists> mgr = Manager(obj.get());
    const int slot = core->m_pCrtMtxStack->TopSlot();
    mgr->SendBuffersToGPU(false, 0, 1);
    for (int i = 0; i < 67; ++i)
        mgr->RenderMeshRange(0, 0, false);
    // After 67 steps of 1 from zero, x has reached its turning point: the step is already -1, but
    // the position moves back only with the next draw, to 66. The final check on the stack catches
    // a draw that pushes a matrix without popping it.
    EXPECT_FLOAT_EQ(CAniObjDLists::s_fDot3LightX, 67.f);
    EXPECT_FLOAT_EQ(CAniObjDLists::s_fDot3StepX, -1.f);
    EXPECT_FLOAT_EQ(CAniObjDLists::s_fDot3LightY, 67.f);
    mgr->RenderMeshRange(0, 0, false);
    mgr->ClearBuffersFromGPU();
    EXPECT_FLOAT_EQ(CAniObjDLists::s_fDot3LightX, 66.f);
    EXPECT_EQ(core->m_pCrtMtxStack->TopSlot(), slot) << "the matrix stack is left as it was";
}

TEST_F(DListMeshDrawTest, CopyForStaticGroupsTransformsAndRebasesIndices)
{
    std::unique_ptr<CAniObjDLists> obj = LoadMesh(SquareRecord());
    ASSERT_TRUE(obj);
    ASSERT_EQ(obj->GetWeldedVertexCount(), 4);
    ASSERT_TRUE(CreateRMVerts());
    Matrix shift;
    shift.DefTranslate(10.f, 0.f, 0.f);
    // The static format interleaves its vertices, 24 bytes each: position at 0, colour at 12 and
    // texture coordinates at 16. The copy therefore has to gather each vertex from the separate
    // planes.
    std::vector<uint8_t> dst(4 * 24);
    std::vector<unsigned short> indices(static_cast<size_t>(obj->GetIndexCount()));
    // The last argument is added to every index, so 0 1 2, 1 3 2 becomes 1 2 3, 2 4 3. This lets a
    // mesh follow others in a shared buffer. It shifts the indices only: the vertices are still
    // written from the start of dst.
    obj->CopyVBufferAndIdxBuffer(dst.data(), indices.data(), &shift, 1);
    EXPECT_EQ(indices, (std::vector<unsigned short>{1, 2, 3, 2, 4, 3}));

    float pos[3];
    float uv[2];
    std::memcpy(pos, &dst[3 * 24], sizeof(pos));
    std::memcpy(uv, &dst[3 * 24 + 16], sizeof(uv));
    // Vertex 3 is corner (1, 1, 0) moved by 10 in x. Its colour and texture coordinates are copied
    // unchanged.
    EXPECT_EQ(std::vector<float>(pos, pos + 3), (std::vector<float>{11.f, 1.f, 0.f}));
    EXPECT_EQ(std::vector<uint8_t>(&dst[3 * 24 + 12], &dst[3 * 24 + 16]),
              (std::vector<uint8_t>{13, 23, 33, 43}));
    EXPECT_EQ(std::vector<float>(uv, uv + 2), (std::vector<float>{3.f, 1.5f}));
    // The static group uploads and records the whole copy itself.
    EXPECT_TRUE(g_pVertList->empty());
    CleanRMVerts();

    // Without colours every vertex is white.
    tools::DListMesh plain;
    plain.format = {{tools::kAttrPos, 1, 4, 0}};
    plain.desc = {{tools::kAttrPos, tools::kIndex8}};
    plain.positions = Square(0.f, 0.f, 1.f, 1.f);
    plain.groups = {Group(CornerList(plain, {{false, {0, 1, 2}}}))};
    std::unique_ptr<CAniObjDLists> bare = LoadMesh(tools::WriteDListMeshRecord(plain));
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->GetRenderFlagsEx(), 1);
    // Room for three vertices is enough: corner 3 has a position, but no command names it, so it
    // is never welded. The call also covers a null matrix and an index base of 0.
    std::vector<uint8_t> white(3 * 24);
    std::vector<unsigned short> idx(3);
    bare->CopyVBufferAndIdxBuffer(white.data(), idx.data(), nullptr, 0);
    EXPECT_EQ(std::vector<uint8_t>(&white[12], &white[16]), (std::vector<uint8_t>{255, 255, 255, 255}));
}

TEST_F(DListMeshDrawTest, BuffersInUseByAnotherInstanceAreNotCleared)
{
    std::unique_ptr<CAniObjDLists> obj = LoadMesh(tools::WriteDListMeshRecord(Halves(0, 100, 0, 101)));
    ASSERT_TRUE(obj);
    std::unique_ptr<CAniMgrDLists> scenery = Manager(obj.get());
    std::unique_ptr<CAniMgrDLists> car = Manager(obj.get());
    // The mesh counts one user per manager, and ClearGLBuffers is called once for each instance
    // that no longer needs the buffers. The first call only notes this, since the car still draws
    // from them; the second one frees them.
    EXPECT_EQ(obj->GetUserCount(), 2);
    car->SetTextures(true, 0);
    obj->ClearGLBuffers(); // the static group took the scenery instance's copy
    EXPECT_TRUE(obj->HasBuiltBuffers());
    Draw(*car);
    EXPECT_EQ(Left(), kRed);

    obj->ClearGLBuffers(); // every instance is now drawn by static groups
    EXPECT_FALSE(obj->HasBuiltBuffers());
    EXPECT_EQ(obj->GetWeldedVertexCount(), 0);
    // The managers outlive the buffers, so drawing an emptied mesh has to be harmless. Destroying
    // a manager afterwards still lowers the user count.
    Draw(*car); // draws nothing, touches nothing
    EXPECT_EQ(Left(), kBlack);
    car.reset();
    EXPECT_EQ(obj->GetUserCount(), 1);
}

TEST_F(DListMeshDrawTest, TheResumeOnANewContextRedrawsAndLeavesItsObjectsAlone)
{
    std::unique_ptr<CAniObjDLists> obj = LoadMesh(tools::WriteDListMeshRecord(Halves(0, 100, 0, 101)));
    ASSERT_TRUE(obj);
    std::unique_ptr<CAniMgrDLists> mgr = Manager(obj.get());
    mgr->SetTextures(true, 0);
    Draw(*mgr);
    ASSERT_EQ(Left(), kRed);
    // The names are noted while the old context is alive. They are the ones the library still
    // remembers after the loss, and so the ones it might wrongly delete.
    const std::vector<GLuint> lostTextures = {(*lib->GetTextureType(100))->GetGLName(0),
                                              (*lib->GetTextureType(101))->GetGLName(0)};

    // The new context hands the first numbers out to textures and buffers of
    // its own before the resume runs.
    ASSERT_TRUE(egl->Recreate());
    // The core's cached state describes the old context. It is dropped here and again after the
    // helpers below, which create and bind objects without going through the core.
    core->InvaliadateRenderState();
    const std::vector<uint8_t> blue = Solid(0, 0, 255);
    const std::vector<GLuint> textures = MakeTexturesReusing(lostTextures, blue);
    // Makes sure the new objects really got the old numbers. Otherwise the comparison at the end
    // would pass without testing anything.
    ASSERT_TRUE(Covers(textures, lostTextures));
    const std::vector<uint8_t> bytes(32, 0x3C);
    const std::vector<GLuint> buffers = MakeBuffersReusing({1, 2, 3}, bytes);
    ASSERT_TRUE(Covers(buffers, {1, 2, 3}));
    core->InvaliadateRenderState();

    // Textures come back through the library and the vertex and index buffers through BindObject.
    // Both must be done before the draw, because the old names now belong to the objects made
    // above.
    lib->OnPause();
    lib->OnResume();
    obj->BindObject();
    Draw(*mgr);
    EXPECT_EQ(Left(), kRed);
    EXPECT_EQ(Right(), kGreen);
    // Releasing the manager and the buffers deletes GL objects, which must be the newly made ones.
    // A stale name deleted here, or written to during the resume, would show as changed contents
    // in the checks that follow.
    mgr.reset();
    obj->ClearGLBuffers();
    for (GLuint name : textures)
        EXPECT_EQ(ReadTextureLevel(name, 2, 2), blue) << name;
    for (GLuint name : buffers)
        EXPECT_EQ(ReadBuffer(name, bytes.size()), bytes) << name;
    glDeleteTextures(static_cast<GLsizei>(textures.size()), textures.data());
    glDeleteBuffers(static_cast<GLsizei>(buffers.size()), buffers.data());
}

TEST_F(DListMeshDrawTest, VisibilityTestsTheTransformedBoundingSphere)
{
    std::unique_ptr<CAniObjDLists> obj = LoadMesh(SquareRecord());
    ASSERT_TRUE(obj);
    std::unique_ptr<CAniMgrDLists> mgr = Manager(obj.get());
    // The camera looks down the negative z axis. The square is small, with a radius of about 1.4,
    // so its position decides: 1000 ahead is seen, 1000 behind is not, and 5000 to the side at
    // depth 1000 is far outside a 50 degree view.
    core->SetFOV(50.f, 1.5f);
    core->SetFarClip(10000.f);
    Matrix m;
    m.DefTranslate(0.f, 0.f, -1000.f);
    EXPECT_TRUE(mgr->IsVisible(&m));
    m.DefTranslate(0.f, 0.f, 1000.f);
    EXPECT_FALSE(mgr->IsVisible(&m));
    m.DefTranslate(5000.f, 0.f, -1000.f);
    EXPECT_FALSE(mgr->IsVisible(&m));
}
} // namespace
