#include "Menu/options/SoundsMenu.h"

#include "Menu/MenuFX.h"
#include "Menu/options/OptionScreens.h"
#include "career/CGameSettings.h"
#include "game/CSingleton.h"
#include "game/Game.h"
#include "game/gxGameState.h"
#include "sound/MusicLibrary.h"
#include "sound/SoundManager.h"

#include <cstdio>
#include <cstring>

namespace
{
struct VolumeSlider
{
    const char* name; // the slider's clip, looked for in the event's path
    const char* value;
    const char* text;
};

// Master, music, effects.
constexpr VolumeSlider kSliders[SoundsMenu::kVolumeKinds] = {
    {"MasterSlider", "MasterSlider.btnSlider.Value", "MasterSlider.txtValue"},
    {"MusicSlider", "MusicSlider.btnSlider.Value", "MusicSlider.txtValue"},
    {"SoundsSlider", "SoundsSlider.btnSlider.Value", "SoundsSlider.txtValue"},
};

// The in-race screen's player tab, hidden without a library.
constexpr const char* kPlayerTab[] = {"btnThrottleTab", "TabBig2", "TabSmall2"};

// The collection buttons by collection type, then the game-music button.
constexpr const char* kModeButtons[] = {"btnSongsButton", "btnPlaylistButton", "btnArtistButton"};
constexpr const char* kGameMusicButton = "btnGameMuzButton";
constexpr int kPercent = 100;

int& SettingsPercent(int kind)
{
    CGameSettings& s = *CSingleton<CGameSettings>::GetInstance();
    if (kind == SoundsMenu::VOLUME_MUSIC)
        return s.m_nMusicVolume;
    if (kind == SoundsMenu::VOLUME_EFFECTS)
        return s.m_nSfxVolume;
    return s.m_nMasterVolume;
}

SoundManager* Sound()
{
    return g_pMainGameClass ? g_pMainGameClass->m_pSoundManager : nullptr;
}
} // namespace

SoundsMenu::SoundsMenu(const char* clipName) : AbstractMenu(clipName) {}

SoundsMenu::~SoundsMenu() = default;

bool SoundsMenu::InRaceMenu()
{
    Game* game = g_pMainGameClass;
    gxGameState* state = game ? game->CurrentState() : nullptr;
    return state && state->isKindOf(STATE_KIND_INGAME_MENU);
}

void SoundsMenu::ReadVolumes()
{
    for (int kind = 0; kind < kVolumeKinds; ++kind)
        m_volume[kind] = OptionScreens::FromPercent(SettingsPercent(kind));
}

void SoundsMenu::Create()
{
    AbstractMenu::Create();
    ReadVolumes();
    UpdateVolume();
    MusicLibrary& library = MusicLibrary::Current();
    if (library.CanUse())
        library.SetCollectionType(MusicLibrary::kSongs);
}

void SoundsMenu::GotFocus()
{
    AbstractMenu::GotFocus();
    ReadVolumes();
    UpdateVolume();
    MusicLibrary& library = MusicLibrary::Current();
    if (library.CanUse() && InRaceMenu())
    {
        library.SetActiveCollection();
        InitScrollingList(library.GetCollectionCount());
        UpdateCurrentMode(false);
    }
}

float SoundsMenu::GetVolume(int kind) const
{
    return kind >= 0 && kind < kVolumeKinds ? m_volume[kind] : 0.f;
}

void SoundsMenu::SetVolume(int kind, float x)
{
    if (kind < 0 || kind >= kVolumeKinds)
        return;
    const int percent = OptionScreens::ToPercent(x);
    m_volume[kind] = OptionScreens::FromPercent(percent);
    SettingsPercent(kind) = percent;
    SoundManager* sound = Sound();
    if (!sound)
        return;
    const int master = SettingsPercent(VOLUME_MASTER);
    const float scale = static_cast<float>(master) / (kPercent * kPercent);
    sound->setMusicVolume(master != 0 ? SettingsPercent(VOLUME_MUSIC) * scale : 0.f, false);
    sound->setSfxVolume(master != 0 ? SettingsPercent(VOLUME_EFFECTS) * scale : 0.f, false);
}

void SoundsMenu::IncVolume(int kind, float d)
{
    SetVolume(kind, GetVolume(kind) + d);
}

void SoundsMenu::UpdateVolume()
{
    if (!m_pOwner)
        return;
    for (int kind = 0; kind < kVolumeKinds; ++kind)
    {
        const int percent = OptionScreens::ToPercent(m_volume[kind]);
        m_pOwner->GotoFrame(OptionScreens::Find(*this, kSliders[kind].value), percent,
                            false); // frames 0..100
        char text[16];
        std::snprintf(text, sizeof text, "%d%%", percent);
        m_pOwner->SetText(OptionScreens::Find(*this, kSliders[kind].text), text, false);
    }
}

void SoundsMenu::ShowPlayState(MusicLibrary& library)
{
    if (m_pOwner)
        m_pOwner->GotoFrame(OptionScreens::Find(*this, "btn_play"),
                            library.IsPlaying() ? "SelectedPlay" : "SelectedPause", false);
}

void SoundsMenu::Show()
{
    AbstractMenu::Show();
    m_bRefresh = false;
    Game* game = g_pMainGameClass;
    SoundManager* sound = Sound();
    const bool inRace = InRaceMenu();
    if (inRace && game)
    {
        m_nSavedMusic = game->m_nMusicTrack;
        if (sound)
            sound->stopBackgroundMusic(false);
        game->m_nMusicTrack = kMenuMusic;
        if (sound && sound->m_nPauseCounter == 0)
            sound->resumeBackgroundMusic(false);
    }
    MusicLibrary& library = MusicLibrary::Current();
    if (!library.CanUse())
    {
        if (inRace)
            for (const char* clip : kPlayerTab)
                OptionScreens::SetVisible(*this, clip, false);
        return;
    }
    for (const char* clip : kPlayerTab)
        OptionScreens::SetVisible(*this, clip, true);
    if (m_pOwner)
        m_pOwner->GotoFrame(OptionScreens::Find(*this, "btn_pause"), 0, false);
    UpdateCurrentMode(false);
    ShowPlayState(library);
    m_bRefresh = true;
    m_nRefreshTime = kRefreshMs;
}

void SoundsMenu::Hide()
{
    AbstractMenu::Hide();
    OptionScreens::SaveProfile();
    Game* game = g_pMainGameClass;
    if (!game)
        return;
    SoundManager* sound = Sound();
    if (InRaceMenu())
    {
        if (sound)
            sound->stopBackgroundMusic(false);
        game->m_nMusicTrack = sound && sound->m_fMusicVolume <= 0.f ? kNoMusic : m_nSavedMusic;
    }
    if (game->m_bMusicLibraryInterrupted)
    {
        game->m_bMusicLibraryInterrupted = 0;
        MusicLibrary& library = MusicLibrary::Current();
        if (library.IsPlaying())
            library.Resume();
        else
            library.Pause();
    }
}

void SoundsMenu::Update(int ms)
{
    AbstractMenu::Update();
    MusicLibrary& library = MusicLibrary::Current();
    if (!library.CanUse())
        return;
    if (library.HasChanged())
    {
        ShowPlayState(library);
        library.ClearChanged();
    }
    if (m_bRefresh)
    {
        m_nRefreshTime -= ms;
        if (m_nRefreshTime <= 0)
        {
            ShowPlayState(library);
            m_nRefreshTime = kRefreshMs;
        }
    }
    UpdateScrollingList(m_nLastDelta, ms);
    m_nLastDelta = 0;
}

void SoundsMenu::UpdateCurrentMode(bool gameMusic)
{
    if (!m_pOwner)
        return;
    for (const char* button : kModeButtons)
        m_pOwner->GotoFrame(OptionScreens::Find(*this, button), "Idle", false);
    m_pOwner->GotoFrame(OptionScreens::Find(*this, kGameMusicButton), "Idle", false);
    const int type = MusicLibrary::Current().GetCollectionType();
    const char* selected =
        gameMusic ? kGameMusicButton : (type >= 0 && type < 3 ? kModeButtons[type] : nullptr);
    if (selected)
        m_pOwner->GotoFrame(OptionScreens::Find(*this, selected), "Selected", false);
}

void SoundsMenu::SetNextPlaylist(int step, bool flag)
{
    (void)step;
    (void)flag;
}

void SoundsMenu::OnPlayerClick(RenderFX::Event& event)
{
    MusicLibrary& library = MusicLibrary::Current();
    const struct
    {
        const char* button;
        int type;
    } collections[] = {{"btnArtistButton", MusicLibrary::kArtists},
                       {"btnSongsButton", MusicLibrary::kSongs},
                       {"btnPlaylistButton", MusicLibrary::kPlaylists}};
    if (OptionScreens::IsNamed(event, "btn_previous") || OptionScreens::IsNamed(event, "btn_next"))
    {
        if (OptionScreens::IsNamed(event, "btn_next"))
            library.NextTrack();
        else
            library.PreviousTrack();
        UpdateCurrentMode(false);
        return;
    }
    if (OptionScreens::IsNamed(event, "btn_play"))
    {
        // The button toggles: a library that plays pauses, one that does not
        // starts the selected song (or goes on where it was).
        if (library.IsPlaying())
            library.Pause();
        else
        {
            if (library.IsCollectionSongs() && m_nSelected >= 0 && m_nSelected < m_nItemCount)
                library.SetCurrentTrack(m_nSelected);
            library.Start();
        }
        ShowPlayState(library);
        return;
    }
    if (OptionScreens::IsNamed(event, kGameMusicButton))
    {
        library.Stop();
        InitScrollingList(0);
        UpdateCurrentMode(true);
        return;
    }
    for (const auto& c : collections)
    {
        if (!OptionScreens::IsNamed(event, c.button))
            continue;
        library.SetCollectionType(c.type);
        library.SetActiveCollection();
        InitScrollingList(library.GetCollectionCount());
        UpdateCurrentMode(false);
        return;
    }
}

void SoundsMenu::OnEvent(RenderFX::Event& event)
{
    const char* path = OptionScreens::PathAfterFirstDot(event);
    for (int kind = 0; kind < kVolumeKinds; ++kind)
    {
        if (!std::strstr(path, kSliders[kind].name))
            continue;
        if ((event.type == RenderFX::PRESS || event.type == RenderFX::DRAG) &&
            OptionScreens::IsNamed(event, "btnSlider"))
        {
            float span = 0.f, knob = 0.f;
            if (OptionScreens::SliderTrack(*this, event.character, span, knob))
                SetVolume(kind, event.x / span);
            UpdateVolume();
            SoundManager* sound = Sound();
            if (event.type == RenderFX::PRESS && kind != VOLUME_MUSIC && sound &&
                !sound->isSoundPlaying(kSliderSound))
                sound->play(kSliderSound, false);
            event.handled = true;
        }
        else if (event.type == RenderFX::CLICKED &&
                 (OptionScreens::IsNamed(event, "btnRight") || OptionScreens::IsNamed(event, "btnLeft")))
        {
            IncVolume(kind, OptionScreens::IsNamed(event, "btnRight") ? kStep : -kStep);
            UpdateVolume();
            event.handled = true;
        }
        break;
    }
    if (MusicLibrary::Current().CanUse())
    {
        if (OptionScreens::IsNamed(event, "btn_area"))
            OnListArea(event);
        else if (event.type == RenderFX::CLICKED)
            OnPlayerClick(event);
    }
    AbstractMenu::OnEvent(event);
}
