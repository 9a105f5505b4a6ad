// One entry of the found-servers list of a searching client: a host heard on
// the local network, or a lobby listed by the online service.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ServerInfo
{
    static constexpr int kLifeTimeMs = 5000; // time left after the host was last heard

    int lobbyId = 0;                        // online only
    std::string lobbyName;                  // online only
    std::string addressText;                // online only
    uint32_t address = 0;                   // IPv4 address of the host, host byte order
    int timeLeft = 0;                       // ms; the entry counts as alive while above 0
    std::vector<unsigned char> description; // the host's NetGameInfo bytes
    int marker = -1;
    unsigned char active = 0;
};
