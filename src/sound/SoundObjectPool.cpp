/*
 * Tracks which pool entries are taken, keeping the lowest entry not in use and the highest in use
 * up to date. Take and Give maintain both, so a request needs no search from 0. Entries below the
 * lowest free index are all in use.
 */
#include "sound/SoundObjectPool.h"

#include <algorithm>

PoolSlots::PoolSlots(int capacity, int preallocated)
    : m_states(static_cast<size_t>(std::max(capacity, 0)), kNotCreated),
      m_nPreallocated(std::clamp(preallocated, 0, std::max(capacity, 0)))
{
    for (int i = 0; i < m_nPreallocated; ++i)
        m_states[i] = kFree;
}

void PoolSlots::MoveLowestFreeAfter(int i)
{
    int next = i + 1;
    while (next < Capacity() && m_states[next] == kInUse)
        ++next;
    m_nLowestFree = next;
}

int PoolSlots::Take(bool& mustCreate)
{
    mustCreate = false;
    if (m_nLowestFree >= Capacity())
        return -1;
    const int i = m_nLowestFree;
    mustCreate = m_states[i] == kNotCreated;
    m_states[i] = kInUse;
    if (m_nHighestUsed < i)
        m_nHighestUsed = i;
    MoveLowestFreeAfter(i);
    return i;
}

void PoolSlots::Give(int i)
{
    if (!InUse(i))
        return;
    m_states[i] = kFree;
    if (m_nLowestFree > i)
        m_nLowestFree = i;
    // With 0 and 3 in use, giving back 3 scans past 2 and 1 to 0; giving back 0 as well leaves -1.
    if (i == m_nHighestUsed)
    {
        int below = i - 1;
        while (below >= 0 && m_states[below] != kInUse)
            --below;
        m_nHighestUsed = below;
    }
}

void PoolSlots::Undo(int i, bool created)
{
    Give(i);
    // Give has already corrected both indices, which treat free and not created alike, so only the
    // state changes.
    if (!created && i >= 0 && i < Capacity())
        m_states[i] = kNotCreated;
}
