/*
 * Gives the music screens one library to talk to: an installed one if present, otherwise an
 * adapter over the sound manager. The adapter keeps no state of its own and looks the manager up
 * on every call, so it works whether the manager is created before or after it. Without a manager,
 * commands do nothing and queries return false, an empty name, a count of 0 or a type of -1.
 */
#include "sound/MusicLibrary.h"

#include "sound/SoundManager.h"

#include <cstring>

namespace
{
// The sound manager's library interface behind the screens' calls. The
// manager's name getters leave their output alone when they have nothing, so
// the output is emptied first; a name is cut to the caller's capacity.
class SoundManagerMusicLibrary : public MusicLibrary
{
public:
    bool CanUse() override { return Manager() && Manager()->canUseIPod(); }
    bool IsPlaying() override { return Manager() && Manager()->isUsingIpod(); }
    bool HasChanged() override { return false; }
    void ClearChanged() override {}

    void SetCollectionType(int type) override
    {
        if (SoundManager* m = Manager())
            m->setCollectionType(type);
    }
    int GetCollectionType() override { return Manager() ? Manager()->getCollectionType() : -1; }
    void SetActiveCollection() override
    {
        if (SoundManager* m = Manager())
            m->setActiveCollection();
    }
    int GetCollectionCount() override
    {
        // Negative counts from the manager become 0, so callers can use the result directly as a
        // loop bound.
        const int n = Manager() ? Manager()->getCollectionCount() : 0;
        return n > 0 ? n : 0;
    }
    void GetCollectionItemName(int i, char* out, int capacity) override
    {
        Name(out, capacity, [i](SoundManager& m, char* buffer) { m.getCollectionItemName(i, buffer); });
    }
    void SetCollectionItems(int i) override
    {
        if (SoundManager* m = Manager())
            m->setCollectionItems(i);
    }
    bool IsCollectionSongs() override { return Manager() && Manager()->isCollectionSongs(); }

    int GetPlaylistCount() override
    {
        const int n = Manager() ? Manager()->getPlaylistCount() : 0;
        return n > 0 ? n : 0;
    }
    void GetPlaylistName(int i, char* out, int capacity) override
    {
        Name(out, capacity, [i](SoundManager& m, char* buffer) { m.getPlaylistName(i, buffer); });
    }
    void SetPlaylist(int i) override
    {
        if (SoundManager* m = Manager())
            m->setPlaylist(i);
    }
    void SetCurrentTrack(int i) override
    {
        if (SoundManager* m = Manager())
            m->setCurrentTrack(i);
    }
    void GetCurrentTrackName(char* out, int capacity) override
    {
        Name(out, capacity, [](SoundManager& m, char* buffer) { m.getCurrentTrackName(buffer); });
    }

    void Start() override
    {
        if (SoundManager* m = Manager())
            m->StartIpodMusic();
    }
    void Pause() override
    {
        if (SoundManager* m = Manager())
            m->PauseIpodMusic();
    }
    void Resume() override
    {
        if (SoundManager* m = Manager())
            m->ResumeIpodMusic();
    }
    void Stop() override
    {
        if (SoundManager* m = Manager())
            m->StopIpodMusic();
    }
    void NextTrack() override
    {
        if (SoundManager* m = Manager())
            m->NextIpodMusicTrack();
    }
    void PreviousTrack() override
    {
        if (SoundManager* m = Manager())
            m->PreviousIpodMusicTrack();
    }

private:
    // The manager if it exists; the screens never create it.
    static SoundManager* Manager() { return SoundManager::s_soundManager; }

    // Shared path of the name getters: get receives the manager and a scratch buffer of kNameSize
    // bytes.
    template <typename Get> static void Name(char* out, int capacity, Get get)
    {
        if (!out || capacity <= 0)
            return;
        out[0] = '\0';
        SoundManager* m = Manager();
        if (!m)
            return;
        // The manager's getters are given no capacity, so they write here and not into the
        // caller's possibly smaller buffer. The zero fill makes a getter that writes nothing yield
        // an empty name.
        char buffer[kNameSize] = {};
        get(*m, buffer);
        buffer[kNameSize - 1] = '\0';
        // With capacity 8, "Track - Name 3" becomes "Track -": seven characters and the
        // terminator, which strncpy does not add itself when it cuts.
        std::strncpy(out, buffer, static_cast<size_t>(capacity - 1));
        out[capacity - 1] = '\0';
    }
};

SoundManagerMusicLibrary s_soundManagerLibrary;
MusicLibrary* s_installed = nullptr;
} // namespace

MusicLibrary& MusicLibrary::Current()
{
    return s_installed ? *s_installed : s_soundManagerLibrary;
}

void MusicLibrary::Install(MusicLibrary* library)
{
    // Only the pointer is kept and nothing is deleted here, so the library must outlive its
    // installation. Null brings back the sound manager adapter. A reference obtained earlier from
    // Current still points to the previous library.
    s_installed = library;
}
