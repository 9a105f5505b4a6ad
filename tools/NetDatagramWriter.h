// Writers of the local-network game's datagrams and messages, byte by byte as
// they travel (little-endian): the game description, discovery, join requests
// and answers, data frames and the system messages inside them. Every field is
// open so that tests can write refused ones.
#pragma once

#include <cstdint>
#include <string>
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

} // namespace tools
