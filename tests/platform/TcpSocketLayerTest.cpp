#include "platform/TcpSocketLayer.h"
#include "platform/HostResolver.h"
#include "platform/Ipv4Endpoint.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

namespace
{

platform::TcpSocketLayer& Tcp()
{
    return platform::SystemTcpSockets();
}

// A loopback listener at a port of the system's choosing; closed at the end.
struct Listener
{
    explicit Listener(int backlog)
    {
        fd = Tcp().Open();
        platform::Ipv4Endpoint local;
        local.address = platform::kIpv4Loopback;
        ok = fd >= 0 && Tcp().Bind(fd, local) && Tcp().Listen(fd, backlog) && Tcp().LocalEndpoint(fd, &at);
    }
    ~Listener() { Tcp().Close(fd); }
    int fd = -1;
    bool ok = false;
    platform::Ipv4Endpoint at;
};

struct Socket
{
    Socket() : fd(Tcp().Open()) {}
    ~Socket() { Tcp().Close(fd); }
    int fd;
};

TEST(Ipv4TextTest, OnlyFourDecimalPartsAreAnAddress)
{
    struct Case
    {
        const char* text;
        bool ok;
        uint32_t address;
    };
    const Case cases[] = {
        {"127.0.0.1", true, 0x7F000001},
        {"255.255.255.255", true, 0xFFFFFFFF},
        {"0.0.0.0", true, 0},
        {"010.1.1.1", true, 0x0A010101},
        {"256.0.0.1", false, 0},
        {"1.2.3", false, 0},
        {"1.2.3.4.", false, 0},
        {"1.2.3.4 ", false, 0},
        {"1..2.3", false, 0},
        {"1.2.3.0004", false, 0},
        {"a.b.c.d", false, 0},
        {"", false, 0},
    };
    for (const Case& c : cases)
    {
        uint32_t address = 0xDEADBEEF;
        EXPECT_EQ(platform::ParseDottedIpv4(c.text, &address), c.ok) << c.text;
        EXPECT_EQ(address, c.ok ? c.address : 0xDEADBEEF) << c.text;
        if (c.ok)
        {
            char back[platform::kDottedAddressSize];
            platform::FormatDottedIpv4(c.address, back);
            uint32_t again = 0;
            EXPECT_TRUE(platform::ParseDottedIpv4(back, &again));
            EXPECT_EQ(again, c.address);
        }
    }
    uint32_t address = 0;
    EXPECT_FALSE(platform::ParseDottedIpv4(nullptr, &address));
}

TEST(TcpSocketLayerTest, BoundedConnectSucceedsTimesOutOrIsRefused)
{
    Listener open(8);
    ASSERT_TRUE(open.ok);
    Socket connected;
    ASSERT_TRUE(Tcp().Connect(connected.fd, open.at, 2000));
    EXPECT_EQ(Tcp().Poll(connected.fd, platform::TcpWait::kWritable, 0), 1);
    // Still blocking afterwards: a receive time-out is what ends a wait.
    ASSERT_TRUE(Tcp().SetTimeouts(connected.fd, 1000, 50));
    char byte = 0;
    EXPECT_EQ(Tcp().Receive(connected.fd, &byte, 1), -1);
    EXPECT_TRUE(errno == EAGAIN || errno == EWOULDBLOCK);

    // Backlog 0 takes one connection; the next one is never answered.
    Listener full(0);
    ASSERT_TRUE(full.ok);
    Socket filler;
    ASSERT_TRUE(Tcp().Connect(filler.fd, full.at, 2000));
    Socket hanging;
    EXPECT_FALSE(Tcp().Connect(hanging.fd, full.at, 100));
    EXPECT_EQ(errno, ETIMEDOUT);

    platform::Ipv4Endpoint closedPort;
    {
        Listener gone(1);
        ASSERT_TRUE(gone.ok);
        closedPort = gone.at;
    }
    Socket refused;
    EXPECT_FALSE(Tcp().Connect(refused.fd, closedPort, 2000));
    EXPECT_EQ(errno, ECONNREFUSED);
}

TEST(TcpSocketLayerTest, ClosedDescriptorsAreRefused)
{
    char byte = 0;
    EXPECT_EQ(Tcp().Poll(-1, platform::TcpWait::kReadable, 0), -1);
    EXPECT_EQ(Tcp().Send(-1, "x", 1), -1);
    EXPECT_EQ(Tcp().Receive(-1, &byte, 1), -1);
    EXPECT_EQ(Tcp().StartConnect(-1, platform::Ipv4Endpoint{}), platform::TcpConnect::kFailed);
    EXPECT_EQ(Tcp().PendingError(-1), -1);
    EXPECT_FALSE(Tcp().SetNonBlocking(-1, true));
    EXPECT_EQ(Tcp().Accept(-1, nullptr), -1);
    platform::Ipv4Endpoint local;
    EXPECT_FALSE(Tcp().LocalEndpoint(-1, &local));
}

class AnsweringResolver final : public platform::HostResolver
{
public:
    bool ResolveIpv4(const char*, uint32_t* address) override
    {
        *address = 0x0A000001;
        return true;
    }
};

TEST(HostResolverTest, SystemResolvesNumbersAndAnInstalledOneTakesOver)
{
    uint32_t address = 0;
    EXPECT_TRUE(platform::SystemHostResolver().ResolveIpv4("127.0.0.1", &address));
    EXPECT_EQ(address, platform::kIpv4Loopback);
    EXPECT_FALSE(platform::SystemHostResolver().ResolveIpv4("", &address));
    EXPECT_FALSE(platform::SystemHostResolver().ResolveIpv4(nullptr, &address));

    AnsweringResolver answering;
    platform::SetHostResolver(&answering);
    EXPECT_EQ(&platform::CurrentHostResolver(), &answering);
    EXPECT_TRUE(platform::CurrentHostResolver().ResolveIpv4("any.test", &address));
    EXPECT_EQ(address, 0x0A000001u);
    platform::SetHostResolver(nullptr);
    EXPECT_EQ(&platform::CurrentHostResolver(), &platform::SystemHostResolver());
}

} // namespace
