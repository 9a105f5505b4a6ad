#include "career/MissionManager.h"

#include "app/AppLog.h"
#include "app/FileProblem.h"
#include "car/CCar.h"
#include "career/ArchiveContainer.h"
#include "career/CGameSettings.h"
#include "career/CarManager.h"
#include "career/CarSetup.h"
#include "career/MissionRaceContext.h"
#include "career/ProfileManager.h"
#include "career/TrackManager.h"
#include "game/BaseFile.h"
#include "game/CSingleton.h"
#include "game/Game.h"
#include "game/Memory.h"
#include "game/ResourceFileList.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>

MissionManager* g_pMissionManager = nullptr;

namespace
{
constexpr const char* kTestArchivePattern = ".ba3";
constexpr int kRecordEntry = 0;
constexpr int kTextEntryBase = 0; // text of language L (1..7) is entry L
constexpr const char* kTestLeftOut = "the test is left out";
constexpr const char* kNoLicences = "no licence lists a test";
constexpr int kTimeLimitValues = 3;
constexpr int kWaypointValues = 4;
constexpr int kLapTimeStep = 10;        // ms: a lap time counts in whole hundredths
constexpr float kStandstillSpeed = 2.f; // km/h
constexpr float kWallImpactMin = 1e-5f;
constexpr int kWallContactBit = 0x1000;
constexpr int kRoadSurface = 0;
constexpr int kKerbSurface = 6;
constexpr int kRaceEndAction = 3;
constexpr int kMedals = 3;

unsigned Remaining(BaseFile& file)
{
    const unsigned size = file.fileSize();
    const unsigned pos = file.ftell();
    return size > pos ? size - pos : 0;
}

CGameSettings& Settings()
{
    return *CSingleton<CGameSettings>::GetInstance();
}

bool OnRoad(const CCar& car)
{
    for (int s : car.m_wheelSurface)
        if (s == kRoadSurface || s == kKerbSurface)
            return true;
    return false;
}

// At or beyond a section the race loader found; an unknown one (-1) is never reached.
bool Reached(int section, int target)
{
    return target >= 0 && section >= target;
}
} // namespace

// --- catalogue ---

int MissionManager::Init()
{
    m_missions.clear();
    int count = 0;
    char** names = GetResourceFileList(kTestArchivePattern, count);
    m_missions.reserve(count > 0 ? count : 0);
    for (int i = 0; i < count; ++i)
    {
        MissionDesc mission;
        mission.m_fileName = names[i];
        BaseFile* file = OpenAssetFile(names[i]);
        if (!file)
            FileProblemCheck(names[i], "it cannot be opened", kTestLeftOut);
        else if (ReadMissionArchive(*file, mission, CurrentTextLanguage()))
            m_missions.push_back(std::move(mission));
        BaseFile::Close(file);
        Dealloc(names[i]);
    }
    Dealloc(names);
    SortMissionsById();
    m_nActiveMission = -1;
    m_nActiveLicense = -1;
    m_nActiveSlot = -1;
    return InitLicense() ? 0 : -2;
}

bool MissionManager::ReadMissionArchive(BaseFile& file, MissionDesc& mission, int language)
{
    const char* name = mission.m_fileName.empty() ? "licence-test archive" : mission.m_fileName.c_str();
    ArchiveContainer container;
    if (!container.ReadIndex(file, kArchiveEntries))
        return FileProblemCheck(name, container.Error(), kTestLeftOut);
    char cause[80];
    if (container.Count() != kArchiveEntries)
    {
        std::snprintf(cause, sizeof(cause), "%d entries, not %d", container.Count(), kArchiveEntries);
        FileProblemCheck(name, cause, "the entries past them are not read");
    }
    container.SeekToEntry(file, kRecordEntry);
    mission.m_nId = file.readInt();
    mission.m_nTrackId = file.readInt();
    mission.m_nVariant = static_cast<uint8_t>(file.readUChar() & 0xFF);
    mission.m_nWeather = static_cast<uint8_t>(file.readUChar() & 0xFF);
    mission.m_nPlayerCarRow = file.readInt();
    const int constraints = file.readUChar() & 0xFF;
    if (file.HasShortRead())
        return FileProblemCheck(name, "its test record is cut short", kTestLeftOut);
    mission.m_constraints.resize(constraints);
    for (size_t i = 0; i < mission.m_constraints.size(); ++i)
    {
        MissionConstraint& c = mission.m_constraints[i];
        c.m_nType = static_cast<int8_t>(file.readChar());
        const int values = file.readChar();
        if (file.HasShortRead() || values < 0 || static_cast<unsigned>(values) > Remaining(file) / 4)
        {
            std::snprintf(cause, sizeof(cause), "constraint %zu of %d is cut short or has %d values", i + 1,
                          constraints, values);
            return FileProblemCheck(name, cause, kTestLeftOut);
        }
        c.m_values.resize(values);
        for (int32_t& v : c.m_values)
            v = file.readInt();
    }
    if (file.HasShortRead())
        return FileProblemCheck(name, "its constraints are cut short", kTestLeftOut);
    mission.m_pTexts.reset(new (std::nothrow) StringPack());
    if (mission.m_pTexts &&
        !ReadArchiveText(file, container, ArchiveTextEntry(kTextEntryBase, language), *mission.m_pTexts))
    {
        std::snprintf(cause, sizeof(cause), "its texts of language %d cannot be read", language);
        FileProblemCheck(name, cause, "the test shows no texts");
    }
    return true;
}

bool MissionManager::InitLicense()
{
    BaseFile* file = OpenAssetFile(kLicenseFileName);
    if (!file)
    {
        FileProblemCheck(kLicenseFileName, "it cannot be opened", kNoLicences);
        for (LicenseDesc& l : m_licenses)
            l = LicenseDesc();
        return false;
    }
    const bool ok = ReadLicenseTable(*file);
    BaseFile::Close(file);
    if (!ok)
        return false;
    // Every test a licence lists must be one of the catalogue's.
    for (int licence = 0; licence < kLicenses; ++licence)
    {
        const LicenseDesc& l = m_licenses[licence];
        for (int t = 0; t < l.m_nTestCount; ++t)
        {
            if (GetMissionIndex(l.m_testIds[t]) >= 0)
                continue;
            char cause[96];
            std::snprintf(cause, sizeof(cause), "licence %d lists test id %d, which no \".ba3\" archive holds",
                          licence, l.m_testIds[t]);
            LogFileProblem(kLicenseFileName, cause, "that test cannot be started");
        }
    }
    return true;
}

bool MissionManager::ReadLicenseTable(BaseFile& file)
{
    LicenseDesc table[kLicenses];
    file.ClearShortRead();
    char cause[80];
    for (int licence = 0; licence < kLicenses; ++licence)
    {
        LicenseDesc& l = table[licence];
        l.m_nPrizeCar = file.readInt();
        l.m_nValue = file.readInt();
        l.m_nGoldPrizeCar = file.readInt();
        int n = file.readChar();
        if (file.HasShortRead())
            break;
        if (n < 0)
        {
            std::snprintf(cause, sizeof(cause), "licence %d has a test count of %d", licence, n);
            FileProblemCheck(kLicenseFileName, cause, "it lists no test");
            n = 0;
        }
        const int kept = std::min(n, LicenseDesc::kMaxTests);
        if (kept < n)
        {
            // The medals of one licence hold 16 tests.
            std::snprintf(cause, sizeof(cause), "licence %d lists %d tests, more than %d", licence, n,
                          LicenseDesc::kMaxTests);
            FileProblemCheck(kLicenseFileName, cause, "the first ones are kept");
        }
        l.m_nTestCount = kept;
        for (int t = 0; t < kept; ++t)
            l.m_testIds[t] = file.readInt();
        file.skip(4 * (n - kept));
        if (file.HasShortRead())
            break;
    }
    if (file.HasShortRead())
    {
        FileProblemCheck(kLicenseFileName, "it is cut short", kNoLicences);
        for (LicenseDesc& l : m_licenses)
            l = LicenseDesc();
        return false;
    }
    // Zeros may pad the table to the file layer's blocks; anything else after
    // it is not a table of this game.
    const unsigned end = file.ftell();
    bool padding = true;
    while (padding && file.ftell() < file.fileSize())
        padding = file.readChar() == 0 && !file.HasShortRead();
    if (!padding)
    {
        std::snprintf(cause, sizeof(cause), "bytes other than padding follow the four licences at %u", end);
        LogFileProblem(kLicenseFileName, cause, "they are not read");
    }
    for (int i = 0; i < kLicenses; ++i)
        m_licenses[i] = table[i];
    return true;
}

void MissionManager::SortMissionsById()
{
    BuildIdOrder();
}

void MissionManager::BuildIdOrder() const
{
    const int n = static_cast<int>(m_missions.size());
    m_missionsById.resize(n);
    for (int i = 0; i < n; ++i)
        m_missionsById[i] = i;
    for (bool swapped = true; swapped;)
    {
        swapped = false;
        for (int i = 0; i + 1 < n; ++i)
        {
            if (m_missions[m_missionsById[i]].m_nId > m_missions[m_missionsById[i + 1]].m_nId)
            {
                std::swap(m_missionsById[i], m_missionsById[i + 1]);
                swapped = true;
            }
        }
    }
}

int MissionManager::GetMissionIndex(int id) const
{
    if (m_missionsById.size() != m_missions.size())
        BuildIdOrder();
    int lo = 0;
    int hi = static_cast<int>(m_missionsById.size()) - 1;
    while (lo <= hi)
    {
        const int mid = lo + (hi - lo) / 2;
        const int mission = m_missionsById[mid];
        const int midId = m_missions[mission].m_nId;
        if (midId == id)
            return mission;
        if (midId < id)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    return -1;
}

int MissionManager::GetLicenseTestCount(int licence) const
{
    if (licence < 0 || licence >= kLicenses)
        return 0;
    return std::clamp(m_licenses[licence].m_nTestCount, 0, kMaxTestsPerLicense);
}

int MissionManager::GetMissionTimeLimit(int test, int which) const
{
    if (test < 0 || test >= static_cast<int>(m_missions.size()) || which < 0 || which >= kTimeLimitValues)
    {
        LogFailedCheck();
        return 0;
    }
    int limit = 0;
    for (const MissionConstraint& c : m_missions[test].m_constraints)
        if (c.m_nType == MissionConstraint::kTimeLimits)
            limit = which < static_cast<int>(c.m_values.size()) ? c.m_values[which] : 0;
    return limit;
}

void MissionManager::ReloadStrings()
{
    for (MissionDesc& m : m_missions)
    {
        BaseFile* file = OpenAssetFile(m.m_fileName.c_str());
        if (!file)
            continue;
        ArchiveContainer container;
        if (container.ReadIndex(*file, kArchiveEntries))
        {
            if (!m.m_pTexts)
                m.m_pTexts.reset(new (std::nothrow) StringPack());
            if (m.m_pTexts)
                ReadArchiveText(*file, container, ArchiveTextEntry(kTextEntryBase, CurrentTextLanguage()),
                                *m.m_pTexts);
        }
        BaseFile::Close(file);
    }
}

// --- the active test ---

void MissionManager::SetActiveLicense(int licence, int slot)
{
    m_bLicenseImproved = 0;
    m_nActiveLicense = -1;
    m_nActiveSlot = -1;
    m_nActiveMission = -1;
    if (licence < 0 || licence >= kLicenses || slot < 0 || slot >= GetLicenseTestCount(licence))
    {
        LogFailedCheck();
        return;
    }
    const int mission = GetMissionIndex(m_licenses[licence].m_testIds[slot]);
    if (mission < 0)
    {
        LogFailedCheck(); // the licence lists a test no archive holds
        return;
    }
    m_nActiveLicense = licence;
    m_nActiveSlot = slot;
    m_nActiveMission = mission;
}

void MissionManager::SetActiveMission(int index)
{
    m_bLicenseImproved = 0;
    m_nActiveLicense = -1;
    m_nActiveSlot = -1;
    if (index < 0 || index >= static_cast<int>(m_missions.size()))
    {
        LogFailedCheck();
        index = -1;
    }
    m_nActiveMission = index;
}

const MissionDesc* MissionManager::GetActiveMission() const
{
    if (m_nActiveMission < 0 || m_nActiveMission >= static_cast<int>(m_missions.size()))
        return nullptr;
    return &m_missions[m_nActiveMission];
}

void MissionManager::SetupMissionBaseInfo()
{
    Game* game = g_pMainGameClass;
    const MissionDesc* m = GetActiveMission();
    if (!game || !m)
    {
        LogFailedCheck();
        return;
    }
    int opponents = 0;
    for (const MissionConstraint& c : m->m_constraints)
        if (c.m_nType == MissionConstraint::kOpponents)
            opponents = static_cast<int>(c.m_values.size()) / 2;
    game->m_nOpponents = std::min(opponents, kMaxOpponents);
    game->m_nLaps = 1;
    const int track = g_pTrackManager ? g_pTrackManager->GetTrackIndex(m->m_nTrackId) : -1;
    if (track >= 0)
        game->m_nTrackIndex = track;
    else
        LogFailedCheck();
    game->m_nTrackVariant = m->m_nVariant;
    game->m_nWeather = m->m_nWeather;
}

void MissionManager::LoadMission()
{
    Game* game = g_pMainGameClass;
    const MissionDesc* m = GetActiveMission();
    if (!game || !m)
    {
        LogFailedCheck();
        return;
    }
    m_bMissionLoaded = 1;
    CarSetup& player = game->m_carSetups[0];
    if (m->m_nPlayerCarRow != -1)
    {
        CarSetup fromRow;
        if (g_pCarManager)
            g_pCarManager->SetCarFromOpponent(m->m_nPlayerCarRow, fromRow);
        if (fromRow.m_nCarIndex >= 0)
            player = fromRow;
        else
            LogFailedCheck(); // an unknown row or car: the player keeps their own car
    }
    if (!game->m_bMissionRace && g_pCarManager && player.m_nCarIndex >= 0 &&
        player.m_nCarIndex < g_pCarManager->GetCarCount())
        player.m_color = g_pCarManager->GetCarColor(player.m_nCarIndex, 0);

    m_bStayOnRoad = m_bNoWalls = m_bStopZone = m_bSamePoint = m_bAIStopsCar = 0;
    m_nBronzeTime = m_nSilverTime = m_nGoldTime = -1;
    for (int i = 0; i < WAYPOINT_COUNT; ++i)
    {
        m_waypointIds[i] = -1;
        m_sections[i] = -1;
    }
    // A run of this test that was restarted or left without the menus still
    // holds the player's brake assist: it goes back before it is forgotten.
    ResetAutoBrakeControl();
    m_bBrakeAssistOff = 0;

    for (const MissionConstraint& c : m->m_constraints)
    {
        const int n = static_cast<int>(c.m_values.size());
        switch (c.m_nType)
        {
        case MissionConstraint::kTimeLimits:
        {
            if (n != kTimeLimitValues)
                LogFailedCheck();
            int* limits[kTimeLimitValues] = {&m_nBronzeTime, &m_nSilverTime, &m_nGoldTime};
            for (int i = 0; i < std::min(n, kTimeLimitValues); ++i)
                *limits[i] = c.m_values[i];
            break;
        }
        case MissionConstraint::kStayOnRoad:
            m_bStayOnRoad = 1;
            break;
        case MissionConstraint::kNoWalls:
            m_bNoWalls = 1;
            break;
        case MissionConstraint::kStopZone:
            m_bStopZone = 1;
            break;
        case MissionConstraint::kAIStopsCar:
            m_bAIStopsCar = 1;
            break;
        case MissionConstraint::kWaypoints:
            if (n != kWaypointValues)
                LogFailedCheck();
            for (int i = 0; i < std::min(n, kWaypointValues); ++i)
                m_waypointIds[i] = c.m_values[i];
            break;
        case MissionConstraint::kOpponents:
        {
            if (n % 2 != 0 || n / 2 > kMaxOpponents)
                LogFailedCheck();
            const int pairs = std::min(n / 2, kMaxOpponents);
            int placed = 0;
            for (int k = 0; k < pairs; ++k)
            {
                CarSetup slot;
                if (g_pCarManager)
                    g_pCarManager->SetCarFromOpponent(c.m_values[2 * k], slot);
                if (slot.m_nCarIndex < 0)
                {
                    LogFailedCheck(); // an unknown row or car stays off the grid
                    continue;
                }
                slot.m_nStartWaypoint = c.m_values[2 * k + 1];
                game->m_carSetups[1 + placed] = slot;
                ++placed;
            }
            game->m_nOpponents = placed;
            break;
        }
        case MissionConstraint::kSamePoint:
            m_bSamePoint = 1;
            game->m_nLaps = 1;
            break;
        case MissionConstraint::kNoBrakeAssist:
            m_bBrakeAssistOff = 1;
            break;
        default:
            break;
        }
    }
    if (!m_bStopZone)
        m_waypointIds[WAYPOINT_FOURTH] = -1;
}

CCar* MissionManager::PlayerCar() const
{
    return m_pRace ? m_pRace->GetMissionCar() : nullptr;
}

void MissionManager::StartMission()
{
    if (CCar* car = PlayerCar())
        car->m_pActiveControl =
            m_waypointIds[WAYPOINT_ROLLING_START] != -1 ? car->m_pAIControl : car->m_pUserControl;
    m_bMissionEnded = 0;
    m_bMissionPassed = 0;
    m_nMedal = 0;
    if (m_bBrakeAssistOff)
    {
        CGameSettings& s = Settings();
        if (m_nSavedBrakeAssist == -1)
            m_nSavedBrakeAssist = s.m_nBrakeAssist;
        s.m_nBrakeAssist = 0;
    }
}

void MissionManager::UpdateMission()
{
    if (m_bMissionEnded)
    {
        --m_nEndCountdown;
        if (m_nEndCountdown == -1 && g_pMainGameClass)
            g_pMainGameClass->PushDelayedAction(kRaceEndAction, 0);
        return;
    }
    CCar* car = PlayerCar();
    if (!car)
        return;
    if (m_bStayOnRoad && !OnRoad(*car))
    {
        appPrint("Licence test failed: the car left the road");
        MissionFailed();
        return;
    }
    if (m_bNoWalls && (car->m_nPrevContact & kWallContactBit) && car->m_wallImpact > kWallImpactMin)
    {
        appPrint("Licence test failed: the car touched a wall");
        MissionFailed();
        return;
    }
    if (m_waypointIds[WAYPOINT_ROLLING_START] != -1 &&
        Reached(car->m_nPrevSection, m_sections[WAYPOINT_START]))
        car->m_pActiveControl = car->m_pUserControl;
    if (m_bSamePoint && (!g_pMainGameClass || car->m_nLap != g_pMainGameClass->m_nLaps))
        return;
    if (m_bStopZone)
    {
        if (Reached(car->m_nPrevSection, m_sections[WAYPOINT_FOURTH]))
        {
            appPrint("Licence test failed: the car went past the stop zone");
            MissionFailed();
        }
        else if (Reached(car->m_nPrevSection, m_sections[WAYPOINT_TARGET]) &&
                 std::fabs(car->m_speed) < kStandstillSpeed)
            EndMission();
        return;
    }
    if (m_bSamePoint || car->m_nSection >= car->m_nPrevSection)
    {
        if (Reached(car->m_nPrevSection, m_sections[WAYPOINT_TARGET]))
            EndMission();
        return;
    }
    // Driving back over a section line.
    appPrint("Licence test failed: the car drove back from section %d to %d", car->m_nPrevSection,
             car->m_nSection);
    MissionFailed();
    if (g_pMainGameClass && g_pMainGameClass->m_bMissionRace)
    {
        car->m_nFlags |= CCarBase::kFlagOut;
        car->m_bFinished = 0;
    }
}

void MissionManager::StopTest()
{
    m_nEndCountdown = kEndCountdown;
    m_bMissionEnded = 1;
    if (CCar* car = PlayerCar())
    {
        car->m_pActiveControl = car->m_pAIControl;
        car->m_bFinished = 1;
    }
}

void MissionManager::EndMission()
{
    StopTest();
    const int rank = m_pRace ? m_pRace->GetPlayerRank() : 0;
    if (rank != 1)
    {
        appPrint("Licence test failed: the car reached the line ranked %d", rank);
        MissionFailed();
        return;
    }
    if (g_pMainGameClass && g_pMainGameClass->m_bMissionRace)
    {
        m_bMissionPassed = 1;
        m_nMedal = 0;
        return;
    }
    const CCar* car = PlayerCar();
    const int lap = car ? car->m_nLapTime : 0;
    const int t = lap - lap % kLapTimeStep;
    if (t <= m_nGoldTime)
        MissionPassed(2);
    else if (t <= m_nSilverTime)
        MissionPassed(1);
    else if (t > m_nBronzeTime)
    {
        appPrint("Licence test failed: %d ms, over the bronze limit of %d ms", t, m_nBronzeTime);
        MissionFailed();
    }
    else
        MissionPassed(0);
}

void MissionManager::MissionFailed()
{
    StopTest();
    m_bMissionPassed = 0;
    m_nMedal = 0;
}

void MissionManager::MissionPassed(int medalIndex)
{
    if (medalIndex < 0 || medalIndex >= kMedals)
    {
        LogFailedCheck();
        return;
    }
    m_bMissionPassed = 1;
    m_nMedal = medalIndex + 1;
    ProfileManager* pm = g_pProfileManager;
    if (!pm || m_nActiveLicense < 0 || m_nActiveSlot < 0)
        return;
    const int before = pm->GetLicenseState(m_nActiveLicense);
    const int stored = pm->GetLicenseMissionState(m_nActiveLicense, m_nActiveSlot);
    pm->SetLicenseMissionState(m_nActiveLicense, m_nActiveSlot, std::max(stored, m_nMedal));
    pm->SaveActiveProfile();
    if (pm->GetLicenseState(m_nActiveLicense) > before)
        m_bLicenseImproved = 1;
}

void MissionManager::ResetAutoBrakeControl()
{
    if (m_nSavedBrakeAssist != -1)
        Settings().m_nBrakeAssist = m_nSavedBrakeAssist;
    m_nSavedBrakeAssist = -1;
    m_bBrakeAssistOff = 0;
}

void MissionManager::LeaveMission()
{
    m_bMissionLoaded = 0;
    ResetAutoBrakeControl();
}
