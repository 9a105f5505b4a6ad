// The network manager for play between phones on one local network, over IPv4
// UDP: a host broadcasts its game description, searching clients list the
// hosts they hear, a client joins with a join request and gets a player slot
// and a port of its own, and from then on the base's data frames travel between
// the host and each client over per-client sockets. Every socket call goes
// through a platform::UdpSocketLayer (the system's by default); every receive
// is polled with a zero time-out.
#pragma once

#include "network/NetworkManager.h"

namespace platform
{
class UdpSocketLayer;
struct Ipv4Endpoint;
using UdpEndpoint = Ipv4Endpoint;
} // namespace platform

// Whether the device has a local network to play on (always true here).
bool IsNetworkReachable();

class NetworkManagerWLAN : public NetworkManager
{
public:
    // The ports as they appear on the wire (the numbers phones already use).
    static constexpr int kDiscoveryPort = 54046; // host broadcasts to it, searching clients bind it
    static constexpr int kJoinPort = 28190;      // host binds it, clients send join requests to it
    static constexpr int kClientPort = 14367;    // a joining or joined client receives here
    static constexpr int kHostSlotPort = 14623;  // host receives from the client of slot i at this + 256 i
    static constexpr int kHostSlotPortStep = 256;
    static constexpr uint32_t kDiscoveryMagic = 19912;
    // Discovery datagram: type byte, 32-bit magic, NetGameInfo.
    static constexpr int kDiscoverySize = 44;
    // Join request: type byte and the 32-byte player name.
    static constexpr int kJoinRequestSize = 1 + NetPlayerSlot::kNameSize;
    static constexpr int kListRefreshMs = 2001; // the searching client notes a list change this often

    static int HostSlotPort(int slot) { return kHostSlotPort + kHostSlotPortStep * slot; }

    NetworkManagerWLAN();
    explicit NetworkManagerWLAN(platform::UdpSocketLayer& sockets); // not owned; outlives the manager
    ~NetworkManagerWLAN() override;

    void CloseConnection() override;
    void Update(int dtMs) override;
    bool StartServer(bool broadcast, bool joinable) override;
    bool StartServerBroadcast(bool broadcast, bool joinable) override;
    bool EndServerBroadcast() override;
    void DisconnectClient(int slot) override;
    int DisconnectAllClients(bool keepClients) override;
    void CopyClientName(int slot, char* out, int length) override;
    // The description without the magic in front, or null before one was set.
    unsigned char* GetGameInfo() override;
    bool SetGameInfo(unsigned char* info, int length, bool quiet) override;
    bool StartClient() override;
    bool StartServerSearch(char* filter) override;
    bool EndServerSearch() override;
    bool ConnectToServer(int serverIndex) override;
    int DisconnectFromServer() override;
    bool IsDataAvailable(int slot) override;
    // Takes only datagrams from the slot's peer address; anything else is
    // dropped (0).
    int GetDataToRecvPacket(int slot) override;
    int SendData(void* frame, int length, int slot) override;
    int UpdateServer(int dtMs) override;
    int UpdateClient(int dtMs) override;
    int UpdateClientConnecting(int dtMs) override;

    // Stores (or refreshes) the host heard at that address; false when the list
    // is full. The description is copied.
    bool AddServerInfoToList(unsigned long address, unsigned char* description, int length);
    void RemoveServerInfoFromList(int index);
    // A UDP socket, bound to address (0 any) and port when bind is set: its
    // descriptor, or -1 (nothing left open) on failure.
    int CreateSocket(unsigned long address, int port, bool bind);
    void UpdateServerBroadcast(int dtMs);
    // Handles the join socket's queued datagrams, at most
    // kMaxDatagramsPerUpdate per update.
    void UpdateServerConnectionRequest(int dtMs);
    void UpdateClientSearchingServer(int dtMs);

private:
    void CloseSocket(int& socket);
    // Closes the slot's sockets and empties it.
    void ResetSlot(int slot);
    void ResetAllSlots();
    int SendTo(int socket, const void* data, int length, uint32_t address, int port);
    // The join requests of the datagram in m_datagram, in turn.
    void HandleJoinDatagram(const platform::UdpEndpoint& from, int length);
    // A new client in the first free slot, or the full answer.
    void HandleJoin(const platform::UdpEndpoint& from, const unsigned char* name);
    // The slot of a client at that address answered again (its time left
    // restarts); a join as HandleJoin when no slot has that address.
    void HandleRepeatedJoin(const platform::UdpEndpoint& from, const unsigned char* name);
    void AnswerFull(const platform::UdpEndpoint& from, const char* failureText);
    void SendJoinRequest(int type, const char* failureText);

    platform::UdpSocketLayer& m_sockets;
    unsigned char m_datagram[kMaxDatagram]; // receive buffer of every socket
};
