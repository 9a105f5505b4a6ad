/*
 * Sets up a paused race for the option-screen tests and gives them ways to send events, read saved
 * settings and watch a music library. The set-up extends the base fixture's with the sound
 * manager, a profile and two game states before the pause menu is pushed. Events go in through the
 * movie, which passes them on to the screens. The library wraps a test player and journals
 * commands in the order they arrive.
 */
#include "OptionsFixture.h"

#include "Menu/GS_InGameMenuFlash.h"
#include "career/ProfileManager.h"
#include "game/CSingleton.h"
#include "game/gxGameState.h"
#include "gameswf/character.h"
#include "sound/SoundManager.h"
#include "support/RecordingState.h"

#include <cstring>

namespace optionstest
{
namespace
{
constexpr int kDebugNameBytes = 32; // what DebugMusicPlayer writes at most

// Reads the name into a full-size zeroed buffer first, because the player is not told the caller's
// capacity. strncpy writes no terminator when the name fills the space, so the last byte is set by
// hand: with capacity 8, "Playlist - Name 1" comes out as "Playlis". The capacity must be at least
// 1.
template <typename Get> void CopyName(char* out, int capacity, Get get)
{
    char name[kDebugNameBytes] = {};
    get(name);
    std::strncpy(out, name, static_cast<size_t>(capacity - 1));
    out[capacity - 1] = '\0';
}
} // namespace

CGameSettings& Settings()
{
    return *CSingleton<CGameSettings>::GetInstance();
}

CGameSettings SavedSettings(ProfileManager& profiles)
{
    // Loading overwrites the live settings, so they are copied first and put back after the saved
    // ones are taken.
    const CGameSettings live = Settings();
    EXPECT_EQ(profiles.LoadActiveProfile(), 1) << "the profile file reads back";
    const CGameSettings saved = Settings();
    Settings() = live;
    return saved;
}

Sent SendEvent(MenuFX& movie, const char* path, int type, float x, float y)
{
    Sent sent;
    gameswf::character* clip = movie.Find(path);
    EXPECT_NE(clip, nullptr) << path;
    if (!clip)
        return sent;
    RenderFX::Event e;
    e.character = clip;
    e.name = clip->get_name().c_str();
    e.type = type;
    e.x = x * RenderFX::kTwipsPerPixel;
    e.y = y * RenderFX::kTwipsPerPixel;
    movie.OnEvent(e);
    sent.found = true;
    sent.handled = e.handled;
    return sent;
}

void InRaceOptionsTest::SetUp()
{
    InRaceMenusTest::SetUp();
    // An ASSERT in the base set-up only leaves that function, so the failure has to be checked
    // here before its objects are used.
    if (HasFatalFailure())
        return;
    host = std::make_unique<testsupport::RecordingHostBridge>();
    game->m_pSoundManager = SoundManager::getInstance(); // the Game clears it at its tear-down
    game->m_pSoundManager->init();
    ASSERT_EQ(profiles->CreateNewProfile("Player", 0), 1);
    game->PushState(new testsupport::RecordingState("race", &journal, STATE_KIND_RACE));
    game->PushState(new GS_InGameMenuFlash(false, false));
    movie->PushMenu("PauseMenu");
    host->Clear();
}

void InRaceOptionsTest::TearDown()
{
    // The host is kept until the base's tear-down is over, so calls made there still find it.
    InRaceMenusTest::TearDown();
    host.reset();
}

void InRaceOptionsTest::Open(const char* name)
{
    movie->PushMenu(name);
    ASSERT_NE(movie->GetCurrentState(), nullptr);
    ASSERT_STREQ(movie->GetCurrentState()->GetName(), name);
}

void DebugMusicLibrary::GetCollectionItemName(int i, char* out, int capacity)
{
    CopyName(out, capacity, [this, i](char* name) { player.getCollectionItemName(i, name); });
}

void DebugMusicLibrary::SetCollectionItems(int i)
{
    commands.push_back("SetCollectionItems " + std::to_string(i));
    player.setCollectionItems(i);
}

void DebugMusicLibrary::GetPlaylistName(int i, char* out, int capacity)
{
    CopyName(out, capacity, [this, i](char* name) { player.getPlaylistName(i, name); });
}

void DebugMusicLibrary::SetPlaylist(int i)
{
    commands.push_back("SetPlaylist " + std::to_string(i));
    player.setPlaylist(i);
}

void DebugMusicLibrary::SetCurrentTrack(int i)
{
    commands.push_back("SetCurrentTrack " + std::to_string(i));
    player.setCurrentTrack(i);
}

void DebugMusicLibrary::GetCurrentTrackName(char* out, int capacity)
{
    CopyName(out, capacity, [this](char* name) { player.getCurrentTrackName(name); });
}

void DebugMusicLibrary::Start()
{
    commands.push_back("Start");
    player.play();
}

void DebugMusicLibrary::Pause()
{
    commands.push_back("Pause");
    player.pause(true);
}

void DebugMusicLibrary::Stop()
{
    commands.push_back("Stop");
    player.stop(true);
}

} // namespace optionstest
