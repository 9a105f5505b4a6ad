// The phone's own music library as the music-player screens use it: its
// collections (songs, playlists, artists), tracks and play state. The screens
// reach it only through MusicLibrary::Current(): by default the sound
// manager's library interface, which in this system reports that no library
// can be used (CanUse false; every query answers "nothing", every command does
// nothing). A platform with a library, or a test, installs its own.
// Renderer thread only.
#pragma once

class MusicLibrary
{
public:
    static constexpr int kNameSize = 128; // bytes of a name with its terminator

    // Collection types.
    static constexpr int kSongs = 0;
    static constexpr int kPlaylists = 1;
    static constexpr int kArtists = 2;

    virtual ~MusicLibrary() = default;

    // The installed library, else the sound manager's (never null).
    static MusicLibrary& Current();
    // Installs a library (not owned; null restores the sound manager's). The
    // caller uninstalls it before it goes.
    static void Install(MusicLibrary* library);

    virtual bool CanUse() = 0;
    // Whether the library's music is playing (rather than paused or stopped).
    virtual bool IsPlaying() = 0;
    // A change of the play state or the track since the last ClearChanged.
    virtual bool HasChanged() = 0;
    virtual void ClearChanged() = 0;

    virtual void SetCollectionType(int type) = 0;
    virtual int GetCollectionType() = 0;
    virtual void SetActiveCollection() = 0;
    // Items of the active collection (0 or more).
    virtual int GetCollectionCount() = 0;
    // Item i's name into out (capacity bytes, always terminated; empty when
    // the library has none).
    virtual void GetCollectionItemName(int i, char* out, int capacity) = 0;
    // Opens item i of a playlist or artist collection as its songs.
    virtual void SetCollectionItems(int i) = 0;
    virtual bool IsCollectionSongs() = 0;

    virtual int GetPlaylistCount() = 0;
    virtual void GetPlaylistName(int i, char* out, int capacity) = 0;
    virtual void SetPlaylist(int i) = 0;
    virtual void SetCurrentTrack(int i) = 0;
    virtual void GetCurrentTrackName(char* out, int capacity) = 0;

    virtual void Start() = 0;
    virtual void Pause() = 0;
    virtual void Resume() = 0;
    virtual void Stop() = 0;
    virtual void NextTrack() = 0;
    virtual void PreviousTrack() = 0;
};
