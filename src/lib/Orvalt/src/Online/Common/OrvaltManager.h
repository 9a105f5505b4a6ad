// A process-wide starting point for a game that does not implement the
// client's observers itself: the login component, owned, with the manager as
// its observer, and empty implementations of both observer interfaces (the
// lobby client's and the web components'). Frame thread only.
#pragma once

#include "lib/Orvalt/src/Online/Common/OrvaltObserver.h"
#include "lib/Orvalt/src/Online/Lobby/OrvaltMPBaseObserver.h"

class OrvaltLogin;

class OrvaltManager : public OrvaltMPBaseObserver, public OrvaltObserver
{
public:
    // The one manager, made on first use in a block from Alloc.
    static OrvaltManager* GetKst();
    // Destroys the one manager and returns its block (the client itself
    // never does; an owner shutting down may). Does nothing without one.
    static void ReleaseKst();

    // Makes the login component and registers the manager on it.
    OrvaltManager();
    OrvaltManager(const OrvaltManager&) = delete;
    OrvaltManager& operator=(const OrvaltManager&) = delete;
    // Deletes the login component.
    virtual ~OrvaltManager();

    OrvaltLogin* GetLogin() const { return m_pLogin; }

    // The lobby client's observer: nothing.
    void OnMPNetworkError(int code) override;
    void OnMPFunctionError(char* text, int status) override;
    void OnMPEstablishConnectionSuccess() override;
    void OnMPDisconnectSuccess() override;
    void OnMPLoginSuccess(DataPacket* packet) override;
    void OnMPCreateSessionSuccess(DataPacket* packet) override;
    void OnMPListSessionSuccess(DataPacket* packet) override;
    void OnMPJoinSessionSuccess(DataPacket* packet) override;
    void OnMPLeaveSessionSuccess() override;
    void OnMPKickOutPlayerSuccess() override;
    void OnMPStartGameSuccess(DataPacket* packet) override;
    void OnMPFinishGameSuccess() override;
    void OnMPuPnPTestSuccess() override;
    void OnMPLeaveGameSuccess() override;
    void OnMPSetParamSuccess(int type) override;
    void OnMPProcessPushMessages(DataPacket* packet, int type) override;
    void OnMPRejoinLobbySuccess(DataPacket* packet, bool flag) override;
    void OnMPGetLobbyInfo(DataPacket* packet) override;
    void OnMPListSessionSuccessWithGameParam(DataPacket* packet) override;
    void OnMPStartGameFailed(int code) override;
    void OnMPGetLobbyForName(DataPacket* packet) override;
    void OnMPGetLobbyForFriend(DataPacket* packet) override;
    void OnMPAutoMatchRequeset(int status) override;
    void OnMPAutoMatchRequesetCancel() override;

    // The web components' observer: nothing (OnDownloadError keeps its default).
    void OnNetworkError() override;
    void OnRequestTimeout(int fid) override;
    void OnRequestSuccess(int fid, char* rest, int length) override;
    void OnRequestFailure(int fid, int code) override;

private:
    static OrvaltManager* s_Orvalt;
    OrvaltLogin* m_pLogin; // owned
};

// Hooks for a game built on the manager; empty here.
void autoStartGame(int value, const char* text);
void enterLeaderBoard();
