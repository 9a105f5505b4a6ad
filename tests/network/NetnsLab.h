// Network namespaces made by a test, and the programs it runs inside them.
// Create(n) makes n namespaces, each with one interface "eth0" on a bridge
// that lives in a namespace of its own (10.77.0.1, 10.77.0.2, ...; a route
// for 255.255.255.255 through eth0); CreateLoopback() makes one namespace with
// only its loopback and that route. Nothing is made in the test's own
// namespace, so no datagram leaves. The destructor kills every program and
// deletes every namespace; namespaces left by a test program that died are
// deleted by the next lab. Needs the right to make namespaces (root).
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace nettest
{

// A program inside a namespace, spoken to one line at a time: each command is
// answered by output lines and "ok". Lines "event ..." are kept in events.
class PeerProcess
{
public:
    // netns "" runs the command in the caller's own network.
    PeerProcess(const std::string& netns, const std::vector<std::string>& command,
                const std::string& errorLog);
    ~PeerProcess();
    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;

    // Sends the command and waits for its "ok": the output lines before it.
    std::vector<std::string> Run(const std::string& command, int timeoutMs = 30000);
    void Send(const std::string& command);
    std::vector<std::string> Wait(int timeoutMs = 30000);
    // SIGKILL and reap: the program disappears without a word.
    void Kill();
    bool Alive() const { return m_pid > 0; }
    // The fake time of the first event with exactly that text, or -1.
    long long EventTime(const std::string& text) const;
    bool HasEvent(const std::string& text) const { return EventTime(text) >= 0; }
    int CountEvents(const std::string& text) const;
    // What the program wrote to standard error (for failure messages).
    std::string ErrorLog() const;

    std::vector<std::string> events; // "event <ms> <text>", in order
    bool broken = false;             // it ended or did not answer in time

private:
    int m_pid = -1;
    int m_in = -1;  // its standard input
    int m_out = -1; // its standard output
    std::string m_pending;
    std::string m_errorLog;
};

// A program without the line protocol in a namespace: its standard output and
// error go to one file, its environment gets "NAME=value" entries more.
class LaunchedProgram
{
public:
    LaunchedProgram(const std::string& netns, const std::vector<std::string>& command,
                    const std::vector<std::string>& environment, const std::string& outputFile);
    // Kills it when it still runs.
    ~LaunchedProgram();
    LaunchedProgram(const LaunchedProgram&) = delete;
    LaunchedProgram& operator=(const LaunchedProgram&) = delete;

    // Waits at most timeoutMs for its end: its exit code; -1 when it did not
    // start, died of a signal, or was killed at the time-out (TimedOut()).
    int Wait(int timeoutMs);
    bool Running() const { return m_pid > 0; }
    bool TimedOut() const { return m_timedOut; }
    // Everything it wrote so far.
    std::string Output() const;

private:
    int m_pid = -1;
    int m_exitCode = -1;
    bool m_timedOut = false;
    std::string m_outputFile;
};

class NetnsLab
{
public:
    NetnsLab();
    ~NetnsLab();
    NetnsLab(const NetnsLab&) = delete;
    NetnsLab& operator=(const NetnsLab&) = delete;

    // False (nothing left behind) when namespaces cannot be made here;
    // Failure() then says which command failed and what it said.
    bool Create(int nodes);
    bool CreateLoopback();
    const std::string& Failure() const { return m_failure; }
    // Whether labs must be made here: under CI (CI=true), which runs as root.
    static bool Required();
    std::string Address(int node) const; // "10.77.0.<node + 1>", or "127.0.0.1" on the loopback lab
    bool AddAddress(int node, const std::string& address); // one more address on eth0 (/24)

    // The peer driver, named, or the independent wire peer, in that node.
    PeerProcess& Driver(int node, const std::string& name);
    PeerProcess& Wire(int node);
    // Any other program of the same line protocol in that node; tag names
    // its error log.
    PeerProcess& Program(int node, const std::vector<std::string>& command, const std::string& tag);
    // A program without the line protocol in that node (output kept in the
    // lab's log folder, named by tag); the lab kills it at the latest.
    LaunchedProgram& Launch(int node, const std::vector<std::string>& command,
                            const std::vector<std::string>& environment, const std::string& tag);
    // Moves every given program's fake clock on by steps x ms in lockstep:
    // each step goes to all of them before the next one starts.
    static void Tick(const std::vector<PeerProcess*>& peers, int ms, int steps);

private:
    static void RemoveStale();
    // Runs a command of the set-up: true when it exited with 0; else the first
    // failure is kept with the command's output.
    bool Make(const std::string& command);
    std::string Node(int node) const;
    PeerProcess& Start(int node, const std::vector<std::string>& command, const std::string& tag);

    std::string m_prefix;
    std::vector<std::string> m_namespaces; // made by this lab, switch last
    bool m_loopback = false;
    std::string m_logDir;
    std::vector<std::unique_ptr<PeerProcess>> m_peers;
    std::vector<std::unique_ptr<LaunchedProgram>> m_programs;
    void (*m_oldPipeHandler)(int) = nullptr;
    std::string m_failure; // the first failed set-up command and its output
};

} // namespace nettest

// In a test body: when the lab was not made, the test is skipped with the
// reason, or fails with it where labs are required (CI).
#define NETNS_NEED_LAB(lab, made)                                                                            \
    if (!(made))                                                                                             \
    {                                                                                                        \
        if (nettest::NetnsLab::Required())                                                                   \
            FAIL() << "network namespaces cannot be made, and CI needs them: " << (lab).Failure();           \
        GTEST_SKIP() << "network namespaces cannot be made here: " << (lab).Failure();                       \
    }
