// A host resolver for tests, installed process-wide while in scope, so that no
// test ever asks a real name server. Names it was told about resolve to their
// address, dotted numbers resolve to themselves, names passed to the system
// (e.g. "localhost") go to getaddrinfo, every other name fails at once; a
// stalled name blocks its lookups until ReleaseStalled (or, as a safety valve,
// for at most 20 s, after which the lookup fails).
// Destroy it only when no lookup started with it can still call it (e.g. wait
// for CAndriodSocket::RunningLookupThreads() to be 0); the destructor releases
// stalled lookups, waits for those inside it and puts the system's resolver back.
#pragma once

#include "platform/HostResolver.h"

#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>

namespace testsupport
{

class FakeHostResolver final : public platform::HostResolver
{
public:
    FakeHostResolver();
    ~FakeHostResolver() override;
    FakeHostResolver(const FakeHostResolver&) = delete;
    FakeHostResolver& operator=(const FakeHostResolver&) = delete;

    void Answer(const std::string& name, uint32_t address);
    void PassToSystem(const std::string& name);
    // Lookups of name wait for ReleaseStalled, then answer address (0: fail).
    void Stall(const std::string& name, uint32_t address = 0);
    void ReleaseStalled();

    int Calls(const std::string& name) const;
    int Calls() const;
    int StalledNow() const;
    // True once count lookups are waiting in a stall, within timeoutMs.
    bool WaitForStalled(int count, int timeoutMs) const;

    bool ResolveIpv4(const char* name, uint32_t* address) override;

private:
    mutable std::mutex m_lock;
    mutable std::condition_variable m_changed;
    std::map<std::string, uint32_t> m_answers;
    std::map<std::string, uint32_t> m_stalls;
    std::set<std::string> m_system;
    std::map<std::string, int> m_calls;
    int m_inside = 0;  // calls not yet returned
    int m_stalled = 0; // calls waiting in a stall
    bool m_released = false;
};

} // namespace testsupport
