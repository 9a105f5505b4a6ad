/*
 * Creates one manager on demand and answers the callbacks of both observer interfaces with empty
 * bodies. The manager registers itself as the observer of the login it owns, so the login's
 * results end in those bodies unless a derived class overrides them. The static pointer is read
 * and written without a lock, so creation, use and release belong on one thread.
 */
#include "lib/Orvalt/src/Online/Common/OrvaltManager.h"

#include "game/Memory.h"
#include "lib/Orvalt/src/Online/Common/OrvaltLogin.h"

#include <new>

OrvaltManager* OrvaltManager::s_Orvalt = nullptr;

OrvaltManager* OrvaltManager::GetKst()
{
    if (!s_Orvalt)
    {
        void* block = Alloc(sizeof(OrvaltManager));
        // When Alloc gives null, s_Orvalt stays null: the caller gets null and the next call tries
        // again.
        if (block)
            s_Orvalt = new (block) OrvaltManager();
    }
    return s_Orvalt;
}

void OrvaltManager::ReleaseKst()
{
    if (!s_Orvalt)
        return;
    OrvaltManager* manager = s_Orvalt;
    // Cleared before the destructor runs, so that a GetKst call during teardown cannot return a
    // half-destroyed object. A block from Alloc filled by placement new needs the explicit
    // destructor call and Dealloc in place of delete.
    s_Orvalt = nullptr;
    manager->~OrvaltManager();
    Dealloc(manager);
}

OrvaltManager::OrvaltManager() : m_pLogin(new OrvaltLogin())
{
    m_pLogin->RegisterObserver(static_cast<OrvaltObserver*>(this));
}

OrvaltManager::~OrvaltManager()
{
    delete m_pLogin;
}

void OrvaltManager::OnMPNetworkError(int) {}
void OrvaltManager::OnMPFunctionError(char*, int) {}
void OrvaltManager::OnMPEstablishConnectionSuccess() {}
void OrvaltManager::OnMPDisconnectSuccess() {}
void OrvaltManager::OnMPLoginSuccess(DataPacket*) {}
void OrvaltManager::OnMPCreateSessionSuccess(DataPacket*) {}
void OrvaltManager::OnMPListSessionSuccess(DataPacket*) {}
void OrvaltManager::OnMPJoinSessionSuccess(DataPacket*) {}
void OrvaltManager::OnMPLeaveSessionSuccess() {}
void OrvaltManager::OnMPKickOutPlayerSuccess() {}
void OrvaltManager::OnMPStartGameSuccess(DataPacket*) {}
void OrvaltManager::OnMPFinishGameSuccess() {}
void OrvaltManager::OnMPuPnPTestSuccess() {}
void OrvaltManager::OnMPLeaveGameSuccess() {}
void OrvaltManager::OnMPSetParamSuccess(int) {}
void OrvaltManager::OnMPProcessPushMessages(DataPacket*, int) {}
void OrvaltManager::OnMPRejoinLobbySuccess(DataPacket*, bool) {}
void OrvaltManager::OnMPGetLobbyInfo(DataPacket*) {}
void OrvaltManager::OnMPListSessionSuccessWithGameParam(DataPacket*) {}
void OrvaltManager::OnMPStartGameFailed(int) {}
void OrvaltManager::OnMPGetLobbyForName(DataPacket*) {}
void OrvaltManager::OnMPGetLobbyForFriend(DataPacket*) {}
void OrvaltManager::OnMPAutoMatchRequeset(int) {}
void OrvaltManager::OnMPAutoMatchRequesetCancel() {}

void OrvaltManager::OnNetworkError() {}
void OrvaltManager::OnRequestTimeout(int) {}
void OrvaltManager::OnRequestSuccess(int, char*, int) {}
void OrvaltManager::OnRequestFailure(int, int) {}

void autoStartGame(int, const char*) {}
void enterLeaderBoard() {}
