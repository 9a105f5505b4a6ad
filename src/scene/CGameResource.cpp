/*
 * Reads a binary track script in two stages: the header gives the element total of each array,
 * from which one block is allocated and carved, then four tagged sections fill those arrays.
 * Loading by track and variant opens the entry and passes it to the loader that works on an open
 * file; a check that fails there goes through Refuse, which empties the object again. The section
 * readers keep running positions in shared arrays and give each record a pointer to its own slice,
 * so records own no memory. Nothing seeks, so each section reader must start exactly where the one
 * before it stopped.
 */
#include "scene/CGameResource.h"

#include "app/AppLog.h"
#include "app/FileProblem.h"
#include "career/TrackManager.h"
#include "game/BaseFile.h"

#include <cstddef>
#include <cstdio>
#include <new>

namespace
{
// The strictest fundamental alignment: rounding every array to it lets the next one hold any
// record type, whatever came before it.
constexpr size_t kAlign = alignof(std::max_align_t);

// Odd counts go up by one, 5 to 6, while 6 stays 6; 64 bits keep the size sums in CheckLayout from
// overflowing.
int64_t Even(int64_t n)
{
    return n + (n & 1);
}

// Rounds up to a multiple of kAlign. With kAlign 16, 20 bytes become (20 + 15) / 16 * 16 = 32, and
// 32 stays 32.
size_t Aligned(size_t bytes)
{
    return (bytes + kAlign - 1) / kAlign * kAlign;
}

// Consumes both characters even when the first is wrong. The short-read test keeps a result from
// past the end from passing as a match.
bool ReadMagic(BaseFile* file, char a, char b)
{
    const int c0 = file->readChar();
    const int c1 = file->readChar();
    return !file->HasShortRead() && c0 == a && c1 == b;
}

// Carves n default-constructed records of T from the block cursor.
template <typename T> T* Take(unsigned char*& cursor, int n)
{
    // An empty array is null and leaves the cursor alone, matching the 0 that Bytes adds for it.
    if (n <= 0)
        return nullptr;
    T* first = reinterpret_cast<T*>(cursor);
    // The block is later freed as raw bytes without destructor calls, so a record type must not
    // come to own anything.
    for (int i = 0; i < n; ++i)
        new (first + i) T{};
    cursor += Aligned(sizeof(T) * static_cast<size_t>(n));
    return first;
}

// The size Take will use up for the same T and n. Both must round alike, or Carve would allocate
// less than it hands out.
template <typename T> size_t Bytes(int n)
{
    return n > 0 ? Aligned(sizeof(T) * static_cast<size_t>(n)) : 0;
}
} // namespace

// Stores the pointer, not a copy, so reason must outlive the call. Handing the code back lets a
// caller log, empty the object and return in one statement.
int CGameResource::Refuse(int code, const char* reason)
{
    appPrint("Track script refused: %s", reason);
    m_pRefusal = reason;
    LogFailedCheck();
    // CleanUp leaves m_pRefusal alone, which is how the reason survives until Load(track, variant)
    // builds its message.
    CleanUp();
    return code;
}

// The array pointers go null together with the block they point into. Record pointers handed out
// earlier, by GetWaypoint or WaypointById for instance, dangle from here on.
void CGameResource::CleanUp()
{
    m_pBlock.reset();
    m_nBlockSize = -1;
    m_totals = Totals();
    m_pWaypoints = nullptr;
    m_nWaypoints = 0;
    m_pFirstValues = m_pSecondValues = nullptr;
    m_pSubPoints = nullptr;
    m_pCategories = nullptr;
    m_nCategories = 0;
    m_nValuesPerCategory = 0;
    m_pCategoryValues = nullptr;
    m_pScripts = nullptr;
    m_nScripts = 0;
    m_pCommands = nullptr;
    m_pCommandParams = nullptr;
    m_pCutscenes = nullptr;
    m_nCutscenes = 0;
    m_pKeys = nullptr;
    m_pActions = nullptr;
    m_pActionParams = nullptr;
}

int CGameResource::Load(int track, int variant)
{
    BaseFile* file = g_pTrackManager ? g_pTrackManager->GetTrackScript(track, variant) : nullptr;
    if (!file)
    {
        appPrint("Track script of track %d layout %d missing", track, variant);
        // A missing entry empties the object too, so the previous track's data does not stay
        // behind.
        CleanUp();
        return kErrorHeader;
    }
    // A successful load does not touch the reason, so an older refusal has to be cleared first.
    m_pRefusal = nullptr;
    const int result = Load(file);
    BaseFile::Close(file);
    // g_pTrackManager needs no new null test here, since a file can only have come from it.
    if (result < 0 && m_pRefusal)
    {
        char cause[160];
        std::snprintf(cause, sizeof(cause), "the track script of layout %d: %s", variant, m_pRefusal);
        LogFileProblem(g_pTrackManager->GetTrackFileName(track), cause, "the race is not loaded");
    }
    return result;
}

// The file's sizes describe the block as laid out with the record sizes above;
// each section must hold its arrays and the block all four.
bool CGameResource::CheckLayout(const int32_t (&sections)[4], int32_t blockSize) const
{
    // Sizes come from the record constants rather than sizeof, because the structs in memory hold
    // pointers whose width depends on the platform. Carve does its own sizing for memory.
    const Totals& t = m_totals;
    // One entry per section in file order: waypoints, categories, scripts, cutscenes. For 3
    // categories of 5 values the second is 3 * 8 + 16 * 2 = 56 bytes, the 15 values being padded
    // to 16.
    const int64_t carved[4] = {
        int64_t(t.waypoints) * kWaypointRecordBytes + Even(t.firstValues) * kValueBytes +
            Even(t.secondValues) * kValueBytes + Even(t.subPoints) * kSubPointRecordBytes,
        int64_t(t.categories) * kCategoryRecordBytes + Even(t.categoryValues) * kValueBytes,
        int64_t(t.scripts) * kScriptRecordBytes + int64_t(t.commands) * kCommandRecordBytes +
            Even(t.commandParams) * kValueBytes,
        int64_t(t.cutscenes) * kCutsceneRecordBytes + int64_t(t.keys) * kKeyRecordBytes +
            int64_t(t.actions) * kActionRecordBytes + Even(t.actionParams) * kValueBytes,
    };
    int64_t end = 0;
    for (int s = 0; s < 4; ++s)
    {
        // A section larger than its arrays passes. The block is then measured against the bytes
        // needed, not against the sum of the declared section sizes.
        if (sections[s] < carved[s])
            return false;
        end += carved[s];
    }
    return blockSize >= end;
}

// Gives each array its place in one allocation. It needs m_totals already checked for negative
// counts.
bool CGameResource::Carve()
{
    const Totals& t = m_totals;
    // Each Take below needs its term in this sum; an array added to one list only would push the
    // cursor past the end of the block.
    const size_t total = Bytes<WAYPOINT>(t.waypoints) + Bytes<int16_t>(t.firstValues) +
                         Bytes<int16_t>(t.secondValues) + Bytes<WAYPOINT_SUBPOINT>(t.subPoints) +
                         Bytes<CATEGORY>(t.categories) + Bytes<int16_t>(t.categoryValues) +
                         Bytes<SCRIPT>(t.scripts) + Bytes<COMMAND>(t.commands) + Bytes<int16_t>(t.commandParams) +
                         Bytes<CUTSCENE>(t.cutscenes) + Bytes<CUTSCENE_KEY>(t.keys) +
                         Bytes<CUTSCENE_ACTION>(t.actions) + Bytes<int16_t>(t.actionParams);
    // At least one byte is asked for, so a script without records still gets a block and null
    // means only that memory ran out.
    m_pBlock.reset(new (std::nothrow) unsigned char[total > 0 ? total : 1]);
    if (!m_pBlock)
        return false;
    unsigned char* cursor = m_pBlock.get();
    m_pWaypoints = Take<WAYPOINT>(cursor, t.waypoints);
    m_pFirstValues = Take<int16_t>(cursor, t.firstValues);
    m_pSecondValues = Take<int16_t>(cursor, t.secondValues);
    m_pSubPoints = Take<WAYPOINT_SUBPOINT>(cursor, t.subPoints);
    m_pCategories = Take<CATEGORY>(cursor, t.categories);
    m_pCategoryValues = Take<int16_t>(cursor, t.categoryValues);
    m_pScripts = Take<SCRIPT>(cursor, t.scripts);
    m_pCommands = Take<COMMAND>(cursor, t.commands);
    m_pCommandParams = Take<int16_t>(cursor, t.commandParams);
    m_pCutscenes = Take<CUTSCENE>(cursor, t.cutscenes);
    m_pKeys = Take<CUTSCENE_KEY>(cursor, t.keys);
    m_pActions = Take<CUTSCENE_ACTION>(cursor, t.actions);
    m_pActionParams = Take<int16_t>(cursor, t.actionParams);
    // The counts are set after the pointers, so the getters' range checks never admit an index
    // without an array behind it.
    m_nWaypoints = t.waypoints;
    m_nCategories = t.categories;
    m_nValuesPerCategory = t.valuesPerCategory;
    m_nScripts = t.scripts;
    m_nCutscenes = t.cutscenes;
    return true;
}

int CGameResource::Load(BaseFile* file)
{
    // Comes before the null test, so a call without a file also empties the object.
    CleanUp();
    if (!file)
        return kErrorHeader;
    if (!ReadMagic(file, 'b', 'e'))
        return Refuse(kErrorHeader, "no \"be\" magic");
    const int32_t blockSize = file->readInt();
    int32_t sections[4];
    sections[0] = file->readInt();
    sections[1] = file->readInt();
    file->readInt(); // reserved
    sections[2] = file->readInt();
    sections[3] = file->readInt();

    Totals t;
    // The masked counts land in 0..65535 and cannot be negative; the signed ones can, and go
    // through the loop below.
    t.waypoints = file->readShort();
    t.firstValues = file->readUShort() & 0xFFFF;
    t.secondValues = file->readUShort() & 0xFFFF;
    t.subPoints = file->readUShort() & 0xFFFF;
    t.categories = file->readShort();
    t.valuesPerCategory = file->readShort();
    t.categoryValues = file->readUShort() & 0xFFFF;
    t.scripts = file->readShort();
    t.commands = file->readShort();
    t.commandParams = file->readShort();
    t.cutscenes = file->readShort();
    t.keys = file->readShort();
    t.actions = file->readShort();
    t.actionParams = file->readShort();
    if (file->HasShortRead())
        return Refuse(kErrorHeader, "header cut short");
    for (int count : {t.waypoints, t.categories, t.valuesPerCategory, t.scripts, t.commands, t.commandParams,
                      t.cutscenes, t.keys, t.actions, t.actionParams})
    {
        if (count < 0)
            return Refuse(kErrorHeader, "negative count");
    }
    // 4 categories of 6 values need a total of 24. LoadCategories then uses up the value array
    // exactly. Two non-negative 16-bit factors give at most 1073676289, which fits an int.
    if (t.categories * t.valuesPerCategory != t.categoryValues)
        return Refuse(kErrorHeader, "category values are not categories x values per category");
    // CheckLayout and Carve read the totals from the member, so it is set before both.
    m_totals = t;
    if (!CheckLayout(sections, blockSize))
        return Refuse(kErrorHeader, "a section or the block is smaller than the arrays carved from it");
    if (!Carve())
        return Refuse(kErrorHeader, "no memory for the block");
    m_nBlockSize = blockSize;

    // A bad section discards the sections already read as well, because Refuse empties everything.
    if (LoadWaypoints(file) != 0)
        return Refuse(kErrorWaypoints, "waypoint section");
    if (LoadCategories(file) != 0)
        return Refuse(kErrorCategories, "category section");
    if (LoadScripts(file) != 0)
        return Refuse(kErrorScripts, "script section");
    if (LoadCutscenes(file) != 0)
        return Refuse(kErrorCutscenes, "cutscene section");
    return 0;
}

bool CGameResource::TakeValues(BaseFile* file, int n, int16_t* base, int total, int& used, int16_t*& out)
{
    out = nullptr;
    // With total 10 and used 8, n = 2 fits and n = 3 is refused. This runs before any write, so
    // the array's end is not passed.
    if (n < 0 || n > total - used)
        return false;
    if (n > 0)
        out = base + used;
    // Values are stored before a short read is noticed; the false returned below makes the callers
    // give up the whole script.
    for (int i = 0; i < n; ++i)
        out[i] = static_cast<int16_t>(file->readShort());
    used += n;
    return !file->HasShortRead();
}

int CGameResource::LoadWaypoints(BaseFile* file)
{
    if (!ReadMagic(file, 'w', 'p'))
        return -1;
    // Running positions in the three arrays shared by all waypoints; each waypoint's slices begin
    // where the previous one's ended.
    int first = 0, second = 0, sub = 0;
    for (int i = 0; i < m_nWaypoints; ++i)
    {
        WAYPOINT& wp = m_pWaypoints[i];
        wp.m_nId = static_cast<int16_t>(file->readShort());
        wp.m_nScript = static_cast<int16_t>(file->readShort());
        wp.m_nType = static_cast<int16_t>(file->readShort());
        wp.m_pos.x = file->readFloat();
        wp.m_pos.y = file->readFloat();
        wp.m_pos.z = file->readFloat();
        wp.m_nFlags = static_cast<int16_t>(file->readShort());
        wp.m_nAreaShape = static_cast<int16_t>(file->readShort());
        wp.m_fSize1 = file->readFloat();
        wp.m_fSize2 = file->readFloat();
        // The script section has not been read yet, so the index is checked against the header's
        // total.
        if (wp.m_nScript < -1 || wp.m_nScript >= m_totals.scripts)
        {
            appPrint("Waypoint %d names script %d of %d", i, wp.m_nScript, m_totals.scripts);
            return -1;
        }
        wp.m_nFirstList = static_cast<int16_t>(file->readShort());
        if (!TakeValues(file, wp.m_nFirstList, m_pFirstValues, m_totals.firstValues, first, wp.m_pFirstList))
            return -1;
        wp.m_nSecondList = static_cast<int16_t>(file->readShort());
        if (!TakeValues(file, wp.m_nSecondList, m_pSecondValues, m_totals.secondValues, second, wp.m_pSecondList))
            return -1;
        wp.m_nSubPoints = static_cast<int16_t>(file->readShort());
        if (wp.m_nSubPoints < 0 || wp.m_nSubPoints > m_totals.subPoints - sub)
            return -1;
        wp.m_pSubPoints = wp.m_nSubPoints > 0 ? m_pSubPoints + sub : nullptr;
        for (int k = 0; k < wp.m_nSubPoints; ++k)
        {
            WAYPOINT_SUBPOINT& sp = wp.m_pSubPoints[k];
            sp.m_nValue = static_cast<int16_t>(file->readShort());
            // Needs the waypoint's own position read first. With the waypoint at x = 100, a stored
            // -5 becomes 95.
            sp.m_pos.x = file->readFloat() + wp.m_pos.x;
            sp.m_pos.y = file->readFloat() + wp.m_pos.y;
            sp.m_pos.z = file->readFloat() + wp.m_pos.z;
        }
        sub += wp.m_nSubPoints;
        if (file->HasShortRead())
            return -1;
    }
    return 0;
}

// Categories carry no count of their own: each takes m_nValuesPerCategory values, and with 0 their
// pointers stay null.
int CGameResource::LoadCategories(BaseFile* file)
{
    if (!ReadMagic(file, 'c', 'a'))
        return -1;
    int used = 0;
    for (int i = 0; i < m_nCategories; ++i)
    {
        CATEGORY& c = m_pCategories[i];
        c.m_nId = static_cast<int16_t>(file->readShort());
        c.m_nIgnored = static_cast<int16_t>(file->readShort());
        if (!TakeValues(file, m_nValuesPerCategory, m_pCategoryValues, m_totals.categoryValues, used, c.m_pValues))
            return -1;
    }
    return file->HasShortRead() ? -1 : 0;
}

int CGameResource::LoadScripts(BaseFile* file)
{
    if (!ReadMagic(file, 's', 'c'))
        return -1;
    int commands = 0, params = 0;
    for (int i = 0; i < m_nScripts; ++i)
    {
        SCRIPT& s = m_pScripts[i];
        s.m_nId = static_cast<int16_t>(file->readShort());
        for (int16_t& v : s.m_values)
            v = static_cast<int16_t>(file->readShort());
        s.m_nCommands = static_cast<int16_t>(file->readShort());
        // The short-read test comes first, so a count from a truncated file is never used for
        // slicing.
        if (file->HasShortRead() || s.m_nCommands < 0 || s.m_nCommands > m_totals.commands - commands)
            return -1;
        s.m_pCommands = s.m_nCommands > 0 ? m_pCommands + commands : nullptr;
        commands += s.m_nCommands;
        for (int k = 0; k < s.m_nCommands; ++k)
        {
            COMMAND& c = s.m_pCommands[k];
            c.m_nOpcode = static_cast<int16_t>(file->readShort());
            c.m_nParams = static_cast<int16_t>(file->readShort());
            // params runs on across scripts, because the commands of all of them share one
            // parameter array.
            if (!TakeValues(file, c.m_nParams, m_pCommandParams, m_totals.commandParams, params, c.m_pParams))
                return -1;
        }
    }
    return file->HasShortRead() ? -1 : 0;
}

// Used for both action lists of a cutscene, with paramsUsed carried from call to call so that
// their parameter slices do not overlap.
bool CGameResource::ReadAction(BaseFile* file, CUTSCENE_ACTION& action, int& paramsUsed)
{
    for (int16_t& v : action.m_values)
        v = static_cast<int16_t>(file->readShort());
    action.m_nParams = static_cast<int16_t>(file->readShort());
    return TakeValues(file, action.m_nParams, m_pActionParams, m_totals.actionParams, paramsUsed,
                      action.m_pParams);
}

int CGameResource::LoadCutscenes(BaseFile* file)
{
    if (!ReadMagic(file, 'c', 's'))
        return -1;
    int keys = 0, actions = 0, params = 0;
    for (int i = 0; i < m_nCutscenes; ++i)
    {
        CUTSCENE& c = m_pCutscenes[i];
        for (int16_t& v : c.m_values)
            v = static_cast<int16_t>(file->readShort());
        c.m_nKeys = static_cast<int16_t>(file->readShort());
        c.m_nFirstActions = static_cast<int16_t>(file->readShort());
        c.m_nSecondActions = static_cast<int16_t>(file->readShort());
        // Both action lists draw on one total: with 3 actions left, 2 first and 2 second are
        // refused although each would fit alone.
        if (file->HasShortRead() || c.m_nKeys < 0 || c.m_nKeys > m_totals.keys - keys || c.m_nFirstActions < 0 ||
            c.m_nSecondActions < 0 || c.m_nFirstActions + c.m_nSecondActions > m_totals.actions - actions)
            return -1;
        c.m_pKeys = c.m_nKeys > 0 ? m_pKeys + keys : nullptr;
        for (int k = 0; k < c.m_nKeys; ++k)
            for (int16_t& v : c.m_pKeys[k].m_values)
                v = static_cast<int16_t>(file->readShort());
        keys += c.m_nKeys;
        // The two lists lie back to back. From position 10 with 2 first and 3 second actions, the
        // first starts at 10, the second at 12, and the next cutscene continues at 15.
        c.m_pFirstActions = c.m_nFirstActions > 0 ? m_pActions + actions : nullptr;
        actions += c.m_nFirstActions;
        c.m_pSecondActions = c.m_nSecondActions > 0 ? m_pActions + actions : nullptr;
        actions += c.m_nSecondActions;
        for (int k = 0; k < c.m_nFirstActions; ++k)
            if (!ReadAction(file, c.m_pFirstActions[k], params))
                return -1;
        for (int k = 0; k < c.m_nSecondActions; ++k)
            if (!ReadAction(file, c.m_pSecondActions[k], params))
                return -1;
    }
    return file->HasShortRead() ? -1 : 0;
}

// Linear search, so with duplicate ids the lowest index wins. The pointer leads into the block and
// lasts until the next load or CleanUp.
WAYPOINT* CGameResource::WaypointById(int id)
{
    for (int i = 0; i < m_nWaypoints; ++i)
    {
        if (m_pWaypoints[i].m_nId == id)
            return &m_pWaypoints[i];
    }
    return nullptr;
}

// Compares addresses without dereferencing script, so null gives -1. The result is the array
// index, which is what a waypoint's m_nScript refers to, not the script's m_nId.
int CGameResource::GetScriptID(const SCRIPT* script) const
{
    for (int i = 0; i < m_nScripts; ++i)
    {
        if (&m_pScripts[i] == script)
            return i;
    }
    return -1;
}
