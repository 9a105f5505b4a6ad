// Writers of the profile save files for tests and fuzz seeds: "profiles.sav"
// (slot headers) and a slot's profile file, with every field settable so that
// old, truncated and damaged files can be made.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tools
{

struct ProfileHeaderFields
{
    uint8_t used = 0;
    std::string fileName; // up to 31 characters
    std::u16string name;  // up to 14 characters
    uint8_t completion = 0;
};

// Version word, count word, then one 66-byte record per header.
std::vector<uint8_t> WriteProfileHeaders(const std::vector<ProfileHeaderFields>& headers,
                                         int32_t version = 34, int32_t count = -1 /* -1: headers.size() */);

struct ProfileCarFields
{
    int32_t id = 0;
    int32_t colorIndex = 0;
    uint8_t color[9] = {};
    int32_t partWords[7] = {};
    int32_t partsSpent = 0, torque = -1, power = -1, topSpeed = -1;
    int32_t balance = 0, tuningA = 100, tuningB = 100, tuningC = 0;
};

struct ProfileLapFields
{
    int32_t time = 2147483647, car = -1, state = 0;
    int32_t splits[8] = {2147483647, 2147483647, 2147483647, 2147483647,
                         2147483647, 2147483647, 2147483647, 2147483647};
};

struct ProfileBestTimeFields
{
    int32_t track = 0;
    ProfileLapFields laps[8]; // direction d, class c at 4d + c
};

struct ProfileSubEventFields
{
    int32_t result = 0;
    int32_t places[12] = {};
};

struct ProfileEventFields
{
    int32_t id = 0;
    int32_t state = 0;
    std::vector<ProfileSubEventFields> subs;
};

struct ProfileFileFields
{
    int32_t version = 34;
    std::u16string name;
    int32_t activeCar = -1;
    std::vector<ProfileCarFields> cars;
    int32_t carCount = -1; // -1: cars.size()
    int32_t units = 1;
    int32_t tutorials[5] = {};
    std::vector<ProfileBestTimeFields> bestTimes;
    int32_t stats[24] = {0, 0, 0, 3500, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1};
    std::vector<std::pair<int32_t, int8_t>> tracks; // id, availability
    uint32_t medals[4] = {};
    std::vector<ProfileEventFields> events;
    std::vector<uint8_t> settings; // empty: DefaultProfileSettings()
    std::u16string videoUser;
    std::vector<uint8_t> videoPasswordField; // 64 bytes as stored; empty: zeros
    std::vector<uint8_t> videoPasswordCheck; // key check after the field, as stored; empty: none
};

// The settings part as a fresh settings object stores it.
std::vector<uint8_t> DefaultProfileSettings();
std::vector<uint8_t> WriteProfileFile(const ProfileFileFields& fields);

// "profile.sav": header text, remember flag, user name, password field, then
// the key check as given (empty: none, as in files of earlier saves).
std::vector<uint8_t> WriteOnlineProfile(bool remember, const std::string& user,
                                        const std::vector<uint8_t>& passwordField,
                                        const std::vector<uint8_t>& keyCheck = {});

} // namespace tools
