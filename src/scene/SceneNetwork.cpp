// The scene's part of a multiplayer race: the loading and latency hand-shake
// of the start, the messages the race director sends, and the notices of
// players who leave. The in-race messages themselves belong to the network
// code, which reaches the scene as its network listener.
#include "scene/Scene.h"

#include "Menu/MenuFX.h"
#include "career/StringManager.h"
#include "career/str_utils.h"
#include "game/Game.h"
#include "network/NetworkManager.h"
#include "network/Packet.h"

#include <cmath>

namespace
{
constexpr int kMsgStart = 14;
constexpr int kMsgStartDelays = 18;
constexpr int kContinueText = 67820;
constexpr const char* kContinueButton = "HUD.btnTouchContinue.touch";
constexpr const char* kContinueField = "HUD.btnTouchContinue.touch.text.txtPosition";
} // namespace

int Scene::TrimmedLatency(const int (&samples)[kLatencySamples])
{
    long long sum = 0;
    for (int s : samples)
        sum += s;
    const long long mean = sum / kLatencySamples;
    long long squares = 0;
    for (int s : samples)
        squares += (s - mean) * (s - mean);
    const float deviation = std::sqrt(static_cast<float>(squares / kLatencySamples));
    long long kept = 0;
    int count = 0;
    for (int s : samples)
    {
        if (std::fabs(static_cast<float>(s - mean)) <= deviation)
        {
            kept += s;
            ++count;
        }
    }
    // Without a sample inside one deviation the plain mean stands.
    return static_cast<int>(count > 0 ? kept / count : mean);
}

void Scene::UpdateNetwork(int dt)
{
    for (LatencyRecord& record : m_latency)
    {
        const int counter = record.m_nPingCounter;
        if (counter > 0 && counter <= kLatencySamples)
            record.m_samples[counter - 1] += dt;
    }
}

void Scene::OnUserDisconnect(int player)
{
    if (m_bLoading)
    {
        if (m_nPendingDisconnections < kMaxCars)
            m_pendingDisconnections[m_nPendingDisconnections++] = player;
        return;
    }
    m_bDisconnectNotice = 1;
}

void Scene::OnNetworkError(int code)
{
    m_nNetworkError = code;
    m_bDisconnectNotice = 1;
}

void Scene::SendTypeOnly(int type)
{
    if (!m_pNetworkManager)
        return;
    Packet message(0);
    message.WriteU8(static_cast<unsigned char>(type));
    m_pNetworkManager->SendPacket(&message);
}

void Scene::ServerLoadingHandshake()
{
    auto showContinue = [&]()
    {
        MenuFX* hud = m_pGame ? m_pGame->m_pHudFX : nullptr;
        if (!hud)
            return;
        hud->SetVisible(kContinueButton, true);
        if (const unsigned short* text = GetStringShort(kContinueText))
        {
            char utf8[256];
            ConvertUnicodeToUTF8(utf8, text, static_cast<int>(sizeof utf8));
            hud->SetText(kContinueField, utf8, false);
        }
    };
    auto every = [&](auto test)
    {
        for (int s = 0; s < kMaxCars; ++s)
        {
            if (m_pNetworkManager->IsPlayerActive(s) && !test(m_latency[s]))
                return false;
        }
        return true;
    };
    if (!m_bAllLoaded)
    {
        if (!every([](const LatencyRecord& r) { return r.m_bLoaded != 0; }))
            return;
        SendTypeOnly(kMsgStart);
        showContinue();
        m_bAllLoaded = 1;
    }
    if (!m_bAllControls)
    {
        if (!every([](const LatencyRecord& r) { return r.m_bControlReceived != 0; }))
            return;
        Packet message(0);
        message.WriteU8(kMsgStart);
        for (int s = 0; s < kMaxCars; ++s)
        {
            if (!m_pNetworkManager->IsPlayerActive(s))
                continue;
            message.WriteU8(static_cast<unsigned char>(s));
            message.WriteBuffer(m_playerControls[s], kNetCarControlBytes);
        }
        m_pNetworkManager->SendPacket(&message);
        showContinue();
        m_bAllControls = 1;
    }
}

void Scene::SendStartDelays()
{
    Packet message(0);
    message.WriteU8(kMsgStartDelays);
    for (int s = 1; s < kMaxCars; ++s)
    {
        if (!m_pNetworkManager->IsPlayerActive(s))
            continue;
        message.WriteU8(static_cast<unsigned char>(s));
        message.WriteU16(static_cast<unsigned short>(m_nMaxLatency - m_latency[s].m_nLatency));
    }
    m_pNetworkManager->SendPacket(&message);
}
