// The network manager for play over the online service (lobby and relay
// server). The online components are not connected yet: no account logs in,
// so the connection stays idle (state 0), the operations that need a logged-in
// account (state 7 and above) refuse, nothing is received and nothing leaves
// the device.
#pragma once

#include "network/NetworkManager.h"

class NetworkManagerOnline : public NetworkManager
{
public:
    NetworkManagerOnline();
    ~NetworkManagerOnline() override;

    void Update(int dtMs) override;
    bool StartServer(bool broadcast, bool joinable) override;
    bool StartServerBroadcast(bool, bool) override { return true; }
    bool EndServerBroadcast() override { return true; }
    // Sends the 2-byte message 6 and empties the slot.
    void DisconnectClient(int slot) override;
    void CopyClientName(int slot, char* out, int length) override;
    // Stores the description (at the length of its first setting) and, unless
    // quiet, sends message 5.
    bool SetGameInfo(unsigned char* info, int length, bool quiet) override;
    bool StartClient() override;
    bool StartServerSearch(char* filter) override;
    bool EndServerSearch() override;
    bool ConnectToServer(int serverIndex) override;
    // Only towards the relay server, which does not exist yet: -1.
    int SendData(void* frame, int length, int slot) override;
};
