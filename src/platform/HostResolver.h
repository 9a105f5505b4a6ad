// Host-name lookup: every name the library resolves goes through one
// replaceable resolver, so that tests can answer, fail or stall lookups without
// asking a real name server.
#pragma once

#include <cstdint>

namespace platform
{

class HostResolver
{
public:
    virtual ~HostResolver() = default;

    // Blocking IPv4 lookup of a host name or dotted address: true and the first
    // address the system returns (host byte order), false when the name cannot
    // be resolved (address untouched). May take as long as the name service
    // does. Called from any thread, several at once: implementations are
    // thread-safe.
    virtual bool ResolveIpv4(const char* name, uint32_t* address) = 0;
};

// The system's resolver (getaddrinfo with AF_INET). Lives for the whole process.
HostResolver& SystemHostResolver();

// The resolver in use: the one installed with SetHostResolver, else the system's.
// Code that resolves on another thread takes it on the thread that starts the
// lookup and keeps using that one.
HostResolver& CurrentHostResolver();

// Installs a resolver for the whole process; null puts the system's back. The
// caller keeps the installed one alive until every lookup started with it has
// returned.
void SetHostResolver(HostResolver* resolver);

} // namespace platform
