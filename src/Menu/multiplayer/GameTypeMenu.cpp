#include "Menu/multiplayer/GameTypeMenu.h"

#include "Menu/MenuFX.h"
#include "Menu/multiplayer/DisconnectableMenuBase.h"
#include "app/AppLog.h"
#include "app/AppShell.h"
#include "app/HostCalls.h"
#include "career/DeviceConfig.h"
#include "game/Game.h"
#include "network/NetworkManager.h"

#include <cstring>

namespace
{
constexpr const char* kBluetoothButtons[] = {"GameTypeMenu.btnWireless", "GameTypeMenu.btnBluetooth",
                                             "GameTypeMenu.btnOnline"};
constexpr const char* kPlainButtons[] = {"GameTypeMenu.btnWireless2", "GameTypeMenu.btnOnline2"};

struct TypeButton
{
    const char* name;
    int type;
};
constexpr TypeButton kTypeButtons[] = {
    {"btnOnline", Game::MP_ONLINE},       {"btnOnline2", Game::MP_ONLINE},    {"btnWireless", Game::MP_LOCAL},
    {"btnWireless2", Game::MP_LOCAL},     {"btnBluetooth", Game::MP_BLUETOOTH},
};
} // namespace

GameTypeMenu::GameTypeMenu(const char* clipName) : AbstractMenu(clipName) {}

GameTypeMenu::~GameTypeMenu() = default;

bool GameTypeMenu::HasBluetoothLayout(bool bluetoothAvailable, int deviceType)
{
    return bluetoothAvailable && deviceType != 1 && deviceType != 2;
}

int GameTypeMenu::TypeOfButton(const char* name)
{
    if (!name)
        return Game::MP_NONE;
    for (const TypeButton& b : kTypeButtons)
        if (std::strcmp(b.name, name) == 0)
            return b.type;
    return Game::MP_NONE;
}

void GameTypeMenu::GotFocus()
{
    SetFinalOrientation(Orientation);
    AbstractMenu::GotFocus();
    DisconnectableMenuBase::m_sPopupNeeded = 0;
    Game* game = g_pMainGameClass;
    if (m_pOwner)
    {
        m_pOwner->SetMember("_root", "InCareer", "false");
        m_pOwner->GotoFrame("_root.CurrentCash", "Hide", false);
        for (const char* b : kBluetoothButtons)
            m_pOwner->GotoFrame(b, "Show", true);
        for (const char* b : kPlainButtons)
            m_pOwner->GotoFrame(b, "Show", true);
        const bool bluetooth = HasBluetoothLayout(game && game->m_bBluetoothAvailable, DeviceConfig::s_DeviceType);
        for (const char* b : kBluetoothButtons)
            m_pOwner->SetVisible(b, bluetooth);
        for (const char* b : kPlainButtons)
            m_pOwner->SetVisible(b, !bluetooth);
        if (nativeGet_PhoneManufacturer() == 0)
        {
            m_pOwner->SetVisible("GameTypeMenu.btnWireless", false);
            m_pOwner->SetVisible("GameTypeMenu.btnWireless2", false);
        }
    }
    if (!game || !game->m_pNetworkManager)
        return;
    NetworkManager* net = game->m_pNetworkManager;
    if (net->m_nState == NetworkManager::STATE_LOGGING_OUT || net->m_nState == NetworkManager::STATE_CLIENT_READY)
    {
        appPrint("LOGGIN OUT");
        net->CloseConnection();
    }
    else
    {
        game->DeleteNetworkManager();
    }
}

void GameTypeMenu::Update() {}

void GameTypeMenu::OnEvent(RenderFX::Event& event)
{
    if (event.type == RenderFX::RELEASE)
    {
        const int type = TypeOfButton(event.name);
        if (type != Game::MP_NONE && g_pMainGameClass)
        {
            g_pMainGameClass->m_nMPType = type;
            g_pMainGameClass->CreateNetworkManager();
        }
    }
    AbstractMenu::OnEvent(event);
}
