// One career event of the catalogue, in listing order: its archive's name, its
// descriptor integers (file order; other code calls integer k "descriptor int
// k"), its sub-events, the restrictions on the cars that may enter, its state,
// its texts and the championship standings computed from its results.
#pragma once

#include "career/StringPack.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One race (or licence-test run) of an event: the 43 integers of its record.
struct SubEventDesc
{
    static constexpr int kInts = 43;
    // Integers by meaning.
    static constexpr int kMissionId = 0; // licence-test id, -1 = an ordinary race
    static constexpr int kRaceType = 1;  // Game::m_nGameMode 0..3 (race, knockout, road rage, drag)
    static constexpr int kRollingStart = 2;
    static constexpr int kTrackId = 3;
    static constexpr int kVariant = 4; // only the reverse bit (values 2 and 3) counts
    static constexpr int kWeather = 5;
    static constexpr int kLaps = 6;
    static constexpr int kOpponents = 7;      // 0..kMaxOpponents
    static constexpr int kImposedCar = 8;     // car id, -1 = the player's own car
    static constexpr int kImposedColor = 9;   // below -1 a random paint, otherwise a colour index
    static constexpr int kFirstOpponent = 10; // opponent k: car id, colour index, AI profile at 10 + 3k
    static constexpr int kOpponentInts = 3;
    static constexpr int kMaxOpponents = 11;

    int32_t m_ints[kInts] = {};
};

// A bound on one car value (descriptor int) or one car attribute; -1 = no bound.
struct EventLimit
{
    int m_nNumber = 0; // descriptor int 0..49, or attribute 0..76
    int m_nMin = -1;
    int m_nMax = -1;
};

// A rule on the parts of one part word: required (not forbidden) or forbidden.
struct EventPartRule
{
    uint8_t m_bForbidden = 0;
    uint32_t m_nValue = 0; // (part word number 43..49) << 16 | bit 0 "check the group"
};

struct EventDesc
{
    static constexpr int kDescriptorInts = 54;
    static constexpr int kCars = 12;
    // Descriptor ints by meaning.
    static constexpr int kId = 0;
    static constexpr int kLicenceClass = 1; // 0..3 (C, B, A, S); entering cars must be of this class
    static constexpr int kCategory = 2;     // 0..3; category 2 accepts any car
    static constexpr int kKind = 3;         // 0..2; 1 = championship
    static constexpr int kSubEventCount = 4;
    static constexpr int kLockedAtStart = 5;    // non-zero: state -2 after a reset, else 0
    static constexpr int kMenuOrder = 6;        // within its class and category
    static constexpr int kFirstLinkedEvent = 7; // 7..11: ids of the events a podium unlocks, -1 none
    static constexpr int kLinkedEvents = 5;
    static constexpr int kEventPrizeBase = 24;    // state s (1..12) pays int 24 - s
    static constexpr int kCarPrizeBase = 36;      // state s (10..12) wins car id int 36 - s
    static constexpr int kSubEventPrizeBase = 42; // result r (1..12) pays int 42 - r
    static constexpr int kPointsBase = 41;        // place p (1..12) scores int 41 + p

    std::string m_fileName; // archive name within the asset folder
    int32_t m_desc[kDescriptorInts] = {};
    std::vector<SubEventDesc> m_subEvents;     // results and places: EventManager::m_subEventResults
    std::vector<EventLimit> m_carLimits;       // on descriptor ints of the car
    std::vector<EventLimit> m_attributeLimits; // on the active car's attributes
    std::vector<EventPartRule> m_partRules;
    int m_nState = 0; // eEventState: -2 locked, -1 new, 0 open, 1..12 result (12 = first place)
    std::unique_ptr<StringPack> m_pTexts; // string 0 the race type, 1 the objective; null until read
    int m_points[kCars] = {};             // championship points per car (ComputeEventRankAndPoints)
    int m_ranks[kCars] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}; // 0-based, -1 not computed
};
