// The device's IPv4 network interfaces, for showing or announcing its address.
#pragma once

#include <cstdint>

namespace platform
{

struct Ipv4Interface
{
    char name[16];    // zero-terminated, e.g. "eth0" or the alias "eth0:1"
    uint32_t address; // host byte order
    bool up;          // IFF_UP of the interface (an alias: of its base interface)
};

// Fills out with up to capacity IPv4 interfaces in the system's order: their
// count, or -1 when the list cannot be read.
int ListIpv4Interfaces(Ipv4Interface* out, int capacity);

} // namespace platform
