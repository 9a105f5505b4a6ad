#include "Lib3D/Texture.h"

#include "Lib3D/Lib3D.h"
#include "Lib3D/OverlayColor.h"
#include "Lib3D/TextureData.h"
#include "Lib3D/TexturePayload.h"
#include "app/AppLog.h"
#include "game/BaseFile.h"
#include "game/Game.h"
#include "game/Memory.h"
#include "platform/pvrtc/PVRTCDecompress.h"

#include <GLES/gl.h>
#include <GLES/glext.h>
#include <openjpeg.h>

#include <algorithm>
#include <cstring>
#include <vector>

bool gIsOpponentCar = false;

namespace
{
constexpr int kPvrType2Bpp = 24;
constexpr int kPvrType4Bpp = 25;
constexpr int kPvrHeaderWordHeaderSize = 0;
constexpr int kPvrHeaderWordHeight = 1;
constexpr int kPvrHeaderWordWidth = 2;
constexpr int kPvrHeaderWordFlags = 4;
constexpr int kPvrHeaderWordBpp = 6;
constexpr int kPvrHeaderWordAlphaMask = 10;
constexpr int kRgbaBytes = 4;
constexpr int kFullByte = 255;
constexpr int kMaskMid = 128;
constexpr int kMaxJ2kPrecision = 31;
constexpr GLint kGLFilters[] = {GL_NEAREST,
                                GL_LINEAR,
                                GL_NEAREST_MIPMAP_NEAREST,
                                GL_LINEAR_MIPMAP_NEAREST,
                                GL_NEAREST_MIPMAP_LINEAR,
                                GL_LINEAR_MIPMAP_LINEAR};

bool NoTextureMipmaps()
{
    return g_pMainGameClass && (g_pMainGameClass->m_bNoTextureMipmaps != 0 || g_pMainGameClass->m_bLoadingMenuCar != 0);
}

// Turns Lib3D's bind cache off for the scope and restores it after.
class BindCacheOff
{
public:
    BindCacheOff()
    {
        if (g_pLib3D)
        {
            m_saved = g_pLib3D->m_bTexBindCache;
            g_pLib3D->m_bTexBindCache = 0;
        }
    }
    ~BindCacheOff()
    {
        if (g_pLib3D)
            g_pLib3D->m_bTexBindCache = m_saved;
    }
    BindCacheOff(const BindCacheOff&) = delete;
    BindCacheOff& operator=(const BindCacheOff&) = delete;

private:
    uint8_t m_saved = 0;
};

bool HasAnisotropy()
{
    return Lib3D::gltIsExtSupported("GL_EXT_texture_filter_anisotropic");
}

void SetMaxAnisotropy()
{
    if (!HasAnisotropy())
        return;
    GLfloat maxAniso = 1.f;
    glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &maxAniso);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, maxAniso);
}

uint32_t WordAt(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// Reads one OpenJPEG stream out of a buffer in memory.
struct J2kSource
{
    const uint8_t* data;
    size_t size;
    size_t pos;
};

OPJ_SIZE_T J2kRead(void* buffer, OPJ_SIZE_T n, void* user)
{
    auto* src = static_cast<J2kSource*>(user);
    if (src->pos >= src->size)
        return static_cast<OPJ_SIZE_T>(-1);
    const size_t take = std::min(static_cast<size_t>(n), src->size - src->pos);
    std::memcpy(buffer, src->data + src->pos, take);
    src->pos += take;
    return take;
}

OPJ_OFF_T J2kSkip(OPJ_OFF_T n, void* user)
{
    auto* src = static_cast<J2kSource*>(user);
    if (n < 0)
    {
        const size_t back = std::min(static_cast<size_t>(-n), src->pos);
        src->pos -= back;
        return -static_cast<OPJ_OFF_T>(back);
    }
    const size_t ahead = std::min(static_cast<size_t>(n), src->size - std::min(src->pos, src->size));
    src->pos += ahead;
    return static_cast<OPJ_OFF_T>(ahead);
}

OPJ_BOOL J2kSeek(OPJ_OFF_T to, void* user)
{
    auto* src = static_cast<J2kSource*>(user);
    if (to < 0 || static_cast<uint64_t>(to) > src->size)
        return OPJ_FALSE;
    src->pos = static_cast<size_t>(to);
    return OPJ_TRUE;
}

// Decodes a J2K codestream; null when it does not decode or its picture does not
// have width x height samples in every used component (no subsampling).
opj_image_t* DecodeJ2k(const uint8_t* data, size_t size, int width, int height)
{
    opj_codec_t* codec = opj_create_decompress(OPJ_CODEC_J2K);
    if (!codec)
        return nullptr;
    opj_dparameters_t params;
    opj_set_default_decoder_parameters(&params);
    opj_image_t* image = nullptr;
    opj_stream_t* stream = nullptr;
    J2kSource src{data, size, 0};
    bool ok = opj_setup_decoder(codec, &params) == OPJ_TRUE;
    if (ok)
    {
        stream = opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_TRUE);
        ok = stream != nullptr;
    }
    if (ok)
    {
        opj_stream_set_user_data(stream, &src, nullptr);
        opj_stream_set_user_data_length(stream, size);
        opj_stream_set_read_function(stream, J2kRead);
        opj_stream_set_skip_function(stream, J2kSkip);
        opj_stream_set_seek_function(stream, J2kSeek);
        ok = opj_read_header(stream, codec, &image) == OPJ_TRUE && image;
    }
    // The size is checked before decoding, so a header claiming a huge picture
    // costs nothing.
    auto matches = [&](const opj_image_t* img)
    {
        if (img->numcomps < 1)
            return false;
        const unsigned used = std::min(img->numcomps, 4u);
        for (unsigned c = 0; c < used; ++c)
        {
            const opj_image_comp_t& comp = img->comps[c];
            if (comp.w != static_cast<OPJ_UINT32>(width) || comp.h != static_cast<OPJ_UINT32>(height) ||
                comp.dx != 1 || comp.dy != 1)
                return false;
        }
        return img->comps[0].prec >= 1 && img->comps[0].prec <= kMaxJ2kPrecision;
    };
    ok = ok && matches(image);
    ok = ok && opj_decode(codec, stream, image) == OPJ_TRUE && opj_end_decompress(codec, stream) == OPJ_TRUE;
    if (ok)
    {
        // The decoder may change the components' sizes to the decoded area.
        ok = matches(image);
        for (unsigned c = 0; ok && c < std::min(image->numcomps, 4u); ++c)
            ok = image->comps[c].data != nullptr;
    }
    if (stream)
        opj_stream_destroy(stream);
    opj_destroy_codec(codec);
    if (!ok && image)
    {
        opj_image_destroy(image);
        image = nullptr;
    }
    return image;
}

uint8_t ScaledSample(OPJ_INT32 v, double scale)
{
    const double s = v * scale;
    if (s <= 0.)
        return 0;
    if (s >= kFullByte)
        return kFullByte;
    return static_cast<uint8_t>(s);
}

bool IsTintPicture(const TextureData* d)
{
    return d && d->m_pData && d->m_nFormat == Texture::kFormatRGBA8888 && d->m_nWidth >= 0 &&
           d->m_nHeight >= 0 &&
           static_cast<int64_t>(d->m_nLength) >=
               static_cast<int64_t>(d->m_nWidth) * d->m_nHeight * kRgbaBytes;
}

bool TintPicturesMatch(const TextureData* base, const TextureData* mask)
{
    return IsTintPicture(base) && IsTintPicture(mask) && base->m_nWidth == mask->m_nWidth &&
           base->m_nHeight == mask->m_nHeight;
}

void UploadRGBA(int width, int height, const void* pixels)
{
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
}
} // namespace

void* VideoAlloc(unsigned int size)
{
    void* p = Alloc(size);
    if (!p)
        LogFailedCheck();
    return p;
}

void VideoFree(void* p)
{
    Dealloc(p);
}

void SetTexFilter(unsigned int)
{
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

Texture::~Texture()
{
    ReleaseAll();
}

void Texture::ReleaseAll()
{
    if (m_pGLNames && m_nFrameCount > 0)
        glDeleteTextures(m_nFrameCount, m_pGLNames);
    Dealloc(m_pGLNames);
    m_pGLNames = nullptr;
    Dealloc(m_pCPUCopy);
    m_pCPUCopy = nullptr;
    VideoFree(m_pPixels);
    m_pPixels = nullptr;
    Dealloc(m_pPalette);
    m_pPalette = nullptr;
}

void Texture::OnPause()
{
    Dealloc(m_pGLNames);
    m_pGLNames = nullptr;
    m_nFrameCount = 0;
    Unload();
}

void Texture::Unload()
{
    ReleaseAll();
    m_nWidth = 0;
    m_nHeight = 0;
    m_nFormat = 0;
    m_nPaletteSize = 0;
    m_nFrameCount = 0;
    m_nWrapS = 1;
    m_nWrapT = 1;
    m_nPixelFormat = 0;
    m_nByteSize = 0;
    m_nFourth = 0;
    m_nInternalFormat = 0;
    m_nArchiveId = -1;
}

uint32_t Texture::GetGLName(int frame) const
{
    if (!m_pGLNames || m_nFrameCount <= 0)
        return 0;
    if (frame < 0)
        frame = 0;
    else if (frame >= m_nFrameCount)
        frame = m_nFrameCount - 1;
    return m_pGLNames[frame];
}

bool Texture::MakeName()
{
    if (m_pGLNames)
    {
        // A texture loaded again without a pause first: the old name goes.
        if (m_nFrameCount > 0)
            glDeleteTextures(1, m_pGLNames);
        Dealloc(m_pGLNames);
    }
    m_nFrameCount = 1;
    m_pGLNames = static_cast<uint32_t*>(Alloc(sizeof(uint32_t)));
    if (!m_pGLNames)
        return false;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glGenTextures(1, m_pGLNames);
    if (g_pLib3D)
        g_pLib3D->TempBindTexture2D(static_cast<int>(m_pGLNames[0]));
    else
        glBindTexture(GL_TEXTURE_2D, m_pGLNames[0]);
    return true;
}

void Texture::ApplyMipmapChoice(unsigned int flags)
{
    if (flags & kFlagNoMipmaps)
    {
        glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_FALSE);
        SetMaxAnisotropy();
    }
    else
    {
        glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_TRUE);
    }
}

int Texture::Load(BaseFile* file, unsigned int flags)
{
    if (!file)
    {
        LogFailedCheck();
        return -1;
    }
    BindCacheOff cacheOff;
    m_nWidth = file->readUShort() & 0xFFFF;
    m_nHeight = file->readUShort() & 0xFFFF;
    const int format = file->readUShort() & 0xFFFF;
    m_nFormat = format;
    m_nFourth = static_cast<int16_t>(file->readShort());
    if (file->HasShortRead())
    {
        LogFailedCheck();
        return -1;
    }
    int result = -1;
    switch (format)
    {
    case kFormatJpeg2000:
        result = LoadRGBA_JPG(file);
        break;
    case kFormatPvrtcA:
    case kFormatPvrtcB:
        result = LoadPVRTC(file, flags);
        break;
    case kFormatRGBA8888:
        result = LoadRGBA(file, flags);
        break;
    case kFormatEmpty:
        result = 0;
        break;
    default:
        LogFailedCheck();
        break;
    }
    // A texture that did not load binds as 0 and counts no bytes.
    if (result != 0)
        m_nByteSize = 0;
    return result;
}

int Texture::LoadRGBA(BaseFile* file, unsigned int flags)
{
    m_nPaletteSize = -1;
    m_nFrameCount = 1;
    m_pPalette = nullptr;
    m_pPixels = ReadPayload(file, &m_nByteSize);
    if (!m_pPixels)
        return -1;
    // The upload reads width x height x 4 bytes: a shorter payload is refused.
    if (m_nWidth > kMaxSide || m_nHeight > kMaxSide ||
        static_cast<int64_t>(m_nByteSize) < static_cast<int64_t>(m_nWidth) * m_nHeight * kRgbaBytes)
    {
        LogFailedCheck();
        VideoFree(m_pPixels);
        m_pPixels = nullptr;
        return -1;
    }
    m_nInternalFormat = GL_RGBA;
    m_nPixelFormat = GL_RGBA;
    if (!MakeName())
    {
        VideoFree(m_pPixels);
        m_pPixels = nullptr;
        return -2;
    }
    if (NoTextureMipmaps())
        flags |= kFlagNoMipmaps;
    ApplyMipmapChoice(flags);
    SetTexFilter(0);
    UploadRGBA(m_nWidth, m_nHeight, m_pPixels);
    glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_FALSE);
    VideoFree(m_pPixels);
    m_pPixels = nullptr;
    return 0;
}

int Texture::LoadRGBA_JPG(BaseFile* file)
{
    m_nPaletteSize = -1;
    m_nFrameCount = 1;
    m_pPixels = ReadPayload(file, &m_nByteSize);
    if (!m_pPixels)
        return -1;
    opj_image_t* image = nullptr;
    if (m_nWidth > 0 && m_nHeight > 0 && m_nWidth <= kMaxSide && m_nHeight <= kMaxSide)
        image = DecodeJ2k(m_pPixels, static_cast<size_t>(m_nByteSize), m_nWidth, m_nHeight);
    VideoFree(m_pPixels);
    m_pPixels = nullptr;
    if (!image)
    {
        LogFailedCheck();
        return -1;
    }
    const size_t pixels = static_cast<size_t>(m_nWidth) * m_nHeight;
    auto* rgba = static_cast<uint8_t*>(VideoAlloc(static_cast<unsigned>(pixels * kRgbaBytes)));
    if (!rgba)
    {
        opj_image_destroy(image);
        return -1;
    }
    const double scale = kFullByte / (static_cast<double>((uint64_t{1} << image->comps[0].prec) - 1));
    const unsigned comps = image->numcomps;
    bool alpha = false;
    for (int i = 0; i < m_nHeight; ++i)
    {
        // The picture is stored top row first; GL takes the bottom row first.
        const size_t srcRow = static_cast<size_t>(m_nWidth) * (m_nHeight - 1 - i);
        uint8_t* out = rgba + static_cast<size_t>(i) * m_nWidth * kRgbaBytes;
        for (int j = 0; j < m_nWidth; ++j, out += kRgbaBytes)
        {
            const size_t at = srcRow + j;
            for (unsigned c = 0; c < 3; ++c)
                out[c] = c < comps ? ScaledSample(image->comps[c].data[at], scale) : 0;
            out[3] = comps >= 4 ? ScaledSample(image->comps[3].data[at], scale) : kFullByte;
            if (out[3] != kFullByte)
                alpha = true;
        }
    }
    opj_image_destroy(image);
    if (alpha)
        m_nFormat |= kHasAlphaBit;
    m_nInternalFormat = GL_RGBA;
    m_nPixelFormat = GL_RGBA;
    if (!MakeName())
    {
        VideoFree(rgba);
        return -2;
    }
    glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, NoTextureMipmaps() ? GL_FALSE : GL_TRUE);
    SetTexFilter(0);
    UploadRGBA(m_nWidth, m_nHeight, rgba);
    glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_FALSE);
    VideoFree(rgba);
    return 0;
}

int Texture::LoadPVRTC(BaseFile* file, unsigned int)
{
    m_nPaletteSize = -1;
    m_nFrameCount = 1;
    m_pPixels = ReadPayload(file, &m_nByteSize);
    if (!m_pPixels)
        return -1;
    auto refuse = [this]()
    {
        LogFailedCheck();
        VideoFree(m_pPixels);
        m_pPixels = nullptr;
        return -1;
    };
    if (m_nByteSize < kPvrHeaderSize)
        return refuse();
    uint32_t header[kPvrHeaderSize / 4];
    for (int w = 0; w < kPvrHeaderSize / 4; ++w)
        header[w] = WordAt(m_pPixels + w * 4);
    const int type = static_cast<int>(header[kPvrHeaderWordFlags] & 0xFF);
    const uint32_t headerSize = header[kPvrHeaderWordHeaderSize];
    const uint32_t bpp = header[kPvrHeaderWordBpp];
    const bool twoBpp = type == kPvrType2Bpp;
    // The header must describe this record's picture and fit the payload.
    if ((type != kPvrType2Bpp && type != kPvrType4Bpp) ||
        headerSize < static_cast<uint32_t>(kPvrHeaderSize) ||
        headerSize > static_cast<uint32_t>(m_nByteSize) ||
        header[kPvrHeaderWordWidth] != static_cast<uint32_t>(m_nWidth) ||
        header[kPvrHeaderWordHeight] != static_cast<uint32_t>(m_nHeight) || bpp != (twoBpp ? 2u : 4u) ||
        m_nWidth > kMaxSide || m_nHeight > kMaxSide)
        return refuse();
    const uint64_t w = std::max(m_nWidth, twoBpp ? 16 : 8);
    const uint64_t h = std::max(m_nHeight, 8);
    const uint64_t uploadSize = (w * h * bpp + 7) / 8;
    const size_t available = static_cast<size_t>(m_nByteSize) - headerSize;
    if (uploadSize > available || platform::PvrtcDataSize(static_cast<uint32_t>(m_nWidth),
                                                          static_cast<uint32_t>(m_nHeight), twoBpp) == 0)
        return refuse();
    const bool alpha = header[kPvrHeaderWordAlphaMask] != 0;
    if (alpha)
        m_nFormat |= kHasAlphaBit;
    // This driver has no PVRTC: the data is always decoded in software and
    // uploaded as RGBA, never as a compressed image.
    m_nInternalFormat = GL_RGBA;
    m_nPixelFormat = GL_RGBA;
    const size_t pixels = static_cast<size_t>(m_nWidth) * m_nHeight;
    auto* rgba = static_cast<uint8_t*>(VideoAlloc(static_cast<unsigned>(pixels * kRgbaBytes)));
    if (!rgba)
    {
        VideoFree(m_pPixels);
        m_pPixels = nullptr;
        return -3;
    }
    if (platform::PVRTCDecompress(m_pPixels + headerSize, available, twoBpp, static_cast<uint32_t>(m_nWidth),
                                  static_cast<uint32_t>(m_nHeight), rgba) == 0)
    {
        VideoFree(rgba);
        return refuse();
    }
    if (!MakeName())
    {
        VideoFree(rgba);
        VideoFree(m_pPixels);
        m_pPixels = nullptr;
        return -2;
    }
    glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_FALSE);
    SetMaxAnisotropy();
    SetTexFilter(0);
    UploadRGBA(m_nWidth, m_nHeight, rgba);
    VideoFree(rgba);
    VideoFree(m_pPixels);
    m_pPixels = nullptr;
    return 0;
}

int Texture::CalculateOverlayColor(int base, int mask, OVERLAY_COLOR* colours)
{
    const auto b = static_cast<uint32_t>(base);
    const auto m = static_cast<uint32_t>(mask);
    const int mr = m & 0xFF, mg = (m >> 8) & 0xFF, mb = (m >> 16) & 0xFF;
    if ((mr | mg | mb) == 0 || !colours)
        return base;
    int triplet;
    int value;
    if (mr > mg)
    {
        triplet = mb >= mr ? 2 : 1;
        value = mb >= mr ? mb : mr;
    }
    else
    {
        triplet = mb >= mg ? 2 : 0;
        value = mb >= mg ? mb : mg;
    }
    const float x = std::min(static_cast<float>(value) / kFullByte, 1.f);
    uint32_t out = b & 0xFF000000u;
    for (int c = 0; c < 3; ++c)
    {
        const int bc = static_cast<int>((b >> (8 * c)) & 0xFF);
        int v = static_cast<int>(x * colours->rgb[triplet][c] - static_cast<float>(kMaskMid - bc));
        v = std::clamp(v, 0, kFullByte);
        out |= static_cast<uint32_t>(v) << (8 * c);
    }
    return static_cast<int>(out);
}

void Texture::TintPixels(uint32_t* destination, const uint8_t* base, const uint8_t* mask, size_t pixels,
                         OVERLAY_COLOR* colours)
{
    uint32_t lastBase = 0, lastMask = 0, lastOut = 0;
    for (size_t i = 0; i < pixels; ++i)
    {
        const uint32_t b = WordAt(base + i * kRgbaBytes);
        const uint32_t m = WordAt(mask + i * kRgbaBytes);
        if (i == 0 || b != lastBase || m != lastMask)
        {
            lastOut = static_cast<uint32_t>(
                CalculateOverlayColor(static_cast<int>(b), static_cast<int>(m), colours));
            lastBase = b;
            lastMask = m;
        }
        uint8_t* out = reinterpret_cast<uint8_t*>(destination + i);
        for (int c = 0; c < kRgbaBytes; ++c)
            out[c] = static_cast<uint8_t>(lastOut >> (8 * c));
    }
}

int Texture::LoadRGBAColorData(unsigned char* destination, TextureData* base, TextureData* mask,
                               OVERLAY_COLOR* colours, int flags)
{
    BindCacheOff cacheOff;
    if (!destination || !TintPicturesMatch(base, mask) || base->m_nWidth > kMaxSide ||
        base->m_nHeight > kMaxSide)
    {
        LogFailedCheck();
        return -1;
    }
    m_nPaletteSize = -1;
    m_nFrameCount = 1;
    m_nWidth = base->m_nWidth;
    m_nHeight = base->m_nHeight;
    m_nFormat = base->m_nFormat;
    m_nFourth = static_cast<int16_t>(base->m_nFourth);
    m_nInternalFormat = GL_RGBA;
    m_nPixelFormat = GL_RGBA;
    if (!MakeName())
        return -2;
    unsigned loadFlags = static_cast<unsigned>(flags);
    if (NoTextureMipmaps())
        loadFlags |= kFlagNoMipmaps;
    ApplyMipmapChoice(loadFlags);
    SetTexFilter(0);
    const size_t pixels = static_cast<size_t>(m_nWidth) * m_nHeight;
    TintPixels(reinterpret_cast<uint32_t*>(destination), base->m_pData, mask->m_pData, pixels, colours);
    if (gIsOpponentCar)
    {
        const int hw = m_nWidth / 2, hh = m_nHeight / 2;
        auto* half = static_cast<uint8_t*>(
            VideoAlloc(static_cast<unsigned>(static_cast<size_t>(hw) * hh * kRgbaBytes)));
        if (half)
        {
            const size_t stride = static_cast<size_t>(m_nWidth) * kRgbaBytes;
            for (int r = 0; r < hh; ++r)
                for (int c = 0; c < hw; ++c)
                {
                    const uint8_t* s = destination + 2 * r * stride + 2 * c * kRgbaBytes;
                    uint8_t* d = half + (static_cast<size_t>(r) * hw + c) * kRgbaBytes;
                    for (int k = 0; k < kRgbaBytes; ++k)
                        d[k] = static_cast<uint8_t>(
                            (s[k] + s[k + kRgbaBytes] + s[k + stride] + s[k + stride + kRgbaBytes]) >> 2);
                }
            UploadRGBA(hw, hh, half);
            VideoFree(half);
        }
    }
    else
    {
        UploadRGBA(m_nWidth, m_nHeight, destination);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_FALSE);
    return 0;
}

int Texture::ModifyRGBAColorData(unsigned char* destination, TextureData* base, TextureData* mask,
                                 OVERLAY_COLOR* colours, int flags)
{
    if (!m_pGLNames || m_nFrameCount <= 0)
    {
        // Blanked by a context loss or never made: a fresh tinted load.
        const int archiveId = m_nArchiveId;
        Unload();
        m_nArchiveId = archiveId;
        return LoadRGBAColorData(destination, base, mask, colours, flags);
    }
    BindCacheOff cacheOff;
    if (!destination || !TintPicturesMatch(base, mask) || base->m_nWidth != m_nWidth ||
        base->m_nHeight != m_nHeight)
    {
        LogFailedCheck();
        return -1;
    }
    if (g_pLib3D)
        g_pLib3D->TempBindTexture2D(static_cast<int>(m_pGLNames[0]));
    else
        glBindTexture(GL_TEXTURE_2D, m_pGLNames[0]);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    unsigned loadFlags = static_cast<unsigned>(flags);
    if (NoTextureMipmaps())
        loadFlags |= kFlagNoMipmaps;
    ApplyMipmapChoice(loadFlags);
    SetTexFilter(0);
    TintPixels(reinterpret_cast<uint32_t*>(destination), base->m_pData, mask->m_pData,
               static_cast<size_t>(m_nWidth) * m_nHeight, colours);
    UploadRGBA(m_nWidth, m_nHeight, destination);
    glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_FALSE);
    return 0;
}

int Texture::LoadRGBAColor(BaseFile* file, int baseOffset, int maskOffset, OVERLAY_COLOR* colours)
{
    if (!file || baseOffset < 0 || maskOffset < 0)
    {
        LogFailedCheck();
        return -1;
    }
    // One record: header words then the RGBA8888 payload.
    auto readRecord = [file](int offset, TextureData& out)
    {
        if (file->fseek(static_cast<unsigned>(offset)) != 0)
            return false;
        file->ClearShortRead();
        out.m_nWidth = file->readUShort() & 0xFFFF;
        out.m_nHeight = file->readUShort() & 0xFFFF;
        out.m_nFormat = file->readUShort() & 0xFFFF;
        out.m_nFourth = file->readUShort() & 0xFFFF;
        out.m_pData = ReadPayload(file, &out.m_nLength);
        return out.m_pData != nullptr;
    };
    TextureData mask, base;
    if (!readRecord(maskOffset, mask) || !readRecord(baseOffset, base))
        return -1;
    BindCacheOff cacheOff;
    if (!TintPicturesMatch(&base, &mask) || base.m_nWidth > kMaxSide || base.m_nHeight > kMaxSide)
    {
        LogFailedCheck();
        return -1;
    }
    m_nPaletteSize = -1;
    m_nFrameCount = 1;
    m_nWidth = base.m_nWidth;
    m_nHeight = base.m_nHeight;
    m_nFormat = base.m_nFormat;
    m_nFourth = static_cast<int16_t>(base.m_nFourth);
    m_nInternalFormat = GL_RGBA;
    m_nPixelFormat = GL_RGBA;
    if (!MakeName())
        return -2;
    ApplyMipmapChoice(NoTextureMipmaps() ? kFlagNoMipmaps : 0);
    SetTexFilter(0);
    const size_t pixels = static_cast<size_t>(m_nWidth) * m_nHeight;
    std::vector<uint32_t> tinted(pixels);
    TintPixels(tinted.data(), base.m_pData, mask.m_pData, pixels, colours);
    if (pixels > 0)
        std::memcpy(base.m_pData, tinted.data(), pixels * kRgbaBytes);
    UploadRGBA(m_nWidth, m_nHeight, base.m_pData);
    glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_FALSE);
    return 0;
}

void Texture::SetWrapping(_GXTexWrapMode s, _GXTexWrapMode t)
{
    const int ws = s == GX_CLAMP ? 0 : 1;
    const int wt = t == GX_CLAMP ? 0 : 1;
    if (ws == m_nWrapS && wt == m_nWrapT)
        return;
    m_nWrapS = ws;
    m_nWrapT = wt;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, ws ? GL_REPEAT : GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wt ? GL_REPEAT : GL_CLAMP_TO_EDGE);
}

int Texture::getOpenGLFiltering(int filter)
{
    if (filter < 0 || filter >= static_cast<int>(sizeof(kGLFilters) / sizeof(kGLFilters[0])))
        return -1;
    return kGLFilters[filter];
}

void Texture::SetFiltering(_GXTexFilter min, _GXTexFilter mag)
{
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, getOpenGLFiltering(min));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, getOpenGLFiltering(mag));
}

void Texture::ForceFlushToVRam()
{
    if (!g_pLib3D || m_nArchiveId < 0)
        return;
    constexpr int kOffScreen = -2;
    constexpr int kWhite = 0xFFFFFF;
    float uv[8] = {0.f, 0.f, 1.f, 0.f, 0.f, 1.f, 1.f, 1.f};
    g_pLib3D->Set2DTexture(m_nArchiveId, 0);
    g_pLib3D->paint2DModule(kOffScreen, kOffScreen, 1, 1, 0, uv, kWhite);
    g_pLib3D->Flush2D(-1);
}
