#include "platform/UdpSocketLayer.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform
{
namespace
{

sockaddr_in ToSockaddr(const UdpEndpoint& e)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(e.port);
    a.sin_addr.s_addr = htonl(e.address);
    return a;
}

bool SetFlag(int socket, int option)
{
    const int on = 1;
    return setsockopt(socket, SOL_SOCKET, option, &on, sizeof(on)) == 0;
}

class LinuxUdpSockets final : public UdpSocketLayer
{
public:
    int Open() override
    {
        const int s = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        return s < 0 ? -1 : s;
    }

    bool Bind(int socket, const UdpEndpoint& local) override
    {
        if (socket < 0)
            return false;
        const sockaddr_in a = ToSockaddr(local);
        return bind(socket, reinterpret_cast<const sockaddr*>(&a), sizeof(a)) == 0;
    }

    bool EnableBroadcast(int socket) override { return socket >= 0 && SetFlag(socket, SO_BROADCAST); }

    bool EnableAddressReuse(int socket) override { return socket >= 0 && SetFlag(socket, SO_REUSEADDR); }

    int SendTo(int socket, const void* data, int length, const UdpEndpoint& to) override
    {
        if (socket < 0 || length < 0 || (!data && length > 0))
            return -1;
        const sockaddr_in a = ToSockaddr(to);
        ssize_t n;
        do
            n = sendto(socket, data, static_cast<size_t>(length), MSG_DONTWAIT | MSG_NOSIGNAL,
                       reinterpret_cast<const sockaddr*>(&a), sizeof(a));
        while (n < 0 && errno == EINTR);
        return n < 0 ? -1 : static_cast<int>(n);
    }

    int Poll(int socket) override
    {
        if (socket < 0)
            return -1;
        pollfd p{};
        p.fd = socket;
        p.events = POLLIN;
        int r;
        do
            r = poll(&p, 1, 0);
        while (r < 0 && errno == EINTR);
        if (r < 0 || (p.revents & POLLNVAL))
            return -1;
        return (r > 0 && (p.revents & (POLLIN | POLLERR))) ? 1 : 0;
    }

    int ReceiveFrom(int socket, void* buffer, int capacity, UdpEndpoint* from) override
    {
        if (socket < 0 || capacity < 0 || (!buffer && capacity > 0))
            return -1;
        sockaddr_in a{};
        socklen_t alen = sizeof(a);
        // MSG_TRUNC: the result is the datagram's real length, so a cut one is seen.
        ssize_t n;
        do
            n = recvfrom(socket, buffer, static_cast<size_t>(capacity), MSG_DONTWAIT | MSG_TRUNC,
                         reinterpret_cast<sockaddr*>(&a), &alen);
        while (n < 0 && errno == EINTR);
        if (n < 0)
            return -1;
        if (from)
        {
            from->address = a.sin_family == AF_INET ? ntohl(a.sin_addr.s_addr) : 0;
            from->port = a.sin_family == AF_INET ? ntohs(a.sin_port) : 0;
        }
        return static_cast<int>(n);
    }

    void Close(int socket) override
    {
        if (socket >= 0)
            close(socket);
    }

    bool GetHostName(char* out, int size) override
    {
        if (!out || size < 1)
            return false;
        std::memset(out, 0, static_cast<size_t>(size));
        // gethostname need not terminate a name that fills the buffer.
        const bool ok = gethostname(out, static_cast<size_t>(size - 1)) == 0;
        out[size - 1] = '\0';
        if (!ok)
            out[0] = '\0';
        return ok;
    }
};

} // namespace

UdpSocketLayer& SystemUdpSockets()
{
    static LinuxUdpSockets s_sockets;
    return s_sockets;
}

} // namespace platform
