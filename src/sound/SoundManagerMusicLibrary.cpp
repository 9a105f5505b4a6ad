// The sound manager's interface to the phone's own music library. The device
// has none: every query answers a fixed value and every command does nothing.
#include "sound/SoundManager.h"

namespace
{
// Stands for "no value" in the counts, indices and states below; a loop from 0 up to a count of -1
// runs no pass, just as with 0.
constexpr int kNoAnswer = -1;
} // namespace

bool SoundManager::canUseIPod() const
{
    return false;
}

bool SoundManager::isUsingIpod() const
{
    return false;
}

bool SoundManager::isCollectionSongs()
{
    return false;
}

int SoundManager::getPlaylistCount() const
{
    return kNoAnswer;
}

int SoundManager::getPlaylistIndexFromString(const char*) const
{
    return kNoAnswer;
}

int SoundManager::getCurPlaylist() const
{
    return kNoAnswer;
}

int SoundManager::getIpodState() const
{
    return kNoAnswer;
}

int SoundManager::getIPodPlayerState()
{
    return kNoAnswer;
}

int SoundManager::getCollectionCount()
{
    return kNoAnswer;
}

int SoundManager::getCollectionType()
{
    return kNoAnswer;
}

// Answers 0 where getPlaylistCount and getCollectionCount answer -1, so a test for -1 does not
// detect the absent library here.
int SoundManager::getSongsCount() const
{
    return 0;
}

int SoundManager::getCurTrack() const
{
    return 0;
}

// The result is fixed and carries no information about whether music plays.
int SoundManager::StartIpodMusic()
{
    return 0;
}

void SoundManager::getPlaylistName(int, char* out) const
{
    // One terminator makes the name an empty string, so out needs room for at least one char; a
    // null out is skipped.
    if (out)
        out[0] = '\0';
}

// Unlike getPlaylistName, this and the next two name queries leave the caller's buffer untouched,
// so its earlier contents remain.
void SoundManager::getTrackName(int, char*) const {}
void SoundManager::getCurrentTrackName(char*) {}
void SoundManager::getCollectionItemName(int, char*) {}
void SoundManager::setPlaylist(int) {}
void SoundManager::setCurrentTrack(int) {}
void SoundManager::ResumeIpodMusic() {}
void SoundManager::StopIpodMusic() {}
void SoundManager::PauseIpodMusic() {}
void SoundManager::NextIpodMusicTrack() {}
void SoundManager::PreviousIpodMusicTrack() {}
void SoundManager::setIpodState(int) {}
void SoundManager::setCollectionItems(int) {}
void SoundManager::setCollectionType(int) {}
void SoundManager::setActiveCollection() {}
