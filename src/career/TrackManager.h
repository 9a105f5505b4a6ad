// The catalogue of tracks, read at the main-menu loader from the ".ba2"
// archives of the asset folder (index = position in m_tracks), with the menu
// order and access to each track layout's records for the race loader.
#pragma once

#include "career/TrackDesc.h"

#include <string>
#include <utility>
#include <vector>

class ArchiveContainer;
class BaseFile;

class TrackManager
{
public:
    // Track archive entries: layout v (0..3) has its script, level and collision
    // map at 3v + 1, 3v + 2 and 3v + 3.
    static constexpr int kTrackArchiveEntries = 22;
    static constexpr int kRecordEntry = 0;
    static constexpr int kLayouts = 4;
    static constexpr int kMenuSpriteEntry = 13;
    static constexpr int kMinimapEntry = 14;
    static constexpr int kTextEntryBase = 14; // text of language L (1..7) is entry 14 + L

    TrackManager() = default;
    TrackManager(const TrackManager&) = delete;
    TrackManager& operator=(const TrackManager&) = delete;

    // Reads every track archive of the asset folder and sorts the menu order. An
    // archive that cannot be opened, is too short, has an entry outside the file
    // or a short record is left out (failed check). Returns 0.
    int Init();

    int GetTrackCount() const { return static_cast<int>(m_tracks.size()); }
    int GetTrackIndex(int id) const; // -1 when none
    int GetTrackID(int index) const; // -1 outside the catalogue
    // Availability of a track unless it is fixed; re-sorts the menu order.
    void SetTrackAvailability(int index, char value);
    void ResetTrackAvailabilityToDefault();
    // Menu order by availability, highest first, index order among equals.
    void SortTrackForMenu();
    int GetSortedTrackAtIndex(int position) const; // -1 outside
    // Next track in menu order from track current (direction > 0 forward, < 0
    // backward, wrapping); skipFixed passes over fixed tracks. -1 for direction
    // 0 or when no other track qualifies.
    int GetSortedTrack(int direction, int current, bool skipFixed) const;
    // First track after current (from the front for -1 or an absent track); -1
    // at the end. No wrap.
    int GetNextSortedTrack(int current, bool skipFixed) const;
    int GetPreviousSortedTrack(int current, bool skipFixed) const;
    // Quick-race weather (0 sun, 1 rain, 2 snow); draws from the general random
    // stream for rain-or-snow tracks.
    int GetQuickRaceWeather(int index, bool dry) const;

    // The archive's name within the asset folder, "" for a bad index.
    const char* GetTrackFileName(int index) const;
    // A new BaseFile on the track's archive positioned at the layout's record;
    // the caller closes it with BaseFile::Close. Null (failed check) for a bad
    // index or layout or an archive that cannot be read (its name and the
    // cause logged, LogFileProblem).
    BaseFile* GetTrackScript(int index, int layout) const;
    BaseFile* GetTrackLevel(int index, int layout) const;
    BaseFile* GetTrackCollision(int index, int layout) const;
    BaseFile* GetTrackMinimapSprite(int index) const;

    // Unloads the texts and frees the menu sprite of every track but the race
    // track (Game::m_nTrackIndex).
    void FreeMenuSpritesAndStrings();
    // One track, or all for -1: the menu sprite if missing, the texts again.
    void ReloadMenuSpritesAndStrings(int index);
    void ReloadStrings();
    void RefreshTextures();

private:
    bool IsValid(int index) const { return index >= 0 && index < GetTrackCount(); }
    bool LoadTrack(const char* name, TrackDesc& track);
    BaseFile* OpenTrackArchive(int index, ArchiveContainer& container) const;
    BaseFile* OpenEntry(int index, int entry) const;
    BaseFile* OpenLayoutEntry(int index, int layout, int kind) const;
    bool LoadTexts(TrackDesc& track) const;
    // Logs the archive left out of the catalogue and records it; false.
    bool LeaveOut(const char* name, const char* cause);
    bool LoadMenuSprite(int index);
    // Position of a track in the menu order, -1 when absent.
    int MenuPosition(int index) const;

public:
    std::vector<TrackDesc> m_tracks; // in the order of the folder listing
    std::vector<int> m_menuOrder;    // track indices in menu order
    // The archives Init left out (name, cause), for a race that asks for a
    // track the catalogue lacks.
    std::vector<std::pair<std::string, std::string>> m_leftOut;
};

// Created by the main-menu loader, destroyed by Game::FreeAppData.
extern TrackManager* g_pTrackManager;
