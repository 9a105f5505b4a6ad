// The front end with the multiplayer screens registered, and a recording
// manager installed as the Game's network manager.
#pragma once

#include "FrontEndFixture.h"
#include "RecordingManager.h"

#include "game/Game.h"

#include <cstring>

namespace multiplayertest
{

class MultiplayerTest : public frontendtest::FrontEndTest
{
protected:
    bool RegistersScreen(const char* name) const override
    {
        for (const char* s : {"GameTypeMenu", "ServerTypeMenu", "HostMenu", "JoinMenu", "LobbyMenu"})
            if (std::strcmp(s, name) == 0)
                return true;
        return FrontEndTest::RegistersScreen(name);
    }
    RecordingManager* Manage(int type, int state)
    {
        auto* net = new RecordingManager();
        net->m_nState = state;
        game->DeleteNetworkManager();
        game->m_pNetworkManager = net;
        game->m_nMPType = type;
        return net;
    }
};

} // namespace multiplayertest
