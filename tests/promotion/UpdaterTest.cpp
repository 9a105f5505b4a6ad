// The downloader against the tests' own HTTP server on loopback, over a data
// folder that already holds good files: the exact requests, what replies it
// takes, and that anything cut, corrupt or refused leaves every file as it
// was.
#include "PromotionImages.h"

#include "promotion/src/cXPR.h"
#include "promotion/src/download/XPRUpdater.h"
#include "promotion/src/records/XPRGame.h"
#include "promotion/src/util/MD5.h"
#include "promotion/src/util/XPRSettings.h"

#include "support/FakeHostResolver.h"
#include "support/LoopbackHttpServer.h"

#include "PngImageWriter.h"
#include "PromotionFilesWriter.h"
#include "PromotionPackWriter.h"

#include "platform/Ipv4Endpoint.h"
#include "platform/TcpSocketLayer.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <thread>
#include <vector>

using testsupport::LoopbackHttpServer;
using xpr::XPRUpdater;

namespace
{

using Bytes = std::vector<uint8_t>;
using Reply = LoopbackHttpServer::Reply;

// A made-up name that the fake resolver answers with the loopback address, so the lookup never
// leaves the machine.
constexpr const char* kPromotionName = "promo.test";
constexpr const char* kRecordName = "ABCDrec.XPR";
// Must equal what the updater's ConfigName() gives for the identity set in SetUp, or the files
// prepared there would not be the ones it replaces.
constexpr const char* kConfigName = "XPRCFG_EN_US";

// The array has one char more than the digest for the closing zero.
std::string Digest(const Bytes& bytes)
{
    char hex[xpr::MD5::kHexSize + 1];
    xpr::MD5::HexDigest(bytes.data(), bytes.size(), hex);
    return hex;
}

// A small valid image for the places where only validity counts.
Bytes Png()
{
    return tools::WritePng(tools::GradientPng(4, 4, false));
}

Bytes RecordFile(const tools::PromotionRecord& record)
{
    return tools::WriteGameRecordFile(record);
}

// Its texts differ from those of the record already on disk ("Old"), so a replaced file can be
// told from an untouched one.
Bytes GoodRecord()
{
    return RecordFile(tools::SimpleRecord(Png(), u"Fresh", u"Fr", u"New record"));
}

// The number of games tells configurations apart: SetUp writes one game as the current copy and
// two as the old one, and later downloads bring three or four.
Bytes Config(int games)
{
    tools::PromotionConfig config;
    for (int i = 0; i < games; ++i)
    {
        tools::PromotedGameEntry entry;
        // Codes run from G100 upwards and are unique within a configuration.
        entry.code = "G" + std::to_string(100 + i);
        entry.link = "http://127.0.0.1/x?n=%d";
        config.games.push_back(entry);
    }
    return tools::WriteXprConfig(config);
}

// Joins a running server, a fake resolver, a data folder with good files and one game at index 0.
// A test queues replies with Push, which are handed out in order, then calls the updater and looks
// at its state, the files and the log.
class Updater : public promotiontest::RecordFixture
{
protected:
    void SetUp() override
    {
        promotiontest::RecordFixture::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function. Without this check
        // the code below would go on with a fixture that is half built.
        if (HasFatalFailure())
            return;
        SetIdentity();
        // This value appears as ver=1.2.3 in the configuration request.
        std::snprintf(xpr::cXPR::s_xprDataVersion, sizeof(xpr::cXPR::s_xprDataVersion), "%s", "1.2.3");
        ASSERT_TRUE(m_server.Start());
        m_resolver.Answer(kPromotionName, platform::kIpv4Loopback);
        xpr::XPRSettings settings;
        // The promotion host goes through the resolver, the package host is a plain address. Both
        // share the server's port, which is known only after Start.
        settings.promotionHost = kPromotionName;
        settings.packageHost = "127.0.0.1";
        settings.port = m_server.Port();
        settings.downloaderEnabled = true;
        // Short enough that a reply that never ends fails its test in seconds.
        settings.downloadDeadlineMs = 3000;
        xpr::SetXPRSettings(settings);
        // The records must exist before Game() is used, since it dereferences the first one.
        ASSERT_TRUE(m_xpr->CreateGameRecords());
        // The counter is static and lasts across tests, so its value is kept for TearDown and
        // tests compare against it, not against zero.
        m_savedSessionCount = XPRUpdater::s_gamesUpdatedInThisSession;

        // The good files already there.
        WriteData(kConfigName, Config(1));
        WriteData(std::string(kConfigName) + "_old", Config(2));
        WriteData(kRecordName, RecordFile(tools::SimpleRecord(Png(), u"Old")));
        WriteData("DEMO_icon.png", Png());
        WriteData("DEMO_gametitle_EN.txt", tools::WriteUtf16File(u"Old title"));
        WriteData("DEMO_gamedescription_EN.txt", tools::WriteUtf16File(u"Old text"));

        m_updater = std::make_unique<XPRUpdater>();
        ASSERT_TRUE(m_updater->HasBuffer());
        Game().SetCode("ABCD");
        Game().SetDemoCode("DEMO");
        Game().SetFileName(kRecordName);
        // With these priorities the game is on a page, and its update therefore asks for a reload
        // at once.
        Game().SetPriority(1, 0);
        Game().SetPriority(2, 1);
        m_xpr->m_gameCount = 1;
        // The first %d receives the number given to UpdateGame: 7 becomes n=7 in the request.
        SetLink("/get.php?n=%d&v=%d");
    }

    void TearDown() override
    {
        // The updater goes before the server and the settings it works with. The counter and the
        // settings are global and are put back for the next test.
        m_updater.reset();
        m_server.Stop();
        XPRUpdater::s_gamesUpdatedInThisSession = m_savedSessionCount;
        xpr::ResetXPRSettings();
        promotiontest::RecordFixture::TearDown();
    }

    xpr::XPRGame& Game() { return *m_xpr->m_games[0]; }
    std::string Origin() const { return "http://127.0.0.1:" + std::to_string(m_server.Port()); }
    void SetLink(const std::string& path) { Game().SetURL((Origin() + path).c_str()); }

    // A configuration download that succeeds: the updater is then ready.
    void MakeReady()
    {
        // This uses up one connection and one queued reply and also rotates the configuration
        // files. Snapshots of files or connection counts must therefore be taken after it.
        m_server.Push(LoopbackHttpServer::Ok(Config(1)));
        m_updater->initAndDownloadConfig();
        ASSERT_EQ(m_updater->getState(), XPRUpdater::kStateReady);
    }

    // A snapshot of the whole data folder. Comparing two of them finds changed bytes as well as
    // files that were added, left behind or removed.
    std::map<std::string, Bytes> Files() const
    {
        std::map<std::string, Bytes> files;
        for (const std::string& name : DataFiles())
            files[name] = ReadData(name);
        return files;
    }

    // The full request text, byte for byte: the target is an absolute link, and the order of the
    // headers counts.
    static std::string Request(const std::string& target, const std::string& host)
    {
        return "GET " + target + " HTTP/1.0\r\nFrom: XPRClient!\r\nHost: " + host +
               "\r\nUser-Agent: XPRClient\r\n\r\n";
    }

    std::string HostValue(const char* name) const { return std::string(name) + ":" + std::to_string(m_server.Port()); }

    testsupport::FakeHostResolver m_resolver;
    LoopbackHttpServer m_server;
    std::unique_ptr<XPRUpdater> m_updater;
    int m_savedSessionCount = 0;
};

TEST_F(Updater, SendsTheExactRequestOfEachKind)
{
    MakeReady();
    const Bytes record = GoodRecord();
    // The digest must match the body, or the record is refused and nothing is written.
    Game().SetMD5(Digest(record).c_str());
    m_server.Push(LoopbackHttpServer::Ok(record));
    m_updater->UpdateGame(&Game(), 7);
    ASSERT_EQ(m_updater->getState(), XPRUpdater::kStateReady);
    // Queued in the order in which the updater asks: icon, title, description.
    for (const Bytes& file : {Png(), tools::WriteUtf16File(u"T"), tools::WriteUtf16File(u"D")})
        m_server.Push(LoopbackHttpServer::Ok(file));
    ASSERT_TRUE(m_updater->DownloadDemoFiles(&Game()));

    const std::string port = std::to_string(m_server.Port());
    // The configuration is asked from the promotion host by name, the record from the game's own
    // link, and the demo files from the package host under names built from the demo code and
    // language.
    const std::vector<std::string> expected = {
        Request("http://promo.test:" + port +
                    "/redir/palm141.php?game=TQRX1&op=PALM&country=US&lg=EN&udid=&ver=1.2.3&d=Palm_Pre&f=1.0",
                HostValue(kPromotionName)),
        Request(Origin() + "/get.php?n=7&v=3", HostValue("127.0.0.1")),
        Request(Origin() + "/XPRPackages/PALM/FREE/DEMO_icon.png", HostValue("127.0.0.1")),
        Request(Origin() + "/XPRPackages/PALM/FREE/DEMO_gametitle_EN.txt", HostValue("127.0.0.1")),
        Request(Origin() + "/XPRPackages/PALM/FREE/DEMO_gamedescription_EN.txt", HostValue("127.0.0.1")),
    };
    // Comparing the whole list also catches an extra, missing or reordered request.
    EXPECT_EQ(m_server.Requests(), expected);
}

TEST_F(Updater, BadRepliesFailAndLeaveEveryFileAsItWas)
{
    enum Kind
    {
        kRecord,
        kConfig,
        kDemo,
        kBuyLink,
    };
    const Bytes good = GoodRecord();
    const std::string goodText(good.begin(), good.end());

    tools::PromotionRecord outside = tools::SimpleRecord(Png());
    // An offset of 1,048,576 lies outside any record that can arrive, as bodies end at 524,287
    // bytes.
    outside.images[tools::kPromotionFirstShot + 1] = tools::PromotionImage::AtOffset(1 << 20);
    tools::PromotionRecord oddText = tools::SimpleRecord(Png());
    // Three characters are announced as 5 bytes, which is not a whole number of 2-byte units.
    oddText.texts[2].text = u"abc";
    oddText.texts[2].lengthOverride = true;
    oddText.texts[2].length = 5;
    Bytes badPng = Png();
    // Spoils the second byte of the PNG signature and nothing else.
    badPng[1] = 'Q';
    const Bytes config = Config(3);

    Reply longHeaders = LoopbackHttpServer::Ok(good);
    // 17,408 bytes in a single header, while the body behind it is good.
    longHeaders.headers.push_back({"X-Pad", std::string(17 * 1024, 'p')});
    Reply shortBody = LoopbackHttpServer::Ok(good);
    // Content-Length still names the full body, but the last 10 bytes never come.
    shortBody.cutAfter = static_cast<long>(shortBody.Bytes().size() - 10);
    // The body is a good record, so only the status can be the cause.
    Reply notFound = LoopbackHttpServer::Ok(good);
    notFound.status = 404;
    notFound.reason = "Not Found";

    // Each case has one thing wrong and names the log text for it. That text matters, as otherwise
    // a case could pass because an earlier check refused the reply for another reason.
    struct Case
    {
        const char* name;
        Kind kind;
        Reply reply;
        bool digestOfBody; // the game's digest is that of the body (only the layout is wrong)
        const char* cause; // in the log line
    } cases[] = {
        {"no blank line", kRecord, LoopbackHttpServer::Raw("HTTP/1.0 200 OK\r\nContent-Length: 4\r\nabcd"), true, "no blank line after the headers"},
        {"404", kRecord, notFound, true, "not a success reply"},
        {"17 KB of headers", kRecord, longHeaders, true, "headers too long"},
        {"cut below Content-Length", kRecord, shortBody, true, "Content-Length"},
        {"wrong MD5", kRecord, LoopbackHttpServer::Ok(good), false, "fails its checks"},
        {"reference outside", kRecord, LoopbackHttpServer::Ok(RecordFile(outside)), true, "fails its checks"},
        {"odd text length", kRecord, LoopbackHttpServer::Ok(RecordFile(oddText)), true, "fails its checks"},
        {"bad PNG signature", kRecord, LoopbackHttpServer::Ok(RecordFile(tools::SimpleRecord(badPng))), true, "fails its checks"},
        {"first byte not 0", kRecord, LoopbackHttpServer::Ok("\x01" + goodText.substr(1)), true, "fails its checks"},
        {"empty body", kRecord, LoopbackHttpServer::Ok(std::string()), true, "no data received"},
        {"configuration cut mid-entry", kConfig,
         LoopbackHttpServer::Ok(Bytes(config.begin(), config.end() - 10)), true, "does not read whole"},
        {"demo text without FF FE", kDemo, LoopbackHttpServer::Ok(tools::WriteUtf16File(u"T", false)), true, "not a UTF-16 text"},
        {"demo icon not a PNG", kDemo, LoopbackHttpServer::Ok(std::string("\x89PNG\r\n\x1a\nxx")), true, "not a usable PNG"},
        {"524,288 body bytes", kBuyLink, LoopbackHttpServer::Ok(std::string(524288, 'b')), true, "body too long"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new updater for each case, so that the failed state of the case before does not carry
        // over.
        m_updater = std::make_unique<XPRUpdater>();
        // Records and buy links are asked for after a configuration has succeeded. The
        // configuration and demo cases start without one.
        if (c.kind == kRecord || c.kind == kBuyLink)
            MakeReady();
        const std::string body = c.reply.body;
        // For most cases the digest is made to fit the bad body. The MD5 check then passes, and it
        // is the layout check that has to refuse the record.
        Game().SetMD5(Digest(c.digestOfBody ? Bytes(body.begin(), body.end()) : GoodRecord()).c_str());
        // Changes the first hex digit to one that surely differs: 'a' becomes 'b', anything else
        // becomes 'a'.
        if (!c.digestOfBody)
            Game().m_md5[0] = Game().m_md5[0] == 'a' ? 'b' : 'a';
        // Taken after MakeReady, which itself rewrites configuration files.
        const std::map<std::string, Bytes> before = Files();
        m_log.Clear();
        if (c.kind == kDemo)
        {
            // A bad title comes after a good icon; a bad icon first. Nothing
            // more is asked once one is bad.
            if (c.reply.body.compare(0, 4, "\x89PNG") != 0)
                m_server.Push(LoopbackHttpServer::Ok(Png()));
            m_server.Push(c.reply);
            EXPECT_FALSE(m_updater->DownloadDemoFiles(&Game()));
        }
        else
        {
            m_server.Push(c.reply);
            if (c.kind == kRecord)
                m_updater->UpdateGame(&Game(), 1);
            else if (c.kind == kConfig)
                m_updater->initAndDownloadConfig();
            else
                EXPECT_EQ(m_updater->getBuyLinkURL((Origin() + "/buy").c_str()), nullptr);
        }
        EXPECT_EQ(m_updater->getState(), XPRUpdater::kStateFailed);
        EXPECT_TRUE(Files() == before);
        EXPECT_TRUE(m_log.Contains("XPR", c.cause));
        // Whatever the cause, the log may name it but must not show a link or the server's
        // address.
        EXPECT_FALSE(m_log.Contains(nullptr, "http://")) << "a link was logged";
        EXPECT_FALSE(m_log.Contains(nullptr, "127.0.0.1"));
    }
}

TEST_F(Updater, BodiesUpTo524287BytesPass)
{
    MakeReady();
    // One byte below the size that is refused in the test above. With its closing zero the body
    // fills exactly 524,288 bytes.
    m_server.Push(LoopbackHttpServer::Ok(std::string(524287, 'b')));
    // The result is not freed: the body stays with the updater, which also tells its length.
    const char* body = m_updater->getBuyLinkURL((Origin() + "/buy?n=%d").c_str());
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(m_updater->ReceivedLength(), 524287);
    EXPECT_EQ(body[524286], 'b');
    EXPECT_EQ(body[524287], '\0');
    EXPECT_EQ(m_updater->getState(), XPRUpdater::kStateReady);
}

TEST_F(Updater, AnErrorPageMarksTheRecordMissingAndWritesNothing)
{
    MakeReady();
    // Set to true first, so that the change to false below is seen to come from the reply.
    Game().m_available = true;
    const std::map<std::string, Bytes> before = Files();
    // The status is a success and only the text shows that this is a page and no record. It counts
    // as an answer, not as a failure: the updater stays ready for the next game.
    m_server.Push(LoopbackHttpServer::Ok("<!DOCTYPE html><p>gone</p>"));
    m_updater->UpdateGame(&Game(), 1);
    EXPECT_EQ(m_updater->getState(), XPRUpdater::kStateReady);
    EXPECT_FALSE(Game().m_available);
    EXPECT_TRUE(Files() == before);
}

TEST_F(Updater, RefusedLinksNeverConnect)
{
    const std::string port = std::to_string(m_server.Port());
    // Refused are conversions other than %d, a third %d, another host, another port, another
    // scheme, and line breaks that would add lines to the request.
    const std::vector<std::string> links = {
        Origin() + "/x?n=%s",
        Origin() + "/x?n=%n",
        Origin() + "/x?a=%d&b=%d&c=%d",
        "http://127.0.0.2:" + port + "/x",
        "http://127.0.0.1:" + std::to_string(m_server.Port() + 1) + "/x",
        "https://127.0.0.1:" + port + "/x",
        Origin() + "/x\r\nHost: elsewhere",
        Origin() + "/x\nA",
    };
    MakeReady();
    const int connections = m_server.Connections();
    for (const std::string& link : links)
    {
        SCOPED_TRACE(link);
        // The refused link before left its updater failed, so each round makes a new one ready.
        // That costs one connection, which is why the count is read again afterwards.
        m_updater = std::make_unique<XPRUpdater>();
        MakeReady();
        const int before = m_server.Connections();
        // Written straight into the field, so UpdateGame itself has to check the link. The "%s"
        // keeps the link's own percent signs from being read as a format.
        std::snprintf(Game().m_url, sizeof(Game().m_url), "%s", link.c_str());
        m_updater->UpdateGame(&Game(), 1);
        EXPECT_EQ(m_updater->getState(), XPRUpdater::kStateFailed);
        EXPECT_EQ(m_updater->getBuyLinkURL(link.c_str()), nullptr);
        EXPECT_EQ(m_server.Connections(), before);
    }
    // 256 characters (the game's link field holds fewer: a buy link).
    const std::string origin = Origin() + "/";
    // Padded to exactly 256 characters, whatever the number of digits in the port.
    const std::string longLink = origin + std::string(256 - origin.size(), 'a');
    EXPECT_EQ(m_updater->getBuyLinkURL(longLink.c_str()), nullptr);
    // The only connections made since the start are those of MakeReady, one in each round.
    EXPECT_EQ(m_server.Connections(), connections + static_cast<int>(links.size()));
}

TEST_F(Updater, StalledPeerAndClosedPortFailWithinTheDeadline)
{
    xpr::XPRSettings settings = xpr::GetXPRSettings();
    // The deadline is read when a download starts, so changing it here works for the updater
    // already made.
    settings.downloadDeadlineMs = 300;
    xpr::SetXPRSettings(settings);
    const std::map<std::string, Bytes> before = Files();

    m_server.Push(LoopbackHttpServer::Stall());
    auto start = std::chrono::steady_clock::now();
    m_updater->initAndDownloadConfig();
    auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(m_updater->getState(), XPRUpdater::kStateFailed);
    // The lower bound shows that the updater waited for the peer and did not fail for some other
    // reason at once. It is a little under 300 to allow for timer steps, and the upper bound
    // leaves room for a slow machine.
    EXPECT_GE(elapsed, std::chrono::milliseconds(250));
    EXPECT_LT(elapsed, std::chrono::milliseconds(2000));

    // A stalled name lookup is bounded the same way.
    m_resolver.Stall(kPromotionName);
    start = std::chrono::steady_clock::now();
    m_updater->initAndDownloadConfig();
    elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(m_updater->getState(), XPRUpdater::kStateFailed);
    EXPECT_LT(elapsed, std::chrono::milliseconds(2000));
    // Lets the held lookup finish before the test goes on.
    m_resolver.ReleaseStalled();

    // A port nobody listens on.
    platform::TcpSocketLayer& sockets = platform::SystemTcpSockets();
    // Binding without a chosen port makes the system pick a free one, and LocalEndpoint reads it
    // back. Once the socket is closed nobody listens there.
    const int probe = sockets.Open();
    platform::Ipv4Endpoint local;
    local.address = platform::kIpv4Loopback;
    ASSERT_TRUE(sockets.Bind(probe, local) && sockets.LocalEndpoint(probe, &local));
    sockets.Close(probe);
    settings.port = local.port;
    // The host is given as an address so that the name lookup plays no part in this step.
    settings.promotionHost = "127.0.0.1";
    xpr::SetXPRSettings(settings);
    start = std::chrono::steady_clock::now();
    m_updater->initAndDownloadConfig();
    elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(m_updater->getState(), XPRUpdater::kStateFailed);
    EXPECT_LT(elapsed, std::chrono::milliseconds(2000));
    EXPECT_TRUE(Files() == before);
}

TEST_F(Updater, CancellingEndsAStalledDownload)
{
    xpr::XPRSettings settings = xpr::GetXPRSettings();
    // Far above the 5 seconds allowed below, so a quick end can only come from the cancelling.
    settings.downloadDeadlineMs = 20000;
    xpr::SetXPRSettings(settings);
    Reply stalled = LoopbackHttpServer::Ok(Config(1));
    // The reply stops after 20 bytes with the connection left open, so the updater is caught
    // waiting in the middle of it.
    stalled.cutAfter = 20;
    stalled.stall = true;
    m_server.Push(stalled);
    // The download blocks the thread that calls it, so the cancel has to come from another. The
    // 200 ms give the download time to reach the stall.
    std::thread canceller([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        m_updater->CancelConnection();
    });
    const auto start = std::chrono::steady_clock::now();
    m_updater->initAndDownloadConfig();
    const auto elapsed = std::chrono::steady_clock::now() - start;
    // Joined before the checks, because the thread uses the updater and a failed check must not
    // leave it running.
    canceller.join();
    EXPECT_EQ(m_updater->getState(), XPRUpdater::kStateFailed);
    EXPECT_LT(elapsed, std::chrono::milliseconds(5000));
}

TEST_F(Updater, TheDownloaderIsOffUnlessSwitchedOn)
{
    // The reset settings have the downloader off. The attempt fails before any connection is
    // opened and says why in the log.
    xpr::ResetXPRSettings();
    m_updater->initAndDownloadConfig();
    EXPECT_EQ(m_updater->getState(), XPRUpdater::kStateFailed);
    EXPECT_EQ(m_server.Connections(), 0);
    EXPECT_TRUE(m_log.Contains("XPR", "the downloader is off"));
}

TEST_F(Updater, ARecordIsWrittenWithItsMarkAndItsGameShownAfterTheReload)
{
    MakeReady();
    const Bytes record = GoodRecord();
    Game().SetMD5(Digest(record).c_str());
    m_server.Push(LoopbackHttpServer::Ok(record));
    m_updater->UpdateGame(&Game(), 2);
    ASSERT_EQ(m_updater->getState(), XPRUpdater::kStateReady);
    EXPECT_EQ(ReadData(kRecordName), record);
    // The mark is a small file named after the game's code and language, and it holds the name of
    // the record it stands for.
    const Bytes mark = ReadData("ABCD_EN.save");
    EXPECT_EQ(std::string(mark.begin(), mark.end()), kRecordName);
    EXPECT_TRUE(Game().m_marked);
    EXPECT_TRUE(Game().m_available);
    // The game was not available before, so this update counts. An update of one that already was
    // does not, as the next test shows.
    EXPECT_EQ(XPRUpdater::s_gamesUpdatedInThisSession, m_savedSessionCount + 1);
    // A game on a page: the controller reloads.
    EXPECT_EQ(m_xpr->m_nextState, xpr::cXPR::kStateReload);
    EXPECT_EQ(m_xpr->m_reinitCount, 0);
    EXPECT_EQ(m_xpr->m_updateRequest, -1);

    // What the reload does with it: the new record's texts, and the game on its page.
    Game().CheckForStatus();
    // The status is checked first, then the texts are read from the new file: the name changes
    // from "Old" to "Fresh".
    Game().LoadRes();
    EXPECT_EQ(promotiontest::Text(Game().GetName()), u"Fresh");
    m_xpr->MakeListOfGamesAccordingToPrio(m_xpr->m_games.data(), m_xpr->m_gameCount, m_xpr->m_listWN.data(),
                                          m_xpr->m_listWNCount, 1, true, xpr::cXPR::kPageWN);
    ASSERT_EQ(m_xpr->m_listWNCount, 1);
    EXPECT_EQ(m_xpr->m_listWN[0], &Game());
}

TEST_F(Updater, GamesOffThePagesReloadByTheCountRules)
{
    MakeReady();
    ASSERT_TRUE(m_xpr->CreateGameRecords());
    m_xpr->m_gameCount = 20;
    Game().SetPriority(0, 1);
    Game().m_available = true; // an update of a game already there is not counted
    // The controller starts out browsing, so a next state of browse below means that no reload was
    // asked for.
    m_xpr->setState(xpr::cXPR::kStateBrowse);
    const Bytes record = GoodRecord();
    Game().SetMD5(Digest(record).c_str());
    for (int n = 1; n <= XPRUpdater::kReinitLimit; ++n)
    {
        m_server.Push(LoopbackHttpServer::Ok(record));
        m_updater->UpdateGame(&Game(), n);
        ASSERT_EQ(m_updater->getState(), XPRUpdater::kStateReady);
        // Updates below the limit only raise the count. The one that reaches it sets the count
        // back to 0 and asks for the reload, so games that nobody sees do not cause one each.
        if (n < XPRUpdater::kReinitLimit)
        {
            EXPECT_EQ(m_xpr->m_reinitCount, n);
            EXPECT_EQ(m_xpr->m_nextState, xpr::cXPR::kStateBrowse);
        }
    }
    EXPECT_EQ(m_xpr->m_reinitCount, 0);
    EXPECT_EQ(m_xpr->m_nextState, xpr::cXPR::kStateReload);
    EXPECT_EQ(XPRUpdater::s_gamesUpdatedInThisSession, m_savedSessionCount);
}

TEST_F(Updater, AConfigurationRotatesTheOldCopyAndAFailedWriteKeepsBoth)
{
    // Read before the download, because these bytes must turn up in the _old file afterwards. The
    // two-game copy that was there is dropped.
    const Bytes current = ReadData(kConfigName);
    const Bytes fresh = Config(3);
    m_server.Push(LoopbackHttpServer::Ok(fresh));
    m_updater->initAndDownloadConfig();
    ASSERT_EQ(m_updater->getState(), XPRUpdater::kStateReady);
    EXPECT_EQ(m_updater->ConfigName(), kConfigName);
    EXPECT_EQ(ReadData(kConfigName), fresh);
    EXPECT_EQ(ReadData(std::string(kConfigName) + "_old"), current);

    // The new copy cannot be written: a folder in the way of its name.
    const std::string blocker = DataPath(std::string(kConfigName) + "_new");
    ASSERT_EQ(mkdir(blocker.c_str(), 0755), 0);
    // A file inside keeps the folder from being deleted like an empty one, so the name stays
    // blocked. Since the new copy is written under _new first, the failure comes before the
    // current and old copies are touched.
    std::FILE* inside = std::fopen((blocker + "/keep").c_str(), "wb");
    ASSERT_NE(inside, nullptr);
    std::fclose(inside);
    m_server.Push(LoopbackHttpServer::Ok(Config(4)));
    m_updater->initAndDownloadConfig();
    EXPECT_EQ(m_updater->getState(), XPRUpdater::kStateFailed);
    EXPECT_EQ(ReadData(kConfigName), fresh);
    EXPECT_EQ(ReadData(std::string(kConfigName) + "_old"), current);
    // The file goes first, as rmdir takes only an empty folder.
    std::remove((blocker + "/keep").c_str());
    rmdir(blocker.c_str());
}

TEST_F(Updater, ADemosThreeFilesArriveAndAreLoaded)
{
    // Eight pixels wide, while the icon on disk has four: the width checked below proves that the
    // new one was loaded.
    const Bytes icon = tools::WritePng(tools::GradientPng(8, 8, true));
    const Bytes title = tools::WriteUtf16File(u"New title");
    const Bytes description = tools::WriteUtf16File(u"New text");
    for (const Bytes& file : {icon, title, description})
        m_server.Push(LoopbackHttpServer::Ok(file));
    // Works without MakeReady, so demo files do not depend on a configuration downloaded before.
    ASSERT_TRUE(m_updater->DownloadDemoFiles(&Game()));
    EXPECT_EQ(m_updater->getState(), XPRUpdater::kStateReady);
    EXPECT_EQ(ReadData("DEMO_icon.png"), icon);
    EXPECT_EQ(ReadData("DEMO_gametitle_EN.txt"), title);
    EXPECT_EQ(ReadData("DEMO_gamedescription_EN.txt"), description);
    // The download also loads the files into the game, and no separate call is needed before the
    // getters.
    EXPECT_EQ(Game().m_demoStatus, xpr::XPRGame::kDemoLoaded);
    ASSERT_NE(Game().GetDemoIcon(), nullptr);
    EXPECT_EQ(Game().GetDemoIcon()->m_width, 8);
    EXPECT_EQ(promotiontest::Text(Game().GetDemoTitle()), u"New title");
    EXPECT_EQ(promotiontest::Text(Game().GetDemoDescription()), u"New text");
}

TEST_F(Updater, LinkLookupGivesTheLocationValue)
{
    Reply redirect;
    // For a lookup a redirect is the wanted answer. It is not followed: its Location value is
    // returned as a new array that the caller frees.
    redirect.status = 302;
    redirect.reason = "Found";
    redirect.headers.push_back({"Location", "http://shop.test/item?id=9"});
    redirect.body = "moved";
    m_server.Push(redirect);
    std::unique_ptr<char[]> link(m_updater->getLinkURL("/link.php?g=ABCD"));
    ASSERT_NE(link, nullptr);
    EXPECT_STREQ(link.get(), "http://shop.test/item?id=9");
    ASSERT_EQ(m_server.Requests().size(), 1u);
    EXPECT_EQ(m_server.Requests()[0], Request("http://promo.test:" + std::to_string(m_server.Port()) +
                                                  "/link.php?g=ABCD",
                                              HostValue(kPromotionName)));
    // A success reply without Location gives null, and so does a path that does not start with a
    // slash, for which no reply is queued.
    m_server.Push(LoopbackHttpServer::Ok("no location"));
    EXPECT_EQ(m_updater->getLinkURL("/link.php"), nullptr);
    EXPECT_EQ(m_updater->getLinkURL("link.php"), nullptr);
}

} // namespace
