#include "lib/Orvalt/src/Online/Common/CAndriodSocket.h"

#include "game/Memory.h"
#include "lib/Orvalt/src/Online/Common/QV_API.h"
#include "platform/DetachedThread.h"
#include "platform/HostResolver.h"
#include "platform/Ipv4Endpoint.h"
#include "platform/Mutex.h"
#include "platform/NetInterfaces.h"
#include "platform/TcpSocketLayer.h"
#include "platform/UdpSocketLayer.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <new>

namespace
{
constexpr int kAddressBytes = 4;
constexpr int kDeviceNameSize = 256; // the device's host name: at most 255 characters
constexpr int kTransToIpBlockSize = 128;
constexpr int kMaxInterfaces = 100; // what a 4000-byte interface list holds
constexpr int kMaxPort = 65535;

enum LookupOutcome
{
    kLookupRunning,
    kLookupResolved,
    kLookupFailed,
};

// The lookup cache: entries are added at l_count, never replaced, and freed by
// Clearup. Guarded by CacheLock(); an entry is complete before l_count shows it.
OrvaltHostEntry* l_host[CAndriodSocket::kHostCacheSize] = {};
int l_count = 0;
// GetHostIP's answer for a host that did not fit the cache (frame thread).
OrvaltHostEntry* s_pUncachedHostIP = nullptr;
std::atomic<int> s_runningLookups{0};

// Lives for the whole process (never destroyed, so that a lookup thread still
// running at exit finds it intact).
platform::Mutex& CacheLock()
{
    static platform::Mutex* s_lock = new platform::Mutex;
    return *s_lock;
}

platform::TcpSocketLayer& Tcp()
{
    return platform::SystemTcpSockets();
}

platform::UdpSocketLayer& Udp()
{
    return platform::SystemUdpSockets();
}

uint32_t Now()
{
    return QV_API_GET_TIME();
}

uint32_t Elapsed(uint32_t since)
{
    return Now() - since; // unsigned: right across the clock's wrap
}

bool IsAcceptableName(const char* name)
{
    return name && name[0] != '\0' &&
           strnlen(name, CAndriodSocket::kMaxHostNameLength + 1) <= CAndriodSocket::kMaxHostNameLength;
}

void FreeHostEntry(OrvaltHostEntry* e)
{
    if (!e)
        return;
    Dealloc(e->h_name);
    Dealloc(e->h_aliases);
    if (e->h_addr_list)
        Dealloc(e->h_addr_list[0]);
    Dealloc(e->h_addr_list);
    e->~OrvaltHostEntry();
    Dealloc(e);
}

// A new entry (every piece an Alloc block) for name at address (host byte
// order); null when memory runs out.
OrvaltHostEntry* NewHostEntry(const char* name, uint32_t address)
{
    void* memory = Alloc(sizeof(OrvaltHostEntry));
    if (!memory)
        return nullptr;
    OrvaltHostEntry* e = new (memory) OrvaltHostEntry{};
    const size_t length = std::strlen(name);
    e->h_name = static_cast<char*>(Alloc(length + 1));
    e->h_aliases = static_cast<char**>(Alloc(sizeof(char*)));
    e->h_addrtype = 0;
    e->h_length = kAddressBytes;
    e->h_addr_list = static_cast<char**>(Alloc(2 * sizeof(char*)));
    if (e->h_addr_list)
        e->h_addr_list[0] = static_cast<char*>(Alloc(kAddressBytes));
    if (!e->h_name || !e->h_aliases || !e->h_addr_list || !e->h_addr_list[0])
    {
        FreeHostEntry(e);
        return nullptr;
    }
    std::memcpy(e->h_name, name, length);
    unsigned char* bytes = reinterpret_cast<unsigned char*>(e->h_addr_list[0]);
    bytes[0] = static_cast<unsigned char>(address >> 24);
    bytes[1] = static_cast<unsigned char>(address >> 16);
    bytes[2] = static_cast<unsigned char>(address >> 8);
    bytes[3] = static_cast<unsigned char>(address);
    return e;
}

// The entry's address in host byte order.
uint32_t EntryAddress(const OrvaltHostEntry* e)
{
    const unsigned char* b = reinterpret_cast<const unsigned char*>(e->h_addr_list[0]);
    return static_cast<uint32_t>(b[0]) << 24 | static_cast<uint32_t>(b[1]) << 16 |
           static_cast<uint32_t>(b[2]) << 8 | static_cast<uint32_t>(b[3]);
}

// The cached entry of name, or null. The caller holds CacheLock().
OrvaltHostEntry* FindCachedLocked(const char* name)
{
    for (int i = 0; i < l_count; ++i)
        if (std::strcmp(l_host[i]->h_name, name) == 0)
            return l_host[i];
    return nullptr;
}

OrvaltHostEntry* FindCached(const char* name)
{
    CacheLock().Lock();
    OrvaltHostEntry* e = FindCachedLocked(name);
    CacheLock().Unlock();
    return e;
}

// Adds an entry while the cache has room: the cached entry of name (also when
// another lookup added it first), or null when the cache is full.
OrvaltHostEntry* CacheLocked(const char* name, uint32_t address)
{
    if (OrvaltHostEntry* e = FindCachedLocked(name))
        return e;
    if (l_count >= CAndriodSocket::kHostCacheSize)
        return nullptr;
    OrvaltHostEntry* e = NewHostEntry(name, address);
    if (!e)
        return nullptr;
    l_host[l_count] = e;
    ++l_count;
    return e;
}

bool ValidPort(int port)
{
    return port > 0 && port <= kMaxPort;
}
} // namespace

// What a socket and its lookup thread share. The thread writes uncached and
// then outcome; the socket reads outcome first. Freed by whichever of the two
// lets go last.
struct CAndriodSocket::LookupRecord
{
    std::atomic<int> references{2};
    std::atomic<int> outcome{kLookupRunning};
    platform::HostResolver* resolver = nullptr; // taken when the lookup started
    char name[kMaxHostNameLength + 1] = {};
    OrvaltHostEntry* uncached = nullptr; // the result when the cache was full; owned

    void Release()
    {
        if (references.fetch_sub(1) == 1)
        {
            FreeHostEntry(uncached);
            delete this;
        }
    }
};

CAndriodSocket::CAndriodSocket(const char* host, int port, OrvaltSocketObserver* observer)
    : OrvaltSocket(host, port, observer), m_nReadyDescriptor(-1), m_pLookup(nullptr)
{
}

CAndriodSocket::~CAndriodSocket()
{
    CloseSocket();
    DropLookup();
}

void CAndriodSocket::DropLookup()
{
    if (m_pLookup)
        m_pLookup->Release();
    m_pLookup = nullptr;
}

void CAndriodSocket::threadGetHostByNameProcess(void* p)
{
    LookupRecord* record = static_cast<LookupRecord*>(p);
    uint32_t address = 0;
    const bool resolved = record->resolver->ResolveIpv4(record->name, &address);
    if (resolved)
    {
        CacheLock().Lock();
        if (!CacheLocked(record->name, address))
            record->uncached = NewHostEntry(record->name, address);
        CacheLock().Unlock();
    }
    else
    {
        QV_DEBUG_OUT("CAndriodSocket: lookup of %s failed\n", record->name);
    }
    record->outcome.store(resolved ? kLookupResolved : kLookupFailed);
    record->Release();
    s_runningLookups.fetch_sub(1);
}

OrvaltHostEntry* CAndriodSocket::GetHostByName(const char* name)
{
    if (!IsAcceptableName(name))
        return nullptr;
    if (OrvaltHostEntry* cached = FindCached(name))
    {
        m_nLookupBusy = 0;
        return cached;
    }
    if (m_pLookup && std::strcmp(m_pLookup->name, name) != 0)
        DropLookup(); // the socket wants another host now
    if (m_pLookup)
    {
        const int outcome = m_pLookup->outcome.load();
        if (outcome == kLookupResolved)
        {
            // Cached after the search above, held by the record, or gone with a Clearup.
            OrvaltHostEntry* found = m_pLookup->uncached ? m_pLookup->uncached : FindCached(name);
            if (found)
            {
                m_nLookupBusy = 0;
                return found;
            }
            DropLookup();
        }
        else if (m_nLookupBusy)
        {
            return nullptr; // running, or failed inside the caller's window
        }
        else if (outcome == kLookupRunning)
        {
            // The caller gave up and asks again: wait for the same thread.
            m_nLookupBusy = 1;
            m_nLookupStart = Now();
            return nullptr;
        }
        else
        {
            DropLookup(); // failed: look again
        }
    }

    m_nLookupStart = Now();
    LookupRecord* record = new LookupRecord;
    record->resolver = &platform::CurrentHostResolver();
    std::memcpy(record->name, name, std::strlen(name));
    s_runningLookups.fetch_add(1);
    if (!platform::StartDetachedThread(&CAndriodSocket::threadGetHostByNameProcess, record))
    {
        s_runningLookups.fetch_sub(1);
        delete record;
        QV_DEBUG_OUT("CAndriodSocket::GetHostByName(): no lookup thread, errno %d\n", errno);
        return nullptr;
    }
    m_pLookup = record;
    m_nLookupBusy = 1;
    return nullptr;
}

int CAndriodSocket::FailConnect(const char* operation, const char* why)
{
    QV_DEBUG_OUT("CAndriodSocket::%s(): %s, errno %d\n", operation, why, errno);
    CloseSocket();
    m_state = kStateError;
    m_nConnectStep = kConnectFailed;
    return 0;
}

int CAndriodSocket::BeginConnect(uint32_t address, int port, const char* operation)
{
    if (!ValidPort(port))
        return FailConnect(operation, "no port");
    if (!SetNonBlocking())
        return FailConnect(operation, "cannot make the socket non-blocking");
    platform::Ipv4Endpoint to;
    to.address = address;
    to.port = static_cast<uint16_t>(port);
    if (Tcp().StartConnect(m_socket, to) == platform::TcpConnect::kFailed)
        return FailConnect(operation, "connect refused");
    m_nConnectStep = kConnectInProgress;
    m_nConnectStart = Now();
    return 0;
}

int CAndriodSocket::ContinueConnect(bool timed, const char* operation)
{
    if (m_nConnectStep != kConnectInProgress)
        return 0;
    const int ready = Select(XSOCKET_SELECT_WRITE);
    if (ready < 0)
        return FailConnect(operation, "select failed");
    if (ready == 0)
    {
        if (timed && Elapsed(m_nConnectStart) > kConnectTimeoutMs)
        {
            errno = ETIMEDOUT;
            return FailConnect(operation, "connect timed out");
        }
        return 0;
    }
    const int pending = Tcp().PendingError(m_socket);
    if (pending != 0)
    {
        if (pending > 0)
            errno = pending;
        return FailConnect(operation, "connect failed");
    }
    // Blocking from now on: every send and receive follows a zero-time-out Select.
    if (!Tcp().SetNonBlocking(m_socket, false))
        return FailConnect(operation, "cannot make the socket blocking");
    m_nConnectStep = kConnectDone;
    QV_DEBUG_OUT("CAndriodSocket::%s(): connected after %d ms\n", operation,
                 static_cast<int>(Elapsed(m_nConnectStart)));
    return 1;
}

int CAndriodSocket::ConnectByName(const char* name)
{
    if (m_nConnectStep != kConnectNotStarted)
        return ContinueConnect(true, "ConnectByName");
    if (!IsAcceptableName(name))
        return FailConnect("ConnectByName", "no usable host name");
    OrvaltHostEntry* entry = GetHostByName(name);
    if (!entry)
    {
        if (Elapsed(m_nLookupStart) < kLookupTimeoutMs)
            return 0;
        m_nLookupBusy = 0;
        return FailConnect("ConnectByName", "host not resolved in time");
    }
    return BeginConnect(EntryAddress(entry), m_nPort, "ConnectByName");
}

int CAndriodSocket::Connect()
{
    if (m_nConnectStep != kConnectNotStarted)
        return ContinueConnect(true, "Connect");
    if (!m_pHostEntry)
        return FailConnect("Connect", "no host entry");
    return BeginConnect(EntryAddress(m_pHostEntry), m_nPort, "Connect");
}

int CAndriodSocket::ConnectTo(const char* address, int port)
{
    if (m_nConnectStep != kConnectNotStarted)
        return ContinueConnect(false, "ConnectTo");
    uint32_t target = 0;
    if (!platform::ParseDottedIpv4(address, &target))
        return FailConnect("ConnectTo", "not a dotted IPv4 address");
    return BeginConnect(target, port, "ConnectTo");
}

bool CAndriodSocket::Reopen(bool datagram, const char* operation)
{
    CloseSocket();
    m_socket = datagram ? Udp().Open() : Tcp().Open();
    if (m_socket >= 0)
        return true;
    QV_DEBUG_OUT("CAndriodSocket::%s(): failed, errno %d\n", operation, errno);
    return false;
}

int CAndriodSocket::CreateSocket()
{
    if (Reopen(false, "CreateSocket"))
        return 1;
    m_state = kStateError;
    return 0;
}

int CAndriodSocket::CreateTcpSocket()
{
    if (!Reopen(false, "CreateTcpSocket"))
        return 0;
    m_nSocketType = kSocketTcp;
    return 1;
}

int CAndriodSocket::CreateUdpSocket()
{
    if (!Reopen(true, "CreateUdpSocket"))
        return 0;
    m_nSocketType = kSocketUdp;
    return 1;
}

int CAndriodSocket::GetLastError()
{
    return errno;
}

int CAndriodSocket::SetNonBlocking()
{
    if (Tcp().SetNonBlocking(m_socket, true))
        return 1;
    QV_DEBUG_OUT("CAndriodSocket::SetNonBlocking(): failed, errno %d\n", errno);
    CloseSocket();
    m_state = kStateError;
    return 0;
}

int CAndriodSocket::CloseSocket()
{
    if (m_socket >= 0)
        Tcp().Close(m_socket);
    m_socket = -1;
    m_nReadyDescriptor = -1;
    return 1;
}

int CAndriodSocket::Select(XSocketSelectFlag flag)
{
    m_nReadyDescriptor = -1;
    if (m_socket < 0 || (flag != XSOCKET_SELECT_READ && flag != XSOCKET_SELECT_WRITE))
        return -1;
    const platform::TcpWait what =
        flag == XSOCKET_SELECT_READ ? platform::TcpWait::kReadable : platform::TcpWait::kWritable;
    const int ready = Tcp().Poll(m_socket, what, 0);
    if (ready > 0)
        m_nReadyDescriptor = m_socket;
    return ready;
}

int CAndriodSocket::IsReadyForRW()
{
    return m_socket >= 0 && m_nReadyDescriptor == m_socket ? 1 : 0;
}

int CAndriodSocket::Send(const char* data, int length)
{
    const int sent = Tcp().Send(m_socket, data, length);
    if (sent < 0)
        QV_DEBUG_OUT("CAndriodSocket::Send(): failed at %d ms, errno %d\n", static_cast<int>(Now()), errno);
    else
        QV_DEBUG_OUT("CAndriodSocket::Send(): %d bytes at %d ms\n", sent, static_cast<int>(Now()));
    return sent;
}

int CAndriodSocket::Recv(char* buffer, int size)
{
    const int received = Tcp().Receive(m_socket, buffer, size);
    if (received < 0)
        QV_DEBUG_OUT("CAndriodSocket::Recv(): failed at %d ms, errno %d\n", static_cast<int>(Now()), errno);
    else
        QV_DEBUG_OUT("CAndriodSocket::Recv(): %d bytes at %d ms\n", received, static_cast<int>(Now()));
    return received;
}

int CAndriodSocket::Bind(const char* address, unsigned short port)
{
    platform::Ipv4Endpoint local;
    if (address && !platform::ParseDottedIpv4(address, &local.address))
    {
        QV_DEBUG_OUT("CAndriodSocket::Bind(): not a dotted IPv4 address\n");
        return -1;
    }
    if (!Tcp().EnableAddressReuse(m_socket))
        QV_DEBUG_OUT("CAndriodSocket::Bind(): SO_REUSEADDR failed, errno %d\n", errno);
    for (int i = 0; i < kBindPortTries && port + i <= kMaxPort; ++i)
    {
        local.port = static_cast<uint16_t>(port + i);
        if (Tcp().Bind(m_socket, local))
        {
            platform::Ipv4Endpoint bound;
            return Tcp().LocalEndpoint(m_socket, &bound) ? bound.port : local.port;
        }
        if (port == 0)
            break; // any port was asked for: another try would ask the same
    }
    QV_DEBUG_OUT("CAndriodSocket::Bind(): no port from %d bound, errno %d\n", port, errno);
    return -1;
}

int CAndriodSocket::Listen(int backlog)
{
    if (Tcp().Listen(m_socket, backlog))
        return 1;
    QV_DEBUG_OUT("CAndriodSocket::Listen(): failed, errno %d\n", errno);
    return 0;
}

OrvaltSocket* CAndriodSocket::Accept()
{
    platform::Ipv4Endpoint peer;
    const int descriptor = Tcp().Accept(m_socket, &peer);
    if (descriptor < 0)
    {
        QV_DEBUG_OUT("CAndriodSocket::Accept(): failed, errno %d\n", errno);
        return nullptr;
    }
    CAndriodSocket* accepted = new CAndriodSocket(nullptr, 0, nullptr);
    accepted->SetSocket(descriptor);
    char dotted[platform::kDottedAddressSize];
    platform::FormatDottedIpv4(peer.address, dotted);
    accepted->SetAcceptIP(dotted);
    accepted->SetAcceptPort(peer.port);
    accepted->SetSocketType(kSocketTcp);
    return accepted;
}

int CAndriodSocket::SendTo(const char* data, int length, const char* address, int port)
{
    if (!address)
        return 0;
    platform::UdpEndpoint to;
    if (!platform::ParseDottedIpv4(address, &to.address) || !ValidPort(port))
        return -1;
    to.port = static_cast<uint16_t>(port);
    return Udp().SendTo(m_socket, data, length, to);
}

int CAndriodSocket::RecvFrom(char* buffer, int size)
{
    return RecvFromUnkownIP(buffer, size, nullptr, nullptr);
}

int CAndriodSocket::RecvFromUnkownIP(char* buffer, int size, char** address, int* port)
{
    platform::UdpEndpoint from;
    const int length = Udp().ReceiveFrom(m_socket, buffer, size, &from);
    if (length < 0)
        return -1;
    const int copied = length < size ? length : size;
    if (copied > 0)
    {
        if (address)
        {
            char dotted[platform::kDottedAddressSize];
            platform::FormatDottedIpv4(from.address, dotted);
            *address = QV_API_STRNEW(dotted);
        }
        if (port)
            *port = from.port;
    }
    return copied;
}

int CAndriodSocket::SetBroadcast()
{
    return Udp().EnableBroadcast(m_socket) ? 1 : 0;
}

int CAndriodSocket::SendBroadcast(const char* data, int length, int port)
{
    if (!ValidPort(port))
        return -1;
    platform::UdpEndpoint to;
    to.address = platform::kIpv4BroadcastAddress;
    to.port = static_cast<uint16_t>(port);
    return Udp().SendTo(m_socket, data, length, to);
}

int CAndriodSocket::GetHostName(char** name)
{
    if (!name)
        return -1;
    char device[kDeviceNameSize];
    if (!Udp().GetHostName(device, kDeviceNameSize))
    {
        *name = nullptr;
        return -1;
    }
    *name = QV_API_STRNEW(device);
    return 0;
}

const char* CAndriodSocket::GetSocketAddr()
{
    static char s_address[platform::kDottedAddressSize];
    char* device = nullptr;
    if (GetHostName(&device) != 0)
        return nullptr;
    uint32_t address = 0;
    const bool resolved = platform::CurrentHostResolver().ResolveIpv4(device, &address);
    delete[] device;
    if (!resolved)
        return nullptr;
    platform::FormatDottedIpv4(address, s_address);
    return s_address;
}

int CAndriodSocket::GetSocketPort()
{
    platform::Ipv4Endpoint local;
    return Tcp().LocalEndpoint(m_socket, &local) ? local.port : -1;
}

int CAndriodSocket::GetLocalIP(char* out)
{
    if (!out)
        return 0;
    platform::Ipv4Interface interfaces[kMaxInterfaces];
    const int count = platform::ListIpv4Interfaces(interfaces, kMaxInterfaces);
    if (count < 0)
        return 0;
    for (int i = 0; i < count; ++i)
        if (interfaces[i].up && interfaces[i].address != platform::kIpv4Loopback)
            platform::FormatDottedIpv4(interfaces[i].address, out); // the last one wins
    return 1;
}

void CAndriodSocket::Startup()
{
    Clearup();
    platform::IgnoreBrokenPipeSignal();
}

void CAndriodSocket::Clearup()
{
    CacheLock().Lock();
    for (int i = 0; i < l_count; ++i)
    {
        FreeHostEntry(l_host[i]);
        l_host[i] = nullptr;
    }
    l_count = 0;
    CacheLock().Unlock();
    FreeHostEntry(s_pUncachedHostIP);
    s_pUncachedHostIP = nullptr;
}

OrvaltHostEntry* CAndriodSocket::GetHostIP(const char* name)
{
    if (!IsAcceptableName(name))
        return nullptr;
    if (OrvaltHostEntry* cached = FindCached(name))
        return cached;
    uint32_t address = 0;
    if (!platform::CurrentHostResolver().ResolveIpv4(name, &address))
    {
        QV_DEBUG_OUT("CAndriodSocket::GetHostIP(): lookup of %s failed\n", name);
        return nullptr;
    }
    CacheLock().Lock();
    OrvaltHostEntry* entry = CacheLocked(name, address);
    CacheLock().Unlock();
    if (entry)
        return entry;
    FreeHostEntry(s_pUncachedHostIP);
    s_pUncachedHostIP = NewHostEntry(name, address);
    return s_pUncachedHostIP;
}

void CAndriodSocket::TransToIp(char*& name)
{
    OrvaltHostEntry* entry = name ? GetHostIP(name) : nullptr;
    Dealloc(name);
    name = nullptr;
    if (!entry)
        return;
    char* block = static_cast<char*>(Alloc(kTransToIpBlockSize));
    if (!block)
        return;
    platform::FormatDottedIpv4(EntryAddress(entry), block);
    name = block;
}

int CAndriodSocket::CachedHostCount()
{
    CacheLock().Lock();
    const int count = l_count;
    CacheLock().Unlock();
    return count;
}

int CAndriodSocket::RunningLookupThreads()
{
    return s_runningLookups.load();
}
