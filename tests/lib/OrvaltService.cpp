/*
 * Drives the loopback service by one-line text commands, each sent through the server fixture and
 * answered before the method returns. Start has to succeed before any other command can work.
 * Arguments are joined with blanks, and raw bytes travel as hex so that they can't break up the
 * line. Queries parse what Command leaves of the answer, and report failure as -1 or an empty
 * string. The waits have no signal to listen for, so they repeat a query until it fits or time
 * runs out.
 */
#include "OrvaltService.h"

#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

namespace
{
// The loop variable is unsigned so that bytes from 0x80 up give an index of 0 to 15: 0xE2 becomes
// "e2". A signed char could shift to a negative index.
std::string Hex(const std::string& bytes)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes)
    {
        out += kDigits[c >> 4];
        out += kDigits[c & 15];
    }
    return out;
}

// Reads two digits at a time. An odd last digit is dropped, and a pair that isn't hex becomes a
// zero byte.
std::string Unhex(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i + 1 < text.size(); i += 2)
        out += static_cast<char>(std::strtol(text.substr(i, 2).c_str(), nullptr, 16));
    return out;
}

// A part of the raw script: runs of more than 8 equal bytes become "<hex>*<n>".
std::string EncodePart(const std::string& bytes)
{
    // Sections are joined by "+": ten "a" followed by "bc" give "61*10+6263".
    std::string out;
    std::string plain;
    // Pending plain bytes must be written before a run is, to keep the byte order. With none
    // pending it adds nothing, so no empty section appears.
    auto flush = [&]
    {
        if (plain.empty())
            return;
        out += (out.empty() ? "" : "+") + Hex(plain);
        plain.clear();
    };
    for (size_t i = 0; i < bytes.size();)
    {
        size_t run = 1;
        while (i + run < bytes.size() && bytes[i + run] == bytes[i])
            ++run;
        if (run > 8)
        {
            flush();
            out += (out.empty() ? "" : "+") + Hex(bytes.substr(i, 1)) + "*" + std::to_string(run);
        }
        else
        {
            plain += bytes.substr(i, run);
        }
        i += run;
    }
    flush();
    return out;
}

// Polls about every 2 ms on the steady clock. The check after the deadline catches a condition met
// during the last sleep, and gives a timeout of 0 one try. A slow done() can outlast the timeout.
bool Wait(const std::function<bool()>& done, int timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end)
    {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
}
} // namespace

bool OrvaltService::Start()
{
    return m_server.Start(TARMIQ_ORVALT_SERVICE);
}

std::string OrvaltService::Url(const std::string& path) const
{
    return "http://" + Host() + path;
}

bool OrvaltService::Command(const std::string& line, std::string* reply)
{
    std::string answer;
    const bool ok = m_server.Command(line, &answer);
    // Cuts the three characters of "ok ", so "ok 8812 5" leaves "8812 5" and a bare "ok" leaves
    // "". A failed command's answer is cut too, so callers look at the result first.
    if (reply)
        *reply = answer.size() > 3 ? answer.substr(3) : std::string();
    return ok;
}

bool OrvaltService::Raw()
{
    return Command("mode raw");
}

bool OrvaltService::Service()
{
    return Command("mode service");
}

bool OrvaltService::Answer(int fid, const std::string& reply)
{
    return Command("answer " + std::to_string(fid) + " " + reply);
}

bool OrvaltService::Silent(int fid)
{
    return Command("silent " + std::to_string(fid));
}

// Script("close", {"ab", Repeat('x', 20)}) sends "script close 6162 78*20".
bool OrvaltService::Script(const std::string& end, const std::vector<std::string>& parts)
{
    std::string line = "script " + end;
    for (const std::string& part : parts)
        line += " " + EncodePart(part);
    return Command(line);
}

// n must not be negative, as the cast would make it a huge length.
std::string OrvaltService::Repeat(char byte, int n)
{
    return std::string(static_cast<size_t>(n), byte);
}

bool OrvaltService::Next()
{
    return Command("next");
}

bool OrvaltService::Clear()
{
    return Command("clear");
}

bool OrvaltService::Unlisten()
{
    return Command("unlisten");
}

OrvaltService::Account OrvaltService::AddAccount(const std::string& name, const std::string& password,
                                                 const std::string& country)
{
    Account account;
    std::string reply;
    if (!Command("account " + name + " " + password + " " + country, &reply))
        return account;
    // Splits at the first blank: "8812 5" gives uid "8812" and number "5". Without a blank, the
    // whole reply is the uid and the number stays empty.
    const size_t blank = reply.find(' ');
    account.uid = reply.substr(0, blank);
    account.number = blank == std::string::npos ? std::string() : reply.substr(blank + 1);
    return account;
}

bool OrvaltService::Friend(const std::string& a, const std::string& b)
{
    return Command("friend " + a + " " + b);
}

bool OrvaltService::Score(int l, int t, const std::string& name, int score)
{
    return Command("score " + std::to_string(l) + " " + std::to_string(t) + " " + name + " " +
                   std::to_string(score));
}

bool OrvaltService::Lobby(const std::string& address)
{
    return Command("lobby " + address);
}

// -1 keeps a failed command apart from a true 0; a reply that isn't a number also reads as 0.
int OrvaltService::Number(const std::string& command)
{
    std::string reply;
    return Command(command, &reply) ? std::atoi(reply.c_str()) : -1;
}

int OrvaltService::Count()
{
    return Number("count");
}

int OrvaltService::Connections()
{
    return Number("connections");
}

int OrvaltService::Open()
{
    return Number("open");
}

std::string OrvaltService::RawRequest(int i)
{
    std::string reply;
    return Command("raw " + std::to_string(i), &reply) ? Unhex(reply) : std::string();
}

std::string OrvaltService::Text(int i)
{
    std::string reply;
    return Command("text " + std::to_string(i), &reply) ? reply : std::string();
}

std::string OrvaltService::Field(int i, const std::string& name)
{
    std::string reply;
    return Command("field " + std::to_string(i) + " " + name, &reply) ? reply : std::string();
}

// A failed Count() is -1, which is below any useful n, so polling just goes on.
bool OrvaltService::WaitForCount(int n, int timeoutMs)
{
    return Wait([&] { return Count() >= n; }, timeoutMs);
}

// The match is exact, so waiting for 0 succeeds at once if no connection has been opened yet.
bool OrvaltService::WaitForOpen(int n, int timeoutMs)
{
    return Wait([&] { return Open() == n; }, timeoutMs);
}
