// The one socket class of the online client. OrvaltSocket declares every
// operation and holds the fields of the per-frame HTTP exchange; CAndriodSocket
// implements the platform operations; OrvaltSocketFactory::GetSocket makes
// them. Everything here runs on the frame thread and returns at once: lookups
// run on a thread of their own, connects are non-blocking and polled, sends and
// receives follow a zero-time-out Select.
#pragma once

#include <cstdint>
#include <string>

class OrvaltSocketObserver;

// A resolved host, laid out like the system's host entry: the looked-up name,
// an empty alias list, address type 0, address length 4 and exactly one IPv4
// address, held as its raw bytes in network order. Entries of the lookup cache
// live until CAndriodSocket::Clearup; never free one yourself.
struct OrvaltHostEntry
{
    char* h_name;       // zero-terminated copy of the name that was looked up
    char** h_aliases;   // a list holding only its terminating null
    int h_addrtype;     // 0
    int h_length;       // bytes of each address: 4
    char** h_addr_list; // one address (h_length bytes), then null
};

class OrvaltSocket
{
public:
    // What Select waits for (an int underneath: other values are refused).
    enum XSocketSelectFlag : int
    {
        XSOCKET_SELECT_READ = 0,
        XSOCKET_SELECT_WRITE = 1,
    };

    // m_state values of the HTTP exchange.
    static constexpr int kStateIdle = 0;      // nothing started
    static constexpr int kStateResolving = 1; // looking the host up, then creating the socket
    static constexpr int kStateConnecting = 2;
    static constexpr int kStateSending = 3;
    static constexpr int kStateReceiving = 4;
    static constexpr int kStateBodyComplete = 5; // the body is whole; handed on by the next Run
    static constexpr int kStateDone = 6;         // the reply went to the observer
    static constexpr int kStateError = 7;
    static constexpr int kStateCancelled = 8;
    // A lookup not answered within this (ms, from the start of the wait) fails.
    static constexpr uint32_t kLookupTimeoutMs = 10000;
    // The most bytes sent, and received, in one Run.
    static constexpr int kMaxBytesPerStep = 2048;
    // m_nConnectStep values.
    static constexpr int kConnectNotStarted = 0;
    static constexpr int kConnectInProgress = 1;
    static constexpr int kConnectDone = 2;
    static constexpr int kConnectFailed = 3;
    // m_nSocketType values.
    static constexpr int kSocketTcp = 1;
    static constexpr int kSocketUdp = 2;
    static constexpr int kReceiveBufferSize = 2048;

    // Copies host (null stays null); no descriptor, idle, every counter 0.
    OrvaltSocket(const char* host, int port, OrvaltSocketObserver* observer);
    // Releases the host name, the accept address and the reply text; the
    // implementation closes the descriptor.
    virtual ~OrvaltSocket();
    OrvaltSocket(const OrvaltSocket&) = delete;
    OrvaltSocket& operator=(const OrvaltSocket&) = delete;

    // The virtual slots, in this order (after the two destructors).
    // The device's address on a network other than loopback, written dotted
    // into out (16 bytes); 1, or 0 (out untouched) when interfaces can't be read.
    virtual int GetLocalIP(char* out) = 0;

    // The HTTP exchange, one step per frame (m_state 0 to 8).
    // Start: clears the receive buffer, forgets the host entry, closes the
    // descriptor an unfinished exchange still holds, resets the connect step
    // and the reply, and sets state 1 (the lookup's 10 s count from here).
    virtual void Start();
    // One step, at most one change of state: resolve (10 s), create, connect
    // (30 s, in Connect), send at most kMaxBytesPerStep bytes of the observer's
    // request after a zero-time-out Select, receive at most kMaxBytesPerStep
    // bytes after one. The reply's body ends at its Content-Length (any letter
    // case), at the 0-size chunk when "Transfer-Encoding: chunked" says so, or
    // when the server closes; then the socket is closed and the body goes to
    // the observer (SetResponseData), whatever the HTTP status. A reply past
    // orvalt_http::kMaxReplyBytes, a failed step or a receive error is state 7
    // (the observer hears SetResponseLen(0) after a failed receive). States 0,
    // 6, 7 and 8 do nothing (0, 7 and 8 trace it).
    virtual void Run();
    // In states 0, 6 and 7 nothing; otherwise state 8, connect step 0, closed.
    virtual void Cancel();
    virtual int IsInProgress();    // 1 in states 1 to 5
    virtual int IsErrorOccurred(); // 1 in state 7

    virtual OrvaltHostEntry* GetHostByName(const char* name) = 0;
    virtual int GetHostName(char** name) = 0;
    virtual int CreateSocket() = 0;
    virtual int GetLastError() = 0;
    virtual int SetNonBlocking() = 0;
    virtual int Connect() = 0;
    virtual int ConnectByName(const char* name) = 0;
    virtual int CloseSocket() = 0;
    virtual int Select(XSocketSelectFlag flag) = 0;
    virtual int Send(const char* data, int length) = 0;
    virtual int Recv(char* buffer, int size) = 0;
    virtual int IsReadyForRW() = 0;
    virtual OrvaltSocket* Accept() = 0;
    virtual int Bind(const char* address, unsigned short port) = 0;
    virtual int SendTo(const char* data, int length, const char* address, int port) = 0;
    virtual int RecvFrom(char* buffer, int size) = 0;
    virtual int RecvFromUnkownIP(char* buffer, int size, char** address, int* port) = 0;
    virtual int Listen(int backlog) = 0;
    virtual int ConnectTo(const char* address, int port) = 0;
    virtual int CreateTcpSocket() = 0;
    virtual int CreateUdpSocket() = 0;
    virtual const char* GetSocketAddr() = 0;
    virtual int GetSocketPort() = 0;
    virtual int SetBroadcast() = 0;
    virtual int SendBroadcast(const char* data, int length, int port) = 0;

    // Decodes the chunked body in m_reply in place, as far as its chunks are
    // whole and well-formed (a cut or malformed coding keeps what came before
    // it). True when the coding was complete.
    bool ParseChunkedContent();

    // Takes over a descriptor (the old one is not closed).
    void SetSocket(int descriptor) { m_socket = descriptor; }
    int GetSocketType() const { return m_nSocketType; }
    void SetSocketType(int type) { m_nSocketType = type; }
    // The dotted peer address of an accepted connection, or null.
    const char* GetAcceptIP() const { return m_pAcceptIP; }
    // Stores a copy (null clears it).
    void SetAcceptIP(const char* text);
    int GetAcceptPort() const { return m_nAcceptPort; }
    void SetAcceptPort(int port) { m_nAcceptPort = port; }

    int m_state;                       // HTTP exchange state 0..8; 7 (error) after a failed operation
    int m_socket;                      // descriptor, -1 when none is open
    OrvaltHostEntry* m_pHostEntry;     // resolved host (a cache or lookup entry, not owned), null until known
    int m_nPort;                       // remote port, 1..65535 (0 for an accepted socket)
    char* m_pHostName;                 // owned (new[]) name to look up, or null
    OrvaltSocketObserver* m_pObserver; // supplies the request and takes the reply; not owned, may be null
    char m_recvBuffer[kReceiveBufferSize];
    int m_nSocketType;         // kSocketTcp or kSocketUdp; 0 until one of them is made
    char* m_pAcceptIP;         // owned (new[]) dotted peer address of an accepted socket, or null
    int m_nAcceptPort;         // the accepted peer's port
    std::string m_reply;       // reply bytes received so far
    bool m_bHeaderPending;     // the reply's header has not been seen whole yet
    bool m_bLengthKnown;       // the header gave a Content-Length
    bool m_bChunked;           // the header named the chunked coding (it wins over a length)
    int m_nContentLength;      // body bytes announced, -1 when unknown
    int m_nStatusCode;         // the reply's HTTP status code, 0 until its header is read
    int m_nBytesSent;          // request bytes sent so far
    uint32_t m_nConnectedTime; // ms (QV_API_GET_TIME) when the connection was made
    uint32_t m_nSentTime;      // ms when the whole request had been sent
    int m_nConnectStep;        // kConnectNotStarted .. kConnectFailed
    int m_nLookupBusy;         // non-zero while this socket waits for its lookup
    uint32_t m_nConnectStart;  // ms when the non-blocking connect was issued
    uint32_t m_nLookupStart;   // ms when the socket began waiting for its lookup

private:
    // The steps of Run in states 3 and 4.
    void RunSend();
    void RunReceive();
    // Closes the socket, hands m_reply to the observer, state 6.
    void Deliver();
    // Traces why, closes the socket, drops the reply, state 7.
    void Fail(const char* why);
};
