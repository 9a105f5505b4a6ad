#include "NetRaceRig.h"

#include "NetDatagramWriter.h"
#include "car/CCar.h"
#include "car/CarControlNetwork.h"
#include "game/CSingleton.h"
#include "game/GS_Run.h"
#include "network/Packet.h"
#include "support/RecordingState.h"

#include <new>
#include <utility>

namespace scenetest
{

NetPhone::NetPhone(nettest::MemoryUdpNetwork& lan, int n, const std::string& name)
    : device(lan.AddHost(nettest::LanAddress(n), name)), net(device)
{
}

NetRace::NetRace(Game& g, const testsupport::TempFolders& folders, int count, int laps)
    : game(g), demo(g, folders, count, laps)
{
    // Every player races the demo car.
    for (CarSetup& setup : game.m_carSetups)
        setup.m_nCarIndex = 0;
    for (int i = 0; i < count; ++i)
        phones.push_back(
            std::make_unique<NetPhone>(lan, i + 1, i == 0 ? "host" : "client" + std::to_string(i)));
}

NetRace::~NetRace()
{
    for (auto& phone : phones)
    {
        As(*phone,
           [&]
           {
               game.ClearStateStack();
               game.FlushRemovedStates();
               delete game.m_pScene;
               game.m_pScene = nullptr;
           });
    }
    phones.clear();
}

void NetRace::Enter(NetPhone& p)
{
    m_pCurrent = &p;
    game.m_pNetworkManager = &p.net;
    game.m_pScene = p.scene;
    for (int i = 0; i < kStateStackSize; ++i)
        game.m_stateStack[i] = p.stack[i];
    game.m_nStateTop = p.top;
    game.m_nDelayedActions = 0;
    for (int s = 0; s < kCarSetupSlots; ++s)
        game.m_carSetups[s].m_bInUse = p.inUse[s];
    game.m_nOpponents = p.opponents;
    game.m_nMusicTrack = p.musicTrack;
    game.m_bNetworkInterrupted = p.networkInterrupted;
    game.m_nMPType = Game::MP_LOCAL;
    std::swap(*CSingleton<CGameSettings>::GetInstance(), p.settings);
}

void NetRace::Leave(NetPhone& p)
{
    p.scene = game.m_pScene;
    for (int i = 0; i < kStateStackSize; ++i)
    {
        p.stack[i] = game.m_stateStack[i];
        game.m_stateStack[i] = nullptr;
    }
    p.top = game.m_nStateTop;
    for (int i = 0; i < game.m_nDelayedActions; ++i)
        p.actions.push_back(game.m_delayedActions[i]);
    for (int s = 0; s < kCarSetupSlots; ++s)
        p.inUse[s] = game.m_carSetups[s].m_bInUse;
    p.opponents = game.m_nOpponents;
    p.musicTrack = game.m_nMusicTrack;
    p.networkInterrupted = game.m_bNetworkInterrupted;
    std::swap(*CSingleton<CGameSettings>::GetInstance(), p.settings);
    game.m_nStateTop = -1;
    game.m_nDelayedActions = 0;
    game.m_pNetworkManager = nullptr;
    game.m_pScene = nullptr;
    game.m_nMPType = Game::MP_NONE;
    m_pCurrent = nullptr;
}

void NetRace::As(NetPhone& phone, const std::function<void()>& f)
{
    if (m_pCurrent == &phone)
    {
        f();
        return;
    }
    NetPhone* outer = m_pCurrent;
    if (outer)
        Leave(*outer);
    Enter(phone);
    f();
    Leave(phone);
    if (outer)
        Enter(*outer);
}

void NetRace::Step(int dt)
{
    for (auto& p : phones)
    {
        if (p->running)
            p->net.Update(dt);
    }
    lan.Advance(dt);
    now += dt;
}

bool NetRace::Join(NetPhone& client)
{
    client.net.StartClient();
    if (!client.net.StartServerSearch(nullptr))
        return false;
    for (int i = 0; i < 100 && client.net.GetServerInfoCount() == 0; ++i)
        Step(kFrameMs);
    client.net.EndServerSearch();
    if (!client.net.ConnectToServer(0))
        return false;
    for (int i = 0; i < 600 && client.net.m_nState == NetworkManager::STATE_JOINING; ++i)
        Step(kFrameMs);
    return client.net.m_nState == NetworkManager::STATE_JOINED;
}

bool NetRace::Connect()
{
    NetPhone& host = Host();
    tools::NetGameInfoFields info;
    info.hostName = "host";
    info.players = static_cast<uint8_t>(phones.size());
    std::vector<uint8_t> bytes = tools::WriteNetGameInfo(info);
    if (!host.net.SetGameInfo(bytes.data(), static_cast<int>(bytes.size()), false))
        return false;
    host.net.SetMaxNumClient(info.limit - 1);
    if (!host.net.StartServer(true, true))
        return false;
    for (size_t i = 1; i < phones.size(); ++i)
    {
        if (!Join(*phones[i]) || phones[i]->net.m_nLocalPlayer != static_cast<int>(i))
            return false;
    }
    host.net.EndServerBroadcast();
    Step(kFrameMs);
    return true;
}

bool NetRace::Load()
{
    const int count = static_cast<int>(phones.size());
    bool ok = true;
    for (auto& phone : phones)
    {
        NetPhone& p = *phone;
        for (int s = 0; s < kCarSetupSlots; ++s)
            p.inUse[s] = s < count ? 1 : 0;
        p.opponents = count - 1;
        As(p,
           [&]
           {
               Scene* scene = new Scene();
               game.m_pScene = scene;
               const float kmh = p.driverKmh;
               scene->m_makeCarControl = [kmh](CarControlKind kind, CCar* car) -> CarControlBase*
               {
                   if (kind == CarControlKind::Network)
                       return new (std::nothrow) CarControlNetwork(car);
                   return new (std::nothrow) RoadFollower(car, kind, kmh);
               };
               if (scene->LoadSceneScripts(game.m_nTrackIndex, game.m_nTrackVariant) != 0 ||
                   scene->LoadScene(game.m_nTrackIndex, game.m_nTrackVariant, game.m_nWeather) !=
                       Scene::kLoadOk)
                   ok = false;
               game.PushState(new testsupport::RecordingState("race", &p.journal, STATE_KIND_RACE));
           });
    }
    return ok;
}

void NetRace::Frame(int dt)
{
    for (auto& phone : phones)
    {
        if (!phone->running)
            continue;
        As(*phone,
           [&]
           {
               game.m_nFrameTime = dt;
               game.UpdateNetwork(dt);
               gxGameState* state = game.CurrentState();
               if (!state || state->isKindOf(STATE_KIND_RACE))
               {
                   if (game.m_pScene)
                       game.m_pScene->Update(dt, true);
               }
               else
               {
                   state->Update(dt);
               }
               game.FlushRemovedStates();
           });
    }
    lan.Advance(dt);
    now += dt;
}

int NetRace::RunUntil(const std::function<bool()>& done, int maxFrames)
{
    for (int frames = 0; frames <= maxFrames; ++frames)
    {
        if (done())
            return frames;
        Frame();
    }
    return -1;
}

void NetRace::OpenPauseMenu(NetPhone& p)
{
    As(p,
       [&] {
           game.PushState(new testsupport::RecordingState("pause menu", &p.journal, STATE_KIND_INGAME_MENU));
       });
}

void NetRace::ResumeFromMenu(NetPhone& p)
{
    As(p,
       [&]
       {
           const int local = p.net.m_nLocalPlayer;
           Packet controls(0);
           controls.WriteU8(Scene::kMsgResumeControls);
           controls.WriteU8(static_cast<unsigned char>(local));
           p.scene->m_playerControls[local].Write(controls);
           p.net.SendPacket(&controls);
           Packet resume(0);
           resume.WriteU8(Scene::kMsgResume);
           resume.WriteU8(static_cast<unsigned char>(local));
           p.net.SendPacket(&resume);
           p.net.ResetLifeTime();
           p.net.m_bGamePaused = 0;
           p.net.m_bTakeMenu = 0;
           game.PopState();
       });
}

void NetRace::TouchPause(NetPhone& p)
{
    As(p,
       [&]
       {
           const int local = p.net.m_nLocalPlayer;
           Packet pause(0);
           pause.WriteU8(Scene::kMsgPause);
           pause.WriteU8(static_cast<unsigned char>(local));
           p.net.SendPacket(&pause);
           p.net.SetPauseLifeTime();
           if (p.net.IsServer())
           {
               p.net.m_bGamePaused = 1;
               game.PushDelayedAction(GS_Run::kActionOwnNetworkPause, 0);
               p.scene->m_nPausingPlayer = 0;
           }
       });
}

CCar* NetRace::OwnCar(NetPhone& phone) const
{
    return phone.scene ? phone.scene->GetPlayerCar() : nullptr;
}

CCar* NetRace::CarOf(NetPhone& phone, int player) const
{
    if (!phone.scene || player < 0 || player >= Scene::kMaxCars)
        return nullptr;
    const int car = phone.scene->m_carOfPlayer[player];
    return car >= 0 ? phone.scene->m_cars[car] : nullptr;
}

} // namespace scenetest
