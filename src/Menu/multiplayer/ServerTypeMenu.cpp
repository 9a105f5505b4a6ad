/*
 * Offers one of two host and join button pairs according to the game's multiplayer type, and
 * starts the server search when a join button is released. GotFocus writes the movie's whole state
 * again on each focus, as availability can change between visits. OnEvent tests availability once
 * more for online play, and Hide sets the state the manager is left in.
 */
#include "Menu/multiplayer/ServerTypeMenu.h"

#include "Menu/MenuFX.h"
#include "game/Game.h"
#include "gameswf/as_value.h"
#include "network/NetworkManager.h"

#include <cstring>

namespace
{
bool Named(const RenderFX::Event& event, const char* name)
{
    return event.name && std::strcmp(event.name, name) == 0;
}
} // namespace

ServerTypeMenu::ServerTypeMenu(const char* clipName) : DisconnectableMenuBase(clipName) {}

ServerTypeMenu::~ServerTypeMenu() = default;

void ServerTypeMenu::GotFocus()
{
    DisconnectableMenuBase::GotFocus();
    LeaveCareerLook();
    NetworkManager* net = Manager();
    if (!net || !m_pOwner)
        return;
    m_pOwner->GotoFrame("HostMenu.CreatingPopup", "Idle", false);
    m_pOwner->GotoFrame("NoUpNp.PopupCongrats.txtExcuses", "LockedCar", false);
    const bool available = net->IsMultiplayerAvailable();
    m_pOwner->SetVisible("ServerTypeMenu.NoUpNp", !available);
    SetRootMember("UpNp", available ? "True" : "False");
    const bool online = MPType() == Game::MP_ONLINE;
    m_pOwner->SetMember("_root", "Logged", gameswf::as_value(online));
    // The two pairs exclude each other: btnHost2 and btnJoin2 show for every type but MP_ONLINE,
    // the other pair and the leaderboard button for MP_ONLINE alone.
    m_pOwner->SetVisible("ServerTypeMenu.btnHost2", !online);
    m_pOwner->SetVisible("ServerTypeMenu.btnJoin2", !online);
    m_pOwner->SetVisible("ServerTypeMenu.btnHost", online);
    m_pOwner->SetVisible("ServerTypeMenu.btnJoin", online);
    m_pOwner->SetVisible("ServerTypeMenu.btnLeaderboard", online);
    SetRootMember("LobbyReturnMenu", "ServerTypeMenu");
}

void ServerTypeMenu::LostFocus()
{
    AbstractMenu::LostFocus();
}

void ServerTypeMenu::Hide()
{
    if (NetworkManager* net = Manager())
        net->m_nState = NetworkManager::STATE_CLIENT_READY;
    DisconnectableMenuBase::Hide();
}

void ServerTypeMenu::OnEvent(RenderFX::Event& event)
{
    NetworkManager* net = Manager();
    // Types other than MP_ONLINE are not held back by availability; a null manager is caught in
    // the condition below.
    const bool blocked = MPType() == Game::MP_ONLINE && (!net || !net->IsMultiplayerAvailable());
    if (event.type == RenderFX::RELEASE && !blocked && net && (Named(event, "btnJoin") || Named(event, "btnJoin2")))
    {
        net->StartClient();
        net->StartServerSearch(nullptr);
    }
    DisconnectableMenuBase::OnEvent(event);
}
