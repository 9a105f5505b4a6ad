#include "support/LoopbackHttpServer.h"

#include "platform/Ipv4Endpoint.h"
#include "platform/TcpSocketLayer.h"

#include <chrono>

namespace testsupport
{

namespace
{
constexpr unsigned kSliceMs = 20;
constexpr int kRequestTimeoutMs = 5000;
} // namespace

std::string LoopbackHttpServer::Reply::Bytes() const
{
    if (useRaw)
        return raw;
    std::string text = "HTTP/1.0 " + std::to_string(status) + " " + reason + "\r\n";
    for (const auto& header : headers)
        text += header.first + ": " + header.second + "\r\n";
    if (contentLength)
        text += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    text += "\r\n";
    return text + body;
}

LoopbackHttpServer::Reply LoopbackHttpServer::Ok(const std::string& body)
{
    Reply reply;
    reply.body = body;
    return reply;
}

LoopbackHttpServer::Reply LoopbackHttpServer::Ok(const std::vector<uint8_t>& body)
{
    return Ok(std::string(body.begin(), body.end()));
}

LoopbackHttpServer::Reply LoopbackHttpServer::Raw(const std::string& bytes)
{
    Reply reply;
    reply.useRaw = true;
    reply.raw = bytes;
    return reply;
}

LoopbackHttpServer::Reply LoopbackHttpServer::Stall()
{
    Reply reply = Raw("");
    reply.stall = true;
    return reply;
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    Stop();
}

bool LoopbackHttpServer::Start()
{
    platform::TcpSocketLayer& sockets = platform::SystemTcpSockets();
    m_listener = sockets.Open();
    platform::Ipv4Endpoint local;
    local.address = platform::kIpv4Loopback;
    if (m_listener < 0 || !sockets.EnableAddressReuse(m_listener) || !sockets.Bind(m_listener, local) ||
        !sockets.Listen(m_listener, 8) || !sockets.LocalEndpoint(m_listener, &local))
    {
        sockets.Close(m_listener);
        m_listener = -1;
        return false;
    }
    m_port = local.port;
    m_thread = std::thread([this] { Serve(); });
    return true;
}

void LoopbackHttpServer::Stop()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    platform::SystemTcpSockets().Close(m_listener);
    m_listener = -1;
}

void LoopbackHttpServer::Push(const Reply& reply)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_replies.push_back(reply);
}

std::vector<std::string> LoopbackHttpServer::Requests() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_requests;
}

void LoopbackHttpServer::Serve()
{
    platform::TcpSocketLayer& sockets = platform::SystemTcpSockets();
    while (!m_stop)
    {
        if (sockets.Poll(m_listener, platform::TcpWait::kReadable, kSliceMs) <= 0)
            continue;
        const int fd = sockets.Accept(m_listener, nullptr);
        if (fd < 0)
            continue;
        ++m_connections;
        Answer(fd);
        sockets.Close(fd);
    }
}

void LoopbackHttpServer::Answer(int fd)
{
    platform::TcpSocketLayer& sockets = platform::SystemTcpSockets();
    std::string request;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kRequestTimeoutMs);
    while (!m_stop && request.find("\r\n\r\n") == std::string::npos && std::chrono::steady_clock::now() < end)
    {
        if (sockets.Poll(fd, platform::TcpWait::kReadable, kSliceMs) <= 0)
            continue;
        char chunk[512];
        const int received = sockets.Receive(fd, chunk, sizeof(chunk));
        if (received <= 0)
            break;
        request.append(chunk, static_cast<size_t>(received));
    }
    Reply reply;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_requests.push_back(request);
        if (m_replies.empty())
        {
            reply.status = 404;
            reply.reason = "Not Found";
            reply.body = "<!DOCTYPE html>not here";
        }
        else
        {
            reply = m_replies.front();
            m_replies.pop_front();
        }
    }
    std::string bytes = reply.Bytes();
    if (reply.cutAfter >= 0 && static_cast<size_t>(reply.cutAfter) < bytes.size())
        bytes.resize(static_cast<size_t>(reply.cutAfter));
    sockets.SetTimeouts(fd, 5000, 5000);
    if (!bytes.empty())
        sockets.SendAll(fd, bytes.data(), static_cast<int>(bytes.size()));
    while (reply.stall && !m_stop)
        std::this_thread::sleep_for(std::chrono::milliseconds(kSliceMs));
}

} // namespace testsupport
