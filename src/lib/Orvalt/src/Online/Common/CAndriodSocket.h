// The online client's socket over the platform's TCP and UDP socket layers and
// its resolver, with the process-wide cache of four looked-up hosts.
//
// Lookups: GetHostByName answers from the cache at once; otherwise it starts
// one detached lookup thread for the socket and answers null until the result
// is known. The socket and its thread share one reference-counted lookup
// record, so destroying a socket never waits for a slow lookup and a lookup
// that ends after its socket is gone only fills the cache. At most one lookup
// thread runs per socket: a caller that gave up waiting (cleared
// m_nLookupBusy) and asks again waits for the same thread.
//
// Traces go to the log through QV_DEBUG_OUT: operation, errno, times and byte
// counts, never the bytes sent or received.
#pragma once

#include "lib/Orvalt/src/Online/Common/OrvaltSocket.h"

class CAndriodSocket : public OrvaltSocket
{
public:
    static constexpr int kHostCacheSize = 4;
    static constexpr int kMaxHostNameLength = 1023; // longer names are refused
    static constexpr uint32_t kConnectTimeoutMs = 30000;
    static constexpr int kBindPortTries = 64; // ports Bind tries, from the one asked for upwards

    // Copies host (null stays null); no descriptor, idle, empty reply.
    CAndriodSocket(const char* host, int port, OrvaltSocketObserver* observer);
    // Closes the descriptor and lets go of the lookup (without waiting for it).
    ~CAndriodSocket() override;

    // Nothing to prepare.
    void Init() {}

    // See OrvaltSocket. In short: 1 success / 0 failure where not said otherwise.
    int GetLocalIP(char* out) override;
    // The host's entry, or null while it is not known yet (a lookup is running
    // or has failed; the caller's 10 s window decides), for a null name and
    // for one longer than kMaxHostNameLength. A host beyond the cache's four is
    // served from this socket's lookup record, valid while the socket lives and
    // asks for that name.
    OrvaltHostEntry* GetHostByName(const char* name) override;
    // A new[] copy of the device's host name in *name (at most 255 characters):
    // 0, or -1 with *name null when the name cannot be read.
    int GetHostName(char** name) override;
    // A blocking TCP stream socket (any open one is closed first): 1, or 0 with
    // m_state 7.
    int CreateSocket() override;
    // errno of the last failed call.
    int GetLastError() override;
    // O_NONBLOCK on: 1, or 0 with the socket closed and m_state 7.
    int SetNonBlocking() override;
    // The polled connect, by m_nConnectStep: 1 in the one call in which the
    // connection is established (the socket is blocking again from then on), 0
    // in every other. Failures (a lookup still unknown kLookupTimeoutMs after it
    // began, a connect not established within kConnectTimeoutMs, any refused
    // step) close the socket, set m_state 7 and step 3. ConnectByName resolves
    // through GetHostByName and connects at m_nPort; Connect uses the stored
    // m_pHostEntry; ConnectTo takes a dotted address and its own port and has
    // no time-out.
    int Connect() override;
    int ConnectByName(const char* name) override;
    int ConnectTo(const char* address, int port) override;
    // Closes the descriptor if one is open: 1.
    int CloseSocket() override;
    // Zero-time-out readiness for reading (0) or writing (1): 1 ready, 0 not, -1
    // when no descriptor is open, for another flag, or when it cannot be polled.
    int Select(XSocketSelectFlag flag) override;
    // 1 when the last Select found this descriptor ready.
    int IsReadyForRW() override;
    // One send (never raises SIGPIPE) / one receive: bytes, 0 (receive: the peer
    // closed), or negative on error.
    int Send(const char* data, int length) override;
    int Recv(char* buffer, int size) override;

    // Datagram and server operations (nothing in the client uses them).
    // SO_REUSEADDR, then binds to the dotted address (null: every interface) at
    // port, else at the next ports up (kBindPortTries in all): the port bound
    // (read back, so port 0 gives the one the system chose), -1 when none.
    int Bind(const char* address, unsigned short port) override;
    // 1, or 0 (traced) when listen fails.
    int Listen(int backlog) override;
    // A new socket (no host, port 0, no observer, type TCP) holding the accepted
    // connection and its peer's address and port; the caller deletes it. Null
    // when no connection could be taken.
    OrvaltSocket* Accept() override;
    // A datagram to the dotted address: 0 without sending for a null address,
    // else the bytes sent or -1 (also for an address that is not dotted IPv4).
    int SendTo(const char* data, int length, const char* address, int port) override;
    // Takes one waiting datagram (never waits): the bytes copied, at most size,
    // or -1 when none was waiting.
    int RecvFrom(char* buffer, int size) override;
    // The same; when bytes arrived, *address receives a new[] dotted copy of the
    // sender's address (any old one is not freed) and *port its port.
    int RecvFromUnkownIP(char* buffer, int size, char** address, int* port) override;
    // Opens a TCP or UDP socket (any open one is closed first) and sets the
    // socket type: 1, or 0 (m_state untouched).
    int CreateTcpSocket() override;
    int CreateUdpSocket() override;
    // The dotted first address of the device's host name in a static text
    // (replaced by the next call), or null when either step fails. Blocking.
    const char* GetSocketAddr() override;
    // The descriptor's local port, -1 when unknown.
    int GetSocketPort() override;
    // SO_BROADCAST on; then SendBroadcast sends to 255.255.255.255 at port.
    int SetBroadcast() override;
    int SendBroadcast(const char* data, int length, int port) override;

    // Empties the cache and makes the process ignore SIGPIPE. Frame thread.
    static void Startup();
    // Frees every cache entry; entries handed out before are invalid from now.
    static void Clearup();
    // Blocking lookup through the cache (added to it while it has room): the
    // entry, or null. A host beyond the cache's four is served from one static
    // entry that the next such call replaces. Frame thread.
    static OrvaltHostEntry* GetHostIP(const char* name);
    // Blocking lookup for callers outside the client: name is an Alloc block,
    // which is released; on success name becomes a new 128-byte Alloc block
    // with the dotted address, on failure null.
    static void TransToIp(char*& name);

    // Hosts in the cache now (0..kHostCacheSize) and lookup threads still
    // running, for diagnostics and tests.
    static int CachedHostCount();
    static int RunningLookupThreads();

private:
    struct LookupRecord;

    // The lookup thread: resolves the record's name, fills the cache (or the
    // record, when the cache is full), marks the record done and lets go of it.
    static void threadGetHostByNameProcess(void* record);

    // Step 0 of the connects once the target is known: non-blocking, connect,
    // step 1. Later steps: ContinueConnect (timed: kConnectTimeoutMs applies).
    int BeginConnect(uint32_t address, int port, const char* operation);
    int ContinueConnect(bool timed, const char* operation);
    // The error path of the connects: traced, closed, m_state 7, step 3; 0.
    int FailConnect(const char* operation, const char* why);
    // Closes any open descriptor and opens a TCP (or UDP) one: false, traced,
    // when it cannot be opened.
    bool Reopen(bool datagram, const char* operation);
    // Lets go of this socket's share of its lookup record.
    void DropLookup();

    int m_nReadyDescriptor;  // descriptor the last Select found ready, -1 for none
    LookupRecord* m_pLookup; // this socket's share of its last lookup, or null
};
