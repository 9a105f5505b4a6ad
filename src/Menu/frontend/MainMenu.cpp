#include "Menu/frontend/MainMenu.h"

#include "Menu/MenuFX.h"
#include "Menu/frontend/ProfileSlots.h"
#include "app/AppLog.h"
#include "app/HostCalls.h"
#include "career/EventManager.h"
#include "career/StringManager.h"
#include "game/Game.h"
#include "network/NetworkManager.h"

#include <cstring>

static_assert(MainMenu::kLoggingOutState == NetworkManager::STATE_LOGGING_OUT, "the logout state");

namespace
{
constexpr const char* kMoreGamesButton = "btnMoreGames";
constexpr const char* kOnlineButton = "btnVornel";
constexpr const char* kCashClip = "_root.CurrentCash";
constexpr const char* kCashHidden = "Hide";
constexpr int kPromotionFromMainMenu = 0;
constexpr int kFirstLanguage = 1;
constexpr int kLastLanguage = 7;
constexpr int kKeptLanguage = 6; // the Korean edition passes language 6 as 6

bool NameHas(const RenderFX::Event& event, const char* part)
{
    return event.name && std::strstr(event.name, part) != nullptr;
}
} // namespace

MainMenu::MainMenu(const char* clipName) : AbstractMenu(clipName) {}

MainMenu::~MainMenu() = default;

int MainMenu::OnlinePageLanguage(int language, bool koreanEdition)
{
    if (language < kFirstLanguage || language > kLastLanguage)
        return -1;
    if (language == kKeptLanguage && koreanEdition)
        return kKeptLanguage;
    return language - 1;
}

void MainMenu::Create()
{
    appDebugLog(kTrackingTag, "the front end is built: the host sends its usage report");
    nativeRegisterGameTracking();
    AbstractMenu::Create();
    m_nCrtTrackSelection = -1;
    m_nMenuMusic = kMusic;
    ProfileSlots::WriteNoProfile(m_pOwner);
}

void MainMenu::GotFocus()
{
    if (g_pEventManager)
        g_pEventManager->m_nActiveEvent = -1;
    if (Game* game = g_pMainGameClass)
        game->m_nMPType = Game::MP_NONE;
    AbstractMenu::GotFocus();
    ReleaseConnection();
    if (!m_pOwner)
        return;
    m_pOwner->SetMember("_root", "InCareer", "false");
    m_pOwner->GotoFrame(kCashClip, kCashHidden, true);
    ProfileSlots::WriteNoProfile(m_pOwner);
}

void MainMenu::Update()
{
    ReleaseConnection();
}

void MainMenu::ReleaseConnection()
{
    Game* game = g_pMainGameClass;
    NetworkManager* net = game ? game->m_pNetworkManager : nullptr;
    if (!net)
    {
        m_bLogoutSeen = false;
        return;
    }
    if (net->m_nState == NetworkManager::STATE_LOGGING_OUT)
    {
        // The logout finishes before the connection is dropped.
        if (!m_bLogoutSeen)
            appDebugLog(kLogTag, kLoggingOutLine);
        m_bLogoutSeen = true;
        return;
    }
    m_bLogoutSeen = false;
    game->m_pNetworkManager = nullptr;
    delete net;
}

void MainMenu::OnEvent(RenderFX::Event& event)
{
    if (event.type == RenderFX::CLICKED)
    {
        Game* game = g_pMainGameClass;
        if (NameHas(event, kMoreGamesButton))
        {
            appDebugLog(kPromotionTag, "the promotion screen is asked for");
            if (game)
                game->m_bOpenXPR = 1;
            nativeOpenXPR(kPromotionFromMainMenu);
            appDebugLog(kPromotionTag, "the host opens the promotion screen");
        }
        else if (NameHas(event, kOnlineButton))
        {
            const int language = game && game->m_pStringManager ? game->m_pStringManager->GetLanguage() : 0;
            const int code = OnlinePageLanguage(language, USE_KR_LANG == 1);
            if (code >= 0)
                nativeMyOpenDalvo(code);
            else
                appPrint("the online page is not opened: language %d is none of the game's", language);
        }
    }
    AbstractMenu::OnEvent(event);
}
