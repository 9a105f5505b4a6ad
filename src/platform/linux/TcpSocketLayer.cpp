#include "platform/TcpSocketLayer.h"

#include "platform/linux/SocketCommon.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/time.h>
#include <unistd.h>

namespace platform
{
namespace
{

timeval ToTimeval(unsigned ms)
{
    timeval t{};
    t.tv_sec = static_cast<time_t>(ms / 1000u);
    t.tv_usec = static_cast<suseconds_t>((ms % 1000u) * 1000u);
    return t;
}

class LinuxTcpSockets final : public TcpSocketLayer
{
public:
    int Open() override
    {
        const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        return s < 0 ? -1 : s;
    }

    void Close(int socket) override
    {
        if (socket >= 0)
            close(socket);
    }

    bool SetNonBlocking(int socket, bool on) override
    {
        if (socket < 0)
        {
            errno = EBADF;
            return false;
        }
        const int flags = fcntl(socket, F_GETFL);
        if (flags < 0)
            return false;
        const int wanted = on ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
        return wanted == flags || fcntl(socket, F_SETFL, wanted) == 0;
    }

    bool SetTimeouts(int socket, unsigned sendMs, unsigned receiveMs) override
    {
        const timeval send = ToTimeval(sendMs);
        const timeval receive = ToTimeval(receiveMs);
        return socket >= 0 && setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &send, sizeof(send)) == 0 &&
               setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &receive, sizeof(receive)) == 0;
    }

    bool EnableAddressReuse(int socket) override { return linuxsock::SetFlag(socket, SO_REUSEADDR); }

    TcpConnect StartConnect(int socket, const Ipv4Endpoint& to) override
    {
        if (socket < 0)
        {
            errno = EBADF;
            return TcpConnect::kFailed;
        }
        const sockaddr_in a = linuxsock::ToSockaddr(to);
        if (connect(socket, reinterpret_cast<const sockaddr*>(&a), sizeof(a)) == 0)
            return TcpConnect::kConnected;
        // An interrupted connect goes on in the background, like one in progress.
        if (errno == EINPROGRESS || errno == EINTR)
            return TcpConnect::kInProgress;
        return TcpConnect::kFailed;
    }

    int PendingError(int socket) override
    {
        int error = 0;
        socklen_t length = sizeof(error);
        if (socket < 0 || getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
            return -1;
        return error;
    }

    bool Connect(int socket, const Ipv4Endpoint& to, unsigned timeoutMs) override
    {
        if (socket < 0)
        {
            errno = EBADF;
            return false;
        }
        const int flags = fcntl(socket, F_GETFL);
        if (flags < 0 || !SetNonBlocking(socket, true))
            return false;
        bool connected = false;
        int error = 0;
        switch (StartConnect(socket, to))
        {
        case TcpConnect::kConnected:
            connected = true;
            break;
        case TcpConnect::kFailed:
            error = errno;
            break;
        case TcpConnect::kInProgress:
        {
            const int events = linuxsock::PollOne(socket, POLLOUT, static_cast<int>(timeoutMs));
            if (events == 0)
                error = ETIMEDOUT;
            else if (events < 0)
                error = errno;
            else
            {
                const int pending = PendingError(socket);
                connected = pending == 0;
                error = pending < 0 ? errno : pending;
            }
            break;
        }
        }
        fcntl(socket, F_SETFL, flags);
        if (!connected)
            errno = error;
        return connected;
    }

    int Poll(int socket, TcpWait what, unsigned timeoutMs) override
    {
        const short wanted = what == TcpWait::kReadable ? POLLIN : POLLOUT;
        const int events = linuxsock::PollOne(socket, wanted, static_cast<int>(timeoutMs));
        if (events < 0)
            return -1;
        return (events & (wanted | POLLERR | POLLHUP)) ? 1 : 0;
    }

    int Send(int socket, const void* data, int length) override
    {
        if (socket < 0 || length < 0 || (!data && length > 0))
        {
            errno = EINVAL;
            return -1;
        }
        ssize_t n;
        do
            n = send(socket, data, static_cast<size_t>(length), MSG_NOSIGNAL);
        while (n < 0 && errno == EINTR);
        return n < 0 ? -1 : static_cast<int>(n);
    }

    bool SendAll(int socket, const void* data, int length) override
    {
        const char* bytes = static_cast<const char*>(data);
        int sent = 0;
        while (sent < length)
        {
            const int n = Send(socket, bytes + sent, length - sent);
            if (n <= 0)
                return false;
            sent += n;
        }
        return length >= 0;
    }

    int Receive(int socket, void* buffer, int capacity) override
    {
        if (socket < 0 || capacity < 0 || (!buffer && capacity > 0))
        {
            errno = EINVAL;
            return -1;
        }
        ssize_t n;
        do
            n = recv(socket, buffer, static_cast<size_t>(capacity), 0);
        while (n < 0 && errno == EINTR);
        return n < 0 ? -1 : static_cast<int>(n);
    }

    bool Bind(int socket, const Ipv4Endpoint& local) override { return linuxsock::BindTo(socket, local); }

    bool Listen(int socket, int backlog) override { return socket >= 0 && listen(socket, backlog) == 0; }

    int Accept(int socket, Ipv4Endpoint* peer) override
    {
        if (socket < 0)
        {
            errno = EBADF;
            return -1;
        }
        sockaddr_in a{};
        socklen_t length = sizeof(a);
        int s;
        do
            s = accept4(socket, reinterpret_cast<sockaddr*>(&a), &length, SOCK_CLOEXEC);
        while (s < 0 && errno == EINTR);
        if (s < 0)
            return -1;
        if (peer)
            *peer = linuxsock::FromSockaddr(a);
        return s;
    }

    bool LocalEndpoint(int socket, Ipv4Endpoint* local) override
    {
        sockaddr_in a{};
        socklen_t length = sizeof(a);
        if (socket < 0 || !local || getsockname(socket, reinterpret_cast<sockaddr*>(&a), &length) != 0 ||
            a.sin_family != AF_INET)
            return false;
        *local = linuxsock::FromSockaddr(a);
        return true;
    }
};

} // namespace

TcpSocketLayer& SystemTcpSockets()
{
    static LinuxTcpSockets s_sockets;
    return s_sockets;
}

void IgnoreBrokenPipeSignal()
{
    struct sigaction ignore
    {
    };
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, nullptr);
}

} // namespace platform
