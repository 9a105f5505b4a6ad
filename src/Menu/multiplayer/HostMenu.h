// The host screen ("HostMenu"): the track (menu order, wrapping), direction,
// car class and laps of the game to host; "btnCreate" publishes the game's
// description and starts the server, and the screen moves on to the lobby
// once the manager is hosting.
#pragma once

#include "Menu/multiplayer/DisconnectableMenuBase.h"
#include "network/NetGameInfo.h"

class HostMenu : public DisconnectableMenuBase
{
public:
    static constexpr int kDefaultLaps = 3;
    static constexpr int kBluetoothLimit = 2;
    static constexpr int kPlayerLimit = 6;
    static constexpr int kClassTexts[] = {67596, 67597, 67598, 67599};

    explicit HostMenu(const char* clipName);
    ~HostMenu() override;

    // The base's Create, then the minimap and loading display callbacks.
    void Create() override;
    void GotFocus() override;
    void LostFocus() override;
    void Update() override;
    void OnEvent(RenderFX::Event& event) override;

    // The selected track's name and the class's name.
    void UpdateTrackInfos();
    // The previous (negative) or next (positive) available track of the menu
    // order, wrapping at both ends; 0 changes nothing.
    void UpdateTrackIndex(int direction);

    // The description of the game being created from the Game's race set-up
    // (host name from the profile, or online the manager's user name).
    static void BuildGameInfo(unsigned char (&info)[NetGameInfo::kSize]);

    int GetTrack() const { return m_nTrack; }

private:
    void ShowArrows();
    void CreateGame();

    int m_nTrack = -1;
    uint8_t m_bLobbyPushed = 0;
};
