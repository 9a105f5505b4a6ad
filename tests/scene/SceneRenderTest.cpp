// Scene rendering: the frustum and the culling decisions, fog and clip values,
// the road reflection's strength, the speed effect, the wrap-around order
// distance, the ideal line's colours, the sky and reflection pass and a whole
// frame of the demo race against a reference the test draws itself from the
// same known geometry.
#include "DemoRaceScene.h"
#include "RaceFixture.h"

#include "Lib3D/CCamera.h"
#include "Lib3D/CTrail.h"
#include "Lib3D/CTrailManager.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/Shader/Shader.h"
#include "Lib3D/Shader/ShaderMgr.h"
#include "Lib3D/StaticRenderGroup.h"
#include "app/AppLog.h"
#include "app/AppShell.h"
#include "car/CCar.h"
#include "car/CWeatherManager.h"
#include "career/DeviceConfig.h"
#include "game/Game.h"
#include "game/TrailPools.h"
#include "scene/CarSceneObject.h"
#include "scene/NavLineGraphic.h"
#include "scene/Scene.h"
#include "scene/StaticSceneObject.h"

#include "DemoCarModel.h"
#include "DemoRace.h"

#include <GLES/gl.h>

#include <array>
#include <cmath>
#include <vector>

namespace
{
using racetest::ColourDistance;
using racetest::kScreenH;
using racetest::kScreenW;

// Only the first triple shows in these tests: Paint reads rgb[0], and 200, 30, 30 is the 0xC81E1E
// that the view test looks for on the player's car.
const OVERLAY_COLOR kRed = {{{200, 30, 30}, {0, 0, 0}, {137, 171, 183}}};
const OVERLAY_COLOR kBlue = {{{20, 40, 210}, {0, 0, 0}, {137, 171, 183}}};
// The reference mixes this share of sky into road and ground, so it must equal the strength the
// scene applies, which the sky test checks as 0.3.
constexpr float kReflectionAlpha = 0.3f;

struct Rgb
{
    float r, g, b;
};

// Takes 0xRRGGBB and ignores the top byte. 0xB0C8E0 gives 176/255, 200/255 and 224/255.
Rgb FromHex(uint32_t c)
{
    return {static_cast<float>((c >> 16) & 0xFF) / 255.f, static_cast<float>((c >> 8) & 0xFF) / 255.f,
            static_cast<float>(c & 0xFF) / 255.f};
}

// With t = 0 the result is a, with t = 1 it is b. This equals blending b over a with alpha t, so
// the reference can draw a reflected surface in one opaque pass.
Rgb Mix(Rgb a, Rgb b, float t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Rgb Times(Rgb a, Rgb b)
{
    return {a.r * b.r, a.g * b.g, a.b * b.b};
}

// Reads the first of the three colour triples and leaves the other two unused.
Rgb Paint(const OVERLAY_COLOR& c)
{
    return {c.rgb[0][0] / 255.f, c.rgb[0][1] / 255.f, c.rgb[0][2] / 255.f};
}

// Flat-coloured geometry drawn with plain GL in the frame's projection and
// camera: the reference a scene frame is compared with.
class Reference
{
public:
    // Takes its projection and view from g_pLib3D, so the camera must already be placed as it was
    // for the frame under comparison. Everything that could change a flat colour (textures,
    // lighting, fog, alpha test, colour arrays) is switched off first.
    Reference()
    {
        Lib3D& core = *g_pLib3D;
        glDisable(GL_SCISSOR_TEST);
        glViewport(0, 0, kScreenW, kScreenH);
        glClearColor(1.f, 1.f, 1.f, 1.f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // Unit 0 comes last so that it is the active unit, for both server and client state, when
        // the loop ends.
        for (GLenum unit : {GL_TEXTURE1, GL_TEXTURE0})
        {
            glActiveTexture(unit);
            glDisable(GL_TEXTURE_2D);
            glClientActiveTexture(unit);
            glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        }
        glDisable(GL_LIGHTING);
        glDisable(GL_FOG);
        glDisable(GL_CULL_FACE);
        glDisable(GL_ALPHA_TEST);
        glDisableClientState(GL_COLOR_ARRAY);
        glDisableClientState(GL_NORMAL_ARRAY);
        glEnableClientState(GL_VERTEX_ARRAY);
        // With a buffer bound, glVertexPointer would take its pointer as an offset into that
        // buffer. Quad passes the address of a local array, so no buffer may be bound.
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        Matrix projection;
        projection.SetPerspective(core.m_fFOV, core.m_fAspect, core.m_fNearClip, core.m_fFarClip);
        Load(GL_PROJECTION, projection);
        // Kept as a copy because Place combines it with each object's matrix and Unplace returns
        // to it.
        m_view = *core.m_pCamera->GetViewMatrix();
        Load(GL_MODELVIEW, m_view);
    }
    // The plain GL calls of this class go round g_pLib3D, so the states and texture bindings it
    // remembers no longer match GL. Both are dropped here, before the next scene frame relies on
    // them.
    ~Reference()
    {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        g_pLib3D->InvaliadateRenderState();
        g_pLib3D->ForgetTexBindings();
    }

    // Objects drawn until Unplace are in local coordinates: the matrix turns them by yaw about z,
    // moves them to at, and the view matrix is multiplied on the left. Each call starts again from
    // m_view, so placements do not add up.
    void Place(const Vector3d& at, float yaw)
    {
        Matrix m;
        m.DefRotateZ(yaw);
        m.SetTranslation(at.x, at.y, at.z);
        Matrix mv;
        mv.SetMult(&m_view, &m);
        Load(GL_MODELVIEW, mv);
    }
    void Unplace() { Load(GL_MODELVIEW, m_view); }

    // The corners must follow the outline of the quad, since they are drawn as a triangle fan
    // around c[0]. Their direction does not matter because face culling is off.
    void Quad(const std::array<Vector3d, 4>& c, Rgb colour, float alpha = 1.f)
    {
        const float v[] = {c[0].x, c[0].y, c[0].z, c[1].x, c[1].y, c[1].z,
                           c[2].x, c[2].y, c[2].z, c[3].x, c[3].y, c[3].z};
        if (alpha < 1.f)
        {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            // A translucent quad tests against the depth buffer but does not write to it, so a
            // second one at the same height still blends over the first.
            glDepthMask(GL_FALSE);
        }
        glColor4f(colour.r, colour.g, colour.b, alpha);
        glVertexPointer(3, GL_FLOAT, 0, v);
        glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    }

    // Faces of an axis box: bits 1 -x, 2 +x, 4 -y, 8 +y, 16 -z, 32 +z; the top
    // face may take its own colour.
    void Box(const Vector3d& lo, const Vector3d& hi, Rgb colour, int faces = 63, const Rgb* top = nullptr)
    {
        // The bits of k choose the corner: 1 for high x, 2 for high y, 4 for high z. Corner 5 is
        // therefore (hi.x, lo.y, hi.z).
        auto p = [&](int k)
        { return Vector3d(k & 1 ? hi.x : lo.x, k & 2 ? hi.y : lo.y, k & 4 ? hi.z : lo.z); };
        // The rows are in the order of the face bits, so row f belongs to bit 1 << f. Row 5 holds
        // corners 4, 6, 7 and 5, which all have the z bit set: the top face. Within a row the
        // corners run around the face, as Quad needs.
        const int sides[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1},
                                 {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
        for (int f = 0; f < 6; ++f)
        {
            if (faces & (1 << f))
                Quad({p(sides[f][0]), p(sides[f][1]), p(sides[f][2]), p(sides[f][3])},
                     f == 5 && top ? *top : colour);
        }
    }

    void Depth(bool write) { glDepthMask(write ? GL_TRUE : GL_FALSE); }

private:
    // GL reads matrices column by column, so the matrix is transposed before loading. The mode
    // always ends as GL_MODELVIEW, also after the projection was loaded.
    static void Load(GLenum mode, const Matrix& m)
    {
        const Matrix t = m.Transpose();
        glMatrixMode(mode);
        glLoadMatrixf(t.m);
        glMatrixMode(GL_MODELVIEW);
    }
    Matrix m_view;
};

class SceneRenderTest : public racetest::RaceFixture
{
protected:
    // Both cars are ahead of the camera that RenderFrame places, which looks towards negative y.
    // The red car is index 0, the player's; the blue one stands 600 further on and 250 to the
    // side.
    static racetest::DemoRaceSpec TwoCars()
    {
        racetest::DemoRaceSpec spec;
        spec.cars = {{Vector3d(6000.f, 0.f, 0.f), 0.f, kRed}, {Vector3d(5750.f, -600.f, 0.f), 0.f, kBlue}};
        return spec;
    }

    // A frame of the scene from behind the player's car.
    void RenderFrame(Scene& scene)
    {
        // The camera is placed before anything is drawn and stays there afterwards, so a Reference
        // built after this call sees the same view.
        PlaceCamera(Vector3d(6000.f, 1400.f, 600.f), Vector3d(6000.f, -200.f, 60.f));
        BeginFrame();
        // The car matrices are brought up to date before Render, so that a test may change the
        // cars between two frames.
        scene.UpdateCarsMatrices(false);
        scene.Render();
        EndFrame();
    }

    // The same geometry with flat colours.
    void RenderReference(const racetest::DemoRaceSpec& spec, bool reflection)
    {
        const Rgb sky = FromHex(tools::kDemoSkyColour);
        // With 0 the mixes below return the plain road and ground colours, which gives the
        // reference without reflection.
        const float reflected = reflection ? kReflectionAlpha : 0.f;
        Reference ref;
        const Vector3d eye = g_pLib3D->m_pCamera->GetPos();
        const float h = tools::kDemoSkyHalf;
        ref.Depth(false);
        // The sky box moves with the eye in all three axes and reaches 500 below it. The faces 1 +
        // 2 + 4 + 8 + 32 = 47 leave out the floor, bit 16.
        ref.Box(Vector3d(eye.x - h, eye.y - h, eye.z - 500.f),
                Vector3d(eye.x + h, eye.y + h, eye.z - 500.f + h), sky, 1 | 2 | 4 | 8 | 32);
        ref.Depth(true);
        const float g = tools::kDemoGroundHalf;
        // The ground lies 5 below the road, so the depth test lets the road ring win wherever both
        // cover a pixel.
        ref.Quad({Vector3d(-g, -g, -5.f), Vector3d(g, -g, -5.f), Vector3d(g, g, -5.f), Vector3d(-g, g, -5.f)},
                 Mix(FromHex(tools::kDemoGroundColour), sky, reflected));
        const Rgb road = Mix(FromHex(tools::kDemoRoadColour), sky, reflected);
        // The road is a flat ring of 48 quads of 7.5 degrees each. The last one ends at the full
        // circle, where the first began, so the ring closes.
        for (int k = 0; k < 48; ++k)
        {
            const float a0 = 2.f * 3.14159265f * static_cast<float>(k) / 48.f;
            const float a1 = 2.f * 3.14159265f * static_cast<float>(k + 1) / 48.f;
            const float ri = tools::kDemoRoadInner, ro = tools::kDemoRoadOuter;
            ref.Quad({Vector3d(ri * std::cos(a0), ri * std::sin(a0), 0.f),
                      Vector3d(ro * std::cos(a0), ro * std::sin(a0), 0.f),
                      Vector3d(ro * std::cos(a1), ro * std::sin(a1), 0.f),
                      Vector3d(ri * std::cos(a1), ri * std::sin(a1), 0.f)},
                     road);
        }
        for (int k = 0; k < spec.barriers; ++k)
        {
            // The position comes from the same helper for any index and count. The boxes stay
            // parallel to the axes, 300 by 80 and 90 high, with no turn of their own.
            const Vector3d at = racetest::BarrierPosition(k, spec.barriers);
            ref.Box(at + Vector3d(-150.f, -40.f, 0.f), at + Vector3d(150.f, 40.f, 90.f),
                    FromHex(tools::kDemoBarrierColour));
        }
        const Rgb dark = FromHex(0x202020);
        const Rgb reflectionMap = FromHex(0xB0C8E0);
        for (size_t k = 0; k < spec.cars.size(); ++k)
        {
            const racetest::DemoRaceCar& car = spec.cars[k];
            ref.Place(car.trackPos, car.yaw);
            const float w = tools::kDemoCarHalfWidth, f = tools::kDemoCarFront, r = tools::kDemoCarRear;
            // The player's car gets two shadow layers and the others one. At alpha 0.5 one layer
            // leaves half of the road's colour and two leave a quarter. The quads lie 1 above the
            // road so that they pass the depth test.
            for (int shadow = 0; shadow < (k == 0 ? 2 : 1); ++shadow)
                ref.Quad(
                    {Vector3d(-w, -f, 1.f), Vector3d(w, -f, 1.f), Vector3d(w, r, 1.f), Vector3d(-w, r, 1.f)},
                    Rgb{0.f, 0.f, 0.f}, 0.5f);
            const Rgb paint = Paint(car.paint);
            // The roof is the paint multiplied by the reflection map's colour: red 200 times
            // 176/255 gives about 138. The sides of the body keep the plain paint.
            const Rgb roof = Times(paint, reflectionMap);
            ref.Box(Vector3d(-w, -f, 22.f), Vector3d(w, r, tools::kDemoCarRoof), paint, 63, &roof);
            // The underside is set in by 5 all round and ends at 22, where the body starts. Faces
            // 31 leave out the top, which the body covers.
            ref.Box(Vector3d(-w + 5.f, -f + 5.f, 16.f), Vector3d(w - 5.f, r - 5.f, 22.f), dark, 31);
            // Four wheels: each box is 20 wide, 64 long and 64 high, standing on the road.
            for (const float x : {-78.f, 78.f})
                for (const float y : {-130.f, 125.f})
                    ref.Box(Vector3d(x - 10.f, y - 32.f, 0.f), Vector3d(x + 10.f, y + 32.f, 64.f), dark);
            ref.Unplace();
        }
    }

    // Share of pixels further than 16 apart in some channel.
    static float Differing(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
    {
        int n = 0;
        // Walks over RGBA pixels of four bytes each. Both images must have the same size, since b
        // is read at the indices of a.
        for (size_t i = 0; i + 3 < a.size(); i += 4)
        {
            for (int c = 0; c < 3; ++c)
            {
                if (std::abs(static_cast<int>(a[i + c]) - static_cast<int>(b[i + c])) > 16)
                {
                    ++n;
                    // One channel is enough, so the pixel is counted once however many channels
                    // differ. Alpha is not compared.
                    break;
                }
            }
        }
        return static_cast<float>(n) / static_cast<float>(a.size() / 4);
    }

    int FailedChecks() const { return log->Count(kLogTag, kFailedCheckText); }
};

// The frame and the references are drawn on the same surface, so each picture is read back before
// the next one is drawn. The camera from RenderFrame serves all three.
TEST_F(SceneRenderTest, AFrameOfTheDemoRaceMatchesItsReferenceGeometry)
{
    const racetest::DemoRaceSpec spec = TwoCars();
    racetest::DemoRaceScene race(spec);
    RenderFrame(*race.scene);
    const std::vector<uint8_t> frame = egl->ReadRGBA();
    RenderReference(spec, true);
    const std::vector<uint8_t> reference = egl->ReadRGBA();
    EXPECT_LT(Differing(frame, reference), 0.02f);
    // Without the reflection the road would be darker: the comparison can tell.
    RenderReference(spec, false);
    EXPECT_GT(Differing(frame, egl->ReadRGBA()), 0.1f);
    EXPECT_EQ(FailedChecks(), 0);
}

TEST_F(SceneRenderTest, TheSkyDrawsFirstAndItsReflectionBlendsOnlyOverTheRoadAndGround)
{
    const Rgb sky = FromHex(tools::kDemoSkyColour);
    // The reverse of FromHex. It rounds to the nearest step, so a colour that went through floats
    // comes back unchanged.
    auto hex = [](Rgb c)
    {
        return static_cast<uint32_t>(std::lround(c.r * 255.f)) << 16 |
               static_cast<uint32_t>(std::lround(c.g * 255.f)) << 8 |
               static_cast<uint32_t>(std::lround(c.b * 255.f));
    };
    const int roadX = kScreenW / 2, roadY = kScreenH - 10; // under the camera, ahead of the cars
    {
        // The inner scope ends this race before the one with the flat sky is built.
        racetest::DemoRaceScene race(TwoCars());
        RenderFrame(*race.scene);
        EXPECT_EQ(Pixel(kScreenW / 2, 2), tools::kDemoSkyColour);
        // The blended road may be off by 2 from rounding, while the sky above is compared exactly
        // because nothing is blended over it.
        EXPECT_LE(ColourDistance(Pixel(roadX, roadY), hex(Mix(FromHex(tools::kDemoRoadColour), sky, 0.3f))),
                  2);
        EXPECT_FLOAT_EQ(g_pLib3D->m_fReflectionAlphaApplied, 0.3f);
        EXPECT_FLOAT_EQ(g_pLib3D->m_pShaderMgr->GetShader(17)->GetColor()[3], 0.3f);
    }
    // A sky model without a reflective group draws with preset 16 and gives
    // the road no reflection.
    racetest::DemoRaceSpec flat = TwoCars();
    flat.reflectiveSky = false;
    racetest::DemoRaceScene race(flat);
    RenderFrame(*race.scene);
    EXPECT_EQ(Pixel(kScreenW / 2, 2), 0xFFFFFFu) << "no sky above the horizon";
    // With no reflection this is the plain road colour, so a smaller tolerance is enough than for
    // the blended road.
    EXPECT_LE(ColourDistance(Pixel(roadX, roadY), tools::kDemoRoadColour), 1);
    EXPECT_EQ(FailedChecks(), 0);
}

TEST_F(SceneRenderTest, CullingVisitsTheCarsOfTheRaceAndKeepsTheTopOfTheTreeAtItsDetail)
{
    racetest::DemoRaceSpec spec = TwoCars();
    // Without barriers the visit counts below depend only on the road, the ground, the chain and
    // the cars.
    spec.barriers = 0;
    racetest::DemoRaceScene race(spec);
    Scene& scene = *race.scene;
    // A chain below the ground: depth 1, 2 and 3, all far from the camera.
    std::vector<StaticSceneObject*> chain;
    SceneObject* parent = scene.m_pObjects[1];
    // The child list is created with room for one before the child is added; each link of the
    // chain does the same for the next.
    parent->CreateChildList(1);
    for (int depth = 1; depth <= 3; ++depth)
    {
        auto* o = new StaticSceneObject(static_cast<int>(tools::kDemoBarrierId), 0);
        ASSERT_EQ(o->Load(0), 0);
        o->m_bTrackObject = 1;
        o->m_worldMatrix.LoadIdentity();
        // The links stand at y = -40000, -50000 and -60000. Seen from the camera at y = 1400 that
        // makes about 41400, 51400 and 61400.
        o->m_worldMatrix.SetTranslation(6000.f, -30000.f - 10000.f * static_cast<float>(depth), 0.f);
        o->UpdatePositionFromMatrix();
        o->CreateChildList(1);
        parent->AddChildObject(o);
        race.AddObject(o);
        chain.push_back(o);
        parent = o;
    }
    // A model beyond the race's car count is no car of the race.
    auto* stray = new CarSceneObject(static_cast<int>(tools::kDemoCarModelId), 5);
    scene.m_carModels[5] = stray;
    // Set as a marker: if culling visited this model, it could change the flag, so the value 1
    // left at the end supports that it was skipped.
    stray->m_bVisible = 1;

    PlaceCamera(Vector3d(6000.f, 1400.f, 600.f), Vector3d(6000.f, -200.f, 60.f));
    // The planes come from the camera, so they are built after it is placed and before the culling
    // that uses them.
    scene.BuildViewFrustum();
    // Every plane is normalised.
    for (const float* p : scene.m_frustumPlanes)
        EXPECT_NEAR(p[0] * p[0] + p[1] * p[1] + p[2] * p[2], 1.f, 1e-4f);
    const float lod0 = 35000.f, far = 50000.f, lod1 = 45000.f;
    // The limits are stored squared, so the plain distances are multiplied by themselves here.
    scene.m_lodFarClipSq[0] = lod0 * lod0;
    scene.m_lodFarClipSq[1] = lod1 * lod1;
    scene.m_lodFarClipSq[2] = far * far;
    scene.UpdateFrustumCull();
    // Road and ground, then depth 1 (kept) and depth 2 (visited and culled), then the two cars:
    // six in all.
    EXPECT_EQ(scene.m_nCullVisited, 2 + 2 + 2)
        << "road, ground, the chain down to the culled object and the two cars; no stray model";
    EXPECT_EQ(stray->m_bVisible, 1) << "never visited";
    // ~41400 cm: depth 1 keeps its level; depth 2 at ~51400 beyond the far limit
    // goes, and its child is not visited.
    EXPECT_EQ(chain[0]->m_bVisible, 1);
    EXPECT_EQ(chain[1]->m_bVisible, 0);
    EXPECT_EQ(chain[2]->m_bVisible, 0);

    // Group bit 1 exempts an object from distance culling.
    chain[1]->m_nGroup = SceneObject::kGroupNoCulling;
    // Depth 2 is now kept at 51400, so the walk goes on to its child, which fails on its own
    // distance of 61400.
    scene.UpdateFrustumCull();
    EXPECT_EQ(chain[1]->m_bVisible, 1);
    EXPECT_EQ(chain[2]->m_bVisible, 0) << "depth 3 beyond the detail-1 limit";
    // Nearer limits: depth 2 falls between detail 0 and the far limit: level 1.
    chain[1]->m_nGroup = 0;
    // Raising this limit from 50000 to 60000 is enough to bring depth 2 back at 51400, although
    // the entry before it stays at 45000.
    scene.m_lodFarClipSq[2] = 60000.f * 60000.f;
    scene.UpdateFrustumCull();
    EXPECT_EQ(chain[1]->m_bVisible, 1);
    EXPECT_EQ(chain[1]->GetLOD(), 0) << "one detail level only: level 1 is limited to level 0";

    // Behind the camera: culled by the planes.
    chain[0]->m_worldMatrix.SetTranslation(6000.f, 20000.f, 0.f);
    chain[0]->UpdatePositionFromMatrix();
    scene.UpdateFrustumCull();
    EXPECT_EQ(chain[0]->m_bVisible, 0);
    // The chain is cut at its first link, so it adds one visit instead of two.
    EXPECT_EQ(scene.m_nCullVisited, 2 + 1 + 2);
}

TEST_F(SceneRenderTest, FogAndClipsFollowTheWeather)
{
    Scene scene;
    struct Case
    {
        int type;
        int intensity;
        bool always;
        bool on;
        float start, end;
        uint8_t colour[3];
        float density;
        int fogType;
        bool rainClips;
    };
    // The type 1 rows show the slope: each unit of k takes 1.2 from the colour and adds 0.000001
    // to the density. At k = 50 that is 200 - 60 = 140 and 0.00001 + 0.00005 = 0.00006. Type 2
    // keeps its colour at full intensity.
    const Case cases[] = {
        {0, 0, false, false, 0.07f, 0.98f, {200, 200, 200}, 0.00001f, 2, false},
        {0, 0, true, true, 0.07f, 0.98f, {200, 200, 200}, 0.00001f, 2, false},
        {1, 0, false, true, 0.7f, 0.95f, {200, 200, 200}, 0.00001f, 4, true},
        {1, 2098, false, true, 0.7f, 0.95f, {140, 140, 140}, 0.00006f, 4, true}, // k = 50
        {1, 4195, false, true, 0.7f, 0.95f, {80, 80, 80}, 0.00011f, 4, true},    // k = 100
        {2, 4195, false, true, 0.5f, 1.f, {220, 220, 220}, 0.00011f, 4, true},
    };
    // The setting is static and shared with other tests, so its value is saved here and put back
    // after the loop.
    const uint8_t always = DeviceConfig::s_EnableFogAlways;
    for (const Case& c : cases)
    {
        DeviceConfig::s_EnableFogAlways = c.always;
        const Scene::FogSetting f = scene.ComputeFog(c.type, c.intensity);
        SCOPED_TRACE(testing::Message() << "type " << c.type << " intensity " << c.intensity);
        EXPECT_EQ(f.on, c.on);
        EXPECT_FLOAT_EQ(f.start, c.start);
        EXPECT_FLOAT_EQ(f.end, c.end);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(f.colour[k], c.colour[k]);
        EXPECT_NEAR(f.density, c.density, 1e-9f);
        EXPECT_EQ(f.type, c.fogType);
        // Detail-0 limit, far limit, detail-1 limit, in that order whatever the weather.
        EXPECT_FLOAT_EQ(f.clips[0],
                        c.rainClips ? DeviceConfig::s_LODFarClipRain0 : DeviceConfig::s_LODFarClip0);
        EXPECT_FLOAT_EQ(f.clips[1],
                        c.rainClips ? DeviceConfig::s_LODFarClipRain2 : DeviceConfig::s_LODFarClip2);
        EXPECT_FLOAT_EQ(f.clips[2],
                        c.rainClips ? DeviceConfig::s_LODFarClipRain1 : DeviceConfig::s_LODFarClip1);
    }
    DeviceConfig::s_EnableFogAlways = always;
}

TEST_F(SceneRenderTest, TheRoadReflectionEasesTowardsTheWeathersStrength)
{
    EXPECT_FLOAT_EQ(InterpolateTo(0.3f, 0.3f, 0.01f), 0.3f);
    // Moves by the given share of the remaining way: 0.3 + (0.8 - 0.3) x 0.01 = 0.305.
    EXPECT_FLOAT_EQ(InterpolateTo(0.3f, 0.8f, 0.01f), 0.305f);
    EXPECT_FLOAT_EQ(InterpolateTo(0.7999f, 0.8f, 0.5f), 0.8f) << "snaps within 0.0002";
    Scene scene;
    scene.m_pWeather = new CWeatherManager();
    Lib3D& core = *g_pLib3D;
    core.m_fReflectionAlpha = 0.3f;
    scene.m_pWeather->m_nIntensity = 900; // w = 90000: heavy weather
    scene.UpdateReflectionAlpha();
    // The first step adds 0.5 x 0.01 = 0.005, the second 0.495 x 0.01 = 0.00495, because it starts
    // from the new value.
    EXPECT_NEAR(core.m_fReflectionAlpha, 0.3f + 0.005f + 0.00495f, 1e-6f) << "two steps a frame";
    EXPECT_FLOAT_EQ(core.m_pShaderMgr->GetShader(17)->GetColor()[3], core.m_fReflectionAlpha);
    // Each step leaves 99 percent of the gap, which falls below the snap distance after some 780
    // steps. Two thousand frames are ample, and the value then equals 0.8.
    for (int i = 0; i < 2000; ++i)
        scene.UpdateReflectionAlpha();
    EXPECT_FLOAT_EQ(core.m_fReflectionAlpha, 0.8f);
    scene.m_pWeather->m_nIntensity = 600; // w = 60000: between the bounds, the target stays
    scene.UpdateReflectionAlpha();
    EXPECT_FLOAT_EQ(core.m_fReflectionAlpha, 0.8f);
    scene.m_pWeather->m_nIntensity = 419; // w = 41900: light weather
    scene.UpdateReflectionAlpha();
    EXPECT_LT(core.m_fReflectionAlpha, 0.8f);
}

TEST_F(SceneRenderTest, TheSpeedEffectWidensTheViewAboveTwoHundred)
{
    racetest::DemoRaceScene race(TwoCars());
    Scene& scene = *race.scene;
    const float percent[8] = {0.4f, 0.45f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.f};
    for (int i = 0; i < 8; ++i)
    {
        // The radii are pixels, cut to whole numbers, and measured from the middle of the screen:
        // entry 7 reaches the edge.
        EXPECT_EQ(scene.m_speedRadiiH[i], static_cast<int>(percent[i] * kScreenW * 0.5f));
        EXPECT_EQ(scene.m_speedRadiiV[i], static_cast<int>(percent[i] * kScreenH * 0.5f));
    }
    CCar& player = *scene.m_cars[0];
    player.m_speed = 260.f;
    scene.m_nRaceState = 8;
    scene.UpdateHighSpeedEffect();
    EXPECT_FLOAT_EQ(scene.m_fSpeedWidening, 0.5f);
    // At 0.5 a call the widening gets to 9 after 18 calls. The remaining calls show that it stays
    // there.
    for (int i = 0; i < 40; ++i)
        scene.UpdateHighSpeedEffect();
    EXPECT_FLOAT_EQ(scene.m_fSpeedWidening, 9.f) << "(260 - 200) x 15 / 100";
    // Works out as 6 x 0.6 / 15 + 0.4 = 0.64; with no widening the same formula would give 1.
    EXPECT_FLOAT_EQ(scene.m_fSpeedFollowFactor, (15.f - 9.f) * 0.6f / 15.f + 0.4f);
    player.m_accLong = 0.5f;
    scene.UpdateHighSpeedEffect();
    EXPECT_FLOAT_EQ(scene.m_fBodyMotionTerm, 2.f);
    player.m_accLong = -0.5f;
    scene.m_nRaceState = 9; // no widening outside the racing state
    scene.UpdateHighSpeedEffect();
    EXPECT_FLOAT_EQ(scene.m_fBodyMotionTerm, 0.f);
    // The widening goes back by one step of 0.5 instead of dropping to zero at once.
    EXPECT_FLOAT_EQ(scene.m_fSpeedWidening, 8.5f);

    short x = 0, y = 0;
    scene.GetIntersectionWithRectangle(7, 0.f, x, y);
    EXPECT_EQ(x, kScreenW / 2 + scene.m_speedRadiiH[7]);
    EXPECT_EQ(y, kScreenH / 2);
    // A quarter turn points up on the screen, so y gets smaller, since screen rows count
    // downwards.
    scene.GetIntersectionWithRectangle(7, 1.5707963f, x, y);
    EXPECT_EQ(x, kScreenW / 2);
    EXPECT_EQ(y, kScreenH / 2 - scene.m_speedRadiiV[7]);
}

TEST_F(SceneRenderTest, TheOrderDistanceWrapsAroundAndIsTakenFromThePlayersCar)
{
    // Places 0 and 11 of 12 are neighbours across the wrap: the smaller of 11 and 12 - 11 counts.
    // Half way round, 2 and 8, both ways give 6, and an empty field gives 0.
    EXPECT_EQ(Scene::OrderDistance(0, 11, 12), 1);
    EXPECT_EQ(Scene::OrderDistance(11, 0, 12), 1);
    EXPECT_EQ(Scene::OrderDistance(2, 8, 12), 6);
    EXPECT_EQ(Scene::OrderDistance(3, 5, 12), 2);
    EXPECT_EQ(Scene::OrderDistance(0, 0, 0), 0);

    racetest::DemoRaceSpec spec = TwoCars();
    spec.cars.push_back({Vector3d(6200.f, -1500.f, 0.f), 0.f, kRed});
    racetest::DemoRaceScene race(spec);
    Scene& scene = *race.scene;
    // The player is deliberately not car 0. It holds place 1 in the order, so the cars at places 2
    // and 0 are both one away.
    scene.m_nPlayerCar = 2;
    scene.m_cars[0]->m_nDistanceOrder = 2;
    scene.m_cars[1]->m_nDistanceOrder = 0;
    scene.m_cars[2]->m_nDistanceOrder = 1;
    PlaceCamera(Vector3d(6000.f, 1400.f, 600.f), Vector3d(6000.f, -200.f, 60.f));
    scene.UpdateCarsMatrices(false);
    scene.PreRenderCars();
    EXPECT_EQ(scene.m_carModels[0]->m_nOrderDistance, 1);
    EXPECT_EQ(scene.m_carModels[1]->m_nOrderDistance, 1);
    EXPECT_EQ(scene.m_carModels[2]->m_nOrderDistance, 0);
    EXPECT_TRUE(scene.m_carModels[2]->m_nRoleFlags & CarSceneObject::kRolePlayer);
    EXPECT_FALSE(scene.m_carModels[0]->m_nRoleFlags & CarSceneObject::kRolePlayer);
    // The draw order: farthest model first.
    for (int i = 0; i + 1 < 3; ++i)
        EXPECT_GE(scene.ModelOf(scene.m_carDrawOrder[i])->m_fCameraDistance,
                  scene.ModelOf(scene.m_carDrawOrder[i + 1])->m_fCameraDistance);
}

TEST_F(SceneRenderTest, TheIdealLineIsColouredBySpeedAboveTheLine)
{
    // Each byte is interpolated on its own and fractions are dropped: half of 0xFF is 127.5 and
    // becomes 0x7F.
    EXPECT_EQ(Scene::InterpolateColor(0x00000000u, 0xFF80FF40u, 50), 0x7F407F20u);
    EXPECT_EQ(Scene::InterpolateColor(0x10203040u, 0x10203040u, 100), 0x10203040u);
    EXPECT_EQ(Scene::InterpolateColor(0x000000FFu, 0x00000000u, 150), 0x00000000u) << "clamped";
    struct Case
    {
        float diff;
        uint32_t colour;
    };
    // Zero lies half way between the colours at -15 and 15: the bytes 0x9D and 0xFF give 0xCE, and
    // 0x07 and 0xFF give 0x83. Below -15 the colour no longer changes.
    const Case cases[] = {{-30.f, 0x009D07u}, {-15.f, 0x009D07u}, {0.f, 0x00CE83u},
                          {15.f, 0x00FFFFu},  {20.f, 0x0080FFu},  {30.f, 0x0000FFu}};
    for (const Case& c : cases)
        EXPECT_EQ(Scene::IdealLineColour(c.diff), c.colour) << c.diff;

    racetest::DemoRaceScene race(TwoCars());
    Scene& scene = *race.scene;
    CCar& player = *scene.m_cars[0];
    player.m_nSection = 5;
    player.m_sectionFraction = 0.5f;
    scene.m_nRaceState = 5;
    scene.UpdateIdealTrajectory();
    EXPECT_EQ(scene.m_pIdealLineTrail, nullptr) << "not before the start";
    scene.m_nRaceState = 8;
    scene.UpdateIdealTrajectory();
    ASSERT_NE(scene.m_pIdealLineTrail, nullptr);
    EXPECT_GE(scene.m_nIdealLineSample, 0);
    EXPECT_GE(player.m_advisedSpeed, 0.f) << "the line's target speed at the player (-1: no place on it)";
    EXPECT_GT(scene.m_pIdealLineTrail->GetPointCount(), 10);
    EXPECT_LE(scene.m_pIdealLineTrail->GetPointCount(), 80);
}

TEST_F(SceneRenderTest, TheIdealLineNeedsATrailFromItsPool)
{
    racetest::DemoRaceScene race(TwoCars());
    // Holding this trail leaves none in the pool for the scene, which must then go without a line
    // even in state 8. It is given back at the end for whoever uses the pool next.
    CTrail* taken = libTrails(kRacingLinePool)->AllocTrail();
    ASSERT_NE(taken, nullptr);
    race.scene->m_nRaceState = 8;
    race.scene->UpdateIdealTrajectory();
    EXPECT_EQ(race.scene->m_pIdealLineTrail, nullptr);
    libTrails(kRacingLinePool)->FreeTrail(taken);
}

TEST_F(SceneRenderTest, TheCarsViewsAndTheRaceDecideWhichCarsAreDrawn)
{
    // The player's car in front of the camera covers the middle of the screen.
    racetest::DemoRaceSpec spec = TwoCars();
    racetest::DemoRaceScene race(spec);
    Scene& scene = *race.scene;
    // Twelve rows below the middle, a point that falls on the player's red paint in the frame
    // drawn first.
    const int x = kScreenW / 2, y = kScreenH / 2 + 12;
    RenderFrame(scene);
    const uint32_t drawn = Pixel(x, y);
    EXPECT_LE(ColourDistance(drawn, 0xC81E1E), 2);
    struct Case
    {
        const char* what;
        int view;
        int state;
        bool out;
        bool shown;
    };
    // View 1 hides the car in state 8 but not in state 10, so the view alone does not decide. The
    // flag for being out hides it even in the follow view.
    const Case cases[] = {
        {"follow view", 4, 8, false, true},     {"interior view", 1, 8, false, false},
        {"front view", 3, 8, false, false},     {"interior view after the finish", 1, 10, false, true},
        {"out of the race", 4, 8, true, false},
    };
    for (const Case& c : cases)
    {
        scene.m_pCamera->m_nView = c.view;
        scene.m_nRaceState = c.state;
        scene.m_cars[0]->m_nFlags = c.out ? CCarBase::kFlagOut : 0;
        // RenderFrame places the same camera each time, so a changed pixel comes from the view,
        // state or flag set above and not from a moved viewpoint.
        RenderFrame(scene);
        EXPECT_EQ(ColourDistance(Pixel(x, y), drawn) <= 2, c.shown) << c.what;
    }
}

} // namespace
