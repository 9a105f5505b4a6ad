#include "network/PacketQueue.h"

#include "network/Packet.h"

#include <algorithm>
#include <new>

PacketQueue::~PacketQueue()
{
    Clear();
}

int PacketQueue::PushPacket(const Packet* packet)
{
    if (!packet || Count() >= kMaxPackets)
        return -1;
    Packet* copy = new (std::nothrow) Packet(*packet);
    if (!copy)
        return -1;
    m_packets.push_back(copy);
    return 0;
}

Packet* PacketQueue::PopPacket()
{
    if (m_packets.empty())
        return nullptr;
    Packet* p = m_packets.front();
    m_packets.pop_front();
    return p;
}

Packet* PacketQueue::Peek() const
{
    return m_packets.empty() ? nullptr : m_packets.front();
}

Packet* PacketQueue::At(int index) const
{
    return index >= 0 && index < Count() ? m_packets[static_cast<size_t>(index)] : nullptr;
}

bool PacketQueue::Remove(const Packet* packet)
{
    auto it = std::find(m_packets.begin(), m_packets.end(), packet);
    if (it == m_packets.end())
        return false;
    m_packets.erase(it);
    return true;
}

void PacketQueue::Clear()
{
    for (Packet* p : m_packets)
        delete p;
    m_packets.clear();
}
