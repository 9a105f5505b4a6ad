// The track script of one track layout: waypoints (placed points and areas of
// the track, each with a type and short value lists), categories, scripts
// (lists of commands) and cutscenes, read into one allocation. The scene holds
// one by value and derives its grid, checkpoints, reflection zones, camera
// switches and jumps from the waypoints.
#pragma once

#include "Lib3D/Vector3d.h"

#include <cstdint>
#include <memory>

class BaseFile;

// One sub-point of a waypoint; its position is the stored offset plus the
// waypoint's position (track frame).
struct WAYPOINT_SUBPOINT
{
    int16_t m_nValue;
    Vector3d m_pos;
};

struct WAYPOINT
{
    static constexpr int kFlagTunnelHeight = 1; // a tunnel area counting only within 400 of height
    static constexpr int kShapeCircle = 1;
    static constexpr int kShapeRectangle = 2;

    // Value i of the first list, fallback when the list is shorter.
    int FirstListValue(int i, int fallback) const
    {
        return i >= 0 && i < m_nFirstList ? m_pFirstList[i] : fallback;
    }

    int16_t m_nId;     // 0..511 for waypoints the id table holds
    int16_t m_nScript; // index into the scripts, -1 none
    int16_t m_nType;   // see Scene's waypoint types
    Vector3d m_pos;    // track frame
    int16_t m_nFlags;
    int16_t m_nAreaShape; // 1 circle, 2 rectangle, other values no area
    float m_fSize1;       // circle radius or rectangle half-extent along x
    float m_fSize2;       // rectangle half-extent along y
    int16_t m_nFirstList;
    int16_t* m_pFirstList; // into the block; null when empty
    int16_t m_nSecondList;
    int16_t* m_pSecondList;
    int16_t m_nSubPoints;
    WAYPOINT_SUBPOINT* m_pSubPoints;
};

struct CATEGORY
{
    int16_t m_nId;
    int16_t m_nIgnored;
    int16_t* m_pValues; // the resource's values-per-category entries
};

struct COMMAND
{
    int16_t m_nOpcode;
    int16_t m_nParams;
    int16_t* m_pParams;
};

struct SCRIPT
{
    int16_t m_nId;
    int16_t m_values[3]; // not used by the scene
    int16_t m_nCommands;
    COMMAND* m_pCommands;
};

struct CUTSCENE_KEY
{
    int16_t m_values[4];
};

struct CUTSCENE_ACTION
{
    int16_t m_values[5];
    int16_t m_nParams;
    int16_t* m_pParams;
};

struct CUTSCENE
{
    int16_t m_values[2];
    int16_t m_nKeys;
    int16_t m_nFirstActions;
    int16_t m_nSecondActions;
    CUTSCENE_KEY* m_pKeys;
    CUTSCENE_ACTION* m_pFirstActions;
    CUTSCENE_ACTION* m_pSecondActions;
};

class CGameResource
{
public:
    // Load results besides 0.
    static constexpr int kErrorHeader = -1; // missing entry, wrong magic, bad header or allocation failure
    static constexpr int kErrorWaypoints = -10;
    static constexpr int kErrorCategories = -11;
    static constexpr int kErrorScripts = -12;
    static constexpr int kErrorCutscenes = -13;

    // Byte sizes of the records in the block layout the file's sizes describe
    // (16-bit arrays and the sub-point array padded to an even element count).
    static constexpr int kWaypointRecordBytes = 56;
    static constexpr int kSubPointRecordBytes = 20;
    static constexpr int kCategoryRecordBytes = 8;
    static constexpr int kScriptRecordBytes = 16;
    static constexpr int kCommandRecordBytes = 8;
    static constexpr int kCutsceneRecordBytes = 24;
    static constexpr int kKeyRecordBytes = 8;
    static constexpr int kActionRecordBytes = 20;
    static constexpr int kValueBytes = 2;

    CGameResource() = default;
    ~CGameResource() = default;
    CGameResource(const CGameResource&) = delete;
    CGameResource& operator=(const CGameResource&) = delete;

    // Opens the layout's script entry through g_pTrackManager, loads it and
    // closes it. -1 when there is no entry, else Load's result; a refused
    // script is logged with its archive's name (LogFileProblem).
    int Load(int track, int variant);
    // Frees the previous block, reads the header and the four sections: 0, or
    // -1 (wrong magic, a negative count, a category table that is not
    // categories x values, a section or block size smaller than the arrays
    // carved from it, or no memory), -10 / -11 / -12 / -13 when the waypoint,
    // category, script or cutscene section is bad (wrong magic, a list past
    // the header's totals, a script index outside -1 .. scripts - 1, cut
    // short). A failure leaves the resource empty (CleanUp). The file stays
    // the caller's.
    int Load(BaseFile* file);
    // One section each at the file's position: 0, or -1 (and a logged reason).
    int LoadWaypoints(BaseFile* file);
    int LoadCategories(BaseFile* file);
    int LoadScripts(BaseFile* file);
    int LoadCutscenes(BaseFile* file);
    // Frees the block; every count 0, block size -1.
    void CleanUp();

    // First waypoint with that id, null when none.
    WAYPOINT* WaypointById(int id);
    // Position of script in the script array, -1 when it is not one of them.
    int GetScriptID(const SCRIPT* script) const;

    int GetWaypointCount() const { return m_nWaypoints; }
    WAYPOINT* GetWaypoint(int i) { return i >= 0 && i < m_nWaypoints ? &m_pWaypoints[i] : nullptr; }
    const WAYPOINT* GetWaypoint(int i) const
    {
        return i >= 0 && i < m_nWaypoints ? &m_pWaypoints[i] : nullptr;
    }
    int GetScriptCount() const { return m_nScripts; }
    SCRIPT* GetScript(int i) { return i >= 0 && i < m_nScripts ? &m_pScripts[i] : nullptr; }
    int GetCategoryCount() const { return m_nCategories; }
    int GetValuesPerCategory() const { return m_nValuesPerCategory; }
    const CATEGORY* GetCategory(int i) const { return i >= 0 && i < m_nCategories ? &m_pCategories[i] : nullptr; }
    int GetCutsceneCount() const { return m_nCutscenes; }
    const CUTSCENE* GetCutscene(int i) const { return i >= 0 && i < m_nCutscenes ? &m_pCutscenes[i] : nullptr; }
    int GetBlockSize() const { return m_nBlockSize; }

private:
    // Totals of the header.
    struct Totals
    {
        int waypoints = 0, firstValues = 0, secondValues = 0, subPoints = 0;
        int categories = 0, valuesPerCategory = 0, categoryValues = 0;
        int scripts = 0, commands = 0, commandParams = 0;
        int cutscenes = 0, keys = 0, actions = 0, actionParams = 0;
    };

    int Refuse(int code, const char* reason);
    const char* m_pRefusal = nullptr; // reason of the last refusal (a literal), null none
    bool CheckLayout(const int32_t (&sections)[4], int32_t blockSize) const;
    bool Carve();
    // Reads n 16-bit values into the array of the running total; false when
    // they pass the header's total (or n is negative).
    bool TakeValues(BaseFile* file, int n, int16_t* base, int total, int& used, int16_t*& out);
    bool ReadAction(BaseFile* file, CUTSCENE_ACTION& action, int& paramsUsed);

    Totals m_totals;
    std::unique_ptr<unsigned char[]> m_pBlock; // every array below points into it
    int m_nBlockSize = -1;                     // bytes of the file's block size, -1 while empty
    WAYPOINT* m_pWaypoints = nullptr;
    int m_nWaypoints = 0;
    int16_t* m_pFirstValues = nullptr;
    int16_t* m_pSecondValues = nullptr;
    WAYPOINT_SUBPOINT* m_pSubPoints = nullptr;
    CATEGORY* m_pCategories = nullptr;
    int m_nCategories = 0;
    int m_nValuesPerCategory = 0;
    int16_t* m_pCategoryValues = nullptr;
    SCRIPT* m_pScripts = nullptr;
    int m_nScripts = 0;
    COMMAND* m_pCommands = nullptr;
    int16_t* m_pCommandParams = nullptr;
    CUTSCENE* m_pCutscenes = nullptr;
    int m_nCutscenes = 0;
    CUTSCENE_KEY* m_pKeys = nullptr;
    CUTSCENE_ACTION* m_pActions = nullptr;
    int16_t* m_pActionParams = nullptr;
};
