/*
 * Carries one request and its reply over a TCP socket on the calling thread. RunExchange resolves
 * the host, opens a Connection, sends the request, then alternates WaitReadable and Receive while
 * splitting the stream into head and body. One Deadline made at the start is handed to each stage,
 * so time spent in one is gone for the next. The name lookup alone runs on another thread, which
 * shares a reference-counted Lookup with the caller. Failures leave through Fail, which records
 * the cause.
 */
#include "promotion/src/download/XPRHttpExchange.h"

#include "platform/DetachedThread.h"
#include "platform/HostResolver.h"
#include "platform/Ipv4Endpoint.h"
#include "platform/TcpSocketLayer.h"
#include "promotion/src/download/XPRHttpReply.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace xpr
{

namespace
{
using Clock = std::chrono::steady_clock;

constexpr int kLookupTries = 3;
constexpr int kConnectAttempts = 6;
constexpr int kChunk = 512;
// The longest single poll, and so about the longest an abort raised during a wait goes unnoticed.
constexpr unsigned kSliceMs = 50;

// A lookup shared by the waiting caller and the thread that runs it: the
// caller may give up at its deadline, the thread then finishes alone.
struct Lookup
{
    // Guards done, ok and address. The name and the resolver are set before the thread starts and
    // only read after that.
    std::mutex lock;
    std::condition_variable finished;
    bool done = false;
    bool ok = false;
    uint32_t address = 0;
    std::string name;
    platform::HostResolver* resolver = nullptr;
};

void RunLookup(void* argument)
{
    // The argument is a heap-allocated shared_ptr. The holder frees that allocation, while the
    // copy keeps the Lookup alive to the end of the thread even if Resolve has already returned.
    std::unique_ptr<std::shared_ptr<Lookup>> holder(static_cast<std::shared_ptr<Lookup>*>(argument));
    std::shared_ptr<Lookup> lookup = *holder;
    uint32_t address = 0;
    // Runs without the lock. A timed wait must retake the mutex before it returns, so holding it
    // here would keep the caller past its deadline.
    const bool ok = lookup->resolver->ResolveIpv4(lookup->name.c_str(), &address);
    std::lock_guard<std::mutex> guard(lookup->lock);
    lookup->done = true;
    lookup->ok = ok;
    lookup->address = address;
    lookup->finished.notify_all();
}

class Deadline
{
public:
    // A negative time counts as zero, which gives a deadline that has already passed.
    explicit Deadline(int ms) : m_end(Clock::now() + std::chrono::milliseconds(ms > 0 ? ms : 0)) {}
    unsigned RemainingMs() const
    {
        // The cast cuts off fractions: with 0.6 ms left this gives 0 while Passed() is still
        // false. Callers that need a non-zero timeout therefore raise the result to 1.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(m_end - Clock::now()).count();
        return left > 0 ? static_cast<unsigned>(left) : 0;
    }
    bool Passed() const { return Clock::now() >= m_end; }
    Clock::time_point End() const { return m_end; }

private:
    Clock::time_point m_end;
};

// The address of the name within the deadline: dotted numbers at once,
// names through the current resolver on a worker thread.
bool Resolve(const char* name, const Deadline& deadline, uint32_t* address)
{
    if (platform::ParseDottedIpv4(name, address))
        return true;
    // A lookup that finishes without an address is tried again with a fresh Lookup; one that
    // outlasts the deadline ends the search at once.
    for (int attempt = 0; attempt < kLookupTries && !deadline.Passed(); ++attempt)
    {
        auto lookup = std::make_shared<Lookup>();
        lookup->name = name;
        lookup->resolver = &platform::CurrentHostResolver();
        auto* argument = new std::shared_ptr<Lookup>(lookup);
        if (!platform::StartDetachedThread(RunLookup, argument))
        {
            // No thread took the argument over, so it is still owned here.
            delete argument;
            return false;
        }
        std::unique_lock<std::mutex> guard(lookup->lock);
        // The predicate is tested before sleeping as well, so a result that arrives before the
        // wait begins is not missed, and a spurious wake does not count as one.
        if (!lookup->finished.wait_until(guard, deadline.End(), [&] { return lookup->done; }))
            return false;
        if (lookup->ok)
        {
            *address = lookup->address;
            return true;
        }
    }
    return false;
}

class Connection
{
public:
    // Runs on every way out of RunExchange once the Connection exists, so none of its returns has
    // to close the socket. m_fd may still be -1 here.
    ~Connection() { platform::SystemTcpSockets().Close(m_fd); }
    bool Open(const platform::Ipv4Endpoint& to, const Deadline& deadline)
    {
        platform::TcpSocketLayer& sockets = platform::SystemTcpSockets();
        for (int attempt = 0; attempt < kConnectAttempts && !deadline.Passed(); ++attempt)
        {
            // Each attempt uses a new socket, and the one from the failed attempt is closed first
            // so that retries do not pile up descriptors. Failing to get a socket at all is not
            // retried.
            sockets.Close(m_fd);
            m_fd = sockets.Open();
            if (m_fd < 0)
                return false;
            // One connect may use up all the time left, so further attempts happen only when a
            // connect fails early. The minimum of 1 covers the last fraction of a millisecond.
            if (sockets.Connect(m_fd, to, std::max(1u, deadline.RemainingMs())))
                return true;
        }
        return false;
    }
    int fd() const { return m_fd; }

private:
    int m_fd = -1;
};

enum class Wait
{
    kReady,
    kFailed,
    kAborted,
};

// Waits until the socket is readable, in slices, watching the flag and the deadline.
Wait WaitReadable(int fd, const XPRExchange& exchange, const Deadline& deadline)
{
    for (;;)
    {
        // Tested before the deadline and the poll, so a flag that is already set wins even when
        // data is waiting.
        if (exchange.abort && exchange.abort->load())
            return Wait::kAborted;
        const unsigned left = deadline.RemainingMs();
        if (left == 0)
            return Wait::kFailed;
        // With 20 ms left the poll lasts 20 ms, not 50, so the slice does not overrun the
        // deadline. A result of 0 means the slice ran out, and the loop tests everything again.
        const int ready = platform::SystemTcpSockets().Poll(fd, platform::TcpWait::kReadable, std::min(left, kSliceMs));
        if (ready < 0)
            return Wait::kFailed;
        if (ready > 0)
            return Wait::kReady;
    }
}

XPRExchangeResult Fail(XPRExchange& exchange, const char* cause)
{
    // Keeps the pointer, not a copy, so the cause must outlive the exchange; the callers pass
    // string literals.
    exchange.cause = cause;
    return XPRExchangeResult::kFailed;
}
} // namespace

XPRExchangeResult RunExchange(XPRExchange& exchange)
{
    // The results are cleared before the first check, so an early failure leaves nothing from an
    // earlier use of the same exchange.
    exchange.head.clear();
    exchange.bodyLength = 0;
    exchange.cause = "";
    const Deadline deadline(exchange.deadlineMs);
    if (!exchange.host || exchange.port <= 0 || exchange.port > 65535)
        return Fail(exchange, "no host");

    platform::Ipv4Endpoint to;
    to.port = static_cast<uint16_t>(exchange.port);
    if (!Resolve(exchange.host, deadline, &to.address))
        return Fail(exchange, deadline.Passed() ? "host lookup timed out" : "host lookup failed");
    Connection connection;
    if (!connection.Open(to, deadline))
        return Fail(exchange, deadline.Passed() ? "connect timed out" : "connect failed");

    platform::TcpSocketLayer& sockets = platform::SystemTcpSockets();
    // Both socket timeouts get the time left after the connect. The abort flag is not looked at
    // until the reading starts below.
    const unsigned sendMs = std::max(1u, deadline.RemainingMs());
    if (!sockets.SetTimeouts(connection.fd(), sendMs, sendMs) ||
        !sockets.SendAll(connection.fd(), exchange.request.data(), static_cast<int>(exchange.request.size())))
        return Fail(exchange, "send failed");

    bool headDone = false;
    uint8_t chunk[kChunk];
    for (;;)
    {
        const Wait wait = WaitReadable(connection.fd(), exchange, deadline);
        if (wait == Wait::kAborted)
        {
            exchange.cause = "aborted";
            return XPRExchangeResult::kAborted;
        }
        if (wait == Wait::kFailed)
            return Fail(exchange, "timed out");
        const int received = sockets.Receive(connection.fd(), chunk, kChunk);
        if (received < 0)
            return Fail(exchange, "receive failed");
        // The peer closed the stream. Whether the body is complete is not judged here; Fetch
        // compares it with Content-Length afterwards.
        if (received == 0)
            break;
        int used = 0;
        if (!headDone)
        {
            // The blank line may be split between two chunks, so the search backs up three bytes.
            // If 512 bytes are held and end in CR LF CR, it starts at 509; an LF as the next byte
            // gives end 4 and a head of 513 bytes.
            const size_t searchFrom = exchange.head.size() > 3 ? exchange.head.size() - 3 : 0;
            exchange.head.append(reinterpret_cast<const char*>(chunk), static_cast<size_t>(received));
            const int end = FindReplyHeadEnd(reinterpret_cast<const uint8_t*>(exchange.head.data()) + searchFrom,
                                             static_cast<int>(exchange.head.size() - searchFrom));
            if (end < 0)
            {
                // Tested after every chunk without a blank line, which keeps the head from growing
                // beyond the limit by more than one chunk.
                if (exchange.head.size() > static_cast<size_t>(kMaxReplyHead))
                    return Fail(exchange, "headers too long");
                continue;
            }
            const size_t headLength = searchFrom + static_cast<size_t>(end);
            // The chunk that completes the head may itself have carried it past the limit.
            if (headLength > static_cast<size_t>(kMaxReplyHead))
                return Fail(exchange, "headers too long");
            // The part of this chunk that belongs to the head. With 100 bytes held, 300 received
            // and a head of 250, 150 bytes lie beyond the head, so used is 150 and the other 150
            // start the body.
            used = received - static_cast<int>(exchange.head.size() - headLength);
            exchange.head.resize(headLength);
            headDone = true;
            // Returns before the body is touched, so a caller that wants the head alone may leave
            // the body buffer null.
            if (exchange.headOnly)
                return XPRExchangeResult::kDone;
        }
        const int rest = received - used;
        // Comparing with the space left keeps bodyLength within bodyCapacity and avoids a sum that
        // could overflow. A chunk that does not fit is refused whole.
        if (rest > exchange.bodyCapacity - exchange.bodyLength)
            return Fail(exchange, "body too long");
        std::copy(chunk + used, chunk + received, exchange.body + exchange.bodyLength);
        exchange.bodyLength += rest;
    }
    // Also reached when the peer closes without sending a byte.
    if (!headDone)
        return Fail(exchange, "no blank line after the headers");
    return XPRExchangeResult::kDone;
}

} // namespace xpr
