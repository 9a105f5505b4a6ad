#include "Lib3D/TgaCodec.h"

#include "Lib3D/TextureImage.h"
#include "app/AppLog.h"
#include "game/BaseFile.h"
#include "platform/AtomicFile.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
constexpr size_t kFixedBytes = 12; // id length, colour map, image type, colour-map spec, origin
constexpr size_t kWidthAt = 12;
constexpr size_t kHeightAt = 14;
constexpr size_t kBppAt = 16;
constexpr size_t kDescriptorAt = 17;
constexpr size_t kImageTypeAt = 2;
constexpr uint8_t kAlphaBitsMask = 0x0F;
constexpr uint8_t kRightToLeft = 0x10;
constexpr uint8_t kInterleaveMask = 0xC0;
constexpr unsigned kBpp24 = 24;
constexpr unsigned kBpp32 = 32;

unsigned U16At(const uint8_t* p)
{
    return static_cast<unsigned>(p[0]) | (static_cast<unsigned>(p[1]) << 8);
}

bool HeaderOk(const uint8_t* h, unsigned& width, unsigned& height, unsigned& bpp, bool& topOrigin)
{
    for (size_t i = 0; i < kFixedBytes; ++i)
        if (h[i] != (i == kImageTypeAt ? TgaCodec::kImageTypeTrueColour : 0))
            return false;
    width = U16At(h + kWidthAt);
    height = U16At(h + kHeightAt);
    bpp = h[kBppAt];
    const uint8_t descriptor = h[kDescriptorAt];
    if (width == 0 || height == 0 || width > TgaCodec::kMaxSide || height > TgaCodec::kMaxSide)
        return false;
    if (bpp != kBpp24 && bpp != kBpp32)
        return false;
    const unsigned alphaBits = descriptor & kAlphaBitsMask;
    if (bpp == kBpp24 ? alphaBits != 0 : (alphaBits != 0 && alphaBits != TgaCodec::kDescriptorAlpha8))
        return false;
    if (descriptor & (kRightToLeft | kInterleaveMask))
        return false;
    topOrigin = (descriptor & TgaCodec::kDescriptorTopOrigin) != 0;
    return true;
}

void PutU16(uint8_t* p, unsigned v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
} // namespace

bool TgaCodec::Read(BaseFile& file, TextureImage& image)
{
    image = TextureImage();
    uint8_t header[kHeaderBytes];
    unsigned width = 0, height = 0, bpp = 0;
    bool topOrigin = false;
    if (file.read(header, kHeaderBytes) != static_cast<int>(kHeaderBytes) ||
        !HeaderOk(header, width, height, bpp, topOrigin))
        return false;
    const size_t pixelBytes = bpp / 8;
    const size_t rowBytes = static_cast<size_t>(width) * pixelBytes;
    const size_t size = rowBytes * height; // at most 4096 x 4096 x 4
    // The file must hold every pixel before the buffer is made.
    const unsigned at = file.ftell();
    const unsigned total = file.fileSize();
    if (total < at || total - at < size)
        return false;
    std::vector<uint8_t> pixels(size);
    if (file.read(pixels.data(), static_cast<unsigned>(size)) != static_cast<int>(size) ||
        file.HasShortRead())
        return false;
    for (size_t i = 0; i < size; i += pixelBytes)
        std::swap(pixels[i], pixels[i + 2]); // B G R (A) to R G B (A)
    if (topOrigin)
        for (size_t top = 0, bottom = height - 1; top < bottom; ++top, --bottom)
            std::swap_ranges(pixels.begin() + static_cast<long>(top * rowBytes),
                             pixels.begin() + static_cast<long>((top + 1) * rowBytes),
                             pixels.begin() + static_cast<long>(bottom * rowBytes));
    image.imageData = std::move(pixels);
    image.width = width;
    image.height = height;
    image.bpp = bpp;
    return true;
}

void TgaCodec::Header32(unsigned width, unsigned height, uint8_t out[kHeaderBytes])
{
    std::memset(out, 0, kHeaderBytes);
    out[kImageTypeAt] = kImageTypeTrueColour;
    PutU16(out + kWidthAt, width);
    PutU16(out + kHeightAt, height);
    out[kBppAt] = kBpp32;
    out[kDescriptorAt] = kDescriptorAlpha8;
}

bool TgaCodec::Write32(const char* path, const uint8_t* rgba, unsigned width, unsigned height)
{
    if (!path || !rgba || width == 0 || height == 0 || width > kMaxSide || height > kMaxSide)
    {
        appPrint("TGA not written: %s", path ? path : "");
        return false;
    }
    uint8_t header[kHeaderBytes];
    Header32(width, height, header);
    platform::AtomicFileWriter file;
    bool ok = file.Open(path) && file.Write(header, kHeaderBytes);
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> row(rowBytes);
    for (unsigned y = 0; ok && y < height; ++y)
    {
        const uint8_t* src = rgba + rowBytes * y;
        for (size_t i = 0; i < rowBytes; i += 4)
        {
            row[i] = src[i + 2];
            row[i + 1] = src[i + 1];
            row[i + 2] = src[i];
            row[i + 3] = src[i + 3];
        }
        ok = file.Write(row.data(), rowBytes);
    }
    ok = ok && file.Commit();
    if (!ok)
        appPrint("TGA not written: %s", path);
    return ok;
}
