#include "Menu/multiplayer/DisconnectableMenuBase.h"

#include "Menu/MenuFX.h"
#include "app/AppLog.h"
#include "career/CarSetup.h"
#include "career/StringManager.h"
#include "career/str_utils.h"
#include "game/Game.h"
#include "game/GameText.h"
#include "gameswf/character.h"
#include "network/NetworkManager.h"

#include <cstdio>
#include <cstring>

int DisconnectableMenuBase::m_sPopupNeeded = 0;

namespace
{
constexpr const char* kServerTypeScreen = "ServerTypeMenu";
constexpr int kPathSize = 128;

// The codes whose pop-up the server type screen does not show.
bool NotOnServerType(int code)
{
    return code == NetworkManager::ERROR_LINK_LOST || code == NetworkManager::ERROR_CONNECTION_FAILED ||
           code == NetworkManager::ERROR_REMOVED || code == NetworkManager::ERROR_LEFT;
}
} // namespace

DisconnectableMenuBase::DisconnectableMenuBase(const char* clipName) : AbstractMenu(clipName) {}

DisconnectableMenuBase::~DisconnectableMenuBase()
{
    NetworkManager* net = Manager();
    if (net && net->m_pListener == static_cast<NetworkListener*>(this))
        net->RegisterListener(nullptr);
}

NetworkManager* DisconnectableMenuBase::Manager()
{
    return g_pMainGameClass ? g_pMainGameClass->m_pNetworkManager : nullptr;
}

int DisconnectableMenuBase::MPType()
{
    return g_pMainGameClass ? g_pMainGameClass->m_nMPType : Game::MP_NONE;
}

void DisconnectableMenuBase::DropConnection()
{
    NetworkManager* net = Manager();
    if (!net)
        return;
    if (net->IsServer())
        net->DisconnectAllClients(false);
    else
        net->DisconnectFromServer();
    net->CloseConnection();
    g_pMainGameClass->DeleteNetworkManager();
}

bool DisconnectableMenuBase::IsCurrentScreen(const char* name) const
{
    const MenuFXState* top = m_pOwner ? m_pOwner->GetCurrentState() : nullptr;
    return top && std::strcmp(top->GetName(), name) == 0;
}

void DisconnectableMenuBase::PlayChild(const char* child, const char* label)
{
    if (!m_pOwner)
        return;
    char path[kPathSize];
    std::snprintf(path, sizeof(path), "%s.%s", GetName(), child);
    m_pOwner->GotoFrame(path, label, true);
}

void DisconnectableMenuBase::SetChildVisible(const char* child, bool visible)
{
    if (!m_pOwner)
        return;
    char path[kPathSize];
    std::snprintf(path, sizeof(path), "%s.%s", GetName(), child);
    m_pOwner->SetVisible(path, visible);
}

void DisconnectableMenuBase::SetRootMember(const char* name, const char* value)
{
    if (m_pOwner)
        m_pOwner->SetMember("_root", name, value);
}

void DisconnectableMenuBase::LeaveCareerLook()
{
    if (!m_pOwner)
        return;
    m_pOwner->SetMember("_root", "InCareer", "false");
    m_pOwner->GotoFrame("_root.CurrentCash", "Hide", false);
}

void DisconnectableMenuBase::Create()
{
    if (m_pOwner)
    {
        char path[kPathSize];
        std::snprintf(path, sizeof(path), "%s.DisconnectedPopup", GetName());
        m_pDisconnectedPopup = m_pOwner->Find(path);
        std::snprintf(path, sizeof(path), "%s.DisconnectedPopup.PopupCongrats.TxtCongrats", GetName());
        m_pDisconnectedText = m_pOwner->Find(path);
        std::snprintf(path, sizeof(path), "%s.DisconnectedPopup.PopupCongrats.btnOk", GetName());
        m_pDisconnectedOk = m_pOwner->Find(path);
    }
    if (!m_pDisconnectedPopup || !m_pDisconnectedText)
        LogFailedCheck();
    m_sPopupNeeded = 0;
    AbstractMenu::Create();
}

void DisconnectableMenuBase::Show()
{
    if (NetworkManager* net = Manager())
        net->RegisterListener(this);
    if (m_pOwner && m_pDisconnectedPopup)
        m_pOwner->GotoFrame(m_pDisconnectedPopup.get_ptr(), "Idle", true);
    m_nPendingAction = ACTION_NONE;
    AbstractMenu::Show();
}

void DisconnectableMenuBase::Hide()
{
    AbstractMenu::Hide();
    NetworkManager* net = Manager();
    if (!net || net->m_nState <= NetworkManager::STATE_LOGGED_IN)
        return;
    if (m_pOwner && m_pDisconnectedPopup)
        m_pOwner->GotoFrame(m_pDisconnectedPopup.get_ptr(), "Idle", true);
    if (net->IsServer())
    {
        net->DisconnectAllClients(false);
        net->EndServerBroadcast();
    }
    else
    {
        net->DisconnectFromServer();
    }
}

void DisconnectableMenuBase::GotFocus()
{
    m_bLeaving = 0;
    m_bPopupFired = 0;
    AbstractMenu::GotFocus();
}

void DisconnectableMenuBase::Update()
{
    NetworkManager* net = Manager();
    if (m_bHasFocus && m_sPopupNeeded != 0)
        OnNetworkError(m_sPopupNeeded);
    else if (net && MPType() == Game::MP_ONLINE && net->m_nState == NetworkManager::STATE_IDLE)
        m_sPopupNeeded = NetworkManager::ERROR_SERVICE;
    AbstractMenu::Update();
}

bool DisconnectableMenuBase::PopupFor(int code, int& textId, eDisconnectActions& action)
{
    switch (code)
    {
    case NetworkManager::ERROR_LINK_LOST:
    case NetworkManager::ERROR_CONNECTION_FAILED:
        textId = kTextLinkLost;
        action = ACTION_BACK;
        return true;
    case NetworkManager::ERROR_HOST_FULL:
    case 6:
        textId = kTextHostFull;
        action = ACTION_CLOSE;
        return true;
    case NetworkManager::ERROR_LOBBY_CLOSED:
        textId = kTextLobbyClosed;
        action = ACTION_MULTIPLAYER_MENU;
        return true;
    case 5:
        return false;
    case NetworkManager::ERROR_SERVICE:
        textId = kTextLinkLost;
        action = ACTION_MULTIPLAYER_MENU;
        return true;
    case NetworkManager::ERROR_REFUSED:
        textId = kTextRefused;
        action = ACTION_CLOSE;
        return true;
    case NetworkManager::ERROR_REMOVED:
        textId = kTextRemoved;
        action = ACTION_BACK;
        return true;
    case NetworkManager::ERROR_LEFT:
        textId = kTextLeft;
        action = ACTION_BACK;
        return true;
    default:
        textId = kTextDisconnected;
        action = ACTION_BACK;
        return true;
    }
}

void DisconnectableMenuBase::FormatWithString(unsigned short* out, int capacity, const unsigned short* format,
                                              const unsigned short* argument)
{
    if (!out || capacity < 1)
        return;
    out[0] = 0;
    if (!format)
        return;
    static const unsigned short kEmpty[1] = {0};
    char kinds[2] = {};
    if (FormatArguments(format, kinds, 2) == 1 && kinds[0] == 's')
        snprintf(out, capacity, format, argument ? argument : kEmpty);
    else
        strlcpy(out, format, capacity);
}

void DisconnectableMenuBase::OnNetworkError(int code)
{
    appPrint("DisconectableMenu::OnNetworkError %d\n", code);
    m_sPopupNeeded = code;
    int textId = 0;
    eDisconnectActions action = ACTION_NONE;
    if (!PopupFor(code, textId, action))
    {
        // Code 5 has no pop-up: kept pending it would come back every frame.
        m_sPopupNeeded = 0;
        return;
    }
    if (NotOnServerType(code) && IsCurrentScreen(kServerTypeScreen))
    {
        m_sPopupNeeded = 0;
        return;
    }
    FirePopup(textId, action);
}

void DisconnectableMenuBase::FirePopup(int textId, eDisconnectActions action)
{
    if (!m_bHasFocus)
        return;
    m_sPopupNeeded = 0;
    if (m_bLeaving)
        return;
    if (m_bPopupFired)
    {
        appPrint("Dismissing Disconnect popup in menu: %s because popup already fired\n", GetName());
        return;
    }
    m_bPopupFired = 1;
    m_nPendingAction = action;

    const unsigned short* text = GetStringShort(textId);
    m_wText[0] = 0;
    if (text && textId == kTextLeft)
    {
        // The player's name, widened from 8-bit and bounded; the pack's text is
        // used as a format only when it takes exactly that one string.
        unsigned short name[CarSetup::kPlayerNameSize] = {};
        const char* narrow = g_pMainGameClass ? g_pMainGameClass->m_carSetups[0].m_szPlayerName : "";
        int i = 0;
        for (; i < CarSetup::kPlayerNameSize - 1 && narrow[i]; ++i)
            name[i] = static_cast<unsigned char>(narrow[i]);
        name[i] = 0;
        FormatWithString(m_wText, Capacity(m_wText), text, name);
    }
    else if (text)
    {
        strlcpy(m_wText, text, Capacity(m_wText));
    }
    if (m_pOwner)
    {
        m_pOwner->SetText(m_pDisconnectedText.get_ptr(), UTF16ToUTF8(m_wText).c_str(), false);
        if (m_pDisconnectedPopup)
            m_pOwner->GotoFrame(m_pDisconnectedPopup.get_ptr(), "Show", true);
    }
    appPrint("FirePopup Disconnect popup in menu: %s\n", GetName());
}

void DisconnectableMenuBase::OnEvent(RenderFX::Event& event)
{
    if (event.type == RenderFX::CLICKED && m_nPendingAction != ACTION_NONE && event.name && m_pDisconnectedOk &&
        std::strcmp(event.name, m_pDisconnectedOk->get_name().c_str()) == 0)
    {
        m_bPopupFired = 0;
        const bool online = MPType() == Game::MP_ONLINE;
        char path[kPathSize];
        if (m_nPendingAction == ACTION_MULTIPLAYER_MENU || (m_nPendingAction == ACTION_BACK && !online))
        {
            std::snprintf(path, sizeof(path), "_root.%s.btnMultiplayerMain", GetName());
            if (m_pOwner)
                m_pOwner->GotoFrame(path, "Clicked", true);
            m_bLeaving = 1;
            if (!online)
                DropConnection();
        }
        else if (m_nPendingAction == ACTION_BACK)
        {
            std::snprintf(path, sizeof(path), "_root.%s.btnOnlineMain", GetName());
            if (m_pOwner)
                m_pOwner->GotoFrame(path, "Clicked", true);
            m_bLeaving = 1;
        }
        else
        {
            m_bLeaving = 0;
        }
    }
    AbstractMenu::OnEvent(event);
}
