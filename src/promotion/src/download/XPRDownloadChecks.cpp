/*
 * Decides whether downloaded bytes are well formed, answering yes or no and keeping nothing
 * between calls. A game record is walked with an offset that ImageAt and TextAt move on only past
 * a part lying inside the body, so each part must pass before the next is read. Configurations and
 * icons are instead given to the module's own readers through an XPRLZMAFile opened on the buffer,
 * which is closed again before the answer is returned.
 */
#include "promotion/src/download/XPRDownloadChecks.h"

#include "promotion/src/files/XPRConfigFile.h"
#include "promotion/src/files/XPRLZMAFile.h"
#include "promotion/src/images/UIImage.h"
#include "promotion/src/images/XPRPng.h"
#include "promotion/src/util/MD5.h"

#include <cstring>

namespace xpr
{

namespace
{
constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr int kImageHead = 5; // flag byte and an int32

// Lowest byte first, so 10 01 00 00 in hexadecimal gives 272. The caller must have made sure that
// four bytes are there.
int32_t ReadInt32(const uint8_t* p)
{
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                                static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}

// An inline image record at offset: its PNG lies inside and is signed as one.
// The offset after it into next.
bool InlineImageAt(const uint8_t* data, int length, int offset, int* next)
{
    // A reference passes an offset read from the download, so it may be negative or past the end;
    // both are refused before data is touched.
    if (offset < 0 || length - offset < kImageHead || data[offset] != 0)
        return false;
    const int32_t pngLength = ReadInt32(data + offset + 1);
    const int start = offset + kImageHead;
    // The length is compared with the bytes left, since adding a huge one to start could overflow.
    if (pngLength < static_cast<int32_t>(sizeof(kPngSignature)) || pngLength > length - start ||
        std::memcmp(data + start, kPngSignature, sizeof(kPngSignature)) != 0)
        return false;
    if (next)
        *next = start + pngLength;
    return true;
}

// One image record (inline or a reference to an inline one) at offset.
bool ImageAt(const uint8_t* data, int length, int& offset)
{
    if (length - offset < kImageHead)
        return false;
    if (data[offset] == 0)
        return InlineImageAt(data, length, offset, &offset);
    const int32_t target = ReadInt32(data + offset + 1);
    // The target counts from the start of the body and must be an inline record, so a reference to
    // another reference is refused.
    if (target == offset || !InlineImageAt(data, length, target, nullptr))
        return false;
    offset += kImageHead;
    return true;
}

// The length counts bytes, two to a character: a length of 6 moves the offset on by 10 with its
// own four bytes. An empty text passes.
bool TextAt(const uint8_t* data, int length, int& offset)
{
    if (length - offset < 4)
        return false;
    const int32_t textLength = ReadInt32(data + offset);
    offset += 4;
    if (textLength < 0 || (textLength & 1) != 0 || textLength > length - offset)
        return false;
    offset += textLength;
    return true;
}
} // namespace

bool CheckConfigBody(const uint8_t* data, int length)
{
    XPRLZMAFile* file = XPRLZMAFile::OpenBuffer(data, length);
    if (!file)
        return false;
    // The inner block ends the reader's life before the file it reads from is closed.
    bool whole = false;
    {
        XPRConfigReader reader(*file, "download", "");
        if (reader.ReadHeader())
        {
            XPRConfigEntry entry;
            int read = 0;
            while (read < reader.Count() && reader.ReadEntry(entry))
                ++read;
            whole = read == reader.Count() && !reader.Failed();
        }
    }
    XPRLZMAFile::Close(file);
    return whole;
}

bool CheckRecordBody(const uint8_t* data, int length, const char* digest)
{
    if (!data || length < 1 || data[0] != 0)
        return false;
    int offset = 0;
    if (!ImageAt(data, length, offset) || !ImageAt(data, length, offset)) // splash, icon
        return false;
    for (int i = 0; i < 3; ++i) // name, short name, description
        if (!TextAt(data, length, offset))
            return false;
    for (int i = 0; i < 3; ++i) // screenshots
        if (!ImageAt(data, length, offset))
            return false;
    // The walk does not object to bytes after the last screenshot, but the digest covers the whole
    // length and so includes them.
    return MD5Matches(data, static_cast<size_t>(length), digest);
}

bool CheckDemoIcon(const uint8_t* data, int length)
{
    if (!data || length < static_cast<int>(sizeof(kPngSignature)) ||
        std::memcmp(data, kPngSignature, sizeof(kPngSignature)) != 0)
        return false;
    XPRLZMAFile* file = XPRLZMAFile::OpenBuffer(data, length);
    if (!file)
        return false;
    UIImage* image = getPNG(*file, length);
    XPRLZMAFile::Close(file);
    if (!image)
        return false;
    // The picture was decoded only to see that it can be.
    image->release();
    return true;
}

bool CheckDemoText(const uint8_t* data, int length)
{
    // A body of just the two mark bytes passes as an empty text.
    return data && length >= 2 && (length & 1) == 0 && data[0] == 0xFF && data[1] == 0xFE;
}

} // namespace xpr
