#include "career/TrackManager.h"

#include "app/AppLog.h"
#include "app/FileProblem.h"
#include "career/ArchiveContainer.h"
#include "game/BaseFile.h"
#include "game/Game.h"
#include "game/Memory.h"
#include "game/Random.h"
#include "game/ResourceFileList.h"

#include <cstdio>
#include <new>

TrackManager* g_pTrackManager = nullptr;

namespace
{
constexpr const char* kTrackArchivePattern = ".ba2";
constexpr int kLayoutEntries = 3;     // script, level, collision map per layout
constexpr unsigned kRecordBytes = 13; // id, second value and five bytes
enum LayoutRecord
{
    kScript = 1,
    kLevel = 2,
    kCollision = 3,
};
constexpr int kSpriteArchiveIndex = 0; // archive index handed to the sprite loader
constexpr int kWeatherSun = 0;
constexpr int kWeatherRain = 1;
constexpr int kWeatherSnow = 2;

} // namespace

// --- loading ---

int TrackManager::Init()
{
    m_tracks.clear();
    m_leftOut.clear();
    int count = 0;
    char** names = GetResourceFileList(kTrackArchivePattern, count);
    m_tracks.reserve(count > 0 ? count : 0);
    for (int i = 0; i < count; ++i)
    {
        TrackDesc track;
        if (LoadTrack(names[i], track))
            m_tracks.push_back(std::move(track));
        Dealloc(names[i]);
    }
    Dealloc(names);
    m_menuOrder.resize(m_tracks.size());
    for (int i = 0; i < GetTrackCount(); ++i)
        m_menuOrder[i] = i;
    SortTrackForMenu();
    return 0;
}

bool TrackManager::LeaveOut(const char* name, const char* cause)
{
    LogFileProblem(name, cause, "the track is left out");
    m_leftOut.emplace_back(name, cause);
    return false;
}

bool TrackManager::LoadTrack(const char* name, TrackDesc& track)
{
    track.m_fileName = name;
    BaseFile* file = OpenAssetFile(name);
    if (!file)
    {
        LogFailedCheck();
        return LeaveOut(name, "it cannot be opened");
    }
    ArchiveContainer container;
    if (!container.ReadIndex(*file, kTrackArchiveEntries))
    {
        BaseFile::Close(file);
        return LeaveOut(name, container.Error());
    }
    if (container.Count() != kTrackArchiveEntries)
        LogFailedCheck();
    container.SeekToEntry(*file, kRecordEntry);
    track.m_nId = file->readInt();
    track.m_nSecondValue = file->readInt();
    track.m_nAvailability = static_cast<signed char>(file->readChar());
    track.m_nDefaultAvailability = track.m_nAvailability;
    track.m_nOptionFlag = static_cast<signed char>(file->readChar());
    track.m_nEliminationRule = static_cast<signed char>(file->readChar());
    track.m_nReverseLayouts = static_cast<signed char>(file->readChar());
    track.m_nWeatherMode = static_cast<signed char>(file->readChar());
    if (file->HasShortRead() || container.EntrySize(kRecordEntry) < kRecordBytes)
    {
        LogFailedCheck();
        BaseFile::Close(file);
        return LeaveOut(name, "its track record is cut short");
    }
    track.m_pMenuSprite.reset(new (std::nothrow) Sprite());
    if (track.m_pMenuSprite &&
        !LoadArchiveSprite(*file, container, kMenuSpriteEntry, *track.m_pMenuSprite, kSpriteArchiveIndex))
        track.m_pMenuSprite.reset();
    track.m_pTexts.reset(new (std::nothrow) StringPack());
    if (track.m_pTexts)
        ReadArchiveText(*file, container, ArchiveTextEntry(kTextEntryBase, CurrentTextLanguage()),
                        *track.m_pTexts);
    BaseFile::Close(file);
    return true;
}

BaseFile* TrackManager::OpenTrackArchive(int index, ArchiveContainer& container) const
{
    if (!IsValid(index))
    {
        LogFailedCheck();
        // A track asked for that is not in the catalogue: name what was left out.
        char outcome[64];
        std::snprintf(outcome, sizeof(outcome), "no track %d is in the catalogue", index);
        if (!m_leftOut.empty())
            LogFileProblem(m_leftOut.back().first.c_str(), m_leftOut.back().second.c_str(), outcome);
        return nullptr;
    }
    const char* name = m_tracks[index].m_fileName.c_str();
    BaseFile* file = OpenAssetFile(name);
    if (!file)
    {
        LogFileProblem(name, "it cannot be opened", "its track data is not read");
        return nullptr;
    }
    if (!container.ReadIndex(*file, kTrackArchiveEntries))
    {
        LogFileProblem(name, container.Error(), "its track data is not read");
        BaseFile::Close(file);
    }
    return file;
}

bool TrackManager::LoadTexts(TrackDesc& track) const
{
    BaseFile* file = OpenAssetFile(track.m_fileName.c_str());
    if (!file)
        return false;
    ArchiveContainer container;
    bool ok = container.ReadIndex(*file, kTrackArchiveEntries);
    if (ok)
    {
        if (!track.m_pTexts)
            track.m_pTexts.reset(new (std::nothrow) StringPack());
        ok = track.m_pTexts &&
             ReadArchiveText(*file, container, ArchiveTextEntry(kTextEntryBase, CurrentTextLanguage()),
                             *track.m_pTexts);
    }
    BaseFile::Close(file);
    return ok;
}

bool TrackManager::LoadMenuSprite(int index)
{
    ArchiveContainer container;
    BaseFile* file = OpenTrackArchive(index, container);
    if (!file)
        return false;
    std::unique_ptr<Sprite> sprite(new (std::nothrow) Sprite());
    const bool ok = sprite && LoadArchiveSprite(*file, container, kMenuSpriteEntry, *sprite, kSpriteArchiveIndex);
    BaseFile::Close(file);
    if (ok)
        m_tracks[index].m_pMenuSprite = std::move(sprite);
    return ok;
}

// --- availability and menu order ---

int TrackManager::GetTrackIndex(int id) const
{
    for (int i = 0; i < GetTrackCount(); ++i)
        if (m_tracks[i].m_nId == id)
            return i;
    return -1;
}

int TrackManager::GetTrackID(int index) const
{
    if (!IsValid(index))
    {
        LogFailedCheck();
        return -1;
    }
    return m_tracks[index].m_nId;
}

void TrackManager::SetTrackAvailability(int index, char value)
{
    if (!IsValid(index))
    {
        LogFailedCheck();
        return;
    }
    if (m_tracks[index].m_nAvailability != TrackDesc::kFixed)
        m_tracks[index].m_nAvailability = static_cast<signed char>(value);
    SortTrackForMenu();
}

void TrackManager::ResetTrackAvailabilityToDefault()
{
    for (TrackDesc& track : m_tracks)
        track.m_nAvailability = track.m_nDefaultAvailability;
    SortTrackForMenu();
}

void TrackManager::SortTrackForMenu()
{
    m_menuOrder.resize(m_tracks.size());
    // Restart from the index order, so tracks of equal availability keep it.
    for (int i = 0; i < GetTrackCount(); ++i)
        m_menuOrder[i] = i;
    for (bool swapped = true; swapped;)
    {
        swapped = false;
        for (int i = 0; i + 1 < GetTrackCount(); ++i)
        {
            if (m_tracks[m_menuOrder[i]].m_nAvailability < m_tracks[m_menuOrder[i + 1]].m_nAvailability)
            {
                std::swap(m_menuOrder[i], m_menuOrder[i + 1]);
                swapped = true;
            }
        }
    }
}

int TrackManager::GetSortedTrackAtIndex(int position) const
{
    if (position < 0 || position >= static_cast<int>(m_menuOrder.size()))
    {
        LogFailedCheck();
        return -1;
    }
    return m_menuOrder[position];
}

int TrackManager::MenuPosition(int index) const
{
    for (int p = 0; p < static_cast<int>(m_menuOrder.size()); ++p)
        if (m_menuOrder[p] == index)
            return p;
    return -1;
}

int TrackManager::GetSortedTrack(int direction, int current, bool skipFixed) const
{
    const int count = static_cast<int>(m_menuOrder.size());
    if (direction == 0 || count == 0)
        return -1;
    const int step = direction > 0 ? 1 : -1;
    int pos = MenuPosition(current);
    int steps = count - 1;
    if (pos < 0)
    {
        pos = step > 0 ? count - 1 : 0; // the first step lands on the first (last) position
        steps = count;
    }
    for (int s = 0; s < steps; ++s)
    {
        pos = (pos + step + count) % count;
        const int track = m_menuOrder[pos];
        if (!skipFixed || m_tracks[track].m_nAvailability != TrackDesc::kFixed)
            return track;
    }
    return -1;
}

int TrackManager::GetNextSortedTrack(int current, bool skipFixed) const
{
    const int count = static_cast<int>(m_menuOrder.size());
    for (int pos = MenuPosition(current) + 1; pos < count; ++pos)
    {
        const int track = m_menuOrder[pos];
        if (!skipFixed || m_tracks[track].m_nAvailability != TrackDesc::kFixed)
            return track;
    }
    return -1;
}

int TrackManager::GetPreviousSortedTrack(int current, bool skipFixed) const
{
    const int count = static_cast<int>(m_menuOrder.size());
    int start = MenuPosition(current);
    start = start < 0 ? count - 1 : start - 1;
    for (int pos = start; pos >= 0; --pos)
    {
        const int track = m_menuOrder[pos];
        if (!skipFixed || m_tracks[track].m_nAvailability != TrackDesc::kFixed)
            return track;
    }
    return -1;
}

int TrackManager::GetQuickRaceWeather(int index, bool dry) const
{
    if (!IsValid(index))
    {
        LogFailedCheck();
        return dry ? kWeatherSun : kWeatherRain;
    }
    if (dry)
        return kWeatherSun;
    switch (m_tracks[index].m_nWeatherMode)
    {
    case TrackDesc::kWeatherRain:
        return kWeatherRain;
    case TrackDesc::kWeatherSnow:
        return kWeatherSnow;
    case TrackDesc::kWeatherRainOrSnow:
        return getRand(0, 1) != 0 ? kWeatherSnow : kWeatherRain;
    default:
        LogFailedCheck();
        return kWeatherRain;
    }
}

// --- layout records ---

BaseFile* TrackManager::OpenEntry(int index, int entry) const
{
    ArchiveContainer container;
    BaseFile* file = OpenTrackArchive(index, container);
    if (!file)
        return nullptr;
    if (!container.SeekToEntry(*file, entry))
    {
        LogFailedCheck();
        BaseFile::Close(file);
    }
    return file;
}

BaseFile* TrackManager::OpenLayoutEntry(int index, int layout, int kind) const
{
    if (layout < 0 || layout >= kLayouts)
    {
        LogFailedCheck();
        return nullptr;
    }
    return OpenEntry(index, kLayoutEntries * layout + kind);
}

const char* TrackManager::GetTrackFileName(int index) const
{
    return IsValid(index) ? m_tracks[index].m_fileName.c_str() : "";
}

BaseFile* TrackManager::GetTrackScript(int index, int layout) const
{
    return OpenLayoutEntry(index, layout, kScript);
}

BaseFile* TrackManager::GetTrackLevel(int index, int layout) const
{
    return OpenLayoutEntry(index, layout, kLevel);
}

BaseFile* TrackManager::GetTrackCollision(int index, int layout) const
{
    return OpenLayoutEntry(index, layout, kCollision);
}

BaseFile* TrackManager::GetTrackMinimapSprite(int index) const
{
    return OpenEntry(index, kMinimapEntry);
}

// --- menu sprites and texts ---

void TrackManager::FreeMenuSpritesAndStrings()
{
    const int raceTrack = g_pMainGameClass ? g_pMainGameClass->m_nTrackIndex : -1;
    for (int i = 0; i < GetTrackCount(); ++i)
    {
        if (i == raceTrack)
            continue;
        if (m_tracks[i].m_pTexts)
            m_tracks[i].m_pTexts->Unload();
        m_tracks[i].m_pMenuSprite.reset();
    }
}

void TrackManager::ReloadMenuSpritesAndStrings(int index)
{
    if (index <= -2 || index >= GetTrackCount())
    {
        LogFailedCheck();
        return;
    }
    const int first = index == -1 ? 0 : index;
    const int last = index == -1 ? GetTrackCount() - 1 : index;
    for (int i = first; i <= last; ++i)
    {
        if (!m_tracks[i].m_pMenuSprite)
            LoadMenuSprite(i);
        LoadTexts(m_tracks[i]);
    }
}

void TrackManager::ReloadStrings()
{
    for (TrackDesc& track : m_tracks)
        LoadTexts(track);
}

void TrackManager::RefreshTextures()
{
    for (int i = 0; i < GetTrackCount(); ++i)
        LoadMenuSprite(i);
}
