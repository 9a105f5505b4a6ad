// libFuzzer target of the in-race messages a phone's scene receives. The first
// byte picks the role (bit 0: the host) and the local player (byte / 2 % 3) of
// a race of three cars without a track; the rest is a list of messages, each a
// sender byte, a length byte and the message. Every message goes to
// Scene::HandlePacket, followed by one network update of the scene. Whatever
// arrives, the cars keep finite targets and corrections, and the race state,
// the pausing player and the start delay stay in their ranges.
#include "car/CCar.h"
#include "car/CarControlNetwork.h"
#include "network/NetworkManager.h"
#include "network/Packet.h"
#include "scene/Scene.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace
{

constexpr int kCars = 3;

void Check(bool ok)
{
    if (!ok)
        std::abort();
}

bool Finite(const Vector3d& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Connected, three players; what is sent is only counted.
class CountingNetwork final : public NetworkManager
{
public:
    CountingNetwork(bool server, int local)
    {
        m_bIsServer = server ? 1 : 0;
        m_nLocalPlayer = local;
        m_nState = server ? STATE_HOSTING : STATE_JOINED;
    }
    bool IsPlayerActive(int slot) override { return slot >= 0 && slot < kCars; }
    int SendPacket(Packet* packet) override
    {
        sent += packet->GetLength() > 0 ? 1 : 0;
        return 1;
    }
    bool StartServer(bool, bool) override { return false; }
    bool StartServerBroadcast(bool, bool) override { return false; }
    bool EndServerBroadcast() override { return false; }
    void DisconnectClient(int) override {}
    void CopyClientName(int, char* out, int length) override
    {
        if (out && length > 0)
            out[0] = '\0';
    }
    bool SetGameInfo(unsigned char*, int, bool) override { return false; }
    bool StartClient() override { return false; }
    bool StartServerSearch(char*) override { return false; }
    bool EndServerSearch() override { return false; }
    bool ConnectToServer(int) override { return false; }
    int SendData(void*, int, int) override { return 0; }

    int sent = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const bool server = data[0] & 1;
    const int local = (data[0] >> 1) % kCars;
    CountingNetwork net(server, local);
    Scene scene;
    scene.m_pNetworkManager = &net;
    scene.m_nCarCount = kCars;
    scene.m_nPlayerCar = local;
    scene.m_bLoading = 0;
    for (int k = 0; k < kCars; ++k)
    {
        CCar* car = new CCar(&scene);
        car->m_nGear = 1;
        if (k != local)
            car->m_pUserControl = new CarControlNetwork(car);
        scene.m_cars[k] = car;
        scene.m_carOfPlayer[k] = static_cast<int8_t>(k);
    }
    size_t at = 1;
    while (at + 2 <= size)
    {
        const int sender = data[at];
        const size_t length = data[at + 1];
        at += 2;
        if (length == 0 || at + length > size)
            break;
        Packet message(0);
        message.SetData(data + at, static_cast<int>(length));
        message.SetSender(sender);
        at += length;
        scene.HandlePacket(&message);
        scene.UpdateNetwork(16);

        Check(scene.m_nRaceState >= Scene::kStateIntro && scene.m_nRaceState <= Scene::kStateReplay);
        Check(scene.m_nPausingPlayer >= -1 && scene.m_nPausingPlayer < Scene::kMaxCars);
        Check(scene.m_nStartDelay >= -1 && scene.m_nStartDelay <= 0xFFFF);
        for (int k = 0; k < kCars; ++k)
        {
            const CCar& car = *scene.m_cars[k];
            Check(Finite(car.m_targetPos) && Finite(car.m_netVel) && Finite(car.m_bodyVel));
            Check(std::isfinite(car.m_netYawRate) && std::isfinite(car.m_yawRate) &&
                  std::isfinite(car.m_steer));
            Check(car.m_nRaceTime >= 0);
            Check(scene.m_rankToCar[k] >= 0 && scene.m_rankToCar[k] < kCars);
        }
        for (const Scene::LatencyRecord& r : scene.m_latency)
            Check(r.m_nPingCounter >= -1 && r.m_nPingCounter <= Scene::kLatencySamples);
    }
    scene.m_pNetworkManager = nullptr;
    return 0;
}
