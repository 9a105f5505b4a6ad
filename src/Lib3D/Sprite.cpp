/*
 * Loads 2D sprite records (modules cut from one texture, frames built from modules, animations
 * built from frames) and paints them, and uses the same records as bitmap fonts. A load reads the
 * record into parallel arrays, on the heap or in a caller's arena, and validates the indices once,
 * so painting relies on a load that returned 0. Painting narrows from animation frame to frame to
 * module, ending in a quad handed to Lib3D. Text goes from character code to glyph to module, and
 * measuring, wrapping and drawing share the same advance helpers. The current colour and the
 * spacing fields are members shared by the text methods, and wrapped text needs its line table
 * filled by WrapText before DrawWrap reads it.
 */
#include "Lib3D/Sprite.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "Lib3D/Lib3D.h"
#include "Lib3D/Texture.h"
#include "Lib3D/TexturesLibrary.h"
#include "app/AppLog.h"
#include "app/StoragePaths.h"
#include "career/ArchiveContainer.h"
#include "career/StringManager.h"
#include "game/BaseFile.h"
#include "game/FileHeader.h"
#include "game/Game.h"

namespace
{

// Byte code -> glyph of the bitmap fonts.
struct CharMap
{
    // Codes that get no entry below keep 0, which is also the glyph of the space.
    uint16_t glyph[256] = {};
    CharMap()
    {
        // Printable ASCII sits in order from the space, so 'A' (65) becomes glyph 33.
        for (int c = 32; c < 128; ++c)
            glyph[c] = static_cast<uint16_t>(c - 32);
        // This has to follow the loop, which has just given code 94 the glyph 62.
        glyph[94] = 95;
        // Each pair is a byte code above 127 and its glyph; for example code 233 is drawn with
        // glyph 131.
        static const uint8_t pairs[][2] = {
            {141, 155}, {142, 156}, {146, 7},   {161, 99},  {162, 158}, {165, 159}, {169, 95},  {172, 156},
            {176, 151}, {186, 151}, {191, 100}, {192, 101}, {193, 102}, {194, 103}, {195, 104}, {196, 105},
            {197, 106}, {198, 157}, {199, 149}, {200, 108}, {201, 109}, {202, 110}, {203, 111}, {204, 112},
            {205, 113}, {206, 152}, {207, 114}, {209, 115}, {210, 116}, {211, 117}, {212, 145}, {213, 118},
            {214, 119}, {217, 120}, {218, 121}, {219, 146}, {220, 122}, {223, 129}, {224, 123}, {225, 124},
            {226, 125}, {227, 126}, {228, 127}, {229, 128}, {230, 154}, {231, 150}, {232, 130}, {233, 131},
            {234, 132}, {235, 133}, {236, 134}, {237, 135}, {238, 153}, {239, 136}, {241, 137}, {242, 138},
            {243, 139}, {244, 147}, {245, 140}, {246, 141}, {249, 142}, {250, 143}, {251, 148}, {252, 144}};
        for (const auto& p : pairs)
            glyph[p[0]] = p[1];
    }
};

// The table is built on first use and shared by all sprites.
const CharMap& Map()
{
    static const CharMap map;
    return map;
}

// The mask keeps negative or 16-bit codes inside the 256 entries; 0x141 is looked up as 0x41.
int MapChar(int code) { return Map().glyph[code & 0xFF]; }
// Code 63 is the question mark, which the loop in CharMap places at glyph 31.
int ReplacementGlyph() { return MapChar(63); }

// Code points of the wide fonts' glyphs, ascending: the Latin, Latin-1 and
// punctuation blocks.
struct WideMap
{
    // The position of a code point in this array is its glyph number. The ranges below fill 147 of
    // the 160 places.
    uint16_t cp[160] = {};
    int n = 0;
    // Appends a..b inclusive and silently stops when the array is full.
    void Range(int a, int b)
    {
        for (int c = a; c <= b && n < 160; ++c)
            cp[n++] = static_cast<uint16_t>(c);
    }
    // The ranges must stay ascending because GetModuleByChar does a binary search over them. They
    // must also follow the glyph order of the font, since inserting a code shifts the number of
    // those after it. As an example, 0x20-0x22 take 0-2, 0x24-0x3C take 3-27 and 0x3E starts at
    // 28, so 'A' (0x41) is glyph 31.
    WideMap()
    {
        Range(0x20, 0x22); Range(0x24, 0x3C); Range(0x3E, 0x5A); Range(0x5C, 0x5C); Range(0x5F, 0x5F);
        Range(0x61, 0x7A); Range(0x7C, 0x7C); Range(0x7E, 0x7E);
        Range(0xA1, 0xA1); Range(0xA4, 0xA4); Range(0xA9, 0xA9); Range(0xBF, 0xC2); Range(0xC4, 0xC4);
        Range(0xC6, 0xCF); Range(0xD1, 0xD4); Range(0xD6, 0xD6); Range(0xD9, 0xDC); Range(0xDF, 0xE2);
        Range(0xE4, 0xE4); Range(0xE6, 0xEF); Range(0xF1, 0xF4); Range(0xF6, 0xF6); Range(0xF9, 0xFC);
        Range(0x201C, 0x201D); Range(0x2026, 0x2026); Range(0x2122, 0x2122);
        Range(0x3001, 0x3002); Range(0x3005, 0x3005); Range(0x300C, 0x300D);
    }
};

const WideMap& Wide()
{
    static const WideMap map;
    return map;
}

// Counts the units before the terminating zero, and gives 0 for null, which lets the text methods
// take a null string.
template <typename Ch> int Length(const Ch* text)
{
    int n = 0;
    while (text && text[n])
        ++n;
    return n;
}

// Codes that measuring (and byte-string drawing) shows as "?".
bool TakesReplacement(int c) { return (c >= 6 && c <= 9) || c == 11 || c == 12 || (c >= 14 && c <= 31) || c == 92; }

} // namespace

// The paint methods that use this divide by it, so it must not be zero. With 2, a position of 100
// is passed on as 50.
float g_screenScaleFactor = 1.0f;

// Hands out zeroed room for n elements, from the arena when one is set and from the heap
// otherwise. A count below 1 is treated as 1. An arena without enough room left gives null and
// stays as it was.
template <typename T> T* Sprite::Alloc(int n)
{
    const size_t count = n > 0 ? static_cast<size_t>(n) : 1;
    if (!m_pArena)
        return static_cast<T*>(std::calloc(count, sizeof(T)));
    // Pieces are rounded up to 4 bytes so that a float array after a short one stays aligned:
    // three uint16_t take 8 bytes, not 6.
    const size_t bytes = (count * sizeof(T) + 3) & ~static_cast<size_t>(3);
    if (bytes > static_cast<size_t>(m_nArenaBytes - m_nArenaUsed))
        return nullptr;
    uint8_t* piece = m_pArena + m_nArenaUsed;
    m_nArenaUsed += static_cast<int>(bytes);
    std::memset(piece, 0, bytes);
    return reinterpret_cast<T*>(piece);
}

// Selects where later loads put their arrays. An unusable buffer means a return to the heap. The
// sprite does not own the arena, so the buffer has to outlive the arrays placed in it.
void Sprite::SetArena(void* arena, int bytes)
{
    // The pieces keep the base's alignment, so floats need a 4-byte aligned base.
    const bool usable = arena && bytes > 0 && reinterpret_cast<uintptr_t>(arena) % 4 == 0;
    m_pArena = usable ? static_cast<uint8_t*>(arena) : nullptr;
    m_nArenaBytes = m_pArena ? bytes : 0;
    m_nArenaUsed = 0;
}

Sprite::Sprite()
{
    InitSprite();
    // A negative position marks that no load has yet fixed where the record starts.
    m_nFilePosition = -1;
}

Sprite::~Sprite()
{
    // The texture reference can only go back while g_pTexLib still exists, so sprites should be
    // destroyed before the library.
    FreeSprite();
    m_nFilePosition = -1;
}

// Overwrites the array pointers without freeing them, so it is meant for an object that holds no
// arrays. A loaded sprite needs FreeSprite first.
void Sprite::InitSprite()
{
    m_pArena = nullptr;
    m_nArenaBytes = m_nArenaUsed = 0;
    m_bArenaArrays = false;
    m_nModules = m_nFrames = m_nFrameModules = m_nAnims = m_nAnimFrames = 0;
    m_pModuleW = m_pModuleH = nullptr;
    m_pUL = m_pVT = m_pDU = m_pDV = nullptr;
    m_pFrameCount = nullptr;
    m_pFrameFirst = nullptr;
    m_pFModules = nullptr;
    m_pAnimCount = nullptr;
    m_pAnimFirst = nullptr;
    m_pAFrames = nullptr;
    m_nLineSpacing = 0;
    m_nModuleSpacing = 0;
    m_bWideFont = 0;
    m_n2DBatchMode = 0;
    m_nColor = 0xFFFFFFFF;
    // The renderer is picked up at this moment. While the member is null the paint methods return
    // without drawing.
    m_pLib3D = g_pLib3D;
}

// Drops the arrays and zeroes the counts, so later range checks reject every index instead of
// reaching a null array. It also copes with a load that stopped half-way, since freeing null does
// nothing.
void Sprite::Release()
{
    // The flag describes the arrays that exist now, while m_pArena describes the next load.
    // Testing m_pArena here would free arena pieces, or leak heap arrays, after a SetArena between
    // two loads.
    if (!m_bArenaArrays)
    {
        std::free(m_pModuleW); std::free(m_pModuleH);
        std::free(m_pUL); std::free(m_pVT); std::free(m_pDU); std::free(m_pDV);
        std::free(m_pFrameCount); std::free(m_pFrameFirst); std::free(m_pFModules);
        std::free(m_pAnimCount); std::free(m_pAnimFirst); std::free(m_pAFrames);
    }
    m_bArenaArrays = false;
    m_pModuleW = m_pModuleH = nullptr;
    m_pUL = m_pVT = m_pDU = m_pDV = nullptr;
    m_pFrameCount = nullptr;
    m_pFrameFirst = nullptr;
    m_pFModules = nullptr;
    m_pAnimCount = nullptr;
    m_pAnimFirst = nullptr;
    m_pAFrames = nullptr;
    m_nModules = m_nFrames = m_nFrameModules = m_nAnims = m_nAnimFrames = 0;
}

// Needs m_nTextureId to be still the id of the held texture, which is why loadSprite calls it
// before reading the new id.
void Sprite::FreeSprite()
{
    Release();
    // Only the reference this load took is given back, so a second free does
    // not release another holder's texture.
    if (m_bTextureHeld && g_pTexLib)
        g_pTexLib->FreeTextureIdx(g_pTexLib->GetTexIdx(m_nTextureId));
    m_bTextureHeld = false;
}

// Reads one record in file order: texture id, modules, frame modules, frames, animation frames,
// animations. It returns 0 for a valid record and an error code otherwise. A failure can leave
// part of the arrays filled but not validated, so the caller must check the result before
// painting.
int Sprite::loadSprite(BaseFile* file, int archiveIndex)
{
    if (!file)
        return kErrBadRecord;
    // The first load remembers where the record starts. Later loads ignore the file's current
    // position and seek back there, so one sprite object keeps reloading the same record.
    if (m_nFilePosition < 0)
        m_nFilePosition = static_cast<int>(file->ftell());
    else
    {
        appPrint("Refresssssssshhhh");
        file->fseek(static_cast<unsigned>(m_nFilePosition));
    }
    // A reload over a loaded (or partly loaded) sprite drops the old arrays first.
    FreeSprite();
    // Clears what earlier reads from this file may have left, so the test near the end speaks for
    // this record alone.
    file->ClearShortRead();
    m_nArchiveIndex = archiveIndex;

    // These two fields are read only to move past them.
    file->readShort();
    file->readInt();
    m_nTextureId = file->readInt();
    // A size of 0 is the sign for an untextured sprite, and it stays if the texture cannot be
    // loaded.
    m_nTexWidth = m_nTexHeight = 0;
    if (g_pTexLib)
    {
        const int idx = g_pTexLib->GetTexIdx(m_nTextureId);
        g_pTexLib->PrepareLoading();
        const bool flush = g_pMainGameClass && g_pMainGameClass->m_bFlushTexturesToVRam;
        // Only a result of 0 counts as a reference taken, to be given back by FreeSprite.
        if (idx >= 0 && g_pTexLib->LoadTextureIdx(idx, flush, 4) == 0)
        {
            m_bTextureHeld = true;
            // The pixel size comes from the loaded texture and is needed below to turn module
            // rectangles into texture coordinates.
            Texture** slot = g_pTexLib->GetTextureType(static_cast<unsigned short>(m_nTextureId));
            if (slot && *slot)
            {
                m_nTexWidth = (*slot)->m_nWidth;
                m_nTexHeight = (*slot)->m_nHeight;
            }
        }
    }

    const int modules = file->readShort();
    if (modules < 1)
        return kErrNoModules;
    // The arena is refilled from its start, which is possible because FreeSprite has already
    // dropped the arrays that lay there.
    m_nArenaUsed = 0;
    // Set before the first Alloc, so that Release knows the origin of the arrays even if this load
    // returns early.
    m_bArenaArrays = m_pArena != nullptr;
    m_pModuleW = Alloc<uint16_t>(modules);
    m_pModuleH = Alloc<uint16_t>(modules);
    m_pUL = Alloc<float>(modules);
    m_pVT = Alloc<float>(modules);
    m_pDU = Alloc<float>(modules);
    m_pDV = Alloc<float>(modules);
    if (!m_pModuleW || !m_pModuleH || !m_pUL || !m_pVT || !m_pDU || !m_pDV)
        return kErrNoSizes;
    // The count is published only once its six arrays exist. The other counts below follow the
    // same order, which keeps a failed load from leaving a count over a null array.
    m_nModules = modules;
    const float tw = m_nTexWidth > 0 ? static_cast<float>(m_nTexWidth) : 0.f;
    const float th = m_nTexHeight > 0 ? static_cast<float>(m_nTexHeight) : 0.f;
    for (int m = 0; m < modules; ++m)
    {
        const int x = file->readShort();
        const int y = file->readShort();
        // The mask keeps sizes above 32767 positive, whereas x and y are used as read.
        const int w = file->readShort() & 0xFFFF;
        const int h = file->readShort() & 0xFFFF;
        m_pModuleW[m] = static_cast<uint16_t>(w);
        m_pModuleH[m] = static_cast<uint16_t>(h);
        // Without a texture size the module draws untextured (all coordinates 0).
        if (tw > 0.f && th > 0.f)
        {
            // V grows upwards while y grows downwards, so the top edge is measured from the bottom
            // of the texture. With a 256x128 texture and a module at (64, 32) of 32x16, the left
            // is 0.25, the top 0.75, and both extents are 0.125; the bottom edge is then 0.75 -
            // 0.125 = 0.625.
            m_pUL[m] = x / tw;
            m_pVT[m] = (th - y) / th;
            m_pDU[m] = w / tw;
            m_pDV[m] = h / th;
        }
    }

    const int fm = file->readShort();
    if (fm > 0)
    {
        // Six bytes per entry, kept raw and decoded on demand: the index's low byte, x and y as
        // 16-bit values, and a last byte with flags and the index's two high bits.
        m_pFModules = Alloc<uint8_t>(fm * 6);
        if (!m_pFModules)
            return -2;
        m_nFrameModules = fm;
        file->read(m_pFModules, static_cast<unsigned>(fm * 6));
    }
    const int frames = file->readShort();
    if (frames > 0)
    {
        m_pFrameCount = Alloc<uint8_t>(frames);
        if (!m_pFrameCount)
            return -3;
        m_pFrameFirst = Alloc<uint16_t>(frames);
        if (!m_pFrameFirst)
            return -4;
        m_nFrames = frames;
        for (int f = 0; f < frames; ++f)
        {
            // Byte 0 is the number of entries, byte 1 is ignored, and bytes 2 and 3 are the first
            // entry, low byte first.
            uint8_t b[4] = {};
            file->read(b, 4);
            m_pFrameCount[f] = b[0];
            m_pFrameFirst[f] = static_cast<uint16_t>(b[2] | (b[3] << 8));
        }
        // Four more bytes per frame follow the table. They must be skipped for the next count to
        // be read from the right place.
        file->skip(frames * 4);
    }
    const int af = file->readShort();
    if (af > 0)
    {
        // Five bytes per entry, kept raw. PaintScaledAFrame takes offsets from bytes 2 and 3 and
        // flip bits from byte 4.
        m_pAFrames = Alloc<uint8_t>(af * 5);
        if (!m_pAFrames)
            return -6;
        m_nAnimFrames = af;
        file->read(m_pAFrames, static_cast<unsigned>(af * 5));
    }
    const int anims = file->readShort();
    if (anims > 0)
    {
        m_pAnimCount = Alloc<uint8_t>(anims);
        if (!m_pAnimCount)
            return -7;
        m_pAnimFirst = Alloc<uint16_t>(anims);
        if (!m_pAnimFirst)
            return -8;
        m_nAnims = anims;
        for (int a = 0; a < anims; ++a)
        {
            // The count is read as a short but stored in a byte, so only its low eight bits are
            // kept.
            m_pAnimCount[a] = static_cast<uint8_t>(file->readShort());
            m_pAnimFirst[a] = static_cast<uint16_t>(file->readShort());
        }
    }
    if (!m_pModuleW || !m_pModuleH)
        return kErrNoSizes;
    // One test covers all the reads above, so a record cut off at any point is rejected here.
    if (file->HasShortRead())
        return kErrBadRecord;
    return ValidateRecord();
}

// Opens the sprite archive, finds the entry through the header's offset table and loads it. A
// missing archive, an unreadable header and an index out of range give the same error code.
int Sprite::loadSprite(int index)
{
    char path[kAppPathSize + 32];
    if (!GetAssetFilePath(path, sizeof(path), kSpriteArchiveName))
        return kErrNoArchive;
    BaseFile* file = BaseFile::Open(path);
    if (!file)
        return kErrNoArchive;
    FileHeader header;
    int result = kErrNoArchive;
    if (header.LoadHeader(file, 0) == 0)
    {
        // An index equal to LastIndex is logged but still loaded; only a greater or negative one
        // is refused.
        if (index >= header.LastIndex())
            LogFailedCheck();
        // An entry past the offset table would read its offset from the data.
        if (index >= 0 && index <= header.LastIndex())
        {
            file->fseek(static_cast<unsigned>(header.Offset(index)));
            result = loadSprite(file, index);
        }
    }
    // Reached whether or not the load succeeded, so the file is closed once in either case. The
    // sprite keeps no pointer to it.
    BaseFile::Close(file);
    return result;
}

// Every index a paint follows must stay inside its array: painting does not
// bound them again.
int Sprite::ValidateRecord() const
{
    // Flag 0x10 makes an entry refer to another frame instead of a module, so the limit depends on
    // it. Frames that contain themselves pass this test; PaintFrameAt stops them with its depth
    // and budget limits.
    for (int e = 0; e < m_nFrameModules; ++e)
    {
        const int limit = (FmFlags(e) & 0x10) ? m_nFrames : m_nModules;
        if (FmIndex(e) >= limit)
            return kErrBadRecord;
    }
    // The sum is made in int, so a first entry of 65535 with a count of 255 cannot wrap round to a
    // small number.
    for (int f = 0; f < m_nFrames; ++f)
        if (m_pFrameFirst[f] + m_pFrameCount[f] > m_nFrameModules)
            return kErrBadRecord;
    for (int r = 0; r < m_nAnimFrames; ++r)
        if (AfFrame(r) >= m_nFrames)
            return kErrBadRecord;
    for (int a = 0; a < m_nAnims; ++a)
        if (m_pAnimFirst[a] + m_pAnimCount[a] > m_nAnimFrames)
            return kErrBadRecord;
    return 0;
}

// The top two bits of the last byte extend the index to 0-1023: a low byte of 5 with a last byte
// of 0x40 gives 261.
int Sprite::FmIndex(int e) const { return m_pFModules[e * 6] + 256 * (m_pFModules[e * 6 + 5] >> 6); }
// Offsets are signed and stored low byte first, so the bytes 0xFE 0xFF mean -2.
int Sprite::FmX(int e) const { return static_cast<int16_t>(m_pFModules[e * 6 + 1] | (m_pFModules[e * 6 + 2] << 8)); }
int Sprite::FmY(int e) const { return static_cast<int16_t>(m_pFModules[e * 6 + 3] | (m_pFModules[e * 6 + 4] << 8)); }

// Here k counts within frame f; it is not a position in the whole frame module array.
bool Sprite::ValidFModule(int f, int k) const
{
    return f >= 0 && f < m_nFrames && k >= 0 && k < m_pFrameCount[f];
}

// --- geometry ---

int Sprite::GetFrameModuleX(int f, int k) const { return ValidFModule(f, k) ? FmX(m_pFrameFirst[f] + k) : 0; }
int Sprite::GetFrameModuleY(int f, int k) const { return ValidFModule(f, k) ? FmY(m_pFrameFirst[f] + k) : 0; }

int Sprite::GetFrameModuleWidth(int f, int k) const
{
    if (!ValidFModule(f, k))
        return 0;
    // The full index, with its high bits from the flags.
    const int m = FmIndex(m_pFrameFirst[f] + k);
    return m < m_nModules ? m_pModuleW[m] : 0;
}

int Sprite::GetFrameModuleHeight(int f, int k) const
{
    if (!ValidFModule(f, k))
        return 0;
    // The full index, with its high bits from the flags.
    const int m = FmIndex(m_pFrameFirst[f] + k);
    return m < m_nModules ? m_pModuleH[m] : 0;
}

// Gives the furthest right edge measured from the frame's origin, not the span between the edges.
// Modules at x -4 with width 10 and at x 8 with width 6 give 14. An empty frame gives 0 and an
// unknown one -1.
int Sprite::GetFrameWidth(int f) const
{
    if (f < 0 || f >= m_nFrames)
        return -1;
    int w = 0;
    for (int k = 0; k < m_pFrameCount[f]; ++k)
        if (GetFrameModuleX(f, k) + GetFrameModuleWidth(f, k) > w)
            w = GetFrameModuleX(f, k) + GetFrameModuleWidth(f, k);
    return w;
}

// Works like GetFrameWidth, with the lowest bottom edge below the origin.
int Sprite::GetFrameHeight(int f) const
{
    if (f < 0 || f >= m_nFrames)
        return -1;
    int h = 0;
    for (int k = 0; k < m_pFrameCount[f]; ++k)
        if (GetFrameModuleY(f, k) + GetFrameModuleHeight(f, k) > h)
            h = GetFrameModuleY(f, k) + GetFrameModuleHeight(f, k);
    return h;
}

// Fills left, top, right and bottom relative to the frame's origin. Right and bottom start at 0,
// so they never come out negative.
void Sprite::GetFrameRect(int* rect, int f) const
{
    if (!rect || f < 0 || f >= m_nFrames)
    {
        LogFailedCheck();
        if (!rect)
            return;
    }
    // A frame without modules, or an unknown one, keeps these start values, which leaves left
    // greater than right. Callers can recognise an empty result that way.
    rect[0] = rect[1] = 0xFFFFFF;
    rect[2] = rect[3] = 0;
    if (f < 0 || f >= m_nFrames)
        return;
    for (int k = 0; k < m_pFrameCount[f]; ++k)
    {
        const int x = GetFrameModuleX(f, k), y = GetFrameModuleY(f, k);
        const int r = x + GetFrameModuleWidth(f, k), b = y + GetFrameModuleHeight(f, k);
        if (x < rect[0]) rect[0] = x;
        if (y < rect[1]) rect[1] = y;
        if (r > rect[2]) rect[2] = r;
        if (b > rect[3]) rect[3] = b;
    }
}

int Sprite::getModuleW(int m) const { return m >= 0 && m < m_nModules ? m_pModuleW[m] : 0; }
int Sprite::getModuleH(int m) const { return m >= 0 && m < m_nModules ? m_pModuleH[m] : 0; }

// An unknown module gives four zeros, not an empty rectangle at x, y.
void Sprite::GetModuleRect(int* rect, int m, int x, int y) const
{
    if (!rect)
        return;
    const bool known = m >= 0 && m < m_nModules;
    rect[0] = known ? x : 0;
    rect[1] = known ? y : 0;
    rect[2] = known ? x + m_pModuleW[m] : 0;
    rect[3] = known ? y + m_pModuleH[m] : 0;
}

void Sprite::GetFModuleRect(int* rect, int f, int k, int x, int y) const
{
    if (!rect)
        return;
    const bool known = ValidFModule(f, k);
    rect[0] = known ? x + GetFrameModuleX(f, k) : 0;
    rect[1] = known ? y + GetFrameModuleY(f, k) : 0;
    // Builds on the left edge stored just before, so the order of these lines matters.
    rect[2] = known ? rect[0] + GetFrameModuleWidth(f, k) : 0;
    rect[3] = known ? rect[1] + GetFrameModuleHeight(f, k) : 0;
}

// Gives the frame's bounds on screen after flips, quarter turn and position, with dx and dy
// subtracted as an extra offset. The flips mirror about the frame's origin, not about its centre.
void Sprite::ComputeFrameRect(int* rect, int f, int x, int y, unsigned flags, int dx, int dy) const
{
    constexpr int kStart = 1000;
    const bool known = f >= 0 && f < m_nFrames;
    if (!rect || !known)
    {
        LogFailedCheck();
        if (!rect)
            return;
    }
    // The inverted start values survive when the frame has no modules, and the flips below keep
    // them inverted. They also limit the result: left and top cannot come out above 1000 before
    // the position is added.
    int l = kStart, t = kStart, r = -kStart, b = -kStart;
    for (int k = 0; known && k < m_pFrameCount[f]; ++k)
    {
        const int mx = GetFrameModuleX(f, k), my = GetFrameModuleY(f, k);
        l = std::min(l, mx);
        t = std::min(t, my);
        r = std::max(r, mx + GetFrameModuleWidth(f, k));
        b = std::max(b, my + GetFrameModuleHeight(f, k));
    }
    if (!known)
    {
        rect[0] = rect[1] = kStart;
        rect[2] = rect[3] = -kStart;
        return;
    }
    // Mirroring swaps the roles of the edges: left 2 and right 10 become -10 and -2. The new left
    // is held aside because the new right still needs the old one.
    if (flags & 1)
    {
        const int nl = -r;
        r = -l;
        l = nl;
    }
    if (flags & 2)
    {
        const int nt = -b;
        b = -t;
        t = nt;
    }
    // The axes are exchanged after the flips; doing it first would mirror along the other axis.
    if (flags & 4)
    {
        std::swap(l, t);
        std::swap(r, b);
    }
    rect[0] = l + x - dx;
    rect[1] = t + y - dy;
    rect[2] = r + x - dx;
    rect[3] = b + y - dy;
}

// Writes one entry for each module of the frame without knowing the size of the arrays, so they
// need room for its count, at most 255. Passing null for xs and ys just returns the count. An
// unknown frame gives 0.
void Sprite::FillCurveWithFModules(int f, int* xs, int* ys, int* count) const
{
    const int n = (f >= 0 && f < m_nFrames) ? m_pFrameCount[f] : 0;
    for (int k = 0; k < n; ++k)
    {
        if (xs)
            xs[k] = GetFrameModuleX(f, k);
        if (ys)
            ys[k] = GetFrameModuleY(f, k);
    }
    if (count)
        *count = n;
}

// --- painting ---

void Sprite::SelectTexture()
{
    if (!m_pLib3D)
        return;
    // A sprite without a texture size has all its coordinates at 0, so it is sent to the
    // untextured id instead of its own.
    if (m_nTexWidth > 0 && m_nTexHeight > 0)
        m_pLib3D->Set2DTexture(m_nTextureId, m_n2DBatchMode);
    else
        m_pLib3D->Set2DTexture(Lib3D::k2DUntexturedId, Lib3D::k2DUntexturedFrame);
}

// Fills four u, v pairs for the screen corners in the order top-left, top-right, bottom-right,
// bottom-left. Flips and turns are made by choosing which texture corner goes to which screen
// corner. The index m must already be checked.
void Sprite::ModuleCorners(int m, unsigned f, float* uv) const
{
    const float uL = m_pUL[m], uR = m_pUL[m] + m_pDU[m];
    const float vT = m_pVT[m], vB = m_pVT[m] - m_pDV[m];
    auto set = [uv](int i, float u, float v) {
        uv[i * 2] = u;
        uv[i * 2 + 1] = v;
    };
    switch (f & 7)
    {
    case 1: case 3: set(0, uR, vT); set(1, uL, vT); set(2, uL, vB); set(3, uR, vB); break;
    case 2: set(0, uL, vB); set(1, uR, vB); set(2, uR, vT); set(3, uL, vT); break;
    // Bit 4 is a quarter turn. Here the texture's top-left corner goes to the screen's top-right,
    // which turns the picture clockwise.
    case 4: set(0, uL, vB); set(1, uL, vT); set(2, uR, vT); set(3, uR, vB); break;
    case 5: set(0, uR, vB); set(1, uR, vT); set(2, uL, vT); set(3, uL, vB); break;
    case 6: set(0, uL, vT); set(1, uL, vB); set(2, uR, vB); set(3, uR, vT); break;
    case 7: set(0, uR, vT); set(1, uR, vB); set(2, uL, vB); set(3, uL, vT); break;
    default: set(0, uL, vT); set(1, uR, vT); set(2, uR, vB); set(3, uL, vB); break;
    }
}

// The common end of the module and frame paths. The size is given as before any turn. The reduced
// flags choose the texture corners only, while the full flags still go to the library.
void Sprite::PaintQuad(int m, int x, int y, int w, int h, unsigned flags, bool ignoreFlipsWhenRotated)
{
    if (!m_pLib3D || m < 0 || m >= m_nModules)
        return;
    SelectTexture();
    unsigned f = flags & 7;
    if ((f & 4) && ignoreFlipsWhenRotated)
        f = 4;
    float uv[8];
    ModuleCorners(m, f, uv);
    // A quarter turn exchanges the sides on screen: a 16x8 module covers 8x16.
    if (f & 4)
    {
        const int t = w;
        w = h;
        h = t;
    }
    // Only the low 24 bits of the current colour are passed on, without the top byte.
    m_pLib3D->paint2DModule(x, y, w, h, static_cast<int>(flags), uv, static_cast<int>(m_nColor & 0xFFFFFF));
}

// Takes eight floats, four x, y pairs in the order ModuleCorners uses. They are sent as they are,
// without the screen scale factor and without the current colour.
void Sprite::PaintCorners(int m, const float* corners, unsigned flags)
{
    if (!m_pLib3D || m < 0 || m >= m_nModules)
        return;
    SelectTexture();
    float uv[8], pos[8];
    ModuleCorners(m, flags, uv);
    std::memcpy(pos, corners, sizeof(pos));
    m_pLib3D->paint2DModuleCoords(pos, static_cast<int>(flags), uv);
}

// The two unnamed arguments are ignored. Only the position is divided by the screen scale factor,
// and the module keeps its pixel size. Flip bits are dropped when the module is also turned.
void Sprite::PaintModule(int m, int x, int y, int, int, unsigned flags)
{
    if (m < 0 || m >= m_nModules)
        return;
    const float s = g_screenScaleFactor;
    PaintQuad(m, static_cast<int>(x / s), static_cast<int>(y / s), m_pModuleW[m], m_pModuleH[m], flags, true);
}

void Sprite::PaintFModule(int f, int k, int x, int y, unsigned flags, int, int)
{
    PaintScaledFModule(f, k, x, y, flags, 1.f);
}

void Sprite::PaintScaledFModule(int f, int k, int x, int y, unsigned flags, float scale)
{
    if (f < 0 || f >= m_nFrames)
        return;
    // k is checked against the whole array and not against the frame's count. That count is a
    // single byte, so a font with more than 255 glyphs could not reach its later ones otherwise.
    const int e = m_pFrameFirst[f] + k;
    if (k < 0 || e >= m_nFrameModules)
        return;
    const float s = g_screenScaleFactor;
    // The offset and size shrink with the screen factor too. With a factor of 2, x 100 and an
    // entry offset of 10 give 50 + 10 * 0.5 = 55.
    scale /= s;
    const float px = x / s + FmX(e) * scale, py = y / s + FmY(e) * scale;
    const int index = FmIndex(e);
    if (FmFlags(e) & 0x10)
    {
        int budget = kMaxPaintedModules;
        PaintFrameAt(index, static_cast<float>(static_cast<int>(px)), static_cast<float>(static_cast<int>(py)), flags,
                     1.f, 1, budget);
        return;
    }
    if (index >= m_nModules)
        return;
    // Flips are combined by XOR, so a module that is already mirrored comes out unmirrored when
    // the caller mirrors it again.
    PaintQuad(index, static_cast<int>(px), static_cast<int>(py), static_cast<int>(m_pModuleW[index] * scale),
              static_cast<int>(m_pModuleH[index] * scale), flags ^ (FmFlags(e) & 0xF), false);
}

// Paints the entries in stored order, so later ones cover earlier ones, and calls itself for
// entries that are frames. The depth limit ends a frame that contains itself, and the budget,
// shared by reference over the whole tree, bounds the total when frames branch widely.
void Sprite::PaintFrameAt(int f, float x, float y, unsigned flags, float scale, int depth, int& budget)
{
    if (f < 0 || f >= m_nFrames || depth > kMaxNesting)
        return;
    for (int k = 0; k < m_pFrameCount[f]; ++k)
    {
        if (budget <= 0)
            return;
        // Nested frames use up budget as well, not just painted modules.
        --budget;
        const int e = m_pFrameFirst[f] + k;
        if (e >= m_nFrameModules)
            return;
        const float px = x + FmX(e) * scale, py = y + FmY(e) * scale;
        const int index = FmIndex(e);
        if (FmFlags(e) & 0x10)
        {
            // The nested frame keeps the caller's flags and is not scaled.
            PaintFrameAt(index, static_cast<float>(static_cast<int>(px)), static_cast<float>(static_cast<int>(py)),
                         flags, 1.f, depth + 1, budget);
            continue;
        }
        if (index >= m_nModules)
            continue;
        PaintQuad(index, static_cast<int>(px), static_cast<int>(py), static_cast<int>(m_pModuleW[index] * scale),
                  static_cast<int>(m_pModuleH[index] * scale), flags ^ (FmFlags(e) & 0xF), false);
    }
}

void Sprite::PaintFrame(int f, int x, int y, unsigned flags)
{
    PaintScaledFrame(f, x, y, flags, 1.f);
}

void Sprite::PaintScaledFrame(int f, int x, int y, unsigned flags, float scale)
{
    // A fresh budget is given to every top-level paint, so one heavy frame takes nothing from the
    // next.
    int budget = kMaxPaintedModules;
    const float s = g_screenScaleFactor;
    PaintFrameAt(f, static_cast<float>(x) / s, static_cast<float>(y) / s, flags, scale, 0, budget);
}

void Sprite::PaintAFrame(int a, int i, int x, int y, unsigned flags, int dx, int dy)
{
    PaintScaledAFrame(a, i, x, y, flags, dx, dy, 1.f);
}

// Paints entry i of animation a by way of its frame. dx and dy are subtracted from the position
// after scaling, and the entry's own flip bits are combined with the caller's by XOR.
void Sprite::PaintScaledAFrame(int a, int i, int x, int y, unsigned flags, int dx, int dy, float scale)
{
    if (a < 0 || a >= m_nAnims || i < 0 || i >= m_pAnimCount[a])
        return;
    const int r = m_pAnimFirst[a] + i;
    const uint8_t* rec = m_pAFrames + r * 5;
    // With flag 0x20 the entry's stored offsets take part. As dx is subtracted later, a stored 5
    // moves the frame 5 to the right, or 5 to the left when it is mirrored. The stored bytes are
    // unsigned.
    if (flags & 0x20)
    {
        dx += (flags & 1) ? rec[2] : -rec[2];
        dy += (flags & 2) ? rec[3] : -rec[3];
    }
    PaintScaledFrame(AfFrame(r), x - static_cast<int>(dx * scale), y - static_cast<int>(dy * scale),
                     flags ^ (rec[4] & 0xF), scale);
}

int Sprite::PaintCurrentAnimation(int slot, int x, int y, unsigned flags)
{
    return PaintCurrentScaledAnimation(slot, x, y, flags, 1.f);
}

// Paints without advancing, so calling it repeatedly shows the same frame. It returns that frame's
// place in the animation, or -1 when the slot has none.
int Sprite::PaintCurrentScaledAnimation(int slot, int x, int y, unsigned flags, float scale)
{
    if (!ValidSlot(slot))
        return -1;
    PaintScaledAFrame(m_slots[slot].anim, m_slots[slot].frame, x, y, flags, 0, 0, scale);
    return m_slots[slot].frame;
}

int Sprite::PaintAndUpdateCurrentAnimation(int slot, int x, int y, unsigned flags)
{
    return PaintAndUpdateCurrentScaledAnimation(slot, x, y, flags, 1.f);
}

// Painting comes before the update, so the frame returned is the one the next call will show, not
// the one just drawn.
int Sprite::PaintAndUpdateCurrentScaledAnimation(int slot, int x, int y, unsigned flags, float scale)
{
    if (PaintCurrentScaledAnimation(slot, x, y, flags, scale) < 0)
        return -1;
    return UpdateAnimation(slot);
}

// Scales the position as well as the size, so x 10 with sx 2 lands at 20. It always uses white and
// unflipped texture corners, and leaves the screen scale factor out.
void Sprite::PaintStretchedModule(int m, int x, int y, float sx, float sy, unsigned flags)
{
    if (!m_pLib3D || m < 0 || m >= m_nModules)
        return;
    SelectTexture();
    float uv[8];
    ModuleCorners(m, 0, uv);
    m_pLib3D->paint2DModule(static_cast<int>(x * sx), static_cast<int>(y * sy), static_cast<int>(m_pModuleW[m] * sx),
                            static_cast<int>(m_pModuleH[m] * sy), static_cast<int>(flags), uv, 0xFFFFFF);
}

void Sprite::PaintModuleSkewed(int m, const float* corners, unsigned flags)
{
    if (!corners)
    {
        LogFailedCheck();
        return;
    }
    PaintCorners(m, corners, flags);
}

void Sprite::PaintRotatedModule(int m, int x, int y, float angle)
{
    PaintRotatedModuleAtPivot(m, x, y, 0, 0, angle);
}

// x, y is where the pivot lands, and px, py is the pivot's distance from the module's centre. The
// angle is in radians. A 20x10 module at (100, 50) with no pivot offset has its top-left corner at
// (90, 45); after a quarter turn that corner is at (95, 60).
void Sprite::PaintRotatedModuleAtPivot(int m, int x, int y, int px, int py, float angle)
{
    if (m < 0 || m >= m_nModules)
        return;
    const float hw = m_pModuleW[m] * 0.5f, hh = m_pModuleH[m] * 0.5f;
    // Corners relative to the pivot, top-left first, clockwise on screen.
    const float rel[8] = {-hw - px, -hh - py, hw - px, -hh - py, hw - px, hh - py, -hw - px, hh - py};
    // Screen y grows downwards, so a counter-clockwise turn on screen is
    // (dx, dy) -> (dx cos + dy sin, dy cos - dx sin).
    const float c = std::cos(angle), s = std::sin(angle);
    float corners[8];
    for (int i = 0; i < 4; ++i)
    {
        const float dx = rel[i * 2], dy = rel[i * 2 + 1];
        corners[i * 2] = static_cast<float>(x) + dx * c + dy * s;
        corners[i * 2 + 1] = static_cast<float>(y) + dy * c - dx * s;
    }
    PaintCorners(m, corners, 0);
}

// --- animation slots ---

void Sprite::SetCurrentAnimation(int slot, int a, bool loop)
{
    // Zero plays means endless looping. The conditional is an int, so this calls the overload
    // below and not itself.
    SetCurrentAnimation(slot, a, loop ? 0 : 1);
}

// Starts the animation from its first frame and discards whatever was queued in the slot.
void Sprite::SetCurrentAnimation(int slot, int a, int plays)
{
    if (slot < 0 || slot >= kAnimSlots)
        return;
    Slot& s = m_slots[slot];
    // An animation the sprite lacks, or one without frames, is no animation.
    s.anim = (a >= 0 && a < m_nAnims && m_pAnimCount[a] > 0) ? a : -1;
    s.frame = 0;
    s.updates = 0;
    // The byte holds the plays left after this one; 0 plays becomes 255 through the cast.
    s.loop = static_cast<uint8_t>(plays - 1);
    s.queued = kNoQueued;
}

void Sprite::ChangeCurrentAnimation(int slot, int a, bool loop)
{
    ChangeCurrentAnimation(slot, a, loop ? 0 : 1);
}

// If the animation is already running, only its loop value changes, so calling this on every tick
// does not restart it. Another animation, or a negative number that clears the slot, goes through
// SetCurrentAnimation.
void Sprite::ChangeCurrentAnimation(int slot, int a, int plays)
{
    if (slot < 0 || slot >= kAnimSlots)
        return;
    if (m_slots[slot].anim == a && a >= 0)
        m_slots[slot].loop = static_cast<uint8_t>(plays - 1);
    else
        SetCurrentAnimation(slot, a, plays);
}

// Advances the slot by one tick and returns the place of the frame to show, or -1 when the slot
// has no animation.
int Sprite::UpdateAnimation(int slot)
{
    if (!ValidSlot(slot))
        return -1;
    Slot& s = m_slots[slot];
    const int first = m_pAnimFirst[s.anim];
    const int count = m_pAnimCount[s.anim];
    s.updates += 1;
    // A frame of duration 3 stays for the first two updates and gives way on the third. Durations
    // 0 and 1 both last a single update.
    if (s.updates < AfDuration(first + s.frame))
        return s.frame;
    s.frame += 1;
    if (s.frame < count)
    {
        s.updates = 0;
        return s.frame;
    }
    if (s.loop != 0)
    {
        s.frame = 0;
        s.updates = 0;
        if (s.loop == kLoopForever)
            return 0;
        --s.loop;
        if (s.loop != 0)
            return 0;
    }
    // At the end of the play the queued animation takes over at its first frame. If the sprite
    // does not have it, SetCurrentAnimation leaves the slot without an animation.
    if (s.queued != kNoQueued)
    {
        const int q = s.queued;
        SetCurrentAnimation(slot, q, s.queuedPlays);
        m_slots[slot].queued = kNoQueued;
        return m_slots[slot].frame;
    }
    // A finished animation rests on its last frame. The update counter is not reset here, and
    // IsAnimationDone relies on that.
    s.frame = count - 1;
    return s.frame;
}

int Sprite::GetCurrentAnimation(int slot) const { return slot >= 0 && slot < kAnimSlots ? m_slots[slot].anim : -1; }

int Sprite::GetCurrentAnimationFrame(int slot) const { return ValidSlot(slot) ? m_slots[slot].frame : -1; }

// Returns the number of the sprite's frame, usable with the frame methods, unlike
// GetCurrentAnimationFrame, which returns the place within the animation.
int Sprite::GetCurrentAnimationFrameId(int slot) const
{
    if (!ValidSlot(slot))
        return -1;
    return AfFrame(m_pAnimFirst[m_slots[slot].anim] + m_slots[slot].frame);
}

// Sums the durations of one play in updates, without repeats: frames lasting 3, 2 and 4 give 9.
int Sprite::GetAnimationLength(int a) const
{
    if (a < 0 || a >= m_nAnims)
        return -1;
    int n = 0;
    for (int i = 0; i < m_pAnimCount[a]; ++i)
        n += AfDuration(m_pAnimFirst[a] + i);
    return n;
}

int Sprite::GetCurrentAnimationPos(int slot) const
{
    if (!ValidSlot(slot))
        return -1;
    const Slot& s = m_slots[slot];
    int n = 0;
    for (int i = 0; i < s.frame; ++i)
        n += AfDuration(m_pAnimFirst[s.anim] + i);
    const int d = AfDuration(m_pAnimFirst[s.anim] + s.frame);
    // The counter goes on growing after the end, so a finished animation counts its last frame's
    // duration instead. With durations 3, 2 and 4, one update into the second frame is 4, and the
    // finished position is 9.
    return n + (IsAnimationDone(slot) ? d : s.updates);
}

// A slot without an animation counts as done, so code waiting for the end does not wait for ever.
bool Sprite::IsAnimationDone(int slot) const
{
    if (!ValidSlot(slot))
        return true;
    const Slot& s = m_slots[slot];
    return s.loop == 0 && s.frame == m_pAnimCount[s.anim] - 1 &&
           s.updates >= AfDuration(m_pAnimFirst[s.anim] + s.frame);
}

// --- bitmap font ---

int Sprite::GetModuleByChar(int code) const
{
    // Byte fonts use the fixed table, and the wide fonts search the code point list.
    if (!m_bWideFont)
        return MapChar(code);
    const WideMap& w = Wide();
    // Anything below the space, negative codes included, becomes glyph 0.
    if (code < w.cp[0])
        return 0;
    int lo = 0, hi = w.n - 1;
    while (lo < hi)
    {
        // Rounding up is what ends the loop: with hi one above lo, rounding down would pick lo
        // again and change nothing.
        const int mid = (lo + hi + 1) / 2;
        if (w.cp[mid] <= code)
            lo = mid;
        else
            hi = mid - 1;
    }
    // This is the last code point not above the one asked for, so a missing code takes its lower
    // neighbour: '#' (0x23) gives 2, the glyph of the double quote.
    return lo;
}

// Turns a wanted glyph into one that can be read without further checks, and gives its module. An
// unusable glyph or module falls back to the replacement glyph, and -1 in both results means that
// cannot be used either. The glyph is taken as a position in the whole array, which matches
// painting when frame 0 starts at entry 0.
int Sprite::CheckedGlyph(int g, int* module) const
{
    if (m_nFrameModules <= 0)
    {
        *module = -1;
        return -1;
    }
    if (g < 0 || g >= m_nFrameModules)
        g = ReplacementGlyph();
    if (g >= m_nFrameModules)
    {
        *module = -1;
        return -1;
    }
    int m = m_pFModules[g * 6];
    if (m >= m_nModules)
    {
        g = ReplacementGlyph();
        if (g >= m_nFrameModules || m_pFModules[g * 6] >= m_nModules)
        {
            *module = -1;
            return -1;
        }
        m = m_pFModules[g * 6];
    }
    *module = m;
    return g;
}

// Module 0, the glyph of the space, sets the line height: 16 with a line spacing of 2 gives 18.
int Sprite::LineStep() const { return (m_nModules > 0 ? m_pModuleH[0] : 0) + m_nLineSpacing; }

// Reads module 0 straight from the arrays, since the space is never painted.
int Sprite::SpaceAdvance() const
{
    if (m_nModules <= 0)
        return m_nModuleSpacing;
    const int letter = m_nFrameModules > 0 ? FmX(0) : 0;
    return (m_pModuleW[0] & 0xFF) + m_nModuleSpacing + letter;
}

int Sprite::GlyphAdvance(int g, int module, bool wideGlyph) const
{
    if (g < 0 || module < 0)
        return 0;
    // A wide font's glyph g is module g: its frame module's index byte holds
    // only the low 8 bits of that. A glyph past the modules falls back to the
    // checked module of its index byte.
    const int w = wideGlyph && g < m_nModules ? g : module;
    // FmX(g) needs a glyph that CheckedGlyph has accepted. With a base offset of 2, spacing 1,
    // width 9 and a glyph offset of 1, the pen moves 11.
    return FmX(0) + m_nModuleSpacing + (m_pModuleW[w] & 0xFF) - FmX(g);
}

template <typename Ch>
void Sprite::MeasureRange(const Ch* text, int len, int first, int last, bool utf16, int* w, int* h) const
{
    // The height starts at one line even for empty text, and each newline adds a LineStep: 16 high
    // with a step of 18 gives 34 for two lines.
    int height = m_nModules > 0 ? (m_pModuleH[0] & 0xFF) : 0;
    int running = 0, widest = 0;
    const bool wide = utf16 && m_bWideFont;
    if (len > 0)
        for (int i = first; i <= last; ++i)
        {
            int c = utf16 ? static_cast<int>(static_cast<uint16_t>(text[i])) : static_cast<unsigned char>(text[i]);
            // A byte font sees only the low half of a 16-bit unit, and the mask comes first so
            // that control codes are recognised in that half.
            if (utf16 && !wide)
                c &= 0xFF;
            // Colour codes, the colour return code 255 and carriage returns take no room.
            if (c <= 5 || c == 255 || c == 13)
                continue;
            if (c == 10)
            {
                if (running > widest)
                    widest = running;
                running = 0;
                height += LineStep();
                continue;
            }
            if (c == 32)
            {
                running += SpaceAdvance();
                continue;
            }
            int g = TakesReplacement(c) ? ReplacementGlyph() : (utf16 ? GetModuleByChar(c) : MapChar(c));
            int m = 0;
            g = CheckedGlyph(g, &m);
            running += GlyphAdvance(g, m, wide);
        }
    if (running > widest)
        widest = running;
    // Each advance contains the base offset of entry 0, so the one after the last glyph is taken
    // off again. The spacing after that glyph stays in the width.
    if (widest > 0 && m_nFrameModules > 0)
        widest -= FmX(0);
    if (w)
        *w = widest;
    if (h)
        *h = height;
}

namespace
{
// Brings an inclusive range into the text. A reversed range shrinks to one character: with length
// 5, first 3 and last 1 become 1 and 1. Empty text ends with -1 for both, so the callers test the
// length before using them.
void Clamp(int len, int& first, int& last)
{
    if (first < 0) first = 0;
    if (last < 0) last = 0;
    if (first > len - 1) first = len - 1;
    if (last > len - 1) last = len - 1;
    if (first > last) first = last;
}
} // namespace

// Both ends are inclusive. Null or empty text gives a width of 0 and the height of one line.
void Sprite::GetStringSize(const unsigned short* text, int* width, int* height, int first, int last) const
{
    const int len = Length(text);
    Clamp(len, first, last);
    MeasureRange(text, len, first, last, true, width, height);
}

void Sprite::GetStringSize(const char* text, int* width, int* height, int first, int last) const
{
    const int len = Length(text);
    Clamp(len, first, last);
    MeasureRange(text, len, first, last, false, width, height);
}

void Sprite::GetStringSize(const unsigned short* text, int* width, int* height) const
{
    GetStringSize(text, width, height, 0, Length(text) - 1);
}

void Sprite::GetStringSize(const char* text, int* width, int* height) const
{
    GetStringSize(text, width, height, 0, Length(text) - 1);
}

void Sprite::GetStringSize(int textId, int* width, int* height) const
{
    GetStringSize(GetStringShort(textId), width, height);
}

void Sprite::GetStringSize(int textId, int* width, int* height, int first, int last) const
{
    GetStringSize(GetStringShort(textId), width, height, first, last);
}

// Draws the inclusive range first..last, handling colour codes and newlines on the way. With
// restoreColour off, the colour in force at the end stays in m_nColor, which lets wrapped text
// carry a colour into its next line.
template <typename Ch>
void Sprite::DrawRange(const Ch* text, int len, int x, int y, int anchor, int first, int last, unsigned flags,
                       bool utf16, bool restoreColour)
{
    if (len <= 0)
        return;
    Clamp(len, first, last);
    const uint32_t saved = m_nColor;
    const bool wide = utf16 && m_bWideFont;
    auto code = [&](int i) {
        int c = utf16 ? static_cast<int>(static_cast<uint16_t>(text[i])) : static_cast<unsigned char>(text[i]);
        return (utf16 && !wide) ? (c & 0xFF) : c;
    };
    // Gives the index of the next newline, or last when there is none. Including the newline does
    // not change the measured width.
    auto lineEnd = [&](int from) {
        for (int i = from; i <= last; ++i)
            if (code(i) == 10)
                return i;
        return last;
    };
    auto lineX = [&](int from) {
        int w = 0, h = 0;
        MeasureRange(text, len, from, lineEnd(from), utf16, &w, &h);
        if (anchor & kAnchorRight)
            return x - w;
        if (anchor & kAnchorHCenter)
            return x - (w >> 1);
        return x;
    };
    int w = 0, h = 0;
    // This width places the first line only. Later lines are measured one by one in lineX, so each
    // is centred or right-aligned by itself.
    MeasureRange(text, len, first, lineEnd(first), utf16, &w, &h);
    int px = x, py = y;
    if (anchor & 0x33)
    {
        if (anchor & kAnchorRight)
            px -= w;
        else if (anchor & kAnchorHCenter)
            px -= w >> 1;
        if (anchor & kAnchorBottom)
            py -= h;
        else if (anchor & kAnchorVCenter)
            py -= h >> 1;
    }
    for (int i = first; i <= last; ++i)
    {
        const int c = code(i);
        if (c <= 5)
        {
            // Only one earlier colour is remembered. After two colour codes in a row, code 255
            // returns to the first of them, not to the colour before both.
            m_nPrevColor = m_nColor;
            // Codes 0 to 3 choose their own table entry, and 4 and 5 share entry 0.
            m_nColor = c < 4 ? kFontColors[c] : kFontColors[0];
            continue;
        }
        if (c == 255)
        {
            m_nColor = m_nPrevColor;
            continue;
        }
        if (c == 13)
            continue;
        if (c == 10)
        {
            py += LineStep();
            // The test leaves out a newline at the very end, which has no following line to align.
            if (i + 1 <= last)
                px = lineX(i + 1);
            continue;
        }
        if (c == 32)
        {
            px += SpaceAdvance();
            continue;
        }
        // In wide fonts '|' is an invisible break mark, which WrapImpl also accepts as a place to
        // end a line. Here it only adds the spacing.
        if (c == 124 && wide)
        {
            px += m_nModuleSpacing;
            continue;
        }
        // Drawing and measuring pick the same glyph for every code.
        int g = TakesReplacement(c) ? ReplacementGlyph() : (utf16 ? GetModuleByChar(c) : MapChar(c));
        int m = 0;
        g = CheckedGlyph(g, &m);
        if (g < 0)
            continue;
        // Glyphs are the entries of frame 0, and each is painted with the colour set by the codes
        // before it.
        PaintFModule(0, g, px, py, flags);
        px += GlyphAdvance(g, m, wide);
    }
    if (!restoreColour)
        return;
    // The text's last colour becomes the previous one, so a 255 at the start of a later string can
    // bring it back.
    m_nPrevColor = m_nColor;
    m_nColor = saved;
}

void Sprite::DrawString(const unsigned short* text, int x, int y, int anchor, int first, int last, unsigned flags)
{
    DrawRange(text, Length(text), x, y, anchor, first, last, flags, true);
}

void Sprite::DrawString(const char* text, int x, int y, int anchor, int first, int last, unsigned flags)
{
    DrawRange(text, Length(text), x, y, anchor, first, last, flags, false);
}

void Sprite::DrawString(const unsigned short* text, int x, int y, int anchor, unsigned flags)
{
    const int len = Length(text);
    if (len > 0)
        DrawRange(text, len, x, y, anchor, 0, len - 1, flags, true);
}

void Sprite::DrawString(const char* text, int x, int y, int anchor, unsigned flags)
{
    const int len = Length(text);
    if (len > 0)
        DrawRange(text, len, x, y, anchor, 0, len - 1, flags, false);
}

void Sprite::DrawString(int textId, int x, int y, int anchor, unsigned flags)
{
    DrawString(GetStringShort(textId), x, y, anchor, flags);
}

// Draws text with newlines line by line, so that a vertical anchor applies to the whole block.
// DrawRange still gets the anchor and places each line by its own height and width.
template <typename Ch> void Sprite::DrawPageImpl(const Ch* text, int x, int y, int anchor, unsigned flags, bool utf16)
{
    const int len = Length(text);
    if (len <= 0)
        return;
    int n = 0;
    for (int i = 0; i < len; ++i)
        if ((static_cast<int>(text[i]) & 0xFFFF) == 10)
            ++n;
    const int step = LineStep();
    // Only the newlines count, because the last line's height is handled by DrawRange. With three
    // lines and a step of 18, a bottom anchor lifts the first line by 36 and the last one ends at
    // y.
    if (anchor & kAnchorBottom)
        y -= n * step;
    else if (anchor & kAnchorVCenter)
        y -= n * step / 2;
    int start = 0;
    // The loop runs one step past the text to draw a last line that has no newline. Empty lines
    // draw nothing but still move y down.
    for (int i = 0; i <= len; ++i)
    {
        if (i < len && (static_cast<int>(text[i]) & 0xFFFF) != 10)
            continue;
        if (i > start)
            DrawRange(text, len, x, y, anchor, start, i - 1, flags, utf16);
        y += step;
        start = i + 1;
    }
}

void Sprite::DrawPage(const unsigned short* text, int x, int y, int anchor, unsigned flags)
{
    DrawPageImpl(text, x, y, anchor, flags, true);
}

void Sprite::DrawPage(const char* text, int x, int y, int anchor, unsigned flags)
{
    DrawPageImpl(text, x, y, anchor, flags, false);
}

void Sprite::DrawPage(int textId, int x, int y, int anchor, unsigned flags)
{
    DrawPage(GetStringShort(textId), x, y, anchor, flags);
}

bool Sprite::FontHasCharacter(unsigned char code) const
{
    // The drawing code handles these by moving the pen, so they need no glyph.
    if (code == 10 || code == 13 || code == 32)
        return true;
    if (code >= m_nFrameModules)
        return false;
    const int m = m_pFModules[code * 6];
    return m < m_nModules && m_pModuleW[m] != 0 && m_pModuleH[m] != 0;
}

// Marks modules, not character codes, and only adds bits, so one set can collect several texts.
// Module numbers come from a single byte here and therefore fit the 256 bits. The return value is
// the text's length.
int Sprite::FillUsedChars(std::bitset<256>& used, const char* text) const
{
    // Module 0 is needed by any text, as it gives the line height and the width of a space.
    used.set(0);
    const int len = Length(text);
    for (int i = 0; i < len; ++i)
    {
        const int c = static_cast<unsigned char>(text[i]);
        if (c <= 5 || c == 10 || c == 13 || c == 32 || c == 255)
            continue;
        int m = 0;
        if (CheckedGlyph(TakesReplacement(c) ? ReplacementGlyph() : MapChar(c), &m) >= 0)
            used.set(static_cast<size_t>(m));
    }
    return len;
}

bool IsCharacterSupported(int code)
{
    if (code < 0 || code >= 256)
        return false;
    const bool digit = code >= '0' && code <= '9';
    const bool letter = (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z');
    return digit || letter || code == ' ' || code == '-' || code == '.' || code == '@' || code == '_' || code == '\'';
}

// --- wrapping ---

template <typename Ch> int Sprite::WrapImpl(const Ch* text, short* table, int maxWidth, int entries, bool wholeUnits)
{
    const int len = Length(text);
    if (!table || entries < 1)
        return len;
    // Entry 0 holds the number of lines, followed by an end and a width for each, so 11 entries
    // hold 5 lines. Lines beyond that are dropped without notice, as the return value is the
    // text's length either way.
    const int maxLines = (entries - 1) / 2;
    int lines = 0;
    auto push = [&](int end, int width) {
        if (lines < maxLines)
        {
            table[1 + 2 * lines] = static_cast<short>(end);
            table[2 + 2 * lines] = static_cast<short>(width);
            ++lines;
        }
    };
    auto code = [&](int i) {
        // The unsigned cast keeps byte codes above 127 from turning negative and passing for
        // colour codes.
        const int c = static_cast<int>(static_cast<typename std::make_unsigned<Ch>::type>(text[i]));
        return wholeUnits ? c : (c & 0xFF);
    };
    const bool utf16 = sizeof(Ch) > 1;
    auto isBreak = [&](int c) { return c == 32 || (c == 124 && m_bWideFont); };
    const int glyphsInFrame0 = m_nFrames > 0 ? m_pFrameCount[0] : 0;

    int lineStart = 0;
    int width = 0;        // the line's width, trailing spaces included
    int glyphWidth = 0;   // the line's width up to its last glyph
    int breakAt = -1;     // last break point of the line, -1 none
    int widthAtBreak = 0; // glyph width before that break point
    for (int i = 0; i < len; ++i)
    {
        const int c = code(i);
        if (c == 10)
        {
            // The end is the newline's own index; DrawWrapImpl steps over that character when it
            // starts the next line.
            push(i, glyphWidth);
            lineStart = i + 1;
            width = glyphWidth = widthAtBreak = 0;
            breakAt = -1;
            continue;
        }
        if (isBreak(c))
        {
            width += SpaceAdvance();
            if (width > maxWidth)
            {
                // The spaces end the line and the next one starts past them.
                int next = i;
                // Taking the whole run keeps the next line from starting with spaces. The width
                // stored is that up to the last glyph, so right-aligned and centred lines ignore
                // them.
                while (next < len && isBreak(code(next)))
                    ++next;
                push(next, glyphWidth);
                lineStart = next;
                width = glyphWidth = widthAtBreak = 0;
                breakAt = -1;
                i = next - 1;
                continue;
            }
            breakAt = i;
            widthAtBreak = glyphWidth;
            continue;
        }
        if (c <= 5 || c == 13 || c == 255)
            continue; // colour codes and returns draw nothing
        int g = utf16 ? GetModuleByChar(c) : MapChar(c);
        if (g >= glyphsInFrame0)
            g = 0;
        int m = 0;
        g = CheckedGlyph(g, &m);
        width += GlyphAdvance(g, m, utf16 && m_bWideFont);
        glyphWidth = width;
        // With advances of 10 and a limit of 35, "ab cd" reaches 40 at 'c', so the line ends at 3
        // with width 20, and the scan goes on from 'c' to a second line ending at 5, also 20 wide.
        // The table is then 2, 3, 20, 5, 20. A word with no break before it on its line is not
        // split and runs over the limit.
        if (width > maxWidth && breakAt >= lineStart)
        {
            push(breakAt + 1, widthAtBreak);
            lineStart = breakAt + 1;
            i = breakAt; // the scan resumes just after the break point
            width = glyphWidth = widthAtBreak = 0;
            breakAt = -1;
        }
    }
    // Text that ends in a newline gets no extra empty line.
    if (lineStart < len)
        push(len, glyphWidth);
    table[0] = static_cast<short>(lines);
    return len;
}

int Sprite::WrapText(const char* text, short* lineTable, int maxWidth, int tableEntries)
{
    return WrapImpl(text, lineTable, maxWidth, tableEntries, false);
}

int Sprite::WrapText(const unsigned short* text, short* lineTable, int maxWidth, int tableEntries)
{
    const int language = CurrentTextLanguage();
    // Only languages 6 and 7 are wrapped by whole 16-bit units. For the others the low byte
    // counts, so 0x2026 is measured as 0x26.
    return WrapImpl(text, lineTable, maxWidth, tableEntries, language == 6 || language == 7);
}

template <typename Ch>
void Sprite::DrawSubImpl(const Ch* text, int len, int x, int y, int anchor, int start, int end, unsigned flags,
                         bool utf16)
{
    end = std::min(end, len);
    if (start < 0)
        start = 0;
    // The end is exclusive here and inclusive in DrawRange. An empty range must stop at this test,
    // since Clamp would widen it to one character.
    if (start < end)
        DrawRange(text, len, x, y, anchor, start, end - 1, flags, utf16, false);
}

// Draws lines firstLine onwards from a table that WrapText filled for the same text. It returns
// the height used, or the height of one line when there is nothing to draw.
template <typename Ch>
int Sprite::DrawWrapImpl(const Ch* text, const short* table, int x, int y, int firstLine, int lineCount, int anchor,
                         unsigned flags, bool utf16)
{
    const int lineHeight = m_nModules > 0 ? m_pModuleH[0] : 0;
    if (!table)
        return lineHeight;
    const int lines = table[0];
    if (firstLine < 0)
        firstLine = 0;
    if (firstLine >= lines)
        return lineHeight;
    // A negative count means all the remaining lines.
    if (lineCount < 0 || lineCount > lines - firstLine)
        lineCount = lines - firstLine;
    const int len = Length(text);
    const int step = LineStep();
    if (anchor & kAnchorBottom)
        y -= lineCount * step;
    else if (anchor & kAnchorVCenter)
        y -= (lineCount * step - m_nLineSpacing) / 2;
    auto lineEnd = [table](int k) { return table[1 + 2 * k] & kWrapEndMask; };
    // The colour is saved for the whole block, because the lines below leave theirs in place for
    // the next one. Codes in lines before firstLine are not applied.
    const uint32_t saved = m_nColor;
    for (int k = firstLine; k < firstLine + lineCount; ++k)
    {
        int start = 0;
        if (k > 0)
        {
            // A line begins where the one before it ends, so the table stores no starts. A newline
            // found there belongs to the break and is not drawn.
            start = lineEnd(k - 1);
            if (start < len && (static_cast<int>(text[start]) & 0xFFFF) == 10)
                ++start;
        }
        const int width = table[2 + 2 * k];
        int lx = x;
        if (anchor & kAnchorRight)
            lx -= width;
        else if (anchor & kAnchorHCenter)
            lx -= width / 2;
        // The anchor is 0 because both directions are already worked out; passing it on would
        // shift the line twice.
        DrawSubImpl(text, len, lx, y, 0, start, lineEnd(k), flags, utf16);
        y += step;
    }
    m_nColor = saved;
    return lineCount * step;
}

int Sprite::DrawWrap(const char* text, const short* lineTable, int x, int y, int firstLine, int lineCount, int anchor,
                     unsigned flags)
{
    return DrawWrapImpl(text, lineTable, x, y, firstLine, lineCount, anchor, flags, false);
}

int Sprite::DrawWrap(const unsigned short* text, const short* lineTable, int x, int y, int firstLine, int lineCount,
                     int anchor, unsigned flags)
{
    return DrawWrapImpl(text, lineTable, x, y, firstLine, lineCount, anchor, flags, true);
}

// The end is exclusive, unlike the last of DrawString, and a colour code inside the part stays in
// force afterwards.
void Sprite::DrawSubString(const char* text, int x, int y, int anchor, int start, int end, unsigned flags)
{
    DrawSubImpl(text, Length(text), x, y, anchor, start, end, flags, false);
}

void Sprite::DrawSubString(const unsigned short* text, int x, int y, int anchor, int start, int end, unsigned flags)
{
    DrawSubImpl(text, Length(text), x, y, anchor, start, end, flags, true);
}

void Sprite::DrawWrappedPage(const char* text, int x, int y, int maxWidth, int anchor)
{
    // The table lives on the stack, so the fixed size limits the page: lines that do not fit are
    // not drawn.
    short table[kWrappedPageEntries] = {};
    WrapText(text, table, maxWidth, kWrappedPageEntries);
    DrawWrap(text, table, x, y, 0, -1, anchor, 0);
}
