#include "platform/HostResolver.h"

#include <arpa/inet.h>
#include <atomic>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace platform
{
namespace
{

class GetAddrInfoResolver final : public HostResolver
{
public:
    bool ResolveIpv4(const char* name, uint32_t* address) override
    {
        if (!name || !name[0] || !address)
            return false;
        addrinfo hints{};
        hints.ai_family = AF_INET;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* list = nullptr;
        if (getaddrinfo(name, nullptr, &hints, &list) != 0 || !list)
            return false;
        bool found = false;
        for (const addrinfo* a = list; a && !found; a = a->ai_next)
        {
            if (a->ai_family != AF_INET || !a->ai_addr || a->ai_addrlen < sizeof(sockaddr_in))
                continue;
            *address = ntohl(reinterpret_cast<const sockaddr_in*>(a->ai_addr)->sin_addr.s_addr);
            found = true;
        }
        freeaddrinfo(list);
        return found;
    }
};

std::atomic<HostResolver*> s_installed{nullptr};

} // namespace

HostResolver& SystemHostResolver()
{
    static GetAddrInfoResolver s_resolver;
    return s_resolver;
}

HostResolver& CurrentHostResolver()
{
    HostResolver* r = s_installed.load();
    return r ? *r : SystemHostResolver();
}

void SetHostResolver(HostResolver* resolver)
{
    s_installed.store(resolver);
}

} // namespace platform
