// Writers of the local-network game's datagrams and messages, byte by byte as
// they travel (little-endian): the game description, discovery, join requests
// and answers, data frames, the system messages inside them, and the in-race
// messages and records. Every field is open so that tests can write refused
// ones.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tools
{

struct NetGameInfoFields
{
    std::string hostName = "host"; // written into 32 bytes, zero-filled (cut to 32 without terminator)
    uint8_t track = 0;
    uint8_t variant = 0;
    uint8_t laps = 3;
    uint8_t players = 1;
    uint8_t limit = 6;
    uint8_t carClass = 0;
    uint8_t reserved = 0;
};

// The 39-byte description.
std::vector<uint8_t> WriteNetGameInfo(const NetGameInfoFields& f);
// Type 0, the 32-bit magic, the description.
std::vector<uint8_t> WriteDiscovery(const NetGameInfoFields& f, uint32_t magic = 19912);
// Type 1 (join) or 2 (repeated join) and the name in 32 bytes.
std::vector<uint8_t> WriteJoinRequest(uint8_t type, const std::string& name);
// Type 3: status 0 with the 32-bit slot, or any other status alone.
std::vector<uint8_t> WriteJoinAnswer(uint8_t status, uint32_t slot = 0);

struct NetFrameEntry
{
    uint32_t sequence = 0;
    std::vector<uint8_t> message;
    int lengthOverride = -1; // when >= 0 written as the entry's length instead of the real one
};
// Type 12, the acknowledgement, the entries.
std::vector<uint8_t> WriteDataFrame(uint32_t acknowledgement, const std::vector<NetFrameEntry>& entries);

// The 48-byte player record: name in 32 bytes, 32-bit car id, 9 colour bytes, 3 reserved.
std::vector<uint8_t> WriteUserInfo(const std::string& name, uint32_t carId);
// System messages.
std::vector<uint8_t> WritePlayerInfoMessage(uint8_t slot, uint8_t status, const std::vector<uint8_t>& info);
std::vector<uint8_t> WritePlayerStatusMessage(uint8_t slot, uint8_t status);
std::vector<uint8_t> WriteGameInfoMessage(const NetGameInfoFields& f);
std::vector<uint8_t> WriteRemovePlayerMessage(const std::string& name);
std::vector<uint8_t> WritePlayerOrderMessage(const std::vector<std::string>& names);
// A game message: its type and a 32-bit value.
std::vector<uint8_t> WriteGameMessage(uint8_t type, uint32_t value);

// A player's driving input (the 36-byte in-race record).
struct NetCarInputFields
{
    uint32_t pressed = 0; // pad keys pressed this frame
    uint32_t held = 0;
    float accel[3] = {};
    float wheel = 0.f;     // HUD wheel value
    int32_t wheelHeld = 0; // 1 while the wheel is held
    float throttle = 0.f;  // HUD throttle value
    float steer = 0.f;     // the car's steering value
};
// The nine 32-bit fields in order, little-endian.
std::vector<uint8_t> WriteNetCarInput(const NetCarInputFields& f);

// A player's control settings (the 44-byte in-race record); the bytes that
// are not written (31, 42, 43) are open too.
struct NetCarControlFields
{
    int32_t settingsWord = 0;
    int32_t throttleMode = 1;
    int32_t steeringMode = 2;
    int32_t gearMode = 2;
    int32_t tiltThrottle = 50;
    int32_t tiltSteering = 50;
    int32_t tiltGear = 50;
    uint8_t bestLine = 0;
    uint8_t tractionControl = 0;
    uint8_t settingsByte = 0;
    uint8_t byte31 = 0;
    int32_t stabilityControl = 0; // %
    int32_t brakeAssist = 0;      // %
    uint8_t sab = 0;
    uint8_t sa = 0;
    uint8_t byte42 = 0;
    uint8_t byte43 = 0;
};
std::vector<uint8_t> WriteNetCarControl(const NetCarControlFields& f);

// A car's motion (the 32-byte in-race record): position (cm), body-frame
// velocity (m/s), heading (rad), yaw rate (rad/s), eight floats.
struct NetCarStateFields
{
    float pos[3] = {};
    float bodyVel[3] = {};
    float yaw = 0.f;
    float yawRate = 0.f;
};
std::vector<uint8_t> WriteNetCarState(const NetCarStateFields& f);

// In-race messages: the type byte, then the body as given.
std::vector<uint8_t> WriteRaceMessage(uint8_t type, const std::vector<uint8_t>& body = {});
// The type byte, the player index byte, then the body (15, 19, 20, 21, 22).
std::vector<uint8_t> WritePlayerRaceMessage(uint8_t type, uint8_t player,
                                            const std::vector<uint8_t>& body = {});
// Message 25: the player's index and race time (ms).
std::vector<uint8_t> WriteFinishedMessage(uint8_t player, uint32_t timeMs);
// Message 18: an index byte and a 16-bit delay (ms) per entry.
std::vector<uint8_t> WriteStartDelaysMessage(const std::vector<std::pair<uint8_t, uint16_t>>& delays);
// Message 14 from the host: an index byte and a 44-byte record per entry.
std::vector<uint8_t>
WriteControlsMessage(const std::vector<std::pair<uint8_t, NetCarControlFields>>& records);

// One car's entry of the results (message 23): the finished byte and, when it
// is 1, the time (ms), rank (1-based), distance order and the two table bytes.
struct RaceResultFields
{
    uint8_t finished = 0;
    uint32_t timeMs = 0;
    uint8_t rank = 1;
    uint8_t distanceOrder = 0;
    uint8_t rankTable = 0;
    uint8_t distanceTable = 0;
};
std::vector<uint8_t> WriteResultsMessage(const std::vector<RaceResultFields>& cars);

} // namespace tools
