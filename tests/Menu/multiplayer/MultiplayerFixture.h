// The front end with the multiplayer screens registered, and a recording
// manager installed as the Game's network manager.
#pragma once

#include "FrontEndFixture.h"
#include "RecordingManager.h"

#include "game/Game.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace multiplayertest
{

class MultiplayerTest : public frontendtest::FrontEndTest
{
protected:
    std::vector<std::string> ScreenNames() const override
    {
        std::vector<std::string> names = FrontEndTest::ScreenNames();
        for (const char* s : {"GameTypeMenu", "ServerTypeMenu", "HostMenu", "JoinMenu", "LobbyMenu"})
            if (std::find(names.begin(), names.end(), s) == names.end())
                names.push_back(s);
        return names;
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
