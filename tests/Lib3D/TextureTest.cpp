// Texture records of every format uploaded and read back through a framebuffer
// object; refused records; mipmap choice; the car-paint tinting.
#include "Lib3D/Texture.h"
#include "J2kWriter.h"
#include "Lib3D/OverlayColor.h"
#include "Lib3D/TextureData.h"
#include "Lib3D/TexturePayload.h"
#include "PvrtcWriter.h"
#include "RenderCoreFixture.h"
#include "ReusedNames.h"
#include "TextureArchiveWriter.h"
#include "TextureReadback.h"
#include "app/AppLog.h"
#include "game/Memory.h"
#include "game/MemoryFile.h"
#include "platform/pvrtc/PVRTCDecompress.h"
#include "support/LogCapture.h"

#include <GLES/glext.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

using namespace lib3dtest;

namespace
{

std::vector<uint8_t> Pattern(int w, int h, int seed)
{
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < px.size(); ++i)
        px[i] = static_cast<uint8_t>(i * 37 + seed * 11 + 5);
    for (size_t i = 3; i < px.size(); i += 4)
        px[i] = 255;
    return px;
}

// J2K picture from RGBA rows (top row first) with `components` samples a pixel.
tools::J2kPicture J2kFrom(int w, int h, const std::vector<uint8_t>& rgba, unsigned components)
{
    tools::J2kPicture p;
    p.width = w;
    p.height = h;
    p.components = components;
    for (size_t i = 0; i < static_cast<size_t>(w) * h; ++i)
        for (unsigned c = 0; c < components; ++c)
            p.samples.push_back(rgba[i * 4 + c]);
    return p;
}

// Rows reversed: what a JPEG 2000 picture looks like once uploaded.
std::vector<uint8_t> Flipped(int w, int h, const std::vector<uint8_t>& rgba)
{
    std::vector<uint8_t> out(rgba.size());
    const size_t row = static_cast<size_t>(w) * 4;
    for (int y = 0; y < h; ++y)
        std::memcpy(&out[y * row], &rgba[(h - 1 - y) * row], row);
    return out;
}

std::vector<uint8_t> PvrtcLevel(int w, int h, bool twoBpp)
{
    tools::PvrtcWriter writer(w, h, twoBpp);
    for (uint32_t y = 0; y < writer.GridHeight(); ++y)
        for (uint32_t x = 0; x < writer.GridWidth(); ++x)
            writer.SetWord(x, y,
                           {{true, static_cast<uint8_t>(x * 7), 20, 9, 0},
                            {false, 3, static_cast<uint8_t>(y * 3), 12, 5},
                            false,
                            0x9C63A5F0u ^ (x * 0x1111u) ^ (y << 20)});
    return writer.Data();
}

class TextureTest : public RenderCoreTest
{
protected:
    int Load(Texture& tex, const std::vector<uint8_t>& record, unsigned flags = 0)
    {
        MemoryFile file(record);
        return tex.Load(&file, flags);
    }
    testsupport::LogCapture log;
};

struct FormatCase
{
    std::string name;
    std::vector<uint8_t> record;
    int width, height;
    std::vector<uint8_t> expected; // level 0, first uploaded row first
    bool alpha;                    // bit 0x40 of the format word
};

TEST_F(TextureTest, EachFormatUploadsTheExpectedPixels)
{
    const std::vector<uint8_t> rgba = Pattern(4, 2, 1);
    std::vector<uint8_t> withAlpha = Pattern(4, 4, 2);
    withAlpha[4 * 5 + 3] = 254; // one sample below full scale
    const std::vector<uint8_t> j2k3 = tools::WriteJ2k(J2kFrom(4, 2, rgba, 3));
    const std::vector<uint8_t> j2k4 = tools::WriteJ2k(J2kFrom(4, 4, withAlpha, 4));
    ASSERT_FALSE(j2k3.empty());
    ASSERT_FALSE(j2k4.empty());

    // 4-bit samples scale by 255 / 15.
    tools::J2kPicture fourBit;
    fourBit.width = 2;
    fourBit.height = 1;
    fourBit.precision = 4;
    fourBit.samples = {15, 0, 1, 2, 3, 4};
    const std::vector<uint8_t> j2kFourBit = tools::WriteJ2k(fourBit);

    auto decoded = [](int w, int h, bool twoBpp, const std::vector<uint8_t>& data)
    {
        std::vector<uint8_t> out(static_cast<size_t>(w) * h * 4);
        platform::PVRTCDecompress(data.data(), data.size(), twoBpp, w, h, out.data());
        return out;
    };
    const std::vector<uint8_t> pvr4 = PvrtcLevel(8, 16, false);
    const std::vector<uint8_t> pvr2 = PvrtcLevel(16, 8, true);
    const std::vector<uint8_t> pvrSmall = PvrtcLevel(4, 4, false);
    tools::PvrHeader h4{8, 16, false, 0};
    tools::PvrHeader h2{16, 8, true, 0xFF};
    tools::PvrHeader hSmall{4, 4, false, 0};

    const std::vector<FormatCase> cases = {
        {"rgba8888", tools::WriteRGBARecord(4, 2, rgba), 4, 2, rgba, false},
        {"j2k three components", tools::WriteTextureRecord(4, 2, tools::kTexFormatJpeg2000, j2k3), 4, 2,
         Flipped(4, 2, rgba), false},
        {"j2k with alpha", tools::WriteTextureRecord(4, 4, tools::kTexFormatJpeg2000, j2k4), 4, 4,
         Flipped(4, 4, withAlpha), true},
        {"j2k 4-bit samples",
         tools::WriteTextureRecord(2, 1, tools::kTexFormatJpeg2000, j2kFourBit),
         2,
         1,
         {255, 0, 17, 255, 34, 51, 68, 255},
         false},
        {"pvrtc 4 bpp", tools::WriteTextureRecord(8, 16, 5, tools::WritePvrLegacy(h4, pvr4)), 8, 16,
         decoded(8, 16, false, pvr4), false},
        {"pvrtc 2 bpp with alpha", tools::WriteTextureRecord(16, 8, 6, tools::WritePvrLegacy(h2, pvr2)), 16,
         8, decoded(16, 8, true, pvr2), true},
        {"pvrtc 4 x 4", tools::WriteTextureRecord(4, 4, 5, tools::WritePvrLegacy(hSmall, pvrSmall)), 4, 4,
         decoded(4, 4, false, pvrSmall), false},
    };
    for (const FormatCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        core->m_bTexBindCache = 1;
        Texture tex;
        ASSERT_EQ(Load(tex, c.record), 0);
        EXPECT_EQ(core->m_bTexBindCache, 1) << "bind cache switch restored";
        EXPECT_EQ(tex.m_nWidth, c.width);
        EXPECT_EQ(tex.m_nHeight, c.height);
        EXPECT_EQ(tex.HasAlpha(), c.alpha);
        EXPECT_EQ(tex.m_nFrameCount, 1);
        EXPECT_EQ(tex.m_nPaletteSize, -1);
        EXPECT_EQ(tex.m_pPixels, nullptr) << "payload freed";
        ASSERT_NE(tex.GetGLName(0), 0u);
        EXPECT_EQ(ReadTextureLevel(tex.GetGLName(0), c.width, c.height), c.expected);
    }
    EXPECT_FALSE(log.Contains(kLogTag, kFailedCheckText));
}

TEST_F(TextureTest, AnEmptyRecordHasASizeButNoName)
{
    core->m_bTexBindCache = 1;
    Texture tex;
    EXPECT_EQ(Load(tex, tools::WriteEmptyRecord(64, 32)), 0);
    EXPECT_EQ(tex.m_nWidth, 64);
    EXPECT_EQ(tex.m_nHeight, 32);
    EXPECT_EQ(tex.m_pGLNames, nullptr);
    EXPECT_EQ(tex.GetGLName(0), 0u);
    EXPECT_EQ(core->m_bTexBindCache, 1);
}

TEST_F(TextureTest, BadRecordsAreRefusedWithoutAName)
{
    const std::vector<uint8_t> rgba = Pattern(4, 4, 3);
    const std::vector<uint8_t> j2k = tools::WriteJ2k(J2kFrom(4, 4, rgba, 3));
    const std::vector<uint8_t> pvr = PvrtcLevel(8, 8, false);
    auto pvrRecord = [&](tools::PvrHeader h, std::vector<uint8_t> data, int64_t len = -1)
    { return tools::WriteTextureRecord(8, 8, 5, tools::WritePvrLegacy(h, data), 0, len); };
    std::vector<uint8_t> shortPvr = pvr;
    shortPvr.resize(pvr.size() - 8);
    std::vector<uint8_t> truncatedJ2k = j2k;
    truncatedJ2k.resize(j2k.size() / 2);
    std::vector<uint8_t> garbage(64, 0x5A);
    std::vector<uint8_t> pastPayload = pvrRecord({8, 8, false, 0}, pvr);
    pastPayload[12] = 0x00; // header size word (after the 12-byte record header): 4096
    pastPayload[13] = 0x10;
    std::vector<uint8_t> noPayload = tools::WriteRGBARecord(4, 4, rgba);
    noPayload.resize(noPayload.size() - 10);

    struct Case
    {
        const char* name;
        std::vector<uint8_t> record;
    };
    const Case cases[] = {
        {"truncated header", {4, 0, 4, 0, 8}},
        {"unknown format", tools::WriteTextureRecord(4, 4, 7, rgba)},
        {"rgba shorter than w x h x 4", tools::WriteRGBARecord(4, 5, rgba)},
        {"rgba length negative", tools::WriteTextureRecord(4, 4, 8, rgba, 0, 0xFFFFFFF0)},
        {"rgba length far past the record", tools::WriteTextureRecord(4, 4, 8, rgba, 0, 0x7FFFFFFF)},
        {"rgba payload cut off", noPayload},
        {"j2k larger than the record", tools::WriteTextureRecord(2, 4, 4, j2k)},
        {"j2k smaller than the record", tools::WriteTextureRecord(8, 4, 4, j2k)},
        {"j2k truncated", tools::WriteTextureRecord(4, 4, 4, truncatedJ2k)},
        {"j2k garbage", tools::WriteTextureRecord(4, 4, 4, garbage)},
        {"pvr header cut", tools::WriteTextureRecord(8, 8, 5, std::vector<uint8_t>(40, 0))},
        {"pvr header size past payload", pastPayload},
        {"pvr data short", pvrRecord({8, 8, false, 0}, shortPvr)},
        {"pvr size differs from record", pvrRecord({16, 8, false, 0}, pvr)},
        {"pvr bits per pixel wrong", pvrRecord({8, 8, false, 0, 52, 8}, pvr)},
        {"pvr pixel type unknown", pvrRecord({8, 8, false, 0, 52, 0, 26}, pvr)},
        {"pvr not a power of two",
         tools::WriteTextureRecord(6, 8, 5, tools::WritePvrLegacy({6, 8, false, 0}, pvr))},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        log.Clear();
        core->m_bTexBindCache = 1;
        Texture tex;
        EXPECT_NE(Load(tex, c.record), 0);
        EXPECT_EQ(tex.GetGLName(0), 0u);
        EXPECT_EQ(tex.m_pPixels, nullptr);
        EXPECT_EQ(tex.m_nByteSize, 0) << "a refused record keeps no size";
        EXPECT_EQ(core->m_bTexBindCache, 1);
        EXPECT_TRUE(log.Contains(kLogTag, kFailedCheckText));
    }
}

// The payload reader on its own: a length it refuses is never handed back.
TEST(TexturePayloadTest, RefusedLengthsAreZeroedAndWholePayloadsRead)
{
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes; // length word, then payload
        int length;                 // -1: refused
    };
    const auto word = [](uint32_t v)
    {
        return std::vector<uint8_t>{static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8),
                                    static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 24)};
    };
    const auto with = [](std::vector<uint8_t> v, std::initializer_list<uint8_t> tail)
    {
        v.insert(v.end(), tail);
        return v;
    };
    const Case cases[] = {
        {"whole", with(word(4), {1, 2, 3, 4}), 4},
        {"negative", with(word(0xFFFFFFFF), {1, 2, 3, 4}), -1},
        {"past the end", with(word(10), {1, 2, 3, 4}), -1},
        {"above the largest texture", with(word(0x7FFFFFFF), {1, 2, 3, 4}), -1},
        {"cut length", {4, 0}, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        testsupport::LogCapture log;
        MemoryFile file(c.bytes);
        int length = 123;
        uint8_t* payload = ReadPayload(&file, &length);
        if (c.length < 0)
        {
            EXPECT_EQ(payload, nullptr);
            EXPECT_EQ(length, 0);
            EXPECT_EQ(log.Count(kLogTag, kFailedCheckText), 1);
            continue;
        }
        ASSERT_NE(payload, nullptr);
        EXPECT_EQ(length, c.length);
        EXPECT_EQ(std::vector<uint8_t>(payload, payload + length),
                  std::vector<uint8_t>(c.bytes.begin() + 4, c.bytes.end()));
        VideoFree(payload);
    }
}

TEST_F(TextureTest, TheBoundBytesStatisticCountsOnlyLoadedTexturesInSixtyFourBits)
{
    Texture good, refused;
    ASSERT_EQ(Load(good, tools::WriteRGBARecord(2, 2, Pattern(2, 2, 1))), 0);
    // A record that claims the largest positive length and holds 64 bytes.
    ASSERT_NE(Load(refused, tools::WriteTextureRecord(4, 4, 8, Pattern(4, 4, 2), 0, 0x7FFFFFFF)), 0);
    core->m_bTexBindCache = 0; // every bind counts
    Game::ResetTextureSizeCounter();
    for (int bind = 0; bind < 3; ++bind)
        core->EnableTexMap(0, &refused, 0);
    EXPECT_EQ(Game::s_texture_size, 0);
    core->EnableTexMap(0, &good, 0);
    EXPECT_EQ(Game::s_texture_size, 16);

    // Past what 32 bits hold the count goes on.
    Game::s_texture_size = INT32_MAX;
    core->EnableTexMap(0, &good, 0);
    EXPECT_EQ(Game::s_texture_size, int64_t{INT32_MAX} + 16);
    Game::ResetTextureSizeCounter();
    EXPECT_EQ(Game::s_texture_size, 0);
    core->EnableTexMap(0, nullptr, 0); // the core keeps no pointer to the local textures
}

TEST_F(TextureTest, MipmapsFollowTheFlagsAndTheGameSwitch)
{
    const std::vector<uint8_t> rgba = Pattern(4, 4, 4);
    const std::vector<uint8_t> j2k = tools::WriteJ2k(J2kFrom(4, 4, rgba, 3));
    const std::vector<uint8_t> pvr = PvrtcLevel(8, 8, false);
    struct Case
    {
        const char* name;
        std::vector<uint8_t> record;
        unsigned flags;
        bool noMipmapsSwitch;
        bool mipmaps;
        bool maxAnisotropy;
    };
    const Case cases[] = {
        {"rgba", tools::WriteRGBARecord(4, 4, rgba), 0, false, true, false},
        {"rgba flag 4", tools::WriteRGBARecord(4, 4, rgba), 4, false, false, true},
        {"rgba game switch", tools::WriteRGBARecord(4, 4, rgba), 0, true, false, true},
        {"j2k ignores the flags", tools::WriteTextureRecord(4, 4, 4, j2k), 4, false, true, false},
        {"j2k game switch", tools::WriteTextureRecord(4, 4, 4, j2k), 0, true, false, false},
        {"pvrtc never", tools::WriteTextureRecord(8, 8, 5, tools::WritePvrLegacy({8, 8, false, 0}, pvr)), 0,
         false, false, true},
    };
    // The anisotropic path, which the software rasteriser otherwise holds back.
    const uint8_t savedAnisotropy = Lib3D::s_bSoftwareAnisotropy;
    Lib3D::s_bSoftwareAnisotropy = 1;
    Lib3D::m_pSupportedExtensions = nullptr;
    GLfloat maxAniso = 1.f;
    const bool aniso = Lib3D::gltIsExtSupported("GL_EXT_texture_filter_anisotropic");
    EXPECT_TRUE(aniso) << "llvmpipe lists it";
    if (aniso)
        glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &maxAniso);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        game->m_bNoTextureMipmaps = c.noMipmapsSwitch ? 1 : 0;
        Texture tex;
        ASSERT_EQ(Load(tex, c.record, c.flags), 0);
        const int w = tex.m_nWidth / 2, h = tex.m_nHeight / 2;
        EXPECT_EQ(!ReadTextureLevel(tex.GetGLName(0), w, h, 1).empty(), c.mipmaps);
        glBindTexture(GL_TEXTURE_2D, tex.GetGLName(0));
        GLint generate = -1, minFilter = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, &generate);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
        EXPECT_EQ(generate, GL_FALSE) << "switched off after the upload";
        EXPECT_EQ(minFilter, GL_LINEAR);
        if (aniso)
        {
            GLfloat a = 0.f;
            glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, &a);
            EXPECT_EQ(a, c.maxAnisotropy ? maxAniso : 1.f);
        }
    }
    game->m_bNoTextureMipmaps = 0;
    Lib3D::s_bSoftwareAnisotropy = savedAnisotropy;
    Lib3D::m_pSupportedExtensions = nullptr;

    // Held back, a texture without mipmaps samples without anisotropy.
    Texture plain;
    ASSERT_EQ(Load(plain, tools::WriteRGBARecord(4, 4, rgba), 4), 0);
    glBindTexture(GL_TEXTURE_2D, plain.GetGLName(0));
    GLfloat a = 0.f;
    glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, &a);
    EXPECT_EQ(a, 1.f);
}

TEST_F(TextureTest, WrapAndFilterReachTheBoundTexture)
{
    Texture tex;
    ASSERT_EQ(Load(tex, tools::WriteRGBARecord(2, 2, Pattern(2, 2, 5))), 0);
    glBindTexture(GL_TEXTURE_2D, tex.GetGLName(0));
    tex.SetWrapping(GX_CLAMP, GX_REPEAT);
    GLint s = 0, t = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &s);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &t);
    EXPECT_EQ(s, GL_CLAMP_TO_EDGE);
    EXPECT_EQ(t, GL_REPEAT);
    EXPECT_EQ(tex.m_nWrapS, 0);
    EXPECT_EQ(tex.m_nWrapT, 1);

    const int filters[] = {GL_NEAREST,
                           GL_LINEAR,
                           GL_NEAREST_MIPMAP_NEAREST,
                           GL_LINEAR_MIPMAP_NEAREST,
                           GL_NEAREST_MIPMAP_LINEAR,
                           GL_LINEAR_MIPMAP_LINEAR,
                           -1};
    for (int f = 0; f < 7; ++f)
        EXPECT_EQ(Texture::getOpenGLFiltering(f), filters[f]);
    tex.SetFiltering(GX_NEAR_MIP_LIN, GX_NEAR);
    GLint minF = 0, magF = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minF);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magF);
    EXPECT_EQ(minF, GL_NEAREST_MIPMAP_LINEAR);
    EXPECT_EQ(magF, GL_NEAREST);
}

TEST_F(TextureTest, UnloadAndPauseBlankTheTextureAndDeleteOnlyInTheirOwnContext)
{
    Texture tex;
    ASSERT_EQ(Load(tex, tools::WriteRGBARecord(2, 2, Pattern(2, 2, 6))), 0);
    tex.m_nArchiveId = 77;
    const GLuint name = tex.GetGLName(0);
    tex.Unload(); // in the context that made the name
    EXPECT_EQ(glIsTexture(name), GL_FALSE);
    EXPECT_EQ(tex.m_pGLNames, nullptr);
    EXPECT_EQ(tex.m_nWidth, 0);
    EXPECT_EQ(tex.m_nArchiveId, -1);
    EXPECT_EQ(tex.m_nWrapS, 1);
    // Loaded again into the same object.
    ASSERT_EQ(Load(tex, tools::WriteRGBARecord(2, 2, Pattern(2, 2, 6))), 0);
    EXPECT_EQ(ReadTextureLevel(tex.GetGLName(0), 2, 2), Pattern(2, 2, 6));

    // After a context loss the new context gives the number to another texture
    // first: the pause forgets the lost name and leaves that texture alone.
    const GLuint lost = tex.GetGLName(0);
    ASSERT_TRUE(egl->Recreate());
    core->InvaliadateRenderState();
    const std::vector<GLuint> others = MakeTexturesReusing({lost}, Pattern(2, 2, 9));
    ASSERT_TRUE(Covers(others, {lost}));
    core->InvaliadateRenderState();
    tex.OnPause();
    EXPECT_EQ(tex.GetGLName(0), 0u);
    EXPECT_EQ(tex.m_nWidth, 0);
    EXPECT_EQ(ReadTextureLevel(lost, 2, 2), Pattern(2, 2, 9));
    glDeleteTextures(static_cast<GLsizei>(others.size()), others.data());
}

uint32_t Word(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    return r | g << 8 | b << 16 | static_cast<uint32_t>(a) << 24;
}

TEST(OverlayColorTest, PixelRuleAsATable)
{
    OVERLAY_COLOR colours;
    const uint8_t triplets[3][3] = {{10, 20, 30}, {100, 150, 200}, {250, 60, 128}};
    std::memcpy(colours.rgb, triplets, sizeof(triplets));
    struct Case
    {
        const char* name;
        uint32_t base, mask, expected;
    };
    const Case cases[] = {
        {"black mask keeps the base", Word(1, 2, 3, 4), Word(0, 0, 0, 200), Word(1, 2, 3, 4)},
        {"grey mask: blue wins ties", Word(128, 128, 128, 9), Word(255, 255, 255, 0), Word(250, 60, 128, 9)},
        {"red = green: green", Word(128, 128, 128, 9), Word(255, 255, 10, 0), Word(10, 20, 30, 9)},
        {"red dominates", Word(128, 128, 128, 7), Word(255, 3, 2, 0), Word(100, 150, 200, 7)},
        {"blue over red", Word(128, 128, 128, 7), Word(200, 0, 200, 0), Word(196, 47, 100, 7)},
        {"base 0 clamps at 0", Word(0, 0, 0, 1), Word(255, 0, 0, 0), Word(0, 22, 72, 1)},
        {"base 255 clamps at 255", Word(255, 255, 255, 1), Word(255, 0, 0, 0), Word(227, 255, 255, 1)},
        {"half strength green", Word(128, 128, 128, 0), Word(0, 102, 0, 0), Word(4, 8, 12, 0)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(static_cast<uint32_t>(Texture::CalculateOverlayColor(static_cast<int>(c.base),
                                                                       static_cast<int>(c.mask), &colours)),
                  c.expected)
            << c.name;
}

// An RGBA8888 picture as the texture library copies it.
void FillData(TextureData& d, int w, int h, const std::vector<uint8_t>& rgba, int format = 8)
{
    d.m_nWidth = w;
    d.m_nHeight = h;
    d.m_nFormat = format;
    d.m_nLength = static_cast<int>(rgba.size());
    d.m_pData = static_cast<unsigned char*>(Alloc(rgba.size()));
    std::memcpy(d.m_pData, rgba.data(), rgba.size());
}

TEST_F(TextureTest, TintingCasesAsATable)
{
    OVERLAY_COLOR colours;
    colours.rgb[1][0] = 200;
    colours.rgb[1][1] = 40;
    colours.rgb[1][2] = 0;
    // 4 x 2 base pictures; the mask tints the right half with triplet 1.
    std::vector<uint8_t> base(4 * 2 * 4), mask(4 * 2 * 4, 0);
    for (int i = 0; i < 8; ++i)
    {
        base[i * 4 + 0] = static_cast<uint8_t>(100 + i * 4);
        base[i * 4 + 1] = static_cast<uint8_t>(128 + i);
        base[i * 4 + 2] = 60;
        base[i * 4 + 3] = 255;
        if (i % 4 >= 2)
            mask[i * 4] = 255;
    }
    std::vector<uint8_t> tinted(base.size());
    for (int i = 0; i < 8; ++i)
    {
        uint32_t b, m;
        std::memcpy(&b, &base[i * 4], 4);
        std::memcpy(&m, &mask[i * 4], 4);
        const uint32_t t = static_cast<uint32_t>(
            Texture::CalculateOverlayColor(static_cast<int>(b), static_cast<int>(m), &colours));
        std::memcpy(&tinted[i * 4], &t, 4);
    }
    // Half size: each byte the mean of a 2 x 2 block (shifted right by 2).
    std::vector<uint8_t> half(2 * 1 * 4);
    for (int c = 0; c < 2; ++c)
        for (int k = 0; k < 4; ++k)
            half[c * 4 + k] =
                static_cast<uint8_t>((tinted[(2 * c) * 4 + k] + tinted[(2 * c + 1) * 4 + k] +
                                      tinted[(4 + 2 * c) * 4 + k] + tinted[(4 + 2 * c + 1) * 4 + k]) >>
                                     2);
    struct Case
    {
        const char* name;
        int baseW, baseH, baseFormat, maskW, maskFormat;
        bool opponent;
        int result;
        int uploadW, uploadH;
    };
    const Case cases[] = {
        {"player car full size", 4, 2, 8, 4, 8, false, 0, 4, 2},
        {"opponent car half size", 4, 2, 8, 4, 8, true, 0, 2, 1},
        {"mask of another size", 4, 2, 8, 2, 8, false, -1, 0, 0},
        {"base not rgba8888", 4, 2, 4, 4, 8, false, -1, 0, 0},
        {"mask not rgba8888", 4, 2, 8, 4, 5, false, -1, 0, 0},
        {"base shorter than its size", 4, 4, 8, 4, 8, false, -1, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TextureData b, m;
        FillData(b, c.baseW, c.baseH, base, c.baseFormat);
        std::vector<uint8_t> maskBytes(static_cast<size_t>(c.maskW) * 2 * 4, 0);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < c.maskW; ++x)
                std::memcpy(&maskBytes[(y * c.maskW + x) * 4], &mask[(y * 4 + std::min(x, 3)) * 4], 4);
        FillData(m, c.maskW, c.baseH == 4 ? 4 : 2, c.maskW == 4 && c.baseH != 4 ? mask : maskBytes,
                 c.maskFormat);
        std::vector<uint8_t> destination(static_cast<size_t>(c.baseW) * c.baseH * 4, 0xEE);
        gIsOpponentCar = c.opponent;
        Texture tex;
        EXPECT_EQ(tex.LoadRGBAColorData(destination.data(), &b, &m, &colours, 4), c.result);
        gIsOpponentCar = false;
        if (c.result != 0)
        {
            EXPECT_EQ(tex.GetGLName(0), 0u);
            continue;
        }
        EXPECT_EQ(tex.m_nWidth, 4);
        EXPECT_EQ(tex.m_nHeight, 2);
        EXPECT_EQ(destination, tinted);
        EXPECT_EQ(ReadTextureLevel(tex.GetGLName(0), c.uploadW, c.uploadH), c.opponent ? half : tinted);

        // Re-tinting with other colours goes into the same name at full size.
        OVERLAY_COLOR other;
        other.rgb[1][0] = 17;
        const GLuint name = tex.GetGLName(0);
        EXPECT_EQ(tex.ModifyRGBAColorData(destination.data(), &b, &m, &other, 4), 0);
        EXPECT_EQ(tex.GetGLName(0), name);
        const std::vector<uint8_t> got = ReadTextureLevel(name, 4, 2);
        EXPECT_EQ(got, destination);
        // Another size than the texture's is refused.
        TextureData small, smallMask;
        FillData(small, 2, 2, std::vector<uint8_t>(16, 1));
        FillData(smallMask, 2, 2, std::vector<uint8_t>(16, 1));
        EXPECT_EQ(tex.ModifyRGBAColorData(destination.data(), &small, &smallMask, &other, 4), -1);
        // A blanked texture gets a fresh load.
        tex.OnPause();
        EXPECT_EQ(tex.ModifyRGBAColorData(destination.data(), &b, &m, &colours, 4), 0);
        EXPECT_NE(tex.GetGLName(0), 0u);
        EXPECT_EQ(ReadTextureLevel(tex.GetGLName(0), 4, 2), tinted);
    }
}

TEST_F(TextureTest, TintingFromRecordsOfAFile)
{
    OVERLAY_COLOR colours;
    colours.rgb[0][1] = 255;
    const std::vector<uint8_t> base = Pattern(2, 2, 7);
    std::vector<uint8_t> mask(16, 0);
    mask[1] = 255; // pixel 0 green-tinted
    std::vector<uint8_t> file = tools::WriteRGBARecord(2, 2, mask);
    const int baseOffset = static_cast<int>(file.size());
    const std::vector<uint8_t> baseRecord = tools::WriteRGBARecord(2, 2, base);
    file.insert(file.end(), baseRecord.begin(), baseRecord.end());
    MemoryFile mem(file);
    Texture tex;
    ASSERT_EQ(tex.LoadRGBAColor(&mem, baseOffset, 0, &colours), 0);
    std::vector<uint8_t> want = base;
    uint32_t b, m = 0xFF00;
    std::memcpy(&b, base.data(), 4);
    const uint32_t t = static_cast<uint32_t>(
        Texture::CalculateOverlayColor(static_cast<int>(b), static_cast<int>(m), &colours));
    std::memcpy(want.data(), &t, 4);
    EXPECT_EQ(ReadTextureLevel(tex.GetGLName(0), 2, 2), want);
    MemoryFile cut(std::vector<uint8_t>(file.begin(), file.end() - 3));
    Texture bad;
    EXPECT_EQ(bad.LoadRGBAColor(&cut, baseOffset, 0, &colours), -1);
    EXPECT_EQ(bad.GetGLName(0), 0u);
}

} // namespace
