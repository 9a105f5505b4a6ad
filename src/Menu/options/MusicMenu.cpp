#include "Menu/options/MusicMenu.h"

#include "Menu/MenuFX.h"
#include "Menu/options/OptionScreens.h"
#include "Menu/options/SoundsMenu.h"
#include "game/Game.h"
#include "gameswf/character.h"
#include "sound/MusicLibrary.h"

#include <cstdio>
#include <cstring>

MusicMenu* MusicMenu::g_musicMenu = nullptr;

namespace
{
constexpr const char* kSongsButton = "btnSongs";
constexpr int kBackAction = 0;
} // namespace

MusicMenu::MusicMenu(const char* clipName) : AbstractMenu(clipName) {}

MusicMenu::~MusicMenu()
{
    if (g_musicMenu == this)
        g_musicMenu = nullptr;
}

int MusicMenu::SongsButtonNumber(const char* name)
{
    const size_t prefix = std::strlen(kSongsButton);
    if (!name || std::strncmp(name, kSongsButton, prefix) != 0)
        return 0;
    const char* digits = name + prefix;
    if (digits[0] < '1' || digits[0] > '0' + kTitles || digits[1] != '\0')
        return 0;
    return digits[0] - '0';
}

void MusicMenu::Create()
{
    AbstractMenu::Create();
    g_musicMenu = this;
    MusicLibrary& library = MusicLibrary::Current();
    int count = library.GetPlaylistCount();
    if (count > kMaxPlaylists)
        count = kMaxPlaylists;
    m_names.clear();
    for (int i = 0; i < count; ++i)
    {
        char name[MusicLibrary::kNameSize] = {};
        library.GetPlaylistName(i, name, sizeof name);
        m_names.emplace_back(name);
    }
    for (int t = 0; t < kTitles; ++t)
    {
        char path[32];
        std::snprintf(path, sizeof path, "txtSongTitle%d", kFirstTitleClip + t);
        m_titles[t] = OptionScreens::Find(*this, path);
        if (m_pOwner && m_titles[t] != nullptr)
            m_pOwner->SetEnabled(m_titles[t].get_ptr(), false);
    }
}

void MusicMenu::InitPlaylist(int first, int slot)
{
    if (!m_pOwner)
        return;
    const int count = GetPlaylistCount();
    for (int i = 0; i < kTitles; ++i)
    {
        const int t = ((slot + i) % kTitles + kTitles) % kTitles;
        const int playlist = first + i;
        const char* name =
            playlist >= 0 && playlist < count ? m_names[static_cast<size_t>(playlist)].c_str() : "";
        if (m_titles[t] != nullptr)
            m_pOwner->SetText(m_titles[t].get_ptr(), name, false);
    }
}

void MusicMenu::MoveListUp()
{
    if (m_nFirst <= 0)
        return;
    --m_nFirst;
    m_nSlot = (m_nSlot + kTitles - 1) % kTitles;
    InitPlaylist(m_nFirst, m_nSlot);
}

void MusicMenu::MoveListDown()
{
    if (m_nFirst + 1 >= GetPlaylistCount())
        return;
    ++m_nFirst;
    m_nSlot = (m_nSlot + 1) % kTitles;
    InitPlaylist(m_nFirst, m_nSlot);
}

void MusicMenu::ShowPlayState()
{
    const bool playing = MusicLibrary::Current().IsPlaying();
    OptionScreens::SetVisible(*this, "btn_play", !playing);
    OptionScreens::SetVisible(*this, "btn_pause", playing);
}

void MusicMenu::GotFocus()
{
    AbstractMenu::GotFocus();
    if (m_pOwner)
        m_pOwner->GotoFrame(OptionScreens::Find(*this, "btnSlider.Value"), 0, false);
    m_nFirst = 0;
    m_nSlot = 0;
    InitPlaylist(m_nFirst, m_nSlot);
    ShowPlayState();
    m_nRefreshTime = kRefreshMs;
}

void MusicMenu::Update(int ms)
{
    AbstractMenu::Update();
    MusicLibrary& library = MusicLibrary::Current();
    m_nRefreshTime -= ms;
    if (m_nRefreshTime <= 0)
    {
        char name[MusicLibrary::kNameSize] = {};
        library.GetCurrentTrackName(name, sizeof name);
        if (m_pOwner)
            m_pOwner->SetText(OptionScreens::Find(*this, "txtMainSong"),
                              SoundsMenu::TrimTrackName(name, kTrackNameChars, true).c_str(), false);
        m_nRefreshTime = kRefreshMs;
    }
    if (library.HasChanged())
    {
        ShowPlayState();
        library.ClearChanged();
    }
}

void MusicMenu::OnEvent(RenderFX::Event& event)
{
    if (event.type != RenderFX::CLICKED)
    {
        AbstractMenu::OnEvent(event);
        return;
    }
    MusicLibrary& library = MusicLibrary::Current();
    auto is = [&event](const char* name) { return OptionScreens::IsNamed(event, name); };
    const int songs = SongsButtonNumber(event.name);
    if (is("btnBackTop"))
    {
        if (g_pMainGameClass)
            g_pMainGameClass->PushDelayedAction(kBackAction, 0);
    }
    else if (is("btn_previous") || is("btn_next"))
    {
        if (is("btn_next"))
            library.NextTrack();
        else
            library.PreviousTrack();
        RequestRefresh();
    }
    else if (is("btn_play") || is("btn_PlaySongs"))
    {
        if (is("btn_PlaySongs"))
            library.SetPlaylist(m_nFirst);
        library.Start();
        OptionScreens::SetVisible(*this, "btn_play", false);
        OptionScreens::SetVisible(*this, "btn_pause", true);
        RequestRefresh();
    }
    else if (is("btn_pause") || is("btnGameMuz"))
    {
        if (is("btn_pause"))
            library.Pause();
        else
            library.Stop();
        OptionScreens::SetVisible(*this, "btn_play", true);
        OptionScreens::SetVisible(*this, "btn_pause", false);
    }
    else if (is("btnPlaylist"))
    {
        m_nFirst = 0;
        m_nSlot = 0;
        InitPlaylist(m_nFirst, m_nSlot);
    }
    else if (is("btnRight"))
        MoveListDown();
    else if (is("btnLeft"))
        MoveListUp();
    else if (songs > 0)
    {
        const int playlist = (songs - 1) % kTitles + m_nFirst;
        if (playlist < GetPlaylistCount())
        {
            library.SetPlaylist(playlist);
            library.Start();
            OptionScreens::SetVisible(*this, "btn_play", false);
            OptionScreens::SetVisible(*this, "btn_pause", true);
            RequestRefresh();
        }
    }
    AbstractMenu::OnEvent(event);
}
