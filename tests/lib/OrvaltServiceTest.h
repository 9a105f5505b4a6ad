// What the tests of the service components share: a fixture with the loopback
// service, a configuration pointing at it, a test clock, a log capture and one
// component of the kind under test; a component whose GETs are kept instead
// of sent (the exact request texts, no network); and feeding a reply from
// memory to a component's parser.
#pragma once

#include "OrvaltService.h"
#include "OrvaltTestConfig.h"
#include "RecordingOrvaltObserver.h"
#include "lib/Orvalt/src/Online/Common/OrvaltHttp.h"
#include "lib/Orvalt/src/Online/Common/OrvaltWebComponent.h"
#include "support/FakeHostResolver.h"
#include "support/LogCapture.h"
#include "support/TestClock.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace orvalt_test
{

// Hands reply to the component as the reply of a finished request and parses it.
inline void FeedReply(OrvaltWebComponent& component, const std::string& reply)
{
    std::vector<char> bytes(reply.begin(), reply.end());
    component.GetRequester()->SetResponseData(bytes.data(), static_cast<int>(bytes.size()));
    component.OnUpdateParse();
}

// A component that keeps the plain text of each GET and sends nothing.
template <class Component> class CapturingComponent : public Component
{
public:
    int SendByGet(const char* request) override
    {
        sent.push_back(request ? request : "(null)");
        return 1;
    }
    std::vector<std::string> sent;
};

// A request and the exact text it must write.
struct RequestCase
{
    std::function<int()> send;
    std::string text;
};

// Runs each case on probe: it must return 1 and write exactly its text.
template <class Component>
void ExpectRequests(CapturingComponent<Component>& probe, const std::vector<RequestCase>& cases)
{
    for (const RequestCase& c : cases)
    {
        SCOPED_TRACE(c.text);
        probe.sent.clear();
        EXPECT_EQ(c.send(), 1);
        EXPECT_EQ(probe.sent, std::vector<std::string>{c.text});
    }
}

template <class Component> class ServiceComponentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ForgetHosts();
        ASSERT_TRUE(service.Start());
        config = std::make_unique<ServiceConfiguration>(service);
        component = std::make_unique<Component>();
        component->RegisterObserver(&observer);
    }
    void TearDown() override
    {
        component.reset();
        config.reset();
        ForgetHosts();
    }

    // Updates until the observer has heard n calls in all.
    bool PumpCalls(size_t n) { return PumpCalls(*component, n); }
    bool PumpCalls(OrvaltComponent& other, size_t n)
    {
        return PumpUntil(other, [&] { return observer.calls.size() >= n; });
    }
    // The last call the observer heard, "" when none.
    std::string Last() const { return observer.calls.empty() ? std::string() : observer.calls.back(); }

    testsupport::TestClock clock;
    testsupport::FakeHostResolver resolver;
    testsupport::LogCapture log;
    OrvaltService service;
    std::unique_ptr<ServiceConfiguration> config;
    RecordingOrvaltObserver observer;
    std::unique_ptr<Component> component;
};

} // namespace orvalt_test
