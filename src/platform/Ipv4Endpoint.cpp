#include "platform/Ipv4Endpoint.h"

#include <cstdio>

namespace platform
{

bool ParseDottedIpv4(const char* text, uint32_t* address)
{
    if (!text || !address)
        return false;
    constexpr int kParts = 4;
    constexpr int kMaxPartDigits = 3;
    constexpr unsigned kMaxPart = 255;
    uint32_t value = 0;
    const char* p = text;
    for (int part = 0; part < kParts; ++part)
    {
        if (part > 0 && *p++ != '.')
            return false;
        unsigned number = 0;
        int digits = 0;
        while (*p >= '0' && *p <= '9' && digits < kMaxPartDigits)
        {
            number = number * 10u + static_cast<unsigned>(*p++ - '0');
            ++digits;
        }
        if (digits == 0 || number > kMaxPart || (*p >= '0' && *p <= '9'))
            return false;
        value = value << 8 | number;
    }
    if (*p != '\0')
        return false;
    *address = value;
    return true;
}

void FormatDottedIpv4(uint32_t address, char* out)
{
    std::snprintf(out, kDottedAddressSize, "%u.%u.%u.%u", address >> 24 & 0xFFu, address >> 16 & 0xFFu,
                  address >> 8 & 0xFFu, address & 0xFFu);
}

} // namespace platform
