// One entry of the network manager's player table: the player's name, status
// and info blob that every peer keeps equal, and the link to that peer (its
// sockets, address and sequence numbers) that only the transports use.
#pragma once

#include "platform/UdpSocketLayer.h"

#include <string>
#include <vector>

struct NetPlayerSlot
{
    static constexpr int kNameSize = 32;

    // Empties the slot; the caller has closed its sockets.
    void Clear() { *this = NetPlayerSlot(); }
    // Forgets the player (name, status, info, time left, active) but keeps the
    // link fields (sockets, address, sequence numbers).
    void ClearPlayer()
    {
        timeLeft = 0;
        info.clear();
        for (char& c : name)
            c = '\0';
        status = 0;
        active = 0;
        lobbyEntry.clear();
    }

    int timeLeft = 0; // ms until the peer counts as gone
    int reserved = 0;
    std::vector<unsigned char> info;   // player info blob (a 48-byte UserInfo), empty when none
    int sendSocket = -1;               // local-network transport: -1 none
    int recvSocket = -1;               // local-network transport: -1 none
    platform::UdpEndpoint peer;        // the peer's IPv4 address and the port it is sent to; 0 none
    unsigned int lastReceived = 0;     // highest sequence number received from the peer
    unsigned int lastAcknowledged = 0; // highest sequence number the peer acknowledged
    char name[kNameSize] = {};         // zero-terminated
    int marker = -1;                   // 0 once a client was dropped
    int status = 0;                    // the low byte travels in messages: 2 not ready, 3 ready
    unsigned char active = 0;
    std::string lobbyEntry; // online: the second text of the lobby's entry of the player
};
