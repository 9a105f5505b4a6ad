// The 48-byte player record every peer keeps in its slot of the player table
// (the lobby builds it; the manager carries it as opaque bytes): name, the
// car's id and its nine colour bytes. Travels little-endian, field by field.
#pragma once

#include <cstdint>

struct UserInfo
{
    static constexpr int kSize = 48;
    static constexpr int kNameSize = 32;
    static constexpr int kColourSize = 9;

    // Writes the record into kSize bytes; reads it back from at least kSize
    // (false, and an empty record, when fewer are given). The name read always
    // ends at its last byte.
    void ToBytes(unsigned char* out) const;
    bool FromBytes(const unsigned char* in, int length);

    char name[kNameSize] = {};              // zero-terminated, 8-bit
    uint32_t carId = 0;                     // the car record's id, not its index
    unsigned char colour[kColourSize] = {}; // primary, secondary, window tint (RGB each)
    unsigned char reserved[3] = {};
};
static_assert(sizeof(UserInfo) == UserInfo::kSize, "UserInfo keeps its wire size");
