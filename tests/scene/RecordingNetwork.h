// A network manager that connects nothing: players are active by a mask the
// test sets, every message sent is kept (type byte first) for the test to
// read, and the connection calls are journalled (then run as the base runs
// them).
#pragma once

#include "network/NetworkManager.h"
#include "network/Packet.h"

#include <cstdint>
#include <string>
#include <vector>

namespace scenetest
{

// Each journalled call is recorded before the base version runs, so an override that the base
// calls in turn appears after its caller. Sends report success, while starting, searching and
// connecting report failure and leave no trace in the journal.
class RecordingNetwork : public NetworkManager
{
public:
    RecordingNetwork(unsigned activeMask, int localPlayer, bool server) : m_activeMask(activeMask)
    {
        m_nLocalPlayer = localPlayer;
        // Role and state are set directly, as StartServer and ConnectToServer do nothing here.
        m_bIsServer = server ? 1 : 0;
        m_nState = server ? STATE_HOSTING : STATE_JOINED;
    }

    // Mask 5 makes slots 0 and 2 active. The range check keeps the shift within 32 bits. Nothing
    // in this class changes the mask, so a player stays active after a disconnect call until the
    // test clears the bit.
    bool IsPlayerActive(int slot) override { return slot >= 0 && slot < 32 && ((m_activeMask >> slot) & 1u); }
    int SendPacket(Packet* packet) override
    {
        const unsigned char* data = packet->GetData();
        // The bytes are copied, so they can be read after the sender's packet is gone.
        sent.emplace_back(data, data + packet->GetLength());
        return 1;
    }
    // The messages of one type, in order.
    std::vector<std::vector<uint8_t>> Sent(int type) const
    {
        std::vector<std::vector<uint8_t>> out;
        // Empty messages are skipped before their type byte is read.
        for (const auto& m : sent)
            if (!m.empty() && m[0] == type)
                out.push_back(m);
        return out;
    }

    int DisconnectAllClients(bool keepClients) override
    {
        calls.push_back(keepClients ? "DisconnectAllClients(true)" : "DisconnectAllClients(false)");
        return NetworkManager::DisconnectAllClients(keepClients);
    }
    int DisconnectFromServer() override
    {
        calls.push_back("DisconnectFromServer");
        return NetworkManager::DisconnectFromServer();
    }
    void CloseConnection() override
    {
        calls.push_back("CloseConnection");
        NetworkManager::CloseConnection();
    }
    void SetPlayerStatus(int slot, unsigned char status, bool force) override
    {
        // The status is written as a number, as in "SetPlayerStatus(2, 3)"; force is passed on but
        // not journalled.
        calls.push_back("SetPlayerStatus(" + std::to_string(slot) + ", " + std::to_string(status) + ")");
        NetworkManager::SetPlayerStatus(slot, status, force);
    }

    bool StartServer(bool, bool) override { return false; }
    bool StartServerBroadcast(bool, bool) override { return false; }
    bool EndServerBroadcast() override { return false; }
    void DisconnectClient(int) override {}
    void CopyClientName(int, char* out, int length) override
    {
        // The caller gets an empty, terminated name; a null or zero-length buffer is left alone.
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
    std::vector<std::string> calls;
};

} // namespace scenetest
