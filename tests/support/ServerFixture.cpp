#include "ServerFixture.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace
{
long long NowMs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}
} // namespace

ServerFixture::~ServerFixture()
{
    Stop();
}

bool ServerFixture::Start(const std::string& script, const std::vector<std::string>& args, int timeoutMs)
{
    Stop();
    int in[2];
    int out[2];
    if (pipe2(in, O_CLOEXEC) != 0)
        return false;
    if (pipe2(out, O_CLOEXEC) != 0)
    {
        close(in[0]);
        close(in[1]);
        return false;
    }
    std::vector<std::string> argv = {"python3", "-u", script};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cargv;
    for (std::string& a : argv)
        cargv.push_back(a.data());
    cargv.push_back(nullptr);

    const pid_t pid = fork();
    if (pid == 0)
    {
        dup2(in[0], STDIN_FILENO);
        dup2(out[1], STDOUT_FILENO);
        execvp("python3", cargv.data());
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    if (pid < 0)
    {
        close(in[1]);
        close(out[0]);
        return false;
    }
    m_pid = pid;
    m_toChild = in[1];
    m_fromChild = out[0];
    std::string line;
    if (!ReadLine(line, timeoutMs) || line.compare(0, 5, "port ") != 0 ||
        (m_port = std::atoi(line.c_str() + 5)) <= 0)
    {
        Stop();
        return false;
    }
    return true;
}

std::string ServerFixture::Address() const
{
    return "127.0.0.1:" + std::to_string(m_port);
}

bool ServerFixture::Command(const std::string& line, std::string* reply, int timeoutMs)
{
    if (m_toChild < 0)
        return false;
    const std::string text = line + "\n";
    size_t sent = 0;
    while (sent < text.size())
    {
        const ssize_t n = write(m_toChild, text.data() + sent, text.size() - sent);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        sent += static_cast<size_t>(n);
    }
    std::string answer;
    if (!ReadLine(answer, timeoutMs))
        return false;
    if (reply)
        *reply = answer;
    return answer.compare(0, 2, "ok") == 0;
}

bool ServerFixture::ReadLine(std::string& line, int timeoutMs)
{
    const long long deadline = NowMs() + timeoutMs;
    for (;;)
    {
        const size_t end = m_pending.find('\n');
        if (end != std::string::npos)
        {
            line = m_pending.substr(0, end);
            m_pending.erase(0, end + 1);
            return true;
        }
        const long long left = deadline - NowMs();
        if (left <= 0 || m_fromChild < 0)
            return false;
        pollfd p{m_fromChild, POLLIN, 0};
        const int ready = poll(&p, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return false;
        char buffer[4096];
        const ssize_t n = read(m_fromChild, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false; // the child has gone
        m_pending.append(buffer, static_cast<size_t>(n));
    }
}

void ServerFixture::Stop()
{
    if (m_toChild >= 0)
        close(m_toChild);
    m_toChild = -1;
    if (m_pid > 0)
    {
        const long long deadline = NowMs() + 2000;
        int status = 0;
        while (waitpid(m_pid, &status, WNOHANG) == 0)
        {
            if (NowMs() > deadline)
            {
                kill(m_pid, SIGKILL);
                waitpid(m_pid, &status, 0);
                break;
            }
            usleep(10000);
        }
    }
    m_pid = -1;
    if (m_fromChild >= 0)
        close(m_fromChild);
    m_fromChild = -1;
    m_port = 0;
    m_pending.clear();
}
