// The index of every texture of the game by its 16-bit texture id, built from
// the ".ba4" archives of the asset folder; loads are by entry index and
// reference-counted. Game thread only (every operation touches GL or the kept
// archive stream).
#pragma once

#include "Lib3D/KeptArchiveStream.h"

#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

class IFileReadI;
class LZMAFile;
class Texture;
struct OVERLAY_COLOR;
struct TextureData;
struct TextureDesc;

class TexturesLibrary
{
public:
    TexturesLibrary();
    // Destroys every loaded texture and closes the kept stream.
    virtual ~TexturesLibrary();
    TexturesLibrary(const TexturesLibrary&) = delete;
    TexturesLibrary& operator=(const TexturesLibrary&) = delete;

    // Indexes every ".ba4" archive of the asset folder in name order; 0. An
    // archive that cannot be opened, holds fewer than 2 table entries or whose
    // table runs past its end adds no entry (its path slot stays).
    int Init();
    // Entry index of a texture id (the entry read last for a repeated id), -1
    // when the id is absent.
    int GetTexIdx(int id) const;
    // 0 loaded or counted; -1 bad index, never-load entry, or the archive cannot
    // be opened (nothing counted). A record that does not load logs a failed check
    // and counts the reference with an empty texture (binds as 0).
    int LoadTextureIdx(int index, bool flush, int flags);
    // Releases one reference: -1 bad index, else 0 (also when none is held). The
    // last release destroys the texture and nulls its slot.
    int FreeTextureIdx(int index);
    // Address of the texture slot of an id (holders keep it across reloads);
    // null for an absent id.
    Texture** GetTextureType(unsigned short id);
    // ORs flags into the entry of an id; with 8 the entry joins the preload set.
    void SetTextureFlags(unsigned short id, unsigned char flags);
    // The entry's flags & mask; 0 for an absent id.
    int GetTextureFlags(unsigned short id, unsigned char mask) const;
    void PreloadMarkedTextures();
    void FreePreloadedTextures();
    // Forces the upload of every entry with the flush mark, in index order.
    void FlushCachedTexturesToVRam();
    void PrepareLoading() {}
    // Closes the kept archive stream.
    void DoneLoading();
    // Context loss: every loaded texture is blanked in its slot (GL names
    // deleted) and marked for reload; reference counts are kept, so holders'
    // releases after the resume still count.
    void OnPause();
    // Reloads every blanked archive texture into its own object, by entry;
    // textures made from data only lose the mark (their owner rebuilds them).
    void OnResume();
    // Raw copy of an entry's record; the caller owns it (delete). Null for a bad
    // index, an archive that cannot be opened or a truncated record.
    TextureData* GetTextureIdxData(int index);
    // Tinted texture at an index: -1 bad index; a held entry only counts the
    // reference, unless its texture was blanked by a context loss, which is then
    // tinted again in the same object. Made-from-data entries get the flush mark.
    int LoadColorTextureFromDataIdx(int index, unsigned char* destination, TextureData* base,
                                    TextureData* mask, OVERLAY_COLOR* colours, int flags);
    // Re-tints the texture at an index in place (count unchanged); loads it when
    // it holds no reference.
    int ModifyColorTextureFromDataIdx(int index, unsigned char* destination, TextureData* base,
                                      TextureData* mask, OVERLAY_COLOR* colours, int flags);
    int LoadColorTextureFromDataType(int id, unsigned char* destination, TextureData* base, TextureData* mask,
                                     OVERLAY_COLOR* colours, int flags);
    int ModifyColorTextureFromDataType(int id, unsigned char* destination, TextureData* base,
                                       TextureData* mask, OVERLAY_COLOR* colours, int flags);
    int ReLoadColorTextureFromDataType(int id, unsigned char* destination, TextureData* base,
                                       TextureData* mask, OVERLAY_COLOR* colours, int flags);

    int GetEntryCount() const { return m_nEntries; }
    int GetArchiveCount() const { return m_nArchives; }
    // The entry at an index, null outside 0 .. entry count - 1.
    const TextureDesc* GetEntry(int index) const;
    int GetRefCount(int index) const; // 0 for a bad index

private:
    bool IsValidIndex(int index) const { return index >= 0 && index < m_nEntries; }
    void Clear();
    // The kept stream positioned for the entry's archive (reused, or reopened);
    // null (failed check) when the archive cannot be opened.
    IFileReadI* StreamFor(int index);
    // Reads the entry's record into its existing texture object.
    void ReadRecord(int index, int flags);
    // Reloads a blanked entry into its own object (old GL names deleted first).
    void ReLoadTextureIdx(int index, bool flush, int flags);
    LZMAFile* Packed();

    KeptArchiveStream m_stream; // kept between loads of one archive
    int m_nEntries = 0;         // entries over all archives
    std::vector<std::unique_ptr<TextureDesc>> m_entries; // index order; each entry stays put
    std::unordered_map<int, int> m_idIndex;              // texture id to entry index
    int m_nArchives = 0;                                 // ".ba4" files found
    std::vector<std::string> m_archivePaths;             // asset folder + name, listing order
    std::set<int> m_preload;                             // entry indices given the preload mark
    std::unique_ptr<LZMAFile> m_pPacked;                 // decoder attached to the stream per record
};

// Created by Game::InitAppData, destroyed by Game::FreeAppData.
extern TexturesLibrary* g_pTexLib;
