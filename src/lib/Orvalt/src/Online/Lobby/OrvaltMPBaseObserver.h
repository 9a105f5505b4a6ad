// What the lobby client tells its owner. Every call comes from inside the
// client's Update (or from inside mpSendEstablishConnection, mpSendDisconnect,
// a request refused at once, and the base's mpSendLogin), on the frame thread.
// A packet handed to a call is positioned on its payload (after the status of
// a reply, after the type of a push), stays the client's and is destroyed
// before Update returns: read it during the call and keep no pointer to it.
// The observer may send requests or call mpDisconnect from within a call.
// Never deleted through this interface.
#pragma once

class DataPacket;

class OrvaltMPBaseObserver
{
public:
    // The virtual slots, in this order.
    // 50: a request before the lobby login (nothing sent); 40: a reply
    // without a readable status; 41 / 16434: no reply in time; -2: the
    // connection failed or was lost; -3: a request refused before it was sent.
    // For 41, 16434 and -2 the client has already disconnected.
    virtual void OnMPNetworkError(int code) = 0;
    // A reply with a non-zero status; text is the raw reply (getErrMsg).
    virtual void OnMPFunctionError(char* text, int status) = 0;
    virtual void OnMPEstablishConnectionSuccess() = 0;
    virtual void OnMPDisconnectSuccess() = 0;
    virtual void OnMPLoginSuccess(DataPacket* packet) = 0;
    virtual void OnMPCreateSessionSuccess(DataPacket* packet) = 0;
    // The lobby list, the lobbies by name and those of friends.
    virtual void OnMPListSessionSuccess(DataPacket* packet) = 0;
    virtual void OnMPJoinSessionSuccess(DataPacket* packet) = 0;
    virtual void OnMPLeaveSessionSuccess() = 0;
    virtual void OnMPKickOutPlayerSuccess() = 0;
    virtual void OnMPStartGameSuccess(DataPacket* packet) = 0;
    virtual void OnMPFinishGameSuccess() {}
    virtual void OnMPuPnPTestSuccess() {}
    virtual void OnMPLeaveGameSuccess() {}
    // The reply type: 34 game parameter, 37 user parameter, 40 player status.
    virtual void OnMPSetParamSuccess(int type) { (void)type; }
    virtual void OnMPProcessPushMessages(DataPacket* packet, int type)
    {
        (void)packet;
        (void)type;
    }
    virtual void OnMPRejoinLobbySuccess(DataPacket* packet, bool flag)
    {
        (void)packet;
        (void)flag;
    }
    virtual void OnMPGetLobbyInfo(DataPacket* packet) { (void)packet; }
    virtual void OnMPListSessionSuccessWithGameParam(DataPacket* packet) { (void)packet; }
    virtual void OnMPStartGameFailed(int code) { (void)code; }
    virtual void OnMPGetLobbyForName(DataPacket* packet) { (void)packet; }
    virtual void OnMPGetLobbyForFriend(DataPacket* packet) { (void)packet; }
    // 0, or 16433 (matched as well), while auto-matching.
    virtual void OnMPAutoMatchRequeset(int status) { (void)status; }
    virtual void OnMPAutoMatchRequesetCancel() {}

protected:
    ~OrvaltMPBaseObserver() = default;
};
