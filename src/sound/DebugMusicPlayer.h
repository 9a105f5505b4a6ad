// A simulated music library with fixed test data (10 playlists, 36 songs), for
// trying the music-player screens without a device library. The game does not
// use it.
#pragma once

class DebugMusicPlayer
{
public:
    static constexpr int kPlaylists = 10;
    static constexpr int kSongs = 36;

    DebugMusicPlayer() = default;

    bool isInitialized() const { return true; }
    void play();           // state 0
    void pause(bool flag); // state 2 with the flag, else 4
    void stop(bool flag);  // state 1 with the flag, else 3
    void setState(int state);
    int getState() const { return m_nState; }
    void resume() {}
    void nextTrack() {}
    void prevTrack() {}
    void setVolume(float) {}
    void SetActiveCollection() {}

    int getPlaylistCount() const { return kPlaylists; }
    int getPlaylistIndexFromString(const char*) const { return 0; }
    // The index within 0..9, else -1.
    void setPlaylist(int index);
    int getPlaylist() const { return m_nPlaylist; }
    void setCurrentTrack(int track);
    int getTrackID(int index) const { return index; }
    int getSongsCount() const { return kSongs; }
    int getiPodPlayerState() { return 0; }
    int getCurrentTrackID() const { return 0; }

    // Type 0 sets the songs flag, types 1 and 2 clear it.
    void setCollectionType(int type);
    int getCollectionType() { return m_nCollectionType; }
    int getCollectionCount();           // 2 for type 1, 12 for type 2, else 55
    void setCollectionItems(int items); // types 1 and 2 set the songs flag
    bool isCollectionSongs() const { return m_bSongs; }

    // The names write into out, which must hold at least 32 bytes.
    // With the songs flag clear: "Playlist - Name %d" for type 1, "Artist - Name
    // %d" for type 2, nothing for another non-zero type; for type 0 or with the
    // flag set: sets the flag and writes "Track - Name %d".
    void getCollectionItemName(int index, char* out);
    void getCurrentTrackName(char* out) const; // "Track - Name %d" of the current track
    void getTrackName(int index, char* out) const;
    void getPlaylistName(int index, char* out) const;

private:
    int m_nPlaylist = -2;
    int m_nCurrentTrack = 0;
    int m_nState = -1;
    int m_nCollectionType = 0;
    bool m_bSongs = false;
};
