/*
 * Lists the servers found by the NetworkManager, lets the player pick one and connects to it.
 * Callbacks and button events change the scroll offset or the selected row, and UpdateEntry then
 * redraws the rows and records in m_rowEntry which list index each row shows. Joining resolves the
 * selected row through that table, ends the search and asks the manager to connect. The outcome
 * arrives as the manager's state, which Update polls: joined pushes the lobby once, and failed
 * restarts the client and the search.
 */
#include "Menu/multiplayer/JoinMenu.h"

#include "Menu/MenuFX.h"
#include "Menu/multiplayer/ProfileNameUtf8.h"
#include "app/AppLog.h"
#include "career/TrackDesc.h"
#include "game/Game.h"
#include "game/GameText.h"
#include "network/NetGameInfo.h"
#include "network/NetworkManager.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{
constexpr int kPathSize = 96;
constexpr unsigned char kStatusNotReady = 2;

bool Named(const RenderFX::Event& event, const char* name)
{
    return event.name && std::strcmp(event.name, name) == 0;
}

// Gives an empty string when the track number from a server's description has no local description
// or texts, so a row can still be drawn.
std::string TrackName(int track)
{
    const TrackDesc* desc = AbstractMenu::GetTrackDesc(track);
    if (!desc || !desc->m_pTexts)
        return std::string();
    return UTF16ToUTF8(desc->m_pTexts->GetString(TrackDesc::kNameString));
}
} // namespace

JoinMenu::JoinMenu(const char* clipName) : DisconnectableMenuBase(clipName) {}

JoinMenu::~JoinMenu() = default;

int JoinMenu::RowButtonNumber(const char* name)
{
    if (!name || !std::strstr(name, "btnServer"))
        return 0;
    const size_t length = std::strlen(name);
    // Only the last character is read, which is enough for single-digit rows: "btnServer4" gives
    // '4' - '0' = 4, while "btnServer" ends in 'r' and falls outside 1..kRows.
    const int n = name[length - 1] - '0';
    return n >= 1 && n <= kRows ? n : 0;
}

void JoinMenu::Create()
{
    DisconnectableMenuBase::Create();
    if (m_pOwner)
        if (gameswf::character* clip = m_pOwner->Find("JoinMenu.ConnectionPopup.RenderLoading"))
            m_pOwner->RegisterDisplayCallback(clip, AbstractMenu::RenderLoading, this);
}

void JoinMenu::GotFocus()
{
    DisconnectableMenuBase::GotFocus();
    LeaveCareerLook();
    NetworkManager* net = Manager();
    if (!net)
        return;
    // Registered before the first UpdateEntry, so later list changes reach OnServerListChange. The
    // selection and offset are reset first because they may belong to an earlier list.
    net->RegisterListener(this);
    m_nSelection = -1;
    m_nScrollOffset = 0;
    m_bLobbyPushed = 0;
    UpdateEntry();
    if (!m_pOwner)
        return;
    m_pOwner->SetVisible("JoinMenu.ConnectionPopup.btnCancel", false);
    m_pOwner->GotoFrame("JoinMenu.ConnectionPopup", "Hided", false);
    m_pOwner->SetVisible("JoinMenu.btnRestart", MPType() == Game::MP_ONLINE);
}

void JoinMenu::LostFocus()
{
    NetworkManager* net = Manager();
    // A joined client is on its way to the lobby and its connection is left as it is; in other
    // states leaving the screen ends the search.
    if (net && net->m_nState != NetworkManager::STATE_JOINED)
        net->EndServerSearch();
    AbstractMenu::LostFocus();
}

void JoinMenu::SetClass(int row, int frame)
{
    if (!m_pOwner || row < 0 || row >= kRows)
        return;
    char path[kPathSize];
    // Rows count from 0 in the code but clip names count from 1, so row 0 is txtCarClass1.
    std::snprintf(path, sizeof(path), "JoinMenu.ServerList.txtCarClass%d", row + 1);
    m_pOwner->GotoFrame(path, frame, false);
}

void JoinMenu::SetEntry(int row, char* hostName, char* trackName, int classFrame, int players, int playerLimit)
{
    if (!m_pOwner || row < 0 || row >= kRows)
        return;
    char path[kPathSize];
    std::snprintf(path, sizeof(path), "JoinMenu.ServerList.txtHostName%d", row + 1);
    m_pOwner->SetText(path, hostName ? hostName : "", false);
    std::snprintf(path, sizeof(path), "JoinMenu.ServerList.txtTrack%d", row + 1);
    m_pOwner->SetText(path, trackName ? trackName : "", false);
    SetClass(row, classFrame);
    std::snprintf(path, sizeof(path), "JoinMenu.ServerList.txtPlayers%d", row + 1);
    // Zero players marks an empty row, which shows no text instead of "0/0".
    if (players == 0)
        m_pOwner->SetText(path, "", false);
    else
        m_pOwner->FormatText(path, "%d/%d", players, playerLimit);
}

// Rebuilds the whole visible list, so it can be called after a change to the list, the offset or
// the selection. It also refreshes the join button and the row highlights from the same state.
void JoinMenu::UpdateEntry()
{
    NetworkManager* net = Manager();
    m_nServerCount = net ? net->GetServerInfoCount() : 0;
    // The list may have shrunk since the last call. With offset 2 and row 3 selected, a list of 5
    // gives 5 >= 5, so both go back to the start.
    if (m_nScrollOffset + m_nSelection >= m_nServerCount)
    {
        m_nScrollOffset = 0;
        m_nSelection = -1;
    }
    int row = 0;
    // Unusable entries are skipped without using up a row, so a row's list index is not simply
    // offset plus row. With offset 0 and entry 1 inactive, row 1 shows entry 2, and m_rowEntry[1]
    // = 2 keeps that for Join.
    for (int i = m_nScrollOffset; net && i < m_nServerCount && row < kRows; ++i)
    {
        const ServerInfo* info = net->GetServerInfo(i);
        if (!info || !net->GetServerActive(i) || info->description.empty())
            continue;
        const unsigned char* d = info->description.data();
        const int length = static_cast<int>(info->description.size());
        // The description comes from another device: its size and the terminator of its host name
        // are checked before any field is read or the name is used as a C string.
        if (!NetGameInfo::IsValid(d, length) || !NetGameInfo::HasTerminatedHostName(d, length))
            continue;
        char host[NetGameInfo::kHostNameSize];
        std::memcpy(host, d + NetGameInfo::kHostName, sizeof(host));
        std::string track = TrackName(d[NetGameInfo::kTrack]);
        m_rowEntry[row] = i;
        // Class frames start at 1 because frame 0 is used for an empty row. &track[0] is valid
        // even for an empty name, where it points at the terminator.
        SetEntry(row, host, &track[0], d[NetGameInfo::kClass] + 1, d[NetGameInfo::kPlayers], d[NetGameInfo::kLimit]);
        ++row;
    }
    char empty[1] = {'\0'};
    // Rows left over are blanked and their index set to -1, so a selected empty row resolves to no
    // server.
    for (; row < kRows; ++row)
    {
        m_rowEntry[row] = -1;
        SetEntry(row, empty, empty, 0, 0, 0);
    }
    appPrint("New Selection Index: %d\n", m_nScrollOffset + m_nSelection);
    if (!m_pOwner)
        return;
    const int selected = ListIndexOfRow(m_nSelection);
    m_pOwner->SetVisible("JoinMenu.btnJoin", net && selected >= 0 && net->GetServerActive(selected));
    m_pOwner->SetVisible("JoinMenu.btnUpArrow", true);
    m_pOwner->SetVisible("JoinMenu.btnDownArrow", true);
    char path[kPathSize];
    for (int k = 1; k <= kRows; ++k)
    {
        std::snprintf(path, sizeof(path), "JoinMenu.ServerList.btnServer%d", k);
        m_pOwner->GotoFrame(path, k - 1 == m_nSelection ? "Selected" : "Unselect", false);
    }
}

void JoinMenu::OnServerListChange()
{
    UpdateEntry();
}

// The manager's state is set after the base has handled the error. Update then finds the failed
// state and restarts the search.
void JoinMenu::OnNetworkError(int code)
{
    DisconnectableMenuBase::OnNetworkError(code);
    NetworkManager* net = Manager();
    if (net && (code == NetworkManager::ERROR_HOST_FULL || code == NetworkManager::ERROR_REFUSED))
        net->m_nState = NetworkManager::STATE_JOIN_FAILED;
}

// Decides at press time whether the coming click would have no effect, and stores that in
// m_bSkipClick.
void JoinMenu::OnPress(RenderFX::Event& event)
{
    const NetworkManager* net = Manager();
    const bool selected = m_nSelection >= 0;
    if (Named(event, "btnUpArrow"))
        m_bSkipClick = selected ? m_nScrollOffset + m_nSelection == 0 : m_nScrollOffset < 1;
    else if (Named(event, "btnDownArrow"))
        m_bSkipClick = selected ? m_nScrollOffset + m_nSelection + 1 == m_nServerCount
                                : m_nScrollOffset >= m_nServerCount - kRows;
    else if (Named(event, "btnJoin"))
        m_bSkipClick = !(net->m_nState == NetworkManager::STATE_SEARCHING ||
                         (MPType() == Game::MP_ONLINE && net->m_nState == NetworkManager::STATE_LOGGED_IN));
    else
        m_bSkipClick = false;
}

// Relies on OnEvent having checked the manager. The search ends and the player name is stored
// before connecting; no valid row or a refused call sets the failed state, so Update recovers in
// one place.
void JoinMenu::Join()
{
    NetworkManager* net = Manager();
    net->EndServerSearch();
    multiplayer::CopyProfileNameUtf8(net->m_szPlayerName, sizeof(net->m_szPlayerName));
    const int index = ListIndexOfRow(m_nSelection);
    if (index < 0 || !net->ConnectToServer(index))
        net->m_nState = NetworkManager::STATE_JOIN_FAILED;
}

void JoinMenu::OnClick(RenderFX::Event& event)
{
    const bool selected = m_nSelection >= 0;
    if (Named(event, "btnUpArrow"))
    {
        // With a selection the highlight moves up first, and the list scrolls only once the
        // highlight is on row 0.
        if (!selected)
            --m_nScrollOffset;
        else if (m_nSelection > 0)
            --m_nSelection;
        else if (m_nScrollOffset > 0)
            --m_nScrollOffset;
        m_nScrollOffset = std::max(0, m_nScrollOffset);
    }
    else if (Named(event, "btnDownArrow"))
    {
        if (!selected)
        {
            ++m_nScrollOffset;
        }
        else if (++m_nSelection > kRows - 1)
        {
            m_nSelection = kRows - 1;
            ++m_nScrollOffset;
        }
        // The last useful offset fills all rows: 8 servers allow at most 8 - 6 = 2. A list that
        // fits is not scrolled.
        if (m_nServerCount > kRows)
            m_nScrollOffset = std::min(m_nScrollOffset, m_nServerCount - kRows);
        else
            m_nScrollOffset = 0;
    }
    else if (Named(event, "btnJoin") && selected)
    {
        Join();
    }
}

void JoinMenu::OnEvent(RenderFX::Event& event)
{
    DisconnectableMenuBase::OnEvent(event);
    NetworkManager* net = Manager();
    // Once joined, input must no longer change the selection while the lobby is being pushed.
    if (!net || net->m_nState == NetworkManager::STATE_JOINED)
        return;
    const int selection = m_nSelection;
    const int offset = m_nScrollOffset;
    if (event.type == RenderFX::PRESS)
    {
        OnPress(event);
    }
    else if (event.type == RenderFX::RELEASE)
    {
        if (const int n = RowButtonNumber(event.name))
        {
            if (m_pOwner)
                m_pOwner->GotoFrame("JoinMenu.btnJoin", "Idle", false);
            // Releasing the selected row again clears the selection; another row takes it over.
            m_nSelection = m_nSelection == n - 1 ? -1 : n - 1;
        }
    }
    else if (event.type == RenderFX::CLICKED)
    {
        OnClick(event);
    }
    // Redraws only when something moved, so UpdateEntry is not run for unrelated events.
    if (selection != m_nSelection || offset != m_nScrollOffset)
        UpdateEntry();
}

void JoinMenu::Update()
{
    NetworkManager* net = Manager();
    if (!net || !net->ServiceIsAvaiable())
        return;
    if (net->m_nState == NetworkManager::STATE_JOINED && !m_bLobbyPushed)
    {
        net->m_bLobbyEntered = 1;
        m_bLobbyPushed = 1;
        net->SetPlayerStatus(net->m_nLocalPlayer, kStatusNotReady, false);
        PlayChild("btnJoin", "PushLobby");
    }
    else if (net->m_nState == NetworkManager::STATE_JOIN_FAILED)
    {
        // A failed attempt ended the search in Join, so both the client and the search are started
        // anew before the popup and button return to their idle look.
        net->StartClient();
        net->StartServerSearch(nullptr);
        m_bLobbyPushed = 0;
        if (m_pOwner)
        {
            m_pOwner->SetVisible("JoinMenu.ConnectionPopup.btnCancel", false);
            m_pOwner->GotoFrame("JoinMenu.ConnectionPopup", "Hided", false);
            m_pOwner->GotoFrame("JoinMenu.btnJoin", "Idle", false);
        }
        UpdateEntry();
    }
    DisconnectableMenuBase::Update();
}
