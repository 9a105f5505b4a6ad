// Animated objects: the CPU skinning function, the record loader's checks,
// the conversion of display lists into merged triangle lists, and a skinned
// draw read back from a headless context.
#include "AniObjFixture.h"
#include "Lib3D/AniMgr_v4.h"
#include "Lib3D/CAniMgr.h"
#include "Lib3D/CAniObj.h"
#include "Lib3D/CpuSkinning.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/Matrix.h"
#include "Lib3D/Shader/ShaderMgr.h"
#include "Lib3D/gxAniMesh.h"
#include "Lib3D/gxPCH__.h"
#include "ObjectArchiveWriter.h"
#include "PresetFileWriter.h"
#include "app/AppShell.h"
#include "game/Game.h"
#include "RenderCoreFixture.h"
#include "ReusedNames.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace
{

using anitest::BoneTriangle;

// --- the skinning function ---

TEST(CpuSkinning, TwoBonesBlendPositionsAndNormals)
{
    Matrix palette[2];
    palette[0].DefTranslate(10.f, 0.f, 0.f);
    palette[1].DefRotateZ(1.5707964f); // x onto y
    struct Case
    {
        uint8_t slots[2];
        float weights[2];
        float p[3];
        float n[3];
    } cases[] = {
        {{0, 1}, {1.f, 0.f}, {11.f, 0.f, 0.f}, {1.f, 0.f, 0.f}},
        {{0, 1}, {0.f, 1.f}, {0.f, 1.f, 0.f}, {0.f, 1.f, 0.f}},
        {{0, 1}, {0.5f, 0.5f}, {5.5f, 0.5f, 0.f}, {0.5f, 0.5f, 0.f}},
        {{1, 0}, {0.25f, 0.75f}, {8.25f, 0.25f, 0.f}, {0.75f, 0.25f, 0.f}},
        {{5, 0}, {1.f, 0.f}, {0.f, 0.f, 0.f}, {0.f, 0.f, 0.f}}, // slot outside the palette: left out
    };
    constexpr int kCases = sizeof(cases) / sizeof(cases[0]);
    // Each vertex: position (1, 0, 0), normal (1, 0, 0), 24 bytes; one extra
    // vertex at the end that no id names.
    std::vector<float> verts;
    std::vector<uint8_t> slots;
    std::vector<float> weights;
    for (int i = 0; i <= kCases; ++i)
    {
        verts.insert(verts.end(), {1.f, 0.f, 0.f, 1.f, 0.f, 0.f});
        const Case& c = cases[i < kCases ? i : 0];
        slots.insert(slots.end(), c.slots, c.slots + 2);
        weights.insert(weights.end(), c.weights, c.weights + 2);
    }
    CpuSkinSource src;
    src.vertices = reinterpret_cast<const uint8_t*>(verts.data());
    src.stride = 24;
    src.positionOffset = 0;
    src.normalOffset = 12;
    src.slots = slots.data();
    src.weights = weights.data();
    src.influences = 2;
    std::vector<uint16_t> ids;
    for (int i = 0; i < kCases; ++i)
        ids.push_back(static_cast<uint16_t>(i));
    std::vector<float> outP(3 * (kCases + 1), -7.f);
    std::vector<float> outN(3 * (kCases + 1), -7.f);
    CpuSkinVertices(src, palette, 2, ids.data(), kCases, outP.data(), outN.data());
    for (int i = 0; i < kCases; ++i)
    {
        for (int a = 0; a < 3; ++a)
        {
            EXPECT_NEAR(outP[3 * i + a], cases[i].p[a], 1e-5f) << "case " << i << " axis " << a;
            EXPECT_NEAR(outN[3 * i + a], cases[i].n[a], 1e-5f) << "case " << i << " axis " << a;
        }
    }
    EXPECT_EQ(outP[3 * kCases], -7.f); // not in the id list: untouched
}

// --- loading ---

TEST(AniObjLoad, LoadsTypes98And101)
{
    int result = 1;
    auto obj98 = anitest::Load(BoneTriangle(98), result);
    ASSERT_EQ(result, 0);
    EXPECT_EQ(obj98->GetMeshCount(), 1);
    EXPECT_EQ(obj98->GetPivots().GetCount(), 4);
    EXPECT_EQ(obj98->GetChannelCount(), 8);
    EXPECT_EQ(obj98->GetFrmCount(0), 30);
    EXPECT_EQ(obj98->GetMeshGroupVerts(0, 0), 3);
    EXPECT_EQ(obj98->GetMeshGroupFaces(0, 0), 1);
    EXPECT_STREQ(obj98->GetPlaceholder(0)->GetName(), ""); // no names in type 98
    EXPECT_TRUE(obj98->m_bSkinned);

    auto obj101 = anitest::Load(BoneTriangle(101), result);
    ASSERT_EQ(result, 0);
    EXPECT_STREQ(obj101->GetMesh(0)->GetName(), "body");
    EXPECT_STREQ(obj101->GetPivots()[2].GetName(), "b");
    EXPECT_STREQ(obj101->GetPlaceholder(0)->GetName(), "trail");

    // Through the type dispatch: 96 is read as 98 after a failed check.
    std::vector<uint8_t> record = tools::WriteAniObjectRecord(BoneTriangle(98));
    record[0] = 96;
    MemoryFile file(record);
    std::unique_ptr<CAniObj> obj(CAniObj::LoadObj(&file, nullptr, 0, nullptr, 0, nullptr, 0, false));
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ(obj->GetType(), 96);
    std::unique_ptr<CAniMgr> mgr(CAniMgr::LoadAni(obj.get()));
    EXPECT_NE(mgr, nullptr);
}

TEST(AniObjLoad, RefusesCorruptRecords)
{
    using Edit = std::function<void(tools::AniObjectRecord&)>;
    struct Case
    {
        const char* what;
        Edit edit;
        int code;
    } cases[] = {
        {"negative material index", [](auto& r) { r.meshes[0].groups[0].material = -1; },
         AniObj_v4::kErrTopologies},
        {"material index past the materials", [](auto& r) { r.meshes[0].groups[0].material = 1; },
         AniObj_v4::kErrTopologies},
        {"13 palette entries", [](auto& r) { r.meshes[0].groups[0].lists[0].palette.assign(13, 0); },
         AniObj_v4::kErrTopologies},
        {"5 textures", [](auto& r) { r.meshes[0].groups[0].textures.assign(5, 1); },
         AniObj_v4::kErrTopologies},
        {"override of an attribute the object lacks",
         [](auto& r) {
             r.meshes[0].overrides = {{tools::kAniAttrColour, tools::kAniDescIndex8}};
         },
         AniObj_v4::kErrTopologies},
        {"list length past the end", [](auto& r) { r.meshes[0].groups[0].lists[0].lengthOverride = 100000; },
         AniObj_v4::kErrTopologies},
        {"bad command byte",
         [](auto& r) {
             r.meshes[0].groups[0].lists[0].data = {0x20, 0, 0};
         },
         AniObj_v4::kErrTopologies},
        {"animatable with a negative channel",
         [](auto& r) {
             r.animatables[0] = {{0, -2}};
         },
         AniObj_v4::kErrAnimatables},
        {"pivot parent past the pivots", [](auto& r) { r.pivots[2].rotParent = 9; },
         AniObj_v4::kErrGlobalPivots},
        {"pivot parent cycle",
         [](auto& r)
         {
             r.pivots[1].rotParent = 2;
             r.pivots[2].rotParent = 1;
         },
         AniObj_v4::kErrGlobalPivots},
        {"placeholder pivot past the pivots", [](auto& r) { r.placeholders[0].pivot = 4; },
         AniObj_v4::kErrPlaceholders},
        {"no local pivot", [](auto& r) { r.meshes[0].locals.clear(); }, AniObj_v4::kErrLocalPivots},
        {"local pivot past the global pivots", [](auto& r) { r.meshes[0].locals[1].pivot = 4; },
         AniObj_v4::kErrLocalPivots},
        {"mesh pivot of 30 pairs",
         [](auto& r) {
             r.meshes[0].meshPivots = {{std::vector<int16_t>(30, 0), std::vector<float>(30, 0.f)}};
         },
         AniObj_v4::kErrLocalPivots},
        {"mesh pivot naming a missing local pivot",
         [](auto& r) {
             r.meshes[0].meshPivots = {{{0}, {1.f}}, {{3}, {1.f}}, {{2}, {1.f}}};
         },
         AniObj_v4::kErrLocalPivots},
        {"animatable past its table",
         [](auto& r) {
             r.animatables[0] = {{1, 3}};
         },
         AniObj_v4::kErrGeometry},
        {"animation of 0 frames", [](auto& r) { r.animations[0].frames = 0; }, AniObj_v4::kErrAnimations},
        {"animation without channels", [](auto& r) { r.animations[0].channels.clear(); },
         AniObj_v4::kErrAnimations},
        {"palette entry past the mesh pivots",
         [](auto& r) {
             r.meshes[0].groups[0].lists[0].palette = {0, 1, 3};
         },
         AniObj_v4::kErrInitObj},
        {"matrix index past the palette",
         [](auto& r) {
             r.meshes[0].groups[0].lists[0].palette = {0, 1};
         },
         AniObj_v4::kErrInitObj},
        {"position index past the positions",
         [](auto& r) {
             r.meshes[0].groups[0].lists[0].data = anitest::TriangleList({{0, 0}, {0, 1}, {0, 0}});
         },
         AniObj_v4::kErrInitObj},
        {"texture index past set 1",
         [](auto& r) {
             r.meshes[0].groups[0].lists[0].data = anitest::TriangleList({{0, 0, 0, 4}});
         },
         AniObj_v4::kErrInitObj},
    };
    for (const Case& c : cases)
    {
        tools::AniObjectRecord r = BoneTriangle();
        c.edit(r);
        int result = 0;
        anitest::Load(r, result);
        EXPECT_EQ(result, c.code) << c.what;
    }
}

TEST(AniObjLoad, EveryTruncationIsRefused)
{
    const std::vector<uint8_t> body = tools::WriteAniObjectBody(BoneTriangle(101));
    for (size_t n = 0; n < body.size(); ++n)
    {
        int result = 0;
        anitest::LoadBody(std::vector<uint8_t>(body.begin(), body.begin() + static_cast<long>(n)), 101,
                          result);
        EXPECT_LT(result, 0) << "cut at " << n;
    }
}

TEST(AniObjLoad, TextureSetsAfterAnEmptyOneAreWalked)
{
    tools::AniObjectRecord r = BoneTriangle();
    // Set 2 holds coordinates after sets 0 and 1: its 5 x 8 bytes are skipped,
    // set 4's too, and the normals behind them are still read.
    r.texCoords[2].assign(10, 0.5f);
    r.texCoords[4].assign(4, 0.5f);
    r.normals = {0.f, 0.f, 1.f};
    int result = 1;
    auto obj = anitest::Load(r, result);
    ASSERT_EQ(result, 0);
    EXPECT_EQ(obj->GetFrmCount(0), 30);
}

TEST(AniObjLoad, BoundingSphereHoldsTheBoxCorners)
{
    tools::AniObjectRecord r = BoneTriangle();
    r.positions = {3.f, 0.f, 0.f, 0.f, 4.f, 0.f, -1.f, 0.f, 0.f};
    int result = 1;
    auto obj = anitest::Load(r, result);
    ASSERT_EQ(result, 0);
    // x from -1 to 3, y from 0 (the maximum starts at 0) to 4, z 0: the
    // farthest corner is (3, 4, 0).
    EXPECT_FLOAT_EQ(obj->m_fRadius, 5.f);
    EXPECT_FLOAT_EQ(obj->m_bbox[0][0], -1.f);
    EXPECT_FLOAT_EQ(obj->m_bbox[7][1], 4.f);
}

// --- InitObj ---

TEST(AniObjInit, StripsBecomeTrianglesAndEqualVerticesAreShared)
{
    tools::AniObjectRecord r = BoneTriangle();
    r.positions.assign(15, 0.f);
    tools::DisplayListWriter w({1, 2, 1, 1});
    // Strip a b c d e, then a triangle list repeating a, b and c.
    w.Command(true, {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}});
    w.Command(false, {{0, 0}, {0, 1}, {0, 2}, {3, 2}});
    r.meshes[0].groups[0].lists[0].data = w.Finish();
    int result = 1;
    auto obj = anitest::Load(r, result);
    ASSERT_EQ(result, 0);
    // a b c d e are 0..4; c under matrix slot 1 is a new vertex 5; the list
    // command's fourth vertex is no whole triangle.
    const std::vector<uint16_t> expected = {0, 1, 2, 1, 3, 2, 2, 3, 4, 0, 1, 2};
    ASSERT_EQ(obj->m_nIndices, static_cast<int>(expected.size()));
    EXPECT_EQ(std::vector<uint16_t>(obj->m_pIndices.get(), obj->m_pIndices.get() + obj->m_nIndices),
              expected);
    EXPECT_EQ(obj->m_nVertices, 6);
    // Position and texture sets 0 and 1: stride 12 + 2 x 8, sets from 12.
    EXPECT_EQ(obj->m_nStride, 28);
    EXPECT_EQ(obj->m_nTexOffset[0], 12);
    EXPECT_EQ(obj->m_nTexOffset[1], 20);
    EXPECT_EQ(obj->m_nNrmOffset, -1);
}

TEST(AniObjInit, AVertexWithoutAnAttributeIsNotWeldedToOneWithIt)
{
    // Mesh 0 has colour index 0; mesh 1 turns colours off and names the same
    // matrix, position and texture indices.
    tools::AniObjectRecord r = BoneTriangle();
    r.desc.insert(r.desc.begin() + 2, {tools::kAniAttrColour, tools::kAniDescIndex8});
    r.colours = {10, 20, 30};
    tools::DisplayListWriter coloured({1, 2, 1, 1, 1});
    coloured.Command(false, {{0, 0, 0, 0, 0}, {3, 0, 0, 0, 0}, {6, 0, 0, 0, 0}});
    r.meshes[0].groups[0].lists[0].data = coloured.Finish();
    r.meshes.push_back(r.meshes[0]);
    r.meshes[1].overrides = {{tools::kAniAttrColour, 0}};
    r.meshes[1].groups[0].lists[0].data = anitest::TriangleList({{0, 0, 0, 0}, {3, 0, 0, 0}, {6, 0, 0, 0}});
    int result = 1;
    auto obj = anitest::Load(r, result);
    ASSERT_EQ(result, 0);
    ASSERT_EQ(obj->m_nVertices, 6);
    ASSERT_GE(obj->m_nClrOffset, 0);
    for (int id = 0; id < 6; ++id)
    {
        const uint8_t* c = obj->m_pVertexData.get() + id * obj->m_nStride + obj->m_nClrOffset;
        const std::vector<uint8_t> expected =
            id < 3 ? std::vector<uint8_t>{10, 20, 30, 255} : std::vector<uint8_t>{255, 255, 255, 255};
        EXPECT_EQ(std::vector<uint8_t>(c, c + 4), expected) << "vertex " << id;
    }
}

// --- drawing ---

constexpr int kSize = 64;

// A 64 x 64 context, a Game and a render core with two presets: 0 draws a
// constant red, 1 a constant green.
class AniObjDrawTest : public lib3dtest::RenderCoreTest
{
protected:
    void SetUp() override
    {
        StartCore(kSize, kSize);
        if (HasFatalFailure())
            return;
        std::vector<tools::PresetRecord> presets(2);
        for (int i = 0; i < 2; ++i)
        {
            presets[i].hasColor = true;
            presets[i].color[i] = 255;
            presets[i].color[3] = 255;
            presets[i].depthTest = 0;
        }
        ASSERT_NO_FATAL_FAILURE(LoadPresets(presets));
    }

    void TearDown() override
    {
        bIsLoadingCar = false;
        RenderCoreTest::TearDown();
    }

    // Draws the object's instance once with identity projection and base
    // modelview, as a scene object would.
    void Draw(AniMgr_v4& mgr)
    {
        ClearForIdentityDraw();
        core->SetMatrixMode(0);
        core->m_pCrtMtxStack->ResetStack();
        mgr.UpdateAnim();
        mgr.ClearComputedPivots();
        mgr.ComputeBasePivot();
        mgr.EvalMtls();
        mgr.EvalMorphs();
        mgr.SendBuffersToGPU(false, 0, 1);
        mgr.RenderMeshRange(0, 1, true);
        mgr.ClearBuffersFromGPU();
        glFinish();
    }

};

// The triangle with palette indices and blend weights (attributes 26, 27) in
// place of matrix indices: corner k takes palette slot k with weight 1.
tools::AniObjectRecord WeightedBoneTriangle()
{
    tools::AniObjectRecord r = BoneTriangle();
    r.desc = {{tools::kAniAttrPosition, tools::kAniDescIndex16},
              {tools::kAniAttrBlendIndices, tools::kAniDescDirect},
              {tools::kAniAttrBlendWeights, tools::kAniDescDirect},
              {tools::kAniAttrTex0, tools::kAniDescIndex8},
              {tools::kAniAttrTex0 + 1, tools::kAniDescIndex8}};
    std::vector<uint8_t> list = {0x90, 3, 0};
    for (int k = 0; k < 3; ++k)
    {
        list.insert(list.end(), {0, 0}); // position 0
        std::vector<uint8_t> slots(30, 0);
        slots[0] = static_cast<uint8_t>(3 * k);
        list.insert(list.end(), slots.begin(), slots.end());
        std::vector<uint8_t> weights(120, 0);
        weights[0] = 1; // low 16 bits: 1
        list.insert(list.end(), weights.begin(), weights.end());
        list.insert(list.end(), {0, 0}); // texture sets 0 and 1
    }
    r.meshes[0].groups[0].lists[0].data = list;
    return r;
}

TEST_F(AniObjDrawTest, SkinnedTriangleIsSpreadByItsBones)
{
    // Client arrays, a car model drawing from GPU buffers, and blend weights.
    struct Variant
    {
        bool car;
        bool weights;
    } variants[] = {{false, false}, {true, false}, {false, true}};
    for (const Variant& v : variants)
    {
        bIsLoadingCar = v.car;
        int result = 1;
        auto obj = anitest::Load(v.weights ? WeightedBoneTriangle() : BoneTriangle(), result);
        ASSERT_EQ(result, 0);
        EXPECT_EQ(obj->m_nVertexBuffer != 0, v.car);
        EXPECT_EQ(obj->m_nInfluences, v.weights ? 30 : 1);
        AniMgr_v4 mgr(obj.get());
        ASSERT_EQ(mgr.Init(), 0);
        mgr.SetAnim(0, true, 100);
        Draw(mgr);
        // Every corner sits at its bone's origin: only the skinning spreads the
        // triangle over the middle of the screen.
        EXPECT_EQ(egl->PixelRGBA(kSize / 2, kSize / 2), 0xFF0000FFu) << v.car << v.weights;
        EXPECT_EQ(egl->PixelRGBA(2, kSize - 3), 0x000000FFu) << v.car << v.weights;
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        if (v.car)
        {
            // After a context loss the object takes new buffer names.
            obj->BindObject();
            EXPECT_NE(obj->m_nVertexBuffer, 0u);
            EXPECT_NE(obj->m_nIndexBuffer, 0u);
            Draw(mgr);
            EXPECT_EQ(egl->PixelRGBA(kSize / 2, kSize / 2), 0xFF0000FFu);
        }
    }
}

TEST_F(AniObjDrawTest, ACarModelRebindsOnANewContextAndLeavesItsBuffersAlone)
{
    bIsLoadingCar = true;
    int result = 1;
    auto obj = anitest::Load(BoneTriangle(), result);
    ASSERT_EQ(result, 0);
    AniMgr_v4 mgr(obj.get());
    ASSERT_EQ(mgr.Init(), 0);
    mgr.SetAnim(0, true, 100);
    Draw(mgr);
    ASSERT_EQ(egl->PixelRGBA(kSize / 2, kSize / 2), 0xFF0000FFu);
    const std::vector<GLuint> lost = {obj->m_nVertexBuffer, obj->m_nIndexBuffer};

    // The new context gives the lost numbers to other buffers first.
    ASSERT_TRUE(egl->Recreate());
    core->InvaliadateRenderState();
    const std::vector<uint8_t> theirs(64, 0xAB);
    const std::vector<GLuint> others = lib3dtest::MakeBuffersReusing(lost, theirs);
    ASSERT_TRUE(lib3dtest::Covers(others, lost));
    obj->BindObject();
    for (GLuint name : others)
    {
        EXPECT_EQ(lib3dtest::ReadBuffer(name, theirs.size()), theirs) << name;
        EXPECT_NE(name, obj->m_nVertexBuffer);
        EXPECT_NE(name, obj->m_nIndexBuffer);
    }
    Draw(mgr);
    EXPECT_EQ(egl->PixelRGBA(kSize / 2, kSize / 2), 0xFF0000FFu);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    glDeleteBuffers(static_cast<GLsizei>(others.size()), others.data());
}

TEST_F(AniObjDrawTest, MorphOfACarMeshReachesItsVertexBuffer)
{
    // One bone: a static mesh drawn from the car model's GPU buffers. Corner 0
    // starts off screen; its morph channel (8) moves it so that the triangle
    // covers the middle.
    tools::AniObjectRecord r = BoneTriangle();
    r.meshes[0].locals.resize(1);
    r.meshes[0].groups[0].lists[0].palette = {0};
    r.meshes[0].groups[0].lists[0].data = anitest::TriangleList({{0, 0}, {0, 1}, {0, 2}});
    r.positions = {5.f, 5.f, 0.f, 0.8f, -0.8f, 0.f, 0.f, 0.8f, 0.f};
    r.animatables[0] = {{0, 8}};
    const std::vector<float> origin = {0.f, 0.f, 0.f};
    r.animations[0] = tools::ConstPoseAnimation(30, {origin, origin, origin, origin}, {{-0.8f, -0.8f, 0.f}});
    bIsLoadingCar = true;
    int result = 1;
    auto obj = anitest::Load(r, result);
    ASSERT_EQ(result, 0);
    ASSERT_FALSE(obj->m_bSkinned);
    ASSERT_NE(obj->m_nVertexBuffer, 0u);
    AniMgr_v4 mgr(obj.get());
    ASSERT_EQ(mgr.Init(), 0);
    mgr.SetAnim(0, true, 100);
    Draw(mgr);
    EXPECT_EQ(egl->PixelRGBA(kSize / 2, kSize / 2), 0xFF0000FFu);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(AniObjDrawTest, SphericalCoordinatesGoToTheCarsSeparateSet)
{
    tools::AniObjectRecord r = BoneTriangle();
    r.desc.push_back({tools::kAniAttrNormal, tools::kAniDescIndex8});
    // Fields: matrix index, position, normal, texture sets 0 and 1.
    tools::DisplayListWriter w({1, 2, 1, 1, 1});
    w.Command(false, {{0, 0, 0}, {3, 0, 0}, {6, 0, 0}});
    r.meshes[0].groups[0].lists[0].data = w.Finish();
    r.positions = {0.f, 0.f, -2.f};
    r.normals = {0.6f, 0.f, 0.8f};
    bIsLoadingCar = true;
    int result = 1;
    auto obj = anitest::Load(r, result);
    ASSERT_EQ(result, 0);
    ASSERT_NE(obj->m_pTexSet1, nullptr);
    obj->InitSphericalTexCoord();
    obj->AddSphericalTexCoord(0);
    ASSERT_EQ(obj->m_sphereVerts.size(), 3u); // one vertex per matrix slot
    Matrix view;
    view.LoadIdentity();
    obj->UpdateSphericalTexCoord(&view, 0.f);
    // e = (0, 0, -1), n . e = -0.8: r = (0.96, 0, 0.28), halved and shifted.
    EXPECT_NEAR(obj->m_pTexSet1[0], 0.98f, 1e-5f);
    EXPECT_NEAR(obj->m_pTexSet1[1], 0.5f, 1e-5f);
}

} // namespace
