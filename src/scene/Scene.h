// The race in progress: one instance per race, created by the race loading
// sequence and kept in Game::m_pScene until the next race load or the return to
// the menus. These are the fields that other subsystems read.
#pragma once

class CCar;
class Game;
class NetworkManager;

class Scene
{
  public:
    static constexpr int kMaxCars = 12;

    Scene();
    ~Scene() = default;
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // Before the application is paused: unbinds the GPU objects of the car
    // models (none exist yet).
    void PrepareInterrupt();
    // After the GL context is rebuilt: replays the render-mesh upload list.
    void Resume();
    // Stops the sounds of every car that makes sound (the local human cars).
    void MuteAllCarSounds();

    int m_nPlayerCar = 0;                        // index in m_cars of the local player's car
    int m_nPlayerRank = 0;                       // rank of the player's car, 1..12; 0 before ranking
    int m_nCarCount = 0;                         // cars in the race: Game::m_nOpponents + 1 at construction
    CCar* m_cars[kMaxCars] = {};                 // owned; empty slots null
    int m_nRaceState = 0;                        // 0 intro .. 13 replay
    int m_nStateTimer = 0;                       // ms left in (or spent in) the current race state
    int m_rankToCar[kMaxCars] = {};              // car index by rank, entry 0 is rank 1
    NetworkManager* m_pNetworkManager = nullptr; // Game::m_pNetworkManager at construction; not owned
    int m_nFollowedCar = 0;                      // car the spectator and replay cameras follow
    int m_nPausingPlayer = -1;                   // player who paused a multiplayer race, -1 none

  private:
    Game* m_pGame = nullptr; // not owned
};
