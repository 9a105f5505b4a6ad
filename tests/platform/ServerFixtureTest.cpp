// The test servers' launcher: a child program's port, its commands and its end.
#include "support/ServerFixture.h"

#include "platform/TcpSocketLayer.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

TEST(ServerFixtureTest, AChildServerGivesItsPortAnswersCommandsAndServesLoopback)
{
    ServerFixture server;
    ASSERT_TRUE(server.Start(TARMIQ_ECHO_SERVER));
    EXPECT_GT(server.Port(), 0);
    EXPECT_EQ(server.Address(), "127.0.0.1:" + std::to_string(server.Port()));

    platform::TcpSocketLayer& tcp = platform::SystemTcpSockets();
    const int socket = tcp.Open();
    ASSERT_GE(socket, 0);
    ASSERT_TRUE(tcp.Connect(socket, {platform::kIpv4Loopback, static_cast<uint16_t>(server.Port())}, 5000));
    ASSERT_TRUE(tcp.SetTimeouts(socket, 5000, 5000));
    ASSERT_TRUE(tcp.SendAll(socket, "hello\n", 6));
    std::string echoed;
    char c = 0;
    while (echoed.size() < 6 && tcp.Receive(socket, &c, 1) == 1)
        echoed += c;
    tcp.Close(socket);
    EXPECT_EQ(echoed, "hello\n");

    std::string reply;
    EXPECT_TRUE(server.Command("count", &reply));
    EXPECT_EQ(reply, "ok 1");
    EXPECT_TRUE(server.Command("say two words", &reply));
    EXPECT_EQ(reply, "ok two words");
    EXPECT_FALSE(server.Command("jump", &reply));
    EXPECT_EQ(reply, "unknown command jump");

    server.Stop();
    EXPECT_EQ(server.Port(), 0);
    EXPECT_FALSE(server.Command("count"));
}

TEST(ServerFixtureTest, AChildThatGivesNoPortIsRefused)
{
    ServerFixture server;
    EXPECT_FALSE(server.Start("/nonexistent/fixture.py", {}, 5000));
    EXPECT_EQ(server.Port(), 0);
    EXPECT_FALSE(server.Command("count"));
}

} // namespace
