/*
 * Reads image records and texts from a game file's stream and loads PNG files that stand alone.
 * readImageRecord branches on the flag byte: an inline picture goes through DecodeHere, a
 * reference through FollowReference, which jumps to the shared record, decodes it and comes back.
 * Both end in Finish, which uploads the picture or drops its pixels. ReadLength guards the length
 * fields, and the skip functions walk the same layout without decoding, so a change to the layout
 * must be made in both.
 */
#include "promotion/src/images/XPRImages.h"

#include "app/AppLog.h"
#include "promotion/src/drawing/XPRTexture.h"
#include "promotion/src/files/XPRFiles.h"
#include "promotion/src/files/XPRLZMAFile.h"
#include "promotion/src/images/UIImage.h"
#include "promotion/src/images/XPRPng.h"
#include "promotion/src/util/XPRLog.h"

#include <climits>

namespace xpr
{
namespace
{
constexpr int kReferenceSize = 5;  // flag and offset
constexpr int kInlineHeadSize = 5; // flag and length
constexpr const char* kCannotRead = "LOAD PNG: can't read file";
constexpr const char* kBadTextLength = "game record: text length %d at %d is outside the file";

// Moves to the end and marks the file as cut.
void MarkCut(XPRLZMAFile& file)
{
    file.skip(INT_MAX);
}

enum class OnBadLength
{
    MarkCut,   // a field of the record in reading: what follows cannot be read
    KeepGoing, // the shared record of a reference: the stream goes back anyway
};

// A length field that lies inside the file, or -1.
int ReadLength(XPRLZMAFile& file, const char* what, OnBadLength onBad = OnBadLength::MarkCut)
{
    // The position is taken before the read so that the log names the field itself, not the byte
    // after it.
    const int at = file.tell();
    const int length = file.readInt();
    if (file.shortRead())
        return -1;
    // remaining no longer counts the length field: with the field at 10 in a file of 100 bytes, 86
    // is accepted and 87 refused.
    if (length < 0 || length > file.remaining())
    {
        LogXPR(what, length, at);
        if (onBad == OnBadLength::MarkCut)
            MarkCut(file);
        return -1;
    }
    return length;
}

// Takes over the image: it is either handed back or released here, so a caller must not touch its
// own pointer afterwards. A null image passes through.
UIImage* Finish(UIImage* image, ImageUse use)
{
    if (!image)
        return nullptr;
    if (use == ImageUse::DecodeOnly)
    {
        image->FreePixels();
        return image;
    }
    if (!UploadImage(*image))
    {
        image->release();
        return nullptr;
    }
    return image;
}

constexpr const char* kBadPngLength = "image record: PNG length %d at %d is outside the file";

// An inline image: its length and PNG at the position.
UIImage* DecodeHere(XPRLZMAFile& file, ImageUse use, OnBadLength onBad)
{
    const int length = ReadLength(file, kBadPngLength, onBad);
    if (length < 0)
        return nullptr;
    return Finish(getPNG(file, length), use);
}

UIImage* FollowReference(XPRLZMAFile& file, int flagAt, ImageUse use)
{
    const int offset = file.readInt();
    if (file.shortRead())
        return nullptr;
    // The position just after the reference's 5 bytes, where the next field of the outer record
    // starts.
    const int back = file.tell();
    UIImage* image = nullptr;
    // The test of the range comes before the seek, and 5 bytes must fit at the target: in a file
    // of 100 bytes, 95 is the last offset accepted. The flag test after it refuses a reference to
    // another reference, so following stops after one step.
    if (offset < 0 || offset == flagAt || offset > file.size() - kInlineHeadSize || !file.seek(offset))
        LogXPR("image record: reference to %d at %d is outside the file", offset, flagAt);
    else if (file.readChar() != 0)
        LogXPR("image record: reference to %d at %d is not a picture", offset, flagAt);
    else
        image = DecodeHere(file, use, OnBadLength::KeepGoing);
    // Reading the shared record never sets the short-read flag: its head lies
    // inside the file and a PNG length outside it is refused before a read.
    file.seek(back);
    return image;
}

UIImage* LoadPngFile(XPRLZMAFile* file)
{
    if (!file)
    {
        appDebugLog(kXprLogTag, kCannotRead);
        return nullptr;
    }
    // The file belongs to this function and is closed before the upload, whether the decode worked
    // or not.
    UIImage* image = getPNG(*file);
    XPRLZMAFile::Close(file);
    return Finish(image, ImageUse::Upload);
}
} // namespace

UIImage* readImageRecord(XPRLZMAFile& file, ImageUse use)
{
    const int flagAt = file.tell();
    const int flag = file.readChar();
    if (file.shortRead())
        return nullptr;
    return flag == 0 ? DecodeHere(file, use, OnBadLength::MarkCut) : FollowReference(file, flagAt, use);
}

UIImage* loadImage(XPRLZMAFile& file)
{
    return readImageRecord(file, ImageUse::Upload);
}

void skipTexture(XPRLZMAFile& file)
{
    const int flag = file.readChar();
    if (file.shortRead())
        return;
    if (flag != 0)
    {
        // The flag is already read, so the 4 bytes of the offset remain; the offset itself is not
        // checked or followed.
        file.skip(kReferenceSize - 1);
        return;
    }
    const int length = ReadLength(file, kBadPngLength);
    if (length > 0)
        file.skip(length);
}

bool bufferFromFile(XPRLZMAFile& file, uint8_t* buffer, int capacity, int& length)
{
    // Cleared first, so that each false return below leaves 0.
    length = 0;
    const int n = ReadLength(file, kBadTextLength);
    if (n < 0)
        return false;
    // A null buffer is treated like a text that is too long, even for a length of 0.
    if (!buffer || n > capacity)
    {
        LogXPR("game record: text of %d bytes before %d is too long", n, file.tell());
        file.skip(n);
        return false;
    }
    if (n > 0)
        file.read(buffer, n);
    length = n;
    return true;
}

void skipText(XPRLZMAFile& file)
{
    const int n = ReadLength(file, kBadTextLength);
    if (n > 0)
        file.skip(n);
}

XPRTexture* loadTexture(XPRLZMAFile& file, uint8_t* scratch, int orientation, ImageUse use)
{
    (void)scratch;
    return XPRTexture::Create(file, orientation, use);
}

UIImage* loadDemoIcon(const char* demoCode)
{
    char name[kDemoFileNameLength + 1];
    if (!DemoIconFileName(demoCode, name, sizeof(name)))
        return nullptr;
    return LoadPngFile(openFile(name));
}

UIImage* loadImageFromFile(const char* path)
{
    // A null path becomes a null file, so it is logged and refused like a file that does not open.
    return LoadPngFile(path ? XPRLZMAFile::Open(path) : nullptr);
}

} // namespace xpr
