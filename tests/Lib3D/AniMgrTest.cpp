// The animation player of animated objects on a test clock: frame timing at a
// speed percentage, play once and loop, the follow-up queue, and the queries
// that need no context; and the instance's texture slots over a texture
// library.
#include "AniObjFixture.h"
#include "Lib3D/AniMgr_v4.h"
#include "Lib3D/Shader/ShaderMgr.h"
#include "Lib3D/TexturesLibrary.h"
#include "Lib3D/gxAniMesh.h"
#include "PresetFileWriter.h"
#include "RenderCoreFixture.h"
#include "TextureArchiveWriter.h"
#include "support/TempFolders.h"
#include "support/TestClock.h"

#include <gtest/gtest.h>

namespace
{

// Animations 0 and 1 of 30 frames, 2 of 60; with channels 8 and 9 (the
// sphere) and 10, 11 (the box) in animation 2 only.
tools::AniObjectRecord ThreeAnimations()
{
    tools::AniObjectRecord r = anitest::BoneTriangle();
    const std::vector<std::vector<float>> pose = {
        {0.f, 0.f, 0.f}, {0.f, 0.f, 0.f}, {0.f, 0.f, 0.f}, {0.f, 0.f, 0.f}};
    r.animations = {
        tools::ConstPoseAnimation(30, pose), tools::ConstPoseAnimation(30, pose),
        tools::ConstPoseAnimation(60, pose, {{1.f, 2.f, 3.f}, {9.f}, {-1.f, -2.f, -3.f}, {4.f, 5.f, 6.f}})};
    return r;
}

class AniPlayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        int result = 1;
        obj = anitest::Load(ThreeAnimations(), result);
        ASSERT_EQ(result, 0);
        mgr = std::make_unique<AniMgr_v4>(obj.get());
        ASSERT_EQ(mgr->Init(), 0);
    }

    // Moves the clock on and updates, as one drawn frame does.
    void At(uint32_t ms)
    {
        clock.Set(kStart + ms);
        mgr->UpdateAnim();
    }

    static constexpr uint32_t kStart = 5000;
    testsupport::TestClock clock{kStart};
    std::unique_ptr<AniObj_v4> obj;
    std::unique_ptr<AniMgr_v4> mgr;
};

TEST_F(AniPlayerTest, FramesFollowTheClockAndTheSpeed)
{
    struct Case
    {
        int anim;
        bool loop;
        int speed;
        uint32_t ms;
        float frame;
        int done;
    } cases[] = {
        {0, true, 100, 500, 15.f, 0},   {0, true, 50, 1000, 15.f, 0}, // half speed
        {0, true, 100, 1500, 15.f, 0},                                // wrapped once
        {0, false, 100, 1000, 30.f, 1},                               // once: done on the last frame
        {0, false, 100, 2000, 30.f, 1},                               // and stays there
        {2, true, 200, 1250, 15.f, 0},                                // 75 frames of 60
    };
    for (const Case& c : cases)
    {
        clock.Set(kStart);
        mgr->SetAnim(c.anim, c.loop, c.speed);
        At(c.ms);
        EXPECT_NEAR(mgr->GetCrtFrameF(), c.frame, 1e-3f) << c.anim << " " << c.speed << " " << c.ms;
        EXPECT_EQ(mgr->IsAnimDone(), c.done) << c.ms;
        EXPECT_NEAR(mgr->GetAnimTime(), c.frame / obj->GetFrmCount(c.anim), 1e-4f);
    }
}

TEST_F(AniPlayerTest, QueuedAnimationsFollowInOrder)
{
    mgr->SetAnim(0, true, 100);
    mgr->QueueAnim(1, true);
    mgr->QueueAnim(2, true);
    EXPECT_EQ(mgr->GetLastAnimInQueue(), 2);
    At(500);
    EXPECT_EQ(mgr->GetCrtAnim(), 0); // the current pass finishes first
    At(1000);
    EXPECT_EQ(mgr->GetCrtAnim(), 1); // not the last entry: plays once
    EXPECT_EQ(mgr->GetPlayMode(), AniMgr_v4::kPlayOnce);
    At(2000);
    EXPECT_EQ(mgr->GetCrtAnim(), 2); // the last entry keeps its loop flag
    EXPECT_EQ(mgr->GetLastAnimInQueue(), 2);
    At(2000 + 2500);
    EXPECT_EQ(mgr->GetPlayMode(), AniMgr_v4::kPlayLoop);
    EXPECT_NEAR(mgr->GetCrtFrameF(), 15.f, 1e-3f);
}

TEST_F(AniPlayerTest, QueueOnAStoppedInstanceStartsAtOnceAndAFullQueueDrops)
{
    EXPECT_EQ(mgr->IsAnimDone(), 1);
    mgr->QueueAnim(2, false);
    EXPECT_EQ(mgr->GetCrtAnim(), 2);
    EXPECT_EQ(mgr->m_nAnimSpeed, 100);
    EXPECT_EQ(mgr->IsAnimDone(), 0);
    for (int i = 0; i < AniMgr_v4::kQueueSize; ++i)
        mgr->QueueAnim(i % 2, false);
    EXPECT_EQ(mgr->GetLastAnimInQueue(), 1);
    mgr->QueueAnim(2, true); // full: dropped, the queue keeps its 16 entries
    EXPECT_EQ(mgr->GetLastAnimInQueue(), 1);
    mgr->ClearAniQueue();
    EXPECT_EQ(mgr->GetLastAnimInQueue(), 2);
}

TEST_F(AniPlayerTest, SetAnimPastTheAnimationsChangesNothing)
{
    mgr->SetAnim(1, true, 70);
    mgr->SetAnim(3, false, 10);
    EXPECT_EQ(mgr->GetCrtAnim(), 1);
    EXPECT_EQ(mgr->m_nAnimSpeed, 70);
    EXPECT_EQ(mgr->GetPlayMode(), AniMgr_v4::kPlayLoop);
}

TEST_F(AniPlayerTest, SphereAndBoxComeFromTheirChannels)
{
    // Before any update the sphere is the object's.
    EXPECT_FLOAT_EQ(mgr->GetSphere()[3], obj->m_fRadius);
    float lo[3] = {7.f, 7.f, 7.f};
    float hi[3] = {7.f, 7.f, 7.f};
    mgr->SetAnim(0, true, 100);
    At(100);
    EXPECT_EQ(mgr->ComputeBoundingBox(lo, hi), 0); // animation 0 has no box channels
    EXPECT_EQ(lo[0], 7.f);
    mgr->SetAnim(2, true, 100);
    At(200);
    EXPECT_EQ(mgr->ComputeBoundingBox(lo, hi), 1);
    EXPECT_FLOAT_EQ(lo[2], -3.f);
    EXPECT_FLOAT_EQ(hi[0], 4.f);
    EXPECT_FLOAT_EQ(mgr->GetSphere()[1], 2.f);
    EXPECT_FLOAT_EQ(mgr->GetSphere()[3], 9.f);
}

// --- texture slots ---

// Four meshes: mesh 0's group draws with the car body preset (23) and
// textures 100 and 101, meshes 1-3 with texture 102 alone; 24 presets.
class AniTextureSlotTest : public lib3dtest::RenderCoreTest
{
protected:
    void SetUp() override
    {
        RenderCoreTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(LoadPresets(std::vector<tools::PresetRecord>(24)));
        folders = std::make_unique<testsupport::TempFolders>();
        const std::vector<uint8_t> px(16, 255);
        folders->WriteAsset("a.ba4",
                            tools::WriteBa4Archive({100, 101, 102}, {tools::WriteRGBARecord(2, 2, px),
                                                                     tools::WriteRGBARecord(2, 2, px),
                                                                     tools::WriteRGBARecord(2, 2, px)}));
        lib = std::make_unique<TexturesLibrary>();
        g_pTexLib = lib.get();
        ASSERT_EQ(lib->Init(), 0);

        tools::AniObjectRecord r = anitest::BoneTriangle();
        r.materials.resize(2);
        r.materials[1].preset = AniMgr_v4::kCarBodyPreset;
        r.meshes.resize(4, r.meshes[0]);
        r.meshes[0].groups[0].material = 1;
        r.meshes[0].groups[0].textures = {100, 101};
        for (int m = 1; m < 4; ++m)
            r.meshes[m].groups[0].textures = {102};
        int result = 1;
        obj = anitest::Load(r, result);
        ASSERT_EQ(result, 0);
    }

    void TearDown() override
    {
        bIsLoadingCar = false;
        obj.reset();
        g_pTexLib = nullptr;
        lib.reset();
        folders.reset();
        RenderCoreTest::TearDown();
    }

    int Refs(int id) const { return lib->GetRefCount(lib->GetTexIdx(id)); }

    std::unique_ptr<testsupport::TempFolders> folders;
    std::unique_ptr<TexturesLibrary> lib;
    std::unique_ptr<AniObj_v4> obj;
};

TEST_F(AniTextureSlotTest, CarMeshesTakeTheBodysSecondTextureWithoutChangingTheObject)
{
    bIsLoadingCar = true;
    {
        AniMgr_v4 mgr(obj.get());
        ASSERT_EQ(mgr.Init(), 0);
        mgr.SetTextures(true, 0);
        EXPECT_EQ(mgr.GetTexSlot(0, 0, 1), lib->GetTextureType(101));
        EXPECT_EQ(mgr.GetTexSlot(1, 0, 1), nullptr); // only meshes 2 and 3
        EXPECT_EQ(mgr.GetTexSlot(2, 0, 0), lib->GetTextureType(102));
        EXPECT_EQ(mgr.GetTexSlot(3, 0, 1), lib->GetTextureType(101));
        EXPECT_EQ(obj->GetMesh(2)->GetGroup(0)->m_nTextures, 1); // the shared object keeps its groups
        EXPECT_EQ(obj->GetMesh(2)->GetGroup(0)->m_pMtl, obj->GetMaterial(0));
        EXPECT_EQ(Refs(101), 3);
        EXPECT_EQ(Refs(102), 3);
        EXPECT_EQ(mgr.GetMeshGroupTextureId(0, 0), 100);

        // Texture 102 gives way to 100 in every slot; 102's references go.
        mgr.ReplaceTexture(102, 100, true);
        EXPECT_EQ(mgr.GetTexSlot(1, 0, 0), lib->GetTextureType(100));
        EXPECT_EQ(Refs(102), 0);
        EXPECT_EQ(Refs(100), 1);
    }
    // The instance released what it loaded, and only that.
    EXPECT_EQ(Refs(100), 0);
    EXPECT_EQ(Refs(101), 0);
}

TEST_F(AniTextureSlotTest, AReplacementWithoutReleaseKeepsTheOldReference)
{
    ASSERT_EQ(lib->LoadTextureIdx(lib->GetTexIdx(100), false, 0), 0); // another holder of 100
    {
        AniMgr_v4 mgr(obj.get());
        ASSERT_EQ(mgr.Init(), 0);
        mgr.SetTextures(true, 0);
        EXPECT_EQ(Refs(100), 2);
        mgr.ReplaceTexture(102, 100, false);
        EXPECT_EQ(mgr.GetTexSlot(3, 0, 0), lib->GetTextureType(100));
        EXPECT_EQ(Refs(102), 3); // still held by the instance
    }
    // The instance gives back what it took: 102 three times and 100 once;
    // the other holder's reference on 100 stays.
    EXPECT_EQ(Refs(102), 0);
    EXPECT_EQ(Refs(100), 1);
}

TEST_F(AniTextureSlotTest, SlotsFilledWithoutLoadingReleaseNothing)
{
    ASSERT_EQ(lib->LoadTextureIdx(lib->GetTexIdx(102), false, 0), 0); // another holder
    {
        AniMgr_v4 mgr(obj.get());
        ASSERT_EQ(mgr.Init(), 0);
        mgr.SetTextures(false, 0);
        EXPECT_EQ(mgr.GetTexSlot(3, 0, 0), lib->GetTextureType(102));
        EXPECT_EQ(mgr.GetTexSlot(3, 0, 1), nullptr); // no car: one texture
        Texture** handle = lib->GetTextureType(100);
        mgr.SetTexMap(0, handle);
        EXPECT_EQ(mgr.GetTexSlot(2, 0, 0), handle);
    }
    EXPECT_EQ(Refs(102), 1);
}

} // namespace
