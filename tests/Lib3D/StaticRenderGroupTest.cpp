#include "Lib3D/StaticRenderGroup.h"
#include "Lib3D/CAniMgrDLists.h"
#include "Lib3D/CAniObjDLists.h"
#include "Lib3D/RMVertList.h"
#include "Lib3D/DListStaticMesh.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/Matrix.h"
#include "Lib3D/Shader/ShaderMgr.h"
#include "Lib3D/StaticMeshSource.h"
#include "Lib3D/StaticRenderObject.h"
#include "Lib3D/Texture.h"
#include "app/AppLog.h"
#include "career/DeviceConfig.h"
#include "game/MemoryFile.h"
#include "support/LogCapture.h"

#include "DListMeshFixtures.h"
#include "PresetFileWriter.h"
#include "RenderCoreFixture.h"
#include "ReusedNames.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace
{

using namespace lib3dtest;

// Presets of these tests; none tests depth or culls.
enum Preset
{
    kVertexColor = 0,
    kVertexColorB = 1, // looks like kVertexColor, another index
    kConstantRed = 2,  // no vertex colour
    kBlended = 3,
};

constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kRed = 0xFF0000FFu;
constexpr uint32_t kGreen = 0x00FF00FFu;
constexpr uint32_t kBlue = 0x0000FFFFu;
constexpr int kClampFlags = 1; // stage flags bit 0

struct TestVertex
{
    float pos[3];
    uint8_t rgba[4];
    float uv[2];
};
static_assert(sizeof(TestVertex) == StaticRenderGroup::kVertexSize, "one buffer record");

// A mesh over plain arrays, in object space.
class TestMesh : public StaticMeshSource
{
public:
    int GetVertexCount() override { return static_cast<int>(verts.size()); }
    int GetIndexCount() override { return static_cast<int>(indices.size()); }
    int GetRenderFlagsEx() override { return 1 | 4 | 8; }
    void CopyVBufferAndIdxBuffer(unsigned char* dst, unsigned short* out, const Matrix* m, int base) override
    {
        for (TestVertex v : verts)
        {
            if (m)
                m->TransformVector(v.pos);
            std::memcpy(dst, &v, sizeof v);
            dst += sizeof v;
        }
        for (uint16_t i : indices)
            *out++ = static_cast<unsigned short>(i + base);
    }
    int GetGroupCount() override { return static_cast<int>(groups.size()); }
    StaticMeshGroup GetGroup(int g) override { return groups[g]; }
    Texture* GetGroupStageTex(int g, int stage) override { return stage == 0 ? textures[g] : nullptr; }
    void ClearGLBuffers() override { cleared = true; }

    // One group: a screen rectangle (pixels from the top-left of the 480 x 320
    // screen; the tests draw with identity matrices) in one colour.
    void AddQuad(int x0, int y0, int x1, int y1, const uint8_t rgba[4], int texId, int preset,
                 int stageFlags = 0, Texture* tex = nullptr)
    {
        const uint16_t first = static_cast<uint16_t>(verts.size());
        const float l = x0 / 240.f - 1.f, r = x1 / 240.f - 1.f;
        const float t = 1.f - y0 / 160.f, b = 1.f - y1 / 160.f;
        const float corners[4][2] = {{l, t}, {r, t}, {r, b}, {l, b}};
        for (const auto& c : corners)
        {
            TestVertex v = {{c[0], c[1], 0.f}, {rgba[0], rgba[1], rgba[2], rgba[3]}, {0.f, 0.f}};
            verts.push_back(v);
        }
        StaticMeshGroup g;
        g.textureId = texId;
        g.preset = preset;
        g.stageFlags = stageFlags;
        g.firstIndex = static_cast<int>(indices.size());
        g.indexCount = 6;
        g.vertexCount = 4;
        g.triangleCount = 2;
        for (int k : {0, 1, 2, 0, 2, 3})
            indices.push_back(static_cast<uint16_t>(first + k));
        groups.push_back(g);
        textures.push_back(tex);
    }

    std::vector<TestVertex> verts;
    std::vector<uint16_t> indices;
    std::vector<StaticMeshGroup> groups;
    std::vector<Texture*> textures; // one per group
    bool cleared = false;
};

class TestObject : public StaticRenderObject
{
public:
    TestObject() { matrix.LoadIdentity(); }
    int GetObjType() override { return type; }
    int GetModelCount() override { return static_cast<int>(models.size()); }
    StaticMeshSource* GetModelMesh(int j) override { return models[j]; }
    const Matrix* GetMatrix() override { return &matrix; }
    float GetCameraDistance() override { return distance; }
    bool HasAlpha() override { return alpha; }
    void RenderSelf() override { ++selfDraws; }

    int type = 0;
    std::vector<StaticMeshSource*> models;
    Matrix matrix;
    float distance = 0.f;
    bool alpha = false;
    int selfDraws = 0;
};

// The items of one model in group order (the model's list runs backwards).
std::vector<StaticRenderItem*> ModelItems(const StaticRenderObject& object, int model = 0)
{
    std::vector<StaticRenderItem*> items;
    for (StaticRenderItem* it = object.m_pModelItems[model]; it; it = it->m_pNextInModel)
        items.push_back(it);
    std::reverse(items.begin(), items.end());
    return items;
}

class StaticRenderGroupTest : public RenderCoreTest
{
protected:
    void SetUp() override
    {
        RenderCoreTest::SetUp();
        if (HasFatalFailure())
            return;
        std::vector<tools::PresetRecord> presets = VertexColourPresets(4);
        for (tools::PresetRecord& p : presets)
            p.stages.resize(1); // texture map 0, modulate
        presets[kConstantRed].vertexColor = 0;
        presets[kConstantRed].hasColor = true;
        presets[kConstantRed].color[0] = 255;
        presets[kConstantRed].color[3] = 255;
        presets[kBlended].blendMode = 1;
        presets[kBlended].blendSrc = tools::kGlSrcAlpha;
        presets[kBlended].blendDst = tools::kGlOneMinusSrcAlpha;
        ASSERT_NO_FATAL_FAILURE(LoadPresets(presets));
        ASSERT_TRUE(CreateRMVerts());
        ClearScreen();
    }

    void TearDown() override
    {
        group.reset();
        CleanRMVerts();
        RenderCoreTest::TearDown();
    }

    static void ClearScreen()
    {
        glMatrixMode(GL_PROJECTION); // clip space: the tests draw with identity matrices
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glClearColor(1.f, 1.f, 1.f, 1.f);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    void Build(std::vector<TestObject*> objects)
    {
        group = std::make_unique<StaticRenderGroup>();
        m_objects.assign(objects.begin(), objects.end());
        group->Init(reinterpret_cast<StaticRenderObject**>(m_objects.data()),
                    static_cast<int>(m_objects.size()));
    }

    int DrawRow(int row)
    {
        core->m_nDrawCalls = 0;
        group->RenderGroup(row);
        return core->m_nDrawCalls;
    }

    std::unique_ptr<StaticRenderGroup> group;
    std::vector<TestObject*> m_objects;
};

const uint8_t kRedRGBA[4] = {255, 0, 0, 255};
const uint8_t kGreenRGBA[4] = {0, 255, 0, 255};
const uint8_t kBlueRGBA[4] = {0, 0, 255, 255};

// --- merging ---

TEST_F(StaticRenderGroupTest, ConsecutiveItemsMergeOnlyWithTheSameTexturePresetAndWrap)
{
    struct Case
    {
        const char* name;
        int texIds[3];
        int presets[3];
        int stageFlags[3];
        int forced;
        int draws;
    };
    const Case cases[] = {
        {"textures 5, 5, 7", {5, 5, 7}, {kVertexColor, kVertexColor, kVertexColor}, {0, 0, 0}, -1, 2},
        {"all alike", {5, 5, 5}, {kVertexColor, kVertexColor, kVertexColor}, {0, 0, 0}, -1, 1},
        {"not sorted: 5, 7, 5", {5, 7, 5}, {kVertexColor, kVertexColor, kVertexColor}, {0, 0, 0}, -1, 3},
        {"another preset", {5, 5, 5}, {kVertexColor, kVertexColorB, kVertexColor}, {0, 0, 0}, -1, 3},
        {"another wrap", {5, 5, 5}, {kVertexColor, kVertexColor, kVertexColor}, {0, kClampFlags, 0}, -1, 3},
        {"clamp bit 1 is clamp too", {5, 5, 5}, {kVertexColor, kVertexColor, kVertexColor}, {1, 2, 3}, -1, 1},
        {"no vertex colour, then vertex colour",
         {5, 7, 7},
         {kConstantRed, kVertexColor, kVertexColor},
         {0, 0, 0},
         -1,
         2},
        {"a forced preset for every run",
         {5, 5, 7},
         {kVertexColor, kVertexColorB, kVertexColor},
         {0, 0, 0},
         kConstantRed,
         2},
    };
    const uint8_t* colours[3] = {kBlueRGBA, kGreenRGBA, kBlueRGBA};
    const uint32_t pixels[3] = {kBlue, kGreen, kBlue};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ClearScreen();
        TestMesh mesh;
        for (int i = 0; i < 3; ++i)
            mesh.AddQuad(20 + 100 * i, 20, 100 + 100 * i, 100, colours[i], c.texIds[i], c.presets[i],
                         c.stageFlags[i]);
        TestObject object;
        object.models = {&mesh};
        Build({&object});
        for (StaticRenderItem* item : ModelItems(object))
            group->AddRenderItem(item);
        ASSERT_EQ(group->GetRow(1).size(), 3u);

        core->m_nForcedShader = c.forced;
        EXPECT_EQ(DrawRow(1), c.draws);
        core->m_nForcedShader = -1;
        for (int i = 0; i < 3; ++i)
        {
            const bool red = c.forced == kConstantRed || c.presets[i] == kConstantRed;
            EXPECT_EQ(ScreenPixel(60 + 100 * i, 60), red ? kRed : pixels[i]) << "quad " << i;
        }
        EXPECT_EQ(ScreenPixel(10, 10), kWhite);
    }
}

TEST_F(StaticRenderGroupTest, ATexturedRunSetsTheWrapOfItsLastGroup)
{
    const uint8_t white[4] = {255, 255, 255, 255};
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    Texture tex;
    tex.m_nFrameCount = 1;
    tex.m_pGLNames = &name;

    TestMesh mesh;
    mesh.AddQuad(20, 20, 100, 100, kGreenRGBA, 5, kVertexColor, 0, &tex);
    mesh.AddQuad(120, 20, 200, 100, kBlueRGBA, 5, kVertexColor, kClampFlags, &tex);
    TestObject object;
    object.models = {&mesh};
    Build({&object});
    for (StaticRenderItem* item : ModelItems(object))
        group->AddRenderItem(item);
    EXPECT_EQ(DrawRow(1), 2);
    EXPECT_EQ(ScreenPixel(60, 60), kGreen); // white texture, modulated
    EXPECT_EQ(ScreenPixel(160, 60), kBlue);

    GLint wrapS = 0, wrapT = 0;
    glBindTexture(GL_TEXTURE_2D, name);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrapS);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &wrapT);
    EXPECT_EQ(wrapS, GL_CLAMP_TO_EDGE);
    EXPECT_EQ(wrapT, GL_CLAMP_TO_EDGE);
    core->InvaliadateRenderState(); // the test bound a texture behind the core
    tex.m_pGLNames = nullptr;       // the name is the test's
    glDeleteTextures(1, &name);
}

TEST_F(StaticRenderGroupTest, RunsStopBeforeTheRunBufferIsFull)
{
    // Groups of one triangle repeated: 60000 + 60000 indices do not fit one
    // run; a single group of 120000 draws in two parts.
    struct Case
    {
        std::vector<int> groupIndices;
        int draws;
    };
    const Case cases[] = {{{60000, 60000}, 2}, {{120000}, 2}, {{30000, 30000, 30000}, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.groupIndices.size());
        ClearScreen();
        TestMesh mesh;
        mesh.AddQuad(20, 20, 100, 100, kGreenRGBA, 5, kVertexColor);
        mesh.indices.clear();
        mesh.groups.clear();
        mesh.textures.clear();
        for (int n : c.groupIndices)
        {
            StaticMeshGroup g;
            g.textureId = 5;
            g.firstIndex = static_cast<int>(mesh.indices.size());
            g.indexCount = n;
            for (int i = 0; i < n; ++i)
                mesh.indices.push_back(static_cast<uint16_t>(i % 3)); // the upper-right half
            mesh.groups.push_back(g);
            mesh.textures.push_back(nullptr);
        }
        TestObject object;
        object.models = {&mesh};
        Build({&object});
        for (StaticRenderItem* item : ModelItems(object))
            group->AddRenderItem(item);
        EXPECT_EQ(DrawRow(1), c.draws);
        EXPECT_EQ(ScreenPixel(90, 30), kGreen);
    }
}

// --- rows ---

TEST_F(StaticRenderGroupTest, ItemsGoToTheirRowsAndRowsSortByTextureOrDepth)
{
    TestMesh near, mid, far, front, opaque;
    near.AddQuad(100, 100, 300, 200, kGreenRGBA, 9, kBlended);
    mid.AddQuad(150, 120, 350, 220, kRedRGBA, 9, kBlended);
    far.AddQuad(50, 80, 250, 180, kBlueRGBA, 9, kBlended);
    front.AddQuad(0, 0, 10, 10, kBlueRGBA, 3, kVertexColor);
    opaque.AddQuad(0, 0, 10, 10, kBlueRGBA, 7, kVertexColor);
    opaque.AddQuad(0, 0, 10, 10, kBlueRGBA, 4, kConstantRed);
    opaque.AddQuad(0, 0, 10, 10, kBlueRGBA, 7, kVertexColor);
    TestObject nearObj, midObj, farObj, frontObj, opaqueObj;
    nearObj.models = {&near};
    nearObj.distance = 100.f;
    midObj.models = {&mid};
    midObj.distance = 400.f;
    farObj.models = {&far};
    farObj.distance = 900.f;
    frontObj.models = {&front};
    frontObj.type = StaticRenderObject::kTypeFrontRow;
    opaqueObj.models = {&opaque};
    Build({&nearObj, &midObj, &farObj, &frontObj, &opaqueObj});
    ASSERT_EQ(group->GetItemCount(), 7);

    StaticRenderItem* frontItem = frontObj.m_pModelItems[0];
    EXPECT_EQ(frontItem->m_nRow, 0);
    const std::vector<StaticRenderItem*> opaqueItems = ModelItems(opaqueObj);
    for (StaticRenderItem* item : opaqueItems)
        EXPECT_EQ(item->m_nRow, 1);
    EXPECT_EQ(nearObj.m_pModelItems[0]->m_nRow, 2);
    // Colours are dropped where the preset takes no vertex colour.
    EXPECT_EQ(opaqueItems[0]->m_nRenderFlags, 1 | 4 | 8);
    EXPECT_EQ(opaqueItems[1]->m_nRenderFlags, 1 | 8);

    for (TestObject* o : {&nearObj, &midObj, &farObj, &frontObj, &opaqueObj})
        for (StaticRenderItem* item : ModelItems(*o))
            group->AddRenderItem(item);
    group->SortRenderItems();
    const std::vector<StaticRenderItem*>& row1 = group->GetRow(1);
    ASSERT_EQ(row1.size(), 3u);
    EXPECT_EQ(row1[0], opaqueItems[1]); // texture 4
    EXPECT_EQ(row1[1], opaqueItems[0]); // texture 7, in the order added
    EXPECT_EQ(row1[2], opaqueItems[2]);
    const std::vector<StaticRenderItem*>& row2 = group->GetRow(2);
    ASSERT_EQ(row2.size(), 3u);
    EXPECT_EQ(row2[0]->m_pObject, &farObj);
    EXPECT_EQ(row2[1]->m_pObject, &midObj);
    EXPECT_EQ(row2[2]->m_pObject, &nearObj);

    // Back to front, in one run (same texture and preset): where all three
    // overlap the nearest is on top.
    EXPECT_EQ(DrawRow(2), 1);
    EXPECT_EQ(ScreenPixel(200, 150), kGreen);
    EXPECT_EQ(ScreenPixel(320, 210), kRed); // mid only
    EXPECT_EQ(ScreenPixel(60, 90), kBlue);  // far only

    group->ClearRenderItems();
    for (int row = 0; row < StaticRenderGroup::kRows; ++row)
        EXPECT_TRUE(group->GetRow(row).empty());
    EXPECT_EQ(DrawRow(1), 0);
}

// Long rows with few distinct keys, sorted frame after frame: each row is in
// key order with equal keys in the order they were added, as a stable sort gives.
TEST_F(StaticRenderGroupTest, LongRowsSortStablyFrameAfterFrame)
{
    std::mt19937 random(43);
    std::vector<TestObject> objects(9);
    for (size_t i = 0; i < objects.size(); ++i)
        objects[i].distance = static_cast<float>(i % 3) * 100.f;
    std::vector<StaticRenderItem> items(700);
    for (size_t i = 0; i < items.size(); ++i)
    {
        items[i].m_nRow = static_cast<int>(i % StaticRenderGroup::kRows);
        items[i].m_pObject = &objects[i % objects.size()];
    }
    group = std::make_unique<StaticRenderGroup>();
    for (const size_t count : {700u, 37u, 700u, 2u, 0u, 301u})
    {
        SCOPED_TRACE(count);
        std::vector<StaticRenderItem*> added[StaticRenderGroup::kRows];
        for (size_t i = 0; i < count; ++i)
        {
            StaticRenderItem& item = items[random() % items.size()];
            item.m_nTexId = static_cast<int>(random() % 6);
            group->AddRenderItem(&item);
            added[item.m_nRow].push_back(&item);
        }
        group->SortRenderItems();
        for (int row = 0; row < StaticRenderGroup::kRows; ++row)
        {
            std::vector<StaticRenderItem*> expected = added[row];
            if (row < 2)
                std::stable_sort(expected.begin(), expected.end(), TextureSorter());
            else
                std::stable_sort(expected.begin(), expected.end(), DepthSorter());
            EXPECT_EQ(group->GetRow(row), expected) << "row " << row;
        }
        group->ClearRenderItems();
    }
}

TEST_F(StaticRenderGroupTest, AnAnimatedObjectDrawsItselfBetweenTheRuns)
{
    DeviceConfig::s_EnableAnimatedObjects = 1;
    TestMesh mesh;
    mesh.AddQuad(20, 20, 100, 100, kGreenRGBA, 5, kVertexColor);
    mesh.AddQuad(120, 20, 200, 100, kBlueRGBA, 5, kVertexColor);
    TestMesh animatedMesh;
    animatedMesh.AddQuad(0, 0, 10, 10, kRedRGBA, 5, kVertexColor);
    TestObject object, animated, glassy;
    object.models = {&mesh};
    animated.type = StaticRenderObject::kTypeAnimated;
    animated.models = {&animatedMesh};
    glassy.type = StaticRenderObject::kTypeAnimated;
    glassy.models = {&animatedMesh};
    glassy.alpha = true;
    Build({&object, &animated, &glassy});
    DeviceConfig::s_EnableAnimatedObjects = 0;

    EXPECT_EQ(group->GetTotalVertices(), 8); // the animated meshes are not copied
    EXPECT_FALSE(animatedMesh.cleared);
    ASSERT_NE(animated.m_pModelItems[0], nullptr);
    EXPECT_EQ(animated.m_pModelItems[0]->m_nRow, 1);
    EXPECT_EQ(glassy.m_pModelItems[0]->m_nRow, 2);

    const std::vector<StaticRenderItem*> items = ModelItems(object);
    group->AddRenderItem(items[0]);
    group->AddRenderItem(animated.m_pModelItems[0]);
    group->AddRenderItem(items[1]);
    EXPECT_EQ(DrawRow(1), 2);
    EXPECT_EQ(animated.selfDraws, 1);
    EXPECT_EQ(ScreenPixel(60, 60), kGreen);
    EXPECT_EQ(ScreenPixel(160, 60), kBlue);
}

TEST_F(StaticRenderGroupTest, ADisplayListMeshIsDrawnThroughItsAdapter)
{
    // Two squares in clip space: group 0 green on the left, group 1 blue on the right.
    std::vector<float> corners = Square(-0.8f, -0.8f, -0.1f, 0.8f);
    const std::vector<float> right = Square(0.1f, -0.8f, 0.8f, 0.8f);
    corners.insert(corners.end(), right.begin(), right.end());
    tools::DListMesh record = ColouredTexturedMesh(corners);
    record.colors.clear();
    for (int i = 0; i < 8; ++i)
    {
        const uint8_t* c = i < 4 ? kGreenRGBA : kBlueRGBA;
        record.colors.insert(record.colors.end(), c, c + 4);
    }
    record.groups = {Group(CornerList(record, {{true, {0, 1, 2, 3}}}), kVertexColor, 5),
                     Group(CornerList(record, {{true, {4, 5, 6, 7}}}), kVertexColor, 7, kClampFlags)};
    const std::vector<uint8_t> bytes = tools::WriteDListMeshRecord(record);
    MemoryFile file(bytes);
    std::unique_ptr<CAniObjDLists> mesh(
        static_cast<CAniObjDLists*>(CAniObj::LoadObj(&file, nullptr, 0, nullptr, 0, nullptr, 0, false)));
    ASSERT_NE(mesh, nullptr);
    std::unique_ptr<CAniMgrDLists> manager(static_cast<CAniMgrDLists*>(CAniMgr::LoadAni(mesh.get())));
    ASSERT_NE(manager, nullptr);

    DListStaticMesh source(mesh.get(), manager.get());
    TestObject object;
    object.models = {&source};
    Build({&object});
    EXPECT_FALSE(mesh->HasBuiltBuffers()); // the group's buffer is the only copy now
    EXPECT_EQ(group->GetTotalVertices(), 8);
    const std::vector<StaticRenderItem*> items = ModelItems(object);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->m_nTexId, 5);
    EXPECT_EQ(items[1]->m_group.stageFlags & kClampFlags, kClampFlags);
    EXPECT_EQ(items[1]->m_group.firstIndex, 6); // each strip of 4 became 2 triangles

    for (StaticRenderItem* item : items)
        group->AddRenderItem(item);
    EXPECT_EQ(DrawRow(1), 2);
    EXPECT_EQ(ScreenPixel(130, 160), kGreen);
    EXPECT_EQ(ScreenPixel(350, 160), kBlue);
    EXPECT_EQ(ScreenPixel(240, 160), kWhite);

    group.reset();
    EXPECT_TRUE(g_pVertList->empty()); // no record points into the freed copy
    manager.reset();
}

// --- the buffer and its replay ---

TEST_F(StaticRenderGroupTest, TheBufferIsUploadedOnceAndRestoredFromTheUploadList)
{
    // A quad at the origin, moved by its object's matrix to the screen's
    // upper-left quarter.
    TestMesh mesh;
    mesh.AddQuad(200, 120, 280, 200, kGreenRGBA, 5, kVertexColor);
    TestObject object;
    object.models = {&mesh};
    object.matrix.DefTranslate(-0.5f, 0.25f, 0.f);
    Build({&object});
    EXPECT_TRUE(mesh.cleared);
    // The whole-buffer record and one upload of the whole copy.
    ASSERT_EQ(g_pVertList->size(), 2u);
    EXPECT_EQ((*g_pVertList)[0]->subRange, 0);
    EXPECT_EQ((*g_pVertList)[0]->data, nullptr);
    EXPECT_NE((*g_pVertList)[1]->subRange, 0);
    EXPECT_EQ((*g_pVertList)[1]->size, 4 * StaticRenderGroup::kVertexSize);
    EXPECT_EQ(current_subdata_offset, 4 * StaticRenderGroup::kVertexSize);

    auto drawn = [&]
    {
        ClearScreen();
        group->ClearRenderItems();
        group->AddRenderItem(object.m_pModelItems[0]);
        group->RenderGroup(1);
        return ScreenPixel(120, 120) == kGreen; // centre of the moved quad
    };
    ASSERT_TRUE(drawn());
    EXPECT_EQ(ScreenPixel(240, 160), kWhite); // not where the mesh is in object space

    // Contents wiped: nothing to see until the list is replayed.
    const std::vector<uint8_t> zeros(4 * StaticRenderGroup::kVertexSize);
    glBindBuffer(GL_ARRAY_BUFFER, group->GetBuffer());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(zeros.size()), zeros.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    EXPECT_FALSE(drawn());
    ReplayRMVerts();
    EXPECT_TRUE(drawn());

    // Context lost: the buffer and every GL state are gone, and the new context
    // gives the old number to another buffer before the replay.
    const GLuint lost = group->GetBuffer();
    ASSERT_TRUE(egl->Recreate());
    core->InvaliadateRenderState();
    const std::vector<uint8_t> theirs(4 * StaticRenderGroup::kVertexSize, 0x7F);
    const std::vector<GLuint> others = MakeBuffersReusing({lost}, theirs);
    ASSERT_TRUE(Covers(others, {lost}));
    ReplayRMVerts();
    EXPECT_TRUE(drawn());
    EXPECT_EQ(std::find(others.begin(), others.end(), group->GetBuffer()), others.end());
    for (GLuint name : others)
        EXPECT_EQ(ReadBuffer(name, theirs.size()), theirs) << name;
    // Cleaning deletes the group's own buffer of this context, not theirs.
    const GLuint own = group->GetBuffer();
    group->Clean();
    EXPECT_EQ(glIsBuffer(own), GL_FALSE);
    for (GLuint name : others)
        EXPECT_EQ(glIsBuffer(name), GL_TRUE) << name;
    glDeleteBuffers(static_cast<GLsizei>(others.size()), others.data());

    // The group takes its records with it.
    group.reset();
    EXPECT_TRUE(g_pVertList->empty());
    ReplayRMVerts();

    // Emptying the list frees only the records, never the copy they point into.
    Build({&object});
    CleanRMVerts();
    EXPECT_EQ(std::memcmp(group->GetVertexCopy() + StaticRenderGroup::kColorOffset, kGreenRGBA, 4), 0);
    EXPECT_TRUE(drawn());
    group.reset();
}

TEST_F(StaticRenderGroupTest, ItemsFreedByCleanOrANewCopyAreNotDrawn)
{
    TestMesh mesh;
    mesh.AddQuad(20, 20, 100, 100, kGreenRGBA, 5, kVertexColor);
    TestObject object;
    object.models = {&mesh};
    Build({&object});
    group->Clean();
    // The object still holds its item; its indices went with the group's arrays.
    testsupport::LogCapture log;
    group->AddRenderItem(object.m_pModelItems[0]);
    EXPECT_EQ(DrawRow(1), 0);
    EXPECT_EQ(log.Count(kLogTag, kFailedCheckText), 1);
    EXPECT_EQ(ScreenPixel(60, 60), kWhite);

    // A second copy replaces the items: the rows let go of the old ones.
    Build({&object});
    group->AddRenderItem(object.m_pModelItems[0]);
    std::vector<unsigned char> copy(static_cast<size_t>(group->GetTotalVertices()) *
                                    StaticRenderGroup::kVertexSize);
    group->FillVBOBuffer(copy.data());
    EXPECT_TRUE(group->GetRow(1).empty());
    EXPECT_EQ(DrawRow(1), 0);
    group.reset(); // its upload records point into the copy
}

TEST_F(StaticRenderGroupTest, MeshesStopAtTheSharedIndexSpace)
{
    struct Case
    {
        std::vector<int> meshVerts;
        int takenMeshes;
        bool logged;
    };
    const Case cases[] = {
        {{30000, 30000, 5534}, 3, false}, // exactly 0xFFFE
        {{30000, 30000, 5535}, 2, true},
        {{30000, 40000, 10}, 1, true}, // nothing after the first refusal
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.meshVerts.back());
        std::vector<std::unique_ptr<TestMesh>> meshes;
        std::vector<std::unique_ptr<TestObject>> objects;
        std::vector<TestObject*> raw;
        for (int n : c.meshVerts)
        {
            meshes.push_back(std::make_unique<TestMesh>());
            TestMesh& m = *meshes.back();
            m.AddQuad(0, 0, 10, 10, kGreenRGBA, 5, kVertexColor);
            m.verts.resize(static_cast<size_t>(n), m.verts[0]);
            m.indices.back() = static_cast<uint16_t>(n - 1); // the mesh's last vertex
            objects.push_back(std::make_unique<TestObject>());
            objects.back()->models = {&m};
            raw.push_back(objects.back().get());
        }
        testsupport::LogCapture log;
        Build(raw);
        EXPECT_EQ(log.Count(kLogTag, kFailedCheckText), c.logged ? 1 : 0);
        int verts = 0;
        for (int i = 0; i < c.takenMeshes; ++i)
            verts += c.meshVerts[i];
        EXPECT_EQ(group->GetTotalVertices(), verts);
        EXPECT_EQ(group->GetTotalIndices(), 6 * c.takenMeshes);
        EXPECT_EQ(group->GetItemCount(), c.takenMeshes);
        for (size_t i = 0; i < meshes.size(); ++i)
        {
            const bool taken = static_cast<int>(i) < c.takenMeshes;
            EXPECT_EQ(meshes[i]->cleared, taken) << "mesh " << i;
            EXPECT_EQ(objects[i]->m_pModelItems[0] != nullptr, taken) << "mesh " << i;
        }
        // The last taken mesh's last index names the last vertex of the buffer.
        EXPECT_EQ(group->GetIndexArray()[6 * c.takenMeshes - 1], verts - 1);
        group.reset();
    }
}

} // namespace
