// The two downloads: a file from the service's download script, whose raw
// reply carries any bytes, and a ranged GET of a style package, one at a
// time, that may be retried after a failure and takes only a 200 or 206.
#include "OrvaltServiceTest.h"
#include "lib/Orvalt/src/Online/Common/OrvaltDownload.h"
#include "lib/Orvalt/src/Online/Common/OrvaltStyleDownload.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using OrvaltDownloadTest = OrvaltServiceTest<OrvaltDownload>;

std::string Hex(const std::string& bytes)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    for (const unsigned char c : bytes)
    {
        out += kDigits[c >> 4];
        out += kDigits[c & 15];
    }
    return out;
}

TEST_F(OrvaltDownloadTest, AFileArrivesWholeWithSeparatorsAndZeroBytes)
{
    const std::string file("a|b\0\0|c\0|d", 10);
    ASSERT_TRUE(service.Command("file 77 ann boot.bin " + Hex(file)));
    const Sent sent = Send([&] { return component->SendDownloadFile(77, "ann", "boot.bin"); });
    EXPECT_EQ(sent.result, 1);
    EXPECT_EQ(sent.text, "f|5|i|77|u|ann|p|boot.bin|");
    EXPECT_EQ(service.Field(0, "target").rfind(service.Url(orvalt_test::kDownloadPath) + "?b=", 0), 0u);
    EXPECT_EQ(observer.calls, (std::vector<std::string>{"success 5 " + file + " 10"}));
}

TEST_F(OrvaltDownloadTest, RepliesOtherThanAFileAreFailures)
{
    struct Case
    {
        const char* reply;
        std::vector<std::string> heard;
    };
    const std::vector<Case> cases = {
        {"s", {"network"}},         // no "|": not a file
        {"e|7|", {"failure 5 7"}},  // the script's error code
        {"s|", {"success 5  0"}},   // an empty file
        {"x|1|", {}},               // an unknown status: nothing
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.reply);
        observer.calls.clear();
        ASSERT_TRUE(service.Answer(5, c.reply));
        Send([&] { return component->SendDownloadFile(77, "ann", "x"); });
        EXPECT_EQ(observer.calls, c.heard);
    }
    observer.calls.clear();
    ASSERT_TRUE(service.Clear());
    Send([&] { return component->SendDownloadFile(77, "ann", "missing"); });
    EXPECT_EQ(observer.calls, (std::vector<std::string>{"failure 5 1"}));
}

TEST_F(OrvaltDownloadTest, RequestsWithoutGameUserOrNameAreRefused)
{
    ExpectRefusals({
        {"game id 0", [&] { return component->SendDownloadFile(0, "ann", "x"); }, {"failure 5 -100"}},
        {"no user", [&] { return component->SendDownloadFile(77, nullptr, "x"); }, {"failure 5 -100"}},
        {"empty name", [&] { return component->SendDownloadFile(77, "ann", ""); }, {"failure 5 -100"}},
        {"a | in the name", [&] { return component->SendDownloadFile(77, "ann", "a|b"); }, {"failure 5 -100"}},
    });
}

TEST_F(OrvaltDownloadTest, ADownloadTimesOutLikeAnyGet)
{
    ASSERT_TRUE(service.Silent(5));
    ASSERT_EQ(component->SendDownloadFile(77, "ann", "x"), 1);
    ASSERT_TRUE(orvalt_test::PumpUntil(*component, [&] { return service.Count() >= 1; }));
    clock.Advance(OrvaltWebComponent::kGetTimeoutMs - 1);
    component->Update();
    EXPECT_TRUE(observer.calls.empty());
    clock.Advance(1);
    component->Update();
    EXPECT_EQ(observer.calls, (std::vector<std::string>{"timeout 5"}));
}

class OrvaltStyleDownloadTest : public orvalt_test::ServiceComponentTest<OrvaltStyleDownload>
{
protected:
    bool PumpIdle() { return orvalt_test::PumpUntil(*component, [&] { return !component->IsDownloading(); }); }
    std::string Request(int i) { return service.RawRequest(i); }
};

TEST_F(OrvaltStyleDownloadTest, TheRangeHeaderFollowsFromAndTo)
{
    const std::string package = "0123456789abcdefghij";
    ASSERT_TRUE(service.Command("plainfile /styles/s1.gz " + Hex(package)));
    struct Case
    {
        int from, to;
        const char* range; // the header line, "" for none
        std::string body;
    };
    const std::vector<Case> cases = {
        {0, 0, "", package},
        {5, 0, "Range: bytes=5-\r\n", package.substr(5)},
        {5, 9, "Range: bytes=5-9\r\n", package.substr(5, 5)},
        {9, 5, "Range: bytes=9-\r\n", package.substr(9)},
    };
    const std::string url = service.Url("/styles/s1.gz");
    for (size_t i = 0; i < cases.size(); ++i)
    {
        const Case& c = cases[i];
        SCOPED_TRACE(c.from);
        observer.calls.clear();
        component->downloadStyleContent(url.c_str(), nullptr, nullptr, c.from, c.to);
        ASSERT_TRUE(PumpIdle());
        const std::string request = Request(static_cast<int>(i));
        EXPECT_EQ(request.rfind("GET " + url + " HTTP/1.1\r\nHost:" + service.Host() + "\r\n", 0), 0u);
        if (c.range[0])
            EXPECT_NE(request.find(c.range), std::string::npos);
        else
            EXPECT_EQ(request.find("Range:"), std::string::npos);
        EXPECT_EQ(observer.calls,
                  (std::vector<std::string>{"success -100 " + c.body + " " + std::to_string(c.body.size())}));
        EXPECT_EQ(std::string(component->GetData(), component->GetDataLength()), c.body);
    }
}

TEST_F(OrvaltStyleDownloadTest, OneDownloadAtATime)
{
    ASSERT_TRUE(service.Command("plainfile /a.gz 6161"));
    ASSERT_TRUE(service.Command("plainfile /b.gz 6262"));
    component->downloadStyleContent(service.Url("/a.gz").c_str(), nullptr, nullptr, 0, 0);
    component->downloadStyleContent(service.Url("/b.gz").c_str(), nullptr, nullptr, 0, 0);
    ASSERT_TRUE(PumpIdle());
    EXPECT_EQ(observer.calls, (std::vector<std::string>{"success -100 aa 2"}));
    EXPECT_EQ(service.Count(), 1);
    // Finished: the next one may start.
    component->downloadStyleContent(service.Url("/b.gz").c_str(), nullptr, nullptr, 0, 0);
    ASSERT_TRUE(PumpIdle());
    EXPECT_EQ(observer.calls.back(), "success -100 bb 2");
}

TEST_F(OrvaltStyleDownloadTest, AnErrorPageIsNoStyleAndARetryWorks)
{
    component->downloadStyleContent(service.Url("/none.gz").c_str(), nullptr, nullptr, 0, 0);
    ASSERT_TRUE(PumpIdle());
    EXPECT_EQ(observer.calls, (std::vector<std::string>{"download 404"}));
    EXPECT_EQ(component->GetData(), nullptr);

    ASSERT_TRUE(service.Command("plainfile /none.gz 7a"));
    component->downloadStyleContent(service.Url("/none.gz").c_str(), nullptr, nullptr, 0, 0);
    ASSERT_TRUE(PumpIdle());
    EXPECT_EQ(observer.calls.back(), "success -100 z 1");
}

TEST_F(OrvaltStyleDownloadTest, TransportFailuresAndTimeOutsEndTheDownload)
{
    // Unknown host form and a refused connection: at once / after the connect.
    component->downloadStyleContent("no-scheme", nullptr, nullptr, 0, 0);
    EXPECT_EQ(observer.calls, (std::vector<std::string>{"download 0"}));
    EXPECT_FALSE(component->IsDownloading());

    ASSERT_TRUE(service.Raw());
    ASSERT_TRUE(service.Script("never"));
    component->downloadStyleContent(service.Url("/slow.gz").c_str(), nullptr, nullptr, 0, 0);
    ASSERT_TRUE(orvalt_test::PumpUntil(*component, [&] { return service.Count() >= 1; }));
    clock.Advance(OrvaltWebComponent::kGetTimeoutMs - 1);
    component->Update();
    EXPECT_EQ(observer.calls.size(), 1u);
    clock.Advance(1);
    component->Update();
    EXPECT_EQ(observer.calls, (std::vector<std::string>{"download 0", "download 0"}));
    EXPECT_FALSE(component->IsDownloading());

    // An empty body: no callback, and the object is free again.
    ASSERT_TRUE(service.Script("close", {"HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"}));
    component->downloadStyleContent(service.Url("/empty.gz").c_str(), nullptr, nullptr, 0, 0);
    ASSERT_TRUE(PumpIdle());
    EXPECT_EQ(observer.calls.size(), 2u);

    ASSERT_TRUE(service.Unlisten());
    component->downloadStyleContent(service.Url("/gone.gz").c_str(), nullptr, nullptr, 0, 0);
    ASSERT_TRUE(PumpIdle());
    EXPECT_EQ(observer.calls.back(), "download 0");
    EXPECT_EQ(observer.calls.size(), 3u);
}

} // namespace
