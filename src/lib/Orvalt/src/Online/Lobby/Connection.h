// A TCP link that carries DataPacket messages: opened in steps (one per
// connect call), outgoing packets queued and written at once, incoming frames
// reassembled one socket read per receiveDataLen call, a keep-alive after 10
// seconds without sending. This class frames the older session commands (one
// length byte, DefaultDataPacket, byte-length texts); ConnectionLobby frames
// the lobby protocol.
//
// Ownership: a packet handed to addOutgoingPacket belongs to the connection,
// which deletes it once sent or when it is dropped; a packet taken with
// getNextIncomingPacket belongs to the caller. Packets are linked through
// their next-packet link while queued.
//
// After disconnect (asked for, or after the peer closed, a read or send error
// or a refused frame) the socket is gone and every queued packet deleted; the
// object cannot connect again: make a new one. Times are the client's
// millisecond clock (QV_API_GET_TIME), compared as unsigned differences.
//
// Frame thread only. No call waits for the network: reads follow a zero-time-out
// select, and a queue that cannot be written now goes out on a later call of
// addOutgoingPacket, receiveDataLen or keepConnectionAlive.
#pragma once

#include <cstdint>

class DataPacket;
class OrvaltSocket;

class Connection
{
public:
    // Connect states.
    static constexpr int kConnectNotStarted = 0;
    static constexpr int kConnecting = 1; // socket made, connecting
    static constexpr int kConnected = 2;
    static constexpr int kConnectFailed = 3;
    static constexpr int kBufferSize = 4097;
    static constexpr int kMaxFrameBody = 4096; // a longer announced frame drops the link
    static constexpr uint32_t kKeepAliveAfterMs = 10001;
    static constexpr int kRecvStepHeader = 0;
    static constexpr int kRecvStepBody = 1;

    // Copies host (null stays null) and keeps port; empty queues, not
    // connected, state 0, and a socket from OrvaltSocketFactory (a host
    // written "name:port" is looked up as name and connected at that port).
    Connection(const char* host, int port);
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // The virtual slots, in this order.
    // Disconnects, then frees the host and the name.
    virtual ~Connection();
    // Writes the queue, oldest first, each packet whole (one length byte and
    // the body here); sent packets are deleted. Not connected: logged and
    // disconnect(). A select error or a socket not writable now leaves the
    // queue as it is; a send error disconnects.
    virtual void sendData();
    // At most one socket read: the frame's header, or (on a later call) its
    // body, or part of either. A whole body becomes a new packet at the end of
    // the incoming queue. Nothing waiting, or EINTR / EAGAIN: nothing happens.
    // The peer's close, any other read error, or a header above 4096:
    // disconnect(). A frame too short to be a message is read and dropped.
    // First sends a queue that is still waiting.
    virtual void receiveDataLen();
    // Here the two session establish messages ("sw" and "sr" with one random
    // number) / the finish message "sx", without retry copies.
    virtual void sendEstablishConnectionPackage();
    virtual void sendFinishConnectionPackage();

    // One connection step: state 0 makes the socket (host null or port 0:
    // state 3 without touching it), state 1 advances the socket's connect
    // (lookup, connect, completion). True only in the call that completes it;
    // that call also sends the establish messages. A failed lookup or connect
    // gives state 3. States 2 and 3: false.
    bool connect();
    bool isConnected() const { return m_bConnected; }
    void set_connected(bool connected) { m_bConnected = connected; }
    int getConnectState() const { return m_iConnectState; }

    // Queues p and writes the queue at once. Null does nothing; while not
    // connected p is deleted unsent.
    void addOutgoingPacket(DataPacket* p);
    // The oldest received packet (its link cleared), the caller's to delete; null when none.
    DataPacket* getNextIncomingPacket();
    // Appends p to the incoming queue (null is ignored); the connection owns it.
    void addIncomingPacket(DataPacket* p);

    // A copy of p's body as the retry copy (the old one deleted); null does
    // nothing. sendRetryData queues a new copy of it; cleanRetryData deletes it.
    void saveRetryData(DataPacket* p);
    void sendRetryData();
    void cleanRetryData();
    const DataPacket* getRetryData() const { return m_pRetryData; }

    // Queues a keep-alive ("ga" here) when kKeepAliveAfterMs or more have
    // passed since the last successful send: true when it did.
    bool keepConnectionAlive();
    int getTimeOfLastReqest() const { return m_iTimeOfLastRequest; }
    int getTimeOfLastSend() const { return m_iTimeOfLastSend; }
    int getRequestTime() const { return m_iRequestTime; }

    // Not connected; the socket closed and deleted; the retry copy and every
    // queued packet deleted; buffers cleared; the three times 0. The connect
    // state and the receive counters stay.
    void disconnect();
    // Replaces the name (null clears it).
    void setName(const char* name);
    const char* getName() const { return m_pName; }

    // The socket, null after disconnect. For diagnostics and tests.
    OrvaltSocket* getSocket() const { return m_pSocket; }
    int getRecvStep() const { return m_iRecvStep; }
    int getRecvDataBufLen() const { return m_iRecvDataBufLen; }

    // The session commands, in both framings: two or three letters, then the
    // fields, texts with their length (a byte here, 16 bits on the lobby).
    // Each stores a retry copy and queues the message; true when it was
    // queued. A request whose name is null or empty, or a text too long for
    // its length field, is refused (false, logged, nothing sent).
    bool sendLoginPackage(const char* user);
    // description null or empty: a single space.
    bool sendCreateSessionPackage(const char* name, const char* description, int length);
    bool sendQuickGamePackage();
    bool sendJoinSessionPackage(const char* name);
    bool sendLeaveSessionPackage();
    bool sendListSessionsPackage(unsigned char value, int number);
    bool sendListSessionsAllPackage(unsigned char value, int number);
    bool sendListSessionsByNamePackage(unsigned char value, int number, const char* name);
    bool sendListSessionsByDataPackage(unsigned char value, int number, const char* data, int length);
    bool sendStartGamePackage();
    bool sendFinishGamePackage();
    // The value's low byte.
    bool sendUpdateSessionPackage(int value);
    bool sendKickOutPlayerPackage(const char* name);

protected:
    // What differs between the two framings.
    struct FrameRules
    {
        int headerBytes;           // the frame's length header: 1 or 2 bytes
        int minimumBody;           // shorter bodies are read and dropped
        bool shortLengthTexts;     // session texts with a 16-bit length (else one byte)
        const char* className;     // for log lines
        DataPacket* (*newPacket)(DataPacket* copyOf); // a packet of this framing (a copy when copyOf is given)
    };

    // Appended after the virtual slots above: this connection's framing.
    virtual const FrameRules& Rules() const;

    // Packs p, stores a retry copy when asked, and queues it. True.
    bool QueueMessage(DataPacket* p, bool retryCopy);
    // A new empty packet of this framing.
    DataPacket* NewPacket() const;
    // True when a keep-alive is due.
    bool KeepAliveDue() const;
    // Logs "<class>::<builder>: refused, <why>" and gives false; Drop deletes
    // the packet first.
    bool Refuse(const char* builder, const char* why) const;
    bool Drop(DataPacket* p, const char* builder, const char* why) const;
    // Resets the three receive counters (the establish messages do).
    void ResetReceive();
    void SetRequestTime();
    void SetTimeOfLastRequest();

private:
    // One read towards the current step's need: false when nothing was read
    // (not ready, a retryable error, or the link was lost).
    bool ReadSome();
    // Writes one packet whole in this framing: 1 sent, 0 dropped unsent (it
    // cannot be framed), -1 send error.
    int WriteFrame(DataPacket* p);
    // Adds the name a command needs and queues it: refused (p deleted) when
    // the name is null, empty or too long for its length field.
    bool QueueWithName(DataPacket* p, const char* builder, const char* name);
    // A session command's leading letters.
    DataPacket* NewSessionCommand(const char* letters) const;
    // A session text with its length, or an empty text for null; false when
    // it is too long for the length field.
    bool AddSessionText(DataPacket* p, const char* text, int length) const;
    // The list-sessions command's common start.
    DataPacket* NewListSessions(unsigned char value, int number) const;
    static void Append(DataPacket*& head, DataPacket*& tail, DataPacket* p);
    static void DeleteQueue(DataPacket*& head, DataPacket*& tail);

    int m_iConnectState;                 // kConnectNotStarted .. kConnectFailed
    int m_iRequestTime;                  // ms of the last session login, finish or establish; nothing reads it
    bool m_bConnected;
    unsigned char m_RecvDataBuf[kBufferSize];
    unsigned char m_SendDataBuf[kBufferSize]; // the one-byte framing's send frame
    OrvaltSocket* m_pSocket;             // owned, null after disconnect
    char* m_pHost;                       // owned (new[]) copy, may be null
    int m_iPort;
    DataPacket* m_pOutgoingHead;         // owned queue, linked through the packets
    DataPacket* m_pOutgoingTail;
    DataPacket* m_pIncomingHead;         // owned queue
    DataPacket* m_pIncomingTail;
    int m_iTimeOfLastSend;               // ms of the last successful send, 0 after disconnect
    int m_iTimeOfLastRequest;            // ms
    DataPacket* m_pRetryData;            // owned copy of the last request, or null
    char* m_pName;                       // owned (new[]) user name, or null
    int m_iRecvDataBufLen;               // bytes of the current step already in the receive buffer
    int m_iNeedRecvDataLen;              // bytes the current step needs
    int m_iRecvStep;                     // kRecvStepHeader or kRecvStepBody
};
