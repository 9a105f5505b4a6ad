// The index of every texture of the game by its 16-bit texture id, built from
// the ".ba4" archives of the asset folder; loads are by entry index and
// reference-counted. Game thread only (every operation touches GL or the kept
// archive stream).
#pragma once

#include "Lib3D/KeptArchiveStream.h"

#include <cstdint>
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
    // Context loss (called once the new context exists): every loaded texture
    // is blanked in its slot and marked for reload. The lost context's GL names
    // are forgotten, never deleted: the new context may already have handed
    // the same numbers to other objects. Reference counts are kept, so
    // holders' releases after the resume still count.
    void OnPause();
    // Reloads every blanked archive texture into its own object, by entry (an
    // id repeated in a later archive does not redirect an earlier entry);
    // textures made from data only lose the mark (their owner rebuilds them).
    void OnResume();
    // Reloads the loaded texture of an id from its archive into the same
    // object, with the given flush mark and load flags; its own GL names, made
    // in this context, are deleted first. 0, or -1 for an absent id, an entry
    // holding no texture or an archive that cannot be opened (the texture
    // stays blank then).
    int ReLoadTextureType(int id, bool flush, int flags);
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
    // Tinted texture at `index` from two archive records: the base picture is
    // the record of `baseIndex`, the mask the record of the entry after it (both
    // RGBA8888 of one size; Texture::LoadRGBAColor). -1 for a bad index or a
    // base without a following entry; a held entry only counts the reference.
    // A record that cannot be read or tinted logs a failed check and leaves an
    // empty texture that counts the reference. The entry counts as made from
    // data (its owner tints it again after a context loss) and gets the flush mark.
    int LoadColorTextureIdx(int index, int baseIndex, OVERLAY_COLOR* colours);
    // Debug hook of the reference counts: does nothing in this build.
    void DebugTextureRefCount(int /*index*/) {}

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
    // Reloads an entry into its own object; names it still holds were made in
    // this context and are deleted first. 0, or -1 as ReLoadTextureType.
    int ReLoadTextureIdx(int index, bool flush, int flags);
    // The unpacked bytes of an entry's record appended to out; false (failed
    // check) when the archive or the record cannot be read.
    bool ReadUnpackedRecord(int index, std::vector<uint8_t>& out);
    // A held entry that is not blanked only counts the reference (true); else
    // its texture object, made when missing, is emptied for a tinted load.
    Texture* PrepareTintedEntry(int index, bool& counted);
    // Marks a freshly tinted entry: made from data, flush, one more reference.
    void FinishTintedEntry(int index);
    LZMAFile* Packed();

    KeptArchiveStream m_stream;                          // kept between loads of one archive
    int m_nEntries = 0;                                  // entries over all archives
    std::vector<std::unique_ptr<TextureDesc>> m_entries; // index order; each entry stays put
    std::unordered_map<int, int> m_idIndex;              // texture id to entry index
    int m_nArchives = 0;                                 // ".ba4" files found
    std::vector<std::string> m_archivePaths;             // asset folder + name, listing order
    std::set<int> m_preload;                             // entry indices given the preload mark
    std::unique_ptr<LZMAFile> m_pPacked;                 // decoder attached to the stream per record
};

// Created by Game::InitAppData, destroyed by Game::FreeAppData.
extern TexturesLibrary* g_pTexLib;
