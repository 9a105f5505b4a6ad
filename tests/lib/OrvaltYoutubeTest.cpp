// Video upload: the registration's texts with and without the scrambled
// password, the video id the reply brings (only a plain name is kept), and
// the compressed upload as the service's multipart parser reads it back.
#include "OrvaltServiceTest.h"
#include "lib/Orvalt/src/Online/Common/OrvaltYoutube.h"
#include "lib/Orvalt/src/Online/Common/SSEncDec.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

namespace
{

using OrvaltYoutubeTest = OrvaltServiceTest<OrvaltYoutube>;

std::string Blob(const std::vector<unsigned char>& bytes)
{
    char* blob = SSEncDec_ByteArray2Blob(bytes.data(), static_cast<int>(bytes.size()));
    const std::string text = blob;
    delete[] blob;
    return text;
}

std::string Unhex(const std::string& hex)
{
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return out;
}

std::string Video(int n)
{
    std::string video;
    for (int i = 0; i < n; ++i)
        video += static_cast<char>((i * 7) % 251);
    return video;
}

TEST_F(OrvaltYoutubeTest, RegistrationTexts)
{
    OrvaltYoutube& y = *component;
    // "ab" over "xyz": only the first two bytes of the name; "abcde" over "xy": the name repeats.
    const std::string shortScrambled = Blob({'a' ^ 'x', 'b' ^ 'y'});
    const std::string longScrambled = Blob({'a' ^ 'x', 'b' ^ 'y', 'c' ^ 'x', 'd' ^ 'y', 'e' ^ 'x'});
    ExpectSent({
        {[&] { return y.sendCheckReplayVideoAvailable(); }, "f|104|i|4242|u|8812|"},
        {[&] { return y.sendAddVideoInfo("xyz", "pw", "en", "c1", true, false, nullptr); },
         "f|105|i|4242|u|8812|gu|xyz|gp|pw|l|en|vc|c1|p|1|"},
        {[&] { return y.sendAddVideoInfo("xyz", "pw", "en", "c1", false, false, "2"); },
         "f|105|i|4242|u|8812|gu|xyz|gp|pw|l|en|vc|c1|p|0|v|2|"},
        {[&] { return y.sendAddVideoInfo("xyz", "ab", "en", "c1", false, true, nullptr); },
         "f|105|i|4242|u|8812|gu|xyz|gp|" + shortScrambled + "|l|en|vc|c1|p|0|pt|1|"},
        {[&] { return y.sendAddVideoInfo("xy", "abcde", "en", "c1", true, true, "2"); },
         "f|105|i|4242|u|8812|gu|xy|gp|" + longScrambled + "|l|en|vc|c1|p|1|pt|1|v|2|"},
    });
}

TEST_F(OrvaltYoutubeTest, TheUploadIsTheLengthAndTheZlibStream)
{
    const std::string video = Video(1000);
    std::vector<unsigned char> body;
    ASSERT_EQ(OrvaltYoutube::MakeUploadBody(reinterpret_cast<const unsigned char*>(video.data()), 1000, &body), 0);
    ASSERT_GT(body.size(), 4u);
    EXPECT_EQ(std::vector<unsigned char>(body.begin(), body.begin() + 4),
              (std::vector<unsigned char>{0x00, 0x00, 0x03, 0xE8}));
    std::vector<unsigned char> inflated(1000);
    uLongf inflatedLength = inflated.size();
    ASSERT_EQ(uncompress(inflated.data(), &inflatedLength, body.data() + 4, body.size() - 4), Z_OK);
    EXPECT_EQ(std::string(inflated.begin(), inflated.begin() + inflatedLength), video);
}

TEST_F(OrvaltYoutubeTest, RegisterThenUploadThroughTheService)
{
    OrvaltYoutube& y = *component;
    Send([&] { return y.sendAddVideoInfo("xyz", "secret-pw", "en", "c1", true, true, nullptr); });
    ASSERT_EQ(observer.calls, (std::vector<std::string>{"success 105 vid|V1| 7"}));
    ASSERT_STREQ(y.GetVideoId(), "V1");

    const std::string video = Video(1000);
    const Sent sent = Send([&] { return y.sendAddVideoData(video.data(), 1000); });
    EXPECT_EQ(sent.result, 1);
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.text, "f|106|i|4242|u|8812|vid|V1|");
    EXPECT_EQ(observer.calls.back(), "success 106  0");
    const int request = service.Count() - 1;
    EXPECT_EQ(service.Field(request, "filename"), "V1");
    const std::string upload = Unhex(service.Field(request, "upload"));
    ASSERT_GT(upload.size(), 4u);
    EXPECT_EQ(upload.substr(0, 4), std::string("\x00\x00\x03\xE8", 4));
    std::vector<unsigned char> inflated(1000);
    uLongf inflatedLength = inflated.size();
    ASSERT_EQ(uncompress(inflated.data(), &inflatedLength, reinterpret_cast<const Bytef*>(upload.data()) + 4,
                         upload.size() - 4),
              Z_OK);
    EXPECT_EQ(std::string(inflated.begin(), inflated.begin() + inflatedLength), video);
    std::string kept;
    ASSERT_TRUE(service.Command("video V1 upload", &kept));
    EXPECT_EQ(Unhex(kept), upload);

    for (const testsupport::LogLine& line : log.Lines())
        EXPECT_EQ(line.text.find("secret-pw"), std::string::npos) << line.text;
}

int FailWith(int code, unsigned char*, unsigned long*, const unsigned char*, unsigned long)
{
    return code;
}

TEST_F(OrvaltYoutubeTest, RefusalsAndCompressionFailures)
{
    OrvaltYoutube& y = *component;
    const std::string video = Video(10);
    ExpectRefusals({
        {"upload before a registration", [&] { return y.sendAddVideoData(video.data(), 10); },
         {"failure 106 -100"}},
        {"no password", [&] { return y.sendAddVideoInfo("xyz", nullptr, "en", "c1", true, false, nullptr); },
         {"failure 105 -100"}},
        {"no vc", [&] { return y.sendAddVideoInfo("xyz", "pw", "en", nullptr, true, false, nullptr); },
         {"failure 105 -100"}},
        {"scrambling with an empty name", [&] { return y.sendAddVideoInfo("", "pw", "en", "c1", true, true, nullptr); },
         {"failure 105 -100"}},
    });
    Reply(105, "vid|abc|");
    ASSERT_STREQ(y.GetVideoId(), "abc");
    struct Case
    {
        OrvaltYoutube::CompressFunction compress;
        const char* heard;
    };
    const std::vector<Case> cases = {
        {[](unsigned char* d, unsigned long* n, const unsigned char* s, unsigned long l)
         { return FailWith(Z_MEM_ERROR, d, n, s, l); },
         "failure 106 -6"},
        {[](unsigned char* d, unsigned long* n, const unsigned char* s, unsigned long l)
         { return FailWith(Z_BUF_ERROR, d, n, s, l); },
         "failure 106 -7"},
        {[](unsigned char* d, unsigned long* n, const unsigned char* s, unsigned long l)
         { return FailWith(Z_DATA_ERROR, d, n, s, l); },
         "failure 106 -7"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.heard);
        observer.calls.clear();
        OrvaltYoutube::SetCompressFunction(c.compress);
        const Sent sent = Send([&] { return y.sendAddVideoData(video.data(), 10); });
        OrvaltYoutube::SetCompressFunction(nullptr);
        EXPECT_EQ(sent.result, 0);
        EXPECT_EQ(sent.text, "");
        EXPECT_EQ(observer.calls, std::vector<std::string>{c.heard});
    }
    observer.calls.clear();
    EXPECT_EQ(y.sendAddVideoData(video.data(), 0), 0);
    EXPECT_EQ(y.sendAddVideoData(nullptr, 10), 0);
    EXPECT_EQ(observer.calls, (std::vector<std::string>{"failure 106 -100", "failure 106 -100"}));
}

TEST_F(OrvaltYoutubeTest, OnlyAPlainVideoIdIsKept)
{
    struct Case
    {
        std::string reply;
        const char* id; // null: none kept
    };
    const std::vector<Case> cases = {
        {"vid|abc_D-9|", "abc_D-9"},
        {"vid|" + std::string(31, 'a') + "|", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"},
        {"vid|" + std::string(32, 'a') + "|", nullptr},
        {"vid|a\"; name=\"x|", nullptr},
        {"vid|a\r\nX-Injected: 1|", nullptr},
        {"vid|../../etc|", nullptr},
        {"vid||", nullptr},
        {"other|abc|", nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.reply);
        Reply(105, "vid|keep|"); // an earlier id, always replaced
        Reply(105, c.reply);
        if (c.id)
            EXPECT_STREQ(component->GetVideoId(), c.id);
        else
            EXPECT_EQ(component->GetVideoId(), nullptr);
    }
}

} // namespace
