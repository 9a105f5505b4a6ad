#include "support/LobbyServerFixture.h"

#include "LobbyMessageWriter.h"

#include <sstream>

namespace testsupport
{
namespace
{
constexpr int kWaitMs = 5000;
} // namespace

bool LobbyServerFixture::Start()
{
    return m_server.Start(TARMIQ_LOBBY_SERVER);
}

bool LobbyServerFixture::Command(const std::string& line, std::string* reply)
{
    return m_server.Command(line, reply, kWaitMs + 1000);
}

std::vector<std::string> LobbyServerFixture::Words(const std::string& line)
{
    std::string reply;
    std::vector<std::string> words;
    if (!Command(line, &reply))
        return words;
    std::istringstream in(reply.substr(2));
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

std::vector<std::vector<uint8_t>> LobbyServerFixture::Frames(size_t atLeast)
{
    if (atLeast > 0)
        Command("wait " + std::to_string(atLeast) + " " + std::to_string(kWaitMs));
    std::vector<std::vector<uint8_t>> frames;
    for (const std::string& hex : Words("frames"))
        frames.push_back(tools::BytesFromHex(hex));
    return frames;
}

std::vector<std::string> LobbyServerFixture::Types(size_t atLeast)
{
    if (atLeast > 0)
        Command("wait " + std::to_string(atLeast) + " " + std::to_string(kWaitMs));
    return Words("types");
}

std::string LobbyServerFixture::Errors()
{
    std::string reply;
    Command("errors", &reply);
    return reply.size() > 3 ? reply.substr(3) : reply;
}

bool LobbyServerFixture::WaitOpen(int n)
{
    return Command("waitopen " + std::to_string(n) + " " + std::to_string(kWaitMs));
}

} // namespace testsupport
