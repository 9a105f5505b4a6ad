// Setting up the online client for a test: the process settings it reads, a
// server configuration pointing every web component at the test's service,
// and pumping components in real time with a hard deadline.
#pragma once

#include <functional>
#include <string>

class OrvaltComponent;
class OrvaltService;

namespace orvalt_test
{

constexpr unsigned int kGameId = 4242;
constexpr const char* kGameVersion = "1.0.2";
constexpr const char* kServiceVersion = "3";
constexpr const char* kServicePath = "/ope/svc.php";
constexpr const char* kDownloadPath = "/ope/dw.php"; // the service's download script
constexpr int kDeadlineMs = 10000;

// Sets (value non-null) or unsets a process setting while in scope; the old
// value comes back at the end.
class ScopedSetting
{
public:
    ScopedSetting(const char* name, const char* value);
    ~ScopedSetting();
    ScopedSetting(const ScopedSetting&) = delete;
    ScopedSetting& operator=(const ScopedSetting&) = delete;

private:
    std::string m_name;
    std::string m_old;
    bool m_hadOld = false;
};

// The server configuration's statics as a fetch from service would leave
// them (OstrelURL = service.Url(kServicePath), OstrDWURL =
// service.Url(kDownloadPath), type 1, QVPHPVerNo
// kServiceVersion, game id kGameId, version kGameVersion, loaded), so that web
// components made afterwards talk to the service. Reset at both ends.
class ServiceConfiguration
{
public:
    explicit ServiceConfiguration(const OrvaltService& service);
    ~ServiceConfiguration();
    ServiceConfiguration(const ServiceConfiguration&) = delete;
    ServiceConfiguration& operator=(const ServiceConfiguration&) = delete;
};

// Waits (at most kDeadlineMs) for every host-name lookup thread to end, then
// empties the lookup cache: what a test's SetUp and TearDown do so that no
// lookup outlives the test's resolver.
void ForgetHosts();

// Calls component.Update() (real time passing, the test clock standing
// still) until done() or kDeadlineMs; done's last answer.
bool PumpUntil(OrvaltComponent& component, const std::function<bool()>& done, int timeoutMs = kDeadlineMs);

} // namespace orvalt_test
