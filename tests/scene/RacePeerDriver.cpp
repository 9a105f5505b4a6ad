// One phone of a local-network race, driven by text commands, for the test
// that races two programs in network namespaces: a started Game on a headless
// context with the demo race in its asset folder, a NetworkManagerWLAN over
// the system's sockets, the scene of the race with the player's own car on a
// road-following driver (the scripted test driver) and the other players' cars
// on the game's network driver, all on a fake clock that moves only with
// "tick". One command per line on standard input, each answered by its output
// lines and "ok"; events are printed as "event <fake ms> <text>".
//
// Commands:
//   host <players>                 SetGameInfo (that many players), StartServer
//   search | join <index>          StartClient and StartServerSearch | ConnectToServer
//   list | state                   found servers | connection state and local index
//   go                             the host ends its broadcast (the race begins)
//   load <players> <km/h>          the race set-up of the players, the race loaded by the game
//   skip                           the player touches continue: message 16
//   tick <ms> [count]              frames as the game runs them in the race
//   race                           race state, then one line per car
//   quit
// Events: "race <state>" on every change of the race state, "action <n>" for
// every delayed action the race queues (carried out by nobody here).
//
// Started as "race_peer_driver online <service URL>" the phone plays online: a
// NetworkManagerOnline whose components talk to the service at that URL, and
// the commands
//   login <name> <password>        SendLogin
//   host <players>                 SetGameInfo, StartServer (a lobby)
//   search | join <index>          as above, in the lobby list
//   launch                         SetGameStart (the lobby starts the game)
// with "load" making an online race. Real time passes between the commands,
// so that the replies of the servers arrive; the game's clock moves only with
// "tick".
#include "SceneRaceRig.h"

#include "NetDatagramWriter.h"
#include "app/AppShell.h"
#include "app/HostBridge.h"
#include "car/CCar.h"
#include "car/CarControlNetwork.h"
#include "game/Game.h"
#include "lib/Orvalt/src/Online/Common/OrvaltSereverConfig.h"
#include "network/NetworkManagerOnline.h"
#include "network/NetworkManagerWLAN.h"
#include "platform/UdpSocketLayer.h"
#include "network/Packet.h"
#include "scene/Scene.h"
#include "support/EglContext.h"
#include "support/LogCapture.h"
#include "support/RecordingHostBridge.h"
#include "support/TempFolders.h"
#include "support/TestClock.h"

#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <new>
#include <sstream>
#include <string>

namespace
{

// The real online components, with the service configuration the driver
// was given in place of a fetched one.
class GivenServiceComponents : public OnlineComponentFactory
{
public:
    std::unique_ptr<OrvaltSereverConfig> MakeServerConfig() override { return nullptr; }
};

void UseService(const std::string& url)
{
    OrvaltSereverConfig::ResetStatics();
    OrvaltSereverConfig::s_urlMap["OstrelURL"] = url;
    OrvaltSereverConfig::s_urlMap["type"] = "1";
    OrvaltSereverConfig::s_urlMap["QVPHPVerNo"] = "3";
    OrvaltSereverConfig::s_isLoadConfig = 1;
    OrvaltSereverConfig::m_webConfig_ggi = 4242;
    std::strcpy(OrvaltSereverConfig::s_GameVersion, "1.0.2");
}

class RacePeer
{
public:
    explicit RacePeer(const std::string& serviceUrl)
    {
        appResetShellForTests();
        m_egl = std::make_unique<testsupport::EglContext>(800, 480);
        m_folders = std::make_unique<testsupport::TempFolders>();
        m_clock = std::make_unique<testsupport::TestClock>();
        m_log = std::make_unique<testsupport::LogCapture>();
        m_host = std::make_unique<testsupport::RecordingHostBridge>();
        SetHostBridge(m_host.get());
        m_game = new Game();
        g_pMainGameClass = m_game;
        m_ok = m_egl->Ok() && m_game->InitAppData() == 0;
        g_appAlive = 1;
        if (serviceUrl.empty())
        {
            m_pNet = std::make_unique<NetworkManagerWLAN>();
        }
        else
        {
            UseService(serviceUrl);
            m_online = true;
            m_pNet = std::make_unique<NetworkManagerOnline>(platform::SystemUdpSockets(), m_components);
        }
    }

    ~RacePeer()
    {
        // The manager is the program's, not the Game's.
        delete m_game->m_pScene;
        m_game->m_pScene = nullptr;
        m_game->m_pNetworkManager = nullptr;
        m_pNet.reset();
        m_demo.reset();
        delete m_game;
        appResetShellForTests();
        SetHostBridge(nullptr);
    }

    // False on "quit".
    bool Run(const std::string& line)
    {
        std::istringstream in(line);
        std::string command;
        in >> command;
        if (command == "quit")
            return false;
        if (!m_ok)
            std::printf("broken\n");
        else if (command == "login")
        {
            std::string name, password;
            in >> name >> password;
            Result(m_pNet->SendLogin(&name[0], &password[0]) == 1);
        }
        else if (command == "launch")
        {
            m_pNet->SetGameStart();
        }
        else if (command == "host")
        {
            int players = 2;
            in >> players;
            tools::NetGameInfoFields f;
            char account[NetPlayerSlot::kNameSize] = "host";
            if (m_online)
                m_pNet->CopyUsername(account, sizeof(account));
            f.hostName = account;
            f.players = static_cast<uint8_t>(players);
            std::vector<uint8_t> info = tools::WriteNetGameInfo(f);
            m_pNet->SetGameInfo(info.data(), static_cast<int>(info.size()), false);
            m_pNet->SetMaxNumClient(f.limit - 1);
            Result(m_pNet->StartServer(true, true));
        }
        else if (command == "search")
        {
            m_pNet->StartClient();
            Result(m_pNet->StartServerSearch(nullptr));
        }
        else if (command == "join")
        {
            int index = 0;
            in >> index;
            m_pNet->EndServerSearch();
            Result(m_pNet->ConnectToServer(index));
        }
        else if (command == "list")
        {
            std::printf("count %d\n", m_pNet->GetServerInfoCount());
        }
        else if (command == "state")
        {
            std::printf("state %d local %d\n", m_pNet->m_nState, m_pNet->m_nLocalPlayer);
        }
        else if (command == "go")
        {
            m_pNet->EndServerBroadcast();
        }
        else if (command == "load")
        {
            int players = 2;
            float kmh = 60.f;
            in >> players >> kmh;
            Result(Load(players, kmh));
        }
        else if (command == "skip")
        {
            if (Scene* scene = m_game->m_pScene)
            {
                scene->m_bIntroContinue = 1;
                Packet skip(0);
                skip.WriteU8(Scene::kMsgSkipIntro);
                m_pNet->SendPacket(&skip);
            }
        }
        else if (command == "tick")
        {
            int ms = 20, count = 1;
            in >> ms >> count;
            for (int i = 0; i < count; ++i)
                Frame(ms);
        }
        else if (command == "race")
        {
            PrintRace();
        }
        else if (!command.empty())
        {
            std::printf("unknown %s\n", command.c_str());
        }
        std::printf("ok\n");
        std::fflush(stdout);
        return true;
    }

private:
    static void Result(bool ok) { std::printf("result %d\n", ok ? 1 : 0); }

    bool Load(int players, float kmh)
    {
        m_demo = std::make_unique<scenetest::DemoRace>(*m_game, *m_folders, players, 1);
        for (int s = 0; s < kCarSetupSlots; ++s)
        {
            m_game->m_carSetups[s].m_bInUse = s < players ? 1 : 0;
            m_game->m_carSetups[s].m_nCarIndex = 0;
        }
        m_game->m_nMPType = m_online ? Game::MP_ONLINE : Game::MP_LOCAL;
        m_game->m_nOpponents = players - 1;
        m_game->m_pNetworkManager = m_pNet.get();
        // The game's race loading, step by step as the race loader runs it;
        // the scene made by the second step gets the test's drivers.
        const bool cancel = false;
        for (int step = 0; step < Game::kLoadGameSteps; ++step)
        {
            const int result = m_game->LoadGame(cancel, step);
            if (result != 0)
            {
                std::printf("load step %d failed %d\n", step, result);
                return false;
            }
            if (step == 1)
                m_game->m_pScene->m_makeCarControl = [kmh](CarControlKind kind, CCar* car) -> CarControlBase*
                {
                    if (kind == CarControlKind::Network)
                        return new (std::nothrow) CarControlNetwork(car);
                    return new (std::nothrow) scenetest::RoadFollower(car, kind, kmh);
                };
        }
        return m_game->m_bRaceLoaded != 0;
    }

    void Frame(int ms)
    {
        m_now += ms;
        m_clock->Advance(static_cast<uint32_t>(ms));
        m_game->m_nFrameTime = ms;
        if (m_game->m_pNetworkManager)
            m_game->UpdateNetwork(ms);
        else
            m_pNet->Update(ms);
        Scene* scene = m_game->m_pScene;
        if (!scene)
            return;
        scene->Update(ms, true);
        if (scene->m_nRaceState != m_nRaceState)
        {
            m_nRaceState = scene->m_nRaceState;
            std::printf("event %lld race %d\n", m_now, m_nRaceState);
        }
        for (int i = 0; i < m_game->m_nDelayedActions; ++i)
            std::printf("event %lld action %d\n", m_now, m_game->m_delayedActions[i].type);
        m_game->m_nDelayedActions = 0;
    }

    void PrintRace()
    {
        const Scene* scene = m_game->m_pScene;
        if (!scene)
            return;
        std::printf("race %d ranks", scene->m_nRaceState);
        for (int r = 0; r < scene->m_nCarCount; ++r)
            std::printf(" %d", scene->m_rankToCar[r]);
        std::printf("\n");
        for (int k = 0; k < scene->m_nCarCount; ++k)
        {
            const CCar* car = scene->m_cars[k];
            std::printf("car %d finished %d time %d rank %d\n", k, car ? car->m_bFinished : 0,
                        car ? car->m_nRaceTime : 0, car ? car->m_nRank : 0);
        }
    }

    std::unique_ptr<testsupport::EglContext> m_egl;
    std::unique_ptr<testsupport::TempFolders> m_folders;
    std::unique_ptr<testsupport::TestClock> m_clock;
    std::unique_ptr<testsupport::LogCapture> m_log;
    std::unique_ptr<testsupport::RecordingHostBridge> m_host;
    std::unique_ptr<scenetest::DemoRace> m_demo;
    GivenServiceComponents m_components;
    std::unique_ptr<NetworkManager> m_pNet;
    bool m_online = false;
    Game* m_game = nullptr;
    bool m_ok = false;
    long long m_now = 0; // the fake clock, ms
    int m_nRaceState = -1;
};

} // namespace

int main(int argc, char** argv)
{
    const std::string url = argc > 2 && std::string(argv[1]) == "online" ? argv[2] : "";
    RacePeer peer(url);
    std::string line;
    while (std::getline(std::cin, line))
        if (!peer.Run(line))
            break;
    return 0;
}
