// A lock with read and write holders for code written against a loading task.
// Each lock owns one slot of a global table of slot states; getters mark the slot
// and return a heap locker that the caller deletes to release it. Any holder
// excludes every other one, readers included. Game thread only, not re-entrant:
// a getter called while the slot is held cannot succeed (nothing else can release
// it), so it fails at once with a null locker instead of waiting.
//
// Every caller checks the locker: null means the guarded work is not done now
// (a draw shows its placeholder, a request stays pending for the next frame);
// deleting a null locker is harmless. A locker must be deleted before its lock.
#pragma once

#include <cstdint>

class ReadLocker;
class WriteLocker;

constexpr int kLockSlots = 8;
// States of a slot.
constexpr int32_t kLockSlotFree = 102;   // initialised, unlocked
constexpr int32_t kLockSlotRead = 103;   // read-locked
constexpr int32_t kLockSlotWrite = 104;  // write-locked
constexpr int32_t kLockSlotUnused = 105; // no lock owns it

// Slot states, 0 at load; set up by the first lock constructed.
extern int32_t LOCK_ARRAY[kLockSlots];
// 1 until the first lock has set the table up.
extern uint8_t m_bIsFirst;

class ReadWriteLock
{
public:
    // Takes the first unused slot; with none left the lock shares slot 0.
    ReadWriteLock();
    // Takes the write lock, sets the destroyed flag, releases, and marks the slot
    // unused. A lock still held at this point is a failed check.
    ~ReadWriteLock();
    ReadWriteLock(const ReadWriteLock&) = delete;
    ReadWriteLock& operator=(const ReadWriteLock&) = delete;

    // Null when the slot is held (a failed check); otherwise the slot is read-locked.
    // A destroyed lock is a failed check.
    ReadLocker* GetReadLocker();
    // Null when the slot is held; no check of the destroyed flag.
    ReadLocker* TryGetReadLocker();
    // Null when the slot is held (a failed check); otherwise write-locked.
    WriteLocker* GetWriteLocker();
    // Null when the slot is held; a destroyed lock is a failed check.
    WriteLocker* TryGetWriteLocker();
    // Mark the slot free.
    void ReleaseReadLock();
    void ReleaseWriteLock();

    int GetSlot() const { return m_nSlot; }
    bool IsDestroyed() const { return m_bDestroyed != 0; }

private:
    // True and the slot marked with state when it was free.
    bool TakeSlot(int32_t state);

    uint8_t m_bDestroyed = 0;
    int32_t m_nSlot = 0; // index into LOCK_ARRAY
};

// Holds the read lock until deleted.
class ReadLocker
{
public:
    explicit ReadLocker(ReadWriteLock* lock); // a failed check when null
    ~ReadLocker();                            // releases; a failed check when null
    ReadLocker(const ReadLocker&) = delete;
    ReadLocker& operator=(const ReadLocker&) = delete;

private:
    ReadWriteLock* m_pLock; // not owned
};

// Holds the write lock until deleted.
class WriteLocker
{
public:
    explicit WriteLocker(ReadWriteLock* lock); // a failed check when null
    ~WriteLocker();                            // releases; a failed check when null
    WriteLocker(const WriteLocker&) = delete;
    WriteLocker& operator=(const WriteLocker&) = delete;

private:
    ReadWriteLock* m_pLock; // not owned
};
