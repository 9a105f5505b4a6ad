// The IPv4 UDP sockets of the local-network game, behind one small interface so
// that the engine never includes socket headers: the system implementation
// (platform/linux) and the in-memory network of the tests both provide it.
// Every call is non-blocking; descriptors are plain ints, -1 for none.
#pragma once

#include "platform/Ipv4Endpoint.h"

#include <cstdint>

namespace platform
{

// A datagram peer: the platform's IPv4 endpoint.
using UdpEndpoint = Ipv4Endpoint;

constexpr uint32_t kUdpAnyAddress = kIpv4AnyAddress;
constexpr uint32_t kUdpBroadcastAddress = kIpv4BroadcastAddress;

class UdpSocketLayer
{
public:
    virtual ~UdpSocketLayer() = default;

    // A new non-blocking IPv4 UDP socket, or -1. The caller closes it.
    virtual int Open() = 0;
    // Binds to the local endpoint; false leaves the socket open and unbound.
    virtual bool Bind(int socket, const UdpEndpoint& local) = 0;
    // SO_BROADCAST: needed before sending to the limited broadcast address.
    virtual bool EnableBroadcast(int socket) = 0;
    // SO_REUSEADDR: lets several sockets that all ask for it bind one port.
    virtual bool EnableAddressReuse(int socket) = 0;
    // Sends one datagram: the number of bytes sent, or -1.
    virtual int SendTo(int socket, const void* data, int length, const UdpEndpoint& to) = 0;
    // Zero-time-out readiness (poll, not select: descriptors may exceed 1023):
    // 1 a datagram is waiting, 0 none, -1 the socket cannot be polled.
    virtual int Poll(int socket) = 0;
    // Takes the next datagram: up to capacity bytes are copied into buffer and
    // the datagram's whole length is returned (more than capacity means it was
    // cut); -1 when nothing was received. from gets the sender.
    virtual int ReceiveFrom(int socket, void* buffer, int capacity, UdpEndpoint* from) = 0;
    virtual void Close(int socket) = 0;
    // The device's host name, always zero-terminated within size bytes; false
    // (and an empty text) when it cannot be read.
    virtual bool GetHostName(char* out, int size) = 0;
};

// The process's real sockets. Lives for the whole process.
UdpSocketLayer& SystemUdpSockets();

} // namespace platform
