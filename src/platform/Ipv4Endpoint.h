// An IPv4 address and port, the one form in which every socket layer of the
// platform (datagrams, streams, the resolver) names a peer.
#pragma once

#include <cstdint>

namespace platform
{

// Both in host byte order; the port is the number that appears on the wire (the
// implementations convert both with htonl and htons).
struct Ipv4Endpoint
{
    uint32_t address = 0; // 0 = any, 0xFFFFFFFF = limited broadcast, 0x7F000001 = 127.0.0.1
    uint16_t port = 0;    // 0 = any
};

constexpr uint32_t kIpv4AnyAddress = 0;
constexpr uint32_t kIpv4BroadcastAddress = 0xFFFFFFFFu;
constexpr uint32_t kIpv4Loopback = 0x7F000001u;

// Room for a dotted address with its terminator ("255.255.255.255").
constexpr int kDottedAddressSize = 16;

// Reads exactly four decimal parts 0..255 separated by '.', nothing before or
// after. False (and address untouched) for any other text, null included.
bool ParseDottedIpv4(const char* text, uint32_t* address);
// Writes the dotted form into out (at least kDottedAddressSize bytes).
void FormatDottedIpv4(uint32_t address, char* out);

} // namespace platform
