// A small HTTP server for the tests, run in a thread of the test on
// 127.0.0.1 port 0: it takes one connection at a time, reads the request up
// to its blank line (recording its bytes), answers with the next scripted
// reply and closes. A reply can be cut after n bytes, or stall (send what it
// has, then hold the connection open without a word until the server stops).
// With no reply left it answers 404. The server stops (and joins its thread)
// when it is destroyed, also when an assertion ends the test.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace testsupport
{

class LoopbackHttpServer
{
public:
    struct Reply
    {
        int status = 200;
        std::string reason = "OK";
        std::vector<std::pair<std::string, std::string>> headers;
        std::string body;
        bool contentLength = true; // adds "Content-Length: <body size>"
        bool useRaw = false;       // send raw as it stands instead
        std::string raw;
        long cutAfter = -1; // send only this many bytes of the reply, then close (or stall)
        bool stall = false; // after sending, hold the connection open until the server stops

        // The bytes sent for this reply (before the cut).
        std::string Bytes() const;
    };

    static Reply Ok(const std::string& body);
    static Reply Ok(const std::vector<uint8_t>& body);
    static Reply Raw(const std::string& bytes);
    static Reply Stall(); // accepts, reads the request, then says nothing

    LoopbackHttpServer() = default;
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    // Listens on 127.0.0.1 port 0 and starts the thread; false when it cannot.
    bool Start();
    void Stop();
    int Port() const { return m_port; }

    // Queues the reply of the next connection.
    void Push(const Reply& reply);
    // Every request received so far (its bytes up to and including the blank
    // line, or what came before the peer stopped), in order.
    std::vector<std::string> Requests() const;
    int Connections() const { return m_connections.load(); }

private:
    void Serve();
    void Answer(int fd);

    int m_listener = -1;
    int m_port = 0;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_connections{0};
    mutable std::mutex m_lock;
    std::deque<Reply> m_replies;
    std::vector<std::string> m_requests;
};

} // namespace testsupport
