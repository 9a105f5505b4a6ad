// The controller's start: creation, the state request, the reinit count, the
// settings.
#include "promotion/src/cXPR.h"
#include "promotion/src/touch/TouchManager.h"
#include "promotion/src/util/XPRSettings.h"

#include "support/TestClock.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using xpr::cXPR;

namespace
{

TEST(Controller, IsTheOneInstanceWithATouchManager)
{
    EXPECT_EQ(xpr::s_xprInstance, nullptr);
    std::unique_ptr<cXPR> xpr(cXPR::Create("/data/folder/", nullptr, 7));
    ASSERT_NE(xpr, nullptr);
    EXPECT_EQ(xpr::s_xprInstance, xpr.get());
    EXPECT_EQ(xpr->m_dataDir, "/data/folder/"); // kept as given
    EXPECT_EQ(xpr->m_saveDir, "");
    ASSERT_NE(xpr->m_touchManager, nullptr);
    EXPECT_EQ(xpr->m_touchManager->getTouchZoneCount(), 0);
    EXPECT_EQ(xpr->m_state, cXPR::kStateFinished);
    EXPECT_EQ(xpr->m_nextState, cXPR::kStateFinished);
    xpr.reset();
    EXPECT_EQ(xpr::s_xprInstance, nullptr);
}

TEST(Controller, AnOlderControllerLeavesTheLiveOneInPlace)
{
    std::unique_ptr<cXPR> first(cXPR::Create("a", "a", 0));
    std::unique_ptr<cXPR> second(cXPR::Create("b", "b", 0));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(xpr::s_xprInstance, second.get());
    first.reset();
    EXPECT_EQ(xpr::s_xprInstance, second.get());
}

TEST(Controller, SetStateRestartsTheStepsOnlyAfterFinished)
{
    testsupport::TestClock clock(2500);
    std::unique_ptr<cXPR> xpr(cXPR::Create("d", "s", 0));
    ASSERT_NE(xpr, nullptr);
    xpr->m_step = 5;
    xpr->setState(cXPR::kStateAlloc); // the request was -2: steps restart
    EXPECT_EQ(xpr->m_step, 0);
    EXPECT_EQ(xpr->m_nextState, cXPR::kStateAlloc);
    EXPECT_EQ(xpr->m_state, cXPR::kStateFinished); // the next update enters it
    EXPECT_DOUBLE_EQ(xpr->m_stateStartTime, 2.5);

    xpr->m_step = 3;
    clock.Advance(1250);
    xpr->setState(cXPR::kStateLoading);
    EXPECT_EQ(xpr->m_step, 3);
    EXPECT_EQ(xpr->m_nextState, cXPR::kStateLoading);
    EXPECT_DOUBLE_EQ(xpr->m_stateStartTime, 3.75);
}

TEST(Controller, ReinitCountsDownloadedGames)
{
    std::unique_ptr<cXPR> xpr(cXPR::Create("d", "s", 0));
    ASSERT_NE(xpr, nullptr);
    xpr->Reinit();
    xpr->Reinit();
    EXPECT_EQ(xpr->m_reinitCount, 2);
}

TEST(Settings, DefaultsContactNothing)
{
    const xpr::XPRSettings& defaults = xpr::GetXPRSettings();
    auto reserved = [](const std::string& host)
    {
        const std::string tld = ".invalid";
        return host.size() > tld.size() && host.compare(host.size() - tld.size(), tld.size(), tld) == 0;
    };
    EXPECT_TRUE(reserved(defaults.promotionHost));
    EXPECT_TRUE(reserved(defaults.packageHost));
    EXPECT_EQ(defaults.port, 80);
    EXPECT_EQ(defaults.scheme, "http");
    EXPECT_FALSE(defaults.downloaderEnabled);
    EXPECT_EQ(defaults.downloadDeadlineMs, 16000);

    xpr::XPRSettings local;
    local.promotionHost = "127.0.0.1";
    local.port = 8080;
    xpr::SetXPRSettings(local);
    EXPECT_EQ(xpr::GetXPRSettings().promotionHost, "127.0.0.1");
    EXPECT_EQ(xpr::GetXPRSettings().port, 8080);
    xpr::ResetXPRSettings();
    EXPECT_EQ(xpr::GetXPRSettings().port, 80);
    EXPECT_TRUE(reserved(xpr::GetXPRSettings().promotionHost));
}

} // namespace
