// Ribbon trails and their pools: point laying by minimum distance, the ring
// wrapping over its oldest points, the strip vertices (first point, widening,
// degenerate side vectors, u along the ribbon), drawing a textured ribbon into
// the pbuffer with the GL state it leaves, and taking and giving back trails.
#include "Lib3D/CTrail.h"
#include "Lib3D/CTrailManager.h"
#include "Lib3D/Shader/ShaderMgr.h"
#include "Lib3D/Texture.h"
#include "Lib3D/TexturesLibrary.h"
#include "PresetFileWriter.h"
#include "RenderCoreFixture.h"
#include "TextureArchiveWriter.h"
#include "app/AppLog.h"
#include "game/MemoryFile.h"
#include "game/TrailPools.h"
#include "support/LogCapture.h"
#include "support/TempFolders.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace lib3dtest;

namespace
{

const Vector3d kUp(0.f, 0.f, 1.f);
constexpr int kNoTex = CTrail::kNoTexture;

// A trail without textures (no texture library): its u divisor is minDistance.
std::unique_ptr<CTrail> MakeTrail(int points, int minDistance, float width = 30.f)
{
    auto trail = std::make_unique<CTrail>();
    EXPECT_EQ(trail->Init(points, 0, kNoTex, 450, width, kNoTex, minDistance), 1);
    return trail;
}

// Position of vertex v of the trail.
Vector3d VertexAt(const CTrail& t, int v)
{
    const CTrail::Vertex& x = t.GetVertices()[v];
    return Vector3d(x.pos[0], x.pos[1], x.pos[2]);
}

void ExpectNear(const Vector3d& a, const Vector3d& b)
{
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
    EXPECT_NEAR(a.z, b.z, 1e-3f);
}

TEST(TrailTest, PointsAreLaidOnlyBeyondTheMinimumDistance)
{
    struct Step
    {
        Vector3d at;
        bool force;
        bool laid;
    };
    const Step steps[] = {
        {{0.f, 0.f, 0.f}, false, true},    // an empty trail always takes the point
        {{50.f, 0.f, 0.f}, false, false},  // exactly the minimum distance: not beyond it
        {{30.f, 40.f, 0.f}, false, false}, // 50 again, diagonally
        {{51.f, 0.f, 0.f}, false, true},   // 51 from the newest point
        {{51.f, 0.f, 10.f}, false, false}, // measured from the newest point, not the first
        {{51.f, 0.f, 0.f}, true, true},    // forced: laid even on the newest point
        {{200.f, 0.f, 0.f}, false, true},
    };
    std::unique_ptr<CTrail> trail = MakeTrail(60, 50);
    int count = 0;
    for (const Step& s : steps)
    {
        SCOPED_TRACE(testing::Message() << s.at.x << ", " << s.at.y << ", " << s.at.z);
        EXPECT_EQ(trail->Update(s.at, kUp, s.force), s.laid);
        count += s.laid ? 1 : 0;
        EXPECT_EQ(trail->GetPointCount(), count);
    }
    ExpectNear(trail->GetLastPosition(), Vector3d(200.f, 0.f, 0.f));
}

TEST(TrailTest, TheRingKeepsTheNewestPointsAndDrawsAllButTheNewest)
{
    std::unique_ptr<CTrail> trail = MakeTrail(60, 50);
    trail->Update(Vector3d(0.f, 0.f, 0.f), kUp, false);
    EXPECT_EQ(trail->BuildStripIndices(), 0) << "one point draws nothing";
    for (int k = 1; k < 3; ++k)
        trail->Update(Vector3d(100.f * k, 0.f, 0.f), kUp, false);
    ASSERT_EQ(trail->BuildStripIndices(), 4) << "3 points: a strip over the 2 oldest";
    const uint16_t* idx = trail->GetIndices();
    EXPECT_EQ(std::vector<int>(idx, idx + 4), (std::vector<int>{0, 1, 2, 3}));

    for (int k = 3; k < 61; ++k)
        trail->Update(Vector3d(100.f * k, 0.f, 0.f), kUp, false);
    EXPECT_EQ(trail->GetPointCount(), 60);
    EXPECT_EQ(trail->GetLastIndex(), 0) << "the 61st point took the oldest slot";
    EXPECT_EQ(trail->GetNextIndex(), 1);
    ASSERT_EQ(trail->BuildStripIndices(), 2 * 59);
    // The strip runs from the second point received (slot 1) to the point
    // before the newest (slot 59), in order.
    for (int k = 0; k < 59; ++k)
    {
        SCOPED_TRACE(k);
        EXPECT_EQ(idx[2 * k], 2 * (1 + k));
        EXPECT_EQ(idx[2 * k + 1], 2 * (1 + k) + 1);
        EXPECT_NEAR(VertexAt(*trail, idx[2 * k]).x, 100.f * (k + 1), 1e-3f);
    }
    // u keeps growing across the wrap: 100 cm per point over a divisor of 50.
    EXPECT_NEAR(trail->GetVertices()[0].u, 2.f * 60, 1e-3f);

    // A full ring laid further keeps wrapping inside its 60 slots.
    for (int k = 61; k < 200; ++k)
        trail->Update(Vector3d(100.f * k, 0.f, 0.f), kUp, false);
    EXPECT_EQ(trail->GetPointCount(), 60);
    EXPECT_EQ(trail->GetNextIndex(), 200 % 60);
    ASSERT_EQ(trail->BuildStripIndices(), 2 * 59);
    EXPECT_NEAR(VertexAt(*trail, idx[0]).x, 100.f * 140, 1e-3f);
}

TEST(TrailTest, TheFirstPointIsNarrowUntilTheSecondGivesTheSide)
{
    std::unique_ptr<CTrail> trail = MakeTrail(60, 50);
    trail->SetColor(0x80FFFFFF);
    trail->SetUStart(0.5f);
    trail->Update(Vector3d(0.f, 0.f, 0.f), kUp, false);
    ExpectNear(VertexAt(*trail, 0), Vector3d(0.f, 0.f, 0.f));
    ExpectNear(VertexAt(*trail, 1), Vector3d(0.f, 0.f, 0.f));
    trail->SetColor(0xFF0000FF);
    trail->Update(Vector3d(100.f, 0.f, 0.f), kUp, false);
    // Moving along +x over an up normal: vertex 2i lies at +y, 2i + 1 at -y.
    ExpectNear(VertexAt(*trail, 0), Vector3d(0.f, 15.f, 0.f));
    ExpectNear(VertexAt(*trail, 1), Vector3d(0.f, -15.f, 0.f));
    ExpectNear(VertexAt(*trail, 2), Vector3d(100.f, 15.f, 0.f));
    ExpectNear(VertexAt(*trail, 3), Vector3d(100.f, -15.f, 0.f));
    const CTrail::Vertex* v = trail->GetVertices();
    EXPECT_FLOAT_EQ(v[0].u, 0.5f) << "the widened first point keeps its u";
    EXPECT_FLOAT_EQ(v[2].u, 0.5f + 2.f);
    EXPECT_FLOAT_EQ(v[3].u, 0.5f + 2.f);
    EXPECT_FLOAT_EQ(v[2].v, 0.f);
    EXPECT_FLOAT_EQ(v[3].v, 1.f);
    EXPECT_EQ(v[0].color.a, 0x80) << "each point keeps the colour it was laid with";
    EXPECT_EQ(v[2].color.r, 0xFF);
    EXPECT_EQ(v[2].color.a, 0xFF);
    EXPECT_EQ(v[2].color.g, 0x00);
}

TEST(TrailTest, ADegenerateSegmentKeepsThePreviousSide)
{
    struct Case
    {
        const char* name;
        Vector3d next;
        bool force;
    };
    const Case cases[] = {
        {"forced onto the newest point", {100.f, 0.f, 0.f}, true},
        {"along the normal", {100.f, 0.f, 300.f}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CTrail> trail = MakeTrail(60, 50);
        trail->Update(Vector3d(0.f, 0.f, 0.f), kUp, false);
        trail->Update(Vector3d(100.f, 0.f, 0.f), kUp, false);
        ASSERT_TRUE(trail->Update(c.next, kUp, c.force));
        ExpectNear(VertexAt(*trail, 4), c.next + Vector3d(0.f, 15.f, 0.f));
        ExpectNear(VertexAt(*trail, 5), c.next - Vector3d(0.f, 15.f, 0.f));
        // The ribbon goes on from there with a true side again.
        trail->Update(c.next + Vector3d(0.f, 100.f, 0.f), kUp, false);
        ExpectNear(VertexAt(*trail, 6), c.next + Vector3d(-15.f, 100.f, 0.f));
    }

    // Without a segment before it the side is still a unit vector across the
    // normal, so the ribbon keeps its width.
    std::unique_ptr<CTrail> trail = MakeTrail(60, 50);
    trail->Update(Vector3d(0.f, 0.f, 0.f), kUp, false);
    trail->Update(Vector3d(0.f, 0.f, 100.f), kUp, false);
    const Vector3d a = VertexAt(*trail, 2), b = VertexAt(*trail, 3);
    for (float f : {a.x, a.y, a.z, b.x, b.y, b.z})
        EXPECT_TRUE(std::isfinite(f));
    EXPECT_NEAR((a - b).Length(), 30.f, 1e-3f);
    EXPECT_NEAR((a - b).Dot(kUp), 0.f, 1e-3f);
}

TEST(TrailTest, BadSetUpsAreRefused)
{
    CTrail trail;
    for (int points : {0, -3, CTrail::kMaxPoints + 1})
    {
        EXPECT_EQ(trail.Init(points, 0, kNoTex, 450, 30.f, kNoTex, 50), 0) << points;
        EXPECT_EQ(trail.GetVertices(), nullptr);
        EXPECT_FALSE(trail.Update(Vector3d(), kUp, true)) << "no buffers: no point";
    }
    // A ring of one point holds its newest point and never draws.
    ASSERT_EQ(trail.Init(1, 0, kNoTex, 450, 30.f, kNoTex, 0), 1);
    EXPECT_EQ(trail.GetUDivisor(), 1) << "no texture and no distance: u still divides";
    for (int k = 0; k < 3; ++k)
        trail.Update(Vector3d(10.f * k, 0.f, 0.f), kUp, false);
    EXPECT_EQ(trail.GetPointCount(), 1);
    EXPECT_EQ(trail.BuildStripIndices(), 0);
}

TEST(TrailTest, ModifyLifeStopsAtTheHeldPoints)
{
    std::unique_ptr<CTrail> trail = MakeTrail(4, 0);
    for (int k = 0; k < 6; ++k) // a full ring: every slot has a life
        trail->Update(Vector3d(10.f * k, 0.f, 0.f), kUp, false);
    trail->ModifyLife(0.5f);
    EXPECT_EQ(trail->GetPointCount(), 4);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(trail->GetPoints()[k].life, 225);
    trail->ModifyLife(0.f);
    EXPECT_EQ(trail->GetPointCount(), 4) << "all four were scanned";
    trail->ModifyLife(2.f);
    EXPECT_EQ(trail->GetPointCount(), 0) << "the first point has no life left";
    EXPECT_EQ(trail->BuildStripIndices(), 0);
}

// --- pools ---

TEST(TrailPoolTest, TrailsAreTakenAndGivenBack)
{
    testsupport::LogCapture log;
    CTrailManager pool;
    EXPECT_EQ(pool.AllocTrail(), nullptr) << "a pool before its set-up has no trail";
    EXPECT_EQ(pool.Init(0, 10, 0, kNoTex, 450, 30.f, kNoTex, 50), 0);
    ASSERT_EQ(pool.Init(3, 10, 0, kNoTex, 450, 30.f, kNoTex, 50), 1);
    EXPECT_EQ(pool.GetTrailCount(), 3);
    EXPECT_EQ(pool.GetMinDistance(), 50);

    CTrail* a = pool.AllocTrail();
    CTrail* b = pool.AllocTrail();
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a, pool.GetTrail(0));
    EXPECT_EQ(b, pool.GetTrail(1));
    a->Update(Vector3d(), kUp, false);
    a->Update(Vector3d(100.f, 0.f, 0.f), kUp, false);

    CTrail* list[2] = {};
    EXPECT_EQ(pool.AllocTrailList(list, 2), 0) << "only one trail is free";
    EXPECT_EQ(list[0], nullptr);
    EXPECT_FALSE(pool.IsInUse(2)) << "the trail it took went back";

    pool.FreeTrail(a);
    EXPECT_FALSE(pool.IsInUse(0));
    EXPECT_EQ(a->GetPointCount(), 0);
    EXPECT_EQ(a->GetNextIndex(), 0);
    ASSERT_EQ(pool.AllocTrailList(list, 2), 1);
    EXPECT_EQ(list[0], a);
    EXPECT_EQ(list[1], pool.GetTrail(2));
    EXPECT_EQ(pool.AllocTrail(), nullptr) << "every trail is in use";

    // A freed trail that was given points again is not handed out.
    pool.FreeTrail(b);
    b->Update(Vector3d(), kUp, false);
    EXPECT_EQ(pool.AllocTrail(), nullptr);

    CTrail stranger;
    pool.FreeTrail(&stranger);
    pool.FreeTrail(nullptr);
    EXPECT_EQ(log.Count(kLogTag, kFailedCheckText), 1) << "only the foreign trail is a failed check";

    // A second set-up replaces the trails with fresh, free ones.
    ASSERT_EQ(pool.Init(2, 10, 0, kNoTex, 450, 30.f, kNoTex, 20), 1);
    EXPECT_EQ(pool.GetTrailCount(), 2);
    EXPECT_FALSE(pool.IsInUse(0));
    EXPECT_NE(pool.AllocTrail(), nullptr);
}

// --- with textures and GL ---

constexpr int kTyreTex = 40921;
constexpr int kLineTex = 40923;
constexpr int kOtherTex = 500;
constexpr int kBrokenTex = 501;
constexpr int kTexW = 64;
constexpr int kTexH = 8;
constexpr int kTexturedPreset = 0;
constexpr int kTwoUnitPreset = 1;

// Rows 0-3 red, rows 4-7 blue: v = 0 shows red, v = 1 blue.
std::vector<uint8_t> HalfRedHalfBlue()
{
    std::vector<uint8_t> px;
    for (int y = 0; y < kTexH; ++y)
        for (int x = 0; x < kTexW; ++x)
            px.insert(px.end(), {uint8_t(y < kTexH / 2 ? 255 : 0), 0, uint8_t(y < kTexH / 2 ? 0 : 255), 255});
    return px;
}

class TexturedTrailTest : public TexturedRenderTest
{
protected:
    void SetUp() override
    {
        TexturedRenderTest::SetUp();
        if (HasFatalFailure())
            return;
        const std::vector<uint8_t> rec = tools::WriteRGBARecord(kTexW, kTexH, HalfRedHalfBlue());
        InstallTextures("t.ba4", tools::WriteBa4Archive({kTyreTex, kLineTex, kOtherTex, kBrokenTex},
                                                        {rec, rec, rec, tools::WriteTextureRecord(2, 2, 99, {1})}));
        if (HasFatalFailure())
            return;

        // Preset 0: one modulated stage; preset 1: two stages; vertex colours, no depth.
        std::vector<tools::PresetRecord> presets = VertexColourPresets(2);
        for (tools::PresetRecord& p : presets)
            p.depthWrite = 0;
        presets[kTexturedPreset].stages.resize(1);
        presets[kTwoUnitPreset].stages.resize(2);
        presets[kTwoUnitPreset].stages[1].texMap = 1;
        ASSERT_NO_FATAL_FAILURE(LoadPresets(presets));
    }
    int Refs(int id) const { return lib->GetRefCount(lib->GetTexIdx(id)); }

    // A ribbon 40 px wide along screen row 160, points at x = 100, 200, 300, 400
    // (the last segment is the newest one and is not drawn).
    void DrawRibbon(CTrail& trail)
    {
        trail.SetColor(0xFFFFFFFF);
        for (int x = 100; x <= 400; x += 100)
            trail.Update(Vector3d(static_cast<float>(x), 160.f, -0.5f), kUp, false);
        core->BeginRendering();
        core->Begin2DRendering();
        trail.Render();
        core->End2DRendering();
        core->EndRendering();
    }
};

TEST_F(TexturedTrailTest, TheUDivisorIsTheWidthOfTexture0OrElseTheMinimumDistance)
{
    struct Case
    {
        int texture0;
        int divisor;
    };
    const Case cases[] = {
        {kTyreTex, kTexW}, // a segment of 128 advances u by 2
        {9999, 50},        // not in the library
        {kBrokenTex, 50},  // in the library, but its record does not load
        {kNoTex, 50},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.texture0);
        testsupport::LogCapture quiet;
        CTrail trail;
        ASSERT_EQ(trail.Init(10, kTexturedPreset, c.texture0, 450, 30.f, kNoTex, 50), 1);
        EXPECT_EQ(trail.GetUDivisor(), c.divisor);
        trail.Update(Vector3d(), kUp, false);
        trail.Update(Vector3d(128.f, 0.f, 0.f), kUp, false);
        EXPECT_FLOAT_EQ(trail.GetVertices()[2].u, 128.f / static_cast<float>(c.divisor));
    }
}

TEST_F(TexturedTrailTest, ARibbonCoversItsStripWithTheTextureAcrossIt)
{
    CTrail trail;
    ASSERT_EQ(trail.Init(60, kTexturedPreset, kTyreTex, 450, 40.f, kNoTex, 50), 1);
    DrawRibbon(trail);
    // Moving along +x with the normal towards the viewer: v = 0 on the lower
    // screen edge (y 180), v = 1 on the upper one (y 140).
    EXPECT_EQ(ScreenPixel(150, 170), 0xFF0000FFu);
    EXPECT_EQ(ScreenPixel(250, 170), 0xFF0000FFu);
    EXPECT_EQ(ScreenPixel(150, 150), 0x0000FFFFu);
    EXPECT_EQ(ScreenPixel(290, 150), 0x0000FFFFu);
    EXPECT_EQ(ScreenPixel(150, 135), 0xFFFFFFFFu) << "above the ribbon";
    EXPECT_EQ(ScreenPixel(150, 185), 0xFFFFFFFFu) << "below the ribbon";
    EXPECT_EQ(ScreenPixel(95, 160), 0xFFFFFFFFu) << "before the oldest point";
    EXPECT_EQ(ScreenPixel(350, 160), 0xFFFFFFFFu) << "the newest segment is not drawn";
}

TEST_F(TexturedTrailTest, RenderLeavesTheClientArraysOffAndTheCoreCacheTrue)
{
    CTrail trail;
    ASSERT_EQ(trail.Init(60, kTwoUnitPreset, kLineTex, 1, 40.f, kLineTex, 50), 1);
    DrawRibbon(trail);
    EXPECT_EQ(ScreenPixel(150, 170), 0xFF0000FFu) << "both units modulate the same red";

    EXPECT_EQ(Integer(GL_CLIENT_ACTIVE_TEXTURE), GL_TEXTURE0);
    EXPECT_FALSE(Enabled(GL_VERTEX_ARRAY));
    EXPECT_FALSE(Enabled(GL_COLOR_ARRAY));
    for (GLenum unit : {GL_TEXTURE1, GL_TEXTURE0})
    {
        glClientActiveTexture(unit);
        EXPECT_FALSE(Enabled(GL_TEXTURE_COORD_ARRAY)) << "client unit " << unit - GL_TEXTURE0;
    }
    // The core agrees: asking for what GL already has issues no call.
    const uint32_t calls = core->m_nGLCalls;
    core->SetClientActiveTextureARB(0);
    core->EnableClientStateVertexArray(false);
    core->EnableClientStateColorArray(false);
    EXPECT_EQ(core->m_nGLCalls, calls);
}

TEST_F(TexturedTrailTest, AUnitWithoutItsTextureShowsNoEarlierDrawersTexture)
{
    // An earlier drawer left a black texture on unit 1.
    const uint8_t black[4] = {0, 0, 0, 255};
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, black);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    Texture stale;
    stale.m_nFrameCount = 1;
    stale.m_pGLNames = &name;
    core->InvaliadateRenderState(); // the bind above went behind the core

    core->EnableTexMap(1, &stale, 0);
    CTrail trail; // two-stage preset, no texture 1
    ASSERT_EQ(trail.Init(60, kTwoUnitPreset, kLineTex, 1, 40.f, kNoTex, 50), 1);
    DrawRibbon(trail);
    EXPECT_EQ(ScreenPixel(150, 170), 0xFF0000FFu) << "texture 0 alone, not darkened by unit 1";
    core->DisableTexMap(1);
    core->DisableTexMap(0);
    stale.m_pGLNames = nullptr; // the name is the test's
    glDeleteTextures(1, &name);
}

TEST_F(TexturedTrailTest, PoolsHoldTheirTextureReferencesUntilDestroyed)
{
    CTrailManager* pools = CTrailManager::CreatePools();
    ASSERT_NE(pools, nullptr);
    CTrailManager* const saved = g_pTrailManager;
    g_pTrailManager = pools;
    ASSERT_EQ(InitTrailPool(kTyreMarkPool), 1);
    ASSERT_EQ(InitTrailPool(kRacingLinePool), 1);
    EXPECT_EQ(InitTrailPool(2), 0);

    struct Expect
    {
        int pool, trails, points, preset, texture0, texture1, minDistance;
        float width;
    };
    const Expect expected[] = {{0, 4, 60, 8, kTyreTex, kNoTex, 50, 30.f},
                               {1, 1, 80, 7, kLineTex, kLineTex, 512, 100.f}};
    for (const Expect& e : expected)
    {
        SCOPED_TRACE(e.pool);
        CTrailManager* pool = libTrails(e.pool);
        ASSERT_EQ(pool->GetTrailCount(), e.trails);
        EXPECT_EQ(pool->GetMinDistance(), e.minDistance);
        const CTrail* t = pool->GetTrail(0);
        EXPECT_EQ(t->GetCapacity(), e.points);
        EXPECT_EQ(t->GetPreset(), e.preset);
        EXPECT_EQ(t->GetTexture0(), e.texture0);
        EXPECT_EQ(t->GetTexture1(), e.texture1);
        EXPECT_EQ(t->GetMinDistanceSq(), e.minDistance * e.minDistance);
        EXPECT_FLOAT_EQ(t->GetWidth(), e.width);
        EXPECT_EQ(t->GetUDivisor(), kTexW);
    }
    EXPECT_EQ(Refs(kTyreTex), 4);
    EXPECT_EQ(Refs(kLineTex), 2) << "one trail, texture 1 on both units";

    // Ids changed without loading are not released for the trail, so another
    // holder's reference stays; a refresh gives back and takes again.
    ASSERT_EQ(lib->LoadTextureIdx(lib->GetTexIdx(kOtherTex), false, 0), 0);
    libTrails(kTyreMarkPool)->GetTrail(0)->SetRenderParameters(450, 30.f, 8, kOtherTex, kOtherTex);
    libTrails(kRacingLinePool)->RefreshTextures();
    EXPECT_EQ(Refs(kLineTex), 2);

    CTrailManager::DestroyPools(pools);
    g_pTrailManager = saved;
    EXPECT_EQ(Refs(kTyreTex), 0);
    EXPECT_EQ(Refs(kLineTex), 0);
    EXPECT_EQ(Refs(kOtherTex), 1);
}

} // namespace
