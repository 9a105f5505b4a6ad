// Uncompressed true-colour TGA pictures: the screenshot writer and the reader
// behind LibEffects::TakeScreenShot and LibEffects::LoadTGA. No GL here.
#pragma once

#include <cstddef>
#include <cstdint>

class BaseFile;
struct TextureImage;

class TgaCodec
{
public:
    static constexpr size_t kHeaderBytes = 18;
    static constexpr uint8_t kImageTypeTrueColour = 2; // uncompressed
    static constexpr uint8_t kDescriptorAlpha8 = 8;    // 8 alpha bits, origin bottom-left
    static constexpr uint8_t kDescriptorTopOrigin = 0x20;
    // Larger pictures are refused before anything is allocated.
    static constexpr unsigned kMaxSide = 4096;

    // Reads a whole picture from the file's position: the 12 header bytes 0, 0,
    // 2 and nine 0, width and height (1..kMaxSide), 24 or 32 bits a pixel, a
    // descriptor with 0 alpha bits (24 bits) or 0 / 8 (32 bits) and no
    // interleave or right-to-left bits, then every pixel byte. The pixels come
    // out as R G B (A), bottom row first (a top-left origin is turned over).
    // False for anything else, a short file included; image is then left empty
    // (no pixels, zero size).
    static bool Read(BaseFile& file, TextureImage& image);

    // The 18-byte header of a 32-bit picture (descriptor 8).
    static void Header32(unsigned width, unsigned height, uint8_t out[kHeaderBytes]);
    // Writes a 32-bit picture through the atomic writer: rgba holds width x
    // height pixels as GL reads them (R G B A, bottom row first); the file gets
    // them as B G R A. False (logged, any old file kept) when a side is outside
    // 1..kMaxSide, rgba is null or any step of the write fails.
    static bool Write32(const char* path, const uint8_t* rgba, unsigned width, unsigned height);
};
