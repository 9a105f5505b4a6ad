#include "platform/NetInterfaces.h"

#include <cstring>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform
{
namespace
{
constexpr int kInterfaceListBytes = 4000; // room of the SIOCGIFCONF list
constexpr int kMaxListed = kInterfaceListBytes / static_cast<int>(sizeof(ifreq));

// Copies a name of at most size - 1 characters into a zero-filled out of size bytes.
void CopyName(char* out, size_t size, const char* name, size_t nameRoom)
{
    std::memset(out, 0, size);
    const size_t room = nameRoom < size - 1 ? nameRoom : size - 1;
    std::memcpy(out, name, strnlen(name, room));
}

// IFF_UP of the named interface; an alias ("eth0:1") asks its base interface.
bool IsUp(int probe, const char* name)
{
    ifreq request{};
    CopyName(request.ifr_name, sizeof(request.ifr_name), name, IFNAMSIZ);
    if (char* colon = std::strchr(request.ifr_name, ':'))
        *colon = '\0';
    if (ioctl(probe, SIOCGIFFLAGS, &request) != 0)
        return false;
    return (request.ifr_flags & IFF_UP) != 0;
}
} // namespace

int ListIpv4Interfaces(Ipv4Interface* out, int capacity)
{
    if (!out || capacity < 0)
        return -1;
    const int probe = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (probe < 0)
        return -1;
    ifreq list[kMaxListed];
    std::memset(list, 0, sizeof(list));
    ifconf conf{};
    conf.ifc_len = static_cast<int>(sizeof(list));
    conf.ifc_req = list;
    if (ioctl(probe, SIOCGIFCONF, &conf) != 0)
    {
        close(probe);
        return -1;
    }
    const int listed = conf.ifc_len / static_cast<int>(sizeof(ifreq));
    int count = 0;
    for (int i = 0; i < listed && i < kMaxListed && count < capacity; ++i)
    {
        const ifreq& r = list[i];
        if (r.ifr_addr.sa_family != AF_INET)
            continue;
        Ipv4Interface& e = out[count++];
        std::memset(&e, 0, sizeof(e));
        CopyName(e.name, sizeof(e.name), r.ifr_name, sizeof(r.ifr_name));
        sockaddr_in address{};
        std::memcpy(&address, &r.ifr_addr, sizeof(address));
        e.address = ntohl(address.sin_addr.s_addr);
        e.up = IsUp(probe, e.name);
    }
    close(probe);
    return count;
}

} // namespace platform
