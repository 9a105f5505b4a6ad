// The playlist screen ("MusicMenu") of the music library: eight playlist
// titles shown as a ring over the library's playlists, play controls and the
// current track's name. No loader builds it; it works where a library can be
// used (MusicLibrary).
#pragma once

#include "Menu/AbstractMenu.h"
#include "gameswf/smart_ptr.h"

#include <string>
#include <vector>

namespace gameswf
{
class character;
}

class MusicMenu : public AbstractMenu
{
public:
    static constexpr int kTitles = 8; // "txtSongTitle9".."txtSongTitle16"
    static constexpr int kFirstTitleClip = 9;
    static constexpr int kRefreshMs = 5000;
    static constexpr int kTrackNameChars = 50;
    static constexpr int kMaxPlaylists = 1024; // names read at most

    // The screen while it exists (set by Create, cleared by its destructor).
    static MusicMenu* g_musicMenu;

    explicit MusicMenu(const char* clipName);
    ~MusicMenu() override;

    // Publishes the screen, reads the library's playlist names and finds the
    // eight title clips.
    void Create() override;
    void GotFocus() override;
    // Rewrites "txtMainSong" every kRefreshMs or on request; shows the play
    // state after a library change.
    void Update(int ms) override;
    // Clicks only.
    void OnEvent(RenderFX::Event& event) override;

    // Title clip (slot + i) mod 8 shows playlist first + i, an empty text past
    // the last playlist.
    void InitPlaylist(int first, int slot);
    // The ring one playlist back (nothing at the first) or on (nothing at the last).
    void MoveListUp();
    void MoveListDown();

    int GetFirst() const { return m_nFirst; }
    int GetPlaylistCount() const { return static_cast<int>(m_names.size()); }
    // "btnSongs<n>" with n 1..8 (digits only): n, else 0.
    static int SongsButtonNumber(const char* name);

private:
    void ShowPlayState();
    void RequestRefresh() { m_nRefreshTime = 0; }

    std::vector<std::string> m_names;                         // the library's playlists
    gameswf::smart_ptr<gameswf::character> m_titles[kTitles]; // title clips, null when missing
    int m_nFirst = 0;                                         // first playlist shown
    int m_nSlot = 0;                                          // title clip that shows it
    int m_nRefreshTime = 0;                                   // ms to the next rewrite of the track name
};
