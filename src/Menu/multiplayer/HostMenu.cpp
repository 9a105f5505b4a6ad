/*
 * Lets the player choose the race to host and turns that choice into a running network server.
 * GotFocus resets the choice and OnEvent changes it from button events; laps, class and direction
 * live directly in the global Game, while the track is also kept here. Releasing btnCreate packs
 * the choice into a fixed-size byte description, hands it to the NetworkManager and asks for the
 * server. Hosting is not assumed at that point: Update polls the manager's state and pushes the
 * lobby once hosting is reported, with m_bLobbyPushed keeping it to one push per focus.
 */
#include "Menu/multiplayer/HostMenu.h"

#include "Menu/MenuFX.h"
#include "Menu/multiplayer/ProfileNameUtf8.h"
#include "career/TrackDesc.h"
#include "career/TrackManager.h"
#include "game/Game.h"
#include "game/GameText.h"
#include "network/NetworkManager.h"

#include <algorithm>
#include <cstring>

// Before C++17 a static constexpr array that is indexed at run time needs this definition outside
// the class to link; the values stay in the header.
constexpr int HostMenu::kClassTexts[];

namespace
{
// An index, not a count: class 0 is valid and UpdateTrackInfos reads kClassTexts[kMaxClass], so
// that table needs at least kMaxClass + 1 entries.
constexpr int kMaxClass = NetGameInfo::kMaxClass;
constexpr int kMaxLaps = NetGameInfo::kMaxLaps;

bool Named(const RenderFX::Event& event, const char* name)
{
    return event.name && std::strcmp(event.name, name) == 0;
}
} // namespace

HostMenu::HostMenu(const char* clipName) : DisconnectableMenuBase(clipName) {}

HostMenu::~HostMenu() = default;

void HostMenu::Create()
{
    DisconnectableMenuBase::Create();
    if (!m_pOwner || !GetCharacter())
        return;
    if (gameswf::character* clip = m_pOwner->Find("File1.RenderTrack", GetCharacter()))
        m_pOwner->RegisterDisplayCallback(clip, AbstractMenu::RenderTrackMinimap, this);
    if (gameswf::character* clip = m_pOwner->Find("HostMenu.ConnectionPopup.RenderLoading"))
        m_pOwner->RegisterDisplayCallback(clip, AbstractMenu::RenderLoading, this);
}

void HostMenu::GotFocus()
{
    Game* game = g_pMainGameClass;
    m_bLobbyPushed = 0;
    // Starting from -1 asks for the first available track in menu order, the same call
    // UpdateTrackIndex uses to wrap forwards. Without a track manager the track stays -1.
    m_nTrack = g_pTrackManager ? g_pTrackManager->GetNextSortedTrack(-1, true) : -1;
    m_nCrtTrackSelection = m_nTrack;
    if (game)
    {
        game->m_nLaps = kDefaultLaps;
        game->m_nRaceClass = 0;
    }
    UpdateTrackInfos();
    if (m_pOwner && game)
    {
        // Variants 2 and 3 are the reverse ones and 0 and 1 the normal ones, matching what OnEvent
        // stores for the two direction buttons.
        const bool reverse = game->m_nTrackVariant == 2 || game->m_nTrackVariant == 3;
        m_pOwner->GotoFrame("HostMenu.File1.btnReverse", reverse ? "Selected" : "Idle", false);
        m_pOwner->GotoFrame("HostMenu.File1.btnNormal", reverse ? "Idle" : "Selected", false);
        m_pOwner->FormatText("HostMenu.txtLapsNbr", "%d", game->m_nLaps);
    }
    ShowArrows();
    DisconnectableMenuBase::GotFocus();
    LeaveCareerLook();
    PlayChild("btnCreate", "Show");
    // Coming back to this screen while still marked as hosting would make the next Update push the
    // lobby again, since m_bLobbyPushed was just cleared. Dropping the state to logged in prevents
    // that.
    NetworkManager* net = Manager();
    if (net && net->m_nState == NetworkManager::STATE_HOSTING)
        net->m_nState = NetworkManager::STATE_LOGGED_IN;
}

void HostMenu::LostFocus()
{
    AbstractMenu::LostFocus();
}

// Hides an arrow when its value is at the end of its range. The track arrows are left alone
// because the track wraps instead of stopping.
void HostMenu::ShowArrows()
{
    const Game* game = g_pMainGameClass;
    if (!m_pOwner || !game)
        return;
    m_pOwner->SetVisible("HostMenu.File1.Class.btnLeftArrow", game->m_nRaceClass > 0);
    m_pOwner->SetVisible("HostMenu.File1.Class.btnRightArrow", game->m_nRaceClass < kMaxClass);
    m_pOwner->SetVisible("HostMenu.File1.LapsNumber.btnLeftArrow", game->m_nLaps > 1);
    m_pOwner->SetVisible("HostMenu.File1.LapsNumber.btnRightArrow", game->m_nLaps < kMaxLaps);
}

void HostMenu::UpdateTrackInfos()
{
    if (!m_pOwner)
        return;
    const TrackDesc* desc = GetTrackDesc(m_nTrack);
    const std::string name = desc && desc->m_pTexts ? UTF16ToUTF8(desc->m_pTexts->GetString(TrackDesc::kNameString))
                                                    : std::string();
    m_pOwner->SetText("HostMenu.File1.txtRaceName", name.c_str(), false);
    const Game* game = g_pMainGameClass;
    const int cls = game ? game->m_nRaceClass : 0;
    // The class comes from the shared Game, so it is range-checked before it indexes the table; a
    // value outside falls back to the first class's text.
    const int text = cls >= 0 && cls <= kMaxClass ? kClassTexts[cls] : kClassTexts[0];
    m_pOwner->SetText("HostMenu.File1.txtClassName", GetStringUTF8(text).c_str(), false);
}

void HostMenu::UpdateTrackIndex(int direction)
{
    const TrackManager* tracks = g_pTrackManager;
    if (!tracks || direction == 0)
        return;
    int track = -1;
    if (direction < 0)
    {
        track = tracks->GetPreviousSortedTrack(m_nTrack, true);
        if (track < 0)
        {
            // Nothing available lies before the current track, so wrap to the end of the sorted
            // list. The last entry is taken by position, without the availability filter, so a
            // kFixed one is stepped over backwards.
            track = tracks->GetSortedTrackAtIndex(tracks->GetTrackCount() - 1);
            const TrackDesc* last = GetTrackDesc(track);
            if (last && last->m_nAvailability == TrackDesc::kFixed)
                track = tracks->GetPreviousSortedTrack(track, true);
        }
    }
    else
    {
        track = tracks->GetNextSortedTrack(m_nTrack, true);
        if (track < 0)
            track = tracks->GetNextSortedTrack(-1, true);
    }
    // If no track was found the selection and the Game's track index keep their old values.
    if (track >= 0)
    {
        m_nTrack = track;
        m_nCrtTrackSelection = track;
        if (g_pMainGameClass)
            g_pMainGameClass->m_nTrackIndex = track;
    }
    UpdateTrackInfos();
}

// Fills the description from the Game, not from this screen's members, so the caller must store
// its choices there first. Each number is cut to one byte, and without a Game the whole buffer
// stays zero.
void HostMenu::BuildGameInfo(unsigned char (&info)[NetGameInfo::kSize])
{
    std::memset(info, 0, sizeof(info));
    const Game* game = g_pMainGameClass;
    if (!game)
        return;
    char* name = reinterpret_cast<char*>(info + NetGameInfo::kHostName);
    if (game->m_nMPType == Game::MP_ONLINE && game->m_pNetworkManager)
        game->m_pNetworkManager->CopyUsername(name, NetGameInfo::kHostNameSize);
    else
        multiplayer::CopyProfileNameUtf8(name, NetGameInfo::kHostNameSize);
    info[NetGameInfo::kHostNameSize - 1] = 0;
    info[NetGameInfo::kTrack] = static_cast<unsigned char>(game->m_nTrackIndex);
    info[NetGameInfo::kVariant] = static_cast<unsigned char>(game->m_nTrackVariant);
    info[NetGameInfo::kLaps] = static_cast<unsigned char>(game->m_nLaps);
    // The host counts as the first player; the lobby moves this count as others connect and leave.
    info[NetGameInfo::kPlayers] = 1;
    info[NetGameInfo::kLimit] = static_cast<unsigned char>(game->m_nPlayerLimit);
    info[NetGameInfo::kClass] = static_cast<unsigned char>(game->m_nRaceClass);
}

void HostMenu::CreateGame()
{
    Game* game = g_pMainGameClass;
    if (!game)
        return;
    game->m_nPlayerLimit = game->m_nMPType == Game::MP_BLUETOOTH ? kBluetoothLimit : kPlayerLimit;
    game->m_nOpponents = 0;
    // Must precede BuildGameInfo, which reads the track and the player limit back from the Game.
    game->m_nTrackIndex = m_nCrtTrackSelection;
    unsigned char info[NetGameInfo::kSize];
    BuildGameInfo(info);
    NetworkManager* net = Manager();
    if (!net)
        return;
    if (game->m_nMPType != Game::MP_ONLINE)
        multiplayer::CopyProfileNameUtf8(net->m_szPlayerName, sizeof(net->m_szPlayerName));
    net->SetGameInfo(info, NetGameInfo::kSize, false);
    // The host takes one place itself, so a limit of 6 admits 5 clients and the Bluetooth limit of
    // 2 admits 1.
    net->SetMaxNumClient(game->m_nPlayerLimit - 1);
    for (CarSetup& setup : game->m_carSetups)
        setup.m_bInUse = 0;
    net->StartServer(true, true);
}

void HostMenu::OnEvent(RenderFX::Event& event)
{
    Game* game = g_pMainGameClass;
    if (event.type == RenderFX::CLICKED && game && (Named(event, "btnRightArrow") || Named(event, "btnLeftArrow")))
    {
        const int step = Named(event, "btnRightArrow") ? 1 : -1;
        const char* path = event.GetCharacterPath();
        // The arrows share two names across the screen, so the clip path tells which value is
        // meant: "LapsNumber", then "Class", and otherwise the track.
        if (std::strstr(path, "LapsNumber"))
        {
            // Clamped rather than wrapped: at 1 lap a step of -1 gives max(1, 0) = 1.
            game->m_nLaps = std::min(kMaxLaps, std::max(1, game->m_nLaps + step));
            if (m_pOwner)
                m_pOwner->FormatText("HostMenu.txtLapsNbr", "%d", game->m_nLaps);
        }
        else if (std::strstr(path, "Class"))
        {
            game->m_nRaceClass = std::min(kMaxClass, std::max(0, game->m_nRaceClass + step));
        }
        else
        {
            UpdateTrackIndex(step);
        }
        ShowArrows();
        UpdateTrackInfos();
    }
    else if (event.type == RenderFX::CLICKED && game && Named(event, "btnNormal"))
    {
        // Bit 0 of the variant stands for non-zero weather and 2 is added for reverse, so normal
        // gives 0 or 1 and reverse gives 2 or 3.
        game->m_nTrackVariant = game->m_nWeather != 0 ? 1 : 0;
    }
    else if (event.type == RenderFX::CLICKED && game && Named(event, "btnReverse"))
    {
        game->m_nTrackVariant = game->m_nWeather != 0 ? 3 : 2;
    }
    else if (event.type == RenderFX::RELEASE && Named(event, "btnCreate"))
    {
        CreateGame();
    }
    DisconnectableMenuBase::OnEvent(event);
}

void HostMenu::Update()
{
    NetworkManager* net = Manager();
    if (net && net->m_nState == NetworkManager::STATE_HOSTING && !m_bLobbyPushed)
    {
        // Tells the lobby that this is a fresh entry; its Show consumes the flag to pick a
        // starting car.
        net->m_bLobbyEntered = 1;
        net->SetPlayerStatus(net->m_nLocalPlayer, 3, false);
        PlayChild("btnCreate", "PushLobby");
        m_bLobbyPushed = 1;
    }
    // The base steps the selected track's sprite (m_nCrtTrackSelection is this screen's track).
    DisconnectableMenuBase::Update();
}
