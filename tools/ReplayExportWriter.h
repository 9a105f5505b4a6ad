// Writer of the replay export (format version 2; version 1 lacks the licence
// test field): the race set-up, one car set-up per car, the frames of 47-byte
// car records.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace tools
{

constexpr int kReplaySetupInts = 9;
constexpr int kReplayCarRecordBytes = 47;

struct ReplayCarRecordSpec
{
    int16_t section = 0;
    uint8_t rank = 0;
    uint8_t maxLap = 0;
    float x = 0.f;
    float z = 0.f;
    float yaw = 0.f;
    uint32_t flags = 0;
    float wheelAngle = 0.f;
    float pitch = 0.f;
    float roll = 0.f;
    float driftFront = 0.f;
    float driftRear = 0.f;
    float rpm = 0.f;
    uint8_t throttle = 0;
    int16_t gear = 0;
};

// The 47 bytes of one car record.
std::vector<uint8_t> WriteReplayCarRecord(const ReplayCarRecordSpec& car);

struct ReplayCarSpec
{
    int32_t carId = 0;
    int32_t colorIndex = 0;
    std::array<uint8_t, 9> color{};
    std::array<int32_t, 7> partWords{};
};

struct ReplayExportSpec
{
    int32_t version = 2;
    // Race class, event category, track index, variant, weather, game mode,
    // opponents, player limit, laps.
    std::array<int32_t, kReplaySetupInts> setup{0, 0, 0, 0, 0, 0, 0, 0, 1};
    uint8_t timeAttack = 0;
    int32_t licenceTest = -1; // written for version 2 and above
    std::vector<ReplayCarSpec> cars;
    // Written as the frame count unless frameCount is 0 or more.
    int32_t frameCount = -1;
    std::vector<std::vector<ReplayCarRecordSpec>> frames; // each one record per car
};

std::vector<uint8_t> WriteReplayExport(const ReplayExportSpec& replay);

} // namespace tools
