// What the option-screen tests share: the in-race menus movie with its screens
// (menutest::InRaceMenusTest) under the in-race menu state over a race, with
// the pause menu shown, the sound
// manager playing to a recording host and a profile on file; events delivered
// as the movie delivers them, with a local pointer position; the settings as
// the profile file holds them; and a music library over DebugMusicPlayer.
#pragma once

#include "Menu/InRaceMenusFixture.h"
#include "career/CGameSettings.h"
#include "sound/DebugMusicPlayer.h"
#include "sound/MusicLibrary.h"
#include "support/RecordingHostBridge.h"

#include <memory>
#include <string>
#include <vector>

class ProfileManager;

namespace optionstest
{

CGameSettings& Settings();

// The settings of the active profile's file as it is now (loaded back into
// profiles; the live settings are kept).
CGameSettings SavedSettings(ProfileManager& profiles);

// A delivered event's clip and what the screen made of it.
struct Sent
{
    bool found = false;
    bool handled = false;
};

// The event of type on the clip at path, at x, y pixels of the clip's own
// coordinates, delivered to the screen that handles the clip.
Sent SendEvent(MenuFX& movie, const char* path, int type, float x = 0.f, float y = 0.f);

class InRaceOptionsTest : public menutest::InRaceMenusTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The screen pushed over the pause menu (Show, GotFocus).
    void Open(const char* name);
    Sent Send(const char* path, int type, float x = 0.f, float y = 0.f)
    {
        return SendEvent(*movie, path, type, x, y);
    }
    // Whether the clip's current frame is the frame of label.
    bool AtLabel(const char* path, const char* label) { return Frame(path) == LabelFrame(path, label); }

    std::unique_ptr<testsupport::RecordingHostBridge> host;
    std::vector<std::string> journal;
};

// A music library over DebugMusicPlayer's test data, installed while it
// lives; it journals the commands the screens give it.
class DebugMusicLibrary : public MusicLibrary
{
public:
    DebugMusicLibrary() { Install(this); }
    ~DebugMusicLibrary() override { Install(nullptr); }

    bool CanUse() override { return true; }
    bool IsPlaying() override { return player.getState() == 0; }
    bool HasChanged() override { return changed; }
    void ClearChanged() override { changed = false; }
    void SetCollectionType(int type) override { player.setCollectionType(type); }
    int GetCollectionType() override { return player.getCollectionType(); }
    void SetActiveCollection() override { player.SetActiveCollection(); }
    int GetCollectionCount() override { return player.getCollectionCount(); }
    void GetCollectionItemName(int i, char* out, int capacity) override;
    void SetCollectionItems(int i) override;
    bool IsCollectionSongs() override { return player.isCollectionSongs(); }
    int GetPlaylistCount() override { return player.getPlaylistCount(); }
    void GetPlaylistName(int i, char* out, int capacity) override;
    void SetPlaylist(int i) override;
    void SetCurrentTrack(int i) override;
    void GetCurrentTrackName(char* out, int capacity) override;
    void Start() override;
    void Pause() override;
    void Resume() override { commands.push_back("Resume"); }
    void Stop() override;
    void NextTrack() override { commands.push_back("NextTrack"); }
    void PreviousTrack() override { commands.push_back("PreviousTrack"); }

    DebugMusicPlayer player;
    bool changed = false;
    std::vector<std::string> commands;
};

} // namespace optionstest
