/*
 * Records listener notifications as lines of text that tests can search, and keeps the type and
 * value of game messages beside them. HandlePacket fills both stores. UpdateLikeTheFrame drives a
 * manager for one step and drains its receive queue into the registered listener.
 */
#include "ListenerEvents.h"

#include "network/NetworkManager.h"
#include "network/Packet.h"

#include <algorithm>

namespace nettest
{

void ListenerEvents::HandlePacket(Packet* packet)
{
    packet->SetCursor(0);
    const int type = packet->ReadU8();
    // A type byte plus four value bytes make 5; a shorter message is recorded with value 0.
    const uint32_t value = packet->GetLength() >= 5 ? packet->ReadU32() : 0;
    m_received.push_back({type, value});
    Add("packet " + std::to_string(type) + " from " + std::to_string(packet->GetSender()) + " value " +
        std::to_string(value));
}

bool ListenerEvents::Has(const std::string& line) const
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

int ListenerEvents::Count(const std::string& line) const
{
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

std::vector<uint32_t> ListenerEvents::Values(int type) const
{
    std::vector<uint32_t> values;
    for (const Received& r : m_received)
        if (r.type == type)
            values.push_back(r.value);
    return values;
}

void ListenerEvents::Add(const std::string& line)
{
    lines.push_back(line);
    if (echo)
        echo(line);
}

void UpdateLikeTheFrame(NetworkManager& net, int dtMs)
{
    net.Update(dtMs);
    if (!NetworkManager::IsConnectedState(net.m_nState) || !net.m_pListener)
        return;
    while (!net.IsRecvPacketQueueEmpty())
    {
        Packet* p = net.RecvPacket();
        if (!p)
            break;
        // Looked up again for each packet, since a handler may have cleared the listener; the
        // packet is freed either way.
        if (net.m_pListener)
            net.m_pListener->HandlePacket(p);
        delete p;
    }
}

} // namespace nettest
