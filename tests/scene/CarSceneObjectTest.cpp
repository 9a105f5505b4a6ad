// The car model over the demo car: its box and the car's body extents, the
// private copies, detail levels, paint, effect intensities, tyre marks, the
// ambient tint, a model without the optional meshes, the car passes read back
// from the pbuffer and two models rebound on a re-created context.
#include "Lib3D/MathConstants.h"
#include "RaceFixture.h"

#include "Lib3D/AniMgr_v4.h"
#include "Lib3D/AniObj_v4.h"
#include "Lib3D/CCamera.h"
#include "Lib3D/CTrail.h"
#include "Lib3D/CTrailManager.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/ObjectsLibrary.h"
#include "Lib3D/ParticleEmitterGroup.h"
#include "Lib3D/ParticleManager.h"
#include "Lib3D/Shader/Material.h"
#include "Lib3D/Shader/Shader.h"
#include "Lib3D/Shader/ShaderMgr.h"
#include "Lib3D/Texture.h"
#include "Lib3D/TexturesLibrary.h"
#include "app/AppLog.h"
#include "car/CCar.h"
#include "career/DeviceConfig.h"
#include "game/Game.h"
#include "game/TrailPools.h"
#include "scene/CarSceneObject.h"

#include "DemoRace.h"
#include "ObjectArchiveWriter.h"

#include <GLES/gl.h>

#include <cmath>
#include <memory>

namespace
{
using racetest::ColourDistance;

constexpr int kTrimmedModelId = 101; // the demo car without wheels, shadow, lights and tyre points
const OVERLAY_COLOR kRed = {{{200, 30, 30}, {0, 0, 0}, {137, 171, 183}}};
const OVERLAY_COLOR kBlue = {{{20, 40, 210}, {0, 0, 0}, {137, 171, 183}}};
// The first triple of kRed in hexadecimal: 200, 30, 30 is C8, 1E, 1E. It must change together with
// kRed, because the pixel checks compare against it.
constexpr uint32_t kRedRGB = 0xC81E1E;
constexpr uint32_t kBlueRGB = 0x1428D2;

// Cuts the demo car's arrays from the end, so the meshes, pivots and placeholders that stay keep
// their indices.
tools::AniObjectRecord TrimmedCar()
{
    tools::AniObjectRecord r = tools::DemoCarModelObject();
    r.meshes.resize(8); // bodies and lower parts only
    r.pivots.resize(9); // no wheel pivots
    // The two that stay are the exhausts, which is why this model still gets its fire emitters.
    r.placeholders.resize(2);
    // The pose needs one entry for each remaining pivot, so the 9 here has to follow the size
    // given to the pivots above.
    r.animations[0] = tools::ConstPoseAnimation(30, std::vector<std::vector<float>>(9, {0.f, 0.f, 0.f}),
                                                tools::DemoCarAnimationExtras());
    return r;
}

class CarModelTest : public racetest::RaceFixture
{
protected:
    void WriteExtraAssets(testsupport::TempFolders& assets) override
    {
        assets.WriteAsset(
            "race_trim.ba5",
            tools::WriteBa5Archive({kTrimmedModelId}, {tools::WriteAniObjectRecord(TrimmedCar())}));
    }

    // The role is set before Load because the emitters made there depend on it: a player's model
    // comes out with sparks. A failed load is only recorded, since a fatal gtest assertion cannot
    // be used in a function that returns a value.
    std::unique_ptr<CarSceneObject> NewModel(int id = static_cast<int>(tools::kDemoCarModelId),
                                             uint32_t role = 0)
    {
        auto model = std::make_unique<CarSceneObject>(id, 0);
        model->m_nRoleFlags = role;
        EXPECT_EQ(model->Load(id), 0);
        return model;
    }

    // Visible at the origin, updated for the camera, at a given detail level.
    static void Place(CarSceneObject& model, int level, float x = 0.f)
    {
        model.m_worldMatrix.LoadIdentity();
        model.m_worldMatrix.SetTranslation(x, 0.f, 0.f);
        model.m_bVisible = 1;
        // The level is set after the update, so the one asked for is in force when the car is
        // drawn.
        model.Update(true, 1.f);
        model.SetLOD(level);
    }

    // Fixes every argument except the flags and the reflected switch, so two draws from the same
    // camera differ only in those.
    static void DrawCar(CarSceneObject& model, bool reflected = false, uint32_t flags = 0)
    {
        model.RenderCar(Vector3d(0.f, 0.f, 10000.f), 4, 0.f, 0.f, kHalfPi, flags, reflected);
    }

    // Failed checks are logged rather than thrown, so a test has to count them to notice one; most
    // tests here end by expecting zero.
    int FailedChecks() const { return log->Count(kLogTag, kFailedCheckText); }
};

TEST_F(CarModelTest, TheBoxGivesTheCarItsBodyExtentsAndEachModelOwnsItsCopy)
{
    auto a = NewModel();
    auto b = NewModel();
    // The first index picks the corner and the second the axis. The nose lies at negative y, so
    // the front length is the negated value of corner 0.
    const float(*box)[3] = a->GetBoundingBox();
    ASSERT_NE(box, nullptr);
    EXPECT_FLOAT_EQ(box[0][1], -tools::kDemoCarFront) << "corner 0 is the nose";
    EXPECT_FLOAT_EQ(box[4][1], tools::kDemoCarRear);
    EXPECT_FLOAT_EQ(box[2][0], tools::kDemoCarHalfWidth);

    CCar car(nullptr);
    // Has to be set before the model is attached, because that is when the lengths are taken from
    // the box. The 5 is added to the front only; the rear length stays as the box gives it.
    car.m_attribInt[CCarBase::kAttrFrontOverhang] = 5;
    car.SetCarSceneObject(a.get());
    EXPECT_EQ(car.m_pModel, a.get());
    EXPECT_FLOAT_EQ(car.m_frontLength, tools::kDemoCarFront + 5.f);
    EXPECT_FLOAT_EQ(car.m_rearLength, tools::kDemoCarRear);
    EXPECT_FLOAT_EQ(car.m_halfWidth, tools::kDemoCarHalfWidth);

    // Private copies: releasing the first leaves the second's object alone.
    AniObj_v4* second = b->GetCarObject();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(a->GetCarObject(), second);
    // Stays -1 when no library entry matches the object, and the assertion after the loop then
    // ends the test before the index is used.
    int secondIndex = -1;
    for (int i = 0; i < g_pObjLib->GetEntryCount(); ++i)
        secondIndex = g_pObjLib->GetObjAnimIndex(i) == second ? i : secondIndex;
    ASSERT_GE(secondIndex, 0);
    a.reset();
    EXPECT_EQ(g_pObjLib->GetObjAnimIndex(secondIndex), second);
    // One reference is left, held by the second model; the release of the first must not have
    // taken it away.
    EXPECT_EQ(g_pObjLib->GetRefCount(secondIndex), 1);
    EXPECT_EQ(FailedChecks(), 0);
}

// A failed load returns -1 and leaves the manager and the box null, so callers can test for
// either. It also logs a failed check, which is why this test wants at least one where others want
// none.
TEST_F(CarModelTest, AMissingModelFailsWithAFailedCheck)
{
    CarSceneObject model(0, 0);
    EXPECT_EQ(model.Load(7777), -1);
    EXPECT_EQ(model.GetCarMgr(), nullptr);
    EXPECT_EQ(model.GetBoundingBox(), nullptr);
    EXPECT_GE(FailedChecks(), 1);
}

TEST_F(CarModelTest, DetailLevelsFollowDistanceRoleAndView)
{
    struct Case
    {
        const char* what;
        // Handed to UpdateLOD as its first argument. The intro and cockpit rows set it, while the
        // row for the player racing leaves it off.
        bool inRace;
        uint32_t role;
        int view;
        float distance; // cm
        float scale;
        float turn;
        float size;
        int level;
    };
    // Rows come in pairs that change one input. A distance of 1500 at scale 2 counts as 3000 and
    // lands in the second row like the plain 3000. The menu level 1 row keeps view 3, which alone
    // would give the player level 5, so the menu flag has to win.
    const Case cases[] = {
        {"near in the intro", true, 0, 4, 1000.f, 1.f, 0.f, 0.f, 1},
        {"second row", true, 0, 4, 3000.f, 1.f, 0.f, 0.f, 2},
        {"scaled into the second row", true, 0, 4, 1500.f, 2.f, 0.f, 0.f, 2},
        {"beyond every row", true, 0, 4, 40000.f, 1.f, 0.f, 0.f, 5},
        {"player in the cockpit", true, CarSceneObject::kRolePlayer, 1, 20000.f, 1.f, 0.f, 0.f, 1},
        {"player racing", false, CarSceneObject::kRolePlayer, 4, 20000.f, 1.f, 0.f, 0.f, 0},
        {"player in the front view", false, CarSceneObject::kRolePlayer, 3, 100.f, 1.f, 0.f, 0.f, 5},
        {"menu level 1", false, CarSceneObject::kRolePlayer | CarSceneObject::kRoleMenuLOD1, 3, 0.f, 1.f, 0.f,
         0.f, 1},
        {"menu level 0", false, CarSceneObject::kRolePlayer | CarSceneObject::kRoleMenuLOD0, 4, 0.f, 1.f, 0.f,
         0.f, 0},
        {"opponent near", false, 0, 4, 2000.f, 1.f, 0.f, 0.f, 1},
        {"opponent too big for row 1", false, 0, 4, 2000.f, 1.f, 0.f, 4.f, 2},
        {"opponent turned past row 1", false, 0, 4, 2000.f, 1.f, 2000.f, 0.f, 2},
        {"opponent far", false, 0, 4, 20000.f, 1.f, 0.f, 0.f, 5},
    };
    for (const Case& c : cases)
    {
        // The level is chosen from the model's fields alone, so no car needs to be loaded.
        CarSceneObject model(0, 0);
        model.m_nRoleFlags = c.role;
        model.m_nSceneCameraView = c.view;
        // The field holds the squared distance: 1000 cm is stored as 1000000. Storing the plain
        // distance would make every car look near.
        model.m_fCameraDistance = c.distance * c.distance;
        model.m_fTurn = c.turn;
        model.m_fSize = c.size;
        model.UpdateLOD(c.inRace, c.scale);
        EXPECT_EQ(model.GetLOD(), c.level) << c.what;
    }
    CarSceneObject model(0, 0);
    EXPECT_TRUE(model.IsReflectionSetupPending()) << "a new model sets up its reflection";
    model.UpdateReflectionCoordinates(-1); // no model: nothing to set up, the mark is settled
    EXPECT_FALSE(model.IsReflectionSetupPending());
    model.SetLOD(model.GetLOD());
    EXPECT_FALSE(model.IsReflectionSetupPending()) << "an unchanged level";
    // Only a real change of level marks the reflection for another set-up.
    model.SetLOD(3);
    EXPECT_EQ(model.GetLOD(), 3);
    EXPECT_TRUE(model.IsReflectionSetupPending());
}

TEST_F(CarModelTest, PaintGoesUnderTheSlotsIdAndARepaintKeepsIt)
{
    auto model = NewModel();
    ASSERT_EQ(model->GetCarBodyTextureID(), tools::kDemoCarBodyTexture);
    const int bodyIndex = g_pTexLib->GetTexIdx(tools::kDemoCarBodyTexture);
    // The shading must be in use at this point, or the later count of 0 would prove nothing.
    ASSERT_GT(g_pTexLib->GetRefCount(bodyIndex), 0);

    OVERLAY_COLOR red = kRed;
    EXPECT_EQ(model->LoadColor(3, &red), 0) << "no spoiler";
    // The painted texture's id is the base plus the slot number, so slot 3 gives base + 3 and cars
    // in different slots keep separate paints.
    const int painted = CarSceneObject::kPaintedBodyTextureBase + 3;
    EXPECT_EQ(model->GetPaintedBodyTextureID(), painted);
    // The address of the library's entry rather than of the texture in it. The model's texture
    // slot must hold this same address, so both see whatever the entry holds.
    Texture** slot = g_pTexLib->GetTextureType(static_cast<unsigned short>(painted));
    EXPECT_EQ(model->GetCarMgr()->GetTexSlot(0, 0, 0), slot);
    EXPECT_EQ(g_pTexLib->GetRefCount(g_pTexLib->GetTexIdx(painted)), 1);
    EXPECT_EQ(g_pTexLib->GetRefCount(bodyIndex), 0) << "every group swapped the shading for the paint";
    const uint32_t glName = (*slot)->GetGLName(0);
    ASSERT_NE(glName, 0u);

    // Painting again in the same slot must reuse the texture: the id and the GL name stay, and the
    // count stays at 1, where a second reference would make it 2.
    OVERLAY_COLOR blue = kBlue;
    model->LoadColor(3, &blue);
    EXPECT_EQ(model->GetPaintedBodyTextureID(), painted);
    EXPECT_EQ((*slot)->GetGLName(0), glName) << "re-tinted in place";
    EXPECT_EQ(g_pTexLib->GetRefCount(g_pTexLib->GetTexIdx(painted)), 1);

    // A different slot means a different id, so the model has to take the new texture and release
    // the old one.
    model->LoadColor(5, &red);
    const int other = CarSceneObject::kPaintedBodyTextureBase + 5;
    EXPECT_EQ(model->GetPaintedBodyTextureID(), other);
    EXPECT_EQ(g_pTexLib->GetRefCount(g_pTexLib->GetTexIdx(painted)), 0) << "the old paint is given up";
    EXPECT_EQ(g_pTexLib->GetRefCount(g_pTexLib->GetTexIdx(other)), 1);
    model.reset();
    EXPECT_EQ(g_pTexLib->GetRefCount(g_pTexLib->GetTexIdx(other)), 0);
    EXPECT_EQ(FailedChecks(), 0);
}

TEST_F(CarModelTest, EffectIntensitiesFollowTheCar)
{
    // With a fixed frame time of 16 the fire loses 16 on each update without a new backfire: 100,
    // 84, 68, 52.
    game->m_nFrameTime = 16;
    CarSceneObject model(0, 0);
    model.SetLOD(1);
    CCar car(nullptr);
    car.m_nRPM = 4000;
    car.m_throttle = 0.f;

    // Backfires: throttle released between 3000 and 6500 rpm, then a pause.
    model.UpdateParamsFromCar(&car);
    EXPECT_EQ(model.m_nFireIntensity, 100);
    // The length of the pause is held to a range instead of one value.
    EXPECT_GE(model.m_nBackfireTimer, 500);
    EXPECT_LE(model.m_nBackfireTimer, 1500);
    model.UpdateParamsFromCar(&car);
    EXPECT_EQ(model.m_nFireIntensity, 84) << "fades by the frame time while the pause runs";
    // Ends the pause by hand, so the open throttle is the only thing that prevents a new backfire.
    model.m_nBackfireTimer = -1;
    car.m_throttle = 10.f;
    model.UpdateParamsFromCar(&car);
    EXPECT_EQ(model.m_nFireIntensity, 68);
    car.m_throttle = 0.f;
    // Now the throttle is closed again but 7000 rpm is above the upper limit of 6500, so the fire
    // goes on fading.
    car.m_nRPM = 7000;
    model.m_nBackfireTimer = -1;
    model.UpdateParamsFromCar(&car);
    EXPECT_EQ(model.m_nFireIntensity, 52);

    // Smoke splits by the load difference; loose surfaces raise dust instead.
    car.m_driftFront = 0.5f;
    car.m_driftRear = 0.2f; // below the floor: no rear smoke
    // The unequal loads shift smoke towards the heavier wheel: 50 x 0.75 is 37.5 and 50 x 1.25 is
    // 62.5, and both results drop the fraction.
    car.m_wheelLoad[0] = 100.f;
    car.m_wheelLoad[1] = 300.f;
    car.m_speed = 40.f;
    // Surface 9 counts as loose, so this wheel raises dust while the other three raise none.
    car.m_wheelSurface[3] = 9;
    model.UpdateParamsFromCar(&car);
    EXPECT_EQ(model.m_smokeIntensity[0], 37); // 50 x (1 - 0.25)
    EXPECT_EQ(model.m_smokeIntensity[1], 62); // 50 x (1 + 0.25)
    EXPECT_EQ(model.m_smokeIntensity[2], 0);
    EXPECT_EQ(model.m_smokeIntensity[3], 0);
    EXPECT_EQ(model.m_dustIntensity[3], 50); // (40 - 10) x 100 / 60
    EXPECT_EQ(model.m_dustIntensity[0], 0);

    // Neither front wheel carries a load: no division by zero.
    car.m_wheelLoad[0] = car.m_wheelLoad[1] = 0.f;
    model.UpdateParamsFromCar(&car);
    EXPECT_EQ(model.m_smokeIntensity[0], 50);
    EXPECT_EQ(model.m_smokeIntensity[1], 50);

    // Sparks at the wall contact, in the track frame.
    car.m_nContact = 0x1000;
    // In the car's frame the height is y. The track frame negates x and swaps the other two, so
    // (100, 20, 300) becomes (-100, 300, 20).
    car.m_wallPoint = Vector3d(100.f, 20.f, 300.f);
    model.UpdateParamsFromCar(&car);
    EXPECT_EQ(model.m_nSparkIntensity, 80);
    EXPECT_EQ(model.m_sparkPos, Vector3d(-100.f, 300.f, 20.f));

    // Far away nothing smokes; a car out of the race shows nothing at all.
    model.SetLOD(4);
    model.UpdateParamsFromCar(&car);
    EXPECT_EQ(model.m_smokeIntensity[0], 0);
    EXPECT_EQ(model.m_dustIntensity[3], 0);
    // The flag is added to the others, and the contact bits are still set, so the sparks go out
    // because of the flag alone.
    car.m_nFlags |= CCarBase::kFlagOut;
    model.UpdateParamsFromCar(&car);
    EXPECT_EQ(model.m_nSparkIntensity, 0);
    EXPECT_EQ(model.m_nFireIntensity, 0);
}

TEST_F(CarModelTest, EmittersSitAtThePointsTheModelHasAndTakeTheIntensities)
{
    // Declared before the models and so destroyed after them, even when an assertion ends the test
    // early.
    ParticleManager particles;
    auto player = NewModel(static_cast<int>(tools::kDemoCarModelId), CarSceneObject::kRolePlayer);
    EXPECT_EQ(particles.GetGroupCount(), 11) << "fire x2, smoke x4, dust x4 and the player's sparks";
    auto trimmed = NewModel(kTrimmedModelId);
    EXPECT_EQ(particles.GetGroupCount(), 13) << "a model with only its exhausts gets only the fire";
    ASSERT_NE(player->m_smokeGroups[2], nullptr);
    // The exhausts take placeholders 0 and 1 and the wheels follow, so wheel 2 smokes at 2 + 2 =
    // 4.
    EXPECT_EQ(player->m_smokeGroups[2]->m_nPlaceholder, 4);
    EXPECT_EQ(player->m_smokeGroups[2]->m_nSystemId, tools::kDemoPlayerSmokeId);

    player->m_smokeIntensity[2] = 40;
    // Deliberately above the range: the emitter must receive 100, while the 40 of the smoke passes
    // through unchanged.
    player->m_nFireIntensity = 150;
    // The intensities reach the emitters in the model's update, so they have to be set before this
    // call.
    Place(*player, 1);
    EXPECT_EQ(player->m_smokeGroups[2]->m_nIntensity, 40);
    EXPECT_EQ(player->m_fireGroups[1]->m_nIntensity, 100);
    player.reset();
    trimmed.reset();
    EXPECT_EQ(particles.GetGroupCount(), 0);
}

TEST_F(CarModelTest, TyreMarksComeFromThePoolAndAWheelWithoutOneMarksNothing)
{
    CTrailManager* pool = libTrails(kTyreMarkPool);
    ASSERT_EQ(pool->GetTrailCount(), 4);
    auto first = NewModel();
    auto second = NewModel();
    CCar car(nullptr);
    car.m_wheelSurface[1] = 9;
    car.m_wheelSurface[2] = 8;
    car.m_driftFront = 0.2f;
    car.m_nFlags = CCarBase::kFlagFrontSliding;
    // The first model to update takes all four trails, so the order of these two calls decides
    // which car goes without.
    first->UpdateCarTireTrails(&car, 50.f, 0, 1);
    second->UpdateCarTireTrails(&car, 50.f, 0, 1);
    struct Expect
    {
        int wheel;
        uint32_t alpha;
    };
    // Both front wheels share the drift and the sliding flag, so 153 against 50 comes from the
    // surface 9 under wheel 1. Surface 8 under wheel 2 makes no difference: it marks at 255 like
    // wheel 3.
    for (const Expect e : {Expect{0, 153}, Expect{1, 50}, Expect{2, 255}, Expect{3, 255}})
    {
        CTrail* t = first->GetTireTrail(e.wheel);
        ASSERT_NE(t, nullptr) << e.wheel;
        EXPECT_EQ(t->GetColor() >> 24, e.alpha) << e.wheel;
        EXPECT_EQ(t->GetPointCount(), 1) << e.wheel;
        EXPECT_EQ(second->GetTireTrail(e.wheel), nullptr) << "the pool has only four";
    }
    const Vector3d& rearLeft = first->GetTireTrail(2)->GetLastPosition();
    EXPECT_FLOAT_EQ(rearLeft.z, 0.f);
    EXPECT_GT(rearLeft.y, 100.f) << "the rear tyre's contact point";

    // Empties the trail but does not give it back: the model still holds it, which the next line
    // relies on.
    first->ResetCarTireTrails();
    EXPECT_EQ(first->GetTireTrail(0)->GetPointCount(), 0);
    // Destroying the model returns its trails to the pool, and the second car picks them up at its
    // next update without being told.
    first.reset();
    second->UpdateCarTireTrails(&car, 50.f, 0, 0);
    for (int w = 0; w < 4; ++w)
        EXPECT_NE(second->GetTireTrail(w), nullptr) << "given back and taken again";
}

TEST_F(CarModelTest, TheTintFollowsTheRoadColourFasterWithSpeed)
{
    CarSceneObject model(0, 0);
    CCar car(nullptr);
    car.SetCarSceneObject(&model);
    // The four wheels get the same colour, so the result does not depend on how they are combined.
    for (uint32_t& c : car.m_wheelColour)
        c = 0x00000000u;
    car.UpdateRoadSurface(0, 0);
    EXPECT_FLOAT_EQ(model.GetAmbientColor()[0], 0.f) << "a new surface colour is taken at once";
    for (uint32_t& c : car.m_wheelColour)
        c = 0xFF804000u;
    // Names the base class's version, so an override in CCar is not run.
    car.CCarBase::UpdateRoadSurface(1, 0);
    EXPECT_FLOAT_EQ(model.GetAmbientColor()[0], 0.f) << "keepColour only moves the target";

    model.SetCarAlphaLevel(0.5f);
    // Speed sets the size of the step: 5 moves the first channel by 0.035 and 200 by 0.35, which
    // makes 0.385 after both. The third channel's target, 64 / 255 or about 0.251, is passed on
    // the way, so it is held there.
    model.UpdateCarAmbientColor(5.f);
    EXPECT_NEAR(model.GetAmbientColor()[0], 0.035f, 1e-6f);
    model.UpdateCarAmbientColor(200.f);
    EXPECT_NEAR(model.GetAmbientColor()[0], 0.385f, 1e-6f);
    EXPECT_NEAR(model.GetAmbientColor()[2], 64.f / 255.f, 1e-6f) << "stops at the target";

    // The tint and the alpha are also written into the library's shader presets. Preset 22 takes
    // both, 31 keeps an ambient of 1, and 33 takes the alpha in its colour.
    ShaderMgr& presets = *g_pLib3D->m_pShaderMgr;
    const float* body = presets.GetShader(22)->GetMaterial()->GetAmbient();
    EXPECT_NEAR(body[0], 0.385f, 1e-6f);
    EXPECT_FLOAT_EQ(body[3], 0.5f);
    EXPECT_FLOAT_EQ(presets.GetShader(31)->GetMaterial()->GetAmbient()[0], 1.f);
    EXPECT_FLOAT_EQ(presets.GetShader(33)->GetColor()[3], 0.5f);
}

TEST_F(CarModelTest, AModelWithoutTheOptionalMeshesAndPivotsDrawsWhatItHas)
{
    auto model = NewModel(kTrimmedModelId, CarSceneObject::kRolePlayer);
    ASSERT_EQ(model->GetMeshCount(), 8);
    PlaceCamera(Vector3d(600.f, 0.f, 70.f), Vector3d(0.f, 0.f, 70.f));
    BeginFrame();
    // Set by hand from the camera, so the camera must already be placed: this copies the view
    // matrix as it is now.
    model->m_shadowMatrix = *g_pLib3D->m_pCamera->GetViewMatrix();
    // Goes through all the levels from 0 to 5 and each draw call, so a lookup of a mesh or pivot
    // that is not there would show as a failed check or a GL error.
    for (int level = 0; level <= 5; ++level)
    {
        Place(*model, level);
        // Every flag bit is on, so the parts drawn only under a flag are tried too.
        DrawCar(*model, false, 0xFFFFFFFFu);
        model->RenderCarTransparentObjects(Vector3d(), 4, 0.f, 0.f, kHalfPi, 0xFFFFFFFFu);
        model->RenderCarWheelPlanes(4, 0.f, 0.f);
        model->RenderCarShadow(Vector3d(0.f, 0.f, 10000.f), 0, false, true);
        model->RenderGhostCar(Vector3d(), 4, 0.f, 0.f, kHalfPi, 0);
        model->RenderCarHood(0.f);
        model->RenderCarFloorReflection();
    }
    EndFrame();
    EXPECT_EQ(FailedChecks(), 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(CarModelTest, TheCarPassShowsThePaintAndTheReflectedPassDropsTheEnvironmentMap)
{
    auto model = NewModel();
    OVERLAY_COLOR red = kRed;
    model->LoadColor(0, &red);

    // From the side: the painted flank.
    PlaceCamera(Vector3d(600.f, 0.f, 70.f), Vector3d(0.f, 0.f, 70.f));
    BeginFrame();
    Place(*model, 1);
    DrawCar(*model);
    EndFrame();
    EXPECT_LE(ColourDistance(Pixel(racetest::kScreenW / 2, racetest::kScreenH / 2), kRedRGB), 2);

    // From above: the roof wears the reflection map too, unless reflected.
    PlaceCamera(Vector3d(0.f, 300.f, 900.f), Vector3d(0.f, 0.f, 0.f));
    // Each channel is multiplied and divided by 255: 200 x 176 gives 138 (8A), 30 x 200 gives 23
    // (17) and 30 x 224 gives 26 (1A).
    const uint32_t roof = 0x8A171A; // red x the reflection texture (176, 200, 224)
    BeginFrame();
    Place(*model, 1);
    DrawCar(*model);
    EndFrame();
    EXPECT_LE(ColourDistance(Pixel(racetest::kScreenW / 2, racetest::kScreenH / 2), roof), 3);
    BeginFrame();
    Place(*model, 1);
    // The camera and the level are as before, so the change back to plain red comes from the
    // reflected switch.
    DrawCar(*model, true);
    EndFrame();
    EXPECT_LE(ColourDistance(Pixel(racetest::kScreenW / 2, racetest::kScreenH / 2), kRedRGB), 2);

    // Level 5 draws nothing: the white clear colour stays.
    BeginFrame();
    Place(*model, 5);
    DrawCar(*model);
    EndFrame();
    EXPECT_EQ(Pixel(racetest::kScreenW / 2, racetest::kScreenH / 2), 0xFFFFFFu);

    // Brake lights only with the brake flag.
    BeginFrame();
    Place(*model, 1);
    // Cleared after the car is placed, so the count covers only the transparent pass. It need not
    // be cleared again, as the first call must add nothing.
    g_pLib3D->m_nPolys = 0;
    model->RenderCarTransparentObjects(Vector3d(), 4, 0.f, 0.f, kHalfPi, 0);
    EXPECT_EQ(g_pLib3D->m_nPolys, 0);
    model->RenderCarTransparentObjects(Vector3d(), 4, 0.f, 0.f, kHalfPi, CarSceneObject::kFlagBrakeLights);
    EXPECT_EQ(g_pLib3D->m_nPolys, 4);
    EndFrame();
}

TEST_F(CarModelTest, TwoModelsReboundInReverseOrderOnANewContextEachDrawTheirOwnPaint)
{
    auto red = NewModel();
    auto blue = NewModel();
    OVERLAY_COLOR r = kRed, b = kBlue;
    // The cars use slots 0 and 1, so each has its own painted texture; in one slot the second
    // paint would replace the first.
    red->LoadColor(0, &r);
    blue->LoadColor(1, &b);
    // Two cars 300 cm apart seen from above.
    auto drawBoth = [&]()
    {
        // The camera stands at x = 150, halfway between the cars at 0 and 300, which puts the
        // roofs at equal distances from the middle of the screen.
        PlaceCamera(Vector3d(150.f, 400.f, 1400.f), Vector3d(150.f, 0.f, 0.f));
        BeginFrame();
        Place(*red, 1, 0.f);
        DrawCar(*red);
        Place(*blue, 1, 300.f);
        DrawCar(*blue);
        EndFrame();
    };
    // Each roof about 16 pixels to one side of the middle.
    const int left = racetest::kScreenW / 2 - 16, right = racetest::kScreenW / 2 + 16;
    const int y = racetest::kScreenH / 2;
    drawBoth();
    const uint32_t leftRoof = Pixel(left, y), rightRoof = Pixel(right, y);
    // With similar colours the final comparison would pass even if the cars had swapped paints.
    ASSERT_GT(ColourDistance(leftRoof, rightRoof), 100) << "two paints to tell apart";

    // GL names and state from the old context mean nothing in the new one, so the fixed state is
    // set up again and the library's remembered state and bindings are dropped. Otherwise it could
    // skip a call it believes already made.
    ASSERT_TRUE(egl->Recreate());
    Lib3D::InitFixedGLState();
    Lib3D::SetFrontFaceCW();
    g_pLib3D->InvaliadateRenderState();
    g_pLib3D->ForgetTexBindings();
    // The order matters: textures and models let go of their old names first, then the textures
    // come back, and only then do the models bind again.
    g_pTexLib->OnPause();
    red->UnbindObject();
    blue->UnbindObject();
    g_pTexLib->OnResume();
    blue->BindObject(); // the new context hands the first model's old names to the second
    red->BindObject();
    drawBoth();
    // Each side is compared with its own colour from before, so a car drawn with the other's
    // buffers or paint fails here.
    EXPECT_LE(ColourDistance(Pixel(left, y), leftRoof), 2);
    EXPECT_LE(ColourDistance(Pixel(right, y), rightRoof), 2);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace
