// What the host's pause timer needs of the race: when a paused race has waited
// long enough, the race gives the host the controls of the pause menu. The race
// scene implements it and registers it with the network manager for the race.
#pragma once

class InRaceMenuControl
{
public:
    virtual ~InRaceMenuControl() = default;
    // Called once per expiry of the pause timer while the take-menu byte is set.
    virtual void ServerTakeIGMControl() = 0;
};
