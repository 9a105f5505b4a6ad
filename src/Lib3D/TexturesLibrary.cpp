#include "Lib3D/TexturesLibrary.h"

#include "Lib3D/ArchivePaths.h"
#include "Lib3D/Texture.h"
#include "Lib3D/TextureData.h"
#include "Lib3D/TextureDesc.h"
#include "app/AppLog.h"
#include "app/FileProblem.h"
#include "app/StoragePaths.h"
#include "game/IFileReadI.h"
#include "game/LZMAFile.h"
#include "game/Memory.h"
#include "game/MemoryFile.h"
#include "game/ResourceFileList.h"

#include <cstdio>
#include <new>
#include <utility>

TexturesLibrary* g_pTexLib = nullptr;

namespace
{
constexpr const char* kArchivePattern = ".ba4";
constexpr unsigned kCountBytes = 2;      // u16 entry count
constexpr unsigned kTableEntryBytes = 6; // u32 record offset, u16 id
constexpr float kIndexSlack = 1.5f;      // id index sized to 1.5 x its entries
constexpr const char* kArchiveLeftOut = "its textures stay blank";
// Largest unpacked texture record read whole: the header words, the payload
// length and the largest payload a record may claim.
constexpr uint64_t kMaxRecordBytes = 12 + static_cast<uint64_t>(Texture::kMaxPayloadBytes);

// Little-endian value of n raw bytes of the reader; false on a short read.
bool ReadRaw(IFileReadI* reader, unsigned n, uint32_t& value)
{
    uint8_t b[4] = {};
    if (reader->Read(b, n) != n)
        return false;
    value = 0;
    for (unsigned i = 0; i < n; ++i)
        value |= static_cast<uint32_t>(b[i]) << (8 * i);
    return true;
}
} // namespace

TexturesLibrary::TexturesLibrary() = default;

TexturesLibrary::~TexturesLibrary()
{
    Clear();
}

void TexturesLibrary::Clear()
{
    DoneLoading();
    for (auto& entry : m_entries)
    {
        delete entry->m_pTexture;
        entry->m_pTexture = nullptr;
    }
    m_entries.clear();
    m_idIndex.clear();
    m_archivePaths.clear();
    m_preload.clear();
    m_nEntries = 0;
    m_nArchives = 0;
}

int TexturesLibrary::Init()
{
    Clear();
    m_archivePaths = ListArchivePaths(kArchivePattern);
    m_nArchives = static_cast<int>(m_archivePaths.size());

    for (int i = 0; i < m_nArchives; ++i)
    {
        const char* path = m_archivePaths[i].c_str();
        IFileReadI* reader = IFileReadI::Open(path);
        if (!reader)
        {
            FileProblemCheck(path, "it cannot be opened", kArchiveLeftOut);
            continue;
        }
        uint32_t n = 0;
        const bool haveCount = ReadRaw(reader, kCountBytes, n);
        const uint64_t fileSize = reader->fileSize();
        const uint64_t tableEnd = kCountBytes + static_cast<uint64_t>(kTableEntryBytes) * n;
        // The last table entry describes no texture: fewer than 2 add nothing.
        if (!haveCount || n < 2 || tableEnd > fileSize)
        {
            char cause[64];
            if (!haveCount)
                std::snprintf(cause, sizeof(cause), "shorter than its texture count");
            else if (n < 2)
                std::snprintf(cause, sizeof(cause), "its table of %u entries holds no texture", n);
            else
                std::snprintf(cause, sizeof(cause), "its table of %u entries is cut short", n);
            if (!haveCount || tableEnd > fileSize)
                FileProblemCheck(path, cause, kArchiveLeftOut);
            else
                LogFileProblem(path, cause, kArchiveLeftOut);
            IFileReadI::Close(reader);
            continue;
        }
        const int added = static_cast<int>(n) - 1;
        m_entries.reserve(static_cast<size_t>(m_nEntries + static_cast<int>(n)));
        m_idIndex.reserve(static_cast<size_t>((m_nEntries + static_cast<int>(n)) * kIndexSlack));
        for (int k = 0; k < added; ++k)
        {
            uint32_t offset = 0, id = 0;
            ReadRaw(reader, 4, offset); // inside the table, checked above
            ReadRaw(reader, 2, id);
            if (offset + tableEnd >= fileSize)
            {
                char cause[64];
                std::snprintf(cause, sizeof(cause), "texture %u begins past the end of the file", id);
                FileProblemCheck(path, cause, "it stays blank");
            }
            auto desc = std::make_unique<TextureDesc>();
            desc->m_nArchive = i;
            desc->m_nOffset = static_cast<uint32_t>(offset + tableEnd);
            desc->m_nId = static_cast<uint16_t>(id);
            m_idIndex[static_cast<int>(id)] = m_nEntries + k;
            m_entries.push_back(std::move(desc));
        }
        IFileReadI::Close(reader);
        m_nEntries += added;
    }
    return 0;
}

int TexturesLibrary::GetTexIdx(int id) const
{
    const auto it = m_idIndex.find(id);
    return it == m_idIndex.end() ? -1 : it->second;
}

const TextureDesc* TexturesLibrary::GetEntry(int index) const
{
    return IsValidIndex(index) ? m_entries[index].get() : nullptr;
}

int TexturesLibrary::GetRefCount(int index) const
{
    return IsValidIndex(index) ? m_entries[index]->m_nRefCount : 0;
}

LZMAFile* TexturesLibrary::Packed()
{
    if (!m_pPacked)
        m_pPacked.reset(new (std::nothrow) LZMAFile());
    return m_pPacked.get();
}

IFileReadI* TexturesLibrary::StreamFor(int index)
{
    const TextureDesc& entry = *m_entries[index];
    if (entry.m_nArchive < 0 || entry.m_nArchive >= m_nArchives)
        return nullptr;
    return m_stream.For(index, entry.m_nArchive, m_archivePaths[entry.m_nArchive].c_str());
}

void TexturesLibrary::ReadRecord(int index, int flags)
{
    TextureDesc& entry = *m_entries[index];
    Texture* tex = entry.m_pTexture;
    tex->m_nArchiveId = entry.m_nId;
    IFileReadI* stream = m_stream.Get();
    LZMAFile* packed = Packed();
    const char* cause = nullptr;
    if (!packed || stream->FSeek(entry.m_nOffset) != 0)
        cause = "its record cannot be reached";
    else if (!packed->OpenAttached(stream))
        cause = "its packed record is cut short";
    else if (tex->Load(packed, static_cast<unsigned>(flags)) != 0)
        cause = "its record is damaged or cut short";
    if (cause)
    {
        char what[96];
        std::snprintf(what, sizeof(what), "texture %u: %s", entry.m_nId, cause);
        FileProblemCheck(m_archivePaths[entry.m_nArchive].c_str(), what, "it stays blank");
    }
    if (packed)
        packed->CloseAttached();
}

int TexturesLibrary::LoadTextureIdx(int index, bool flush, int flags)
{
    if (!IsValidIndex(index))
        return -1;
    TextureDesc& entry = *m_entries[index];
    if (entry.m_nFlags & TextureDesc::kFlagNeverLoad)
        return -1;
    if (entry.m_nRefCount > 0)
    {
        ++entry.m_nRefCount;
        return 0;
    }
    if (!StreamFor(index))
        return -1;
    if (!entry.m_pTexture)
        entry.m_pTexture = new (std::nothrow) Texture();
    if (!entry.m_pTexture)
    {
        LogFailedCheck();
        return -1;
    }
    ReadRecord(index, flags);
    entry.m_bFlush = flush ? 1 : 0;
    ++entry.m_nRefCount;
    return 0;
}

int TexturesLibrary::ReLoadTextureIdx(int index, bool flush, int flags)
{
    TextureDesc& entry = *m_entries[index];
    if (!entry.m_pTexture)
        return -1;
    // A context loss went through OnPause, which forgot the lost names: any
    // name still held here was made in this context.
    entry.m_pTexture->Unload();
    if (!StreamFor(index))
        return -1; // stays blank (binds as 0)
    ReadRecord(index, flags);
    entry.m_bFlush = flush ? 1 : 0;
    entry.m_bMadeFromData = 0;
    entry.m_bReloadPending = 0;
    return 0;
}

int TexturesLibrary::ReLoadTextureType(int id, bool flush, int flags)
{
    const int index = GetTexIdx(id);
    return index < 0 ? -1 : ReLoadTextureIdx(index, flush, flags);
}

int TexturesLibrary::FreeTextureIdx(int index)
{
    if (!IsValidIndex(index))
        return -1;
    TextureDesc& entry = *m_entries[index];
    if (entry.m_nRefCount == 0)
        return 0;
    if (entry.m_nRefCount == 1)
    {
        entry.m_bFlush = 0;
        entry.m_bMadeFromData = 0;
        entry.m_bReloadPending = 0;
        delete entry.m_pTexture;
        entry.m_pTexture = nullptr;
        entry.m_nRefCount = 0;
        return 0;
    }
    --entry.m_nRefCount;
    return 0;
}

Texture** TexturesLibrary::GetTextureType(unsigned short id)
{
    const int index = GetTexIdx(id);
    return index < 0 ? nullptr : &m_entries[index]->m_pTexture;
}

void TexturesLibrary::SetTextureFlags(unsigned short id, unsigned char flags)
{
    const int index = GetTexIdx(id);
    if (index < 0)
        return;
    m_entries[index]->m_nFlags |= flags;
    if (flags & TextureDesc::kFlagPreload)
        m_preload.insert(index);
}

int TexturesLibrary::GetTextureFlags(unsigned short id, unsigned char mask) const
{
    const int index = GetTexIdx(id);
    return index < 0 ? 0 : (m_entries[index]->m_nFlags & mask);
}

void TexturesLibrary::PreloadMarkedTextures()
{
    for (int index : m_preload)
    {
        const TextureDesc& entry = *m_entries[index];
        if (entry.m_nFlags & TextureDesc::kFlagPreload)
            LoadTextureIdx(index, false, entry.m_nFlags);
    }
}

void TexturesLibrary::FreePreloadedTextures()
{
    for (int index : m_preload)
    {
        TextureDesc& entry = *m_entries[index];
        if (entry.m_nFlags & TextureDesc::kFlagPreload)
        {
            FreeTextureIdx(index);
            entry.m_nFlags &= static_cast<uint8_t>(~TextureDesc::kFlagPreload);
        }
    }
    m_preload.clear();
}

void TexturesLibrary::FlushCachedTexturesToVRam()
{
    for (auto& entry : m_entries)
    {
        if (!entry->m_bFlush)
            continue;
        if (entry->m_pTexture)
            entry->m_pTexture->ForceFlushToVRam();
        entry->m_bFlush = 0;
    }
}

void TexturesLibrary::DoneLoading()
{
    m_stream.Close();
}

void TexturesLibrary::OnPause()
{
    for (auto& entry : m_entries)
    {
        if (!entry->m_pTexture)
            continue;
        entry->m_bReloadPending = 1;
        entry->m_pTexture->OnPause();
    }
}

void TexturesLibrary::OnResume()
{
    for (int i = 0; i < m_nEntries; ++i)
    {
        TextureDesc& entry = *m_entries[i];
        if (!entry.m_bReloadPending)
            continue;
        if (!entry.m_bMadeFromData)
            ReLoadTextureIdx(i, entry.m_bFlush != 0, entry.m_nFlags);
        entry.m_bReloadPending = 0;
    }
}

TextureData* TexturesLibrary::GetTextureIdxData(int index)
{
    if (!IsValidIndex(index))
        return nullptr;
    IFileReadI* stream = StreamFor(index);
    LZMAFile* packed = Packed();
    if (!stream || !packed)
        return nullptr;
    const TextureDesc& entry = *m_entries[index];
    if (stream->FSeek(entry.m_nOffset) != 0 || !packed->OpenAttached(stream))
    {
        LogFailedCheck();
        packed->CloseAttached();
        return nullptr;
    }
    auto* data = new (std::nothrow) TextureData();
    bool ok = data != nullptr;
    if (ok)
    {
        data->m_nWidth = packed->readUShort() & 0xFFFF;
        data->m_nHeight = packed->readUShort() & 0xFFFF;
        data->m_nFormat = packed->readUShort() & 0xFFFF;
        data->m_nFourth = packed->readUShort() & 0xFFFF;
        data->m_nLength = packed->readInt();
        const int64_t left = static_cast<int64_t>(packed->fileSize()) - packed->ftell();
        ok = !packed->HasShortRead() && data->m_nLength >= 0 && data->m_nLength <= left &&
             data->m_nLength <= Texture::kMaxPayloadBytes;
    }
    if (ok)
    {
        data->m_pData = static_cast<unsigned char*>(Alloc(static_cast<size_t>(data->m_nLength)));
        ok = data->m_pData != nullptr;
        if (ok && data->m_nLength > 0)
        {
            packed->read(data->m_pData, static_cast<unsigned>(data->m_nLength));
            ok = !packed->HasShortRead();
        }
    }
    packed->CloseAttached();
    if (!ok)
    {
        LogFailedCheck();
        delete data;
        return nullptr;
    }
    return data;
}

Texture* TexturesLibrary::PrepareTintedEntry(int index, bool& counted)
{
    TextureDesc& entry = *m_entries[index];
    const bool blanked = entry.m_pTexture && entry.m_pTexture->GetGLName(0) == 0;
    counted = entry.m_nRefCount > 0 && !blanked;
    if (counted)
    {
        ++entry.m_nRefCount;
        return entry.m_pTexture;
    }
    // A texture blanked by a context loss is tinted again in its own object.
    if (!entry.m_pTexture)
        entry.m_pTexture = new (std::nothrow) Texture();
    if (!entry.m_pTexture)
    {
        LogFailedCheck();
        return nullptr;
    }
    entry.m_pTexture->Unload(); // any name it holds was made in this context
    return entry.m_pTexture;
}

void TexturesLibrary::FinishTintedEntry(int index)
{
    TextureDesc& entry = *m_entries[index];
    entry.m_bMadeFromData = 1;
    entry.m_bReloadPending = 0;
    ++entry.m_nRefCount;
    entry.m_bFlush = 1;
    entry.m_pTexture->m_nArchiveId = entry.m_nId;
}

int TexturesLibrary::LoadColorTextureFromDataIdx(int index, unsigned char* destination, TextureData* base,
                                                 TextureData* mask, OVERLAY_COLOR* colours, int flags)
{
    if (!IsValidIndex(index))
        return -1;
    bool counted = false;
    Texture* tex = PrepareTintedEntry(index, counted);
    if (counted)
        return 0;
    if (!tex)
        return -1;
    if (tex->LoadRGBAColorData(destination, base, mask, colours, flags) != 0)
        LogFailedCheck();
    FinishTintedEntry(index);
    return 0;
}

bool TexturesLibrary::ReadUnpackedRecord(int index, std::vector<uint8_t>& out)
{
    IFileReadI* stream = StreamFor(index);
    LZMAFile* packed = Packed();
    if (!stream || !packed)
        return false;
    bool ok = stream->FSeek(m_entries[index]->m_nOffset) == 0 && packed->OpenAttached(stream);
    const uint64_t size = ok ? packed->fileSize() : 0;
    ok = ok && size <= kMaxRecordBytes;
    if (ok && size > 0)
    {
        const size_t at = out.size();
        out.resize(at + static_cast<size_t>(size));
        packed->read(out.data() + at, static_cast<unsigned>(size));
        ok = !packed->HasShortRead();
    }
    packed->CloseAttached();
    if (!ok)
        LogFailedCheck();
    return ok;
}

int TexturesLibrary::LoadColorTextureIdx(int index, int baseIndex, OVERLAY_COLOR* colours)
{
    if (!IsValidIndex(index) || !IsValidIndex(baseIndex) || !IsValidIndex(baseIndex + 1))
        return -1;
    bool counted = false;
    Texture* tex = PrepareTintedEntry(index, counted);
    if (counted)
        return 0;
    if (!tex)
        return -1;
    // Both records unpacked back to back: the base at 0, the mask after it.
    std::vector<uint8_t> records;
    bool ok = ReadUnpackedRecord(baseIndex, records);
    const int maskOffset = static_cast<int>(records.size());
    ok = ok && ReadUnpackedRecord(baseIndex + 1, records);
    if (ok)
    {
        MemoryFile file(std::move(records));
        if (tex->LoadRGBAColor(&file, 0, maskOffset, colours) != 0)
            LogFailedCheck();
    }
    FinishTintedEntry(index);
    return 0;
}

int TexturesLibrary::ModifyColorTextureFromDataIdx(int index, unsigned char* destination, TextureData* base,
                                                   TextureData* mask, OVERLAY_COLOR* colours, int flags)
{
    if (!IsValidIndex(index))
        return -1;
    TextureDesc& entry = *m_entries[index];
    if (entry.m_nRefCount == 0 || !entry.m_pTexture)
        return LoadColorTextureFromDataIdx(index, destination, base, mask, colours, flags);
    if (entry.m_pTexture->ModifyRGBAColorData(destination, base, mask, colours, flags) != 0)
        LogFailedCheck();
    entry.m_pTexture->m_nArchiveId = entry.m_nId;
    entry.m_bMadeFromData = 1;
    return 0;
}

int TexturesLibrary::LoadColorTextureFromDataType(int id, unsigned char* destination, TextureData* base,
                                                  TextureData* mask, OVERLAY_COLOR* colours, int flags)
{
    return LoadColorTextureFromDataIdx(GetTexIdx(id), destination, base, mask, colours, flags);
}

int TexturesLibrary::ModifyColorTextureFromDataType(int id, unsigned char* destination, TextureData* base,
                                                    TextureData* mask, OVERLAY_COLOR* colours, int flags)
{
    return ModifyColorTextureFromDataIdx(GetTexIdx(id), destination, base, mask, colours, flags);
}

int TexturesLibrary::ReLoadColorTextureFromDataType(int id, unsigned char* destination, TextureData* base,
                                                    TextureData* mask, OVERLAY_COLOR* colours, int flags)
{
    return LoadColorTextureFromDataIdx(GetTexIdx(id), destination, base, mask, colours, flags);
}
