// The scene's track-script functions: loading the script, the tables derived
// from its waypoints (grid, checkpoints, reflection zones, camera switches,
// jumps, tunnels) and the script opcodes.
#include "scene/Scene.h"

#include "Lib3D/TexturesLibrary.h"
#include "app/AppLog.h"
#include "car/CCar.h"
#include "car/CMap.h"
#include "career/DeviceConfig.h"
#include "game/Game.h"
#include "scene/CarSceneObject.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace
{
// Script opcodes.
constexpr int kOpReflectionTextures = 200;
constexpr int kOpSecondFogColour = 202;
constexpr int kOpFirstFogColour = 203;
constexpr int kOpSkyModel = 205;
constexpr int kOpBadWeatherSkyModel = 206;
constexpr int kOpBadWeatherReflectionTextures = 207;
constexpr int kOpCameraWaypoint = 208;
constexpr int kOpWaypointFlag = 300;
constexpr int kOpFreeWeatherBufferInSun = 520;
constexpr int kOpFreeWeatherBufferInBadWeather = 521;

constexpr int kIntroReplayId = -2; // opcode 208's id that only sets the intro-replay flag
constexpr int kRacingLineCount = 4;
constexpr int kTunnelHeight = 400;   // height band of a tunnel area with flag bit 0
constexpr int kApproachMax = 14;     // sections ahead of a checkpoint that count as approaching
constexpr int kArmDistance = 10;     // beyond this many sections ahead a checkpoint arms
constexpr int kPassedMin = 16;       // sections ahead from which an armed checkpoint counts as passed
constexpr int kLapRecordLaps = CCarBase::kLapRecords;
constexpr int kLastRecordedLap = kLapRecordLaps - 1;

// Conversion toward zero to an int; values past the int range saturate, NaN gives 0.
int Trunc(float v)
{
    // NaN compares unequal to itself, and casting it to int would be undefined, so it is caught
    // first.
    if (!(v == v))
        return 0;
    // Floats this large are 128 apart: the next one above 2147483520 is 2^31, which no longer fits
    // an int. The bounds keep the cast below within its defined range.
    if (v >= 2147483520.f)
        return INT_MAX;
    if (v <= -2147483520.f)
        return INT_MIN;
    return static_cast<int>(v);
}

// Remainder in 0..n-1 for a positive n, also when a is negative. C++ gives the remainder the sign
// of a, so Modulo(5 - 95, 100) is -90 first and 10 after the correction. n must not be 0.
int Modulo(int a, int n)
{
    const int r = a % n;
    return r < 0 ? r + n : r;
}

// True when the command has at least n parameters; otherwise it is reported.
bool HasParams(const COMMAND& c, int n)
{
    if (c.m_nParams >= n)
        return true;
    appPrint("Script opcode %d with %d parameters, %d needed", c.m_nOpcode, c.m_nParams, n);
    LogFailedCheck();
    return false;
}
} // namespace

// Only the zoom reference is range-checked: a script value of 0 or below becomes 500. Look-at id
// and fixed zoom are taken as the list gives them, with 0 where the list is too short.
CameraWaypointValues CameraWaypointValues::Of(const WAYPOINT& wp)
{
    CameraWaypointValues v;
    const int zoom = wp.FirstListValue(0, kDefaultZoomReference);
    v.m_nZoomReference = zoom >= 1 ? zoom : kDefaultZoomReference;
    v.m_nLookAtId = wp.FirstListValue(1, 0);
    v.m_nFixedZoom = wp.FirstListValue(2, 0);
    return v;
}

// Without a game there is no recorder, so the answer is false.
bool Scene::IsReplayPlaying() const
{
    return m_pGame && m_pGame->m_raceRecorder.IsReplayPlaying();
}

// Falls back to 0 without a game. Opcodes 520 and 521 and UpdateScriptsOnWeather treat 0 as fair
// weather and any other value as bad weather.
int Scene::Weather() const
{
    return m_pGame ? m_pGame->m_nWeather : 0;
}

// Null both for a player index outside the car array and for an empty slot, so callers have to
// check the result.
CCar* Scene::GetPlayerCar() const
{
    return m_nPlayerCar >= 0 && m_nPlayerCar < kMaxCars ? m_cars[m_nPlayerCar] : nullptr;
}

// The index is -1 until FindStartUpScript has found a waypoint.
WAYPOINT* Scene::GetStartUpWaypoint()
{
    return m_resource.GetWaypoint(m_nStartUpWaypoint);
}

// The pointer refers to the scene's own vector, so it is valid only until InitJumps fills that
// vector again. With no jumps the count is 0 and the pointer null.
const CarJump* Scene::GetJumps(int& count) const
{
    count = static_cast<int>(m_jumps.size());
    return m_jumps.empty() ? nullptr : m_jumps.data();
}

// Script space has z up and x mirrored against the road's space: the waypoint (10, 20, 5) lies at
// road position (-10, 5, 20). CheckPlayerCarInTunnel converts the other way and has to match this
// mapping.
Vector3d Scene::RoadPosition(const WAYPOINT& wp)
{
    return Vector3d(-wp.m_pos.x, wp.m_pos.z, wp.m_pos.y);
}

// Section 0 also stands for "no map", which is why InitCheckPoints reports a checkpoint that lands
// there.
int Scene::GetWaypointRoadSection(const WAYPOINT& wp) const
{
    if (!m_pMap)
        return 0;
    return m_pMap->GetRoadSectionForPosition(RoadPosition(wp), -1, 1);
}

// Returns 0 on success, -1 when the resource does not load and -2 when no waypoint names a
// start-up script. On either failure the waypoint list, grid and start-up indices stay empty.
int Scene::LoadSceneScripts(int track, int variant)
{
    m_nRequestedPreviewRecord = -1;
    m_resource.CleanUp();
    // The list holds pointers to the resource's waypoints and must not outlive the CleanUp above.
    // Setting the grid count to 0 retires the grid pointers in the same way.
    m_waypointList.clear();
    m_nWaypoints = 0;
    m_nGridSlots = 0;
    m_nStartUpWaypoint = -1;
    m_nStartUpScript = -1;
    if (m_resource.Load(track, variant) < 0)
        return -1;
    if (FindStartUpScript() < 0)
    {
        LogFailedCheck();
        return -2;
    }
    InitWaypoints();
    // The defaults go in before the script runs, so that opcodes 200 and 207 can replace them. A
    // bad-weather id of -1 means "no replacement" to UpdateScriptsOnWeather.
    for (int i = 0; i < ReflectionSet::kTextures; ++i)
    {
        m_reflectionTextureIds[i] = kDefaultReflectionTextures[i];
        m_badWeatherReflectionTextureIds[i] = -1;
    }
    RunScript(m_nStartUpScript);
    return 0;
}

// Takes the first start-up waypoint that has a script and stores both indices. The return value is
// the waypoint's index, not the script's; -1 means none was found.
int Scene::FindStartUpScript()
{
    for (int i = 0; i < m_resource.GetWaypointCount(); ++i)
    {
        const WAYPOINT* wp = m_resource.GetWaypoint(i);
        if (wp->m_nType == kWaypointStartUp && wp->m_nScript >= 0)
        {
            m_nStartUpWaypoint = i;
            m_nStartUpScript = wp->m_nScript;
            return i;
        }
    }
    return -1;
}

// Derives the grid, the counters and the id table from the loaded resource. InitCameraSwitch and
// the intro state read the camera switch count made here, so this has to run before them.
void Scene::InitWaypoints()
{
    const int count = m_resource.GetWaypointCount();
    // The limit cuts only m_waypointList. The passes further down still run over the full count of
    // the resource.
    if (count > kMaxWaypoints)
    {
        appPrint("Track script has %d waypoints, the list keeps %d", count, kMaxWaypoints);
        LogFailedCheck();
    }
    m_waypointList.clear();
    for (int i = 0; i < count && i < kMaxWaypoints; ++i)
        m_waypointList.push_back(m_resource.GetWaypoint(i));
    m_nWaypoints = static_cast<uint8_t>(m_waypointList.size());

    const bool rolling = m_pGame && m_pGame->m_bTimeAttack;
    // Each call starts again from slot 0, so the fallback below replaces an empty rolling grid
    // instead of adding to it. Slots follow script order, and waypoints beyond kMaxGridSlots are
    // dropped after one report.
    auto collect = [&](int type)
    {
        m_nGridSlots = 0;
        for (int i = 0; i < count; ++i)
        {
            WAYPOINT* wp = m_resource.GetWaypoint(i);
            if (wp->m_nType != type)
                continue;
            if (m_nGridSlots == kMaxGridSlots)
            {
                LogFailedCheck();
                break;
            }
            m_gridSlots[m_nGridSlots++] = wp;
        }
    };
    // A time attack prefers the rolling grid and takes the normal one when the track has no
    // rolling slots.
    collect(rolling ? kWaypointRollingGrid : kWaypointGrid);
    if (m_nGridSlots == 0 && rolling)
        collect(kWaypointGrid);

    m_nCameraSwitchWaypoints = 0;
    m_nJumpWaypoints = 0;
    // -1 marks an id that no waypoint uses.
    std::fill(std::begin(m_waypointIndexById), std::end(m_waypointIndexById), int16_t(-1));
    for (int i = 0; i < count; ++i)
    {
        const WAYPOINT* wp = m_resource.GetWaypoint(i);
        if (wp->m_nType == kWaypointCameraSwitch)
            ++m_nCameraSwitchWaypoints;
        else if (wp->m_nType == kWaypointJump)
            ++m_nJumpWaypoints;
        // Negative ids can't index the table, so such waypoints are left out of it.
        // GetWaypointIndexFromID still finds them, since it searches the resource itself.
        if (wp->m_nId < 0 || wp->m_nId >= kWaypointIds)
        {
            appPrint("Waypoint %d has id %d outside the id table", i, wp->m_nId);
            LogFailedCheck();
            continue;
        }
        // With duplicate ids the table keeps the last waypoint, while GetWaypointIndexFromID
        // returns the first.
        m_waypointIndexById[wp->m_nId] = static_cast<int16_t>(i);
    }
}

int Scene::GetGridSlotRacingLine(int k) const
{
    if (k < 0 || k >= m_nGridSlots)
        return 0;
    return std::clamp(m_gridSlots[k]->FirstListValue(0, 0), 0, kRacingLineCount - 1);
}

// Linear search over the resource; the first waypoint with the id wins, and -1 means none has it.
int Scene::GetWaypointIndexFromID(int id)
{
    for (int i = 0; i < m_resource.GetWaypointCount(); ++i)
    {
        if (m_resource.GetWaypoint(i)->m_nId == id)
            return i;
    }
    return -1;
}

// Tests x and y only, in script coordinates; a caller that cares about height has to check it
// itself. Shapes other than rectangle and circle contain no point.
bool Scene::IsInsideWaypointArea(int x, int y, const WAYPOINT* wp)
{
    if (!wp)
        return false;
    // Trunc can return the limits of int, so the difference is taken in 64 bits, where it can't
    // overflow.
    const int64_t dx = int64_t(Trunc(wp->m_pos.x)) - x;
    const int64_t dy = int64_t(Trunc(wp->m_pos.y)) - y;
    // The sizes are half extents and the edge is outside: with a size of 200, offsets from -199 to
    // 199 are inside.
    if (wp->m_nAreaShape == WAYPOINT::kShapeRectangle)
        return std::llabs(dx) < Trunc(wp->m_fSize1) && std::llabs(dy) < Trunc(wp->m_fSize2);
    // Compares squared distances, which avoids a root. The squares are formed in double because
    // they can exceed an integer's range.
    if (wp->m_nAreaShape == WAYPOINT::kShapeCircle)
        return double(dx) * double(dx) + double(dy) * double(dy) < double(wp->m_fSize1) * wp->m_fSize1;
    return false;
}

// Runs the commands in order. A command that is unknown or has too few parameters is reported and
// skipped, and the rest still run, so one bad entry does not stop the script.
void Scene::RunScript(int index)
{
    // Each run starts without a preview request; only opcode 208 sets one.
    m_nRequestedPreviewRecord = -1;
    SCRIPT* script = m_resource.GetScript(index);
    if (!script)
    {
        appPrint("Script %d of %d does not exist", index, m_resource.GetScriptCount());
        LogFailedCheck();
        return;
    }
    for (int k = 0; k < script->m_nCommands; ++k)
    {
        const COMMAND& c = script->m_pCommands[k];
        const int16_t* p = c.m_pParams;
        switch (c.m_nOpcode)
        {
        case kOpReflectionTextures:
        case kOpBadWeatherReflectionTextures:
            if (HasParams(c, ReflectionSet::kTextures))
            {
                // Both opcodes only store ids. The bad-weather ones stay unused until
                // UpdateScriptsOnWeather copies them over the normal ones.
                int* ids = c.m_nOpcode == kOpReflectionTextures ? m_reflectionTextureIds
                                                                : m_badWeatherReflectionTextureIds;
                for (int i = 0; i < ReflectionSet::kTextures; ++i)
                    ids[i] = p[i];
            }
            break;
        case kOpSecondFogColour:
        case kOpFirstFogColour:
            if (HasParams(c, 3))
            {
                // Opcode 203 fills row 0 and opcode 202 row 1.
                uint8_t* fog = m_fogColors[c.m_nOpcode == kOpFirstFogColour ? 0 : 1];
                // Parameters are 16 bits wide and only the low 8 bits are kept, so 255 stays 255
                // but 256 becomes 0.
                for (int i = 0; i < 3; ++i)
                    fog[i] = static_cast<uint8_t>(p[i]);
            }
            break;
        case kOpSkyModel:
            if (HasParams(c, 1))
                m_nSkyModel = p[0];
            break;
        case kOpBadWeatherSkyModel:
            if (HasParams(c, 1))
                m_nBadWeatherSkyModel = p[0];
            break;
        case kOpCameraWaypoint:
            if (HasParams(c, 1))
            {
                const WAYPOINT* wp = m_resource.WaypointById(p[0]);
                // An unknown id leaves the current camera waypoint and the intro-replay flag as
                // they are.
                if (!wp)
                    break;
                if (p[0] == kIntroReplayId)
                {
                    m_bIntroReplay = 1;
                    break;
                }
                m_bIntroReplay = 0;
                m_nCameraWaypoint = GetWaypointIndexFromID(p[0]);
                // At this point the request is a waypoint index. InitCameraSwitch later turns it
                // into an index into the sorted camera switches.
                m_nRequestedPreviewRecord = m_nCameraWaypoint;
                // Forgetting the last switch section lets UpdateCameraSwitch react again even if
                // the player's car is still on that section.
                m_nLastSwitchSection = -1;
            }
            break;
        case kOpWaypointFlag:
            if (HasParams(c, 2))
            {
                // Here the parameter is an index into the waypoints, unlike opcode 208, which
                // names a waypoint by id.
                WAYPOINT* wp = m_resource.GetWaypoint(p[0]);
                if (!wp)
                {
                    appPrint("Script opcode 300 names waypoint %d of %d", p[0], m_resource.GetWaypointCount());
                    LogFailedCheck();
                    break;
                }
                // A nonzero second parameter limits the tunnel area to its height band in
                // CheckPlayerCarInTunnel; 0 lets it count at any height. The other flag bits are
                // kept.
                if (p[1] != 0)
                    wp->m_nFlags = static_cast<int16_t>(wp->m_nFlags | WAYPOINT::kFlagTunnelHeight);
                else
                    wp->m_nFlags = static_cast<int16_t>(wp->m_nFlags & ~WAYPOINT::kFlagTunnelHeight);
            }
            break;
        case kOpFreeWeatherBufferInSun:
            // The two opcodes are complementary: 520 frees the buffer when the weather is 0, 521
            // when it is anything else. A script containing both frees it in either case.
            if (Weather() == 0)
                m_pWeatherBuffer.reset();
            break;
        case kOpFreeWeatherBufferInBadWeather:
            if (Weather() != 0)
                m_pWeatherBuffer.reset();
            break;
        default:
            appPrint("Unknown script opcode %d", c.m_nOpcode);
            LogFailedCheck();
            break;
        }
    }
}

// Replaces the sky model and reflection ids in place, so it has to run after the script that sets
// them. Each texture slot is decided separately: one left at -1 keeps its normal id.
void Scene::UpdateScriptsOnWeather(int weather)
{
    if (weather == 0)
        return;
    if (m_nBadWeatherSkyModel != -1)
        m_nSkyModel = m_nBadWeatherSkyModel;
    for (int i = 0; i < ReflectionSet::kTextures; ++i)
    {
        if (m_badWeatherReflectionTextureIds[i] != -1)
            m_reflectionTextureIds[i] = m_badWeatherReflectionTextureIds[i];
    }
}

// --- checkpoints ---

void Scene::InitCheckPoints()
{
    ResetCheckPoints();
    // Checkpoint 0 is the start line at section 0 and has no waypoint. UpdateCheckPoints treats
    // index 0 as the line, and the ascending sort below keeps section 0 in front of the script's
    // checkpoints.
    m_checkPoints[0] = 0;
    m_nCheckPoints = 1;
    for (int i = 0; i < m_resource.GetWaypointCount(); ++i)
    {
        const WAYPOINT& wp = *m_resource.GetWaypoint(i);
        if (wp.m_nType != kWaypointCheckPoint)
            continue;
        const int section = GetWaypointRoadSection(wp);
        // Section 0 belongs to the line already, so a script checkpoint there is reported, though
        // still kept.
        if (section == 0)
            LogFailedCheck();
        if (m_nCheckPoints == kMaxCheckPoints)
        {
            appPrint("Checkpoint waypoint %d past the %d checkpoints kept", i, kMaxCheckPoints - 1);
            LogFailedCheck();
            continue;
        }
        m_checkPoints[m_nCheckPoints++] = section;
    }
    std::sort(m_checkPoints, m_checkPoints + m_nCheckPoints);
    // After the sort equal sections are neighbours, so comparing each entry with the one before it
    // finds all duplicates. They are only reported, not removed.
    for (int j = 1; j < m_nCheckPoints; ++j)
    {
        if (m_checkPoints[j] == m_checkPoints[j - 1])
            LogFailedCheck();
    }
}

void Scene::ResetCheckPoints()
{
    m_nCheckPointState = kCheckPointIdle;
    for (int k = 0; k < kMaxCars; ++k)
    {
        if (m_cars[k] && (m_cars[k]->m_nFlags & CCarBase::kFlagOut) != 0)
            std::fill(std::begin(m_checkPointArmed[k]), std::end(m_checkPointArmed[k]), uint8_t(0));
    }
}

// Times the checkpoints of each car still racing. In a lap's record, entry 0 is the lap time and
// entry j + 1 the race time at checkpoint j, so entry 1 is the moment the lap began at the line.
// Distances are counted in sections ahead around the loop.
void Scene::UpdateCheckPoints(bool lapDone)
{
    if (!m_pMap || m_pMap->m_road.m_nMainSections <= 0)
        return;
    const int sections = m_pMap->m_road.m_nMainSections;
    const CCar* player = GetPlayerCar();
    for (int c = 0; c < kMaxCars; ++c)
    {
        CCar* car = m_cars[c];
        if (!car || (car->m_nFlags & CCarBase::kFlagOut) != 0 || car->m_bFinished)
            continue;
        // The car must have moved forward within its furthest lap. Where the section number wraps
        // at the end of a lap, the last section is greater than the current one and this test
        // fails, so the crossing is only seen with lapDone set.
        const bool movedOn = car->m_nLastSection < car->m_nSection && car->m_nLap == car->m_nMaxLap &&
                             car->m_nProgressSection == car->m_nSection;
        if (!lapDone && !movedOn)
            continue;
        const int lap = car->m_nLap;
        // The lap indexes the record array, so laps beyond the recorded ones are skipped.
        if (lap < 0 || lap > kLastRecordedLap)
            continue;
        const int s = car->m_nSection;
        const int t = car->m_nRaceTime;
        const bool isPlayer = car == player;
        int* record = car->m_lapRecords[lap];
        for (int j = 0; j < m_nCheckPoints; ++j)
        {
            // A checkpoint already timed in this lap is skipped. The line and the last recorded
            // lap go on to the checks below.
            if (!(j == 0 || lap > kLastRecordedLap - 1 || record[j + 1] == 0))
                continue;
            const int g = m_checkPoints[j];
            // Sections from the car forward to the checkpoint. With 100 sections, a car at 95 is
            // 10 short of a checkpoint at 5; at 7 it has just passed and d is 98.
            const int d = Modulo(g - s, sections);
            uint8_t& armed = m_checkPointArmed[c][j];
            if (d >= 1 && d <= kApproachMax)
            {
                // This lap already has its time, so the line must not be counted again.
                if (j == 0 && record[0] != 0)
                {
                    armed = 0;
                    continue;
                }
                if (isPlayer)
                {
                    m_nNextCheckPoint = j;
                    if (m_nCheckPointState == kCheckPointIdle)
                        m_nCheckPointState = kCheckPointApproaching;
                }
                // Arming needs a distance of 11 to 14; closer in, the flag keeps its value. A car
                // that first appears 5 sections before the checkpoint is therefore not armed by
                // this approach.
                if (d > kArmDistance)
                    armed = 1;
                continue;
            }
            // A car far before the checkpoint has a large d as well. At section 20 with a
            // checkpoint at 50, d is 30, which an armed flag would turn into a pass, so the flag
            // is cleared.
            if (j > 0 && s < g)
                armed = 0;
            // Either the car stands on the section, or it was armed and has skipped over it: from
            // 49 to 52 past a checkpoint at 50, d is 98 with 100 sections. A distance of 15 counts
            // as neither approaching nor passed.
            if (!(d == 0 || (d >= kPassedMin && armed)))
                continue;
            // The previous lap already has its time, so this crossing has been handled.
            if (j == 0 && lap >= 1 && car->m_lapRecords[lap - 1][0] != 0)
            {
                armed = 0;
                continue;
            }
            if (j == 0 && lap < 2 && armed)
            {
                armed = 0;
                continue;
            }
            // For the player, standing on the section is not enough: the checkpoint must have been
            // approached or armed. Other cars skip this test.
            if (isPlayer && m_nCheckPointState != kCheckPointApproaching && !armed)
                continue;
            // record[j] is the time of the checkpoint before this one, so times have to rise
            // within a lap. A violation is reported, but the time is still written.
            if (t < 1 || (j > 0 && t <= record[j]))
                LogFailedCheck();
            record[j + 1] = t;
            armed = 0;
            // Crossing the line also closes the previous lap. If that lap began at 30000 and the
            // car crosses at 95000, its entry 0 becomes 65000.
            if (j == 0)
            {
                // Lap 0 has no lap before it: nothing is written for it.
                if (lap == 0)
                    LogFailedCheck();
                else
                    car->m_lapRecords[lap - 1][0] = t - car->m_lapRecords[lap - 1][1];
            }
            if (isPlayer)
                m_nCheckPointState = kCheckPointPassed;
        }
    }
}

// --- car reflection zones ---

void Scene::HoldReflectionTexture(int id)
{
    if (!g_pTexLib || id < 0)
        return;
    const int index = g_pTexLib->GetTexIdx(id);
    if (index < 0)
        return;
    const bool flush = m_pGame && m_pGame->m_bFlushTexturesToVRam;
    // Only successful loads are remembered, one entry per load. Two zones sharing a texture give
    // two entries, and ReleaseReflectionTextures frees it as often as it was loaded.
    if (g_pTexLib->LoadTextureIdx(index, flush, 0) == 0)
        m_reflectionTextures.push_back(index);
}

void Scene::ReleaseReflectionTextures()
{
    if (g_pTexLib)
    {
        for (int index : m_reflectionTextures)
            g_pTexLib->FreeTextureIdx(index);
    }
    // The indices are dropped even without a library, so that a later release can't free them
    // again.
    m_reflectionTextures.clear();
}

void Scene::InitCarReflectionSet()
{
    // The zones are rebuilt from scratch, so the textures held for the old ones are given back
    // first.
    ReleaseReflectionTextures();
    m_nReflectionSets = 0;
    for (int i = 0; i < m_resource.GetWaypointCount(); ++i)
    {
        const WAYPOINT& wp = *m_resource.GetWaypoint(i);
        if (wp.m_nType != kWaypointReflection)
            continue;
        // All three ids are copied below, so a shorter list is skipped before it takes a zone
        // slot.
        if (wp.m_nFirstList < ReflectionSet::kTextures)
        {
            appPrint("Reflection waypoint %d has %d of its 3 texture ids", i, wp.m_nFirstList);
            LogFailedCheck();
            continue;
        }
        if (m_nReflectionSets == kMaxReflectionSets)
        {
            appPrint("Reflection waypoint %d past the %d zones kept", i, kMaxReflectionSets);
            LogFailedCheck();
            continue;
        }
        ReflectionSet& set = m_reflectionSets[m_nReflectionSets++];
        set.m_nSection = GetWaypointRoadSection(wp);
        for (int t = 0; t < ReflectionSet::kTextures; ++t)
            set.m_textureIds[t] = wp.m_pFirstList[t];
        HoldReflectionTexture(set.m_textureIds[0]);
        // The second and third textures are loaded only where the device shows moving reflections;
        // the ids are stored either way.
        if (DeviceConfig::s_EnableMovingReflection)
        {
            HoldReflectionTexture(set.m_textureIds[1]);
            HoldReflectionTexture(set.m_textureIds[2]);
        }
    }
    // UpdateCarReflectionSet depends on ascending sections. Zones on the same section keep their
    // script order, so the later one is found first by its backward search.
    std::stable_sort(m_reflectionSets, m_reflectionSets + m_nReflectionSets,
                     [](const ReflectionSet& a, const ReflectionSet& b) { return a.m_nSection < b.m_nSection; });
}

void Scene::UpdateCarReflectionSet()
{
    if (m_nReflectionSets <= 0)
        return;
    for (int c = 0; c < kMaxCars; ++c)
    {
        if (!m_cars[c] || !m_carModels[c])
            continue;
        // With zones at sections 100 and 400, a car at 250 gets the first zone, and a car at 50
        // gets the one from 400.
        const int s = m_cars[c]->m_nSection;
        // The last zone whose section is at or below s; below the first zone's
        // section the last zone applies (the loop closes).
        int zone = m_nReflectionSets - 1;
        for (int k = m_nReflectionSets - 1; k >= 0; --k)
        {
            if (m_reflectionSets[k].m_nSection <= s)
            {
                zone = k;
                break;
            }
        }
        m_carModels[c]->SetCarReflectionTextureID(m_reflectionSets[zone]);
    }
}

// --- camera switches ---

void Scene::InitCameraSwitch()
{
    // The count comes from InitWaypoints, which therefore has to run first.
    if (m_nCameraSwitchWaypoints <= 0)
        return;
    m_cameraSwitches.clear();
    for (int i = 0; i < m_resource.GetWaypointCount(); ++i)
    {
        const WAYPOINT& wp = *m_resource.GetWaypoint(i);
        if (wp.m_nType != kWaypointCameraSwitch)
            continue;
        CameraSwitch sw;
        sw.m_nSection = GetWaypointRoadSection(wp);
        // A switch without a camera waypoint id has no fixed camera; without a
        // view it picks one at random.
        sw.m_nCameraWaypoint = wp.m_nFirstList > 0 ? GetWaypointIndexFromID(wp.m_pFirstList[0]) : -1;
        sw.m_nSwitchWaypoint = i;
        sw.m_nView = wp.FirstListValue(1, 0);
        sw.m_bRideAlong = wp.FirstListValue(2, 0) != 0 ? 1 : 0;
        m_cameraSwitches.push_back(sw);
    }
    // UpdateCameraSwitch treats each switch as valid up to the next one's section, so the order
    // must be ascending. Indices into this list are only meaningful after the sort.
    std::stable_sort(m_cameraSwitches.begin(), m_cameraSwitches.end(),
                     [](const CameraSwitch& a, const CameraSwitch& b) { return a.m_nSection < b.m_nSection; });
    // Turns the waypoint index left by opcode 208 into the index of a switch that uses that
    // camera, or -1 if none does. The same member holds both, so this must run only once per
    // script run.
    if (m_nRequestedPreviewRecord >= 0)
    {
        const int wanted = m_nRequestedPreviewRecord;
        m_nRequestedPreviewRecord = -1;
        // Searching from the end picks the match with the highest section. Ride-along switches are
        // not considered.
        for (int k = static_cast<int>(m_cameraSwitches.size()) - 1; k >= 0; --k)
        {
            const CameraSwitch& sw = m_cameraSwitches[static_cast<size_t>(k)];
            if (!sw.m_bRideAlong && sw.m_nCameraWaypoint == wanted)
            {
                m_nRequestedPreviewRecord = k;
                break;
            }
        }
    }
}

// Makes switch k current: its camera waypoint, its view and, during a replay, the replay camera.
// An invalid index is reported and changes nothing.
void Scene::SetCameraSwitch(int k)
{
    if (k < 0 || k >= static_cast<int>(m_cameraSwitches.size()))
    {
        LogFailedCheck();
        return;
    }
    const CameraSwitch& sw = m_cameraSwitches[static_cast<size_t>(k)];
    m_nCameraWaypoint = sw.m_nCameraWaypoint;
    int view = kViewFixed;
    // A switch with a camera waypoint uses the fixed view. Otherwise its own view applies, and 0
    // draws one from 1 to kRandomViews, as the remainder starts at 0.
    if (sw.m_nCameraWaypoint < 0)
        view = sw.m_nView != 0 ? sw.m_nView : static_cast<int>(lrand48() % kRandomViews) + 1;
    if (IsReplayPlaying())
        m_pGame->m_nReplayCamera = view;
    if (m_pCamera)
        m_pCamera->SetView(view);
    RefreshReflectionMeshList();
}

// Applies the switch that fits the player's section. Unforced, a live race reacts once on the
// switch's exact section, while a replay also reacts anywhere in the stretch a switch covers. With
// force, a switch is looked for even when neither applies.
void Scene::UpdateCameraSwitch(bool force)
{
    const CCar* player = GetPlayerCar();
    if (!player)
        return;
    const int s = player->m_nSection;
    const bool replay = IsReplayPlaying();
    const int n = static_cast<int>(m_cameraSwitches.size());
    auto section = [&](int k) { return m_cameraSwitches[static_cast<size_t>(k)].m_nSection; };
    // A switch holds from its own section up to, but not including, the next one's; the last has
    // no upper end. Before the first switch none holds.
    auto holds = [&](int k) { return section(k) <= s && (k == n - 1 || s < section(k + 1)); };
    for (int k = 0; k < n; ++k)
    {
        const bool match = (section(k) == s && s != m_nLastSwitchSection) || (replay && holds(k));
        if (!match)
            continue;
        m_nLastSwitchSection = section(k);
        // Switches with the same camera waypoint don't restart the view unless forced. This also
        // covers neighbouring switches without one, since both store -1.
        if (m_cameraSwitches[static_cast<size_t>(k)].m_nCameraWaypoint != m_nCameraWaypoint || force)
            SetCameraSwitch(k);
        return;
    }
    if (!force)
        return;
    // Reached only when forced and without a match. An empty list takes this branch too, finds
    // nothing and is reported.
    if (n == 0 || section(0) < s)
    {
        for (int k = n - 1; k >= 0; --k)
        {
            // A live race looks two sections ahead: with switches at 50 and 100, a car at 98
            // already gets the second one. A replay waits for the section itself.
            const bool reached = replay ? s >= section(k) : s + 2 >= section(k);
            if (reached && (k == n - 1 || s < section(k + 1)))
            {
                SetCameraSwitch(k);
                return;
            }
        }
        LogFailedCheck();
        return;
    }
    // The car is on or before the first switch's section, so the first switch is used.
    SetCameraSwitch(0);
}

// --- jumps and tunnels ---

void Scene::InitJumps()
{
    m_jumps.clear();
    for (int i = 0; i < m_resource.GetWaypointCount(); ++i)
    {
        const WAYPOINT& wp = *m_resource.GetWaypoint(i);
        if (wp.m_nType != kWaypointJump)
            continue;
        // The strength is read from the first list below, so a waypoint without it gives no jump.
        if (wp.m_nFirstList < 1)
        {
            appPrint("Jump waypoint %d has no strength", i);
            LogFailedCheck();
            continue;
        }
        CarJump jump;
        const int section = GetWaypointRoadSection(wp);
        // The jump is stored one section before its waypoint's, found through the map so that the
        // road's own order is followed.
        jump.m_nSection = m_pMap ? m_pMap->m_road.GetPrevSectionIndex(section, 1) : section;
        jump.m_nStrength = wp.m_pFirstList[0];
        m_jumps.push_back(jump);
    }
}

void Scene::CheckPlayerCarInTunnel()
{
    m_bInTunnel = 0;
    const CCar* player = GetPlayerCar();
    if (!player)
        return;
    // Undoes RoadPosition: script x is the negated road x, and script y is road z. The height test
    // below compares road y with script z accordingly.
    const int x = Trunc(-player->m_pos.x);
    const int y = Trunc(player->m_pos.z);
    for (const WAYPOINT* area : m_tunnelAreas)
    {
        if (!IsInsideWaypointArea(x, y, area))
            continue;
        // An area without the flag counts at any height. With it, the car must be less than 400
        // away: at height 1000 an area at 700 counts, one at 600 does not.
        if ((area->m_nFlags & WAYPOINT::kFlagTunnelHeight) == 0 ||
            std::abs(int64_t(Trunc(player->m_pos.y)) - Trunc(area->m_pos.z)) < kTunnelHeight)
            m_bInTunnel = 1;
    }
}
