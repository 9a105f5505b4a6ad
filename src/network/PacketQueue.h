// A bounded first-in first-out queue of message copies (at most kMaxPackets).
#pragma once

#include <deque>

class Packet;

class PacketQueue
{
public:
    static constexpr int kMaxPackets = 64;

    PacketQueue() = default;
    ~PacketQueue(); // frees every queued message
    PacketQueue(const PacketQueue&) = delete;
    PacketQueue& operator=(const PacketQueue&) = delete;

    // Stores a copy of the whole message: 0, or -1 (nothing stored) when full.
    int PushPacket(const Packet* packet);
    // Unlinks and returns the oldest message (the caller frees it), or null.
    Packet* PopPacket();
    // The oldest message without unlinking it, or null.
    Packet* Peek() const;
    // The message at a position from the oldest (0), or null outside the queue.
    Packet* At(int index) const;
    // Unlinks (without freeing) a queued message; false when it is not queued.
    bool Remove(const Packet* packet);
    void Clear();
    int Count() const { return static_cast<int>(m_packets.size()); }
    bool IsEmpty() const { return m_packets.empty(); }

private:
    std::deque<Packet*> m_packets; // owned, oldest first
};
