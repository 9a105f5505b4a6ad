/*
 * Runs a private prosody server for a test and clears it away afterwards. Start makes a temporary
 * folder, has openssl make the certificates when TLS is wanted, then tries up to kStartTries times
 * to pick a port, write the config and launch. Short-lived tools go through Run and the server
 * through Launch, and both start their child with Spawn. The file paths hang off m_root, so Start
 * has to come before calls that use files. m_pid is above zero while a server child is held, and
 * Stop puts it back to -1.
 */
#include "ProsodyFixture.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sstream>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace
{
// More than one try is needed because a port found free can be taken by another program before
// prosody binds it; each try asks for a port again.
constexpr int kStartTries = 5;
constexpr int kPortWaitMs = 30000;
constexpr int kStopWaitMs = 10000;

using Clock = std::chrono::steady_clock;

// Binding to port 0 (sin_port is left zeroed) lets the kernel choose an unused port, which
// getsockname then reads back. The socket is closed before returning, so the port is a candidate
// and not a reservation. Returns 0 on failure.
int FreePort()
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    close(fd);
    return port;
}

bool Accepts(int port)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    close(fd);
    return ok;
}

// Waits for pid to end, at most timeoutMs; true when it did (status filled).
bool WaitFor(pid_t pid, int timeoutMs, int* status)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (true)
    {
        const pid_t done = waitpid(pid, status, WNOHANG);
        if (done == pid)
            return true;
        // An interrupted call is simply tried again. Any other error, such as no such child, means
        // there is nothing left to wait for, so the loop must not run on to the deadline.
        if (done < 0 && errno != EINTR)
            return true;
        if (Clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

pid_t Spawn(const std::vector<std::string>& argv, const std::string& output)
{
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    // The child ends with the test, also when the test process crashes.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // Append mode lets successive commands share one log without wiping what earlier ones wrote.
    const int fd = open(output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd >= 0)
    {
        dup2(fd, STDOUT_FILENO);
        dup2(fd, STDERR_FILENO);
        close(fd);
    }
    // With /dev/null as input, a tool that prompts reads end of file at once instead of waiting on
    // the test's terminal.
    const int null = open("/dev/null", O_RDONLY);
    if (null >= 0)
        dup2(null, STDIN_FILENO);
    // The pointers borrow the strings in argv, which must stay alive until execvp; the list has to
    // end with a null pointer.
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    // Reached when execvp failed. _exit skips the exit handlers and stdio buffers copied from the
    // test process, which exit would run and flush a second time. Run sees 127 as a plain failure.
    _exit(127);
}

std::string UserName()
{
    const passwd* entry = getpwuid(getuid());
    return entry ? entry->pw_name : "root";
}

std::string GroupName()
{
    const group* entry = getgrgid(getgid());
    return entry ? entry->gr_name : "root";
}
} // namespace

// The server is stopped first so that it no longer writes into the folder being deleted. m_root is
// empty when Start never made one, and the error_code overload keeps a failed removal from
// throwing out of the destructor.
ProsodyFixture::~ProsodyFixture()
{
    Stop();
    if (!m_root.empty())
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }
}

std::string ProsodyFixture::Server() const
{
    return std::string(kDomain) + ":" + std::to_string(m_port);
}

bool ProsodyFixture::Run(const std::vector<std::string>& argv, int timeoutMs)
{
    const pid_t pid = Spawn(argv, m_root + "/commands.log");
    if (pid < 0)
        return false;
    int status = 0;
    if (!WaitFor(pid, timeoutMs, &status))
    {
        // SIGKILL cannot be caught or ignored; the second wait reaps the child so that no zombie
        // stays behind.
        kill(pid, SIGKILL);
        WaitFor(pid, kStopWaitMs, &status);
        return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A file that does not exist yet adds just its heading. The buffer is made anew for each name, so
// a failed read does not spoil the next one.
std::string ProsodyFixture::ReadLog() const
{
    std::string text;
    for (const char* name : {"/commands.log", "/prosody.out", "/prosody.log"})
    {
        std::ifstream in(m_root + name);
        std::stringstream buffer;
        buffer << in.rdbuf();
        text += std::string("--- ") + name + "\n" + buffer.str();
    }
    return text;
}

// The three openssl calls depend on each other: a self-signed CA, then the server's key and
// signing request, then the CA's signature on that request. The && chain stops at the first
// failure.
bool ProsodyFixture::MakeCertificates()
{
    const std::string ca = m_root + "/ca";
    const std::string server = m_root + "/server";
    // The temporary stream is closed at the end of this statement, so the extension file is
    // complete on disk before the last openssl call reads it.
    std::ofstream(m_root + "/server.ext") << "subjectAltName=DNS:localhost\nbasicConstraints=CA:FALSE\n";
    return Run({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                "-nodes", "-keyout", ca + ".key", "-out", ca + ".crt", "-days", "2", "-subj",
                "/CN=Chat test CA"}) &&
           Run({"openssl", "req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                "-keyout", server + ".key", "-out", server + ".csr", "-subj", "/CN=localhost"}) &&
           Run({"openssl", "x509", "-req", "-in", server + ".csr", "-CA", ca + ".crt", "-CAkey", ca + ".key",
                "-CAcreateserial", "-out", server + ".crt", "-days", "2", "-extfile",
                m_root + "/server.ext"});
}

// An existing .crt serves as the cache, so a later call returns the same CA without running
// openssl again.
std::string ProsodyFixture::OtherCaFile()
{
    const std::string other = m_root + "/other-ca";
    if (std::filesystem::exists(other + ".crt"))
        return other + ".crt";
    if (!Run({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
              "-nodes", "-keyout", other + ".key", "-out", other + ".crt", "-days", "2", "-subj",
              "/CN=Another CA"}))
        return "";
    return other + ".crt";
}

bool ProsodyFixture::WriteConfig(const Options& options)
{
    m_config = m_root + "/prosody.cfg.lua";
    std::ofstream out(m_config);
    out << "pidfile = \"" << m_root << "/prosody.pid\"\n"
        << "data_path = \"" << m_root << "/data\"\n"
        << "certificates = \"" << m_root << "/certs\"\n"
        << "log = { { levels = { min = \"debug\" }, to = \"file\", filename = \"" << m_root
        << "/prosody.log\" } }\n"
        << "run_as_root = true\n"
        << "prosody_user = \"" << UserName() << "\"\n"
        << "prosody_group = \"" << GroupName() << "\"\n"
        << "c2s_ports = { " << m_port << " }\n"
        << "c2s_interfaces = { \"127.0.0.1\" }\n"
        << "c2s_direct_tls_ports = { }\n"
        << "legacy_ssl_ports = { }\n"
        << "s2s_ports = { }\n"
        << "interfaces = { \"127.0.0.1\" }\n"
        << "modules_enabled = { \"roster\", \"saslauth\", " << (options.tls ? "\"tls\", " : "")
        << "\"disco\", \"ping\" }\n"
        << "modules_disabled = { \"s2s\" }\n"
        << "c2s_require_encryption = " << (options.tls ? "true" : "false") << "\n"
        << "allow_unencrypted_plain_auth = false\n"
        << "authentication = \"internal_plain\"\n"
        << "storage = \"internal\"\n";
    if (options.tls)
        out << "ssl = { key = \"" << m_root << "/server.key\"; certificate = \"" << m_root
            << "/server.crt\"; }\n";
    out << "VirtualHost \"" << kDomain << "\"\n"
        << "Component \"" << kConference << "\" \"muc\"\n"
        << "  muc_room_default_public = true\n"
        << "Component \"" << kPublicRooms << "\" \"muc\"\n"
        << "  muc_room_default_public = true\n";
    return static_cast<bool>(out);
}

bool ProsodyFixture::Launch()
{
    // Without this removal, a "Failed to open server port" left by the last try would end the new
    // one at once.
    std::error_code ignored;
    std::filesystem::remove(m_root + "/prosody.log", ignored); // a former try's
    // Staying in the foreground (-F) keeps m_pid the server's own pid, which the waits and signals
    // here rely on.
    m_pid = Spawn({"prosody", "--config", m_config, "-F"}, m_root + "/prosody.out");
    if (m_pid < 0)
        return false;
    const auto deadline = Clock::now() + std::chrono::milliseconds(kPortWaitMs);
    while (Clock::now() < deadline)
    {
        int status = 0;
        // A match means the child has already been reaped, so its pid may be reused by the system;
        // m_pid is cleared so that Stop cannot signal a stranger.
        if (waitpid(m_pid, &status, WNOHANG) == m_pid)
        {
            m_pid = -1; // ended: the port was taken, or the config refused
            return false;
        }
        // The port is ours only when prosody says it bound it (another
        // program may have taken it since it was found free).
        std::ifstream in(m_root + "/prosody.log");
        std::stringstream log;
        log << in.rdbuf();
        const std::string text = log.str();
        // Here the child has not been seen to end, so it has to be stopped before the next try
        // replaces m_pid.
        if (text.find("Failed to open server port") != std::string::npos)
        {
            Stop();
            return false;
        }
        if (text.find("Activated service 'c2s' on [127.0.0.1]:" + std::to_string(m_port)) !=
                std::string::npos &&
            Accepts(m_port))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    Stop();
    return false;
}

bool ProsodyFixture::Start(const Options& options)
{
    const char* tmp = std::getenv("TMPDIR");
    // mkdtemp overwrites the six X characters in place, so it needs a writable string. An unset or
    // empty TMPDIR falls back to /tmp.
    std::string pattern = std::string(tmp && tmp[0] ? tmp : "/tmp") + "/tarmiq-prosody.XXXXXX";
    if (!mkdtemp(&pattern[0]))
    {
        m_error = "no temporary folder";
        return false;
    }
    m_root = pattern;
    std::filesystem::create_directories(m_root + "/data");
    std::filesystem::create_directories(m_root + "/certs");
    if (options.tls && !MakeCertificates())
    {
        m_error = "openssl failed\n" + ReadLog();
        return false;
    }
    for (int attempt = 0; attempt < kStartTries; ++attempt)
    {
        m_port = FreePort();
        if (m_port == 0 || !WriteConfig(options))
            continue;
        if (attempt == 0)
        {
            for (const auto& user : options.users)
            {
                if (!Run({"prosodyctl", "--config", m_config, "register", user.first, kDomain, user.second}))
                {
                    m_error = "prosodyctl could not add " + user.first + "\n" + ReadLog();
                    return false;
                }
            }
        }
        if (Launch())
            return true;
    }
    m_error = "prosody did not start\n" + ReadLog();
    return false;
}

// Does nothing when no server is held, so repeated calls, including the destructor's, are
// harmless. The server gets kStopWaitMs to end on SIGTERM before it is killed.
void ProsodyFixture::Stop()
{
    if (m_pid <= 0)
        return;
    kill(m_pid, SIGTERM);
    int status = 0;
    if (!WaitFor(m_pid, kStopWaitMs, &status))
    {
        kill(m_pid, SIGKILL);
        WaitFor(m_pid, kStopWaitMs, &status);
    }
    m_pid = -1;
}
