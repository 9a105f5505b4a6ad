#include "Lib3D/ObjectsLibrary.h"

#include "Lib3D/ArchivePaths.h"
#include "Lib3D/CAniObj.h"
#include "app/AppLog.h"
#include "app/FileProblem.h"
#include "game/BaseFile.h"
#include "game/IFileReadI.h"

#include <cstdio>

ObjectsLibrary* g_pObjLib = nullptr;

namespace
{
constexpr const char* kArchivePattern = ".ba5";
constexpr uint32_t kCountBytes = 2;      // u16 entry count N
constexpr uint32_t kTableEntryBytes = 8; // u32 record offset, u32 object id
constexpr const char* kArchiveLeftOut = "its objects are not drawn";
constexpr const char* kObjectLeftOut = "the object is not drawn";
} // namespace

ObjectsLibrary::~ObjectsLibrary()
{
    Clear();
}

void ObjectsLibrary::Clear()
{
    m_stream.Close();
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it)
    {
        delete (*it)->m_pObject;
        (*it)->m_pObject = nullptr;
    }
    m_entries.clear();
    m_archivePaths.clear();
    m_nEntries = 0;
    m_nArchives = 0;
}

int ObjectsLibrary::Init()
{
    Clear();
    m_archivePaths = ListArchivePaths(kArchivePattern);
    m_nArchives = static_cast<int>(m_archivePaths.size());
    for (int i = 0; i < m_nArchives; ++i)
    {
        const char* path = m_archivePaths[i].c_str();
        BaseFile* file = BaseFile::Open(path);
        if (!file)
        {
            FileProblemCheck(path, "it cannot be opened", kArchiveLeftOut);
            continue;
        }
        const uint32_t n = static_cast<uint32_t>(file->readUShort()) & 0xFFFF;
        const uint32_t tableEnd = kCountBytes + kTableEntryBytes * n;
        // The last table entry describes no object.
        if (file->HasShortRead() || n < 1 || tableEnd > file->fileSize())
        {
            char cause[64];
            if (file->HasShortRead())
                std::snprintf(cause, sizeof(cause), "shorter than its object count");
            else if (n < 1)
                std::snprintf(cause, sizeof(cause), "its object count is 0");
            else
                std::snprintf(cause, sizeof(cause), "its table of %u entries is cut short", n);
            FileProblemCheck(path, cause, kArchiveLeftOut);
            BaseFile::Close(file);
            continue;
        }
        m_entries.reserve(m_entries.size() + n - 1 + kInstanceSlots);
        for (uint32_t k = 0; k + 1 < n; ++k)
        {
            auto desc = std::make_unique<ObjectDesc>();
            desc->m_nArchive = i;
            desc->m_nOffset = file->readUInt() + tableEnd;
            desc->m_nId = static_cast<int>(file->readUInt());
            if (desc->m_nOffset >= file->fileSize())
            {
                char cause[64];
                std::snprintf(cause, sizeof(cause), "object %d begins past the end of the file", desc->m_nId);
                FileProblemCheck(path, cause, kObjectLeftOut);
            }
            m_entries.push_back(std::move(desc));
        }
        for (int k = 0; k < kInstanceSlots; ++k)
        {
            auto slot = std::make_unique<ObjectDesc>();
            slot->m_bSlot = true;
            m_entries.push_back(std::move(slot));
        }
        BaseFile::Close(file);
        m_nEntries = static_cast<int>(m_entries.size());
    }
    return 0;
}

const ObjectDesc* ObjectsLibrary::GetEntry(int index) const
{
    return IsValidIndex(index) ? m_entries[index].get() : nullptr;
}

int ObjectsLibrary::GetRefCount(int index) const
{
    return IsValidIndex(index) ? m_entries[index]->m_nRefCount : 0;
}

int ObjectsLibrary::GetObjIndex(int id) const
{
    for (int i = 0; i < m_nEntries; ++i)
    {
        const ObjectDesc& e = *m_entries[i];
        if (e.m_bSlot && !e.m_pObject)
            continue;
        if (e.m_nId == id)
            return i;
    }
    return -1;
}

CAniObj* ObjectsLibrary::GetObjAnim(int id) const
{
    const int index = GetObjIndex(id);
    return index < 0 ? nullptr : m_entries[index]->m_pObject;
}

CAniObj* ObjectsLibrary::GetObjAnimIndex(int index) const
{
    return IsValidIndex(index) ? m_entries[index]->m_pObject : nullptr;
}

void ObjectsLibrary::SetObjFlags(int id, unsigned char flags)
{
    const int index = GetObjIndex(id);
    if (index >= 0)
        m_entries[index]->m_flags |= flags;
}

int ObjectsLibrary::GetObjFlags(int id, unsigned char mask) const
{
    const int index = GetObjIndex(id);
    return index < 0 ? 0 : (m_entries[index]->m_flags & mask);
}

CAniObj* ObjectsLibrary::ReadObject(int index)
{
    const ObjectDesc& entry = *m_entries[index];
    if (entry.m_nArchive < 0 || entry.m_nArchive >= m_nArchives)
        return nullptr;
    IFileReadI* stream = m_stream.For(index, entry.m_nArchive, m_archivePaths[entry.m_nArchive].c_str());
    if (!stream)
        return nullptr;
    const char* path = m_archivePaths[entry.m_nArchive].c_str();
    char cause[64];
    if (stream->FSeek(entry.m_nOffset) != 0)
    {
        std::snprintf(cause, sizeof(cause), "object %d: its record cannot be reached", entry.m_nId);
        FileProblemCheck(path, cause, kObjectLeftOut);
        return nullptr;
    }
    BaseFile file;
    file.OpenAttached(stream);
    CAniObj* obj = CAniObj::LoadObj(&file, nullptr, 0, nullptr, 0, nullptr, 0, false);
    file.CloseAttached(); // the stream stays kept
    if (!obj)
    {
        std::snprintf(cause, sizeof(cause), "object %d: its record is damaged or cut short", entry.m_nId);
        LogFileProblem(path, cause, kObjectLeftOut);
    }
    return obj;
}

CAniObj* ObjectsLibrary::LoadObjectIndex(int index)
{
    if (IsValidIndex(index))
    {
        ObjectDesc& entry = *m_entries[index];
        if (entry.m_nRefCount > 0)
        {
            ++entry.m_nRefCount;
            return entry.m_pObject;
        }
        if (entry.m_bSlot && entry.m_nId == 0)
            return nullptr; // a slot never filled has no record
        CAniObj* obj = ReadObject(index);
        if (!obj)
            return nullptr;
        entry.m_pObject = obj;
        entry.m_nRefCount = 1;
        return obj;
    }
    if (index >= kPrivateIndexBase && index - kPrivateIndexBase < m_nEntries)
        return LoadPrivate(index - kPrivateIndexBase);
    return nullptr;
}

CAniObj* ObjectsLibrary::LoadPrivate(int k)
{
    const ObjectDesc& source = *m_entries[k];
    if (source.m_bSlot && source.m_nId == 0)
        return nullptr;
    int free = -1;
    for (int i = FirstSlot(); i < m_nEntries; ++i)
    {
        if (!m_entries[i]->m_pObject)
        {
            free = i;
            break;
        }
    }
    // All slots taken: nothing to keep the copy in, so none is made.
    if (free < 0)
        return nullptr;
    CAniObj* obj = ReadObject(k);
    if (!obj)
        return nullptr;
    ObjectDesc& slot = *m_entries[free];
    slot.m_pObject = obj;
    slot.m_nId = source.m_nId;
    // A private copy is released by its holder, never by the preload batch.
    slot.m_flags = source.m_flags & static_cast<uint8_t>(~kFlagPreload);
    slot.m_nOffset = source.m_nOffset;
    slot.m_nArchive = source.m_nArchive;
    slot.m_nRefCount = 1;
    return obj;
}

CAniObj* ObjectsLibrary::LoadObject(int id)
{
    const int index = GetObjIndex(id);
    if (index < 0)
        return nullptr;
    if (IsPrivateId(id))
        return LoadObjectIndex(index + kPrivateIndexBase);
    return LoadObjectIndex(index);
}

int ObjectsLibrary::FreeObjectIndex(int index)
{
    if (!IsValidIndex(index))
        return -1;
    ObjectDesc& entry = *m_entries[index];
    if (entry.m_nRefCount == 0)
    {
        LogFailedCheck();
        return -1;
    }
    if (entry.m_nRefCount >= 2)
    {
        --entry.m_nRefCount;
        return 0;
    }
    delete entry.m_pObject;
    entry.m_pObject = nullptr;
    entry.m_nRefCount = 0;
    return 0;
}

int ObjectsLibrary::FreeObject(int id)
{
    if (IsPrivateId(id))
    {
        for (int i = FirstSlot(); i >= 0 && i < m_nEntries; ++i)
        {
            const ObjectDesc& slot = *m_entries[i];
            if (slot.m_pObject && slot.m_nId == id)
                return FreeObjectIndex(i);
        }
        return -1;
    }
    const int index = GetObjIndex(id);
    return index < 0 ? -1 : FreeObjectIndex(index);
}

void ObjectsLibrary::PreloadMarkedObjects()
{
    for (int i = 0; i < m_nEntries; ++i)
    {
        if (m_entries[i]->m_flags & kFlagPreload)
            LoadObjectIndex(i);
    }
}

void ObjectsLibrary::FreePreloadedObjects()
{
    for (int i = 0; i < m_nEntries; ++i)
    {
        ObjectDesc& entry = *m_entries[i];
        if (entry.m_flags & kFlagPreload)
        {
            FreeObjectIndex(i);
            entry.m_flags &= static_cast<uint8_t>(~kFlagPreload);
        }
    }
}

void ObjectsLibrary::DoneLoading()
{
    m_stream.Close();
}

void ObjectsLibrary::CleanAni(int id)
{
    const int index = GetObjIndex(id);
    if (index < 0)
        return;
    ObjectDesc& entry = *m_entries[index];
    delete entry.m_pObject;
    entry.m_pObject = nullptr;
    entry.m_nRefCount = 0;
}
