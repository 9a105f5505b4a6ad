#include "support/FakeHostResolver.h"

#include "platform/Ipv4Endpoint.h"

#include <chrono>

namespace testsupport
{
namespace
{
constexpr auto kStallLimit = std::chrono::seconds(20);
}

FakeHostResolver::FakeHostResolver()
{
    platform::SetHostResolver(this);
}

FakeHostResolver::~FakeHostResolver()
{
    std::unique_lock<std::mutex> lock(m_lock);
    m_released = true;
    m_changed.notify_all();
    m_changed.wait(lock, [this] { return m_inside == 0; });
    platform::SetHostResolver(nullptr);
}

void FakeHostResolver::Answer(const std::string& name, uint32_t address)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_answers[name] = address;
}

void FakeHostResolver::PassToSystem(const std::string& name)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_system.insert(name);
}

void FakeHostResolver::Stall(const std::string& name, uint32_t address)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_stalls[name] = address;
}

void FakeHostResolver::ReleaseStalled()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_released = true;
    m_changed.notify_all();
}

int FakeHostResolver::Calls(const std::string& name) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    const auto it = m_calls.find(name);
    return it == m_calls.end() ? 0 : it->second;
}

int FakeHostResolver::Calls() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    int total = 0;
    for (const auto& c : m_calls)
        total += c.second;
    return total;
}

int FakeHostResolver::StalledNow() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_stalled;
}

bool FakeHostResolver::WaitForStalled(int count, int timeoutMs) const
{
    std::unique_lock<std::mutex> lock(m_lock);
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_stalled >= count; });
}

bool FakeHostResolver::ResolveIpv4(const char* name, uint32_t* address)
{
    const std::string key = name ? name : "";
    std::unique_lock<std::mutex> lock(m_lock);
    ++m_calls[key];
    ++m_inside;
    bool resolved = false;
    uint32_t found = 0;
    if (const auto stall = m_stalls.find(key); stall != m_stalls.end())
    {
        ++m_stalled;
        m_changed.notify_all();
        const bool released = m_changed.wait_for(lock, kStallLimit, [this] { return m_released; });
        --m_stalled;
        found = stall->second;
        resolved = released && found != 0;
    }
    else if (const auto answer = m_answers.find(key); answer != m_answers.end())
    {
        found = answer->second;
        resolved = true;
    }
    else if (platform::ParseDottedIpv4(key.c_str(), &found))
    {
        resolved = true;
    }
    else if (m_system.count(key))
    {
        lock.unlock();
        resolved = platform::SystemHostResolver().ResolveIpv4(key.c_str(), &found);
        lock.lock();
    }
    if (resolved)
        *address = found;
    --m_inside;
    m_changed.notify_all();
    return resolved;
}

} // namespace testsupport
