#include "platform/UdpSocketLayer.h"

#include "platform/linux/SocketCommon.h"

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

using linuxsock::SetFlag;
using linuxsock::ToSockaddr;

class LinuxUdpSockets final : public UdpSocketLayer
{
public:
    int Open() override
    {
        const int s = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        return s < 0 ? -1 : s;
    }

    bool Bind(int socket, const UdpEndpoint& local) override { return linuxsock::BindTo(socket, local); }

    bool EnableBroadcast(int socket) override { return SetFlag(socket, SO_BROADCAST); }

    bool EnableAddressReuse(int socket) override { return SetFlag(socket, SO_REUSEADDR); }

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
        const int events = linuxsock::PollOne(socket, POLLIN, 0);
        if (events < 0)
            return -1;
        return (events & (POLLIN | POLLERR)) ? 1 : 0;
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
            *from = linuxsock::FromSockaddr(a);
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
