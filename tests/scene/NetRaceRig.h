// Phones racing each other over the in-memory network of the network tests:
// each phone is a local-network manager on a device of its own with its own
// loaded scene of the demo race. They share the test's one Game, which takes
// a phone's view while that phone runs: its manager, scene, state stack,
// delayed actions, set-ups in use, opponent count, music, network byte and
// settings. A frame runs every phone in turn as its own frame would (the
// network update that delivers the received messages, then the race or the
// state on top), then moves the network on. Each phone's own car follows the
// road (the scripted test driver); the other players' cars are driven by the
// game's network controller from what arrives.
#pragma once

#include "MemoryUdpNetwork.h"
#include "SceneRaceRig.h"

#include "career/CGameSettings.h"
#include "game/DelayedAction.h"
#include "game/Game.h"
#include "network/NetworkManagerWLAN.h"
#include "scene/Scene.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace testsupport
{
class TempFolders;
}

namespace scenetest
{

class NetPhone
{
public:
    NetPhone(nettest::MemoryUdpNetwork& lan, int n, const std::string& name);

    nettest::MemoryUdpHost& device;
    NetworkManagerWLAN net;
    Scene* scene = nullptr;             // made by NetRace::Load, freed by the race in this phone's view
    float driverKmh = 60.f;             // the scripted driver's speed for the phone's own car
    bool running = true;                // a stopped phone is no longer updated (a phone switched off)
    std::vector<DelayedAction> actions; // queued by this phone's frames, in order (not carried out)
    std::vector<std::string> journal;   // of the stand-in race state and menus

    // The phone's part of the Game, kept here while another phone runs.
    gxGameState* stack[kStateStackSize] = {};
    int top = -1;
    uint8_t inUse[kCarSetupSlots] = {};
    int opponents = 0;
    int musicTrack = -1;
    uint8_t networkInterrupted = 0;
    CGameSettings settings;
};

class NetRace
{
public:
    static constexpr int kFrameMs = 20;

    // The demo data and catalogues, and `phones` phones (phone 0 hosts).
    NetRace(Game& game, const testsupport::TempFolders& folders, int phones, int laps);
    // Scenes and states go in their phone's view, then the phones.
    ~NetRace();
    NetRace(const NetRace&) = delete;
    NetRace& operator=(const NetRace&) = delete;

    // Phone 0 hosts (game description with the phone count as players) and
    // every other phone joins it: true when all are connected.
    bool Connect();
    // Every phone loads its scene (the set-ups of the players in use) over
    // the race state's stand-in (a state of kind 1): true when all loaded.
    bool Load();
    // One frame of dt ms on every running phone, then the network moves on.
    void Frame(int dt = kFrameMs);
    // Frames until done() holds: the frames run, or -1 after maxFrames.
    int RunUntil(const std::function<bool()>& done, int maxFrames);
    // Runs f with the Game in that phone's view.
    void As(NetPhone& phone, const std::function<void()>& f);

    // What the race state does with a pause action, in the phone's view: the
    // pause menu (an in-race menu state of its own) on top.
    void OpenPauseMenu(NetPhone& phone);
    // What the pause menu does on resume: message 15 with the phone's own
    // record, message 22, the normal time-outs, the pause bytes cleared, the
    // menu popped.
    void ResumeFromMenu(NetPhone& phone);
    // What the HUD does when the player touches pause: message 21 with the
    // phone's index and the pause time-outs (the host also marks itself).
    void TouchPause(NetPhone& phone);
    // The phone's own car, null before the load.
    CCar* OwnCar(NetPhone& phone) const;
    // The phone's copy of another player's car.
    CCar* CarOf(NetPhone& phone, int player) const;

    NetPhone& Host() { return *phones[0]; }
    NetPhone& Phone(int i) { return *phones[static_cast<size_t>(i)]; }

    Game& game;
    DemoRace demo;
    nettest::MemoryUdpNetwork lan{11};
    std::vector<std::unique_ptr<NetPhone>> phones;
    int now = 0; // ms of the network's clock

private:
    void Enter(NetPhone& phone);
    void Leave(NetPhone& phone);
    void Step(int dt);
    bool Join(NetPhone& phone);

    NetPhone* m_pCurrent = nullptr;
};

} // namespace scenetest
