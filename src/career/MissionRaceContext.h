// What a licence test reads of the race it runs in: the player's car and its
// rank. The scene implements it for a race and hands it to the mission manager
// (MissionManager::SetRaceContext); tests implement it with a car of their own.
#pragma once

class CCar;

class MissionRaceContext
{
public:
    virtual ~MissionRaceContext() = default;

    // The local player's car, null while the race has none. The test hands it
    // between its human and AI controllers (CCarBase::m_pUserControl and
    // m_pAIControl) and marks it finished or out of the race.
    virtual CCar* GetMissionCar() = 0;
    // Scene::m_nPlayerRank: 1..12, 0 before the first ranking.
    virtual int GetPlayerRank() const = 0;
};
