// Reading a promoted game's record: the index of the shipped records' pack
// "textures", the record's cover, icon and texts, its screenshots and its
// demo's files.
//
// The pack: an int32 entry count n, then n entries of a 15-byte zero-padded
// record name and an int32 offset from the start of the file; the records
// follow anywhere after the index.
#include "promotion/src/records/XPRGame.h"

#include "promotion/src/cXPR.h"
#include "promotion/src/files/XPRFiles.h"
#include "promotion/src/files/XPRLZMAFile.h"
#include "promotion/src/texts/XPRTextFiles.h"
#include "promotion/src/util/XPRLog.h"
#include "promotion/src/util/XPRMemory.h"

#include <cstring>

namespace xpr
{

XPRPackEntry* XPRGame::s_packs = nullptr;
int XPRGame::s_packCount = 0;

namespace
{
constexpr int kTexts = 3; // name, short name, description
constexpr int kCountSize = 4;
constexpr int kStoredNameSize = 15;
constexpr int kStoredEntrySize = kStoredNameSize + 4; // name and offset
constexpr int kUnusable = -1;

// A text of the record, null when it was refused or there is no scratch buffer.
std::unique_ptr<ACHAR[]> ReadText(XPRLZMAFile& file)
{
    cXPR* xpr = s_xprInstance;
    if (!xpr)
    {
        skipText(file);
        return nullptr;
    }
    int length = 0;
    if (!bufferFromFile(file, xpr->m_unpackBuffer, static_cast<int>(sizeof(xpr->m_unpackBuffer)), length))
        return nullptr;
    return std::unique_ptr<ACHAR[]>(bufferToACHAR(xpr->m_unpackBuffer, length));
}
} // namespace

void XPRGame::ReadPackIndex()
{
    if (s_packs)
        return;
    XPRLZMAFile* file = openFile(kPackFile);
    if (!file)
        return;
    ReadPackIndex(*file);
    XPRLZMAFile::Close(file);
}

void XPRGame::ReadPackIndex(XPRLZMAFile& file)
{
    if (s_packs)
        return;
    const int size = file.size();
    const int n = file.readInt();
    if (file.shortRead() || n <= 0)
    {
        if (n < 0)
            LogXPR("textures: entry count %d is negative (%d bytes)", n, size);
        return;
    }
    // 4 + 19 n <= size, without overflow.
    if (n > (size - kCountSize) / kStoredEntrySize)
    {
        LogXPR("textures: %d entries cannot fit in %d bytes", n, size);
        return;
    }
    XPRPackEntry* entries = new (NEW_XPR) XPRPackEntry[static_cast<size_t>(n)];
    if (!entries)
        return;
    const int recordsStart = kCountSize + n * kStoredEntrySize;
    for (int i = 0; i < n; ++i)
    {
        file.read(entries[i].name, kStoredNameSize);
        entries[i].name[kStoredNameSize] = '\0';
        const int offset = file.readInt();
        if (offset < recordsStart || offset >= size)
        {
            LogXPR("textures: entry %d has the offset %d outside the records", i, offset);
            entries[i].offset = kUnusable;
        }
        else
            entries[i].offset = offset;
    }
    if (file.shortRead())
    {
        delete[] entries; // cannot happen for a file of the measured size, unless it shrank meanwhile
        return;
    }
    s_packs = entries;
    s_packCount = n;
}

int XPRGame::PackIndexForFile(const char* name)
{
    if (!name || !s_packs)
        return -1;
    for (int i = 0; i < s_packCount; ++i)
    {
        if (s_packs[i].offset != kUnusable &&
            std::strncmp(s_packs[i].name, name, sizeof(s_packs[i].name)) == 0)
            return i;
    }
    return -1;
}

void XPRGame::FreePackIndex()
{
    delete[] s_packs;
    s_packs = nullptr;
    s_packCount = 0;
}

XPRLZMAFile* XPRGame::OpenRecord(bool checkFirstByte)
{
    if (m_packIndex < 0)
    {
        XPRLZMAFile* file = m_fileName[0] ? openFile(m_fileName) : nullptr;
        if (file && checkFirstByte && (file->readChar() != 0 || file->shortRead()))
            XPRLZMAFile::Close(file); // an own file must begin with an inline splash
        if (file && !file->seek(0))
            XPRLZMAFile::Close(file);
        return file;
    }
    if (m_packIndex >= s_packCount || !s_packs || s_packs[m_packIndex].offset < 0)
        return nullptr;
    XPRLZMAFile* file = openFile(kPackFile);
    if (file && !file->seek(s_packs[m_packIndex].offset))
        XPRLZMAFile::Close(file);
    return file;
}

void XPRGame::LoadRes()
{
    if (!m_available || m_resLoaded)
        return;
    XPRLZMAFile* file = OpenRecord(true);
    if (!file)
    {
        m_available = false;
        return;
    }
    ReadRecord(*file);
    XPRLZMAFile::Close(file);

    m_demoIcon.reset();
    m_demoTitle.reset();
    m_demoDescription.reset();
    if (hasDemoAndFilesSlow())
    {
        m_demoIcon.reset(loadDemoIcon(m_demoCode));
        m_demoTitle.reset(loadDemoTitle(m_demoCode, cXPR::s_xprDataLang));
        m_demoDescription.reset(loadDemoDescription(m_demoCode, cXPR::s_xprDataLang));
        m_demoStatus = kDemoLoaded;
    }
    else
        m_demoStatus = kDemoAbsent;
}

void XPRGame::ReadRecord(XPRLZMAFile& file, ImageUse use)
{
    m_splash.reset();
    m_icon.reset();
    m_name.reset();
    m_shortName.reset();
    m_description.reset();
    if (m_priorities[1] != 0 || m_priorities[2] != 0 || m_priorities[3] != 0)
        m_splash.reset(loadTexture(file, nullptr, XPRTexture::kPortrait, use));
    else
        skipTexture(file);
    m_icon.reset(readImageRecord(file, use));
    m_name = ReadText(file);
    m_shortName = ReadText(file);
    m_description = ReadText(file);
    m_resLoaded = true;
}

void XPRGame::LoadScreenshots()
{
    if (!m_available || m_shotsLoaded)
        return;
    XPRLZMAFile* file = OpenRecord(false);
    if (!file)
        return;
    ReadScreenshots(*file);
    XPRLZMAFile::Close(file);
}

void XPRGame::ReadScreenshots(XPRLZMAFile& file, ImageUse use)
{
    skipTexture(file);
    skipTexture(file);
    for (int i = 0; i < kTexts; ++i)
        skipText(file);
    for (int i = 0; i < kScreenshots; ++i)
        SetScreenshot(readImageRecord(file, use), i);
    m_shotsLoaded = true;
}

} // namespace xpr
