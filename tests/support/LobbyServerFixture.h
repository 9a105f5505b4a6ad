// The tests' lobby server (tests/lib/lobby_server.py, run through
// ServerFixture): it answers the lobby requests by a default script that each
// test can change, pushes what the test asks for, and keeps every frame the
// client sent. Its commands are listed in the script's docstring. Every wait
// here has a deadline.
#pragma once

#include "support/ServerFixture.h"

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport
{

class LobbyServerFixture
{
public:
    // Starts the server: false when it does not give its port.
    bool Start();
    int Port() const { return m_server.Port(); }
    // One command; true when answered "ok...".
    bool Command(const std::string& line, std::string* reply = nullptr);
    // Every frame received so far, header included, once at least atLeast have
    // arrived (or after 5 s with what there is).
    std::vector<std::vector<uint8_t>> Frames(size_t atLeast = 0);
    // Their message types (session commands as their letters).
    std::vector<std::string> Types(size_t atLeast = 0);
    // "0" when every frame kept to the protocol, else the count and the errors.
    std::string Errors();
    // True once exactly n client connections are open (within 5 s).
    bool WaitOpen(int n);
    void Stop() { m_server.Stop(); }

private:
    // The words after "ok" of a command's answer (empty on a failure).
    std::vector<std::string> Words(const std::string& line);

    ServerFixture m_server;
};

} // namespace testsupport
