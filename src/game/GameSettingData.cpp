// "data.sav": version word 18, then the settings, achievements and phone-data
// blocks (DataSavBlocks.h). Written whole through the atomic writer; a file
// that cannot be used is set aside (DamagedSave.h), never overwritten.
#include "app/AppLog.h"
#include "app/StoragePaths.h"
#include "career/CGameSettings.h"
#include "career/StringManager.h"
#include "game/BaseFile.h"
#include "game/CSingleton.h"
#include "game/DamagedSave.h"
#include "game/DataSavBlocks.h"
#include "game/Game.h"
#include "game/MemoryFile.h"
#include "game/SaveWriter.h"

#include <cstdio>
#include <string>
#include <vector>

namespace
{
constexpr size_t kPathSize = kSavePathSize + 64;
constexpr const char* kBlockNames[DATA_SAV_BLOCK_COUNT] = {"settings", "achievements", "phone data"};

void ResetAllBlocks()
{
    for (int b = 0; b < DATA_SAV_BLOCK_COUNT; ++b)
        if (auto reset = GetDataSavBlock(static_cast<DataSavBlock>(b)).reset)
            reset();
}

// One line naming the file and what failed (a save is never silently lost).
void LogWriteFailure(const char* path, const SaveWriter& out)
{
    const std::string cause = out.ErrorText();
    appPrint("%s could not be written (%s): the old file is kept", path,
             cause.empty() ? "a block could not be written" : cause.c_str());
}
} // namespace

int Game::LoadSettingData(bool keepLanguage)
{
    CGameSettings* settings = CSingleton<CGameSettings>::GetInstance();
    settings->m_nLanguage = GetPhoneLanguage();

    std::vector<uint8_t> bytes;
    const SaveFileState state = ReadSaveFile(kDataSavName, bytes);
    if (state == SaveFileState::MISSING)
        return -1;
    if (state == SaveFileState::UNREADABLE)
    {
        SetDamagedSaveAside(kDataSavName, "its bytes cannot be read");
        return -1;
    }
    MemoryFile file(std::move(bytes));
    const uint32_t version = file.readUInt();
    char cause[64];
    if (file.HasShortRead())
    {
        SetDamagedSaveAside(kDataSavName, "shorter than its version word");
        return -1;
    }
    if (version != kDataSavVersion)
    {
        // A file of the version word 0 alone is the game's own reset.
        if (version == 0 && file.fileSize() == sizeof(uint32_t))
        {
            appPrint("%s was reset: settings at their defaults", kDataSavName);
            return -1;
        }
        std::snprintf(cause, sizeof(cause), "version %u, not %u", version, kDataSavVersion);
        SetDamagedSaveAside(kDataSavName, cause);
        return -1;
    }
    int failed = -1;
    for (int b = 0; b < DATA_SAV_BLOCK_COUNT && failed < 0; ++b)
    {
        const DataSavBlockFns& fns = GetDataSavBlock(static_cast<DataSavBlock>(b));
        if (fns.read && (!fns.read(file) || file.HasShortRead()))
            failed = b;
        if (b == DATA_SAV_SETTINGS && failed < 0)
            m_bAutoLock = settings->CheckAutoLock() ? 1 : 0;
    }
    if (failed >= 0)
    {
        std::snprintf(cause, sizeof(cause), "the %s block is short or out of range", kBlockNames[failed]);
        SetDamagedSaveAside(kDataSavName, cause);
        const int language = settings->m_nLanguage;
        ResetAllBlocks();
        settings->m_nLanguage = language;
        return -1;
    }
    if (!keepLanguage && m_pStringManager)
    {
        m_pStringManager->SetLanguage(settings->m_nLanguage);
        m_pStringManager->RefreshPacks(1);
    }
    return 0;
}

int Game::SaveSettingData()
{
    char path[kPathSize];
    if (!GetSaveFilePath(path, sizeof(path), kDataSavName))
    {
        appPrint("%s could not be written (no save folder)", kDataSavName);
        return -1;
    }
    SaveWriter out(path);
    bool ok = !out.Failed() && out.WriteU32(kDataSavVersion);
    for (int b = 0; b < DATA_SAV_BLOCK_COUNT && ok; ++b)
        if (auto write = GetDataSavBlock(static_cast<DataSavBlock>(b)).write)
            ok = write(out);
    ok = ok && out.Commit();
    if (!ok)
        LogWriteFailure(path, out);
    return ok ? 0 : -1;
}

int Game::ResetSettingData()
{
    char path[kPathSize];
    if (!GetSaveFilePath(path, sizeof(path), kDataSavName))
    {
        appPrint("%s could not be written (no save folder)", kDataSavName);
        return -1;
    }
    SaveWriter out(path);
    const bool ok = !out.Failed() && out.WriteU32(0) && out.Commit();
    CSingleton<CGameSettings>::GetInstance()->Reset();
    if (!ok)
        LogWriteFailure(path, out);
    return ok ? 0 : -1;
}
