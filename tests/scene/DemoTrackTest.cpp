// The demo data's track loads through the track database in every layout:
// collision map, track script with its tables, the four racing lines of the
// level file and the minimap, so the play command's archive stays readable as
// the loaders grow stricter.
#include "DemoTrack.h"
#include "SceneTestTrack.h"
#include "car/CCar.h"
#include "car/CMap.h"
#include "game/BaseFile.h"
#include "game/Game.h"
#include "scene/CMiniMap.h"
#include "scene/NavLine.h"
#include "scene/NavLineGraphic.h"
#include "scene/Scene.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

// Passed to both the installed track and the records below, and read back at the end of the script
// checks as the first reflection texture id.
constexpr uint16_t kTexture = 900;

TEST(DemoTrack, LoadsInEveryLayout)
{
    testsupport::LogCapture log;
    scenetest::InstalledTrack track(tools::DemoTrack(kTexture));
    // Built with the same texture id as the installed track, so the offsets in its layout can be
    // used to find places in the installed level file.
    const tools::DemoTrackRecords records = tools::MakeDemoTrackRecords(kTexture);
    ASSERT_EQ(track.tracks.GetTrackID(0), tools::kDemoTrackId);
    for (int variant = 0; variant < TrackManager::kLayouts; ++variant)
    {
        SCOPED_TRACE(variant);
        // Each layout gets a new scene, so no counts or pointers carry over from the layout
        // before.
        Scene scene;
        ASSERT_EQ(scene.LoadSceneScripts(0, variant), 0);
        const WAYPOINT* start = scene.GetStartUpWaypoint();
        ASSERT_NE(start, nullptr);
        // Turns the waypoint into the road's axes: x changes sign, y and z swap. A waypoint at
        // (100, 200, 30) becomes (-100, 30, 200). The map and the minimap both start from this
        // point.
        const Vector3d roadStart(-start->m_pos.x, start->m_pos.z, start->m_pos.y);
        scene.m_pMap = new CMap();
        ASSERT_EQ(scene.m_pMap->Init(0, variant, nullptr, 0, &roadStart), CMap::kLoadOk);
        EXPECT_EQ(scene.m_pMap->m_road.m_nMainSections, tools::kDemoTrackSections);
        EXPECT_EQ(scene.m_pMap->m_nStartSection, 0);

        scene.InitCheckPoints();
        EXPECT_EQ(scene.m_nCheckPoints, 1 + tools::kDemoTrackCheckPoints);
        EXPECT_EQ(scene.m_nGridSlots, tools::kDemoTrackGridSlots);
        scene.InitCarReflectionSet();
        EXPECT_EQ(scene.m_nReflectionSets, 2);
        scene.InitCameraSwitch();
        EXPECT_EQ(scene.m_cameraSwitches.size(), 1u);
        scene.InitJumps();
        int jumps = 0;
        scene.GetJumps(jumps);
        EXPECT_EQ(jumps, 1);
        EXPECT_EQ(scene.m_reflectionTextureIds[0], kTexture);

        BaseFile* level = track.tracks.GetTrackLevel(0, variant);
        ASSERT_NE(level, nullptr);
        level->skip(static_cast<int>(records.levelLayout.racingLines));
        for (int l = 0; l < Scene::kRacingLines; ++l)
        {
            scene.m_racingLines[l] = l == 0 ? new NavLineGraphic() : new NavLine();
            EXPECT_EQ(scene.m_racingLines[l]->Load(level, scene.m_pMap), 0);
            EXPECT_EQ(scene.m_racingLines[l]->GetSegmentCount(), tools::kDemoTrackLineSegments);
        }
        BaseFile::Close(level);
        auto* ideal = static_cast<NavLineGraphic*>(scene.m_racingLines[0]);
        ideal->SetupGraphicLine(512.f);
        EXPECT_GT(ideal->GetGraphicPointCount(), 1);
        // The circumference in metres: the radius is in cm, hence the division by 100. The line
        // may differ by up to 5 m.
        EXPECT_NEAR(ideal->GetTotalLength(), 2.f * 3.14159265f * tools::kDemoTrackRadius / 100.f, 5.f);

        scene.m_pMiniMap = new CMiniMap();
        EXPECT_EQ(scene.m_pMiniMap->Init(0, scene.m_pMap, roadStart), 0);
        EXPECT_TRUE(scene.m_pMiniMap->IsUsable());
    }
}

} // namespace
