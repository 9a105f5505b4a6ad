#include "lib/Orvalt/src/Online/Common/OrvaltSocketFactory.h"

#include "lib/Orvalt/src/Online/Common/CAndriodSocket.h"

#include <cstring>
#include <string>

namespace
{
constexpr int kMaxPortDigits = 5;
constexpr long kMaxPort = 65535;

// Splits "name:port" when the text has one colon followed by a port 1..65535.
bool SplitHostPort(const char* host, std::string* name, int* port)
{
    const char* colon = std::strchr(host, ':');
    if (!colon || colon == host || std::strchr(colon + 1, ':'))
        return false;
    const char* digits = colon + 1;
    const size_t count = std::strlen(digits);
    if (count == 0 || count > kMaxPortDigits)
        return false;
    long value = 0;
    for (size_t i = 0; i < count; ++i)
    {
        if (digits[i] < '0' || digits[i] > '9')
            return false;
        value = value * 10 + (digits[i] - '0');
    }
    if (value < 1 || value > kMaxPort)
        return false;
    name->assign(host, static_cast<size_t>(colon - host));
    *port = static_cast<int>(value);
    return true;
}
} // namespace

OrvaltSocket* OrvaltSocketFactory::GetSocket(const char* host, int port, OrvaltSocketObserver* observer)
{
    std::string name;
    int hostPort = 0;
    if (host && SplitHostPort(host, &name, &hostPort))
        return new CAndriodSocket(name.c_str(), hostPort, observer);
    return new CAndriodSocket(host, port, observer);
}
