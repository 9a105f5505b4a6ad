// The server type screen ("ServerTypeMenu"): host, join, and online also the
// leaderboards. A join press starts the search for servers before the movie
// opens the join screen; leaving the screen marks the connection as only
// ready (state 2), so that the type screen closes it instead of deleting it.
#pragma once

#include "Menu/multiplayer/DisconnectableMenuBase.h"

class ServerTypeMenu : public DisconnectableMenuBase
{
public:
    explicit ServerTypeMenu(const char* clipName);
    ~ServerTypeMenu() override;

    void GotFocus() override;
    void LostFocus() override;
    void Hide() override;
    void OnEvent(RenderFX::Event& event) override;
};
