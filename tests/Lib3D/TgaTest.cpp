// TGA pictures: the reader's refusals, the writer's bytes, textures made by
// LoadTGA and read back, and screenshots of the pbuffer.
#include "Lib3D/LibEffects.h"
#include "Lib3D/TextureImage.h"
#include "Lib3D/TgaCodec.h"
#include "RenderCoreFixture.h"
#include "TextureReadback.h"
#include "TgaWriter.h"
#include "app/AppLog.h"
#include "game/MemoryFile.h"
#include "support/LogCapture.h"
#include "support/TempFolders.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace lib3dtest;

namespace
{

// R G B A pixels, bottom row first, every byte different from its neighbours.
std::vector<uint8_t> Pattern(int w, int h)
{
    // Widening w before the multiplication keeps the byte count out of int arithmetic.
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    // Pixel 0 is 11, 48, 85, 122. Because 37 is odd, values repeat only after 256 bytes, so a
    // swapped channel or row shows up in a comparison.
    for (size_t i = 0; i < px.size(); ++i)
        px[i] = static_cast<uint8_t>(i * 37 + 11);
    return px;
}

// Keeps bytes 0 to 2 of each group of four, so 24 bytes become 18. The size must be a multiple of
// 4, or the last copy would run past the end.
std::vector<uint8_t> DropAlpha(const std::vector<uint8_t>& rgba)
{
    std::vector<uint8_t> rgb;
    for (size_t i = 0; i < rgba.size(); i += 4)
        rgb.insert(rgb.end(), rgba.begin() + static_cast<long>(i), rgba.begin() + static_cast<long>(i) + 3);
    return rgb;
}

// Runs the reader over bytes in memory, so a test can hand it a damaged picture without touching
// the disk.
bool ReadTga(const std::vector<uint8_t>& bytes, TextureImage& image)
{
    MemoryFile file(bytes);
    return TgaCodec::Read(file, image);
}

TEST(TgaCodecTest, ReadsBothDepthsAndBothOrigins)
{
    constexpr int w = 3, h = 2; // odd rows: 9 bytes at 24 bits
    const std::vector<uint8_t> rgba = Pattern(w, h);
    // One image serves all four reads, so a successful read must replace what the previous one
    // left there.
    TextureImage image;

    ASSERT_TRUE(ReadTga(tools::WriteTga(tools::TgaFromRgba(w, h, rgba, 32)), image));
    EXPECT_EQ(image.width, 3u);
    EXPECT_EQ(image.height, 2u);
    EXPECT_EQ(image.bpp, 32u);
    EXPECT_EQ(image.imageData, rgba);

    ASSERT_TRUE(ReadTga(tools::WriteTga(tools::TgaFromRgba(w, h, rgba, 24)), image));
    EXPECT_EQ(image.bpp, 24u);
    EXPECT_EQ(image.imageData, DropAlpha(rgba));

    // Top row stored first: turned over so that the bottom row comes first.
    tools::TgaPicture top = tools::TgaFromRgba(w, h, rgba, 32);
    // A row is 12 bytes and there are just two rows, so moving the first 12 bytes behind the rest
    // turns the picture over. A taller picture would need a row by row swap.
    const size_t row = w * 4;
    std::vector<uint8_t> swapped(top.pixels.begin() + static_cast<long>(row), top.pixels.end());
    swapped.insert(swapped.end(), top.pixels.begin(), top.pixels.begin() + static_cast<long>(row));
    top.pixels = swapped;
    top.descriptor = 8 | TgaCodec::kDescriptorTopOrigin;
    ASSERT_TRUE(ReadTga(tools::WriteTga(top), image));
    EXPECT_EQ(image.imageData, rgba);

    // A 32-bit picture that does not count its alpha bits still reads.
    tools::TgaPicture noAlphaBits = tools::TgaFromRgba(w, h, rgba, 32);
    noAlphaBits.descriptor = 0;
    ASSERT_TRUE(ReadTga(tools::WriteTga(noAlphaBits), image));
    EXPECT_EQ(image.imageData, rgba);
}

// Each case spoils a good 2 x 2 picture of 32 bits, and the reader must refuse it and also clear
// the caller's image.
TEST(TgaCodecTest, RefusesOtherPicturesAndCutOrHugeHeaders)
{
    const tools::TgaPicture good = tools::TgaFromRgba(2, 2, Pattern(2, 2), 32);
    struct Case
    {
        const char* what;
        tools::TgaPicture picture;
        size_t cut; // bytes dropped from the end
    };
    std::vector<Case> cases;
    // Changes a copy of the good picture, so the cases don't build on each other. The cut is
    // applied later, to the finished bytes.
    auto add = [&](const char* what, auto change, size_t cut = 0)
    {
        tools::TgaPicture p = good;
        change(p);
        cases.push_back({what, p, cut});
    };
    add("run-length coded", [](tools::TgaPicture& p) { p.imageType = 10; });
    add("16 bits a pixel", [](tools::TgaPicture& p) { p.bitsPerPixel = 16; });
    add("8 bits a pixel", [](tools::TgaPicture& p) { p.bitsPerPixel = 8; });
    add("image id", [](tools::TgaPicture& p) { p.idLength = 1; });
    add("colour map", [](tools::TgaPicture& p) { p.colourMapType = 1; });
    add("zero width", [](tools::TgaPicture& p) { p.width = 0; });
    add("zero height", [](tools::TgaPicture& p) { p.height = 0; });
    // At 4 bytes a pixel this claims 17,179,344,900 bytes, more than 32 bits can hold, so a
    // wrapped size could look small enough to accept.
    add("65535 x 65535", [](tools::TgaPicture& p) { p.width = p.height = 0xFFFF; });
    // The header claims 67,108,864 pixel bytes while the picture still carries those of a 2 x 2
    // one.
    add("4096 x 4096 without its pixels", [](tools::TgaPicture& p) { p.width = p.height = 4096; });
    add("24 bits with alpha bits",
        [](tools::TgaPicture& p)
        {
            // Both fields must change, since 8 alpha bits are right for the 32-bit original. At 24
            // bits the pixels need only 12 bytes, so missing data is not the reason for the
            // refusal.
            p.bitsPerPixel = 24;
            p.descriptor = 8;
        });
    // The 8 stays in place so that the added flag is the only thing wrong with the descriptor.
    add("right to left", [](tools::TgaPicture& p) { p.descriptor = 8 | 0x10; });
    add("interleaved", [](tools::TgaPicture& p) { p.descriptor = 8 | 0x40; });
    add(
        "one pixel byte short", [](tools::TgaPicture&) {}, 1);
    add("header only", [](tools::TgaPicture& p) { p.pixels.clear(); });
    add(
        "cut header", [](tools::TgaPicture& p) { p.pixels.clear(); }, 7);

    for (const Case& c : cases)
    {
        std::vector<uint8_t> bytes = tools::WriteTga(c.picture);
        // The subtraction is unsigned, so a cut must not exceed the file size. The largest one
        // drops 7 bytes of a bare 18-byte header and leaves 11.
        bytes.resize(bytes.size() - c.cut);
        TextureImage image;
        image.width = 9; // refused pictures leave nothing behind
        EXPECT_FALSE(ReadTga(bytes, image)) << c.what;
        EXPECT_TRUE(image.imageData.empty()) << c.what;
        EXPECT_EQ(image.width, 0u) << c.what;
    }
    // A file of no bytes at all has to fail as well, before any header field can be used.
    TextureImage empty;
    EXPECT_FALSE(ReadTga({}, empty));
}

TEST(TgaCodecTest, WritesBgraWithEightAlphaBitsAndReadsItBack)
{
    testsupport::TempFolders folders;
    const std::string path = folders.SavePath("picture.tga");
    const std::vector<uint8_t> rgba = Pattern(5, 3);
    ASSERT_TRUE(TgaCodec::Write32(path.c_str(), rgba.data(), 5, 3));
    const std::vector<uint8_t> bytes = testsupport::TempFolders::ReadFile(path);
    // 18 header bytes and 5 * 3 * 4 = 60 pixel bytes make 78. The assertion stops the test before
    // the indexing below could leave a short file.
    ASSERT_EQ(bytes.size(), TgaCodec::kHeaderBytes + rgba.size());
    const std::vector<uint8_t> header(bytes.begin(), bytes.begin() + TgaCodec::kHeaderBytes);
    // Width and height are stored low byte first: 5, 0 and 3, 0. The last two bytes are 32 bits a
    // pixel and 8 alpha bits with the origin at the bottom.
    const std::vector<uint8_t> expected = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5, 0, 3, 0, 32, 8};
    EXPECT_EQ(header, expected);
    // The first pixel 11, 48, 85, 122 is stored as 85, 48, 11, 122. Green keeps its place and is
    // covered by the read-back at the end.
    EXPECT_EQ(bytes[18], rgba[2]); // blue first
    EXPECT_EQ(bytes[20], rgba[0]);
    EXPECT_EQ(bytes[21], rgba[3]);
    TextureImage image;
    ASSERT_TRUE(ReadTga(bytes, image));
    EXPECT_EQ(image.imageData, rgba);
}

TEST(TgaCodecTest, FailedWriteKeepsTheOldFile)
{
    testsupport::LogCapture log;
    testsupport::TempFolders folders;
    const std::vector<uint8_t> rgba = Pattern(2, 2);
    const std::string missingFolder = folders.SavePath("no/such/folder/picture.tga");
    EXPECT_FALSE(TgaCodec::Write32(missingFolder.c_str(), rgba.data(), 2, 2));
    EXPECT_FALSE(testsupport::TempFolders::Exists(missingFolder));
    EXPECT_TRUE(log.Contains(kLogTag, "TGA not written"));

    // Three known bytes stand in for an earlier picture. Bad arguments must be refused before the
    // file is opened for writing, or these bytes would be lost.
    folders.WriteSave("old.tga", {1, 2, 3});
    const std::string old = folders.SavePath("old.tga");
    EXPECT_FALSE(TgaCodec::Write32(old.c_str(), rgba.data(), 0, 2));
    // The buffer holds only 16 bytes, so the side limit has to be checked before any pixel is
    // read.
    EXPECT_FALSE(TgaCodec::Write32(old.c_str(), rgba.data(), TgaCodec::kMaxSide + 1, 1));
    EXPECT_FALSE(TgaCodec::Write32(old.c_str(), nullptr, 2, 2));
    EXPECT_EQ(testsupport::TempFolders::ReadFile(old), (std::vector<uint8_t>{1, 2, 3}));
}

// --- with a context ---

class TgaGLTest : public RenderCoreTest
{
protected:
    // GoogleTest builds a new fixture object for each test, so the tests do not share this member.
    testsupport::TempFolders folders;
};

TEST_F(TgaGLTest, LoadTgaMakesTheTextureOfEitherDepth)
{
    // At 24 bits a row is 9 bytes, not a multiple of GL's default unpack alignment of 4, so an
    // upload that ignored this would skew the second row.
    constexpr int w = 3, h = 2;
    const std::vector<uint8_t> rgba = Pattern(w, h);
    for (uint8_t bpp : {uint8_t{32}, uint8_t{24}})
    {
        // The second pass overwrites the same name, which leaves the 24-bit file for the absolute
        // path load after the loop.
        folders.WriteAsset("pic.tga", tools::WriteTga(tools::TgaFromRgba(w, h, rgba, bpp)));
        TextureImage image;
        ASSERT_EQ(LibEffects::LoadTGA(&image, "pic.tga"), 1) << int(bpp); // in the asset folder
        ASSERT_NE(image.texID, 0u);
        EXPECT_EQ(image.type, bpp == 32 ? static_cast<unsigned>(GL_RGBA) : static_cast<unsigned>(GL_RGB));
        std::vector<uint8_t> back = ReadTextureLevel(image.texID, w, h);
        ASSERT_EQ(back.size(), rgba.size());
        // The read-back has four bytes a pixel at either depth, so only the alpha bytes, at 3, 7,
        // 11 and so on, need replacing before the comparison.
        if (bpp == 24)
        {
            for (size_t i = 3; i < back.size(); i += 4)
                back[i] = rgba[i]; // an RGB texture reads back opaque
        }
        EXPECT_EQ(back, rgba) << int(bpp);
        // GL's default minifying filter needs mipmaps, and a texture with only its base level
        // would not be complete under it.
        GLint filter = 0;
        glBindTexture(GL_TEXTURE_2D, image.texID);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
        EXPECT_EQ(filter, GL_LINEAR);
        GLuint name = image.texID;
        glDeleteTextures(1, &name);
    }
    // Absolute paths are taken as given.
    TextureImage image;
    EXPECT_EQ(LibEffects::LoadTGA(&image, folders.AssetPath("pic.tga").c_str()), 1);
    GLuint name = image.texID;
    glDeleteTextures(1, &name);
}

TEST_F(TgaGLTest, LoadTgaFailsWithoutATexture)
{
    testsupport::LogCapture log;
    tools::TgaPicture rle = tools::TgaFromRgba(2, 2, Pattern(2, 2), 32);
    rle.imageType = 10;
    folders.WriteAsset("rle.tga", tools::WriteTga(rle));
    // Taken before the failing loads and compared after them, so a failure may not leave another
    // texture bound.
    const GLint before = Integer(GL_TEXTURE_BINDING_2D);
    // One file exists but is refused by the reader, the other cannot be opened. Both must end in
    // the same clean failure.
    for (const char* name : {"rle.tga", "missing.tga"})
    {
        TextureImage image;
        EXPECT_EQ(LibEffects::LoadTGA(&image, name), 0) << name;
        EXPECT_EQ(image.texID, 0u);
        EXPECT_TRUE(image.imageData.empty());
    }
    EXPECT_EQ(LibEffects::LoadTGA(nullptr, "rle.tga"), 0);
    EXPECT_EQ(Integer(GL_TEXTURE_BINDING_2D), before);
    EXPECT_TRUE(log.Contains(kLogTag, "TGA not loaded"));
}

TEST_F(TgaGLTest, TakeScreenShotWritesTheViewport)
{
    glClearColor(0.f, 0.f, 1.f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT);
    // glClear ignores the viewport but obeys the scissor box, which is how a single pixel gets its
    // own colour.
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 1, 1); // bottom-left pixel red
    glClearColor(1.f, 0.f, 0.f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, kScreenW, kScreenH);

    // Success is 0 here, while LoadTGA answers 1 for success.
    ASSERT_EQ(LibEffects::TakeScreenShot("shot.tga"), 0); // in the save folder
    const std::vector<uint8_t> bytes = testsupport::TempFolders::ReadFile(folders.SavePath("shot.tga"));
    ASSERT_EQ(bytes.size(), 18u + kScreenW * kScreenH * 4u);
    TextureImage image;
    ASSERT_TRUE(ReadTga(bytes, image));
    EXPECT_EQ(image.width, static_cast<unsigned>(kScreenW));
    EXPECT_EQ(image.height, static_cast<unsigned>(kScreenH));
    EXPECT_EQ(image.imageData, egl->ReadRGBA());
    EXPECT_EQ(image.imageData[0], 255); // the red pixel comes first
    EXPECT_EQ(image.imageData[2], 0);
    // Byte 6 is the blue of the second pixel: 4 bytes for the first, then offset 2.
    EXPECT_EQ(image.imageData[6], 255); // its neighbour is blue

    // A part of the screen: the viewport's rectangle only.
    glViewport(0, 0, 2, 1);
    ASSERT_EQ(LibEffects::TakeScreenShot(folders.SavePath("part.tga").c_str()), 0);
    ASSERT_TRUE(ReadTga(testsupport::TempFolders::ReadFile(folders.SavePath("part.tga")), image));
    EXPECT_EQ(image.imageData, (std::vector<uint8_t>{255, 0, 0, 255, 0, 0, 255, 255}));
}

TEST_F(TgaGLTest, TakeScreenShotFailuresAnswerOne)
{
    testsupport::LogCapture log;
    // A usable viewport makes the path the only cause of the first two failures. The empty
    // viewport set later is then the only cause of the third.
    glViewport(0, 0, kScreenW, kScreenH);
    EXPECT_EQ(LibEffects::TakeScreenShot(folders.SavePath("no/folder/shot.tga").c_str()), 1);
    EXPECT_EQ(LibEffects::TakeScreenShot(nullptr), 1);
    glViewport(0, 0, 0, 0);
    EXPECT_EQ(LibEffects::TakeScreenShot("empty.tga"), 1);
    // A screenshot without pixels must not leave an empty file behind.
    EXPECT_FALSE(testsupport::TempFolders::Exists(folders.SavePath("empty.tga")));
    EXPECT_TRUE(log.Contains(kLogTag, "TGA not written"));
}

} // namespace
