// Particle systems: the type-95 record, emitter steps with a seeded stream
// (particle limit, emission carry, lifetime and fades, restart, visibility),
// render-group sharing, groups built through the object library (private
// copies, references on rebuild, attachment), and one drawn frame read back.
#include "Lib3D/CAniMgr.h"
#include "Lib3D/CAniObj.h"
#include "Lib3D/CCamera.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/ObjectsLibrary.h"
#include "Lib3D/ParticleEmitter.h"
#include "Lib3D/ParticleEmitterGroup.h"
#include "Lib3D/ParticleManager.h"
#include "Lib3D/ParticleRenderGroup.h"
#include "Lib3D/ParticleSystem.h"
#include "ObjectArchiveWriter.h"
#include "ParticleRecordWriter.h"
#include "RenderCoreFixture.h"
#include "app/AppLog.h"
#include "app/AppShell.h"
#include "game/Game.h"
#include "game/MemoryFile.h"
#include "support/LogCapture.h"
#include "support/TempFolders.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace
{

using tools::ParticleEmitterRecord;

constexpr long kSeed = 20261221;
const Vector3d kInView(0.f, 0.f, -1000.f); // in front of the default camera

// The parameters of a one-emitter record, read back through LoadObj.
ParticleParameters ParamsOf(const ParticleEmitterRecord& e)
{
    MemoryFile file(tools::WriteParticleRecord({e}));
    std::unique_ptr<CAniObj> obj(CAniObj::LoadObj(&file, nullptr, 0, nullptr, 0, nullptr, 0, false));
    EXPECT_TRUE(obj);
    ParticleParameters p;
    if (obj)
        p = static_cast<ParticleSystem*>(obj.get())->GetParameters()[0];
    return p;
}

// A Game for the frame rate, a render core with the default camera (at the
// origin, looking down -z) and a manager; no GL context is needed to step.
class ParticleStepTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        appResetShellForTests();
        OS_SCREEN_W = 480;
        OS_SCREEN_H = 320;
        game = std::make_unique<Game>();
        g_pMainGameClass = game.get();
        game->m_nFPS = 1;
        core = std::make_unique<Lib3D>();
        core->m_fFarClip = 100000.f;
        g_pLib3D = core.get();
        srand48(kSeed);
        manager = std::make_unique<ParticleManager>();
    }

    void TearDown() override
    {
        manager.reset();
        g_pLib3D = nullptr;
        core.reset();
        g_pMainGameClass = nullptr;
        game.reset();
        appResetShellForTests();
    }

    // A one-emitter group from a record's description.
    ParticleEmitter* AddOne(const ParticleEmitterRecord& e, Vector3d pos = kInView)
    {
        ParticleParameters p = ParamsOf(e);
        ParticleEmitterGroup* g = manager->AddEmitter(&p, pos);
        return g ? g->GetEmitter(0) : nullptr;
    }

    std::unique_ptr<Game> game;
    std::unique_ptr<Lib3D> core;
    std::unique_ptr<ParticleManager> manager;
};

TEST(ParticleRecord, ValuesReadInRecordOrder)
{
    ParticleEmitterRecord e;
    e.textureId = 321;
    e.streamStep = 2.5f;
    e.direction = {0, 3, 4};
    e.intensityScale = 77;
    ParticleEmitterRecord f;
    f.blendMode = 1;
    MemoryFile file(tools::WriteParticleRecord({e, f}));
    std::unique_ptr<CAniObj> obj(CAniObj::LoadObj(&file, nullptr, 0, nullptr, 0, nullptr, 0, false));
    ASSERT_TRUE(obj);
    EXPECT_EQ(obj->GetType(), kObjTypeParticles);
    EXPECT_EQ(obj->GetFrmCount(0), 1);
    EXPECT_EQ(obj->GetMeshGroupCount(0), 1);
    EXPECT_EQ(CAniMgr::LoadAni(obj.get()), nullptr);
    auto* ps = static_cast<ParticleSystem*>(obj.get());
    ASSERT_EQ(ps->GetEmitterCount(), 2);
    const ParticleParameters& p = ps->GetParameters()[0];
    EXPECT_EQ(p[ParticleParameters::kTextureId], 321);
    EXPECT_FLOAT_EQ(p.StreamStep(), 2.5f);
    EXPECT_EQ(p[ParticleParameters::kDirection + 2], 4);
    EXPECT_EQ(p[ParticleParameters::kIntensityScale], 77);
    EXPECT_EQ(ps->GetParameters()[1][ParticleParameters::kBlendMode], 1);
}

TEST(ParticleRecord, BadRecordsAreRefusedAndEmptyCountsGiveNoEmitters)
{
    const ParticleEmitterRecord e;
    std::vector<uint8_t> cut = tools::WriteParticleRecord({e});
    cut.resize(cut.size() - 5);
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        bool loads;
        int emitters;
    } cases[] = {
        {"11 emitters do not fit",
         tools::WriteParticleRecordWithCount(11, std::vector<ParticleEmitterRecord>(11, e)), false, 0},
        {"count above the descriptions", tools::WriteParticleRecordWithCount(2, {e}), false, 0},
        {"description cut short", cut, false, 0},
        {"no count byte", tools::WriteTypedRecord(tools::kParticleRecordType), false, 0},
        {"count 0", tools::WriteParticleRecordWithCount(0, {}), true, 0},
        {"negative count", tools::WriteParticleRecordWithCount(-3, {}), true, 0},
        {"10 emitters", tools::WriteParticleRecord(std::vector<ParticleEmitterRecord>(10, e)), true, 10},
    };
    for (const Case& c : cases)
    {
        testsupport::LogCapture log;
        MemoryFile file(c.bytes);
        std::unique_ptr<CAniObj> obj(CAniObj::LoadObj(&file, nullptr, 0, nullptr, 0, nullptr, 0, false));
        EXPECT_EQ(obj != nullptr, c.loads) << c.what;
        EXPECT_EQ(log.Contains(kLogTag, kFailedCheckText), !c.loads) << c.what;
        if (obj)
        {
            EXPECT_EQ(static_cast<ParticleSystem*>(obj.get())->GetEmitterCount(), c.emitters) << c.what;
        }
    }
}

TEST_F(ParticleStepTest, TheParticleLimitFollowsRateAndLife)
{
    struct Case
    {
        int rate, lifeMax, limit;
    } cases[] = {{20, 1500, 30}, {100, 1000, 50}, {50, 1019, 50}, {0, 1000, 0}, {-20, 1500, 0}};
    for (const Case& c : cases)
    {
        ParticleEmitterRecord r;
        r.rate = c.rate;
        r.lifeMin = r.lifeMax = c.lifeMax;
        ParticleEmitter* e = AddOne(r);
        ASSERT_TRUE(e);
        EXPECT_EQ(e->m_nLimit, c.limit) << c.rate << " x " << c.lifeMax;
    }
    // At 1 frame per second and full intensity every step offers `rate`
    // particles; the pool never holds more than the limit.
    manager->SetupRenderGroups();
    int most[5] = {};
    for (int step = 0; step < 40; ++step)
    {
        manager->Update();
        for (int g = 0; g < manager->GetGroupCount(); ++g)
        {
            const int alive = manager->GetGroup(g)->GetEmitter(0)->CountAlive();
            most[g] = alive > most[g] ? alive : most[g];
        }
    }
    for (int g = 0; g < 5; ++g)
        EXPECT_EQ(most[g], cases[g].limit) << g;
}

TEST_F(ParticleStepTest, EmissionCarriesTheFractionBetweenSteps)
{
    game->m_nFPS = 30;
    struct Case
    {
        const char* what;
        int intensity, scale;
        int emitted[6];
    } cases[] = {
        {"half rate", 50, 100, {0, 1, 1, 2, 2, 3}},
        {"intensity above the scale is full rate", 500, 100, {1, 2, 3, 4, 5, 6}},
        {"intensity scale 0 emits nothing", 50, 0, {0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        manager = std::make_unique<ParticleManager>();
        ParticleEmitterRecord r;
        r.rate = 30;
        r.lifeMin = r.lifeMax = 100000;
        r.intensityScale = c.scale;
        ParticleEmitter* e = AddOne(r);
        ASSERT_TRUE(e);
        manager->GetGroup(0)->m_nIntensity = c.intensity;
        for (int step = 0; step < 6; ++step)
        {
            manager->Update();
            EXPECT_EQ(e->m_nEmitted, c.emitted[step]) << c.what << ", step " << step;
            EXPECT_EQ(e->CountAlive(), c.emitted[step]) << c.what;
        }
    }
}

TEST_F(ParticleStepTest, AParticleLivesItsLifeThenTheEmitterRestarts)
{
    ParticleEmitterRecord r;
    r.rate = 5;
    r.lifeMin = r.lifeMax = 250;
    r.budget = 1;
    r.textureId = 12;
    ParticleEmitter* e = AddOne(r);
    ASSERT_TRUE(e);
    manager->SetupRenderGroups();
    ParticleRenderGroup* rg = manager->GetRenderGroup(0);
    ASSERT_TRUE(rg);
    const Particle& p = e->m_particles[0];
    // Born in the first step (no quad yet), advanced at ages 100 and 200,
    // dead at 300.
    const int ages[] = {0, 100, 200};
    const int verts[] = {0, 6, 6};
    for (int step = 0; step < 3; ++step)
    {
        manager->Update();
        ASSERT_TRUE(p.m_bAlive) << step;
        EXPECT_EQ(p.m_nAge, ages[step]);
        EXPECT_EQ(rg->GetVertexCount(), verts[step]);
    }
    manager->Update();
    EXPECT_FALSE(p.m_bAlive);
    EXPECT_EQ(rg->GetVertexCount(), 0);
    EXPECT_TRUE(e->m_bRunning); // the particle was met alive in this step
    manager->Update();          // budget spent, nothing alive
    EXPECT_FALSE(e->m_bRunning);
    EXPECT_EQ(e->CountAlive(), 0);
    for (int step = 0; step < ParticleEmitter::kRestartCountdown - 1; ++step)
        manager->Update();
    EXPECT_FALSE(e->m_bRunning);
    manager->Update(); // the countdown runs out: started again
    EXPECT_TRUE(e->m_bRunning);
    EXPECT_EQ(e->m_nRestartCountdown, ParticleEmitter::kRestartWait);
    manager->Update();
    EXPECT_EQ(e->CountAlive(), 1);
}

TEST_F(ParticleStepTest, AlphaAndColourFadesIncludingALifeEndingAtTheMidTime)
{
    struct Case
    {
        const char* what;
        ParticleEmitterRecord r;
        int age;
        int alpha;
        int red;
    } cases[4];
    cases[0].what = "linear alpha, truncating";
    cases[0].r.alphaBirth = 255;
    cases[0].r.alphaEnd = 0;
    cases[0].age = 100;
    cases[0].alpha = 230;
    cases[0].red = 255;
    cases[1].what = "alpha before the mid time";
    cases[1].r.alphaBirth = 0;
    cases[1].r.alphaMidMin = cases[1].r.alphaMidMax = 100;
    cases[1].r.alphaMidTime = 200;
    cases[1].r.lifeMin = cases[1].r.lifeMax = 200;
    cases[1].age = 100;
    cases[1].alpha = 50;
    cases[1].red = 255;
    cases[2] = cases[1];
    cases[2].what = "alpha when the life ends at the mid time";
    cases[2].age = 200;
    cases[2].alpha = 100;
    cases[3].what = "colour when the life ends at the mid time";
    cases[3].r.colorBirth = {0, 0, 0};
    cases[3].r.colorMidMin = cases[3].r.colorMidMax = {100, 100, 100};
    cases[3].r.colorEnd = {200, 200, 200};
    cases[3].r.colorMidTime = 200;
    cases[3].r.lifeMin = cases[3].r.lifeMax = 200;
    cases[3].age = 200;
    cases[3].alpha = 255;
    cases[3].red = 100;
    for (Case& c : cases)
    {
        manager = std::make_unique<ParticleManager>();
        c.r.budget = 1;
        ParticleEmitter* e = AddOne(c.r);
        ASSERT_TRUE(e);
        manager->SetupRenderGroups();
        const Particle& p = e->m_particles[0];
        for (int age = 0; age <= c.age; age += Particle::kAgeStep)
            manager->Update();
        ASSERT_TRUE(p.m_bAlive) << c.what;
        ASSERT_EQ(p.m_nAge, c.age) << c.what;
        EXPECT_EQ(p.m_nAlpha, c.alpha) << c.what;
        EXPECT_EQ(p.m_color[0], c.red) << c.what;
        const ParticleVertex& v = manager->GetRenderGroup(0)->GetVertices()[0];
        EXPECT_EQ(v.rgba[0], c.red) << c.what;
        EXPECT_EQ(v.rgba[3], c.alpha) << c.what;
    }
}

TEST_F(ParticleStepTest, EmittersOfOneTextureAndBlendShareARenderGroup)
{
    const int kinds[][2] = {{7, 1}, {7, 1}, {7, 0}, {8, 1}}; // texture id, blend mode
    std::vector<ParticleEmitter*> emitters;
    for (const auto& k : kinds)
    {
        ParticleEmitterRecord r;
        r.textureId = k[0];
        r.blendMode = k[1];
        r.rate = 2;
        emitters.push_back(AddOne(r));
    }
    manager->Update(); // before any render group exists nothing is written anywhere
    for (ParticleEmitter* e : emitters)
        EXPECT_EQ(e->m_nRenderGroup, -1);

    manager->SetupRenderGroups();
    ASSERT_EQ(manager->GetRenderGroupCount(), 3);
    EXPECT_EQ(emitters[0]->m_nRenderGroup, 0);
    EXPECT_EQ(emitters[1]->m_nRenderGroup, 0);
    EXPECT_EQ(emitters[2]->m_nRenderGroup, 1);
    EXPECT_EQ(emitters[3]->m_nRenderGroup, 2);
    const ParticleRenderGroup* shared = manager->GetRenderGroup(0);
    EXPECT_EQ(shared->GetCapacity(), 2);
    EXPECT_EQ(shared->GetBufferBytes(), 14400);
    EXPECT_EQ(manager->GetRenderGroup(1)->GetBufferBytes(), 7200);

    manager->Update(); // the particles of the first step are advanced now
    EXPECT_EQ(shared->GetVertexCount(), 6 * 2 * 2);
    EXPECT_EQ(manager->GetRenderGroup(1)->GetVertexCount(), 6 * 2);

    manager->CleanRenderGroups();
    EXPECT_EQ(manager->GetRenderGroupCount(), 0);
    for (ParticleEmitter* e : emitters)
        EXPECT_EQ(e->m_nRenderGroup, -1);
    manager->Update();
}

TEST_F(ParticleStepTest, AnEmitterBeyondTheFarClipIsFrozenAndUndrawn)
{
    ParticleEmitterRecord r;
    r.rate = 1;
    r.budget = 1;
    r.lifeMin = r.lifeMax = 5000;
    ParticleEmitter* e = AddOne(r);
    ASSERT_TRUE(e);
    manager->SetupRenderGroups();
    manager->Update();
    manager->Update();
    ASSERT_EQ(e->m_particles[0].m_nAge, 100);
    ParticleEmitterGroup* g = manager->GetGroup(0);
    g->m_pos.x = 2.f * core->m_fFarClip;
    for (int i = 0; i < 3; ++i)
        manager->Update();
    EXPECT_FALSE(e->m_bVisible);
    EXPECT_EQ(e->m_particles[0].m_nAge, 100);
    EXPECT_EQ(manager->GetRenderGroup(0)->GetVertexCount(), 0);
    g->m_pos = kInView;
    manager->Update();
    EXPECT_TRUE(e->m_bVisible);
    EXPECT_EQ(e->m_particles[0].m_nAge, 200);
    EXPECT_EQ(manager->GetRenderGroup(0)->GetVertexCount(), 6);
}

// Groups built from ids of a ".ba5" archive in a fresh asset folder.
class ParticleLibraryTest : public ParticleStepTest
{
protected:
    static constexpr int kPrivateId = 5; // ids 1..798 get private copies
    static constexpr int kTwoEmitters = 900;
    static constexpr int kOneEmitter = 901;
    static constexpr int kNotParticles = 902;

    void SetUp() override
    {
        ParticleStepTest::SetUp();
        ParticleEmitterRecord a, b;
        a.textureId = 3;
        b.textureId = 4;
        b.direction = {1, 0, 0};
        b.follow = 1;
        b.streamStep = 0.f;
        const std::vector<uint8_t> two = tools::WriteParticleRecord({a, b});
        folders.WriteAsset("fx.ba5",
                           tools::WriteBa5Archive({kPrivateId, kTwoEmitters, kOneEmitter, kNotParticles},
                                                  {two, two, tools::WriteParticleRecord({b}),
                                                   tools::WriteTypedRecord(kObjTypeDLists, {1, 2})}));
        ASSERT_EQ(library.Init(), 0);
        g_pObjLib = &library;
    }

    void TearDown() override
    {
        manager.reset(); // the groups release their objects
        g_pObjLib = nullptr;
        ParticleEmitter::s_attachHooks = ParticleAttachHooks();
        ParticleStepTest::TearDown();
    }

    int Refs(int id) const { return library.GetRefCount(library.GetObjIndex(id)); }

    testsupport::TempFolders folders;
    ObjectsLibrary library;
};

TEST_F(ParticleLibraryTest, GroupsHoldTheObjectLoadObjectGaveAndReleaseItOnRebuild)
{
    ParticleEmitterGroup* priv = manager->AddEmitter(kPrivateId, kInView);
    ASSERT_TRUE(priv);
    EXPECT_EQ(priv->GetEmitterCount(), 2);
    EXPECT_EQ(library.GetObjAnim(kPrivateId), nullptr); // only the private copy is loaded

    ParticleEmitterGroup* g = manager->AddEmitter(kTwoEmitters, kInView);
    ASSERT_EQ(g->GetEmitterCount(), 2);
    EXPECT_EQ(Refs(kTwoEmitters), 1);
    EXPECT_EQ(g->GetEmitter(1)->GetTextureId(), 4);
    ASSERT_EQ(g->LoadEmitter(kTwoEmitters), 0);
    EXPECT_EQ(Refs(kTwoEmitters), 1);

    ParticleEmitter* first = g->GetEmitter(0);
    ASSERT_EQ(g->LoadEmitter(kOneEmitter), 0);
    EXPECT_EQ(g->GetEmitterCount(), 1);
    EXPECT_EQ(g->GetEmitter(0), first); // restarted, not rebuilt
    EXPECT_EQ(first->GetTextureId(), 4);
    EXPECT_EQ(Refs(kTwoEmitters), 0);
    EXPECT_EQ(Refs(kOneEmitter), 1);

    testsupport::LogCapture log;
    EXPECT_EQ(g->LoadEmitter(kNotParticles), -1);
    EXPECT_EQ(g->GetEmitterCount(), 0);
    EXPECT_EQ(g->m_nSystemId, -1);
    EXPECT_EQ(Refs(kOneEmitter), 0);
    manager->Update();
    EXPECT_FALSE(g->m_bAlive);
    EXPECT_TRUE(priv->m_bAlive);

    ASSERT_EQ(g->LoadEmitter(kOneEmitter), 0);
    manager->RemoveEmitter(g);
    EXPECT_EQ(manager->GetGroupCount(), 1);
    delete g;
    EXPECT_EQ(Refs(kOneEmitter), 0);
}

struct FakeObject
{
    Matrix world;
    Matrix placeholder;
    int askedPlaceholder = -1;
};

TEST_F(ParticleLibraryTest, AnAttachedEmitterFollowsItsObjectAndPlaceholder)
{
    FakeObject obj;
    obj.world.DefRotateZ(1.5707963f); // x turns into y
    obj.world.SetTranslation(100.f, 0.f, -1000.f);
    obj.placeholder.DefTranslate(0.f, 50.f, 0.f);
    ParticleEmitter::s_attachHooks.objectMatrix = [](SceneObject* o) -> const Matrix*
    { return &reinterpret_cast<FakeObject*>(o)->world; };
    ParticleEmitter::s_attachHooks.placeholderMatrix = [](SceneObject* o, int index, Matrix& out)
    {
        auto* f = reinterpret_cast<FakeObject*>(o);
        f->askedPlaceholder = index;
        out = f->placeholder;
        return true;
    };
    ParticleEmitterGroup* g = manager->AddEmitter(kOneEmitter, reinterpret_cast<SceneObject*>(&obj), 2);
    ASSERT_EQ(g->GetEmitterCount(), 1);
    manager->Update();
    ParticleEmitter* e = g->GetEmitter(0);
    EXPECT_EQ(obj.askedPlaceholder, 2);
    // The placeholder's 50 cm along its y, turned by the object, is -50 cm in x.
    EXPECT_NEAR(e->m_pos.x, 50.f, 1e-3f);
    EXPECT_NEAR(e->m_pos.y, 0.f, 1e-3f);
    EXPECT_NEAR(e->m_pos.z, -1000.f, 1e-3f);
    // The record's direction (1, 0, 0) turned by the object's rotation.
    ASSERT_TRUE(e->m_bHasStream);
    EXPECT_NEAR(e->m_stream.x, 0.f, 1e-5f);
    EXPECT_NEAR(e->m_stream.y, 1.f, 1e-5f);
    // Follow mode with a stream step of 0: a particle sits at position + stream.
    manager->Update();
    const Particle& p = e->m_particles[0];
    ASSERT_TRUE(p.m_bAlive);
    EXPECT_NEAR(p.m_pos.y, e->m_pos.y + 1.f, 1e-3f);
}

using ParticleDrawTest = lib3dtest::RenderCoreTest;

TEST_F(ParticleDrawTest, QuadsFaceTheCameraInTheirColourAndFogIsLeftToTheCore)
{
    srand48(kSeed);
    core->m_fFarClip = 10000.f;
    game->m_nFPS = 1;
    ParticleManager manager;
    ParticleEmitterRecord r;
    r.rate = 1;
    r.budget = 1;
    r.lifeMin = r.lifeMax = 5000;
    r.sizeBirthMin = r.sizeBirthMax = r.sizeEndMin = r.sizeEndMax = 100;
    r.colorBirth = r.colorEnd = {255, 0, 0};
    r.textureId = 999; // no such texture: drawn untextured
    ParticleParameters p = ParamsOf(r);
    manager.AddEmitter(&p, kInView);
    manager.SetupRenderGroups();
    manager.Update();
    manager.Update();
    ASSERT_EQ(manager.GetRenderGroup(0)->GetVertexCount(), 6);

    for (int fog = 0; fog < 2; ++fog)
    {
        core->SetUseFog(fog != 0);
        core->BeginRendering();
        manager.Render();
        EXPECT_EQ(lib3dtest::Enabled(GL_FOG), fog != 0) << "fog as the core says";
        // The culling cache and GL agree: the next setter call is skipped.
        EXPECT_TRUE(lib3dtest::Enabled(GL_CULL_FACE));
        EXPECT_EQ(lib3dtest::Integer(GL_CULL_FACE_MODE), GL_FRONT);
        EXPECT_EQ(core->m_nDrawCalls, 1);
        EXPECT_EQ(core->m_nVerts, 6 * 6 / 4);
        core->EndRendering();
        // A 200 cm quad 1000 cm away covers the centre, not the corners.
        EXPECT_EQ(ScreenPixel(lib3dtest::kScreenW / 2, lib3dtest::kScreenH / 2), 0xFF0000FFu);
        EXPECT_EQ(ScreenPixel(5, 5), 0xFFFFFFFFu);
    }
}

} // namespace
