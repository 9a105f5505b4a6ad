// What the race camera reads of (and reports to) the race it films: the race
// state and grid, the player's car and its interior, the replay's pause, and
// the few values the camera takes from a car's visual model. The scene
// implements it for a race; tests implement it with fixed values. A camera
// without one films the car it is given as if it raced alone.
#pragma once

class CCarBase;

class CameraRaceContext
{
public:
    virtual ~CameraRaceContext() = default;

    // Scene::m_nRaceState: 0 intro .. 13 replay.
    virtual int GetRaceState() const = 0;
    // Scene::m_nCarCount.
    virtual int GetCarCount() const = 0;
    // The car on grid slot `slot` (1-based, through the rank table: slot k is
    // the car ranked k); null outside the cars.
    virtual CCarBase* GetGridCar(int slot) = 0;
    // The local player's car; null when there is none.
    virtual CCarBase* GetPlayerCar() = 0;
    // Game::m_nOpponents.
    virtual int GetOpponents() const = 0;
    // The game's replay byte and second replay byte (the recorder's playback
    // and pause flags).
    virtual bool IsReplayPlaying() const = 0;
    virtual bool IsReplayPaused() const = 0;
    // Scene::m_bIntroDone is set.
    virtual void SetIntroDone() = 0;
    // Descriptor int 20 of the player's car is not 0 (it has an interior view).
    virtual bool PlayerCarHasInterior() const = 0;
    // Half the length of the car's model (cm).
    virtual float GetCarHalfLength(const CCarBase& car) const = 0;
    // The hood-camera point of the car's model, model axes (x across, y along
    // the body, z up; cm).
    virtual void GetCarHoodPoint(const CCarBase& car, float (&point)[3]) const = 0;
};
