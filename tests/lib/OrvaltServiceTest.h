// A test of one web component against the loopback service: the service
// started, the configuration pointing at it, the component made with the
// user id kUid and a recording observer; Send() makes one request and
// reports what the service received, Reply() hands the component a reply.
#pragma once

#include "OrvaltService.h"
#include "OrvaltTestConfig.h"
#include "RecordingOrvaltObserver.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

template <class Component> class OrvaltServiceTest : public ::testing::Test
{
protected:
    static constexpr const char* kUid = "8812";

    // What one send came to.
    struct Sent
    {
        int result = -1;     // the send operation's return
        std::string text;    // the request text the service decoded, "" when none came
        std::string method;  // "GET" or "POST", "" when none came
    };

    void SetUp() override
    {
        orvalt_test::ForgetHosts();
        ASSERT_TRUE(service.Start());
        config = std::make_unique<orvalt_test::ServiceConfiguration>(service);
        component = std::make_unique<Component>();
        component->RegisterObserver(&observer);
        component->SetUID(kUid);
    }
    void TearDown() override
    {
        component.reset();
        config.reset();
        orvalt_test::ForgetHosts();
    }

    // Runs send; when it went, updates the component until it is idle again.
    Sent Send(const std::function<int()>& send)
    {
        Sent sent;
        const int before = service.Count();
        sent.result = send();
        if (component->IsEnabled())
        {
            EXPECT_TRUE(orvalt_test::PumpUntil(*component, [&] { return !component->IsEnabled(); }));
        }
        if (service.Count() > before)
        {
            sent.text = service.Text(before);
            sent.method = service.Field(before, "method");
        }
        return sent;
    }

    // A table of requests, each with the text it must send and its method.
    struct Request
    {
        std::function<int()> send;
        std::string text;
        const char* method = "GET";
    };
    void ExpectRequests(const std::vector<Request>& requests)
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
            observer.calls.clear();
            const Sent sent = Send(r.send);
            EXPECT_EQ(sent.result, 0);
            EXPECT_EQ(sent.text, "");
            EXPECT_EQ(observer.calls, r.heard);
        }
    }

    // Hands text to the component as the rest of a success reply of fid
    // (after "f|<fid>|r|s|"), as its update would after a real exchange.
    void Reply(int fid, const std::string& text)
    {
        std::vector<char> reply(text.begin(), text.end());
        reply.push_back('\0');
        component->StartResponseParser(reply.data(), static_cast<int>(text.size()));
        component->OnUpdateSuccess(fid);
        component->StartResponseParser(nullptr, 0);
    }

    OrvaltService service;
    std::unique_ptr<orvalt_test::ServiceConfiguration> config;
    RecordingOrvaltObserver observer;
    std::unique_ptr<Component> component;
};
