// The minimap over a sprite made by the minimap writer, checked on the quads
// the 2D batch receives: scale and origin from the reference modules, the fit
// into the box, and where each car's dot lands.
#include "scene/CMiniMap.h"

#include "Lib3D/Captured2DQuads.h"
#include "Lib3D/RenderCoreFixture.h"
#include "Lib3D/Sprite.h"
#include "MinimapSpriteWriter.h"
#include "SceneTestTrack.h"
#include "TextureArchiveWriter.h"
#include "app/AppLog.h"
#include "car/CCar.h"
#include "car/CarTestRig.h"
#include "game/MemoryFile.h"
#include "scene/StaticSceneObject.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace lib3dtest;

namespace
{

constexpr int kTexId = 300;
constexpr float kTexW = 256.f;

// A 128 x 96 map with the world origin at (64, 48) and the extent point at
// (124, 8): with an extent of (6000, 4000) both scales are 0.01 pixel per cm.
tools::MinimapSpriteSpec Spec()
{
    tools::MinimapSpriteSpec spec;
    spec.textureId = kTexId;
    spec.mapWidth = 128;
    spec.mapHeight = 96;
    spec.originX = 64;
    spec.originY = 48;
    spec.extentX = 124;
    spec.extentY = 8;
    spec.dotSize = 4;
    return spec;
}

class MiniMapTest : public TexturedRenderTest
{
protected:
    void SetUp() override
    {
        TexturedRenderTest::SetUp();
        if (HasFatalFailure())
            return;
        InstallTextures("m.ba4", tools::WriteBa4Archive({kTexId}, {tools::WriteRGBARecord(
                                                                     256, 128, std::vector<uint8_t>(256 * 128 * 4, 255))}));
        for (CCar*& car : cars)
            car = new CCar(&context);
        context.playerCar = cars[0];
    }
    void TearDown() override
    {
        map.reset();
        for (CCar*& car : cars)
            delete car;
        TexturedRenderTest::TearDown();
    }

    int Init(const tools::MinimapSpriteSpec& spec, Vector3d extent)
    {
        map = std::make_unique<CMiniMap>();
        MemoryFile file(tools::WriteMinimapSprite(spec));
        return map->Init(&file, extent);
    }
    std::vector<Quad> Draw(int x, int y, int w, int h, const SceneObject* ghost = nullptr)
    {
        core->Begin2DRendering();
        CCarBase* bases[3] = {cars[0], cars[1], cars[2]};
        map->Render(bases, 3, ghost, x, y, w, h);
        std::vector<Quad> quads = FlushCaptured2DQuads(*core);
        core->End2DRendering();
        return quads;
    }

    cartest::TestContext context;
    CCar* cars[3] = {};
    std::unique_ptr<CMiniMap> map;
};

// Centre of a quad and the texture column of its left edge.
float CentreX(const Quad& q) { return (q.x0 + q.x1) / 2.f; }
float CentreY(const Quad& q) { return (q.y0 + q.y1) / 2.f; }
float TexelX(const Quad& q) { return q.uv[0][0] * kTexW; }

TEST_F(MiniMapTest, ScalesFromTheReferenceModules)
{
    ASSERT_EQ(Init(Spec(), Vector3d(6000.f, 0.f, -4000.f)), 0);
    EXPECT_FLOAT_EQ(map->GetOriginX(), 64.f);
    EXPECT_FLOAT_EQ(map->GetOriginY(), 48.f);
    EXPECT_FLOAT_EQ(map->GetScaleX(), 0.01f);
    EXPECT_FLOAT_EQ(map->GetScaleY(), 0.01f);
    EXPECT_EQ(map->Rescale(Vector2d(-3000.f, 2000.f)), 0);
    EXPECT_FLOAT_EQ(map->GetScaleX(), 0.02f);
    EXPECT_FLOAT_EQ(map->GetScaleY(), 0.02f);

    // Both reference points at the same x: scale x takes scale y's value.
    tools::MinimapSpriteSpec sameX = Spec();
    sameX.extentX = 64;
    ASSERT_EQ(Init(sameX, Vector3d(6000.f, 0.f, 4000.f)), 0);
    EXPECT_EQ(map->Rescale(Vector2d(6000.f, 4000.f)), 1);
    EXPECT_FLOAT_EQ(map->GetScaleX(), 0.01f);
    // A zero extent gives a zero scale, never a division by zero.
    EXPECT_EQ(map->Rescale(Vector2d(0.f, 0.f)), 1);
    EXPECT_EQ(map->GetScaleX(), 0.f);
    EXPECT_EQ(map->GetScaleY(), 0.f);
}

TEST_F(MiniMapTest, DrawsTheMapAndOneDotPerCarInTheRace)
{
    ASSERT_EQ(Init(Spec(), Vector3d(6000.f, 0.f, 4000.f)), 0);
    cars[0]->m_pos = Vector3d(2000.f, 0.f, -1000.f); // the player: map (44, 58)
    cars[1]->m_pos = Vector3d(0.f, 0.f, 0.f);
    cars[1]->m_nFlags = CCarBase::kFlagOut;
    cars[1]->m_bFinished = 0;
    cars[2]->m_pos = Vector3d(-1000.f, 0.f, 500.f); // map (74, 43)
    cars[2]->m_bFinished = 1;                       // a finished car keeps its dot

    const std::vector<Quad> q = Draw(10, 20, CMiniMap::kFitNone, CMiniMap::kFitNone);
    ASSERT_EQ(q.size(), 5u); // the picture, the two reference markers, two dots
    EXPECT_EQ(q[0].x0, 10.f);
    EXPECT_EQ(q[0].y0, 20.f);
    EXPECT_EQ(q[0].x1, 138.f);
    EXPECT_EQ(q[0].y1, 116.f);
    EXPECT_EQ(CentreX(q[3]), 84.f);
    EXPECT_EQ(CentreY(q[3]), 63.f);
    EXPECT_EQ(TexelX(q[3]), 128.f); // an opponent's dot (module 2)
    EXPECT_EQ(CentreX(q[4]), 54.f);
    EXPECT_EQ(CentreY(q[4]), 78.f);
    EXPECT_EQ(TexelX(q[4]), 132.f); // the player's dot (module 3), drawn last
}

TEST_F(MiniMapTest, FitsTheMapIntoTheBox)
{
    ASSERT_EQ(Init(Spec(), Vector3d(6000.f, 0.f, 4000.f)), 0);
    cars[1]->m_nFlags = cars[2]->m_nFlags = CCarBase::kFlagOut;
    cars[0]->m_pos = Vector3d(0.f, 0.f, 0.f); // on the origin
    struct Case
    {
        int w, h;
        float x0, y0, x1, y1; // the picture's quad
    };
    const Case cases[] = {
        {256, 96, 64.f, 0.f, 192.f, 96.f},    // wider: centred horizontally
        {128, 192, 0.f, 48.f, 128.f, 144.f},  // taller: centred vertically
        {256, 400, 0.f, 104.f, 256.f, 296.f}, // twice the size, centred vertically
        {-1, 50, 0.f, 0.f, 128.f, 96.f},      // natural size
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.w);
        const std::vector<Quad> q = Draw(0, 0, c.w, c.h);
        ASSERT_EQ(q.size(), 4u);
        EXPECT_EQ(q[0].x0, c.x0);
        EXPECT_EQ(q[0].y0, c.y0);
        EXPECT_EQ(q[0].x1, c.x1);
        EXPECT_EQ(q[0].y1, c.y1);
        const float s = (c.x1 - c.x0) / 128.f;
        EXPECT_NEAR(CentreX(q[3]), c.x0 + 64.f * s, 1.f);
        EXPECT_NEAR(CentreY(q[3]), c.y0 + 48.f * s, 1.f);
    }
}

TEST_F(MiniMapTest, GhostDotFollowsItsTrackFrameMatrix)
{
    ASSERT_EQ(Init(Spec(), Vector3d(6000.f, 0.f, 4000.f)), 0);
    for (CCar* car : cars)
        car->m_nFlags = CCarBase::kFlagOut;
    StaticSceneObject ghost(-1, 0);
    ghost.m_worldMatrix.SetTranslation(1000.f, 2000.f, 0.f); // track frame: map (74, 28)
    const std::vector<Quad> q = Draw(0, 0, CMiniMap::kFitNone, CMiniMap::kFitNone, &ghost);
    ASSERT_EQ(q.size(), 4u);
    EXPECT_EQ(CentreX(q[3]), 74.f);
    EXPECT_EQ(CentreY(q[3]), 28.f);
    EXPECT_EQ(TexelX(q[3]), 128.f);
}

TEST_F(MiniMapTest, SpritesWithoutTheirFramesDrawNothing)
{
    testsupport::LogCapture log;
    struct Case
    {
        const char* what;
        bool dots, references;
    } cases[] = {{"no dot frames", false, true}, {"no reference modules", true, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        tools::MinimapSpriteSpec spec = Spec();
        spec.withDots = c.dots;
        spec.withReferences = c.references;
        ASSERT_EQ(Init(spec, Vector3d(6000.f, 0.f, 4000.f)), 0);
        EXPECT_FALSE(map->IsUsable());
        EXPECT_EQ(map->Rescale(Vector2d(1.f, 1.f)), 0);
        EXPECT_EQ(map->GetScaleX(), 0.f);
        EXPECT_TRUE(Draw(0, 0, 100, 100).empty());
    }
    // A missing record leaves an empty sprite: nothing drawn, nothing refused.
    map = std::make_unique<CMiniMap>();
    EXPECT_EQ(map->Init(static_cast<BaseFile*>(nullptr), Vector3d(1.f, 0.f, 1.f)), 0);
    ASSERT_NE(map->GetSprite(), nullptr);
    EXPECT_TRUE(Draw(0, 0, 100, 100).empty());
}

} // namespace
