#include "career/ArchiveContainer.h"

#include "Lib3D/Sprite.h"
#include "app/AppLog.h"
#include "app/StoragePaths.h"
#include "career/StringManager.h"
#include "career/StringPack.h"
#include "game/BaseFile.h"
#include "game/Game.h"
#include "game/LZMAFile.h"

#include <cstdio>
#include <new>

namespace
{
constexpr size_t kAssetPathSize = kAppPathSize + 128;
constexpr int kFirstLanguage = 1;
constexpr int kLastLanguage = 7;
constexpr int kTextOffsetsNeeded = 3; // offsets 1 and 2 bound the table's text
} // namespace

bool ArchiveContainer::ReadIndex(BaseFile& file, int minEntries)
{
    m_starts.clear();
    m_error[0] = '\0';
    m_nFileSize = file.fileSize();
    file.ClearShortRead();
    file.fseek(0);
    const int count = file.readUShort() & 0xFFFF;
    const uint64_t dataStart = kCountBytes + static_cast<uint64_t>(kIndexEntryBytes) * count;
    if (file.HasShortRead() || count < minEntries || dataStart > m_nFileSize)
    {
        if (file.HasShortRead())
            std::snprintf(m_error, sizeof(m_error), "shorter than its entry count");
        else if (count < minEntries)
            std::snprintf(m_error, sizeof(m_error), "%d entries, fewer than %d", count, minEntries);
        else
            std::snprintf(m_error, sizeof(m_error), "its index of %d entries is cut short", count);
        LogFailedCheck();
        return false;
    }
    std::vector<uint32_t> starts(count);
    for (int e = 0; e < count; ++e)
    {
        const uint64_t start = dataStart + file.readUInt();
        file.skip(2);
        if (start > m_nFileSize)
        {
            std::snprintf(m_error, sizeof(m_error), "entry %d begins past the end of the file", e);
            LogFailedCheck();
            return false;
        }
        starts[e] = static_cast<uint32_t>(start);
    }
    if (file.HasShortRead())
    {
        std::snprintf(m_error, sizeof(m_error), "its index is cut short");
        LogFailedCheck();
        return false;
    }
    m_starts = std::move(starts);
    return true;
}

long ArchiveContainer::EntryStart(int e) const
{
    if (e < 0 || e >= Count())
        return -1;
    return static_cast<long>(m_starts[e]);
}

unsigned ArchiveContainer::EntrySize(int e) const
{
    if (e < 0 || e >= Count())
        return 0;
    const uint32_t end = e + 1 < Count() ? m_starts[e + 1] : m_nFileSize;
    return end > m_starts[e] ? end - m_starts[e] : 0;
}

bool ArchiveContainer::SeekToEntry(BaseFile& file, int e) const
{
    if (e < 0 || e >= Count())
        return false;
    return file.fseek(m_starts[e]) == 0;
}

BaseFile* OpenAssetFile(const char* name)
{
    char path[kAssetPathSize];
    if (!name || !GetAssetFilePath(path, sizeof(path), name))
        return nullptr;
    return BaseFile::Open(path);
}

bool LoadArchiveSprite(BaseFile& file, const ArchiveContainer& index, int entry, Sprite& sprite,
                       int archiveIndex)
{
    const unsigned size = index.EntrySize(entry);
    if (size == 0 || !index.SeekToEntry(file, entry))
        return false;
    const long start = index.EntryStart(entry);
    if (sprite.loadSprite(&file, archiveIndex) < 0)
        return false;
    return static_cast<long>(file.ftell()) - start <= static_cast<long>(size);
}

bool ReadArchiveText(BaseFile& file, const ArchiveContainer& index, int entry, StringPack& pack)
{
    pack.Unload();
    if (!file.Reader() || !index.SeekToEntry(file, entry))
        return false;
    LZMAFile packed;
    bool ok = packed.OpenAttached(file.Reader()) != 0;
    if (ok)
    {
        const int k = packed.readShort();
        uint32_t offsets[kTextOffsetsNeeded] = {};
        for (int i = 0; i < k && i < kTextOffsetsNeeded; ++i)
            offsets[i] = packed.readUInt();
        if (k > kTextOffsetsNeeded)
            packed.skip((k - kTextOffsetsNeeded) * 4);
        const uint32_t remaining =
            packed.fileSize() > packed.ftell() ? packed.fileSize() - packed.ftell() : 0;
        const int64_t textLength = static_cast<int64_t>(offsets[2]) - offsets[1];
        ok = !packed.HasShortRead() && k >= kTextOffsetsNeeded && textLength > 0 && textLength <= remaining;
        if (ok)
            ok = pack.Load(&packed, static_cast<int>(textLength), StringPack::kModeRead) == 0 &&
                 !packed.HasShortRead();
    }
    packed.CloseAttached();
    if (!ok)
        pack.Unload();
    return ok;
}

int ArchiveTextEntry(int base, int language)
{
    if (language < kFirstLanguage || language > kLastLanguage)
    {
        LogFailedCheck();
        return -1;
    }
    return base + language;
}

int CurrentTextLanguage()
{
    if (g_pMainGameClass && g_pMainGameClass->m_pStringManager)
        return g_pMainGameClass->m_pStringManager->GetLanguage();
    return kFirstLanguage;
}
