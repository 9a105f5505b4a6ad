// A network manager that connects nothing: players are active by a mask the
// test sets, and every message sent is kept (type byte first) for the test to
// read.
#pragma once

#include "network/NetworkManager.h"
#include "network/Packet.h"

#include <cstdint>
#include <vector>

namespace scenetest
{

class RecordingNetwork : public NetworkManager
{
public:
    RecordingNetwork(unsigned activeMask, int localPlayer, bool server) : m_activeMask(activeMask)
    {
        m_nLocalPlayer = localPlayer;
        m_bIsServer = server ? 1 : 0;
        m_nState = server ? STATE_HOSTING : STATE_JOINED;
    }

    bool IsPlayerActive(int slot) override { return slot >= 0 && slot < 32 && ((m_activeMask >> slot) & 1u); }
    int SendPacket(Packet* packet) override
    {
        const unsigned char* data = packet->GetData();
        sent.emplace_back(data, data + packet->GetLength());
        return 1;
    }
    // The messages of one type, in order.
    std::vector<std::vector<uint8_t>> Sent(int type) const
    {
        std::vector<std::vector<uint8_t>> out;
        for (const auto& m : sent)
            if (!m.empty() && m[0] == type)
                out.push_back(m);
        return out;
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

    unsigned m_activeMask;
    std::vector<std::vector<uint8_t>> sent;
};

} // namespace scenetest
