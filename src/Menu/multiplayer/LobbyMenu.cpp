/*
 * Runs the waiting room between hosting or joining and the race. The NetworkManager holds the
 * shared facts (game description, each slot's user info and status), and this screen copies them
 * into the global Game and its car setups and draws them. Show and GotFocus publish the local
 * player, and the network callbacks lead back to UpdatePlayerList, which redraws the rows and lets
 * the host's start button appear once everyone is ready. On a client the same start button toggles
 * readiness, while on the host it starts the race. The host alone maintains the description;
 * clients read it.
 */
#include "Menu/multiplayer/LobbyMenu.h"

#include "Menu/MenuFX.h"
#include "app/AppLog.h"
#include "career/CarManager.h"
#include "career/CarSetup.h"
#include "career/MissionManager.h"
#include "career/StringManager.h"
#include "career/TrackDesc.h"
#include "career/str_utils.h"
#include "game/Game.h"
#include "game/GameText.h"
#include "gameswf/character.h"
#include "network/NetworkManager.h"
#include "sound/SoundManager.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{
constexpr int kPathSize = 128;
constexpr int kPlayerSlots = NetworkManager::kMaxPlayers;
// Clip names of the player rows are this prefix plus a number from 1. The friend buttons in the
// invite popup use the same names, which OnEvent has to keep apart.
constexpr const char* kRowPrefix = "btnPlayer";
// Row clips and the kick button are asked for member names that differ in the case of the first
// letter, so the two constants are not interchangeable.
constexpr const char* kRowMember = "currentFrameLabel";
constexpr const char* kKickMember = "CurrentFrameLabel";
// All bits set, so the cast back to int in UpdatePlayerList gives -1.
constexpr unsigned int kNoCarId = 0xFFFFFFFFu; // car id -1

bool Named(const RenderFX::Event& event, const char* name)
{
    return event.name && std::strcmp(event.name, name) == 0;
}

// A clip that Create could not find is null and matches no event.
bool IsClip(const RenderFX::Event& event, const gameswf::smart_ptr<gameswf::character>& clip)
{
    return clip && event.name && clip->get_name() == event.name;
}

int StatusOf(NetworkManager& net, int slot)
{
    // Keeps only the low byte, so the result compares directly with the status constants.
    return net.GetPlayerStatus(slot) & 0xFF;
}

// A missing clip or member reads as an empty string, so label comparisons against a real label
// simply fail.
std::string MemberText(gameswf::character* clip, const char* member)
{
    gameswf::as_value v;
    if (!clip || !clip->get_member(member, &v))
        return std::string();
    return v.to_string().c_str();
}
} // namespace

LobbyMenu::LobbyMenu(const char* clipName) : DisconnectableMenuBase(clipName) {}

LobbyMenu::~LobbyMenu() = default;

// --- helpers ---

int LobbyMenu::ClipNumber(const char* name, int prefixLength, int max)
{
    if (!name || static_cast<int>(std::strlen(name)) <= prefixLength)
        return 0;
    int n = 0;
    for (const char* p = name + prefixLength; *p; ++p)
    {
        // Testing n before it is multiplied stops long digit strings early, so n cannot overflow.
        if (*p < '0' || *p > '9' || n > max)
            return 0;
        n = n * 10 + (*p - '0');
    }
    return n >= 1 && n <= max ? n : 0;
}

// Works in one pass over the input, so the ampersand of an inserted entity is not escaped again:
// "A<B" becomes "A&lt;B". A null text gives an empty string.
std::string LobbyMenu::EscapeHtml(const char* text)
{
    std::string out;
    for (const char* p = text ? text : ""; *p; ++p)
    {
        if (*p == '<')
            out += "&lt;";
        else if (*p == '&')
            out += "&amp;";
        else
            out += *p;
    }
    return out;
}

// Returns a pointer into the current server's stored description, or null when there is none or it
// fails the checks. Callers read it at once and do not keep it, since it belongs to the server
// entry.
const unsigned char* LobbyMenu::CheckedServerDescription()
{
    NetworkManager* net = Manager();
    const ServerInfo* server = net ? net->GetCurrentServerInfo() : nullptr;
    if (!server)
        return nullptr;
    const unsigned char* d = server->description.data();
    const int length = static_cast<int>(server->description.size());
    if (!NetGameInfo::IsValid(d, length) || !NetGameInfo::HasTerminatedHostName(d, length))
        return nullptr;
    return d;
}

// Picks the description that is authoritative for this device: the host reads the one it set
// itself, a client the one received from its server.
const unsigned char* LobbyMenu::CheckedDescription()
{
    NetworkManager* net = Manager();
    if (!net)
        return nullptr;
    if (!net->IsServer())
        return CheckedServerDescription();
    // The host's own description was refused by SetGameInfo when short.
    const unsigned char* d = net->GetGameInfo();
    return d && NetGameInfo::IsValid(d, NetGameInfo::kSize) ? d : nullptr;
}

bool LobbyMenu::ReadPlayerInfo(int slot, UserInfo& info)
{
    NetworkManager* net = Manager();
    if (!net || slot < 0 || slot >= kPlayerSlots || !net->GetPlayerInfo(slot))
        return false;
    const std::vector<unsigned char>& bytes = net->GetPlayerSlot(slot).info;
    // The size test comes first because the second test indexes the bytes. The last name byte must
    // be zero so that the name can be used as a C string later.
    if (static_cast<int>(bytes.size()) < UserInfo::kSize || bytes[UserInfo::kNameSize - 1] != 0)
        return false;
    return info.FromBytes(bytes.data(), static_cast<int>(bytes.size()));
}

void LobbyMenu::TakeRaceSetUp(const unsigned char* d)
{
    Game* game = g_pMainGameClass;
    if (!game || !d)
        return;
    game->m_nPlayerLimit = d[NetGameInfo::kLimit];
    // The description counts every player, while the Game counts the others: 4 players are 3
    // opponents.
    game->m_nOpponents = d[NetGameInfo::kPlayers] - 1;
    game->m_nLaps = d[NetGameInfo::kLaps];
    game->m_nTrackIndex = d[NetGameInfo::kTrack];
    game->m_nTrackVariant = d[NetGameInfo::kVariant];
    game->m_nRaceClass = d[NetGameInfo::kClass];
}

// Changes the player count in the published description by delta and keeps the Game's opponent
// count in step. It edits a copy and hands that back through SetGameInfo, so the stored bytes
// change only through the manager.
void LobbyMenu::MovePlayerCount(int delta)
{
    NetworkManager* net = Manager();
    Game* game = g_pMainGameClass;
    const unsigned char* stored = net ? net->GetGameInfo() : nullptr;
    if (!stored || !game)
        return;
    unsigned char info[NetGameInfo::kSize];
    std::memcpy(info, stored, sizeof(info));
    // std::clamp needs its lower bound not to exceed the upper one, so a limit of 0 is raised to
    // 1. With limit 6 and 6 players, +1 stays at 6; with 1 player, -1 stays at 1.
    const int limit = std::max(1, static_cast<int>(info[NetGameInfo::kLimit]));
    const int players = std::clamp(info[NetGameInfo::kPlayers] + delta, 1, limit);
    info[NetGameInfo::kPlayers] = static_cast<unsigned char>(players);
    game->m_nOpponents = players - 1;
    net->SetGameInfo(info, NetGameInfo::kSize, false);
}

void LobbyMenu::PublishLocalInfo()
{
    NetworkManager* net = Manager();
    // Without a local slot there is nobody to publish for, and BuildUserInfo would have no car or
    // colour to fill in.
    if (!net || !g_pMainGameClass || g_pMainGameClass->LocalPlayerSlot() < 0)
        return;
    UserInfo info;
    BuildUserInfo(&info);
    unsigned char bytes[UserInfo::kSize];
    info.ToBytes(bytes);
    net->SetPlayerInfo(net->m_nLocalPlayer, bytes, UserInfo::kSize);
}

void LobbyMenu::HideMessages()
{
    SetChildVisible("ServerMessage", false);
    SetChildVisible("ClientMessage", false);
}

// Asks the clip itself which frame it is on; the screen keeps no selected row of its own, so
// selection is read back from the animation.
bool LobbyMenu::RowReads(int row, const char* member, const char* label) const
{
    if (!m_pOwner)
        return false;
    char path[kPathSize];
    std::snprintf(path, sizeof(path), "%s.PlayersList.%s%d", GetName(), kRowPrefix, row);
    gameswf::character* clip = m_pOwner->Find(path);
    return clip && MemberText(clip, member) == label;
}

bool LobbyMenu::KickReads(const char* label) const
{
    if (!m_pOwner)
        return false;
    char path[kPathSize];
    std::snprintf(path, sizeof(path), "%s.btnKick", GetName());
    return MemberText(m_pOwner->Find(path), kKickMember) == label;
}

bool LobbyMenu::IsOnlineHost() const
{
    NetworkManager* net = Manager();
    return net && net->IsServer() && MPType() == Game::MP_ONLINE;
}

// --- the screen ---

void LobbyMenu::Create()
{
    DisconnectableMenuBase::Create();
    m_bStartShown = 0;
    if (!m_pOwner)
        return;
    char path[kPathSize];
    std::snprintf(path, sizeof(path), "%s.SideInfos.RenderTrack", GetName());
    if (gameswf::character* clip = m_pOwner->Find(path))
        m_pOwner->RegisterDisplayCallback(clip, AbstractMenu::RenderTrackMinimap, this);
    // Looks up a child of this screen and keeps it in a smart pointer. A missing clip is logged
    // and stays null, which is why later uses test each pointer.
    const auto find = [&](gameswf::smart_ptr<gameswf::character>& member, const char* child) {
        std::snprintf(path, sizeof(path), "%s.%s", GetName(), child);
        member = m_pOwner->Find(path);
        if (!member)
            LogFailedCheck();
    };
    find(m_pInviteButton, "btnInvite");
    find(m_pInvitePopup, "InvitePopup");
    find(m_pInviteAccept, "InvitePopup.btnAccept");
    find(m_pInviteUp, "InvitePopup.btnUpArrow");
    find(m_pInviteDown, "InvitePopup.btnDownArrow");
    for (int i = 0; i < kFriendsPerPage; ++i)
    {
        // A separate buffer is needed because find writes the full path into path while reading
        // child.
        char child[64];
        std::snprintf(child, sizeof(child), "InvitePopup.btnPlayer%d", i + 1);
        find(m_pFriendButtons[i], child);
        std::snprintf(child, sizeof(child), "InvitePopup.txtFriends.Player%d", i + 1);
        find(m_pFriendTexts[i], child);
    }
}

void LobbyMenu::Show()
{
    m_sPopupNeeded = 0;
    DisconnectableMenuBase::Show();
    Game* game = g_pMainGameClass;
    if (!game)
        return;
    // A lobby race is a plain race: mission, game mode, time attack and weather left from earlier
    // play are cleared before the set-up is read.
    if (g_pMissionManager)
        g_pMissionManager->m_bMissionLoaded = 0;
    game->m_nGameMode = 0;
    game->m_bTimeAttack = 0;
    game->m_nWeather = 0;
    // With the weather cleared only the direction is kept, so variant 3 becomes 2 and variant 1
    // becomes 0.
    game->m_nTrackVariant = game->m_nTrackVariant == 2 || game->m_nTrackVariant == 3 ? 2 : 0;

    NetworkManager* net = Manager();
    if (net)
    {
        int cls = 0;
        if (net->IsServer())
        {
            cls = game->m_nRaceClass;
            // A host that returns without being in the hosting state, for example after a race for
            // which OnPressStart ended the broadcast, makes itself visible again.
            if (net->m_nState != NetworkManager::STATE_HOSTING)
                net->StartServerBroadcast(true, false);
        }
        else if (const unsigned char* d = CheckedServerDescription())
        {
            // A client takes over the host's race before a car is chosen, because the class
            // decides which cars are allowed.
            TakeRaceSetUp(d);
            cls = d[NetGameInfo::kClass];
        }
        const int local = game->LocalPlayerSlot();
        // The flag is set by the host and join screens when they push the lobby and is consumed
        // here. Later shows skip this, so a car the player chose since then is kept.
        if (net->m_bLobbyEntered && local >= 0)
        {
            net->m_bLobbyEntered = 0;
            if (g_pCarManager)
            {
                const int car = g_pCarManager->GetFirstUnlockedCarIndex(cls, true);
                game->m_carSetups[local].m_nCarIndex = car;
                game->m_carSetups[local].m_color = g_pCarManager->GetFirstUnlockedCarColor(car);
            }
        }
    }

    // Every setup is marked unused here; UpdatePlayerList at the end marks the ones that belong to
    // active players again.
    for (CarSetup& setup : game->m_carSetups)
        setup.m_bInUse = 0;
    if (m_pOwner)
    {
        char path[kPathSize];
        for (int row = 1; row <= kRows; ++row)
        {
            std::snprintf(path, sizeof(path), "%s.PlayersList.txtName%d", GetName(), row);
            m_pOwner->SetText(path, "", false);
        }
    }

    if (net)
    {
        // Comes after the starting car has been chosen, since the car and colour are read from the
        // local setup.
        PublishLocalInfo();
        const std::string message = GetStringUTF8(kTextMultiplayer);
        if (m_pOwner)
        {
            char path[kPathSize];
            std::snprintf(path, sizeof(path), "%s.ServerMessage.txtField", GetName());
            m_pOwner->SetText(path, message.c_str(), false);
            std::snprintf(path, sizeof(path), "%s.ClientMessage.txtField", GetName());
            m_pOwner->SetText(path, message.c_str(), false);
            std::snprintf(path, sizeof(path), "%s.btnStart", GetName());
            m_pOwner->GotoFrame(path, "Show", !net->IsServer());
        }
        // A host comes back from a race with its start button hidden: it is
        // shown again once everybody is ready.
        if (net->IsServer())
            m_bStartShown = 0;
        // A client has the button from the start to declare itself ready. The host's appears
        // through UpdatePlayerList, which needs m_bStartShown at 0 to play the transition.
        SetChildVisible("btnStart", !net->IsServer());
        HideMessages();
        // Sends the local status again unchanged, without altering whether the player is ready.
        if (game->LocalPlayerSlot() >= 0)
            net->SetPlayerStatus(net->m_nLocalPlayer,
                                 static_cast<unsigned char>(StatusOf(*net, net->m_nLocalPlayer)), false);
        if (MPType() == Game::MP_ONLINE)
            net->CollapsePlayerList();
    }
    // Runs last so that the rows, the setups and the start button reflect everything published
    // above.
    UpdatePlayerList();
}

void LobbyMenu::Hide()
{
    DisconnectableMenuBase::Hide();
    HideMessages();
}

void LobbyMenu::GotFocus()
{
    DisconnectableMenuBase::GotFocus();
    LeaveCareerLook();
    SetRootMember("PrevMenuServer", "btnOnline");
    NetworkManager* net = Manager();
    if (!net)
        return;
    net->SetClientConnectTimeOutTime(kConnectTimeOutMs);
    const std::string message = GetStringUTF8(kTextMultiplayer);
    char path[kPathSize];
    if (m_pOwner)
    {
        std::snprintf(path, sizeof(path), "%s.ServerMessage.txtField", GetName());
        m_pOwner->SetText(path, message.c_str(), false);
        std::snprintf(path, sizeof(path), "%s.ClientMessage.txtField", GetName());
        m_pOwner->SetText(path, message.c_str(), false);
    }
    // States from idle up to, but not including, logged in mean the connection is gone, so a
    // link-lost popup is requested. When fully idle there is no session left to show and the rest
    // of the set-up is skipped.
    if (net->m_nState >= NetworkManager::STATE_IDLE && net->m_nState < NetworkManager::STATE_LOGGED_IN)
    {
        m_sPopupNeeded = NetworkManager::ERROR_LINK_LOST;
        if (net->m_nState == NetworkManager::STATE_IDLE)
            return;
    }
    if (m_pOwner)
    {
        m_pOwner->SetMember("_root", "Online", gameswf::as_value(MPType() == Game::MP_ONLINE));
        m_pOwner->SetMember("_root", "LobbyReturnMenu", "ServerTypeMenu");

        unsigned short title[kTextBufferSize];
        // Inserts the host or client wording into the common title text.
        FormatWithString(title, kTextBufferSize, GetStringShort(kTextTitle),
                         GetStringShort(net->IsServer() ? kTextTitleHost : kTextTitleClient));
        m_pOwner->SetText("txtTitle.text.field", UTF16ToUTF8(title).c_str(), false);

        std::snprintf(path, sizeof(path), "%s.btnKick", GetName());
        // Kicking and inviting are offered only to a host playing online; the kick button also
        // starts on its hidden frame until a row is selected.
        m_pOwner->SetVisible(path, IsOnlineHost());
        m_pOwner->GotoFrame(path, "Hided", false);
        m_bInviteOpen = 0;
        if (m_pInviteButton)
            m_pInviteButton->set_visible(IsOnlineHost());
        // Empties the friend names so that the popup shows nothing old before UpdateFriendsPanel
        // fills it.
        for (const auto& text : m_pFriendTexts)
            if (text)
                m_pOwner->SetText(text.get_ptr(), "", true);
    }
    // Published again on focus so that a car or colour changed on a screen above the lobby reaches
    // the others.
    PublishLocalInfo();
    UpdateSideInfos();
    UpdatePlayerList();
}

void LobbyMenu::LostFocus()
{
    if (m_pOwner && m_pInvitePopup)
        m_pOwner->GotoFrame(m_pInvitePopup.get_ptr(), "Hide", true);
    AbstractMenu::LostFocus();
    HideMessages();
}

void LobbyMenu::Update()
{
    DisconnectableMenuBase::Update();
}

void LobbyMenu::OnNetworkError(int code)
{
    DisconnectableMenuBase::OnNetworkError(code);
}

// --- the players ---

void LobbyMenu::BuildUserInfo(UserInfo* info)
{
    NetworkManager* net = Manager();
    Game* game = g_pMainGameClass;
    if (!net || !info || !game)
        return;
    *info = UserInfo();
    if (MPType() == Game::MP_ONLINE)
        net->CopyUsername(info->name, UserInfo::kNameSize);
    else
        std::memcpy(info->name, net->m_szPlayerName, UserInfo::kNameSize);
    // The copied name may fill the whole field, and ReadPlayerInfo on the receiving side rejects a
    // name without this terminator.
    info->name[UserInfo::kNameSize - 1] = '\0';
    // Set before the early return and the range check below, so a missing or invalid car is sent
    // as no car instead of a stale id.
    info->carId = kNoCarId;
    const int local = game->LocalPlayerSlot();
    if (local < 0)
        return;
    const CarSetup& setup = game->m_carSetups[local];
    const CarManager* cars = g_pCarManager;
    // The car manager's id is sent, not the local index; UpdatePlayerList turns it back into an
    // index on the receiving device.
    if (cars && setup.m_nCarIndex >= 0 && setup.m_nCarIndex < cars->GetCarCount())
        info->carId = static_cast<uint32_t>(cars->m_cars[setup.m_nCarIndex].m_desc[CarDesc::kCarId]);
    std::memcpy(info->colour, &setup.m_color, UserInfo::kColourSize);
}

// Redraws all rows and rebuilds the car setups from the manager's slots, then decides whether the
// host may start. It starts from blank rows each time, so players who left vanish without separate
// handling.
void LobbyMenu::UpdatePlayerList()
{
    char path[kPathSize];
    if (m_pOwner)
    {
        for (int row = 1; row <= kRows; ++row)
        {
            std::snprintf(path, sizeof(path), "%s.PlayersList.txtName%d", GetName(), row);
            m_pOwner->SetText(path, "", false);
            std::snprintf(path, sizeof(path), "%s.PlayersList.txtCar%d", GetName(), row);
            m_pOwner->SetText(path, "", false);
            std::snprintf(path, sizeof(path), "%s.PlayersList.PlayerStatus%d", GetName(), row);
            m_pOwner->GotoFrame(path, "Red", false);
            m_pOwner->SetVisible(path, false);
        }
    }
    NetworkManager* net = Manager();
    Game* game = g_pMainGameClass;
    if (!net || !game)
        return;

    int players = 0;
    bool ready = true;
    CarManager* cars = g_pCarManager;
    for (int i = 0; i < kCarSetupSlots; ++i)
    {
        CarSetup& setup = game->m_carSetups[i];
        if (!net->IsPlayerActive(i))
        {
            setup.m_bInUse = 0;
            continue;
        }
        UserInfo info;
        // An active slot whose user info has not arrived or is malformed is neither counted nor
        // drawn.
        if (!ReadPlayerInfo(i, info))
            continue;
        ++players;
        appPrint("PLAYER %d ACTIVE CAR: %d\n", i, static_cast<int>(info.carId));
        setup.m_bInUse = 1;
        std::memcpy(setup.m_szPlayerName, info.name, CarSetup::kPlayerNameSize);
        int car = cars ? cars->GetCarIndex(static_cast<int>(info.carId)) : -1;
        // A car of another class cannot race here, so it is treated as no car: the row shows no
        // model and OnPressStart will not let that player become ready. The -1 test also keeps
        // cars from being used when it is null.
        if (car != -1 && cars->GetCarClass(car) != game->m_nRaceClass)
            car = -1;
        setup.m_nCarIndex = car;
        std::memcpy(&setup.m_color, info.colour, UserInfo::kColourSize);

        // Setups are kept for all slots, but only the first kRows slots have a row to draw.
        if (i >= kRows || !m_pOwner)
            continue;
        const int row = i + 1;
        const int status = StatusOf(*net, i);
        std::snprintf(path, sizeof(path), "%s.PlayersList.txtName%d", GetName(), row);
        m_pOwner->SetText(path, info.name, false);
        std::snprintf(path, sizeof(path), "%s.PlayersList.PlayerStatus%d", GetName(), row);
        m_pOwner->GotoFrame(path, status == kStatusReady ? "Green" : "Red", false);
        m_pOwner->SetVisible(path, true);
        // One drawn player who is not ready is enough to hold back the start.
        if (status != kStatusReady)
            ready = false;
        // Keeps the kick button in step with the selected player: it hides when that player
        // becomes ready and shows while the player is not.
        if (RowReads(row, kRowMember, "Selected"))
        {
            SetChildVisible("btnKick", IsOnlineHost());
            if (status == kStatusReady && KickReads("Showed"))
                PlayChild("btnKick", "Hide");
            else if (status != kStatusReady)
                PlayChild("btnKick", "Show");
        }
        if (car >= 0 && cars)
        {
            std::snprintf(path, sizeof(path), "%s.PlayersList.txtCar%d", GetName(), row);
            m_pOwner->SetText(path, cars->GetCarModelString(car).c_str(), false);
        }
    }

    // A host alone in the lobby cannot start, even if ready.
    ready = ready && players > 1;
    if (!net->IsServer())
        return;
    // m_bStartShown remembers which animation was played last, so the show and hide animations run
    // only when readiness changes and not on every refresh.
    if (ready && !m_bStartShown)
    {
        m_bStartShown = 1;
        PlayChild("btnStart", "Show");
        SetChildVisible("btnStart", true);
        HideMessages();
    }
    else if (!ready && m_bStartShown)
    {
        m_bStartShown = 0;
        PlayChild("btnStart", "Hide");
        SetChildVisible("btnStart", false);
        HideMessages();
    }
}

// Draws the track, laps and direction from the checked description and copies them into the Game,
// so that host and clients end up with the same race. A description that fails its checks leaves
// both the texts and the Game as they were.
void LobbyMenu::UpdateSideInfos()
{
    Game* game = g_pMainGameClass;
    const unsigned char* d = CheckedDescription();
    if (!d || !game)
        return;
    const int track = d[NetGameInfo::kTrack];
    const int variant = d[NetGameInfo::kVariant];
    const int laps = d[NetGameInfo::kLaps];
    if (m_pOwner)
    {
        char path[kPathSize];
        const TrackDesc* desc = GetTrackDesc(track);
        const std::string name =
            desc && desc->m_pTexts ? UTF16ToUTF8(desc->m_pTexts->GetString(TrackDesc::kNameString)) : std::string();
        std::snprintf(path, sizeof(path), "%s.SideInfos.txtTrackName", GetName());
        m_pOwner->SetText(path, name.c_str(), false);

        static const unsigned short kEmpty[1] = {0};
        const unsigned short* lapsText = GetStringShort(kTextLaps);
        // The unqualified snprintf works on 16-bit text here, unlike std::snprintf around it, so a
        // missing laps text is replaced by an empty 16-bit string.
        snprintf(m_wText, Capacity(m_wText), "%s %d", lapsText ? lapsText : kEmpty, laps);
        std::snprintf(path, sizeof(path), "%s.SideInfos.txtLaps", GetName());
        m_pOwner->SetText(path, UTF16ToUTF8(m_wText).c_str(), false);

        std::snprintf(path, sizeof(path), "%s.SideInfos.TrackType", GetName());
        // Variants 0 and 1 are the normal direction and show frame 1; 2 and 3 are reverse and show
        // frame 0.
        m_pOwner->GotoFrame(path, variant < 2 ? 1 : 0, false);
    }
    // The minimap callback draws for this screen, so the base's track selection follows the
    // description too.
    m_nCrtTrackSelection = track;
    game->m_nTrackIndex = track;
    game->m_nTrackVariant = variant;
    game->m_nLaps = laps;
    game->m_nRaceClass = d[NetGameInfo::kClass];
}

// --- start, kick, events ---

void LobbyMenu::OnPressStart(RenderFX::Event& event)
{
    NetworkManager* net = Manager();
    Game* game = g_pMainGameClass;
    if (!net || !game)
        return;
    if (net->IsServer())
    {
        // Slot 0 is the host's own, so the check begins at 1. It is repeated at press time because
        // a player may have gone back to not ready since the button appeared.
        for (int slot = 1; slot < kPlayerSlots; ++slot)
        {
            if (net->IsPlayerActive(slot) && StatusOf(*net, slot) == kStatusNotReady)
            {
                HideMessages();
                return;
            }
        }
        appPrint("PUSH CAR INFO\n");
        if (const unsigned char* stored = net->GetGameInfo())
        {
            unsigned char info[NetGameInfo::kSize];
            std::memcpy(info, stored, sizeof(info));
            const int limit = std::max(1, static_cast<int>(info[NetGameInfo::kLimit]));
            // Publishes the final player count from the Game, clamped as in MovePlayerCount,
            // before the start is signalled.
            info[NetGameInfo::kPlayers] = static_cast<unsigned char>(std::clamp(game->m_nOpponents + 1, 1, limit));
            net->SetGameInfo(info, NetGameInfo::kSize, false);
        }
        // The broadcast ends first, so the lobby is no longer announced once the race begins.
        net->EndServerBroadcast();
        net->SetGameStart();
        if (SoundManager* sound = SoundManager::getInstance())
            sound->stopAllSounds(false);
        // Names the screen to come back to after the race; OnGameStart stores the same name.
        std::snprintf(game->m_sReturnMenu, sizeof(game->m_sReturnMenu), "%s", "LobbyMenu");
        HideMessages();
        return;
    }

    const int local = game->LocalPlayerSlot();
    if (local < 0)
        return;
    // Any status other than not ready is taken back on a press, and the car and options buttons
    // return so that the player can change things again.
    if (StatusOf(*net, net->m_nLocalPlayer) != kStatusNotReady)
    {
        net->SetPlayerStatus(net->m_nLocalPlayer, kStatusNotReady, false);
        if (m_pOwner && event.character)
            m_pOwner->GotoFrame(event.character, "Idle", false);
        PlayChild("btnCar", "Show");
        PlayChild("btnOptions", "Show");
        HideMessages();
        return;
    }
    const int car = game->m_carSetups[local].m_nCarIndex;
    // Readiness requires a car of the race class. Otherwise the press does nothing and the status
    // stays as it was.
    if (car == -1 || !g_pCarManager || !g_pCarManager->IsCarInClass(car, game->m_nRaceClass))
        return;
    net->SetPlayerStatus(net->m_nLocalPlayer, kStatusReady, false);
    PlayChild("btnCar", "Hide");
    PlayChild("btnOptions", "Hide");
    SetChildVisible("ServerMessage", false);
    SetChildVisible("ClientMessage", true);
}

void LobbyMenu::OnEvent(RenderFX::Event& event)
{
    NetworkManager* net = Manager();
    // While the invite popup is open its clicks are handled apart from the rest. A friend button
    // named like "btnPlayer2" would otherwise be taken for the second player row below.
    if (event.type == RenderFX::CLICKED && m_bInviteOpen)
    {
        if (IsClip(event, m_pInviteAccept))
            m_bInviteOpen = 0;
        else if (IsClip(event, m_pInviteUp))
            UpdateFriendsPanel(FRIENDS_PREVIOUS_PAGE);
        else if (IsClip(event, m_pInviteDown))
            UpdateFriendsPanel(FRIENDS_NEXT_PAGE);
    }
    else if (event.type == RenderFX::CLICKED)
    {
        const int prefix = static_cast<int>(std::strlen(kRowPrefix));
        if (IsClip(event, m_pInviteButton))
        {
            m_bInviteOpen = 1;
            // The page is reset before the refresh, so the popup opens on the first page each
            // time.
            ResetFriendsPanel();
            UpdateFriendsPanel(FRIENDS_SAME_PAGE);
        }
        else if (Named(event, "btnStart"))
        {
            OnPressStart(event);
        }
        else if (event.name && std::strncmp(event.name, kRowPrefix, prefix) == 0 && net)
        {
            // Rows are numbered from 1 and slots from 0, hence row - 1. A name that does not give
            // a valid row yields status 0 instead of a slot of -1.
            const int row = ClipNumber(event.name, prefix, kRows);
            const int status = row ? StatusOf(*net, row - 1) : 0;
            if (status == kStatusReady)
            {
                if (m_pOwner)
                {
                    char path[kPathSize];
                    std::snprintf(path, sizeof(path), "%s.btnKick", GetName());
                    m_pOwner->GotoFrame(path, "Hided", false);
                }
                SetChildVisible("btnKick", false);
            }
            else if (status == kStatusNotReady)
            {
                SetChildVisible("btnKick", IsOnlineHost());
            }
        }
    }
    else if (event.type == RenderFX::RELEASE)
    {
        // Friends are picked on release, while the popup's own buttons above react to the click.
        if (m_bInviteOpen)
            OnPressFriend(event.name);
        // Another screen or the popup is about to open over a host's lobby. A start button that is
        // not meant to be shown is hidden explicitly so that it does not appear meanwhile.
        if ((Named(event, "btnInvite") || Named(event, "btnCar") || Named(event, "btnOptions")) && !m_bStartShown &&
            net && net->IsServer())
            SetChildVisible("btnStart", false);
        if (Named(event, "btnKick") && net)
        {
            // The kick button carries no player number, so the selected row is found by its frame
            // label and the search ends at the first match.
            for (int row = 1; row <= kRows; ++row)
            {
                if (!RowReads(row, kRowMember, "Selected"))
                    continue;
                // Never the host's slot, nor this device's own.
                const int slot = row - 1;
                if (slot != 0 && slot != net->m_nLocalPlayer)
                    net->KickClient(slot);
                UpdatePlayerList();
                break;
            }
        }
    }
    DisconnectableMenuBase::OnEvent(event);
}

// --- network callbacks ---

void LobbyMenu::HandlePacket(Packet* packet)
{
    (void)packet;
}

// Only the host changes the count in the description, so that each arrival is counted once;
// clients just redraw.
void LobbyMenu::OnUserConnect(int slot)
{
    (void)slot;
    NetworkManager* net = Manager();
    if (net && net->IsServer())
        MovePlayerCount(1);
    UpdatePlayerList();
}

void LobbyMenu::OnUserDisconnect(int slot)
{
    (void)slot;
    NetworkManager* net = Manager();
    if (net && net->IsServer())
        MovePlayerCount(-1);
    UpdatePlayerList();
}

void LobbyMenu::OnUserInfoSet(int slot)
{
    (void)slot;
    UpdatePlayerList();
}

void LobbyMenu::OnUserStatusSet(int slot)
{
    (void)slot;
    UpdatePlayerList();
}

// Brings a client's Game in line after the host has changed the description. An invalid one is
// ignored and the previous set-up stays.
void LobbyMenu::OnGameInfoSet()
{
    if (const unsigned char* d = CheckedServerDescription())
        TakeRaceSetUp(d);
}

void LobbyMenu::OnGameStart()
{
    Game* game = g_pMainGameClass;
    if (SoundManager* sound = SoundManager::getInstance())
        sound->stopAllSounds(false);
    if (!game)
        return;
    game->PushDelayedAction(0, 0);
    std::snprintf(game->m_sReturnMenu, sizeof(game->m_sReturnMenu), "%s", "LobbyMenu");
}

// --- invitations ---

void LobbyMenu::ResetFriendsPanel()
{
    m_nFriendsPage = 0;
}

// Moves the page by the numeric value of change and refills the popup. Clamping makes a step past
// either end stay on the last valid page, which also corrects the page if the friend list has
// shrunk.
void LobbyMenu::UpdateFriendsPanel(eLobbyFriendsPageChange change)
{
    NetworkManager* net = Manager();
    const int count = net ? std::max(0, net->GetCVFriendsCount()) : 0;
    // Rounds up: if a page held 5, then 7 friends would give (7 + 4) / 5 = 2 pages. With no
    // friends pages is 0, and the max below keeps the upper bound at 0.
    const int pages = (count + kFriendsPerPage - 1) / kFriendsPerPage;
    m_nFriendsPage = std::clamp(m_nFriendsPage + static_cast<int>(change), 0, std::max(0, pages - 1));
    if (!m_pOwner)
        return;
    for (int i = 0; i < kFriendsPerPage; ++i)
    {
        const int index = m_nFriendsPage * kFriendsPerPage + i;
        // True only when count is above 0, which requires a manager, so net can be used for the
        // name without another test.
        const bool present = index < count;
        if (m_pFriendTexts[i])
        {
            const std::string name = present ? EscapeHtml(net->GetCVFriendsName(index)) : std::string();
            m_pOwner->SetText(m_pFriendTexts[i].get_ptr(), name.c_str(), true);
        }
        // Unused places on the last page are disabled as well as emptied, so they cannot be
        // picked.
        if (m_pFriendButtons[i])
            m_pOwner->SetEnabled(m_pFriendButtons[i].get_ptr(), present);
    }
    if (m_pInviteUp)
        m_pInviteUp->set_visible(m_nFriendsPage > 0);
    // With no friends this compares 0 < -1, so the down arrow is hidden too.
    if (m_pInviteDown)
        m_pInviteDown->set_visible(m_nFriendsPage < pages - 1);
}

void LobbyMenu::OnPressFriend(const char* name)
{
    if (!name)
        return;
    for (int i = 0; i < kFriendsPerPage; ++i)
    {
        if (m_pFriendButtons[i] && m_pFriendButtons[i]->get_name() == name)
        {
            // Turns the place on the page into a list index, so UpdateFriendsPanel must have set
            // the page the player sees.
            SendToFriend(i + m_nFriendsPage * kFriendsPerPage);
            return;
        }
    }
}

void LobbyMenu::SendToFriend(int index)
{
    NetworkManager* net = Manager();
    // The friend count is read again because the list may have changed since the page was drawn.
    if (net && index >= 0 && index < net->GetCVFriendsCount())
        net->SendCVFriendsInvite(index);
}

void LobbyMenu::OnRequestFriendsInviteSuccess()
{
    FirePopup(kTextInviteSent, ACTION_CLOSE);
    if (NetworkManager* net = Manager())
        net->m_nState = NetworkManager::STATE_HOSTING;
}

void LobbyMenu::OnRequestFriendsInviteFailed(int code)
{
    (void)code;
    FirePopup(kTextDisconnected, ACTION_CLOSE);
    if (NetworkManager* net = Manager())
        net->m_nState = NetworkManager::STATE_HOSTING;
}
