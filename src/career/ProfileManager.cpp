#include "career/ProfileManager.h"

#include "Menu/MenuFX.h"
#include "app/AppLog.h"
#include "app/AppShell.h"
#include "app/FileProblem.h"
#include "app/StoragePaths.h"
#include "career/CGameSettings.h"
#include "career/CarDesc.h"
#include "career/CarManager.h"
#include "career/EventManager.h"
#include "career/MissionManager.h"
#include "career/PasswordProtection.h"
#include "career/TrackManager.h"
#include "career/str_utils.h"
#include "game/BaseFile.h"
#include "game/CSingleton.h"
#include "game/DamagedSave.h"
#include "game/Game.h"
#include "game/Memory.h"
#include "game/MemoryFile.h"
#include "game/SaveWriter.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

ProfileManager* g_pProfileManager = nullptr;

namespace
{
constexpr size_t kPathSize = kSavePathSize + 64;
constexpr unsigned kCarRecordBytes = 77;      // one car in the profile file
constexpr unsigned kTrackRecordBytes = 5;     // id and availability
constexpr unsigned kEventRecordBytes = 12;    // id, state, sub-event count
constexpr unsigned kSubEventRecordBytes = 52; // result and 12 places
constexpr unsigned kVideoFieldBytes = 64;     // 32 UTF-16 units
constexpr unsigned kOnlineHeaderBytes = 31;   // the header text with its zero
constexpr int kAchievementCarBuy = 6;         // tested when a car is bought
constexpr int kAchievementPrizeMoney = 5;
constexpr int kAchievementLicencePassed = 0;
constexpr int kAchievementAllSilver = 4;
constexpr int kAchievementAllGold = 8;
constexpr int kVolumeMax = 100;
constexpr int kPercentMax = 100;
constexpr int kMaxThrottleMode = 4;
constexpr int kMaxSteeringMode = 2;
constexpr int kMaxGearMode = 2;
constexpr int kLastAidPreset = kAidPresetCount - 1;
constexpr int kNewCarTuningA = 100;
constexpr int kNewCarTuningB = 100;
constexpr int kLicenceMedalBits = 2;
constexpr int kMedalGold = 3;
constexpr int kLicenceBonus = 5;

int Clamp(int v, int lo, int hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

uint8_t Flag(int v)
{
    return v != 0 ? 1 : 0;
}

bool SavePath(const char* name, char* path)
{
    return GetSaveFilePath(path, kPathSize, name);
}

// One line naming the file and what failed; the old file is kept.
void LogWriteFailure(const char* path, const SaveWriter& out)
{
    const std::string cause = out.ErrorText();
    appPrint("%s could not be written (%s): the old file is kept", path,
             cause.empty() ? "no save folder" : cause.c_str());
}

void RemoveSaveFile(const char* name)
{
    char path[kPathSize];
    if (SavePath(name, path))
        std::remove(path);
}

void WriteDataSav()
{
    if (g_pMainGameClass)
        g_pMainGameClass->SaveSettingData();
}

void CopyName(unsigned short* dst, int size, const unsigned short* src)
{
    int i = 0;
    for (; src && i < size - 1 && src[i]; ++i)
        dst[i] = src[i];
    for (; i < size; ++i)
        dst[i] = 0;
}

bool WriteUtf16(SaveWriter& out, const unsigned short* s, int units)
{
    bool ok = true;
    for (int i = 0; i < units; ++i)
        ok = ok && out.WriteU16(s[i]);
    return ok;
}

void ReadUtf16(BaseFile& in, unsigned short* s, int units)
{
    for (int i = 0; i < units; ++i)
        s[i] = static_cast<unsigned short>(in.readUShort());
    s[units - 1] = 0;
}

unsigned Remaining(BaseFile& in)
{
    const unsigned pos = in.ftell();
    const unsigned size = in.fileSize();
    return pos < size ? size - pos : 0;
}

int CarIdOf(int carIndex)
{
    if (!g_pCarManager || carIndex < 0 || carIndex >= g_pCarManager->GetCarCount())
        return -1;
    return g_pCarManager->m_cars[carIndex].m_desc[CarDesc::kCarId];
}

Game* TheGame()
{
    return g_pMainGameClass;
}

void UpdateAndShowAchievement(int id)
{
    if (Game* game = TheGame())
    {
        game->UpdateAchievement(id);
        game->ShowAwardedAchievements();
    }
}
// A licence test that switches the brake assist off keeps the player's own
// value aside; saves during the test write that value.
int SavedBrakeAssist(const CGameSettings& s)
{
    return g_pMissionManager ? g_pMissionManager->GetBrakeAssistToSave(s.m_nBrakeAssist) : s.m_nBrakeAssist;
}
} // namespace

// Parts of a profile file that change other managers; applied only when the
// whole file has been read.
struct PendingProfile
{
    struct Track
    {
        int id;
        signed char availability;
    };
    struct Event
    {
        int id;
        int state;
        std::vector<SubEventResult> subs;
    };
    std::vector<Track> tracks;
    std::vector<Event> events;
    CGameSettings settings;
};

ProfileManager::ProfileManager()
{
    m_pProfileData = new (std::nothrow) ProfileData();
}

ProfileManager::~ProfileManager()
{
    ClearCarCache();
    delete m_pProfileData;
}

void ProfileManager::ClearCarCache()
{
    Dealloc(m_pTorque);
    m_pTorque = nullptr;
    m_nTorqueCount = 0;
}

// --- "profiles.sav" ---

bool ProfileManager::ReadHeaders(ProfileHeaderInfo* headers, int& count, bool& exists)
{
    for (int i = 0; i < kProfileSlots; ++i)
        headers[i] = ProfileHeaderInfo();
    count = 0;
    std::vector<uint8_t> bytes;
    const SaveFileState state = ReadSaveFile(kHeadersFileName, bytes);
    exists = state == SaveFileState::READ;
    const char* cause = "its bytes cannot be read";
    if (exists)
    {
        MemoryFile in(std::move(bytes));
        if (ParseHeaders(in, headers, count, &cause))
            return true;
    }
    if (state == SaveFileState::MISSING)
        return false;
    // The headers are all that name the profile files: the file is kept aside
    // and the slots start empty.
    SetDamagedSaveAside(kHeadersFileName, cause);
    exists = false;
    return false;
}

bool ProfileManager::ParseHeaders(BaseFile& in, ProfileHeaderInfo* headers, int& count, const char** cause)
{
    for (int i = 0; i < kProfileSlots; ++i)
        headers[i] = ProfileHeaderInfo();
    count = 0;
    const char* why = nullptr;
    const int version = in.readInt();
    const int n = in.readInt();
    if (in.HasShortRead())
        why = "shorter than its version and slot count";
    else if (version != kProfileVersion)
        why = "another version";
    else if (n < 0)
        why = "a negative slot count";
    if (why)
    {
        if (cause)
            *cause = why;
        return false;
    }
    const int fit = static_cast<int>(Remaining(in) / ProfileHeaderInfo::kRecordSize);
    count = n < fit ? n : fit;
    if (count > kProfileSlots)
        count = kProfileSlots;
    // What the headers hold that this game never writes: taken as far as it
    // goes, and said (the first such thing).
    char fallback[96] = {};
    if (fit < n && fit < kProfileSlots)
        std::snprintf(fallback, sizeof(fallback), "%d slot headers claimed, %d present", n, fit);
    for (int i = 0; i < count; ++i)
    {
        ProfileHeaderInfo& h = headers[i];
        const int used = static_cast<uint8_t>(in.readUChar());
        h.m_bUsed = used == 1 ? 1 : 0;
        in.read(h.m_szFileName, ProfileHeaderInfo::kFileNameSize);
        const bool terminated = h.m_szFileName[ProfileHeaderInfo::kFileNameSize - 1] == 0;
        h.m_szFileName[ProfileHeaderInfo::kFileNameSize - 1] = 0;
        const int pad = in.readUChar() & 0xFF;
        ReadUtf16(in, h.m_name, ProfileHeaderInfo::kNameSize);
        h.m_nCompletion = static_cast<uint8_t>(in.readUChar());
        const int pad2 = in.readUChar() & 0xFF;
        if (fallback[0] || in.HasShortRead())
            continue;
        char expected[ProfileHeaderInfo::kFileNameSize];
        FindNewProfileFilename(expected, i);
        if (used > 1)
            std::snprintf(fallback, sizeof(fallback), "slot %d has a used byte of %d", i, used);
        else if (used == 1 && (!terminated || std::strcmp(h.m_szFileName, expected) != 0))
            std::snprintf(fallback, sizeof(fallback), "slot %d does not name %s", i, expected);
        else if (used == 0 && (!terminated || h.m_szFileName[0] != 0))
            std::snprintf(fallback, sizeof(fallback), "slot %d is not used but names a file", i);
        else if (pad != 0 || pad2 != 0 || h.m_nCompletion > kPercentMax)
            std::snprintf(fallback, sizeof(fallback), "slot %d holds bytes this game never writes", i);
    }
    if (in.HasShortRead())
    {
        if (cause)
            *cause = "a slot header is cut short";
        return false;
    }
    if (fallback[0])
        LogFileProblem(kHeadersFileName, fallback, "the slots are taken as far as they can be read");
    return true;
}

bool ProfileManager::WriteHeaders(const ProfileHeaderInfo* headers)
{
    char path[kPathSize];
    if (!SavePath(kHeadersFileName, path))
    {
        appPrint("%s could not be written (no save folder)", kHeadersFileName);
        return false;
    }
    SaveWriter out(path);
    bool ok = !out.Failed() && out.WriteI32(kProfileVersion) && out.WriteI32(kProfileSlots);
    for (int i = 0; i < kProfileSlots && ok; ++i)
    {
        const ProfileHeaderInfo& h = headers[i];
        char name[ProfileHeaderInfo::kFileNameSize] = {};
        if (h.m_bUsed)
            FindNewProfileFilename(name, i);
        unsigned short title[ProfileHeaderInfo::kNameSize];
        CopyName(title, ProfileHeaderInfo::kNameSize, h.m_name);
        ok = out.WriteU8(h.m_bUsed ? 1 : 0) && out.WriteBytes(name, sizeof(name)) && out.WriteU8(0) &&
             WriteUtf16(out, title, ProfileHeaderInfo::kNameSize) && out.WriteU8(h.m_nCompletion) &&
             out.WriteU8(0);
    }
    ok = ok && out.Commit();
    if (!ok)
        LogWriteFailure(path, out);
    return ok;
}

int ProfileManager::Init(int slots)
{
    ProfileHeaderInfo headers[kProfileSlots];
    int count = 0;
    bool exists = false;
    const bool valid = ReadHeaders(headers, count, exists);
    if (!valid || count < kProfileSlots || slots > count)
    {
        if (!valid)
            for (ProfileHeaderInfo& h : headers)
                h = ProfileHeaderInfo();
        WriteHeaders(headers);
    }
    const int slot = CSingleton<CGameSettings>::GetInstance()->m_nActiveProfile;
    SetActiveProfileIndex(slot >= 0 && slot < kProfileSlots ? slot : 0);
    m_bOnlineRemember = 0;
    std::memset(m_szOnlineUser, 0, sizeof(m_szOnlineUser));
    std::memset(m_szOnlinePassword, 0, sizeof(m_szOnlinePassword));
    return 0;
}

bool ProfileManager::IsProfileSlotEmpty(int slot)
{
    ProfileHeaderInfo headers[kProfileSlots];
    int count = 0;
    bool exists = false;
    if (!ReadHeaders(headers, count, exists) || slot < 0 || slot >= count)
        return true;
    return headers[slot].m_bUsed != 1;
}

ProfileHeaderInfo* ProfileManager::LoadAllProfileHeaderInfo()
{
    ProfileHeaderInfo headers[kProfileSlots];
    int count = 0;
    bool exists = false;
    if (!ReadHeaders(headers, count, exists))
        return nullptr;
    ProfileHeaderInfo* all = new (std::nothrow) ProfileHeaderInfo[kProfileSlots];
    if (all)
        for (int i = 0; i < kProfileSlots; ++i)
            all[i] = headers[i];
    return all;
}

void ProfileManager::LoadProfileHeaderInfo(ProfileHeaderInfo* info, int slot)
{
    if (!info)
        return;
    *info = ProfileHeaderInfo();
    ProfileHeaderInfo headers[kProfileSlots];
    int count = 0;
    bool exists = false;
    if (ReadHeaders(headers, count, exists) && slot >= 0 && slot < count)
        *info = headers[slot];
}

bool ProfileManager::UpdateProfileHeader(ProfileHeaderInfo* info, int slot)
{
    if (!info || slot < 0 || slot >= kProfileSlots)
    {
        LogFailedCheck();
        return false;
    }
    ProfileHeaderInfo headers[kProfileSlots];
    int count = 0;
    bool exists = false;
    if (!ReadHeaders(headers, count, exists) || slot >= count)
        return false;
    headers[slot] = *info;
    return WriteHeaders(headers);
}

bool ProfileManager::AddNewProfileToHeader(ProfileHeaderInfo* info, int slot)
{
    if (!info || slot < -1 || slot >= kProfileSlots)
    {
        LogFailedCheck();
        return false;
    }
    ProfileHeaderInfo headers[kProfileSlots];
    int count = 0;
    bool exists = false;
    if (!ReadHeaders(headers, count, exists))
        for (ProfileHeaderInfo& h : headers)
            h = ProfileHeaderInfo();
    if (slot == -1)
    {
        for (int i = 0; i < kProfileSlots && slot == -1; ++i)
            if (!headers[i].m_bUsed)
                slot = i;
        if (slot == -1)
            return false;
    }
    headers[slot] = *info;
    return WriteHeaders(headers);
}

void ProfileManager::SetActiveProfileIndex(int slot)
{
    ClearCarCache();
    delete m_pProfileData;
    m_pProfileData = new (std::nothrow) ProfileData();
    m_bProfileLoaded = 0;
    m_nActiveSlot = slot >= 0 && slot < kProfileSlots ? slot : 0;
    FindNewProfileFilename(m_szProfileFileName, m_nActiveSlot);
    CSingleton<CGameSettings>::GetInstance()->m_nActiveProfile = m_nActiveSlot;
    WriteDataSav();
}

void ProfileManager::FindNewProfileFilename(char* out, int slot)
{
    if (out)
        std::snprintf(out, ProfileHeaderInfo::kFileNameSize, "%s.%d.%s", "Profile", slot, "tqs");
}

int ProfileManager::FindNewProfileFilename(char* out)
{
    ProfileHeaderInfo headers[kProfileSlots];
    int count = 0;
    bool exists = false;
    const bool valid = ReadHeaders(headers, count, exists);
    if (!exists)
        return -1;
    if (!valid)
        return 0;
    for (int n = 0;; ++n)
    {
        char name[ProfileHeaderInfo::kFileNameSize];
        FindNewProfileFilename(name, n);
        bool used = false;
        for (int i = 0; i < count; ++i)
            used = used || std::strcmp(headers[i].m_szFileName, name) == 0;
        if (!used)
        {
            if (out)
                std::memcpy(out, name, sizeof(name));
            return n;
        }
    }
}

int ProfileManager::CreateNewProfile(const char* name, int slot)
{
    unsigned short wide[kMaxNameChars + 1] = {};
    if (name)
        str_utils::ConvertUTF8ToUnicode(wide, name, kMaxNameChars + 1); // UTF-8 from the keyboard
    return CreateNewProfile(wide, slot);
}

int ProfileManager::CreateNewProfile(const unsigned short* name, int slot)
{
    if (slot == -1)
    {
        ProfileHeaderInfo headers[kProfileSlots];
        int count = 0;
        bool exists = false;
        ReadHeaders(headers, count, exists);
        for (int i = 0; i < kProfileSlots && slot == -1; ++i)
            if (i >= count || !headers[i].m_bUsed)
                slot = i;
    }
    if (slot < 0 || slot >= kProfileSlots)
    {
        LogFailedCheck();
        return 0;
    }
    SetActiveProfileIndex(slot);
    if (!m_pProfileData)
        return 0;
    CopyName(m_pProfileData->m_name, kMaxNameChars + 1, name);
    if (g_pEventManager)
        g_pEventManager->ResetEventStates();
    CSingleton<CGameSettings>::GetInstance()->Reset();
    m_pProfileData->m_stats.GameStats_Init();
    ResetTutorials();
    // The profile file first: a header never names a slot without its file.
    m_bProfileLoaded = 1;
    ProfileHeaderInfo header;
    header.m_bUsed = 1;
    FindNewProfileFilename(header.m_szFileName, slot);
    CopyName(header.m_name, ProfileHeaderInfo::kNameSize, m_pProfileData->m_name);
    if (!SaveActiveProfile())
    {
        m_bProfileLoaded = 0;
        return 0;
    }
    header.m_nCompletion = static_cast<uint8_t>(m_pProfileData->m_stats.m_stats[GS_COMPLETION]);
    if (!AddNewProfileToHeader(&header, slot))
    {
        RemoveSaveFile(m_szProfileFileName);
        m_bProfileLoaded = 0;
        return 0;
    }
    return 1;
}

void ProfileManager::RemoveProfile(int slot)
{
    ProfileHeaderInfo headers[kProfileSlots];
    int count = 0;
    bool exists = false;
    if (!ReadHeaders(headers, count, exists) || slot < 0 || slot >= count)
        return;
    // The header goes first: a used header never names a missing file.
    headers[slot] = ProfileHeaderInfo();
    if (!WriteHeaders(headers))
        return;
    char name[ProfileHeaderInfo::kFileNameSize];
    FindNewProfileFilename(name, slot);
    RemoveSaveFile(name);
    ClearCarCache();
    delete m_pProfileData;
    m_pProfileData = nullptr;
    m_bProfileLoaded = 0;
}

// --- the profile file ---

bool ProfileManager::WriteProfile(SaveWriter& out) const
{
    const ProfileData& d = *m_pProfileData;
    const CGameSettings& s = *CSingleton<CGameSettings>::GetInstance();
    bool ok = out.WriteI32(kProfileVersion) && WriteUtf16(out, d.m_name, ProfileData::kNameSize) &&
              out.WriteI32(d.m_nActiveCar) && out.WriteI32(static_cast<int32_t>(d.m_cars.size()));
    for (const CarSetup& c : d.m_cars)
    {
        ok = ok && out.WriteI32(CarIdOf(c.m_nCarIndex)) && out.WriteI32(c.m_nColorIndex) &&
             out.WriteBytes(&c.m_color.rgb[0][0], sizeof(c.m_color.rgb));
        for (int w : c.m_partWords)
            ok = ok && out.WriteI32(w);
        ok = ok && out.WriteI32(c.m_nPartsSpent) && out.WriteI32(c.m_nTorque) && out.WriteI32(c.m_nPower) &&
             out.WriteI32(c.m_nTopSpeed) && out.WriteI32(c.m_nBalanceTuning) && out.WriteI32(c.m_nTuningA) &&
             out.WriteI32(c.m_nTuningB) && out.WriteI32(c.m_nTuningC);
    }
    ok = ok && out.WriteI32(d.m_nUnits);
    for (int t : d.m_tutorials)
        ok = ok && out.WriteI32(t);
    ok = ok && d.m_bestTimes.BestTimeBase_Write(out) && d.m_stats.GameStats_Write(out);

    const int tracks = g_pTrackManager ? g_pTrackManager->GetTrackCount() : 0;
    ok = ok && out.WriteI32(tracks);
    for (int i = 0; i < tracks && ok; ++i)
        ok = out.WriteI32(g_pTrackManager->GetTrackID(i)) &&
             out.WriteU8(static_cast<uint8_t>(g_pTrackManager->m_tracks[i].m_nAvailability));
    for (unsigned m : d.m_licenseMedals)
        ok = ok && out.WriteU32(m);

    const int events = g_pEventManager ? static_cast<int>(g_pEventManager->m_events.size()) : 0;
    ok = ok && out.WriteI32(events);
    for (int e = 0; e < events && ok; ++e)
    {
        const int subs = g_pEventManager->GetSubEventCount(e);
        ok = out.WriteI32(g_pEventManager->m_events[e].m_desc[0]) &&
             out.WriteI32(g_pEventManager->m_events[e].m_nState) && out.WriteI32(subs);
        for (int k = 0; k < subs && ok; ++k)
        {
            const SubEventResult& r = g_pEventManager->m_subEventResults[e][k];
            ok = out.WriteI32(r.m_nResult);
            for (int p : r.m_places)
                ok = ok && out.WriteI32(p);
        }
    }

    ok = ok && out.WriteI32(s.m_nSfxVolume) && out.WriteI32(s.m_nMusicVolume) &&
         out.WriteI32(s.m_nMasterVolume) && out.WriteI32(s.m_nThrottleMode) &&
         out.WriteI32(s.m_nSteeringMode) && out.WriteI32(s.m_nGearMode) &&
         out.WriteI32(s.m_nControlSensitivity) && out.WriteI32(s.m_nTiltSteeringSensitivity) &&
         out.WriteI32(s.m_nTiltGearSensitivity) && out.WriteI32(Flag(s.m_bHorizonTilt)) &&
         out.WriteI32(Flag(s.m_bAutoOrientation)) && out.WriteI32(Flag(s.m_bNetFlagA)) &&
         out.WriteI32(s.m_nReserved) && out.WriteI32(s.m_nTiltThrottleSensitivity) &&
         out.WriteI32(s.m_nTiltSteeringOffset) && out.WriteI32(Flag(s.m_bBestLine)) &&
         out.WriteI32(Flag(s.m_bTractionControl)) && out.WriteI32(Flag(s.m_bNetFlagB)) &&
         out.WriteI32(s.m_nESP) && out.WriteI32(SavedBrakeAssist(s));
    for (uint8_t t : s.m_bTutorialSeen)
        ok = ok && out.WriteU8(Flag(t));
    ok = ok && out.WriteI32(s.m_nCameraView) && out.WriteI32(s.m_nAidPreset[0]) &&
         out.WriteI32(s.m_nAidPreset[1]);
    const CustomAids* a = s.m_customAids;
    ok = ok && out.WriteU8(Flag(a[0].bestLine)) && out.WriteU8(Flag(a[1].bestLine)) &&
         out.WriteU8(Flag(a[0].tractionControl)) && out.WriteU8(Flag(a[1].tractionControl)) &&
         out.WriteI32(a[0].brakingAssistance) && out.WriteI32(a[1].brakingAssistance) &&
         out.WriteI32(a[0].esp) && out.WriteI32(a[1].esp) && out.WriteI32(a[0].gearMode) &&
         out.WriteI32(a[1].gearMode) && out.WriteI32(a[0].steeringMode) && out.WriteI32(a[1].steeringMode) &&
         out.WriteI32(a[0].throttleMode) && out.WriteI32(a[1].throttleMode);

    uint8_t field[kVideoFieldBytes];
    unsigned short user[ProfileData::kVideoFieldUnits];
    CopyName(user, ProfileData::kVideoFieldUnits, d.m_videoUser);
    ok = ok && WriteUtf16(out, user, ProfileData::kVideoFieldUnits);
    uint8_t check[PasswordProtection::kKeyCheckSize];
    PasswordProtection::Protect16(d.m_videoPassword, PasswordField::VIDEO_SERVICE, field, sizeof(field),
                                  check);
    ok = ok && out.WriteBytes(field, sizeof(field)) && out.WriteBytes(check, sizeof(check));
    return ok;
}

int ProfileManager::SaveActiveProfile()
{
    if (!m_bProfileLoaded || !m_pProfileData)
    {
        char name[ProfileHeaderInfo::kFileNameSize];
        FindNewProfileFilename(name, m_nActiveSlot);
        appPrint("%s is not written: no profile is loaded in slot %d", name, m_nActiveSlot);
        return 0;
    }
    // The completion goes into the statistics before they are written.
    ComputeActiveProfileCompletionPct();
    char path[kPathSize];
    FindNewProfileFilename(m_szProfileFileName, m_nActiveSlot);
    if (!SavePath(m_szProfileFileName, path))
    {
        appPrint("%s could not be written (no save folder)", m_szProfileFileName);
        return 0;
    }
    SaveWriter out(path);
    const bool ok = !out.Failed() && WriteProfile(out) && out.Commit();
    if (!ok)
    {
        LogWriteFailure(path, out);
        return 0;
    }
    WriteDataSav();
    return 1;
}

bool ProfileManager::ParseProfile(BaseFile& in, ProfileData& d, PendingProfile& p) const
{
    if (in.readInt() != kProfileVersion || in.HasShortRead())
        return false;
    ReadUtf16(in, d.m_name, ProfileData::kNameSize);
    int active = in.readInt();
    const int count = in.readInt();
    if (in.HasShortRead() || count < 0 || static_cast<unsigned>(count) > Remaining(in) / kCarRecordBytes)
        return false;
    int kept = 0;
    int newActive = -1;
    for (int i = 0; i < count; ++i)
    {
        CarSetup c;
        const int id = in.readInt();
        c.m_nColorIndex = in.readInt();
        in.read(&c.m_color.rgb[0][0], sizeof(c.m_color.rgb));
        for (int& w : c.m_partWords)
            w = in.readInt();
        c.m_nPartsSpent = in.readInt();
        c.m_nTorque = in.readInt();
        c.m_nPower = in.readInt();
        c.m_nTopSpeed = in.readInt();
        c.m_nBalanceTuning = in.readInt();
        c.m_nTuningA = in.readInt();
        c.m_nTuningB = in.readInt();
        c.m_nTuningC = in.readInt();
        c.m_nCarIndex = g_pCarManager ? g_pCarManager->GetCarIndex(id) : -1;
        if (c.m_nCarIndex < 0)
            continue; // a car the catalogue no longer has
        if (i == active)
            newActive = kept;
        c.m_nUniqueId = kept++;
        d.m_cars.push_back(c);
    }
    // An active index on a dropped car or outside the list moves to the first car.
    if (newActive == -1 && active != -1 && !d.m_cars.empty())
        newActive = 0;
    active = newActive;
    d.m_nActiveCar = active;

    d.m_nUnits = in.readInt() & 7;
    for (int& t : d.m_tutorials)
        t = in.readInt();
    if (in.HasShortRead() || !d.m_bestTimes.BestTimeBase_Read(in) || !d.m_stats.GameStats_Read(in))
        return false;

    const int tracks = in.readInt();
    if (in.HasShortRead() || tracks < 0 || static_cast<unsigned>(tracks) > Remaining(in) / kTrackRecordBytes)
        return false;
    for (int i = 0; i < tracks; ++i)
    {
        PendingProfile::Track t;
        t.id = in.readInt();
        t.availability = static_cast<signed char>(in.readChar());
        p.tracks.push_back(t);
    }
    for (unsigned& m : d.m_licenseMedals)
        m = in.readUInt();

    const int events = in.readInt();
    if (in.HasShortRead() || events < 0 || static_cast<unsigned>(events) > Remaining(in) / kEventRecordBytes)
        return false;
    for (int e = 0; e < events; ++e)
    {
        PendingProfile::Event ev;
        ev.id = in.readInt();
        ev.state = Clamp(in.readInt(), -2, 12);
        const int subs = in.readInt();
        if (in.HasShortRead() || subs < 0 ||
            static_cast<unsigned>(subs) > Remaining(in) / kSubEventRecordBytes)
            return false;
        ev.subs.resize(subs);
        for (SubEventResult& r : ev.subs)
        {
            r.m_nResult = Clamp(in.readInt(), 0, 12);
            for (int& place : r.m_places)
                place = in.readInt();
        }
        p.events.push_back(std::move(ev));
    }

    CGameSettings& s = p.settings;
    s.m_nSfxVolume = Clamp(in.readInt(), 0, kVolumeMax);
    s.m_nMusicVolume = Clamp(in.readInt(), 0, kVolumeMax);
    s.m_nMasterVolume = Clamp(in.readInt(), 0, kVolumeMax);
    s.m_nThrottleMode = Clamp(in.readInt(), 0, kMaxThrottleMode);
    s.m_nSteeringMode = Clamp(in.readInt(), 0, kMaxSteeringMode);
    s.m_nGearMode = Clamp(in.readInt(), 0, kMaxGearMode);
    s.m_nControlSensitivity = Clamp(in.readInt(), 0, kPercentMax);
    s.m_nTiltSteeringSensitivity = Clamp(in.readInt(), 0, kPercentMax);
    s.m_nTiltGearSensitivity = Clamp(in.readInt(), 0, kPercentMax);
    s.m_bHorizonTilt = Flag(in.readInt());
    s.m_bAutoOrientation = Flag(in.readInt());
    s.m_bNetFlagA = Flag(in.readInt());
    s.m_nReserved = Clamp(in.readInt(), 0, kPercentMax);
    s.m_nTiltThrottleSensitivity = Clamp(in.readInt(), 0, kPercentMax);
    s.m_nTiltSteeringOffset = Clamp(in.readInt(), -kPercentMax, kPercentMax);
    s.m_bBestLine = Flag(in.readInt());
    s.m_bTractionControl = Flag(in.readInt());
    s.m_bNetFlagB = Flag(in.readInt());
    s.m_nESP = Clamp(in.readInt(), 0, kPercentMax);
    s.m_nBrakeAssist = Clamp(in.readInt(), 0, kPercentMax);
    for (uint8_t& t : s.m_bTutorialSeen)
        t = Flag(in.readChar());
    s.m_nCameraView = in.readInt();
    s.m_nAidPreset[0] = Clamp(in.readInt(), 0, kLastAidPreset);
    s.m_nAidPreset[1] = Clamp(in.readInt(), 0, kLastAidPreset);
    CustomAids* a = s.m_customAids;
    a[0].bestLine = Flag(in.readChar());
    a[1].bestLine = Flag(in.readChar());
    a[0].tractionControl = Flag(in.readChar());
    a[1].tractionControl = Flag(in.readChar());
    for (int k = 0; k < 2; ++k)
        a[k].brakingAssistance = Clamp(in.readInt(), 0, kPercentMax);
    for (int k = 0; k < 2; ++k)
        a[k].esp = Clamp(in.readInt(), 0, kPercentMax);
    for (int k = 0; k < 2; ++k)
        a[k].gearMode = Clamp(in.readInt(), 0, kMaxGearMode);
    for (int k = 0; k < 2; ++k)
        a[k].steeringMode = Clamp(in.readInt(), 0, kMaxSteeringMode);
    for (int k = 0; k < 2; ++k)
        a[k].throttleMode = Clamp(in.readInt(), 0, kMaxThrottleMode);

    ReadUtf16(in, d.m_videoUser, ProfileData::kVideoFieldUnits);
    uint8_t field[kVideoFieldBytes];
    in.read(field, sizeof(field));
    if (in.HasShortRead())
        return false;
    // The key check follows the field in files written since it exists; a file
    // that ends inside it is cut short.
    uint8_t check[PasswordProtection::kKeyCheckSize];
    const bool checked = Remaining(in) > 0;
    if (checked && (in.read(check, sizeof(check)) != sizeof(check) || in.HasShortRead()))
        return false;
    const PasswordRead read =
        PasswordProtection::Unprotect16(field, sizeof(field), PasswordField::VIDEO_SERVICE, d.m_videoPassword,
                                        ProfileData::kVideoFieldUnits, checked ? check : nullptr);
    if (read == PasswordRead::KEY_MISMATCH)
    {
        char name[ProfileHeaderInfo::kFileNameSize];
        FindNewProfileFilename(name, m_nActiveSlot);
        appPrint("%s: the video-service password was stored under another secret key: it is treated as not "
                 "stored",
                 name);
    }
    return true;
}

int ProfileManager::LoadActiveProfile()
{
    // A slot whose header is not used has no profile, whatever file is left.
    if (IsProfileSlotEmpty(m_nActiveSlot))
        return 0;
    char name[ProfileHeaderInfo::kFileNameSize];
    FindNewProfileFilename(name, m_nActiveSlot);
    std::vector<uint8_t> bytes;
    const SaveFileState state = ReadSaveFile(name, bytes);
    if (state == SaveFileState::MISSING)
        return 0;
    if (state == SaveFileState::UNREADABLE)
    {
        SetDamagedSaveAside(name, "its bytes cannot be read");
        return 0;
    }
    MemoryFile in(std::move(bytes));
    if (LoadProfileFrom(in))
        return 1;
    if (m_bDamagedProfile)
    {
        // The slot's next save starts afresh instead of overwriting it. The
        // failed parse's short read says nothing about the version word.
        in.fseek(0);
        in.ClearShortRead();
        const int version = in.readInt();
        char cause[48];
        if (in.HasShortRead())
            std::snprintf(cause, sizeof(cause), "shorter than its version word");
        else if (version != kProfileVersion)
            std::snprintf(cause, sizeof(cause), "version %d, not %d", version, kProfileVersion);
        else
            std::snprintf(cause, sizeof(cause), "a record is short or out of range");
        SetDamagedSaveAside(name, cause);
    }
    return 0;
}

int ProfileManager::LoadOrStartActiveProfile()
{
    if (LoadActiveProfile())
        return 1;
    if (IsProfileSlotEmpty(m_nActiveSlot))
        return 0;
    // The header names a profile whose file is missing or was set aside.
    ProfileHeaderInfo header;
    LoadProfileHeaderInfo(&header, m_nActiveSlot);
    char file[ProfileHeaderInfo::kFileNameSize];
    FindNewProfileFilename(file, m_nActiveSlot);
    const int slot = m_nActiveSlot;
    if (!CreateNewProfile(header.m_name, slot))
    {
        appPrint("%s: no fresh profile could be made in slot %d", file, slot);
        return 0;
    }
    appPrint("%s: a fresh profile in slot %d", file, slot);
    return 1;
}

int ProfileManager::LoadProfileFrom(BaseFile& in)
{
    char name[ProfileHeaderInfo::kFileNameSize];
    FindNewProfileFilename(name, m_nActiveSlot);
    ProfileData* data = new (std::nothrow) ProfileData();
    PendingProfile* pending = new (std::nothrow) PendingProfile();
    CGameSettings* settings = CSingleton<CGameSettings>::GetInstance();
    if (pending)
        pending->settings = *settings;
    m_bDamagedProfile = 0;
    if (!data || !pending || !ParseProfile(in, *data, *pending))
    {
        if (data && pending)
        {
            appDebugLog(kLogTag, "the profile file is damaged: not loaded");
            m_bDamagedProfile = 1;
        }
        delete data;
        delete pending;
        return 0;
    }

    ClearCarCache();
    delete m_pProfileData;
    m_pProfileData = data;
    std::memcpy(m_szProfileFileName, name, sizeof(name));

    if (g_pTrackManager)
    {
        g_pTrackManager->ResetTrackAvailabilityToDefault();
        for (const PendingProfile::Track& t : pending->tracks)
        {
            const int index = g_pTrackManager->GetTrackIndex(t.id);
            if (index >= 0)
                g_pTrackManager->SetTrackAvailability(index, static_cast<char>(t.availability));
        }
    }
    if (g_pEventManager)
    {
        g_pEventManager->ResetEventStates();
        for (PendingProfile::Event& ev : pending->events)
        {
            const int index = g_pEventManager->GetEventIndex(ev.id);
            if (index < 0)
            {
                LogFailedCheck();
                continue;
            }
            g_pEventManager->m_events[index].m_nState = ev.state;
            if (static_cast<int>(ev.subs.size()) == g_pEventManager->GetSubEventCount(index))
                g_pEventManager->m_subEventResults[index] = ev.subs;
            else
                g_pEventManager->m_events[index].m_nState = 0;
        }
    }

    // The profile part of the settings; language, slot and start volumes stay.
    CGameSettings& s = pending->settings;
    s.m_nLanguage = settings->m_nLanguage;
    s.m_nActiveProfile = settings->m_nActiveProfile;
    s.m_nStartSfxVolume = s.m_nSfxVolume;
    s.m_nStartMusicVolume = s.m_nMusicVolume;
    s.m_nStartMasterVolume = s.m_nMasterVolume;
    *settings = s;
    Enable_Orientation = s.m_bAutoOrientation;
    delete pending;

    SetActiveCarSetupIdx(m_pProfileData->m_nActiveCar);
    m_bProfileLoaded = 1;
    ComputeActiveProfileCompletionPct();
    return 1;
}

void ProfileManager::ComputeActiveProfileCompletionPct()
{
    if (!m_pProfileData)
        return;
    const int career = g_pEventManager ? g_pEventManager->ComputeCompletionPct() : 0;
    const int licence = ComputeActiveProfileLicenseCompletionPct();
    const int pct = (career * 95 + licence * 5) / 100;
    m_pProfileData->m_stats.GameStats_SetProgression(pct);
    ProfileHeaderInfo header;
    LoadProfileHeaderInfo(&header, m_nActiveSlot);
    if (header.m_bUsed && header.m_nCompletion != pct)
    {
        header.m_nCompletion = static_cast<uint8_t>(pct);
        UpdateProfileHeader(&header, m_nActiveSlot);
    }
}

void ProfileManager::ResetTutorials()
{
    if (m_pProfileData)
        for (int& t : m_pProfileData->m_tutorials)
            t = 0;
    for (uint8_t& t : CSingleton<CGameSettings>::GetInstance()->m_bTutorialSeen)
        t = 0;
    if (Game* game = TheGame())
        if (game->m_pMainMenuFX)
            game->m_pMainMenuFX->SetMember("_root", "HideTuto", "false");
}

void ProfileManager::AddTimePlayed(int ms)
{
    if (m_pProfileData)
        m_pProfileData->m_stats.GameStats_SetTimePlayed(ms);
}

int ProfileManager::GetTimePlayed() const
{
    return m_pProfileData ? m_pProfileData->m_stats.m_stats[GS_TIME_PLAYED] : 0;
}

// --- cars and money ---

int ProfileManager::GetNumberOfCars() const
{
    return m_pProfileData ? static_cast<int>(m_pProfileData->m_cars.size()) : 0;
}

CarSetup* ProfileManager::GetAllCarSetup()
{
    return m_pProfileData && !m_pProfileData->m_cars.empty() ? m_pProfileData->m_cars.data() : nullptr;
}

int ProfileManager::GetActiveCarSetupIdx() const
{
    return m_pProfileData ? m_pProfileData->m_nActiveCar : -1;
}

CarSetup* ProfileManager::GetActiveCarSetup()
{
    const int i = GetActiveCarSetupIdx();
    return i >= 0 && i < GetNumberOfCars() ? &m_pProfileData->m_cars[i] : nullptr;
}

CarSetup* ProfileManager::GetUniqueCarSetup(unsigned id)
{
    if (id == static_cast<unsigned>(-1))
        return nullptr;
    if (id >= static_cast<unsigned>(GetNumberOfCars()))
    {
        LogFailedCheck();
        return nullptr;
    }
    for (CarSetup& c : m_pProfileData->m_cars)
        if (static_cast<unsigned>(c.m_nUniqueId) == id)
            return &c;
    return nullptr;
}

void ProfileManager::SetActiveCarSetupIdx(int i)
{
    if (!m_pProfileData)
        return;
    if (i >= GetNumberOfCars() || i < -1)
    {
        LogFailedCheck();
        return;
    }
    m_pProfileData->m_nActiveCar = i;
    if (i >= 0 && g_pCarManager)
        g_pCarManager->GetCarAttributes(&m_pProfileData->m_cars[i], m_carAttributes, m_carValues, &m_pTorque,
                                        m_nTorqueCount, true);
}

void ProfileManager::RefreshCarSetupsUniqueIDs()
{
    if (!m_pProfileData)
        return;
    for (size_t i = 0; i < m_pProfileData->m_cars.size(); ++i)
        m_pProfileData->m_cars[i].m_nUniqueId = static_cast<int32_t>(i);
}

int ProfileManager::GetMoney() const
{
    return m_pProfileData ? m_pProfileData->m_stats.m_stats[GS_MONEY] : 0;
}

int ProfileManager::AttemptToBuyCar(CarSetup* setup)
{
    if (!setup || !m_pProfileData || !g_pCarManager || setup->m_nCarIndex < 0 ||
        setup->m_nCarIndex >= g_pCarManager->GetCarCount())
    {
        LogFailedCheck();
        return 0;
    }
    const CarDesc& car = g_pCarManager->m_cars[setup->m_nCarIndex];
    const int price = car.m_desc[CarDesc::kBuyPrice];
    if (GetMoney() < price)
        return 0;
    UpdateAndShowAchievement(kAchievementCarBuy);
    if (car.GetClass() > GetMaxLicensePassed())
        return 0;
    CarSetup bought = *setup;
    bought.m_nPartsSpent = 0;
    bought.m_nTorque = -1;
    bought.m_nPower = -1;
    bought.m_nTopSpeed = -1;
    bought.m_nBalanceTuning = 0;
    bought.m_nTuningA = kNewCarTuningA;
    bought.m_nTuningB = kNewCarTuningB;
    bought.m_nTuningC = 0;
    m_pProfileData->m_cars.push_back(bought);
    RefreshCarSetupsUniqueIDs();
    SetActiveCarSetupIdx(GetNumberOfCars() - 1);
    // The statistics record the purchase and save the profile once.
    m_pProfileData->m_stats.GameStats_OnCarBuy(setup->m_nCarIndex, price);
    return 1;
}

int ProfileManager::AttemptToSellCar(int i)
{
    if (!m_pProfileData || GetActiveCarSetupIdx() < 0)
        return 0;
    const int n = GetNumberOfCars();
    if (i < 0 || i >= n)
    {
        LogFailedCheck();
        return 0;
    }
    const int price = m_pProfileData->m_cars[i].GetCarSellPrice();
    std::vector<CarSetup>& cars = m_pProfileData->m_cars;
    const int active = m_pProfileData->m_nActiveCar;
    // Records are shifted whole (the assignment of CarSetup leaves out the
    // unique id and the parts spent, so the list is rebuilt by copy).
    std::vector<CarSetup> kept;
    kept.reserve(cars.size() - 1);
    for (int k = 0; k < n; ++k)
        if (k != i)
            kept.push_back(CarSetup(cars[k]));
    cars.swap(kept);
    int newActive = active;
    if (cars.empty())
        newActive = -1;
    else if (i < active || active >= static_cast<int>(cars.size()))
        newActive = active - 1; // stays on the same car, or moves back from the removed last one
    RefreshCarSetupsUniqueIDs();
    m_pProfileData->m_nActiveCar = -1;
    SetActiveCarSetupIdx(newActive);
    m_pProfileData->m_stats.GameStats_OnCarSell(price); // credits and saves once
    return 1;
}

void ProfileManager::AwardCarPrize(CarSetup* setup)
{
    if (!setup || !m_pProfileData)
    {
        LogFailedCheck();
        return;
    }
    m_pProfileData->m_cars.push_back(*setup);
    m_pProfileData->m_cars.back().m_nPartsSpent = setup->m_nPartsSpent;
    if (GetNumberOfCars() == 1)
        SetActiveCarSetupIdx(0);
    RefreshCarSetupsUniqueIDs();
    int value = 0;
    if (g_pCarManager && setup->m_nCarIndex >= 0 && setup->m_nCarIndex < g_pCarManager->GetCarCount())
        value = g_pCarManager->m_cars[setup->m_nCarIndex].m_desc[CarDesc::kBuyPrice];
    m_pProfileData->m_stats.GameStats_OnCarWin(setup->m_nCarIndex, value);
}

int ProfileManager::AttemptToBuyModifier(int price)
{
    if (!m_pProfileData || GetMoney() < price)
        return 0;
    CarSetup* car = GetActiveCarSetup();
    if (car)
        car->m_nPartsSpent += price;
    else
        LogFailedCheck();
    m_pProfileData->m_stats.GameStats_OnModifierBuy(price);
    return 1;
}

void ProfileManager::AwardCashPrize(int amount)
{
    if (!m_pProfileData)
        return;
    m_pProfileData->m_stats.GameStats_OnPrizeGain(amount);
    Game* game = TheGame();
    if (game && game->IsAchievementLocked(kAchievementPrizeMoney))
    {
        const int current = game->GetAchievementCrtStatus(kAchievementPrizeMoney);
        const long long sum = static_cast<long long>(current) + amount;
        game->SetAchievementCrtStatus(kAchievementPrizeMoney,
                                      sum > INT_MAX ? INT_MAX : static_cast<int>(sum));
        UpdateAndShowAchievement(kAchievementPrizeMoney);
        WriteDataSav();
    }
}

int ProfileManager::GetUnits(int kind) const
{
    const int u = m_pProfileData ? m_pProfileData->m_nUnits : ProfileData::kDefaultUnits;
    switch (kind)
    {
    case 1:
        return (u & 1) ? 1 : 2;
    case 2:
        return (u & 2) ? 3 : 4;
    case 4:
        return (u & 4) ? 5 : 6;
    default:
        return -1;
    }
}

void ProfileManager::SetUnits(int kind, int value)
{
    if (!m_pProfileData)
        return;
    int& u = m_pProfileData->m_nUnits;
    int bit = 0;
    bool set = false;
    switch (kind)
    {
    case 1:
        bit = 1;
        set = value == 1;
        break;
    case 2:
        bit = 2;
        set = value == 3;
        break;
    case 4:
        bit = 4;
        set = value == 5;
        break;
    default:
        return;
    }
    u = set ? (u | bit) : (u & ~bit);
}

// --- best times ---

LapTime* ProfileManager::SetPersonalBestTime(int track, int dir, int cls, LapTime* lap)
{
    return m_pProfileData ? m_pProfileData->m_bestTimes.BestTimeBase_SetBestTime(track, dir, cls, lap, true)
                          : nullptr;
}

LapTime* ProfileManager::GetPersonalBestTime(int track, int dir, int cls)
{
    return m_pProfileData ? m_pProfileData->m_bestTimes.BestTimeBase_GetBestTime(track, dir, cls) : nullptr;
}

int ProfileManager::GetPersonalBestTimeValue(int track, int dir, int cls, int* car)
{
    const LapTime* lap = GetPersonalBestTime(track, dir, cls);
    const bool timed = lap && lap->m_nTime != kNoTime;
    if (car)
        *car = timed ? lap->m_nCarIndex : -1;
    return timed ? lap->m_nTime : 0;
}

// --- licences ---

int ProfileManager::GetLicenseMissionState(int licence, int test) const
{
    if (licence < 0 || licence >= ProfileData::kLicenses || test < 0 ||
        test >= MissionManager::kMaxTestsPerLicense)
    {
        LogFailedCheck();
        return 0;
    }
    if (!m_pProfileData)
        return 0;
    return static_cast<int>((m_pProfileData->m_licenseMedals[licence] >> (kLicenceMedalBits * test)) & 3u);
}

void ProfileManager::SetLicenseMissionState(int licence, int test, int medal)
{
    if (licence < 0 || licence >= ProfileData::kLicenses || test < 0 ||
        test >= MissionManager::kMaxTestsPerLicense || medal < 0 || medal > kMedalGold)
    {
        LogFailedCheck();
        return;
    }
    if (!m_pProfileData)
        return;
    unsigned& word = m_pProfileData->m_licenseMedals[licence];
    const int shift = kLicenceMedalBits * test;
    word = (word & ~(3u << shift)) | (static_cast<unsigned>(medal) << shift);
    if (Game* game = TheGame())
    {
        if (GetLicenseState(licence) > 0)
            game->AwardAchievement(kAchievementLicencePassed);
        game->UpdateAchievement(kAchievementAllSilver);
        game->UpdateAchievement(kAchievementAllGold);
        game->ShowAwardedAchievements();
    }
}

int ProfileManager::GetLicenseState(int licence) const
{
    const int tests = g_pMissionManager ? g_pMissionManager->GetLicenseTestCount(licence) : 0;
    int lowest = kMedalGold;
    for (int t = 0; t < tests; ++t)
    {
        const int m = GetLicenseMissionState(licence, t);
        if (m < lowest)
            lowest = m;
    }
    return lowest;
}

int ProfileManager::GetMaxLicensePassed() const
{
    if (!m_pProfileData)
        return -1;
    int best = -1;
    for (int l = 0; l < ProfileData::kLicenses; ++l)
        if (GetLicenseState(l) > 0)
            best = l;
    return best;
}

int ProfileManager::GetLicenseProgression(int licence) const
{
    const int tests = g_pMissionManager ? g_pMissionManager->GetLicenseTestCount(licence) : 0;
    if (tests == 0)
        return 0;
    int medals = 0;
    for (int t = 0; t < tests; ++t)
        medals += GetLicenseMissionState(licence, t) > 0 ? 1 : 0;
    return medals * 100 / tests;
}

int ProfileManager::ComputeActiveProfileLicenseCompletionPct() const
{
    int earned = 0;
    int possible = 0;
    for (int l = 0; l < ProfileData::kLicenses; ++l)
    {
        const int tests = g_pMissionManager ? g_pMissionManager->GetLicenseTestCount(l) : 0;
        bool all = true;
        for (int t = 0; t < tests; ++t)
        {
            const int m = GetLicenseMissionState(l, t);
            earned += m;
            all = all && m > 0;
        }
        if (all)
            earned += kLicenceBonus;
        possible += kMedalGold * tests + kLicenceBonus;
    }
    return possible > 0 ? earned * 100 / possible : 0;
}

// --- video service ---

const unsigned short* ProfileManager::GetYouTubeUserName() const
{
    return m_pProfileData ? m_pProfileData->m_videoUser : nullptr;
}

const unsigned short* ProfileManager::GetYouTubePassword() const
{
    return m_pProfileData ? m_pProfileData->m_videoPassword : nullptr;
}

void ProfileManager::SetYouTubeUserName(const unsigned short* name)
{
    if (name && m_pProfileData)
        CopyName(m_pProfileData->m_videoUser, ProfileData::kVideoFieldUnits, name);
}

void ProfileManager::SetYouTubePassword(const unsigned short* password)
{
    if (password && m_pProfileData)
        CopyName(m_pProfileData->m_videoPassword, ProfileData::kVideoFieldUnits, password);
}

// --- online account ---

int ProfileManager::SaveOnlineProfile()
{
    char path[kPathSize];
    if (!SavePath(kOnlineFileName, path))
    {
        appPrint("SaveProfile(), Error creating file %s \n", kOnlineFileName);
        return 0;
    }
    SaveWriter out(path);
    uint8_t user[kOnlineFieldSize] = {};
    uint8_t pass[kOnlineFieldSize] = {};
    uint8_t check[PasswordProtection::kKeyCheckSize] = {};
    for (int i = 0; i < kOnlineFieldSize - 1 && m_szOnlineUser[i]; ++i)
        user[i] = static_cast<uint8_t>(m_szOnlineUser[i]);
    if (m_bOnlineRemember)
    {
        PasswordProtection::Protect8(m_szOnlinePassword, PasswordField::ONLINE_ACCOUNT, pass, sizeof(pass),
                                     check);
    }
    const bool ok = !out.Failed() && out.WriteBytes(kOnlineHeader, kOnlineHeaderBytes) &&
                    out.WriteU8(m_bOnlineRemember ? 1 : 0) && out.WriteBytes(user, sizeof(user)) &&
                    out.WriteBytes(pass, sizeof(pass)) && out.WriteBytes(check, sizeof(check)) &&
                    out.Commit();
    if (!ok)
    {
        // The Part's line, its file name followed by what failed.
        const std::string named = std::string(path) + " (" + out.ErrorText() + ")";
        appPrint("SaveProfile(), Error creating file %s \n", named.c_str());
        return 0;
    }
    return 1;
}

int ProfileManager::LoadOnlineProfile()
{
    std::memset(m_szOnlineUser, 0, sizeof(m_szOnlineUser));
    std::memset(m_szOnlinePassword, 0, sizeof(m_szOnlinePassword));
    std::vector<uint8_t> bytes;
    const SaveFileState state = ReadSaveFile(kOnlineFileName, bytes);
    if (state == SaveFileState::MISSING)
    {
        char path[kPathSize];
        SavePath(kOnlineFileName, path);
        appPrint("LoadProfile(), File %s not found \n", path);
        return 0;
    }
    if (state == SaveFileState::UNREADABLE)
    {
        SetDamagedSaveAside(kOnlineFileName, "its bytes cannot be read");
        return 0;
    }
    if (bytes.size() <= kOnlineHeaderBytes ||
        std::memcmp(bytes.data(), kOnlineHeader, kOnlineHeaderBytes) != 0)
    {
        SetDamagedSaveAside(kOnlineFileName, bytes.size() <= kOnlineHeaderBytes ? "no longer than its header"
                                                                                : "another header");
        return 0;
    }
    MemoryFile in(std::move(bytes));
    in.skip(kOnlineHeaderBytes);
    m_bOnlineRemember = Flag(in.readChar());
    uint8_t user[kOnlineFieldSize] = {};
    uint8_t pass[kOnlineFieldSize] = {};
    in.read(user, sizeof(user));
    in.read(pass, sizeof(pass));
    for (int i = 0; i < kOnlineFieldSize - 1 && user[i]; ++i)
        m_szOnlineUser[i] = static_cast<char>(user[i]);
    // The key check follows the password in files written since it exists.
    uint8_t check[PasswordProtection::kKeyCheckSize];
    const bool checked = Remaining(in) >= sizeof(check) && in.read(check, sizeof(check)) == sizeof(check);
    const PasswordRead read =
        PasswordProtection::Unprotect8(pass, sizeof(pass), PasswordField::ONLINE_ACCOUNT, m_szOnlinePassword,
                                       sizeof(m_szOnlinePassword), checked ? check : nullptr);
    if (read == PasswordRead::KEY_MISMATCH)
    {
        // A password sealed under a lost or replaced key: the player logs in again.
        appPrint("%s: the online password was stored under another secret key: it is treated as not stored",
                 kOnlineFileName);
        m_bOnlineRemember = 0;
    }
    return 1;
}

void ProfileManager::SetOnlineProfileUserName(const char* name)
{
    if (!name)
        return;
    std::memset(m_szOnlineUser, 0, sizeof(m_szOnlineUser));
    std::strncpy(m_szOnlineUser, name, kOnlineFieldSize - 1);
}

void ProfileManager::SetOnlineProfilePassword(const char* password)
{
    if (!password)
        return;
    std::memset(m_szOnlinePassword, 0, sizeof(m_szOnlinePassword));
    std::strncpy(m_szOnlinePassword, password, kOnlineFieldSize - 1);
}
