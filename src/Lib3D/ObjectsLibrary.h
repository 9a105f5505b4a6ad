// The index of every 3D object of the game (meshes, animated meshes, particle
// systems) by its 32-bit object id, built from the ".ba5" archives of the asset
// folder. Shared objects are reference-counted; ids 1 to 798 give each load a
// private copy kept in the 12 instance slots at the end of the index. Game
// thread only.
#pragma once

#include "Lib3D/KeptArchiveStream.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CAniObj;

// One entry of the index (an archive table entry or an instance slot).
struct ObjectDesc
{
    int m_nArchive = 0;           // index into the archive paths
    CAniObj* m_pObject = nullptr; // owned; null when not loaded
    uint32_t m_nOffset = 0;       // absolute file position of the record
    int m_nId = 0;                // object id; 0 in a slot never filled
    uint8_t m_flags = 0;          // bit 1: preload mark
    uint16_t m_nRefCount = 0;     // users of the loaded object
    bool m_bSlot = false;         // an instance slot rather than a table entry
};

class ObjectsLibrary
{
public:
    static constexpr int kInstanceSlots = 12;       // per archive; only the last archive's are used
    static constexpr int kPrivateIndexBase = 64735; // LoadObjectIndex(kPrivateIndexBase + k): private copy of k
    static constexpr int kPrivateIdFirst = 1;       // ids with private copies
    static constexpr int kPrivateIdLast = 798;
    static constexpr uint8_t kFlagPreload = 1;

    ObjectsLibrary() = default;
    // Deletes every loaded object, last entry first, and closes the stream.
    ~ObjectsLibrary();
    ObjectsLibrary(const ObjectsLibrary&) = delete;
    ObjectsLibrary& operator=(const ObjectsLibrary&) = delete;

    // Indexes every ".ba5" archive of the asset folder in name order: each adds
    // its N - 1 table entries and 12 instance slots. An archive that cannot be
    // opened, holds no table entry or whose table runs past its end adds
    // nothing (failed check logged). 0.
    int Init();

    // Shared object of an id (counted), or for ids 1..798 a new private copy;
    // null for an absent id, a record that does not load or all slots taken.
    CAniObj* LoadObject(int id);
    // Releases one use of an id (private copies: the lowest slot holding that
    // id). 0, or -1 when nothing matched.
    int FreeObject(int id);
    // index < entry count: the shared object of that entry; kPrivateIndexBase
    // + k: a private copy of entry k. Null for any other value and on failure
    // (nothing counted).
    CAniObj* LoadObjectIndex(int index);
    // 0 released; -1 for a bad index or an entry that is not loaded (failed
    // check logged).
    int FreeObjectIndex(int index);
    // First entry with that id (empty instance slots skipped), -1 when none.
    int GetObjIndex(int id) const;
    // Object of the first entry with that id; null when absent or not loaded.
    CAniObj* GetObjAnim(int id) const;
    // The object at an index; null out of range or not loaded.
    CAniObj* GetObjAnimIndex(int index) const;
    void SetObjFlags(int id, unsigned char flags);
    // Flags of the first entry with that id ANDed with mask; 0 when absent.
    int GetObjFlags(int id, unsigned char mask) const;
    void PreloadMarkedObjects();
    // Releases every marked entry once and clears its mark.
    void FreePreloadedObjects();
    void PrepareLoading() {}
    // Closes the stream kept between loads.
    void DoneLoading();
    // Deletes the object of the first entry with that id and forgets it; the
    // entry's count is reset too, so no later release deletes it again.
    void CleanAni(int id);
    // Kept for callers of the engine's interface: meshes free their own buffers.
    void CleanMesh(int) {}
    void CleanAniIndex(int) {}
    void CleanMeshIndex(int) {}
    void DumpLoadedObjects() {}

    int GetEntryCount() const { return m_nEntries; }
    int GetArchiveCount() const { return m_nArchives; }
    // The entry at an index, null outside 0 .. entry count - 1.
    const ObjectDesc* GetEntry(int index) const;
    int GetRefCount(int index) const; // 0 for a bad index
    int GetStreamOwner() const { return m_stream.Owner(); }

private:
    bool IsValidIndex(int index) const { return index >= 0 && index < m_nEntries; }
    static bool IsPrivateId(int id) { return id >= kPrivateIdFirst && id <= kPrivateIdLast; }
    // Reads the record of an entry through the kept stream; null on failure.
    CAniObj* ReadObject(int index);
    CAniObj* LoadPrivate(int k);
    int FirstSlot() const { return m_nEntries - kInstanceSlots; }
    void Clear();

    std::vector<std::unique_ptr<ObjectDesc>> m_entries; // index order
    int m_nEntries = 0;                                 // entries, instance slots included
    int m_nArchives = 0;                                // ".ba5" files found
    std::vector<std::string> m_archivePaths;            // asset folder + name, listing order
    KeptArchiveStream m_stream;                         // kept from the first load to DoneLoading
};

// Created by Game::InitAppData, destroyed by Game::FreeAppData.
extern ObjectsLibrary* g_pObjLib;
