// The IPv4 TCP sockets of the online services (the online client's sockets, the
// lobby connection, the promotion downloader), behind one small interface so
// that engine code never includes socket headers.
//
// Descriptors are plain ints, -1 for none; the caller closes what it opened or
// accepted. A failing call returns -1 (or false) with errno set by the system
// call it made, so callers can trace the cause. No call ever raises SIGPIPE:
// every send uses MSG_NOSIGNAL, so a peer that has gone only makes the send fail
// (EPIPE or ECONNRESET). Readiness is asked with poll, so descriptors above 1023
// are fine. Interrupted system calls are restarted inside the layer.
//
// Two ways to connect:
// - polled (the frame thread): SetNonBlocking(true), StartConnect, then Poll for
//   kWritable with a zero time-out once per frame and PendingError once it is
//   ready; the caller keeps the time;
// - blocking but bounded (a worker thread): Connect with a time-out, then
//   SetTimeouts so that no later Send or Receive can hang for ever.
// Bind, EnableAddressReuse, LocalEndpoint and Close also take a descriptor of
// the UdpSocketLayer.
#pragma once

#include "platform/Ipv4Endpoint.h"

namespace platform
{

enum class TcpConnect
{
    kConnected,  // established at once (common on loopback)
    kInProgress, // EINPROGRESS: poll for kWritable, then read PendingError
    kFailed,     // refused at once; errno says why
};

enum class TcpWait
{
    kReadable, // data, the peer's close or an error is waiting
    kWritable, // the send buffer has room, or a connect has finished (either way)
};

class TcpSocketLayer
{
public:
    virtual ~TcpSocketLayer() = default;

    // A new blocking IPv4 stream socket (close-on-exec), or -1.
    virtual int Open() = 0;
    // Closes a descriptor; -1 does nothing.
    virtual void Close(int socket) = 0;
    // Sets (true) or clears (false) O_NONBLOCK, keeping the other flags.
    virtual bool SetNonBlocking(int socket, bool on) = 0;
    // SO_SNDTIMEO and SO_RCVTIMEO in ms (0 = wait for ever) of a blocking socket:
    // a Send or Receive that waits longer returns -1 with EAGAIN.
    virtual bool SetTimeouts(int socket, unsigned sendMs, unsigned receiveMs) = 0;
    // SO_REUSEADDR, for a listener that must bind its port again at once.
    virtual bool EnableAddressReuse(int socket) = 0;

    // Issues a connect and returns at once on a non-blocking socket (on a
    // blocking one it waits for the system's own time-out; use Connect there).
    virtual TcpConnect StartConnect(int socket, const Ipv4Endpoint& to) = 0;
    // The socket's pending error (SO_ERROR), which also clears it: 0 when none
    // (after StartConnect: connected), an errno value, -1 when it cannot be read.
    virtual int PendingError(int socket) = 0;
    // Connects and waits at most timeoutMs for the connection (poll); the
    // socket's blocking mode is the same afterwards. False on refusal, on any
    // error and on the time-out (errno ETIMEDOUT); the socket then stays open
    // but unusable: close it.
    virtual bool Connect(int socket, const Ipv4Endpoint& to, unsigned timeoutMs) = 0;

    // Waits at most timeoutMs (0 = only look) until the socket is ready: 1
    // ready (also when an error or hang-up is waiting, which the next call
    // reports), 0 not ready yet, -1 the descriptor cannot be polled (closed,
    // never opened, -1).
    virtual int Poll(int socket, TcpWait what, unsigned timeoutMs) = 0;
    // One send call: the bytes sent (possibly fewer than length) or -1.
    virtual int Send(int socket, const void* data, int length) = 0;
    // Sends everything, calling send again after a partial send: true when all
    // length bytes went out. On a blocking socket with a send time-out it gives
    // up when one call waits longer than that time-out.
    virtual bool SendAll(int socket, const void* data, int length) = 0;
    // One recv call: the bytes received (at most capacity), 0 when the peer has
    // closed the connection, -1 on error, on a time-out or (non-blocking) when
    // nothing is waiting (EAGAIN).
    virtual int Receive(int socket, void* buffer, int capacity) = 0;

    // Binds to the local endpoint (address 0: every interface; port 0: any free
    // port, read it back with LocalEndpoint).
    virtual bool Bind(int socket, const Ipv4Endpoint& local) = 0;
    virtual bool Listen(int socket, int backlog) = 0;
    // Takes one waiting connection: its new blocking descriptor (close-on-exec)
    // and, when peer is not null, the peer's endpoint; -1 when none could be
    // taken (on a non-blocking listener also when none is waiting).
    virtual int Accept(int socket, Ipv4Endpoint* peer) = 0;
    // The socket's own address and port (getsockname); false when unknown.
    virtual bool LocalEndpoint(int socket, Ipv4Endpoint* local) = 0;
};

// The process's real sockets. Lives for the whole process.
TcpSocketLayer& SystemTcpSockets();

// Makes the process ignore SIGPIPE (for code outside these layers that writes
// to pipes or sockets itself). Process-wide and permanent.
void IgnoreBrokenPipeSignal();

} // namespace platform
