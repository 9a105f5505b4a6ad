/*
 * Builds small networks out of Linux network namespaces and runs programs in them. NetnsLab
 * creates the namespaces with the ip tool and owns the programs started there. A PeerProcess is
 * driven over pipes: Send writes a command line, and Wait collects the answer up to "ok" while
 * filing event lines separately. A LaunchedProgram has no such dialogue, just an output file and
 * an exit code. On destruction the lab ends its programs first, then removes the namespaces and
 * logs.
 */
#include "NetnsLab.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace nettest
{
namespace
{

// Starts the name of each namespace made here; RemoveStale recognises them by it and reads the
// process id that follows.
constexpr const char* kPrefix = "tqnet";

// Runs a shell command quietly: true when it exited with 0.
bool Sh(const std::string& command)
{
    const std::string quiet = command + " >/dev/null 2>&1";
    return std::system(quiet.c_str()) == 0;
}

// Gives an empty list when the command cannot be started; its exit status is not reported.
std::vector<std::string> Output(const std::string& command)
{
    std::vector<std::string> lines;
    FILE* p = popen((command + " 2>/dev/null").c_str(), "r");
    if (!p)
        return lines;
    char buffer[512];
    while (std::fgets(buffer, sizeof(buffer), p))
    {
        std::string line(buffer);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        lines.push_back(line);
    }
    pclose(p);
    return lines;
}

// Numbers the labs of this process, so that two of them with the same process id still get
// different namespace names.
std::atomic<int> s_labs{0};

} // namespace

// --- one program ---

PeerProcess::PeerProcess(const std::string& netns, const std::vector<std::string>& command,
                         const std::string& errorLog)
    : m_errorLog(errorLog)
{
    int toChild[2];
    int fromChild[2];
    // Close-on-exec keeps these descriptors out of programs started later. One that inherited the
    // write end of this input would hold it open, and closing m_in would no longer signal end of
    // file. The copies made by dup2 lack the flag and so survive the exec.
    if (pipe2(toChild, O_CLOEXEC) != 0)
    {
        broken = true;
        return;
    }
    if (pipe2(fromChild, O_CLOEXEC) != 0)
    {
        close(toChild[0]);
        close(toChild[1]);
        broken = true;
        return;
    }
    // Without a namespace the program runs in the test's own network.
    std::vector<std::string> args;
    if (!netns.empty())
        args = {"ip", "netns", "exec", netns};
    args.insert(args.end(), command.begin(), command.end());
    // The pointers refer to the strings inside args, so args must be complete before this point;
    // growing it later would leave them dangling.
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0)
    {
        dup2(toChild[0], 0);
        dup2(fromChild[1], 1);
        const int err = open(errorLog.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (err >= 0)
            dup2(err, 2);
        execvp(argv[0], argv.data());
        // Reached only when the exec failed. _exit skips the exit handlers and stdio buffers
        // copied from the test, and 127 is the shell's code for a command not found.
        _exit(127);
    }
    // The parent must drop the child's ends: while it held the write end of the output pipe, Wait
    // would never see end of file after the program died.
    close(toChild[0]);
    close(fromChild[1]);
    m_in = toChild[1];
    m_out = fromChild[0];
    m_pid = pid > 0 ? pid : -1;
    broken = pid <= 0;
}

// --- a program without the line protocol ---

LaunchedProgram::LaunchedProgram(const std::string& netns, const std::vector<std::string>& command,
                                 const std::vector<std::string>& environment, const std::string& outputFile)
    : m_outputFile(outputFile)
{
    // The line becomes "ip netns exec <ns> env A=1 program". Both ip and env replace themselves by
    // exec, so m_pid ends up as the program's own process and a kill reaches it.
    std::vector<std::string> args = {"ip", "netns", "exec", netns, "env"};
    args.insert(args.end(), environment.begin(), environment.end());
    args.insert(args.end(), command.begin(), command.end());
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0)
    {
        const int in = open("/dev/null", O_RDONLY);
        if (in >= 0)
            dup2(in, 0);
        const int out = open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out >= 0)
        {
            dup2(out, 1);
            dup2(out, 2);
        }
        execvp("ip", argv.data());
        _exit(127);
    }
    // A failed fork is stored as -1, and the m_pid > 0 checks keep it away from kill, where -1
    // would address every process it may signal.
    m_pid = pid > 0 ? pid : -1;
}

// Kills without asking, then waits, so that no zombie remains and the program is gone before the
// lab deletes its namespace.
LaunchedProgram::~LaunchedProgram()
{
    if (m_pid > 0)
    {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
}

// Checks every 50 ms and kills the program at the limit; a timeout of 120 is noticed on the check
// at 150. Once the program has been reaped m_pid is -1, so a further call just returns the stored
// exit code.
int LaunchedProgram::Wait(int timeoutMs)
{
    for (int waited = 0; m_pid > 0; waited += 50)
    {
        int status = 0;
        const pid_t r = waitpid(m_pid, &status, WNOHANG);
        if (r == m_pid)
        {
            m_pid = -1;
            // A program ended by a signal has no exit code and gives -1, the same as a timeout;
            // m_timedOut tells the two apart.
            m_exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            break;
        }
        if (r < 0 && errno != EINTR)
        {
            m_pid = -1;
            break;
        }
        if (waited >= timeoutMs)
        {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
            m_pid = -1;
            m_timedOut = true;
            m_exitCode = -1;
            break;
        }
        usleep(50000);
    }
    return m_exitCode;
}

// Reads the file anew on each call, so it also shows what a running program has written so far. A
// missing file gives an empty string.
std::string LaunchedProgram::Output() const
{
    std::ifstream in(m_outputFile);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

PeerProcess::~PeerProcess()
{
    if (m_pid > 0 && m_in >= 0)
    {
        // Asks first, then closes the input, so a program that ignores "quit" but stops at end of
        // file can still finish by itself. If it is reaped in the loop below, Kill has nothing
        // left to do.
        Send("quit");
        close(m_in);
        m_in = -1;
        // A program that does not end by itself within a second is killed.
        for (int i = 0; i < 100 && m_pid > 0; ++i)
        {
            if (waitpid(m_pid, nullptr, WNOHANG) == m_pid)
                m_pid = -1;
            else
                usleep(10000);
        }
    }
    Kill();
    if (m_in >= 0)
        close(m_in);
    if (m_out >= 0)
        close(m_out);
}

// Loops because a pipe may accept just part of the line. Writing to a program that has ended fails
// with an error, not a fatal signal, because the lab ignores SIGPIPE; the peer is then marked
// broken.
void PeerProcess::Send(const std::string& command)
{
    if (m_in < 0 || broken)
        return;
    const std::string line = command + "\n";
    size_t done = 0;
    while (done < line.size())
    {
        const ssize_t n = write(m_in, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
        {
            broken = true;
            return;
        }
        done += static_cast<size_t>(n);
    }
}

// Returns the lines before "ok". On timeout, end of file or a read error, it returns what it has
// plus a last line "broken", and the state lasts: later calls to Send do nothing and later calls
// to Wait give "broken" at once.
std::vector<std::string> PeerProcess::Wait(int timeoutMs)
{
    std::vector<std::string> lines;
    int waited = 0;
    while (!broken)
    {
        // Reads do not stop at line ends, so the rest stays in m_pending. From "a\nok\nev" this
        // call returns "a", and "ev" waits for the next one.
        const size_t end = m_pending.find('\n');
        if (end != std::string::npos)
        {
            const std::string line = m_pending.substr(0, end);
            m_pending.erase(0, end + 1);
            if (line == "ok")
                return lines;
            if (line.rfind("event ", 0) == 0)
                events.push_back(line);
            else
                lines.push_back(line);
            // Buffered lines must be used up before polling, since poll knows nothing of data
            // already taken out of the pipe.
            continue;
        }
        pollfd p{};
        p.fd = m_out;
        p.events = POLLIN;
        const int r = poll(&p, 1, 100);
        if (r < 0 && errno == EINTR)
            continue;
        if (r == 0)
        {
            // Only silent rounds of 100 ms count towards the limit, so a program that keeps
            // printing may take longer than timeoutMs in total.
            waited += 100;
            if (waited >= timeoutMs)
                broken = true;
            continue;
        }
        char buffer[4096];
        const ssize_t n = read(m_out, buffer, sizeof(buffer));
        if (n <= 0)
        {
            broken = true;
            break;
        }
        m_pending.append(buffer, static_cast<size_t>(n));
    }
    lines.push_back("broken");
    return lines;
}

// Commands and answers must stay paired: after a Send without its Wait, the next Run would return
// the earlier command's answer.
std::vector<std::string> PeerProcess::Run(const std::string& command, int timeoutMs)
{
    Send(command);
    return Wait(timeoutMs);
}

void PeerProcess::Kill()
{
    if (m_pid <= 0)
        return;
    kill(m_pid, SIGKILL);
    waitpid(m_pid, nullptr, 0);
    m_pid = -1;
    broken = true;
}

// Gives the fake time of the first event with exactly this text, or -1 if there is none: "event
// 120 error 3" yields 120 for "error 3".
long long PeerProcess::EventTime(const std::string& text) const
{
    for (const std::string& e : events)
    {
        std::istringstream in(e);
        std::string word;
        long long ms = -1;
        in >> word >> ms;
        std::string rest;
        std::getline(in, rest);
        if (!rest.empty() && rest[0] == ' ')
            rest.erase(0, 1);
        if (rest == text)
            return ms;
    }
    return -1;
}

int PeerProcess::CountEvents(const std::string& text) const
{
    int n = 0;
    for (const std::string& e : events)
    {
        // Position 6 is just past "event ", so this finds the space after the time. In "event 120
        // error 3" that is position 9, and the text is compared from 10.
        const size_t second = e.find(' ', 6);
        n += second != std::string::npos && e.compare(second + 1, std::string::npos, text) == 0 ? 1 : 0;
    }
    return n;
}

std::string PeerProcess::ErrorLog() const
{
    std::ifstream in(m_errorLog);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// --- the lab ---

NetnsLab::NetnsLab()
{
    // In process 1234 the first lab gets "tqnet1234x0" and its node 0 "tqnet1234x0n0". The x ends
    // the digits of the process id, which RemoveStale relies on when it parses the name.
    m_prefix = std::string(kPrefix) + std::to_string(getpid()) + "x" + std::to_string(s_labs++);
    m_oldPipeHandler = std::signal(SIGPIPE, SIG_IGN); // a killed program's input must not end the test
    char dir[] = "/tmp/tqnetlogXXXXXX";
    if (mkdtemp(dir))
        m_logDir = dir;
}

NetnsLab::~NetnsLab()
{
    // Programs go first because a namespace lives on, even without its name, while a process still
    // runs in it.
    m_peers.clear();
    m_programs.clear();
    for (auto it = m_namespaces.rbegin(); it != m_namespaces.rend(); ++it)
        Sh("ip netns del " + *it);
    if (!m_logDir.empty())
        Sh("rm -rf " + m_logDir);
    std::signal(SIGPIPE, m_oldPipeHandler);
}

// Only the exact value "true" counts; an unset variable or "1" gives false.
bool NetnsLab::Required()
{
    const char* ci = std::getenv("CI");
    return ci && std::strcmp(ci, "true") == 0;
}

// Runs one setup command and keeps what it printed. Only the first failure is stored in m_failure,
// so later errors do not hide the one that started the trouble.
bool NetnsLab::Make(const std::string& command)
{
    std::string said;
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p)
    {
        if (m_failure.empty())
            m_failure = command + ": cannot be run";
        return false;
    }
    char buffer[256];
    while (std::fgets(buffer, sizeof(buffer), p))
        said += buffer;
    const int status = pclose(p);
    if (status == 0)
        return true;
    while (!said.empty() && (said.back() == '\n' || said.back() == '\r'))
        said.pop_back();
    if (m_failure.empty())
        m_failure = command + ": " + (said.empty() ? "exit status " + std::to_string(status) : said);
    return false;
}

// Removes namespaces left by test processes that ended without running the lab's destructor.
void NetnsLab::RemoveStale()
{
    for (const std::string& line : Output("ip netns list"))
    {
        // The ip tool may print an id in brackets after the name, so the line is cut at the first
        // space.
        const std::string name = line.substr(0, line.find(' '));
        if (name.rfind(kPrefix, 0) != 0)
            continue;
        const int pid = std::atoi(name.c_str() + std::strlen(kPrefix));
        // Signal 0 only tests whether the process exists. ESRCH means it is gone; any other error,
        // such as lacking permission, means it may be alive, and its namespaces stay.
        if (pid > 0 && kill(pid, 0) != 0 && errno == ESRCH)
            Sh("ip netns del " + name);
    }
}

std::string NetnsLab::Node(int node) const
{
    return m_prefix + "n" + std::to_string(node);
}

// Builds a star: a switch namespace holds the bridge br0, and each node's eth0 is a veth whose
// other end, p0, p1 and so on, is plugged into it. Stops at the first command that fails and
// leaves the reason in m_failure.
bool NetnsLab::Create(int nodes)
{
    RemoveStale();
    const std::string sw = m_prefix + "sw";
    if (!Make("ip netns add " + sw))
        return false;
    bool ok = Make("ip -n " + sw + " link add br0 type bridge") && Make("ip -n " + sw + " link set br0 up");
    std::vector<std::string> made;
    for (int i = 0; ok && i < nodes; ++i)
    {
        const std::string ns = Node(i);
        const std::string port = "p" + std::to_string(i);
        ok = Make("ip netns add " + ns);
        if (!ok)
            break;
        made.push_back(ns);
        // The order matters: the route needs eth0 to be up and its source address to be assigned
        // already. Without this route the limited broadcast address would be unreachable, as the
        // node has no default route.
        ok = Make("ip -n " + sw + " link add " + port + " type veth peer name eth0 netns " + ns) &&
             Make("ip -n " + sw + " link set " + port + " master br0 up") &&
             Make("ip -n " + ns + " addr add " + Address(i) + "/24 dev eth0") &&
             Make("ip -n " + ns + " link set eth0 up") && Make("ip -n " + ns + " link set lo up") &&
             Make("ip -n " + ns + " route add 255.255.255.255/32 dev eth0 src " + Address(i));
    }
    // Stored even after a failure, so the destructor also removes a half-built network.
    m_namespaces = made;
    m_namespaces.push_back(sw);
    return ok;
}

// A lab with a single namespace, in which programs share the loopback address. Programs must be
// started on node 0, the only node that exists here.
bool NetnsLab::CreateLoopback()
{
    RemoveStale();
    m_loopback = true;
    const std::string ns = Node(0);
    if (!Make("ip netns add " + ns))
        return false;
    m_namespaces.push_back(ns);
    return Make("ip -n " + ns + " link set lo up") &&
           Make("ip -n " + ns + " route add 255.255.255.255/32 dev lo src 127.0.0.1");
}

// Nodes count from 0 but hosts from 1, because host 0 denotes the /24 network itself: node 2 gets
// an address ending in 3. In loopback mode the node number makes no difference.
std::string NetnsLab::Address(int node) const
{
    return m_loopback ? "127.0.0.1" : "10.77.0." + std::to_string(node + 1);
}

// Needs a network made by Create, since a loopback lab has no eth0.
bool NetnsLab::AddAddress(int node, const std::string& address)
{
    return Make("ip -n " + Node(node) + " addr add " + address + "/24 dev eth0");
}

PeerProcess& NetnsLab::Start(int node, const std::vector<std::string>& command, const std::string& tag)
{
    // The running number keeps logs apart when a tag is used twice, as in wire0.log and wire1.log.
    const std::string log = m_logDir + "/" + tag + std::to_string(m_peers.size()) + ".log";
    // The vector holds pointers, so references returned earlier stay valid when it grows.
    m_peers.push_back(std::make_unique<PeerProcess>(Node(node), command, log));
    return *m_peers.back();
}

PeerProcess& NetnsLab::Driver(int node, const std::string& name)
{
    PeerProcess& p = Start(node, {TARMIQ_NET_PEER_DRIVER}, name);
    // Waits for the answer, so the name is set before the caller's first command. The result is
    // not checked here; a driver that did not start is left marked broken.
    p.Run("name " + name);
    return p;
}

PeerProcess& NetnsLab::Wire(int node)
{
    return Start(node, {"python3", TARMIQ_WIRE_PEER}, "wire");
}

PeerProcess& NetnsLab::Program(int node, const std::vector<std::string>& command, const std::string& tag)
{
    return Start(node, command, tag);
}

LaunchedProgram& NetnsLab::Launch(int node, const std::vector<std::string>& command,
                                  const std::vector<std::string>& environment, const std::string& tag)
{
    const std::string out = m_logDir + "/" + tag + std::to_string(m_programs.size()) + ".out";
    m_programs.push_back(std::make_unique<LaunchedProgram>(Node(node), command, environment, out));
    return *m_programs.back();
}

// Moves the peers on in lockstep. With ms 20 and 3 steps, each driver's clock advances by 60, and
// no peer begins a step before the others have answered the last one or broken down. Answer lines
// are discarded, while events stay in each peer's list.
void NetnsLab::Tick(const std::vector<PeerProcess*>& peers, int ms, int steps)
{
    const std::string command = "tick " + std::to_string(ms);
    for (int s = 0; s < steps; ++s)
    {
        // The command goes to all peers before any answer is awaited, so they work through the
        // step at the same time.
        for (PeerProcess* p : peers)
            if (p->Alive())
                p->Send(command);
        for (PeerProcess* p : peers)
            if (p->Alive())
                p->Wait();
    }
}

} // namespace nettest
