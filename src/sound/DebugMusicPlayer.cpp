/*
 * Answers the music-screen calls from a few stored integers and formatted strings; no sound is
 * played. Browsing depends on the collection type and the songs flag, which together decide
 * whether an index names a group or a track. setCollectionType clears the flag for playlists and
 * artists and setCollectionItems sets it again, so the type has to be chosen first.
 */
#include "sound/DebugMusicPlayer.h"

#include <cstdio>

namespace
{
// The longest text, 16 characters plus an 11-character negative 32-bit index and the terminator,
// takes 28 bytes, so no name is cut.
constexpr int kNameBytes = 32;
constexpr int kStatePlaying = 0;
constexpr int kStateStoppedByUser = 1;
constexpr int kStatePausedByUser = 2;
constexpr int kStateStopped = 3;
constexpr int kStatePaused = 4;
constexpr int kTypeSongs = 0;
constexpr int kTypePlaylists = 1;
constexpr int kTypeArtists = 2;

void WriteName(char* out, const char* format, int index)
{
    if (out)
        std::snprintf(out, kNameBytes, format, index);
}
} // namespace

void DebugMusicPlayer::play()
{
    m_nState = kStatePlaying;
}

void DebugMusicPlayer::pause(bool flag)
{
    m_nState = flag ? kStatePausedByUser : kStatePaused;
}

void DebugMusicPlayer::stop(bool flag)
{
    m_nState = flag ? kStateStoppedByUser : kStateStopped;
}

void DebugMusicPlayer::setState(int state)
{
    m_nState = state;
}

void DebugMusicPlayer::setPlaylist(int index)
{
    // Index 10 stores -1, which stays distinct from the initial -2.
    m_nPlaylist = (index >= 0 && index < kPlaylists) ? index : -1;
}

void DebugMusicPlayer::setCurrentTrack(int track)
{
    m_nCurrentTrack = track;
}

void DebugMusicPlayer::setCollectionType(int type)
{
    m_nCollectionType = type;
    if (type == kTypeSongs)
        m_bSongs = true;
    else if (type == kTypePlaylists || type == kTypeArtists)
        m_bSongs = false;
}

int DebugMusicPlayer::getCollectionCount()
{
    if (m_nCollectionType == kTypePlaylists)
        return 2;
    if (m_nCollectionType == kTypeArtists)
        return 12;
    return 55;
}

void DebugMusicPlayer::setCollectionItems(int)
{
    if (m_nCollectionType == kTypePlaylists || m_nCollectionType == kTypeArtists)
        m_bSongs = true;
}

void DebugMusicPlayer::getCollectionItemName(int index, char* out)
{
    // After setCollectionType(1), index 3 gives "Playlist - Name 3"; after setCollectionItems the
    // same call gives "Track - Name 3".
    if (!m_bSongs && m_nCollectionType != kTypeSongs)
    {
        if (m_nCollectionType == kTypePlaylists)
            WriteName(out, "Playlist - Name %d", index);
        else if (m_nCollectionType == kTypeArtists)
            WriteName(out, "Artist - Name %d", index);
        // An unknown type leaves out untouched.
        return;
    }
    m_bSongs = true;
    WriteName(out, "Track - Name %d", index);
}

void DebugMusicPlayer::getCurrentTrackName(char* out) const
{
    WriteName(out, "Track - Name %d", m_nCurrentTrack);
}

void DebugMusicPlayer::getTrackName(int index, char* out) const
{
    WriteName(out, "Track - Name %d", index);
}

void DebugMusicPlayer::getPlaylistName(int index, char* out) const
{
    WriteName(out, "PlayList - Name %d", index);
}
