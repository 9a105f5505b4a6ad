// The track script resource on small fixtures made by the script writer: every
// section's records land where the scene reads them, and a damaged header or
// section is refused with its code, leaving the resource empty.
#include "scene/CGameResource.h"

#include "ScriptResourceWriter.h"
#include "app/AppLog.h"
#include "game/MemoryFile.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{

using tools::ScriptResourceHeader;
using tools::ScriptResourceSpec;

// Three waypoints (the second with sub-points), two categories of two values,
// two scripts, one cutscene with a key and an action in each list.
ScriptResourceSpec Spec()
{
    // The totals the header must agree with follow from these records: 4 first-list values, 1
    // second-list value, 2 sub-points, 3 commands with 4 parameters and 1 cutscene action
    // parameter. The refusal cases lower some of these counts, so a change here can alter what
    // they prove.
    ScriptResourceSpec spec;
    tools::ScriptWaypoint start;
    start.id = 5;
    // An index into the two scripts below, so 1 is the highest that exists; the refusal cases move
    // it to 2 and to -2.
    start.script = 1;
    start.type = 1;
    spec.waypoints.push_back(start);
    tools::ScriptWaypoint area;
    area.id = 7;
    area.type = 4;
    area.pos[0] = 100.f;
    area.pos[1] = 200.f;
    area.pos[2] = 30.f;
    area.shape = 2;
    area.size1 = 12.5f;
    area.size2 = 8.f;
    area.first = {11, 12, 13};
    area.second = {-4};
    area.subPoints = {{3, {1.f, 2.f, 3.f}}, {4, {-1.f, 0.f, 0.f}}};
    spec.waypoints.push_back(area);
    tools::ScriptWaypoint plain;
    plain.id = 9;
    plain.first = {21};
    spec.waypoints.push_back(plain);
    // The value count of the section has to be categories times values, here 2 x 2 = 4, so both
    // categories need lists of the same length.
    spec.categories = {{1, 0, {10, 11}}, {2, 0, {20, 21}}};
    spec.scripts = {{0, {1, 2, 3}, {{205, {42}}}}, {1, {0, 0, 0}, {{200, {1, 2, 3}}, {521, {}}}}};
    tools::ScriptCutscene cut;
    cut.values = {6, 7};
    cut.keys = {{{1, 2, 3, 4}}};
    cut.firstActions = {{{1, 1, 1, 1, 1}, {99}}};
    cut.secondActions = {{{2, 2, 2, 2, 2}, {}}};
    spec.cutscenes.push_back(cut);
    return spec;
}

// The file object is gone when this returns, so everything the tests read afterwards has to be
// held by the resource itself.
int LoadBytes(CGameResource& res, const std::vector<uint8_t>& bytes)
{
    MemoryFile file(bytes);
    return res.Load(&file);
}

TEST(CGameResource, LoadsEverySectionIntoOneBlock)
{
    const ScriptResourceSpec spec = Spec();
    // The header is worked out apart from the writing, which lets the refusal test below write a
    // header that disagrees with its sections.
    const ScriptResourceHeader header = tools::ComputeScriptHeader(spec);
    CGameResource res;
    ASSERT_EQ(LoadBytes(res, tools::WriteScriptResource(spec, header)), 0);
    EXPECT_EQ(res.GetBlockSize(), header.blockSize);
    ASSERT_EQ(res.GetWaypointCount(), 3);

    const WAYPOINT* area = res.WaypointById(7);
    // Id 7 belongs to the second waypoint; the lookup by id has to return the very record that
    // index 1 gives, not a copy.
    ASSERT_EQ(area, res.GetWaypoint(1));
    EXPECT_EQ(area->m_nType, 4);
    EXPECT_EQ(area->m_nAreaShape, 2);
    EXPECT_FLOAT_EQ(area->m_fSize1, 12.5f);
    ASSERT_EQ(area->m_nFirstList, 3);
    EXPECT_EQ(area->m_pFirstList[2], 13);
    // Index 3 is one past the three values, so the caller's fallback of -8 comes back instead of a
    // read beyond the list.
    EXPECT_EQ(area->FirstListValue(3, -8), -8);
    ASSERT_EQ(area->m_nSecondList, 1);
    EXPECT_EQ(area->m_pSecondList[0], -4);
    ASSERT_EQ(area->m_nSubPoints, 2);
    // Sub-point offsets are added to the waypoint's position.
    EXPECT_EQ(area->m_pSubPoints[0].m_nValue, 3);
    EXPECT_FLOAT_EQ(area->m_pSubPoints[0].m_pos.x, 101.f);
    EXPECT_FLOAT_EQ(area->m_pSubPoints[0].m_pos.z, 33.f);
    EXPECT_FLOAT_EQ(area->m_pSubPoints[1].m_pos.x, 99.f);
    // The third waypoint's list starts at its own 21, which shows that its pointer moved past the
    // 11, 12, 13 of waypoint 7.
    EXPECT_EQ(res.GetWaypoint(2)->m_pFirstList[0], 21);
    EXPECT_EQ(res.WaypointById(8), nullptr);

    ASSERT_EQ(res.GetCategoryCount(), 2);
    EXPECT_EQ(res.GetValuesPerCategory(), 2);
    EXPECT_EQ(res.GetCategory(1)->m_pValues[1], 21);

    ASSERT_EQ(res.GetScriptCount(), 2);
    SCRIPT* second = res.GetScript(1);
    ASSERT_EQ(second->m_nCommands, 2);
    EXPECT_EQ(second->m_pCommands[0].m_nOpcode, 200);
    EXPECT_EQ(second->m_pCommands[0].m_pParams[2], 3);
    // Opcode 521 was written without parameters, so a command with an empty list must still count
    // as a command.
    EXPECT_EQ(second->m_pCommands[1].m_nParams, 0);
    EXPECT_EQ(res.GetScriptID(second), 1);
    // A script's id is its index in the resource, found from its address; a record that lies
    // outside the resource gives -1.
    SCRIPT stranger{};
    EXPECT_EQ(res.GetScriptID(&stranger), -1);

    ASSERT_EQ(res.GetCutsceneCount(), 1);
    const CUTSCENE* cut = res.GetCutscene(0);
    EXPECT_EQ(cut->m_pKeys[0].m_values[3], 4);
    EXPECT_EQ(cut->m_pFirstActions[0].m_pParams[0], 99);
    EXPECT_EQ(cut->m_pSecondActions[0].m_values[0], 2);

    // An empty resource reports a block size of -1 and no waypoints, the same state a refused load
    // has to leave behind.
    res.CleanUp();
    EXPECT_EQ(res.GetBlockSize(), -1);
    EXPECT_EQ(res.GetWaypointCount(), 0);
}

TEST(CGameResource, RefusesDamagedResources)
{
    struct Case
    {
        const char* what;
        // Gets both the records and the header because either may carry the damage. The header is
        // computed beforehand, so an edit to the records does not change its counts.
        std::function<void(ScriptResourceSpec&, ScriptResourceHeader&)> damage;
        int code;
        size_t cut = 0; // bytes taken off the end of the file
    };
    // Each row names the code of the stage that should notice the damage: sizes and counts that
    // contradict each other fail as a header error, while lists that run past their totals fail in
    // their own section.
    const Case cases[] = {
        {"wrong magic", [](auto&, auto& h) { h.magic = {{'b', 'f'}}; }, CGameResource::kErrorHeader},
        {"waypoint section smaller than its arrays", [](auto&, auto& h) { h.waypointBytes -= 2; },
         CGameResource::kErrorHeader},
        {"cutscene section smaller than its arrays", [](auto&, auto& h) { h.cutsceneBytes -= 1; },
         CGameResource::kErrorHeader},
        {"block smaller than the arrays", [](auto&, auto& h) { h.blockSize -= 1; }, CGameResource::kErrorHeader},
        {"category values not categories x values",
         [](auto&, auto& h) {
             // The section and the block both grow by the 4 bytes of the fifth value, so the sizes
             // still agree and only 5 against 2 x 2 is wrong.
             h.categoryValues = 5;
             h.categoryBytes += 4;
             h.blockSize += 4;
         },
         CGameResource::kErrorHeader},
        {"negative script count", [](auto&, auto& h) { h.scripts = -1; }, CGameResource::kErrorHeader},
        {"first lists past their total", [](auto&, auto& h) { h.firstValues -= 1; },
         CGameResource::kErrorWaypoints},
        {"sub-points past their total", [](auto&, auto& h) { h.subPoints -= 1; }, CGameResource::kErrorWaypoints},
        {"script index past the scripts", [](auto& s, auto&) { s.waypoints[0].script = 2; },
         CGameResource::kErrorWaypoints},
        {"script index below -1", [](auto& s, auto&) { s.waypoints[0].script = -2; },
         CGameResource::kErrorWaypoints},
        {"wrong category section magic", [](auto&, auto& h) { h.sectionMagic[1] = {{'c', 'b'}}; },
         CGameResource::kErrorCategories},
        {"commands past their total", [](auto&, auto& h) { h.commands -= 1; }, CGameResource::kErrorScripts},
        {"command parameters past their total", [](auto&, auto& h) { h.commandParams -= 2; },
         CGameResource::kErrorScripts},
        {"wrong script section magic", [](auto&, auto& h) { h.sectionMagic[2] = {{'x', 'c'}}; },
         CGameResource::kErrorScripts},
        {"action parameters past their total", [](auto&, auto& h) { h.cutsceneParams -= 1; },
         CGameResource::kErrorCutscenes},
        {"cutscene section cut short", [](auto&, auto&) {}, CGameResource::kErrorCutscenes, 3},
        {"header cut short", [](auto& s, auto&) { s = ScriptResourceSpec(); }, CGameResource::kErrorHeader, 16},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ScriptResourceSpec spec = Spec();
        ScriptResourceHeader header = tools::ComputeScriptHeader(spec);
        c.damage(spec, header);
        std::vector<uint8_t> bytes = tools::WriteScriptResource(spec, header);
        // Cutting 3 bytes reaches the cutscene section at the end of a full file. For 16 bytes to
        // reach the header, that row first empties the records.
        bytes.resize(bytes.size() - c.cut);
        // A fresh capture for each case, opened before the loads, so the message of an earlier
        // case cannot satisfy the check at the end.
        testsupport::LogCapture log;
        CGameResource res;
        // Starting from a filled resource gives the zero counts below a meaning: the refused load
        // must have cleared them. A failure of this assertion ends the whole test, not just the
        // current case.
        ASSERT_EQ(LoadBytes(res, tools::WriteScriptResource(Spec())), 0); // a previous block is freed
        EXPECT_EQ(LoadBytes(res, bytes), c.code);
        EXPECT_EQ(res.GetWaypointCount(), 0);
        EXPECT_EQ(res.GetScriptCount(), 0);
        EXPECT_EQ(res.GetBlockSize(), -1);
        EXPECT_TRUE(log.Contains(kLogTag, "Track script refused"));
    }
}

// Both ways of loading report a missing source with the header's code, so a caller has no separate
// error to handle.
TEST(CGameResource, MissingEntryIsRefused)
{
    testsupport::LogCapture log;
    CGameResource res;
    EXPECT_EQ(res.Load(0, 0), CGameResource::kErrorHeader); // no track database
    EXPECT_EQ(res.Load(nullptr), CGameResource::kErrorHeader);
}

} // namespace
