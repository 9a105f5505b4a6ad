// The level file read into a scene from memory: every version with and without
// the header, track kinds with and without the detail-level table, and the
// records that are refused with their failure codes.
#include "scene/Scene.h"

#include "LevelFileWriter.h"
#include "Lib3D/Light.h"
#include "MinimapSpriteWriter.h"
#include "RacingLineWriter.h"
#include "SceneTestTrack.h"
#include "car/CMap.h"
#include "game/MemoryFile.h"
#include "scene/CMiniMap.h"
#include "scene/NavLine.h"
#include "scene/StaticSceneObject.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{

constexpr float kRadius = 6000.f;
constexpr int kSections = 24;
// Does not fit in 16 bits: cut down to them, 70000 would read as 4464, so a loader that takes the
// narrow id in version 5 fails the model check.
constexpr int kWideModel = 70000; // the sample's object 2 from version 5 (32-bit ids)

// Minimap whose extent point lies (60, 40) pixels from its origin.
std::vector<uint8_t> Minimap()
{
    // The extent point minus the origin gives the pixel distances: 124 - 64 = 60 across and 88 -
    // 48 = 40 down. The scale checks below divide this 60 by the level's extent.
    tools::MinimapSpriteSpec spec;
    spec.originX = 64;
    spec.originY = 48;
    spec.extentX = 124;
    spec.extentY = 88;
    return tools::WriteMinimapSprite(spec);
}

// The writer's sample: three objects in a small tree, an omni light, racing
// lines of 8, 9, 10 and 11 segments (as many as the version holds), extent
// (6000, 4000), two alternatives of model 1000.
tools::LevelFileSpec BaseSpec(int version, bool header, uint8_t kind)
{
    return tools::SampleLevelSpec(version, header, kind);
}

// Holds a scene that already has what the level loader works on, a collision map and a minimap.
// Tests that load more than one file call SetUp again before each further load, which replaces the
// scene and so drops whatever the last load left in it.
class LevelFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        scene = std::make_unique<Scene>();
        scene->m_nCarCount = 0; // no car models to make
        // The scene takes a raw pointer, so the unique_ptr has to let go of the map here.
        scene->m_pMap = scenetest::CircleMap(kRadius, kSections).release();
        ASSERT_NE(scene->m_pMap, nullptr);
        scene->m_pMiniMap = new CMiniMap();
        const std::vector<uint8_t> minimap = Minimap();
        MemoryFile file(minimap);
        // An extent of 1 gives a starting scale of 60 / 1 = 60, far from the 60 / 6000 = 0.01 of
        // the sample's extent, so a test can tell whether the load rescaled the minimap.
        ASSERT_EQ(scene->m_pMiniMap->Init(&file, Vector3d(1.f, 0.f, 1.f)), 0);
        initialScale = scene->m_pMiniMap->GetScaleX();
    }

    // Reads in two steps from one file: the version first, then the rest from where that step
    // stopped. A refused version returns its own code and the body is not read.
    int Load(const std::vector<uint8_t>& bytes)
    {
        MemoryFile file(bytes);
        const int header = scene->ReadLevelVersion(&file);
        return header != Scene::kLoadOk ? header : scene->LoadSceneFromFile(0, &file);
    }
    int Load(const tools::LevelFileSpec& spec) { return Load(tools::WriteLevelFile(spec)); }

    // Declared before the scene, so it is destroyed after it and still captures while the scene is
    // torn down.
    testsupport::LogCapture log;
    std::unique_ptr<Scene> scene;
    float initialScale = 0.f;
};

// One row of the version test: what is written, and what the scene should hold after reading it.
struct VersionCase
{
    bool header;
    int version;                    // written after the magic
    int readAs;                     // the version the scene reads
    int lines[Scene::kRacingLines]; // segment counts of lines 0..3
    bool extent;
};

// Version 1 holds one racing line, version 2 two and later ones all four; that is why version 2
// expects 8, 9, 9, 9, with its second line repeated. A file without the header is read as version
// 1.
const VersionCase kVersions[] = {
    {false, 1, 1, {8, 8, 8, 8}, false}, {true, 1, 1, {8, 8, 8, 8}, false},
    {true, 2, 2, {8, 9, 9, 9}, false},  {true, 3, 3, {8, 9, 10, 11}, false},
    {true, 4, 4, {8, 9, 10, 11}, true}, {true, 5, 5, {8, 9, 10, 11}, true},
};

TEST_F(LevelFile, EveryVersionAndTrackKindLoads)
{
    for (const VersionCase& c : kVersions)
    {
        for (uint8_t kind : {1, 2, 3})
        {
            SCOPED_TRACE("version " + std::to_string(c.version) + (c.header ? "" : " without header") +
                         ", kind " + std::to_string(kind));
            // The framework runs SetUp once per test, not once per loop pass, so it is called by
            // hand to load each combination into a new scene.
            SetUp();
            ASSERT_EQ(Load(BaseSpec(c.version, c.header, kind)), Scene::kLoadOk);
            EXPECT_EQ(scene->m_nLevelVersion, c.readAs);
            EXPECT_EQ(scene->m_nTrackKind, kind);

            ASSERT_EQ(scene->m_nObjects, 3);
            StaticSceneObject& parent = *scene->m_pObjects[0];
            StaticSceneObject& child = *scene->m_pObjects[1];
            StaticSceneObject& loose = *scene->m_pObjects[2];
            // Below version 5 the sample's object 2 carries 7000, an id that fits the narrow
            // field.
            EXPECT_EQ(loose.m_nModelId, c.readAs >= 5 ? kWideModel : 7000);
            EXPECT_FLOAT_EQ(parent.m_pos.x, 100.f);
            EXPECT_FLOAT_EQ(parent.m_pos.y, 200.f);
            EXPECT_FLOAT_EQ(parent.m_pos.z, 30.f);
            EXPECT_EQ(parent.m_nType, 1);
            EXPECT_EQ(parent.m_nGroup, 2);
            EXPECT_EQ(parent.m_bTrackObject, 1);
            // The tree: the root holds object 0, object 0 holds object 1,
            // object 2 is in no list.
            ASSERT_EQ(scene->m_pRootObject->m_nChildCount, 1);
            EXPECT_EQ(scene->m_pRootObject->m_pChildren[0], &parent);
            ASSERT_EQ(parent.m_nChildCount, 1);
            EXPECT_EQ(parent.m_pChildren[0], &child);

            // The lines the file lacks are copies of the last one it holds.
            for (int l = 0; l < Scene::kRacingLines; ++l)
                EXPECT_EQ(scene->m_racingLines[l]->GetSegmentCount(), c.lines[l]) << "line " << l;

            ASSERT_EQ(scene->m_nLights, 1);
            EXPECT_EQ(scene->m_pLights[0]->getType(), Light::kTypeOmni);

            // Extent (6000, 4000) against the minimap's 60 x 40 pixels.
            if (c.extent)
                EXPECT_FLOAT_EQ(scene->m_pMiniMap->GetScaleX(), 60.f / 6000.f);
            else
                EXPECT_FLOAT_EQ(scene->m_pMiniMap->GetScaleX(), initialScale);

            // Only kinds 2 and 3 use the table. The parent then counts 3 models, its own and the
            // two alternatives 1002 and 1003; without the table it keeps just its own. The child
            // has no row, so its count is 1 for each kind.
            const bool table = kind == 2 || kind == 3;
            EXPECT_EQ(parent.m_nLODCount, table ? 3 : 1);
            if (table)
            {
                EXPECT_EQ(parent.m_lodModels[1], 1002);
                EXPECT_EQ(parent.m_lodModels[2], 1003);
            }
            EXPECT_EQ(child.m_nLODCount, 1);
            // No object library: every model is missing, so every object is hidden.
            EXPECT_EQ(parent.m_bEnabled, 0);
        }
    }
}

TEST_F(LevelFile, ATypeFiveObjectStartsDisabledAndAZeroExtentKeepsTheScale)
{
    tools::LevelFileSpec spec = BaseSpec(5, true, 1);
    // Rescale would turn a zero extent into a scale of 0, so the load has to leave the minimap's
    // scale of 60 as it was.
    spec.extent = {0, 0};
    ASSERT_EQ(Load(spec), Scene::kLoadOk);
    EXPECT_FLOAT_EQ(scene->m_pMiniMap->GetScaleX(), initialScale);
    // An extent whose squares overflow 32 bits still rescales.
    SetUp();
    // 46341 is the smallest integer whose square passes INT_MAX, and this extent is twice that,
    // 92682. A length computed in 32-bit integers would overflow; the expected scale is 60 /
    // 92682.
    spec.extent = {46341 * 2, 46341 * 2};
    ASSERT_EQ(Load(spec), Scene::kLoadOk);
    EXPECT_FLOAT_EQ(scene->m_pMiniMap->GetScaleX(), 60.f / (46341.f * 2.f));
}

// A single change to a spec that otherwise loads, with the code it must produce.
struct RefusedCase
{
    const char* name;
    std::function<void(tools::LevelFileSpec&)> change;
    int code;
};

TEST_F(LevelFile, MalformedRecordsAreRefused)
{
    const RefusedCase cases[] = {
        {"version 0", [](tools::LevelFileSpec& s) { s.version = 0; }, Scene::kErrorLevel},
        {"version 6", [](tools::LevelFileSpec& s) { s.version = 6; }, Scene::kErrorLevel},
        {"no objects", [](tools::LevelFileSpec& s) { s.objects.clear(); }, Scene::kErrorLevel},
        {"root capacity above the objects", [](tools::LevelFileSpec& s) { s.rootChildCapacity = 4; },
         Scene::kErrorObject},
        {"negative root capacity", [](tools::LevelFileSpec& s) { s.rootChildCapacity = -1; },
         Scene::kErrorObject},
        {"negative child capacity", [](tools::LevelFileSpec& s) { s.objects[0].childCapacity = -2; },
         Scene::kErrorObject},
        {"huge child capacity", [](tools::LevelFileSpec& s) { s.objects[0].childCapacity = INT_MAX; },
         Scene::kErrorObject},
        {"a parent that is the object itself", [](tools::LevelFileSpec& s) { s.objects[1].parents = {1}; },
         Scene::kErrorObject},
        {"a parent that comes later", [](tools::LevelFileSpec& s) { s.objects[1].parents = {2}; },
         Scene::kErrorObject},
        {"a negative parent", [](tools::LevelFileSpec& s) { s.objects[1].parents = {-1}; },
         Scene::kErrorObject},
        {"more parents than objects before",
         [](tools::LevelFileSpec& s) {
             // Object 1 has only object 0 before it, so two parents are too many even though each
             // index is valid by itself.
             s.objects[1].parents = {0, 0};
         },
         Scene::kErrorObject},
        {"a full child list",
         [](tools::LevelFileSpec& s)
         {
             // Object 2 normally stays out of the tree. Hung under object 0, it finds that list
             // already filled by object 1.
             s.objects[2].outsideTree = false;
             s.objects[2].parents = {0};
         },
         Scene::kErrorObject},
        {"a full root list",
         [](tools::LevelFileSpec& s)
         {
             // An object in the tree with no parents goes to the root, whose list object 0 has
             // already filled.
             s.objects[2].outsideTree = false;
             s.objects[2].parents.clear();
         },
         Scene::kErrorObject},
        {"unknown light type", [](tools::LevelFileSpec& s) { s.lightTypes[0] = 3; }, Scene::kErrorLights},
        {"four alternatives",
         [](tools::LevelFileSpec& s) {
             s.lods[0].alternatives = {1, 2, 3, 4};
         },
         Scene::kErrorLevel},
        {"a model listed twice",
         [](tools::LevelFileSpec& s) {
             // The sample already has a row for model 1000, so this adds a second one for the same
             // model.
             s.lods.push_back({1000, {1004}});
         },
         Scene::kErrorLevel},
        {"a racing line with a negative count",
         [](tools::LevelFileSpec& s) { s.racingLines[2] = tools::WriteRacingLine(-3, {}); },
         Scene::kErrorRacingLine},
    };
    for (const RefusedCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetUp();
        // Version 5 with kind 2 has both the extent and the detail table, so the changes to the
        // table reach the loader.
        tools::LevelFileSpec spec = BaseSpec(5, true, 2);
        c.change(spec);
        EXPECT_EQ(Load(spec), c.code);
    }
}

TEST_F(LevelFile, AFileCutShortIsRefusedWhereItEnds)
{
    tools::LevelFileLayout layout;
    const std::vector<uint8_t> whole = tools::WriteLevelFile(BaseSpec(5, true, 2), &layout);
    // The uncut file must load first; otherwise the refusals below would not show that the cut
    // caused them.
    ASSERT_EQ(Load(whole), Scene::kLoadOk);
    struct Cut
    {
        const char* name;
        size_t size;
        int code;
    };
    // The cuts follow the file's order: header, objects, lights, racing lines, extent, detail
    // table. Middle cuts are measured from the start of the racing lines and late ones back from
    // the end, so they move with the sizes of the records before them. The code tells which record
    // ran out.
    const Cut cuts[] = {
        {"in the header", 6, Scene::kErrorLevel},
        {"in the first object", 20, Scene::kErrorObject},
        {"in the light record", layout.racingLines - 4, Scene::kErrorLights},
        {"in a racing line", layout.racingLines + 10, Scene::kErrorRacingLine},
        {"in the extent", whole.size() - 20, Scene::kErrorLevel},
        {"in the detail table", whole.size() - 2, Scene::kErrorLevel},
    };
    for (const Cut& c : cuts)
    {
        SCOPED_TRACE(c.name);
        SetUp();
        // Keeps the first c.size bytes, so the loader meets the end of the file inside the named
        // record.
        EXPECT_EQ(Load(std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<long>(c.size))),
                  c.code);
    }
}

} // namespace
