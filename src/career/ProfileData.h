// The active profile's data: name, cars, units, tutorials, best times,
// statistics, licence medals and the video-service credentials.
#pragma once

#include "career/BestTimeBase.h"
#include "career/CarSetup.h"
#include "career/GameStats.h"

#include <vector>

struct ProfileData
{
    static constexpr int kNameSize = 15; // UTF-16 units, terminator included
    static constexpr int kTutorials = 5;
    static constexpr int kTutorialWord = 0;       // m_tutorials: bit 0 the player's tutorial switch
    static constexpr int kEventsTutorialWord = 1; // bit 0 once the events tutorial has played
    static constexpr int kCareerMapTutorialStep = 2;  // 0..9, the career map's guided tour
    static constexpr int kRaceCenterTutorialStep = 3; // 0..6, the race centre's
    static constexpr int kGarageTutorialWord = 4; // bit 0 once the garage tutorial has played
    static constexpr int kLicenses = 4;
    static constexpr int kVideoFieldUnits = 32; // UTF-16 units of each video-service field
    static constexpr int kDefaultUnits = 1;

    unsigned short m_name[kNameSize] = {};
    int m_nActiveCar = -1;        // index into m_cars, -1 none
    std::vector<CarSetup> m_cars; // owned cars in list order
    int m_tutorials[kTutorials] = {};
    int m_nUnits = kDefaultUnits; // bit 0 hp / lb-ft, bit 1 lb, bit 2 mph
    BestTimeBase m_bestTimes;     // personal bests
    GameStats m_stats;
    unsigned m_licenseMedals[kLicenses] = {}; // 2 bits per test
    unsigned short m_videoUser[kVideoFieldUnits] = {};
    unsigned short m_videoPassword[kVideoFieldUnits] = {}; // clear text in memory only; protected on file
};
