// The in-scene HUD: the starting-grid rows, accent removal, the curve-speed
// labels' opacity, their set-up and the one label a frame, the screen
// projection, the cockpit of a car without one and the rank billboards.
#include "DemoRaceScene.h"
#include "RaceFixture.h"

#include "Lib3D/Lib3D.h"
#include "Lib3D/Sprite.h"
#include "app/AppLog.h"
#include "car/CCar.h"
#include "car/CMap.h"
#include "game/Game.h"
#include "game/MemoryFile.h"
#include "scene/CGameResource.h"
#include "scene/CarSceneObject.h"
#include "scene/NavLine.h"
#include "scene/Scene.h"
#include "scene/StaticSceneObject.h"

#include "DemoRace.h"
#include "SpriteRecordWriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
using racetest::kScreenH;
using racetest::kScreenW;

const OVERLAY_COLOR kGrey = {{{128, 128, 128}, {0, 0, 0}, {137, 171, 183}}};

class SceneHudTest : public racetest::RaceFixture
{
protected:
    static racetest::DemoRaceSpec Cars(int n)
    {
        racetest::DemoRaceSpec spec;
        spec.barriers = 0;
        for (int k = 0; k < n; ++k)
            spec.cars.push_back({Vector3d(6000.f, -500.f * static_cast<float>(k), 0.f), 0.f, kGrey});
        return spec;
    }
    static void Name(CCar& car, const char* name)
    {
        for (size_t i = 0; i <= std::strlen(name); ++i)
            car.m_name[i] = static_cast<unsigned char>(name[i]);
    }
    // The game's font sprite (sprite 3), made from a font record.
    void LoadFont()
    {
        game->m_pSprites = new Sprite*[kSpriteCount]();
        game->m_pSprites[3] = new Sprite();
        MemoryFile file(
            tools::WriteSpriteRecord(tools::MakeFontRecord(tools::kDemoRoadTexture, 96, 10, 4, 6, 1)));
        ASSERT_EQ(game->m_pSprites[3]->loadSprite(&file, 3), 0);
    }
    int FailedChecks() const { return log->Count(kLogTag, kFailedCheckText); }
};

TEST_F(SceneHudTest, TheGridPanelShowsTheRanksAfterTheFirstAndBlanksBeyondTheCars)
{
    racetest::DemoRaceScene race(Cars(12));
    Scene& scene = *race.scene;
    for (int k = 0; k < 12; ++k)
    {
        Name(*scene.m_cars[k], ("Car " + std::to_string(k)).c_str());
        scene.m_rankToCar[k] = 11 - k; // rank 1 is car 11
    }
    scene.m_nPlayerCar = 4; // rank 8
    std::vector<Scene::GridPanelRow> rows = scene.GetStartingGridRows(6);
    ASSERT_EQ(rows.size(), 6u);
    for (int n = 1; n <= 6; ++n)
    {
        const Scene::GridPanelRow& row = rows[static_cast<size_t>(n - 1)];
        EXPECT_EQ(row.rank, std::to_string(6 + n));
        const std::string name = "Car " + std::to_string(11 - (5 + n));
        EXPECT_EQ(row.html, 6 + n == 8);
        EXPECT_EQ(row.name, row.html ? "<font color=\"#FFCC00\">" + name + "</font>" : name);
    }
    // The player's name is text in its HTML field, never markup.
    Name(*scene.m_cars[4], "A<b>&\"</b>");
    EXPECT_EQ(scene.GetStartingGridRows(6)[1].name,
              "<font color=\"#FFCC00\">A&lt;b&gt;&amp;&quot;&lt;/b&gt;</font>");
    scene.m_nCarCount = 9;
    rows = scene.GetStartingGridRows(6);
    EXPECT_EQ(rows[2].rank, "9");
    for (size_t i = 3; i < rows.size(); ++i)
    {
        EXPECT_EQ(rows[i].name, " ");
        EXPECT_EQ(rows[i].rank, " ");
    }
    scene.ShowStartingGrid(0);
    EXPECT_EQ(scene.m_nGridViewStartRank, 0);
}

TEST_F(SceneHudTest, AccentedVowelsLoseTheirAccents)
{
    struct Case
    {
        unsigned short from, to;
    };
    const Case cases[] = {{192, 65},  {194, 65},  {196, 65},  {200, 69},  {203, 69},  {204, 73},  {207, 73},
                          {210, 79},  {212, 79},  {214, 79},  {217, 85},  {220, 85},  {224, 97},  {226, 97},
                          {228, 97},  {232, 101}, {235, 101}, {236, 105}, {239, 105}, {242, 111}, {244, 111},
                          {246, 111}, {249, 117}, {252, 117}, {195, 195}, {197, 197}, {199, 199}, {209, 209},
                          {213, 213}, {227, 227}, {65, 65}};
    std::vector<unsigned short> text;
    for (const Case& c : cases)
        text.push_back(c.from);
    text.push_back(0);
    EXPECT_EQ(RemoveAccentedLetters(text.data()), static_cast<int>(text.size()) - 1);
    for (size_t i = 0; i + 1 < text.size(); ++i)
        EXPECT_EQ(text[i], cases[i].to) << cases[i].from;
    EXPECT_EQ(RemoveAccentedLetters(nullptr), 0);
}

TEST_F(SceneHudTest, CurveLabelsFadeWithSpeedAndDistance)
{
    struct Case
    {
        int speed; // km/h above the label's
        float distance;
        int fade;
    };
    const Case cases[] = {
        {20, 10.f, 0},    // exactly 10 units ahead: hidden
        {20, 17.5f, 127}, // half way in
        {20, 25.f, 255},  {20, 125.f, 255}, {20, 170.f, 127}, {20, 215.f, 0},   {15, 60.f, 255},
        {12, 60.f, 102},  {10, 60.f, 0},    {0, 60.f, -510},  {12, 17.5f, 102}, // the smaller of the two
    };
    for (const Case& c : cases)
        EXPECT_EQ(Scene::CurveLabelFade(c.speed, c.distance), c.fade) << c.speed << " " << c.distance;
}

TEST_F(SceneHudTest, CurveLabelsTakeTheLowestNearbySpeedAndOnlyTheFirstVisibleIsDrawn)
{
    racetest::DemoRaceScene race(Cars(1));
    Scene& scene = *race.scene;
    NavLine& line = *scene.m_racingLines[0];
    const int segments = line.GetSegmentCount();
    ASSERT_GT(segments, 4);
    for (int s = 0; s < segments; ++s)
        line.GetSegment(s)->m_fTargetSpeed = 100.f + 10.f * static_cast<float>(s);
    // Two labels on the road ahead of the car, a third past every segment's reach.
    std::vector<WAYPOINT> wps(2);
    for (size_t i = 0; i < wps.size(); ++i)
    {
        wps[i] = WAYPOINT();
        wps[i].m_nType = Scene::kWaypointCurveLabel;
        const float a = 0.5f + 0.3f * static_cast<float>(i); // rad around the circle
        wps[i].m_pos = Vector3d(6000.f * std::cos(a), 6000.f * std::sin(a), 0.f);
        scene.m_waypointList.push_back(&wps[i]);
    }
    scene.InitCurveSpeedLabels();
    ASSERT_EQ(scene.m_nCurveLabels, 2);
    for (int i = 0; i < 2; ++i)
    {
        const int seg = scene.m_curveLabels[i].m_nSegment;
        int lowest = 100000;
        for (int k = -2; k <= 1; ++k)
            lowest = std::min(lowest, 100 + 10 * (((seg + k) % segments + segments) % segments));
        EXPECT_EQ(scene.m_curveLabels[i].m_nSpeed, lowest) << i;
    }
    // Without the ideal line's position of the player every label hides.
    scene.m_nIdealLineSample = -1;
    scene.m_curveLabels[0].m_bVisible = 1;
    scene.UpdateCurveSpeedLabels();
    EXPECT_EQ(scene.m_curveLabels[0].m_bVisible, 0);

    LoadFont();
    BeginFrame();
    auto drawn = [&](bool first, bool second)
    {
        scene.m_curveLabels[0].m_bVisible = first;
        scene.m_curveLabels[1].m_bVisible = second;
        for (int i = 0; i < 2; ++i)
        {
            scene.m_curveLabels[i].m_nFade = 200;
            scene.m_curveLabels[i].m_screen[0] = 100.f;
            scene.m_curveLabels[i].m_screen[1] = 50.f + 40.f * static_cast<float>(i);
        }
        g_pLib3D->ReInit();
        scene.RenderCurveSpeedLabels();
        return g_pLib3D->Pending2DQuads();
    };
    const int one = drawn(true, false);
    EXPECT_GT(one, 0);
    EXPECT_EQ(drawn(true, true), one) << "one label a frame";
    EXPECT_EQ(drawn(false, false), 0);
    g_pLib3D->ReInit();
    EndFrame();
}

TEST_F(SceneHudTest, PointsProjectOntoTheScreenAndBehindTheCameraAreRefused)
{
    Scene scene;
    PlaceCamera(Vector3d(0.f, 1000.f, 0.f), Vector3d(0.f, 0.f, 0.f));
    g_pLib3D->SetFOV(55.f, static_cast<float>(kScreenW) / kScreenH);
    float x = 0.f, y = 0.f;
    ASSERT_TRUE(scene.ProjectToScreen(Vector3d(0.f, 0.f, 0.f), x, y));
    EXPECT_NEAR(x, kScreenW / 2.f, 0.5f);
    EXPECT_NEAR(y, kScreenH / 2.f, 0.5f);
    ASSERT_TRUE(scene.ProjectToScreen(Vector3d(0.f, 0.f, 100.f), x, y));
    EXPECT_LT(y, kScreenH / 2.f) << "up is up on the screen";
    EXPECT_FALSE(scene.ProjectToScreen(Vector3d(0.f, 2000.f, 0.f), x, y));
}

TEST_F(SceneHudTest, ACarWithoutCockpitDrawsNoCockpitAndKeepsItsWheelStill)
{
    racetest::DemoRaceScene race(Cars(1));
    Scene& scene = *race.scene;
    scene.m_cars[0]->m_wheelAngle = 2.f;
    BeginFrame();
    g_pLib3D->m_nPolys = 0;
    scene.Render3DInterface();
    scene.UpdateWheelInterface(16);
    EXPECT_EQ(g_pLib3D->m_nPolys, 0);
    EXPECT_FLOAT_EQ(scene.m_fSteeringAngle, 0.f);

    // With one, the wheel turns with the car's steering.
    scene.m_pCockpit = new StaticSceneObject(static_cast<int>(tools::kDemoBarrierId), 0);
    ASSERT_EQ(scene.m_pCockpit->Load(0), 0);
    scene.Render3DInterface();
    EXPECT_FLOAT_EQ(scene.m_fSteeringAngle, 2.f - 1.5707963f);
    EndFrame();
    EXPECT_EQ(FailedChecks(), 0);
}

TEST_F(SceneHudTest, RankBillboardsStandOverTheNearOpponents)
{
    racetest::DemoRaceScene race(Cars(3));
    Scene& scene = *race.scene;
    scene.m_cars[2]->m_pos = Vector3d(-6000.f, 0.f, 20000.f); // far away
    for (int k = 0; k < 3; ++k)
        scene.m_carModels[k]->m_bVisible = 1;
    PlaceCamera(Vector3d(6000.f, 1400.f, 600.f), Vector3d(6000.f, -200.f, 60.f));
    BeginFrame();
    ASSERT_NE(scene.GetRankTexture(), nullptr);
    EXPECT_EQ(scene.GetRankTexture(), scene.GetRankTexture());
    scene.RenderCarRanks();
    EXPECT_EQ(scene.m_nRankBillboards, 1) << "not the player's, not one 200 m away";
    scene.m_carModels[1]->m_bVisible = 0;
    scene.RenderCarRanks();
    EXPECT_EQ(scene.m_nRankBillboards, 0) << "nor an invisible one";
    EXPECT_EQ(g_pLib3D->PendingBillboards(), 0) << "flushed";
    EndFrame();
    EXPECT_EQ(FailedChecks(), 0);
}

} // namespace
