// One OpenGL ES texture of the game and the record it was made from: the
// loaders of the ".ba4" texture records (JPEG 2000, PVRTC, RGBA8888, empty) and
// the CPU tinting of car paint. Made, loaded and destroyed by the texture library.
#pragma once

#include "Lib3D/GXTypes.h"

#include <cstddef>
#include <cstdint>

class BaseFile;
struct OVERLAY_COLOR;
struct TextureData;

// Raised by the car model while it builds the paint of an opponent car: the
// tinting loader then uploads a half-size picture. Game thread only.
extern bool gIsOpponentCar;

// Zero-filled pixel buffers through Alloc; VideoAlloc logs a failed check on null.
void* VideoAlloc(unsigned int size);
void VideoFree(void* p);

// Sets GL_TEXTURE_MIN_FILTER and GL_TEXTURE_MAG_FILTER of the bound texture to
// GL_LINEAR, whatever the argument.
void SetTexFilter(unsigned int filter);

class Texture
{
public:
    static constexpr int kFormatJpeg2000 = 4;
    static constexpr int kFormatPvrtcA = 5;
    static constexpr int kFormatPvrtcB = 6;
    static constexpr int kFormatRGBA8888 = 8;
    static constexpr int kFormatEmpty = 512;
    static constexpr int kHasAlphaBit = 0x40;     // ORed into the format word
    static constexpr unsigned kFlagNoMipmaps = 4; // load flag: no mipmaps, maximum anisotropy
    static constexpr int kMaxSide = 4096;         // larger records are refused
    static constexpr int kPvrHeaderSize = 52;
    // Largest payload a record may claim; above it the record is refused unread.
    static constexpr int64_t kMaxPayloadBytes = int64_t{kMaxSide} * kMaxSide * 4;

    Texture() = default;
    // Deletes the GL names and frees the name array, CPU copy, pixel and palette buffers.
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Reads a texture record from the file's current position. 0 on success
    // (format 512 included); -1 unknown format, truncated or inconsistent record
    // or no memory for the payload; -2 no memory for the name array; -3 no memory
    // for a PVRTC decode. A failure leaves the texture without GL name (it binds
    // as 0) and with a byte size of 0. Lib3D's bind cache switch is off during
    // the load and restored after.
    int Load(BaseFile* file, unsigned int flags);
    // The format loaders; each starts at the payload length.
    int LoadRGBA(BaseFile* file, unsigned int flags);
    int LoadRGBA_JPG(BaseFile* file);
    int LoadPVRTC(BaseFile* file, unsigned int flags);

    // New tinted texture from a base and a mask picture (both RGBA8888 records of
    // the same size, at least width x height x 4 bytes; else -1). destination
    // (caller-owned, width x height x 4 bytes) receives the tinted pixels. With
    // gIsOpponentCar set the upload is half size; width and height stay full.
    int LoadRGBAColorData(unsigned char* destination, TextureData* base, TextureData* mask,
                          OVERLAY_COLOR* colours, int flags);
    // Re-tints into the existing GL name at full size; pictures must match the
    // texture's size (else -1). A texture without GL name gets a fresh load.
    int ModifyRGBAColorData(unsigned char* destination, TextureData* base, TextureData* mask,
                            OVERLAY_COLOR* colours, int flags);
    // The same tinting with both pictures read from unpacked texture records at
    // absolute positions of file; the tinted pixels go into the base buffer.
    int LoadRGBAColor(BaseFile* file, int baseOffset, int maskOffset, OVERLAY_COLOR* colours);
    // One tinted pixel (RGBA8888 words, byte 0 red .. byte 3 alpha).
    static int CalculateOverlayColor(int base, int mask, OVERLAY_COLOR* colours);

    // Wrap of the bound texture: 0 clamp, other values repeat; cached pair skipped.
    void SetWrapping(_GXTexWrapMode s, _GXTexWrapMode t);
    // Min and mag filter of the bound texture (GX filters 0..5).
    void SetFiltering(_GXTexFilter min, _GXTexFilter mag);
    // GL filter of a GX filter 0..5; -1 for other values.
    static int getOpenGLFiltering(int filter);
    // Draws a 1 x 1 quad off screen with this texture (by archive id) through the
    // 2D batch, so the driver uploads it now. Needs the render core.
    void ForceFlushToVRam();
    // After a context loss: the GL names are forgotten, never deleted (they
    // belonged to the lost context, and the new one hands the same numbers out
    // to other objects); every buffer is freed and every field reset to the
    // constructor values. The object stays usable for a reload.
    void OnPause();
    // The same blanking in the context that made the names: they are deleted.
    // For a reload or re-tint in the same context.
    void Unload();

    // GL name of a frame, clamped to the frames there are; 0 (no texture) when
    // the texture has no names.
    uint32_t GetGLName(int frame) const;
    bool HasAlpha() const { return (m_nFormat & kHasAlphaBit) != 0; }

private:
    // Name array of one, one GL name made and bound on unit 0; false (-2) when
    // the array cannot be allocated.
    bool MakeName();
    // GL_GENERATE_MIPMAP and anisotropy from the load flags (bit 4: no mipmaps).
    static void ApplyMipmapChoice(unsigned int flags);
    void ReleaseAll();
    // Tints width x height pixels of base through mask into destination.
    static void TintPixels(uint32_t* destination, const uint8_t* base, const uint8_t* mask, size_t pixels,
                           OVERLAY_COLOR* colours);

public:
    int m_nWidth = 0;               // pixels, from the record (16 bits, unsigned)
    int m_nHeight = 0;              // pixels
    int m_nFormat = 0;              // record format code, | kHasAlphaBit when the picture has alpha
    int m_nPaletteSize = 0;         // -1 once loaded: no live format has a palette
    int m_nFrameCount = 0;          // entries of m_pGLNames; 1 for every live format
    uint8_t* m_pPixels = nullptr;   // record payload while loading (VideoAlloc), owned; null after
    uint16_t* m_pPalette = nullptr; // indexed formats only; owned; null otherwise
    int m_nWrapS = 1;               // last S wrap set: 0 clamp, other repeat
    int m_nWrapT = 1;
    int m_nPixelFormat = 0;         // GL format of the upload
    int m_nByteSize = 0;            // payload length of a loaded record; 0 when the load failed
    int16_t m_nFourth = 0;          // fourth header word, stored only
    uint32_t* m_pGLNames = nullptr; // m_nFrameCount GL names (Alloc), owned; null = binds as 0
    uint8_t* m_pCPUCopy = nullptr;  // tiled formats only; owned; null otherwise
    int m_nInternalFormat = 0;      // GL internal format of the upload
    int m_nArchiveId = -1;          // texture id in the ".ba4" index; -1 not from the library
};
