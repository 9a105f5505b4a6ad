// What the tests of the service components share: a fixture with the loopback
// service, a configuration pointing at it, a test clock, a log capture and one
// component of the kind under test; a component whose GETs are kept instead
// of sent (the exact request texts, no network); and feeding a reply from
// memory to a component's parser. OrvaltServiceTest adds the user id kUid and
// requests sent to the service for real, checked by what the service decoded.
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

// The service-component fixture with the user id kUid set, for tables of
// requests sent to the service itself (the text it decoded, the method it
// saw) and of refusals, and replies handed over in memory.
template <class Component> class OrvaltServiceTest : public orvalt_test::ServiceComponentTest<Component>
{
protected:
    using Base = orvalt_test::ServiceComponentTest<Component>;
    static constexpr const char* kUid = "8812";

    void SetUp() override
    {
        Base::SetUp();
        if (this->component)
            this->component->SetUID(kUid);
    }

    // What one send came to.
    struct Sent
    {
        int result = -1;     // the send operation's return
        std::string text;    // the request text the service decoded, "" when none came
        std::string method;  // "GET" or "POST", "" when none came
    };

    // Runs send; when it went, updates the component until it is idle again.
    Sent Send(const std::function<int()>& send)
    {
        Sent sent;
        const int before = this->service.Count();
        sent.result = send();
        if (this->component->IsEnabled())
        {
            EXPECT_TRUE(orvalt_test::PumpUntil(*this->component, [&] { return !this->component->IsEnabled(); }));
        }
        if (this->service.Count() > before)
        {
            sent.text = this->service.Text(before);
            sent.method = this->service.Field(before, "method");
        }
        return sent;
    }

    // A table of requests, each with the text the service must receive and its method.
    struct Request
    {
        std::function<int()> send;
        std::string text;
        const char* method = "GET";
    };
    void ExpectSent(const std::vector<Request>& requests)
    {
        for (const Request& r : requests)
        {
            SCOPED_TRACE(r.text);
            const Sent sent = Send(r.send);
            EXPECT_EQ(sent.result, 1);
            EXPECT_EQ(sent.text, r.text);
            EXPECT_EQ(sent.method, r.method);
        }
    }

    // A table of requests the component must refuse: 0, nothing sent, and
    // what the observer hears instead.
    struct Refusal
    {
        const char* name;
        std::function<int()> send;
        std::vector<std::string> heard;
    };
    void ExpectRefusals(const std::vector<Refusal>& refusals)
    {
        for (const Refusal& r : refusals)
        {
            SCOPED_TRACE(r.name);
            this->observer.calls.clear();
            const Sent sent = Send(r.send);
            EXPECT_EQ(sent.result, 0);
            EXPECT_EQ(sent.text, "");
            EXPECT_EQ(this->observer.calls, r.heard);
        }
    }

    // Hands text to the component as the rest of a success reply of fid.
    void Reply(int fid, const std::string& text)
    {
        orvalt_test::FeedReply(*this->component, "f|" + std::to_string(fid) + "|r|s|" + text);
    }
};
