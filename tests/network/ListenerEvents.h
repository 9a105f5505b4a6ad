// The race scene's stand-in for the network tests and the peer driver: a
// listener that turns every notification into one line of text ("connect 2",
// "error 3", "packet 25 from 1 value 7", ...), kept in order and optionally
// echoed.
#pragma once

#include "network/InRaceMenuControl.h"
#include "network/NetworkListener.h"

#include <functional>
#include <string>
#include <vector>

class NetworkManager;

namespace nettest
{

class ListenerEvents : public NetworkListener, public InRaceMenuControl
{
public:
    void HandlePacket(Packet* packet) override;
    void OnUserConnect(int slot) override { Add("connect " + std::to_string(slot)); }
    void OnUserDisconnect(int slot) override { Add("disconnect " + std::to_string(slot)); }
    void OnUserInfoSet(int slot) override { Add("info " + std::to_string(slot)); }
    void OnUserStatusSet(int slot) override { Add("status " + std::to_string(slot)); }
    void OnGameInfoSet() override { Add("gameinfo"); }
    void OnGameStart() override { Add("gamestart"); }
    void OnServerListChange() override { Add("serverlist"); }
    void OnNetworkError(int code) override { Add("error " + std::to_string(code)); }
    void ServerTakeIGMControl() override { Add("takemenu"); }

    bool Has(const std::string& line) const;
    int Count(const std::string& line) const;
    // The values of the game messages of that type, in arrival order.
    std::vector<uint32_t> Values(int type) const;

    std::vector<std::string> lines;
    std::function<void(const std::string&)> echo; // called for each new line when set

private:
    void Add(const std::string& line);
    struct Received
    {
        int type;
        uint32_t value;
    };
    std::vector<Received> m_received;
};

// What the frame does each frame: the manager's update, then every received
// game message handed to the registered listener and freed.
void UpdateLikeTheFrame(NetworkManager& net, int dtMs);

} // namespace nettest
