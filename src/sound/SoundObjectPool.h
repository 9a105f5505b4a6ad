// The design shared by the sound subsystem's fixed-capacity pools: n entries of
// which the first m are created at construction and the rest on demand, each
// free, in use or not yet created. A request takes the lowest free entry; a
// release makes its entry the lowest free again when it is lower.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

// The entries' states and the two indices, without the objects.
class PoolSlots
{
public:
    static constexpr int8_t kNotCreated = -1;
    static constexpr int8_t kFree = 0;
    static constexpr int8_t kInUse = 1;

    // capacity below 0 counts as 0; preallocated is cut to 0..capacity.
    PoolSlots(int capacity, int preallocated);

    int Capacity() const { return static_cast<int>(m_states.size()); }
    int Preallocated() const { return m_nPreallocated; }
    // The lowest free (or not yet created) entry, now in use, or -1 when every
    // entry is in use. mustCreate tells that the entry has no object yet.
    int Take(bool& mustCreate);
    // Entry i (in use) becomes free.
    void Give(int i);
    // Entry i, just taken, could not be made usable: it goes back to free (or
    // to not created when nothing was made for it).
    void Undo(int i, bool created);
    bool InUse(int i) const { return i >= 0 && i < Capacity() && m_states[i] == kInUse; }
    int State(int i) const { return m_states[i]; }
    int HighestUsed() const { return m_nHighestUsed; }
    int LowestFree() const { return m_nLowestFree; }

private:
    void MoveLowestFreeAfter(int i);

    std::vector<int8_t> m_states;
    int m_nPreallocated = 0;
    int m_nLowestFree = 0;   // Capacity() when every entry is in use
    int m_nHighestUsed = -1; // -1 when none is in use
};

// A pool of objects of type T made by a factory and deleted with the pool.
template <typename T> class ObjectPool
{
public:
    ObjectPool(int capacity, int preallocated, std::function<T*()> create)
        : m_slots(capacity, preallocated), m_objects(static_cast<size_t>(m_slots.Capacity()), nullptr),
          m_create(std::move(create))
    {
        for (int i = 0; i < m_slots.Preallocated(); ++i)
            m_objects[i] = m_create();
    }
    ~ObjectPool()
    {
        static_assert(sizeof(T) > 0, "the pooled type must be complete where the pool is destroyed");
        for (T* object : m_objects)
            delete object;
    }
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;

    // The lowest free object, now in use; null when all are in use or the
    // object cannot be made.
    T* Take()
    {
        bool mustCreate = false;
        const int i = m_slots.Take(mustCreate);
        if (i < 0)
            return nullptr;
        if (!m_objects[i])
            m_objects[i] = m_create();
        if (!m_objects[i])
        {
            m_slots.Undo(i, false);
            return nullptr;
        }
        return m_objects[i];
    }
    // Gives an object back; false when it is not one of those in use.
    bool Give(const T* object)
    {
        return GiveMatching([object](const T& o) { return &o == object; });
    }
    // Gives back the first object in use that matches.
    bool GiveMatching(const std::function<bool(const T&)>& match)
    {
        for (int i = 0; i <= m_slots.HighestUsed(); ++i)
        {
            if (m_slots.InUse(i) && m_objects[i] && match(*m_objects[i]))
            {
                m_slots.Give(i);
                return true;
            }
        }
        return false;
    }
    const PoolSlots& Slots() const { return m_slots; }

private:
    PoolSlots m_slots;
    std::vector<T*> m_objects; // owned; null while not created
    std::function<T*()> m_create;
};
