// The index of the archive container shared by the car, event, track and
// licence-test archives and "EngineSoundSets.bin": u16 N, N x {u32 offset, u16
// ignored}, then the entries; entry e begins at byte 2 + 6N + offset[e].
#pragma once

#include <cstdint>
#include <vector>

class BaseFile;
class Sprite;
class StringPack;

class ArchiveContainer
{
public:
    static constexpr int kIndexEntryBytes = 6; // u32 offset + u16 ignored
    static constexpr int kCountBytes = 2;

    // Reads the index from the start of the file. False (failed check logged,
    // index emptied, Error() set) for a short index, fewer than minEntries
    // entries or an entry that begins outside the file.
    bool ReadIndex(BaseFile& file, int minEntries);
    // Why the last ReadIndex failed ("" after a success).
    const char* Error() const { return m_error; }

    int Count() const { return static_cast<int>(m_starts.size()); }
    // Absolute file offset of entry e; -1 outside 0..Count() - 1.
    long EntryStart(int e) const;
    // Bytes from the start of entry e to the start of the next entry, or to the
    // end of the file for the last one; 0 when the next entry starts earlier.
    unsigned EntrySize(int e) const;
    // Moves the file to the start of entry e; false outside the index.
    bool SeekToEntry(BaseFile& file, int e) const;

private:
    std::vector<uint32_t> m_starts; // absolute file offsets, each <= m_nFileSize
    uint32_t m_nFileSize = 0;       // bytes of the file the index was read from
    char m_error[64] = {};          // cause of the last failed ReadIndex, terminated
};

// A plain BaseFile on a file of the asset folder, or null when it cannot be
// opened. The caller closes it with BaseFile::Close.
BaseFile* OpenAssetFile(const char* name);

// Reads text entry `entry` of an archive opened as a plain file (a packed
// record: i16 k, k u32 offsets, then one string table whose text length is
// offset[2] - offset[1]) into pack, unloaded first. False (pack unloaded) when
// the entry cannot be read.
bool ReadArchiveText(BaseFile& file, const ArchiveContainer& index, int entry, StringPack& pack);

// Loads the sprite record of entry `entry` into sprite. False when the entry is
// empty (the archive has no such sprite), the record cannot be read or it runs
// past the end of its entry into the next one.
bool LoadArchiveSprite(BaseFile& file, const ArchiveContainer& index, int entry, Sprite& sprite,
                       int archiveIndex);

// The entry of language 1..7 among texts that follow entry base (base +
// language); -1 (failed check) for another language.
int ArchiveTextEntry(int base, int language);

// The string manager's language, 1..7, whose texts the archives' text entries
// are read in; 1 while no game or string manager exists.
int CurrentTextLanguage();
