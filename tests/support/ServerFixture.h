// A test's own server, run as a child program (a small Python 3 fixture kept in
// tests/): it listens on 127.0.0.1 port 0 and prints "port N" as its first
// line; then it reads one command per line on its standard input (a script to
// follow, a reply to give, "frames" to report what it received...) and answers
// each with one line: "ok" or "ok <text>" when done, anything else on a failure.
// The child is killed when the fixture ends, also when an assertion ends the test.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

class ServerFixture
{
public:
    ServerFixture() = default;
    ServerFixture(const ServerFixture&) = delete;
    ServerFixture& operator=(const ServerFixture&) = delete;
    ~ServerFixture();

    // Starts "python3 <script> <args...>" and waits up to timeoutMs for its
    // port line. False (and the child gone) when it does not come.
    bool Start(const std::string& script, const std::vector<std::string>& args = {}, int timeoutMs = 10000);
    int Port() const { return m_port; }
    // "127.0.0.1:<port>", the form a service address setting takes.
    std::string Address() const;
    // Sends one command line and waits up to timeoutMs for the answer. True when
    // it begins with "ok"; the answer (without the newline) goes to reply.
    bool Command(const std::string& line, std::string* reply = nullptr, int timeoutMs = 5000);
    // Closes its standard input, waits up to 2 s for it to end, then kills it.
    void Stop();

private:
    // One line from the child's standard output, waiting up to timeoutMs.
    bool ReadLine(std::string& line, int timeoutMs);

    pid_t m_pid = -1;
    int m_toChild = -1;   // the child's standard input
    int m_fromChild = -1; // its standard output
    int m_port = 0;
    std::string m_pending; // read past the last line
};
