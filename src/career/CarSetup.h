// One concrete car: a car of the database with its paint, the state of its
// aftermarket parts, its tuning and its computed specifications. The record holds
// no pointers and is copied whole between the profile and the race slots.
#pragma once

#include "Lib3D/OverlayColor.h"

#include <cstdint>

constexpr int kPartGroups = 7;
// Third triplet of every paint (r, g, b).
constexpr unsigned char kWindowTint[3] = {137, 171, 183};

struct CarSetup
{
    static constexpr int kPlayerNameSize = 32;

    CarSetup(); // an empty record (see the member comments)
    // Copies every field except the unique id and the parts spent.
    CarSetup& operator=(const CarSetup& other);
    CarSetup(const CarSetup& other) = default;
    // Descriptor int 7 of the car plus half the parts spent (float sum,
    // truncated); 0 when the car is not in the database.
    int GetCarSellPrice() const;

    int32_t m_nUniqueId;              // position in the profile's car list; -1 outside a profile
    char m_szPlayerName[kPlayerNameSize]; // multiplayer: the player's name (8-bit, zero-terminated)
    uint8_t m_bInUse;                 // race slot holds a car
    int32_t m_nCarIndex;              // car database index, -1 none
    int32_t m_nColorIndex;            // paint colour index, -1 none
    OVERLAY_COLOR m_color;            // third triplet 137, 171, 183 when new
    int32_t m_partWords[kPartGroups]; // per group: bit 3p available, 3p+1 bought, 3p+2 equipped
    int32_t m_nPartsSpent;            // money spent on parts of this car
    int32_t m_nAIProfile;             // 0..10, opponent cars
    int32_t m_nStartWaypoint;         // licence tests: waypoint id of an opponent's start
    int32_t m_nTorque;                // lb-ft, -1 = not computed
    int32_t m_nPower;                 // hp, -1 = not computed
    int32_t m_nTopSpeed;              // km/h, -1 = not computed
    int32_t m_nBalanceTuning;         // percentage points added to the weight distribution
    int32_t m_nTuningA;               // percent applied to attribute 13, 100 when new
    int32_t m_nTuningB;               // percent applied to attribute 14, 100 when new
    int32_t m_nTuningC;               // hundredths added to attribute 34
};
static_assert(sizeof(CarSetup) == 128, "CarSetup is a 128-byte record");
