/*
 * Decodes PNG data from a file stream into UIImage pixel blocks with libpng. getPNG checks the
 * length and signature, DecodeAfterSignature sets up libpng, Decode reads the picture, and
 * FreeDecode cleans up after success and failure alike. PngSource limits what libpng may read, and
 * PngDecode holds what must be freed, both outside the frame that calls setjmp. An error in the
 * data leaves libpng by a long jump back into Decode, so that call must still be running whenever
 * libpng can fail. getPng2Raw uses the same path but gives away the bare pixels.
 */
#include "promotion/src/images/XPRPng.h"

#include "app/AppLog.h"
#include "promotion/src/files/XPRLZMAFile.h"
#include "promotion/src/images/UIImage.h"
#include "promotion/src/util/XPRLog.h"
#include "promotion/src/util/XPRMemory.h"

#include <GLES/gl.h>
#include <png.h>

#include <csetjmp>
#include <cstddef>

namespace xpr
{
namespace
{
constexpr int kSignatureSize = 8;
constexpr int kRgbBytes = 3;
constexpr int kRgbaBytes = 4;
constexpr const char* kCannotRead = "LOAD PNG: can't read file";
constexpr const char* kNotPng = "LOAD PNG: not really a png";
constexpr const char* kNoReadStruct = "LOAD PNG: Internal PNG create read struct failure";
constexpr const char* kNoInfoStruct = "LOAD PNG: Internal PNG create info struct failure";
constexpr const char* kNoRowPointers = "LOAD PNG: Internal PNG create row pointers failure";
constexpr const char* kFatalError = "PNG FATAL ERROR";

// The bytes libpng may still read: the rest of the PNG's length.
struct PngSource
{
    XPRLZMAFile* file = nullptr;
    int left = 0;
};

// What one decode holds; freed by FreeDecode on every path.
struct PngDecode
{
    png_structp png = nullptr;
    png_infop info = nullptr;
    UIImage* image = nullptr;
    png_bytep* rows = nullptr;
};

// libpng's read callback: it must deliver exactly count bytes or not return. A request beyond the
// PNG's own length is refused before the file is touched, so a corrupt chunk cannot run into the
// next record.
void ReadFromSource(png_structp png, png_bytep out, size_t count)
{
    PngSource* source = static_cast<PngSource*>(png_get_io_ptr(png));
    if (count > static_cast<size_t>(source->left))
        png_error(png, "Read Error");
    // The cast cannot overflow, since count is at most left, which is an int.
    const int n = static_cast<int>(count);
    const int before = source->file->tell();
    source->file->read(out, n);
    // A short read shows in how far the position moved; png_error does not return, so left goes
    // down only after a full read.
    if (source->file->tell() - before != n)
        png_error(png, "Read Error");
    source->left -= n;
}

// libpng must not get control back from an error handler: it jumps back to
// the decode.
[[noreturn]] void OnPngError(png_structp png, png_const_charp)
{
    appDebugLog(kXprLogTag, kFatalError);
    png_longjmp(png, 1);
}

// Warnings are dropped and the decode goes on; passing no handler would make libpng print them
// itself.
void OnPngWarning(png_structp, png_const_charp) {}

// The largest side a texture may have here.
png_uint_32 MaxSide()
{
    GLint max = 0; // stays 0 without a current context
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max);
    // A context limit of 1,024 gives 1,024, one of 4,096 gives 2,048, and 0 gives 2,048.
    return static_cast<png_uint_32>(max > 0 && max < kMaxPictureSide ? max : kMaxPictureSide);
}

// Works from the type and depth stored in the file, so it must run after png_read_info and before
// png_read_update_info. A 4-bit grey picture is widened to 8 bits and then becomes RGB; with a
// transparency chunk it ends as RGBA.
void SetTransforms(png_structp png, png_infop info)
{
    const png_byte type = png_get_color_type(png, info);
    const png_byte depth = png_get_bit_depth(png, info);
    if (type == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    if (depth < 8)
    {
        if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA)
            png_set_expand_gray_1_2_4_to_8(png);
        else
            png_set_packing(png);
    }
    if (png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_tRNS_to_alpha(png);
    if (depth == 16)
        png_set_strip_16(png);
    if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    // Makes png_read_image merge the passes of an interlaced picture into whole rows; it has to be
    // on before the row layout is fixed by png_read_update_info.
    png_set_interlace_handling(png);
}

// Reads the picture into d.image. Only plain data lives in this frame: an
// error jumps back to the setjmp below, and the caller frees what d holds.
bool Decode(PngDecode& d, PngSource& source)
{
    // Errors raised below arrive here as a second return. What was stored in d is still valid
    // then, because d lives in the caller's frame; a local changed after setjmp would not be
    // reliable.
    if (setjmp(png_jmpbuf(d.png)) != 0)
        return false;
    png_set_read_fn(d.png, &source, &ReadFromSource);
    // The caller has consumed the signature; without this libpng would look for it in the bytes
    // that follow.
    png_set_sig_bytes(d.png, kSignatureSize);
    const png_uint_32 side = MaxSide();
    // Set before the header is read, so an oversized picture fails in png_read_info, before pixels
    // are allocated.
    png_set_user_limits(d.png, side, side);
    png_read_info(d.png, d.info);
    SetTransforms(d.png, d.info);
    // From here on the getters describe the rows after the transforms, which is what the checks
    // and the allocation need.
    png_read_update_info(d.png, d.info);

    const png_uint_32 width = png_get_image_width(d.png, d.info);
    const png_uint_32 height = png_get_image_height(d.png, d.info);
    const png_byte type = png_get_color_type(d.png, d.info);
    const int bytesPerPixel = type == PNG_COLOR_TYPE_RGB_ALPHA ? kRgbaBytes : kRgbBytes;
    if (png_get_bit_depth(d.png, d.info) != 8 ||
        (type != PNG_COLOR_TYPE_RGB && type != PNG_COLOR_TYPE_RGB_ALPHA) ||
        png_get_channels(d.png, d.info) != bytesPerPixel || width > side || height > side)
        png_error(d.png, "unexpected layout after the transforms");
    d.image = UIImage::Create(static_cast<int>(width), static_cast<int>(height), bytesPerPixel);
    if (!d.image)
        png_error(d.png, "no memory for the pixels");
    // Guards the block against overruns: an RGBA picture 100 pixels wide has rows of 400 bytes in
    // a stride of 512.
    if (png_get_rowbytes(d.png, d.info) > static_cast<size_t>(d.image->m_stride))
        png_error(d.png, "a row is longer than the texture's");
    d.rows = new (NEW_XPR) png_bytep[height];
    if (!d.rows)
    {
        appDebugLog(kXprLogTag, kNoRowPointers);
        return false;
    }
    // Rows start one stride apart, so in that example row 1 begins at byte 512 and the 112 bytes
    // after each picture row are not written.
    for (png_uint_32 y = 0; y < height; ++y)
        d.rows[y] = d.image->m_pixels + static_cast<size_t>(y) * static_cast<size_t>(d.image->m_stride);
    png_read_image(d.png, d.rows);
    // Reads on to the end chunk, so a PNG cut just after its pixel data still fails and gives no
    // picture.
    png_read_end(d.png, nullptr);
    return true;
}

// Accepts a partly filled d, whose members may still be null. With keepImage the image stays alive
// for the caller; otherwise release frees it without a GL call, as it has no texture yet.
void FreeDecode(PngDecode& d, bool keepImage)
{
    png_destroy_read_struct(&d.png, d.info ? &d.info : nullptr, nullptr);
    delete[] d.rows;
    d.rows = nullptr;
    if (!keepImage && d.image)
    {
        d.image->release();
        d.image = nullptr;
    }
}

// The decode of a PNG whose signature was read and checked; left bytes follow.
UIImage* DecodeAfterSignature(XPRLZMAFile& file, int left)
{
    PngDecode d;
    d.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, &OnPngError, &OnPngWarning);
    if (!d.png)
    {
        appDebugLog(kXprLogTag, kNoReadStruct);
        return nullptr;
    }
    d.info = png_create_info_struct(d.png);
    if (!d.info)
    {
        appDebugLog(kXprLogTag, kNoInfoStruct);
        FreeDecode(d, false);
        return nullptr;
    }
    PngSource source;
    source.file = &file;
    source.left = left;
    const bool ok = Decode(d, source);
    // Taken before FreeDecode, which releases the image when the decode failed.
    UIImage* image = ok ? d.image : nullptr;
    FreeDecode(d, ok);
    return image;
}

uint8_t* TakePixels(UIImage* image, PngRawInfo& info)
{
    info = PngRawInfo();
    if (!image)
        return nullptr;
    info.texWidth = image->m_texWidth;
    info.texHeight = image->m_texHeight;
    info.width = image->m_width;
    info.height = image->m_height;
    info.hasAlpha = image->HasAlpha();
    uint8_t* pixels = image->m_pixels;
    // Detached first, because release also frees the pixels the image still holds, and the caller
    // now owns them.
    image->m_pixels = nullptr;
    image->release();
    return pixels;
}
} // namespace

UIImage* getPNG(XPRLZMAFile& file, int length)
{
    // This check also keeps start + length inside the file, so the sum below cannot overflow.
    if (length < 0 || length > file.remaining())
    {
        appDebugLog(kXprLogTag, kCannotRead);
        return nullptr;
    }
    const int start = file.tell();
    UIImage* image = nullptr;
    png_byte signature[kSignatureSize] = {};
    if (length < kSignatureSize)
        appDebugLog(kXprLogTag, kCannotRead);
    else if (file.read(signature, kSignatureSize) != 0 || file.tell() - start != kSignatureSize)
        appDebugLog(kXprLogTag, kCannotRead);
    else if (png_sig_cmp(signature, 0, kSignatureSize) != 0)
        appDebugLog(kXprLogTag, kNotPng);
    else
        image = DecodeAfterSignature(file, length - kSignatureSize);
    // libpng may stop early, on an error or before trailing bytes, so the position is set
    // outright: a PNG of 300 bytes at 20 leaves the stream at 320.
    file.seek(start + length);
    return image;
}

UIImage* getPNG(XPRLZMAFile& file)
{
    return getPNG(file, file.remaining());
}

uint8_t* getPng2Raw(XPRLZMAFile& file, PngRawInfo& info)
{
    return TakePixels(getPNG(file), info);
}

uint8_t* getPng2Raw(const char* path, PngRawInfo& info)
{
    XPRLZMAFile* file = XPRLZMAFile::Open(path);
    if (!file)
    {
        // Reset here because TakePixels, which otherwise clears info, is not reached.
        info = PngRawInfo();
        appDebugLog(kXprLogTag, kCannotRead);
        return nullptr;
    }
    uint8_t* pixels = getPng2Raw(*file, info);
    XPRLZMAFile::Close(file);
    return pixels;
}

} // namespace xpr
