/*
 * Sets up what the service tests share: environment variables changed for a scope, the static
 * server configuration pointed at a test service, and a loop that drives a component until a
 * condition holds. The changed state is process-wide, so destructors undo it.
 */
#include "OrvaltTestConfig.h"

#include "OrvaltService.h"
#include "lib/Orvalt/src/Online/Common/CAndriodSocket.h"
#include "lib/Orvalt/src/Online/Common/OrvaltComponent.h"
#include "lib/Orvalt/src/Online/Common/OrvaltSereverConfig.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace orvalt_test
{

ScopedSetting::ScopedSetting(const char* name, const char* value) : m_name(name)
{
    const char* old = std::getenv(name);
    m_hadOld = old != nullptr;
    // Copied before the change, since setenv may invalidate the pointer from getenv. The separate
    // flag tells an empty variable from an absent one.
    if (old)
        m_old = old;
    if (value)
        setenv(name, value, 1);
    else
        unsetenv(name);
}

ScopedSetting::~ScopedSetting()
{
    if (m_hadOld)
        setenv(m_name.c_str(), m_old.c_str(), 1);
    else
        unsetenv(m_name.c_str());
}

ServiceConfiguration::ServiceConfiguration(const OrvaltService& service)
{
    OrvaltSereverConfig::ResetStatics();
    OrvaltSereverConfig::s_urlMap["OstrelURL"] = service.Url(kServicePath);
    OrvaltSereverConfig::s_urlMap["OstrDWURL"] = service.Url(kDownloadPath);
    OrvaltSereverConfig::s_urlMap["type"] = "1";
    OrvaltSereverConfig::s_urlMap["QVPHPVerNo"] = kServiceVersion;
    OrvaltSereverConfig::s_isLoadConfig = 1;
    OrvaltSereverConfig::m_webConfig_ggi = kGameId;
    std::strcpy(OrvaltSereverConfig::s_GameVersion, kGameVersion);
}

ServiceConfiguration::~ServiceConfiguration()
{
    OrvaltSereverConfig::ResetStatics();
}

void ForgetHosts()
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kDeadlineMs);
    // A thread ending after Clearup would cache its host again, so the threads are awaited first,
    // up to a deadline.
    while (CAndriodSocket::RunningLookupThreads() > 0 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    CAndriodSocket::Clearup();
}

bool PumpUntil(OrvaltComponent& component, const std::function<bool()>& done, int timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // The condition is tested before the time, so one already met succeeds without an Update.
    while (!done())
    {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        component.Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace orvalt_test
