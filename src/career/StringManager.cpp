#include "career/StringManager.h"

#include "app/AppLog.h"
#include "app/StoragePaths.h"
#include "career/CGameSettings.h"
#include "career/StringPack.h"
#include "game/CSingleton.h"
#include "game/Game.h"
#include "game/LZMAFile.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

const char* const kLanguagePackName[kLanguagePackCount] = {
    "ID.bar", "UK.bar", "FR.bar", "DE.bar", "SP.bar", "IT.bar", "JP.bar", "KR.bar",
};

const char* const LocTableName[kStringTableCount] = {
    "AccelerometerMenu",
    "AftermarketMenu",
    "AftermarketSubMenu",
    "AllOptionsMenu",
    "AnalyzerMenu",
    "BestTimesMenu",
    "BrandSelectionMenu",
    "BuyCarMenu",
    "CameraMenu",
    "CarDealerMenu",
    "CarSelectionMenu",
    "CareerMapMenu",
    "ChampionshipMenu",
    "ControlsMenu",
    "Create_ProfileMenu",
    "CreditsMenu",
    "DebugMenu",
    "DeleteMenu",
    "DriveAidsFinalMenu",
    "DriveAidsMenu",
    "EndMenu",
    "EventsMenu",
    "FirstEventsScreen",
    "VornelLoginMenu",
    "VornelTrophy",
    "GameStatusMenu",
    "GameTypeMenu",
    "GarageCarSelectionMenu",
    "GarageMenu",
    "GhostTypeMenu",
    "HUD",
    "HelpMenu",
    "HomeMenu",
    "HostMenu",
    "InfoMenu",
    "JoinMenu",
    "LanguageMenu",
    "LeaderboardsMenu",
    "LicenseClassMenu",
    "LicenseMenu",
    "Load_ProfileMenu",
    "LobbyMenu",
    "LowBarMenu",
    "MainMenu",
    "ManyCarSelectionMenu",
    "PaintShopMenu",
    "PauseMenu",
    "PauseMenuMulti",
    "PauseMenuOpp",
    "QR_ClassMenu",
    "QR_MainMenu",
    "QR_ModeMenu",
    "RaceCenterMenu",
    "RacingResultsMenu",
    "ReplayMenu",
    "ServerTypeMenu",
    "SoundsMenu",
    "SpeedUnitsMenu",
    "SubEventsMenu",
    "TestCenterMenu",
    "ThirdEventsScreen",
    "TimeAttackMenu",
    "TrackSelectionMenu",
    "TunningMenu",
    "VisualsMenu",
    "secondEventsScreen",
    "General",
    "MENU_TEXTS",
};

const int LocTableStrCount[kStringTableCount] = {
    19,  // "AccelerometerMenu"
    7,   // "AftermarketMenu"
    12,  // "AftermarketSubMenu"
    10,  // "AllOptionsMenu"
    1,   // "AnalyzerMenu"
    10,  // "BestTimesMenu"
    1,   // "BrandSelectionMenu"
    3,   // "BuyCarMenu"
    1,   // "CameraMenu"
    15,  // "CarDealerMenu"
    3,   // "CarSelectionMenu"
    60,  // "CareerMapMenu"
    1,   // "ChampionshipMenu"
    13,  // "ControlsMenu"
    4,   // "Create_ProfileMenu"
    1,   // "CreditsMenu"
    1,   // "DebugMenu"
    5,   // "DeleteMenu"
    18,  // "DriveAidsFinalMenu"
    80,  // "DriveAidsMenu"
    131, // "EndMenu"
    45,  // "EventsMenu"
    4,   // "FirstEventsScreen"
    13,  // "VornelLoginMenu"
    28,  // "VornelTrophy"
    4,   // "GameStatusMenu"
    7,   // "GameTypeMenu"
    3,   // "GarageCarSelectionMenu"
    14,  // "GarageMenu"
    1,   // "GhostTypeMenu"
    15,  // "HUD"
    134, // "HelpMenu"
    13,  // "HomeMenu"
    11,  // "HostMenu"
    4,   // "InfoMenu"
    10,  // "JoinMenu"
    8,   // "LanguageMenu"
    11,  // "LeaderboardsMenu"
    13,  // "LicenseClassMenu"
    7,   // "LicenseMenu"
    4,   // "Load_ProfileMenu"
    14,  // "LobbyMenu"
    5,   // "LowBarMenu"
    11,  // "MainMenu"
    9,   // "ManyCarSelectionMenu"
    6,   // "PaintShopMenu"
    12,  // "PauseMenu"
    7,   // "PauseMenuMulti"
    6,   // "PauseMenuOpp"
    17,  // "QR_ClassMenu"
    12,  // "QR_MainMenu"
    1,   // "QR_ModeMenu"
    33,  // "RaceCenterMenu"
    5,   // "RacingResultsMenu"
    9,   // "ReplayMenu"
    9,   // "ServerTypeMenu"
    11,  // "SoundsMenu"
    1,   // "SpeedUnitsMenu"
    12,  // "SubEventsMenu"
    7,   // "TestCenterMenu"
    3,   // "ThirdEventsScreen"
    1,   // "TimeAttackMenu"
    15,  // "TrackSelectionMenu"
    26,  // "TunningMenu"
    1,   // "VisualsMenu"
    3,   // "secondEventsScreen"
    0,   // "General"
    0,   // "MENU_TEXTS"
};

namespace
{
constexpr int kTableShift = 10;
constexpr int kIndexMask = 0x3FF;
constexpr int kNotAnId = 0xFFFF;
constexpr int kLanguageJapanese = 6;
constexpr int kPackSlotCount = 1 + 2 * kStringTableCount; // 137
constexpr size_t kPackPathSize = kAppPathSize + 16;
} // namespace

StringManager::StringManager() : m_nLanguage(CSingleton<CGameSettings>::GetInstance()->m_nLanguage) {}

StringManager::~StringManager()
{
    delete[] m_pTables;
    delete[] m_pIdTables;
}

void StringManager::SetPackNeeded(int table, bool needed)
{
    if (table < 0 || table >= kStringTableCount)
    {
        LogFailedCheck();
        return;
    }
    m_loadFlags[table] = needed ? 1 : 0;
}

bool StringManager::IsPackNeeded(int table) const
{
    return table >= 0 && table < kStringTableCount && m_loadFlags[table] != 0;
}

void StringManager::FreeAllPack()
{
    for (uint8_t& f : m_loadFlags)
        f = 0;
}

int StringManager::RefreshPacks(int flags)
{
    LockStrings();
    if (!m_pTables)
        m_pTables = new (std::nothrow) StringPack[kStringTableCount];
    if (!m_pIdTables)
        m_pIdTables = new (std::nothrow) StringPack[kStringTableCount];
    if (!m_pTables || !m_pIdTables)
    {
        appDebugLog(kLogTag, "the string tables cannot be allocated: texts not loaded");
        UnlockStrings();
        return kRefreshNoTables;
    }

    int language = CSingleton<CGameSettings>::GetInstance()->m_nLanguage;
    if (language < kLanguageFirst || language > kLanguageLast)
    {
        LogFailedCheck();
        language = kLanguageFirst;
    }
    m_nLanguage = language;
    int pack = language;
    if (pack == kLanguageJapanese && USE_KR_LANG == 1)
        pack = kLanguageLast;

    int result = RefreshPack(pack, m_pTables, flags);
    if (result == kRefreshOk)
        result = RefreshPack(kLanguageIdentifiers, m_pIdTables, flags);
    UnlockStrings();
    return result;
}

int StringManager::RefreshPack(int pack, StringPack* tables, int flags)
{
    char path[kPackPathSize];
    LZMAFile* file = nullptr;
    if (GetAssetFilePath(path, sizeof(path), kLanguagePackName[pack]))
        file = LZMAFile::Open(path);
    else
        std::snprintf(path, sizeof(path), "%s", kLanguagePackName[pack]);
    const int result = file ? ReadPack(file, tables, flags) : kRefreshNoFile;
    LZMAFile::Close(file);
    const char* cause = nullptr;
    switch (result)
    {
    case kRefreshNoFile:
        cause = "missing or not a packed record";
        break;
    case kRefreshBadSlots:
        cause = "its slot count is not 137 or its offsets are cut short";
        break;
    case kRefreshNoOffsets:
        cause = "no memory for its offsets";
        break;
    case kRefreshBadTable:
        cause = "a string table is malformed";
        break;
    default:
        break;
    }
    if (cause)
        appPrint("text pack %s cannot be read (%s): its texts are not loaded", path, cause);
    return result;
}

int StringManager::ReadPack(BaseFile* file, StringPack* tables, int flags) const
{
    if (!file || !tables)
        return kRefreshNoTables;
    if (file->readShort() != kPackSlotCount || file->HasShortRead())
        return kRefreshBadSlots;
    std::unique_ptr<uint32_t[]> offsets(new (std::nothrow) uint32_t[kPackSlotCount]);
    if (!offsets)
        return kRefreshNoOffsets;
    for (int i = 0; i < kPackSlotCount; ++i)
        offsets[i] = file->readUInt();
    if (file->HasShortRead())
        return kRefreshBadSlots;

    for (int t = 0; t < kStringTableCount; ++t)
    {
        const int64_t length = static_cast<int64_t>(offsets[2 * t + 2]) - offsets[2 * t + 1];
        if (length < 0 || length > StringPack::kMaxTextLength)
        {
            LogFailedCheck();
            return kRefreshBadTable;
        }
        StringPack& table = tables[t];
        int mode = StringPack::kModeRead;
        if (m_loadFlags[t])
        {
            if (flags & kRefreshReloadLoaded)
                table.Unload();
        }
        else
        {
            table.Unload();
            mode = StringPack::kModeSkip;
        }
        if (table.Load(file, static_cast<int>(length), mode) == StringPack::kLoadRefused)
            return kRefreshBadTable;
    }
    return kRefreshOk;
}

bool StringManager::IsTableLoaded(int table) const
{
    return m_pTables && table >= 0 && table < kStringTableCount && m_pTables[table].IsLoaded();
}

const unsigned short* StringManager::Lookup(const StringPack* tables, int id)
{
    if (id == -1)
        return nullptr;
    const int table = id >> kTableShift;
    if (id < 0 || table >= kStringTableCount)
        return kTextError;
    if (!tables)
        return kTextNotLoaded;
    return tables[table].GetString(id & kIndexMask);
}

const unsigned short* StringManager::LookupInTable(const StringPack* tables, int table, int index)
{
    if (table < 0 || table >= kStringTableCount)
        return kTextError;
    if (index < 0 || index >= LocTableStrCount[table])
        return kTextIndexOverLimit;
    if (!tables)
        return kTextNotLoaded;
    // StringPack checks the loaded count as well.
    return tables[table].GetString(index);
}

const unsigned short* StringManager::GetStringInTable(int table, int index) const
{
    return LookupInTable(m_pTables, table, index);
}

const unsigned short* StringManager::GetStringIDInTable(int table, int index) const
{
    return LookupInTable(m_pIdTables, table, index);
}

const unsigned short* StringManager::GetStringInTable(const char* name, int index) const
{
    return LookupInTable(m_pTables, GetTableID(name), index);
}

const unsigned short* StringManager::GetStringIDInTable(const char* name, int index) const
{
    return LookupInTable(m_pIdTables, GetTableID(name), index);
}

bool StringManager::TestString(int id) const
{
    if (id == kNotAnId || id < 0 || (id >> kTableShift) >= kStringTableCount || !m_pTables)
        return false;
    const StringPack& table = m_pTables[id >> kTableShift];
    return table.IsLoaded() && (id & kIndexMask) < table.GetCount();
}

const unsigned short* StringManager::GetDebugString(int)
{
    return kTextDebugError;
}

int StringManager::GetTableID(const char* name)
{
    if (!name)
        return -1;
    for (int i = 0; i < kStringMenuTableCount; ++i)
        if (std::strcmp(name, LocTableName[i]) == 0)
            return i;
    if (std::strcmp(name, "General") == 0 || std::strcmp(name, "MENU_TEXTS") == 0)
        LogFailedCheck();
    return -1;
}

void LockStrings() {}

void UnlockStrings() {}

namespace
{
const StringManager* Manager()
{
    return g_pMainGameClass ? g_pMainGameClass->m_pStringManager : nullptr;
}
} // namespace

const char* GetString(int id)
{
    return reinterpret_cast<const char*>(GetStringShort(id));
}

const unsigned short* GetStringShort(int id)
{
    if (const StringManager* sm = Manager())
        return sm->GetStringShort(id);
    return id == -1 ? nullptr : kTextNotLoaded;
}

const unsigned short* GetStringID(int id)
{
    if (const StringManager* sm = Manager())
        return sm->GetStringID(id);
    return id == -1 ? nullptr : kTextNotLoaded;
}

const unsigned short* GetStringInTable(int table, int index)
{
    const StringManager* sm = Manager();
    return sm ? sm->GetStringInTable(table, index) : kTextNotLoaded;
}

const unsigned short* GetStringIDInTable(int table, int index)
{
    const StringManager* sm = Manager();
    return sm ? sm->GetStringIDInTable(table, index) : kTextNotLoaded;
}

const unsigned short* GetStringInTable(const char* name, int index)
{
    const StringManager* sm = Manager();
    return sm ? sm->GetStringInTable(name, index) : kTextNotLoaded;
}

const unsigned short* GetStringIDInTable(const char* name, int index)
{
    const StringManager* sm = Manager();
    return sm ? sm->GetStringIDInTable(name, index) : kTextNotLoaded;
}

bool TestString(int id)
{
    const StringManager* sm = Manager();
    return sm && sm->TestString(id);
}

int GetStringTableID(const char* name)
{
    return StringManager::GetTableID(name);
}

int GetStringNumInTable(int table)
{
    return table >= 0 && table < kStringTableCount ? LocTableStrCount[table] : 0;
}

int GetStringNumInTable(const char* name)
{
    return GetStringNumInTable(StringManager::GetTableID(name));
}
