// The lobby client's link to the lobby server: Connection with the lobby
// framing (a 16-bit big-endian length header, DataPacketLobby, frames of at
// most 4096 bytes after the header) and a builder for every request of the
// lobby protocol (LobbyMessageType.h).
//
// Every builder writes one message, keeps a retry copy (not the establish,
// finish and keep-alive messages) and queues it, which sends it at once; it
// returns true when the message was queued. It is refused (false, logged,
// nothing sent) when a name it needs is null or empty, or when a length does
// not fit its 16-bit field. Names given without a length are written with
// their whole length; texts and blobs given with one, with that length. A
// null blob is left out of the message. A parameter object is written as its
// packed bytes (a query string); without one, or when it holds no entry, the
// single byte 0 stands for it (sendSetGameParameter then writes nothing).
// The game id the create and list builders take is not written.
#pragma once

#include "lib/Orvalt/src/Online/Lobby/Connection.h"

class CLobbyParameterAndQuery;
class DataPacket;
class DataPacketLobby;

class ConnectionLobby : public Connection
{
public:
    ConnectionLobby(const char* host, int port);
    ~ConnectionLobby() override;

    // Message 1 with a random number / message 3 with one. The establish
    // message also resets the receive counters and sets the lobby request time.
    void sendEstablishConnectionPackage() override;
    void sendFinishConnectionPackage() override;

    // Message 9 when kKeepAliveAfterMs or more have passed since the last
    // successful send: true when it was queued.
    bool keepConnectionAlive();

    // The lobby client sets this whenever it sends a request and times the
    // reply from it (ms, QV_API_GET_TIME).
    int getLobbyRequestTime() const { return m_iLobbyRequestTime; }
    void setLobbyRequestTime(int ms) { m_iLobbyRequestTime = ms; }

    // 5: int32 game id, str16 user (length bytes), byte flag.
    bool sendLobbyLoginPackage(long gameId, const char* user, short length, unsigned char flag);
    // 11: str16 name, byte, byte, int16 (the int's low 16 bits), blob, blob, query.
    bool sendCreateLobbyPackage(int gameId, const char* name, unsigned char first, unsigned char second,
                                int limit, const char* data, int length, const char* data2, int length2,
                                CLobbyParameterAndQuery* parameters);
    // 11 with the two packets' bodies as the blobs (a null packet: no blob).
    bool sendCreateLobbyPackage(int gameId, const char* name, unsigned char first, unsigned char second,
                                int limit, DataPacket* data, DataPacket* data2,
                                CLobbyParameterAndQuery* parameters);
    // 13: int32 value, byte count, int32 first, query, byte flag.
    bool sendGetLobbyListPackage(int gameId, int value, int first, unsigned char count,
                                 CLobbyParameterAndQuery* parameters, unsigned char flag);
    // 96: as 13.
    bool sendGetLobbyListPackageWithGameParam(int gameId, int value, int first, unsigned char count,
                                              CLobbyParameterAndQuery* parameters, unsigned char flag);
    // 15: int32 lobby id, byte, blob.
    bool sendJoinLobbyPackage(int lobbyId, unsigned char value, const char* data, int length);
    // 19.
    bool sendLeaveLobbyPackage();
    // 22: int32 lobby id.
    bool sendGetLobbyInfo(int lobbyId);
    // 24: str16 member name.
    bool sendKickOutPackage(const char* name);
    // 33: blob, then the query only when a parameter object is given.
    bool sendSetGameParameter(const char* data, short length, CLobbyParameterAndQuery* parameters);
    // 36: blob.
    bool sendSetUserParameter(const char* data, short length);
    // 39: byte status.
    bool sendSetPlayerStatusPackage(unsigned char status);
    // 42.
    bool sendLunchLobbyGamePackage();
    // 45: int32 lobby id.
    bool sendRejoinLobbyPackage(int lobbyId);
    // 52: int32 0, byte 0, int32 0, blob name.
    bool sendGetLobbyForName(const char* name);
    // 97: as 52.
    bool sendGetLobbyForNameWithGameParam(const char* name);
    // 54: int32 value, byte n, int32 0, byte flag, byte n, the name list (length bytes).
    bool sendGetLobbyForFriend(int value, unsigned char flag, unsigned char n, const char* list, int length);
    // 99: as 54.
    bool sendGetLobbyForFriendWithGameParam(int value, unsigned char flag, unsigned char n, const char* list,
                                            int length);
    // 56: blob, int16, int16, blob.
    bool sendAutoMatchPackage(const char* data, int length, const char* data2, int length2, short first,
                              short second);
    // 74.
    bool sendCancelAutoMatchPackage();

protected:
    const FrameRules& Rules() const override;

private:
    // A new packet with the lobby message header of type.
    DataPacketLobby* NewMessage(int type) const;
    // Writes the parameter object's packed bytes, or the byte 0 when there is
    // none and zeroWhenNone is set: false when they do not fit a query.
    bool AddQuery(DataPacket* p, CLobbyParameterAndQuery* parameters, bool zeroWhenNone) const;
    bool SendCreate(const char* name, unsigned char first, unsigned char second, int limit, const char* data,
                    int length, const char* data2, int length2, CLobbyParameterAndQuery* parameters);
    bool SendList(int type, int value, int first, unsigned char count, CLobbyParameterAndQuery* parameters,
                  unsigned char flag);
    bool SendByName(int type, const char* builder, const char* name);
    bool SendOfFriends(int type, int value, unsigned char flag, unsigned char n, const char* list, int length);
    // Queues a message with its retry copy.
    bool Queue(DataPacket* p);
    // A message of type with one int32, queued.
    bool QueueWithInt(int type, int value);

    int m_iLobbyRequestTime; // ms; set by the establish message and by the lobby client
};
