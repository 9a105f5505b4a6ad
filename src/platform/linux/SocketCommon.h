// Shared by the Linux socket layers: endpoint conversion and socket options.
#pragma once

#include "platform/Ipv4Endpoint.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

namespace platform
{
namespace linuxsock
{

inline sockaddr_in ToSockaddr(const Ipv4Endpoint& e)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(e.port);
    a.sin_addr.s_addr = htonl(e.address);
    return a;
}

// The endpoint of an IPv4 address; 0.0.0.0 port 0 for another family.
inline Ipv4Endpoint FromSockaddr(const sockaddr_in& a)
{
    Ipv4Endpoint e;
    if (a.sin_family == AF_INET)
    {
        e.address = ntohl(a.sin_addr.s_addr);
        e.port = ntohs(a.sin_port);
    }
    return e;
}

// Sets a boolean SOL_SOCKET option to 1.
inline bool SetFlag(int socket, int option)
{
    const int on = 1;
    return socket >= 0 && setsockopt(socket, SOL_SOCKET, option, &on, sizeof(on)) == 0;
}

inline bool BindTo(int socket, const Ipv4Endpoint& local)
{
    if (socket < 0)
        return false;
    const sockaddr_in a = ToSockaddr(local);
    return bind(socket, reinterpret_cast<const sockaddr*>(&a), sizeof(a)) == 0;
}

// Polls one descriptor for events, waiting at most timeoutMs (0 = only look;
// an interruption waits again for the whole time): the returned events (0 when
// none came), or -1 when the descriptor cannot be polled (POLLNVAL included).
inline int PollOne(int socket, short events, int timeoutMs)
{
    if (socket < 0)
        return -1;
    pollfd p{};
    p.fd = socket;
    p.events = events;
    int r;
    do
        r = poll(&p, 1, timeoutMs);
    while (r < 0 && errno == EINTR);
    if (r < 0 || (p.revents & POLLNVAL))
        return -1;
    return r == 0 ? 0 : p.revents;
}

} // namespace linuxsock
} // namespace platform
