// The collision map read through the track database by track and layout, and
// its debug drawing of the road quads on the headless context.
#include "Lib3D/RenderCoreFixture.h"
#include "TrackArchiveWriter.h"
#include "car/CMap.h"
#include "career/TrackManager.h"
#include "support/LogCapture.h"
#include "support/TempFolders.h"
#include "tools/CollisionMapWriter.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

std::vector<uint8_t> CircleMapRecord(int sections)
{
    tools::CollisionMapDesc desc;
    desc.mainCentres = tools::CircleCentres(0.f, 0.f, 4000.f, 0.f, sections);
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(tools::WriteCollisionMap(desc, bytes, &error)) << error;
    return bytes;
}

TEST(CollisionMapByTrack, ReadsTheLayoutRecordOfTheTrackDatabase)
{
    testsupport::LogCapture log;
    testsupport::TempFolders folders;
    tools::TrackArchiveSpec spec;
    spec.id = 40;
    for (int v = 0; v < tools::kTrackLayouts; ++v)
        spec.layouts[v][2] = CircleMapRecord(8 + v);
    std::vector<uint8_t> archive = tools::WriteTrackArchive(spec);
    archive.resize((archive.size() + 31) / 32 * 32);
    folders.WriteAsset("t.ba2", archive);
    TrackManager tracks;
    ASSERT_EQ(tracks.Init(), 0);

    CMap map;
    EXPECT_EQ(map.Init(0, 2, nullptr, 0, nullptr), CMap::kErrorNoStream); // no track database yet
    g_pTrackManager = &tracks;
    EXPECT_EQ(map.Init(0, 2, nullptr, 0, nullptr), CMap::kLoadOk);
    EXPECT_EQ(map.m_road.m_nMainSections, 10);
    EXPECT_EQ(map.m_nTrack, 0);
    EXPECT_EQ(map.Init(0, 3, nullptr, 0, nullptr), CMap::kLoadOk);
    EXPECT_EQ(map.m_road.m_nMainSections, 11);
    EXPECT_EQ(map.Init(1, 0, nullptr, 0, nullptr), CMap::kErrorNoStream); // no such track
    EXPECT_EQ(map.m_road.m_nSections, 0);
    g_pTrackManager = nullptr;
}

using CollisionMapDraw = lib3dtest::RenderCoreTest;

// The map seen from above: render x = -road x, render y = road z.
TEST_F(CollisionMapDraw, DebugDrawPaintsTheRoadInGrey)
{
    CMap map;
    {
        const std::vector<uint8_t> bytes = CircleMapRecord(8);
        MemoryFile file(bytes);
        ASSERT_EQ(map.Init(1, &file, nullptr, 0, nullptr), CMap::kLoadOk);
    }
    ClearForIdentityDraw();
    glMatrixMode(GL_PROJECTION);
    glOrthof(-6000.f, 6000.f, -4000.f, 4000.f, -100000.f, 100000.f);
    glMatrixMode(GL_MODELVIEW);
    core->SetDepthTest(0, GL_LEQUAL, 1);
    const int calls = core->m_nDrawCalls;
    map.DrawDebug();
    EXPECT_EQ(core->m_nDrawCalls, calls + 8);
    EXPECT_FALSE(lib3dtest::Enabled(GL_CULL_FACE));
    // Road point (x, z) on the screen of 480 x 320 pixels.
    auto pixel = [&](float x, float z)
    { return ScreenPixel(static_cast<int>((-x + 6000.f) / 25.f), static_cast<int>((4000.f - z) / 25.f)); };
    const float c = 4000.f * 0.92388f, s = 4000.f * 0.38268f; // half-way along sections 0 and 1
    EXPECT_EQ(pixel(c, s), 0x606060FFu);
    EXPECT_EQ(pixel(s, c), 0xA0A0A0FFu);
    EXPECT_EQ(pixel(0.f, 0.f), 0x000000FFu); // inside the loop, off the road
}

} // namespace
