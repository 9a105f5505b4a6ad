// Scene objects over an object library of demo objects: child lists, loading
// every detail level and switching between them, the camera distance, and
// particle emitters attached to objects (following them, and let go when the
// object goes).
#include "scene/StaticSceneObject.h"

#include "AniObjWriter.h"
#include "DemoObjects.h"
#include "Lib3D/CAniMgr.h"
#include "Lib3D/CAniObj.h"
#include "Lib3D/CCamera.h"
#include "Lib3D/ObjectsLibrary.h"
#include "Lib3D/ParticleEmitter.h"
#include "Lib3D/ParticleEmitterGroup.h"
#include "Lib3D/ParticleManager.h"
#include "Lib3D/RenderCoreFixture.h"
#include "ObjectArchiveWriter.h"
#include "TextureArchiveWriter.h"
#include "app/AppLog.h"
#include "career/DeviceConfig.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace lib3dtest;

namespace
{

// The one texture in the test archive; the cube and smoke records are built to refer to it.
constexpr uint16_t kTexture = 900;
// Three ids for identical cubes, so tests tell detail levels apart by library object and reference
// count, not by shape.
constexpr int kCubeA = 1000;
constexpr int kCubeB = 1001;
constexpr int kCubeC = 1002;
constexpr int kSmoke = static_cast<int>(tools::kDemoSmokeId);
constexpr int kPennant = static_cast<int>(tools::kDemoPennantId);
constexpr float kPlaceholderHeight = 50.f; // cm above the pennant's pivot

// Fixture that writes small texture and object archives, then publishes an object library through
// g_pObjLib for the scene objects to load from. Tests must destroy their scene objects before
// TearDown, which locals do by going out of scope.
class SceneObjectTest : public TexturedRenderTest
{
protected:
    void SetUp() override
    {
        TexturedRenderTest::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so it has to be checked
        // here before building on top of it.
        if (HasFatalFailure())
            return;
        // 2 x 2 pixels at 4 bytes each give the 16 bytes, all 255.
        InstallTextures("o.ba4", tools::WriteBa4Archive({kTexture}, {tools::WriteRGBARecord(
                                                                        2, 2, std::vector<uint8_t>(16, 255))}));
        tools::AniObjectRecord pennant = tools::DemoPennantObject();
        tools::AniPlaceholderRecord tip;
        // The placeholder hangs on pivot 0 and is shifted along the third axis only, which makes
        // the expected emitter position easy to work out.
        tip.pivot = 0;
        tip.t[2] = kPlaceholderHeight;
        pennant.placeholders.push_back(tip);
        // Ids and records are matched by position, so both lists must keep the same order and
        // length.
        folders->WriteAsset("o.ba5", tools::WriteBa5Archive(
                                         {kCubeA, kCubeB, kCubeC, static_cast<uint32_t>(kSmoke),
                                          static_cast<uint32_t>(kPennant)},
                                         {tools::DemoCubeRecord(kTexture), tools::DemoCubeRecord(kTexture),
                                          tools::DemoCubeRecord(kTexture), tools::DemoSmokeRecord(kTexture),
                                          tools::WriteAniObjectRecord(pennant)}));
        objects = std::make_unique<ObjectsLibrary>();
        g_pObjLib = objects.get();
        ASSERT_EQ(objects->Init(), 0);
        m_savedAnimated = DeviceConfig::s_EnableAnimatedObjects;
    }
    void TearDown() override
    {
        // The setting is static and would otherwise carry over into later tests.
        DeviceConfig::s_EnableAnimatedObjects = m_savedAnimated;
        // The global is cleared before the library is freed so that it never dangles, and the
        // library goes before the base fixture is torn down.
        g_pObjLib = nullptr;
        objects.reset();
        TexturedRenderTest::TearDown();
    }
    // Reference counts are kept by library index, so the id is translated first.
    int Refs(int id) const { return objects->GetRefCount(objects->GetObjIndex(id)); }
    // Jumps the camera to a position and updates it at once, so that the next object Update()
    // measures from there.
    void PlaceCamera(float x, float y, float z)
    {
        core->m_pCamera->setPos(x, y, z, IPARAM::kModeJump, 0);
        core->m_pCamera->update();
    }

    std::unique_ptr<ObjectsLibrary> objects;

private:
    uint8_t m_savedAnimated = 0;
};

TEST_F(SceneObjectTest, ChildListsKeepTheirCapacity)
{
    StaticSceneObject root(-1, 0);
    EXPECT_EQ(root.GetModelCount(), 0);
    EXPECT_EQ(root.Load(0), 0); // the root has no detail level and loads nothing
    EXPECT_EQ(root.m_pAniMgr, nullptr);
    StaticSceneObject a(-1, 1), b(-1, 2), c(-1, 3);
    root.AddChildObject(&a); // no list yet: ignored
    EXPECT_EQ(root.m_nChildCount, 0);
    root.CreateChildList(2);
    root.AddChildObject(&a);
    root.AddChildObject(&b);
    // The list holds two, so the third child is dropped and the count stays at 2.
    root.AddChildObject(&c);
    ASSERT_EQ(root.m_nChildCount, 2);
    EXPECT_EQ(root.m_pChildren[1], &b);
    root.CreateChildList(0); // nothing changes
    EXPECT_EQ(root.m_nChildCount, 2);
    root.CreateChildList(1); // a new list, empty
    EXPECT_EQ(root.m_nChildCount, 0);
    EXPECT_EQ(root.m_nChildCapacity, 1);
}

TEST_F(SceneObjectTest, LoadsEveryDetailLevelAndSwitchesBetweenThem)
{
    auto object = std::make_unique<StaticSceneObject>(kCubeA, 0);
    // Level 0 comes from the constructor's id; further levels are filled in by hand, and
    // m_nLODCount must cover them before Load() runs.
    object->m_lodModels[1] = kCubeB;
    object->m_lodModels[2] = kCubeC;
    object->m_nLODCount = 3;
    ASSERT_EQ(object->Load(0), 0);
    const CAniObj* cube = objects->GetObjAnim(kCubeA);
    ASSERT_NE(cube, nullptr);
    EXPECT_EQ(object->m_pAniMgr, object->GetLODManager(0));
    EXPECT_FLOAT_EQ(object->GetBoundingSphereRadius(), cube->m_fRadius);
    EXPECT_EQ(object->GetBoundingBox(), cube->m_bbox);
    for (int level = 0; level < 3; ++level)
        EXPECT_NE(object->GetModelMesh(level), nullptr);
    // With three levels the valid indices are 0 to 2, so 3 yields null.
    EXPECT_EQ(object->GetModelMesh(3), nullptr);

    object->SetLOD(2);
    EXPECT_EQ(object->GetLOD(), 2);
    EXPECT_EQ(object->m_pAniMgr, object->GetLODManager(2));
    EXPECT_EQ(object->m_pAniMgr->GetAniObj(), objects->GetObjAnim(kCubeC));
    object->SetLOD(7); // limited to the last level
    EXPECT_EQ(object->GetLOD(), 2);

    // A second load replaces the managers and keeps one reference per level.
    ASSERT_EQ(object->Load(0), 0);
    EXPECT_EQ(object->GetLOD(), 0);
    // Were the old managers not released by the second load, these counts would be 2.
    EXPECT_EQ(Refs(kCubeA), 1);
    EXPECT_EQ(Refs(kCubeC), 1);
    object.reset();
    EXPECT_EQ(Refs(kCubeA), 0);
    EXPECT_EQ(Refs(kCubeB), 0);
}

TEST_F(SceneObjectTest, UpdateMeasuresTheCameraDistance)
{
    // The same cube twice, differing in m_bTrackObject, to show that both kinds arrive at the same
    // distance.
    StaticSceneObject track(kCubeA, 0), sky(kCubeA, 1);
    ASSERT_EQ(track.Load(0), 0);
    ASSERT_EQ(sky.Load(0), 0);
    track.m_bTrackObject = 1;
    track.m_worldMatrix.SetTranslation(3000.f, 4000.f, 0.f);
    sky.m_worldMatrix.SetTranslation(3000.f, 4000.f, 0.f);
    PlaceCamera(0.f, 0.f, 0.f);
    track.Update();
    sky.Update();
    // The stored distance is squared: 3000² + 4000² = 9e6 + 16e6 = 25e6, where the true distance
    // is 5000.
    EXPECT_FLOAT_EQ(track.m_fCameraDistance, 25e6f);
    EXPECT_FLOAT_EQ(sky.m_fCameraDistance, 25e6f);
    // Now only the height differs, so the result is 1200² = 1,440,000. The distance is a stored
    // field, hence another Update() after the camera moves.
    PlaceCamera(3000.f, 4000.f, 1200.f);
    track.Update();
    sky.Update();
    EXPECT_FLOAT_EQ(track.m_fCameraDistance, 1200.f * 1200.f);
    EXPECT_NEAR(sky.m_fCameraDistance, 1200.f * 1200.f, 1.f);
    EXPECT_EQ(track.GetCameraDistance(), track.m_fCameraDistance);
}

TEST_F(SceneObjectTest, AnimatedObjectsShowTheirAlternativeWithoutTheDevice)
{
    // Must be set before Load(), which picks the starting level from it.
    DeviceConfig::s_EnableAnimatedObjects = 0;
    StaticSceneObject two(kPennant, 0), one(kPennant, 1);
    // Two animated pennants: one has a cube as level 1 to fall back on, the other has only itself.
    two.m_nType = SceneObject::kTypeAnimated;
    two.m_lodModels[1] = kCubeA;
    two.m_nLODCount = 2;
    one.m_nType = SceneObject::kTypeAnimated;
    ASSERT_EQ(two.Load(0), 0);
    ASSERT_EQ(one.Load(0), 0);
    EXPECT_EQ(two.GetLOD(), 1);
    EXPECT_EQ(one.GetLOD(), 0); // no alternative: stays at level 0
    // The animation count belongs to the level being shown: the pennant has one, while the object
    // switched to its cube reports none.
    EXPECT_EQ(one.GetNumAnims(), 1);
    EXPECT_EQ(two.GetNumAnims(), 0); // the cube has no animations
    DeviceConfig::s_EnableAnimatedObjects = 1;
    // With the setting back on, the loaded object can return to its animated level without another
    // Load().
    two.SetLOD(0);
    EXPECT_EQ(two.GetLOD(), 0);
}

TEST_F(SceneObjectTest, LoadFailsWithoutAManager)
{
    testsupport::LogCapture log;
    // Two ways to fail: 4242 is not in the archive at all, while the smoke id exists but holds a
    // particle record, which gives no animation manager.
    StaticSceneObject missing(4242, 0), particles(kSmoke, 1);
    EXPECT_EQ(missing.Load(0), StaticSceneObject::kErrorLoad);
    // Counted before the second load, so the single entry can only come from the missing id.
    EXPECT_EQ(log.Count(kLogTag, kFailedCheckText), 1);
    EXPECT_EQ(particles.Load(0), StaticSceneObject::kErrorLoad);
    EXPECT_EQ(missing.m_pAniMgr, nullptr);
}

TEST_F(SceneObjectTest, EmittersFollowTheirObject)
{
    StaticSceneObject pennant(kPennant, 0);
    ASSERT_EQ(pennant.Load(0), 0);
    ParticleParameters params{};
    ParticleEmitter onObject, onPlaceholder, onMissingPlaceholder;
    // The last argument selects what to follow: -1 is the object itself, 0 its placeholder, and 3
    // a placeholder that does not exist, which falls back to the object's position.
    onObject.Init(params, Vector3d(), &pennant, -1);
    onPlaceholder.Init(params, Vector3d(), &pennant, 0);
    onMissingPlaceholder.Init(params, Vector3d(), &pennant, 3);
    // Two positions in turn show that the emitters read the matrix on every update and do not keep
    // the first place or add up offsets.
    for (const Vector3d& at : {Vector3d(100.f, 200.f, 300.f), Vector3d(-400.f, 50.f, 0.f)})
    {
        pennant.m_worldMatrix.SetTranslation(at.x, at.y, at.z);
        for (ParticleEmitter* e : {&onObject, &onPlaceholder, &onMissingPlaceholder})
        {
            // Set on each pass, so the update does not depend on the previous one having left the
            // emitter running.
            e->m_bRunning = true;
            e->updateSystem(100, nullptr);
        }
        EXPECT_EQ(onObject.m_pos, at);
        // The matrix holds a translation only, so the offset is added unrotated: (100, 200, 300)
        // becomes (100, 200, 350).
        EXPECT_EQ(onPlaceholder.m_pos, at + Vector3d(0.f, 0.f, kPlaceholderHeight));
        EXPECT_EQ(onMissingPlaceholder.m_pos, at);
    }
}

TEST_F(SceneObjectTest, EmittersLetGoOfAnObjectThatGoes)
{
    ParticleManager particles;
    auto object = std::make_unique<StaticSceneObject>(kCubeA, 0);
    object->m_worldMatrix.SetTranslation(10.f, 20.f, 30.f);
    ParticleEmitterGroup* group = particles.AddEmitter(kSmoke, object.get(), -1);
    ASSERT_NE(group, nullptr);
    ASSERT_GE(group->GetEmitterCount(), 1);
    // The first update moves the emitter to the object; without it there would be no last position
    // to keep.
    particles.Update();
    const ParticleEmitter& emitter = *group->GetEmitter(0);
    EXPECT_EQ(emitter.m_pos, Vector3d(10.f, 20.f, 30.f));
    // Group and emitter both point to the object without owning it, so its destruction has to
    // clear both pointers, or the next update would read freed memory.
    object.reset();
    EXPECT_EQ(group->m_pObject, nullptr);
    EXPECT_EQ(emitter.m_pObject, nullptr);
    particles.Update(); // keeps its last position
    EXPECT_EQ(emitter.m_pos, Vector3d(10.f, 20.f, 30.f));
}

} // namespace
