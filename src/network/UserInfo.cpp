#include "network/UserInfo.h"

#include <cstring>

namespace
{
constexpr int kCarIdOffset = UserInfo::kNameSize;
constexpr int kColourOffset = kCarIdOffset + 4;
constexpr int kReservedOffset = kColourOffset + UserInfo::kColourSize;
} // namespace

void UserInfo::ToBytes(unsigned char* out) const
{
    std::memcpy(out, name, kNameSize);
    for (int i = 0; i < 4; ++i)
        out[kCarIdOffset + i] = static_cast<unsigned char>(carId >> (8 * i));
    std::memcpy(out + kColourOffset, colour, kColourSize);
    std::memcpy(out + kReservedOffset, reserved, sizeof(reserved));
}

bool UserInfo::FromBytes(const unsigned char* in, int length)
{
    *this = UserInfo();
    if (!in || length < kSize)
        return false;
    std::memcpy(name, in, kNameSize);
    name[kNameSize - 1] = '\0';
    for (int i = 0; i < 4; ++i)
        carId |= static_cast<uint32_t>(in[kCarIdOffset + i]) << (8 * i);
    std::memcpy(colour, in + kColourOffset, kColourSize);
    std::memcpy(reserved, in + kReservedOffset, sizeof(reserved));
    return true;
}
