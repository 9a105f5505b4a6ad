// The texture library over ".ba4" archives written into a fresh asset folder:
// indexing, reference counts through load, free, pause and resume, the preload
// set, flush marks, tinted entries and raw record copies.
#include "Lib3D/TexturesLibrary.h"
#include "Lib3D/OverlayColor.h"
#include "Lib3D/Texture.h"
#include "Lib3D/TextureData.h"
#include "Lib3D/TextureDesc.h"
#include "DamagedArchiveCase.h"
#include "RenderCoreFixture.h"
#include "ReusedNames.h"
#include "TextureArchiveWriter.h"
#include "TextureReadback.h"
#include "app/AppLog.h"
#include "support/LogCapture.h"
#include "support/TempFolders.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

using namespace lib3dtest;

namespace
{

std::vector<uint8_t> Solid(int w, int h, uint8_t r, uint8_t g, uint8_t b)
{
    std::vector<uint8_t> px;
    for (int i = 0; i < w * h; ++i)
        px.insert(px.end(), {r, g, b, 255});
    return px;
}

class TexturesLibraryTest : public RenderCoreTest
{
protected:
    void SetUp() override
    {
        RenderCoreTest::SetUp();
        folders = std::make_unique<testsupport::TempFolders>();
    }
    void TearDown() override
    {
        g_pTexLib = nullptr;
        lib.reset();
        folders.reset();
        RenderCoreTest::TearDown();
    }

    // "a.ba4": ids 100 (red), 101 (green), 102 (empty); "b.ba4": one table entry
    // only; "c.ba4": id 101 again (blue), id 103 a record that does not load.
    void WriteStandardArchives()
    {
        folders->WriteAsset(
            "a.ba4",
            tools::WriteBa4Archive({100, 101, 102}, {tools::WriteRGBARecord(2, 2, Solid(2, 2, 255, 0, 0)),
                                                     tools::WriteRGBARecord(2, 2, Solid(2, 2, 0, 255, 0)),
                                                     tools::WriteEmptyRecord(8, 8)}));
        folders->WriteAsset("b.ba4", tools::WriteBa4Archive({}, {}));
        folders->WriteAsset(
            "c.ba4", tools::WriteBa4Archive({101, 103}, {tools::WriteRGBARecord(2, 2, Solid(2, 2, 0, 0, 255)),
                                                         tools::WriteTextureRecord(2, 2, 99, {1, 2, 3})}));
        folders->WriteAsset("other.ba5", {1, 0, 0, 0});
    }

    void StartLibrary()
    {
        lib = std::make_unique<TexturesLibrary>();
        g_pTexLib = lib.get(); // the 2D batch finds the textures through it
        ASSERT_EQ(lib->Init(), 0);
    }

    std::vector<uint8_t> Pixels(int id)
    {
        Texture** slot = lib->GetTextureType(static_cast<unsigned short>(id));
        if (!slot || !*slot)
            return {};
        return ReadTextureLevel((*slot)->GetGLName(0), (*slot)->m_nWidth, (*slot)->m_nHeight);
    }

    std::unique_ptr<testsupport::TempFolders> folders;
    std::unique_ptr<TexturesLibrary> lib;
    testsupport::LogCapture log;
};

TEST_F(TexturesLibraryTest, IndexesEveryArchiveInNameOrder)
{
    WriteStandardArchives();
    // An archive with a count of 0 and one whose table runs past its end add nothing.
    folders->WriteAsset("d.ba4", tools::WriteBa4Raw(0, {}, {}, {}));
    folders->WriteAsset("e.ba4", tools::WriteBa4Raw(9, {0, 0}, {500, 501}, {}));
    StartLibrary();
    EXPECT_EQ(lib->GetArchiveCount(), 5);
    EXPECT_EQ(lib->GetEntryCount(), 5);
    EXPECT_EQ(lib->GetTexIdx(100), 0);
    EXPECT_EQ(lib->GetTexIdx(101), 3) << "the archive listed later wins";
    EXPECT_EQ(lib->GetTexIdx(102), 2);
    EXPECT_EQ(lib->GetTexIdx(103), 4);
    EXPECT_EQ(lib->GetTexIdx(500), -1);
    EXPECT_EQ(lib->GetTexIdx(0), -1) << "the closing table entry is not read";
    // N = 4: a record offset of 0 addresses 2 + 6 x 4 = 26.
    EXPECT_EQ(lib->GetEntry(0)->m_nOffset, 26u);
    EXPECT_EQ(lib->GetEntry(3)->m_nArchive, 2);
    EXPECT_EQ(lib->GetTextureType(500), nullptr);
    EXPECT_EQ(lib->GetTextureType(100), &const_cast<TextureDesc*>(lib->GetEntry(0))->m_pTexture);
}

TEST_F(TexturesLibraryTest, AnEmptyAssetFolderGivesAnEmptyIndex)
{
    StartLibrary();
    EXPECT_EQ(lib->GetEntryCount(), 0);
    EXPECT_EQ(lib->LoadTextureIdx(0, false, 0), -1);
    EXPECT_EQ(lib->GetTextureIdxData(0), nullptr);
}

TEST_F(TexturesLibraryTest, ReferenceCountsThroughLoadFreePauseAndResume)
{
    WriteStandardArchives();
    StartLibrary();
    const int red = lib->GetTexIdx(100);
    Texture** slot = lib->GetTextureType(100);
    ASSERT_NE(slot, nullptr);

    // Each step: operation, expected result, count after, texture present after.
    enum Op
    {
        kLoad,
        kFree,
        kPause,
        kResume,
    };
    struct Step
    {
        Op op;
        int result;
        int count;
        bool loaded; // the slot holds a texture with a GL name
    };
    const Step steps[] = {
        {kFree, 0, 0, false},  {kLoad, 0, 1, true},   {kLoad, 0, 2, true},   {kFree, 0, 1, true},
        {kPause, 0, 1, false}, {kLoad, 0, 2, false},  {kResume, 0, 2, true}, {kFree, 0, 1, true},
        {kPause, 0, 1, false}, {kResume, 0, 1, true}, {kFree, 0, 0, false},  {kFree, 0, 0, false},
    };
    Texture* object = nullptr;
    GLuint lastName = 0;
    int n = 0;
    for (const Step& s : steps)
    {
        SCOPED_TRACE(n++);
        int result = 0;
        switch (s.op)
        {
        case kLoad:
            result = lib->LoadTextureIdx(red, false, 0);
            break;
        case kFree:
            result = lib->FreeTextureIdx(red);
            break;
        case kPause:
            lastName = *slot ? (*slot)->GetGLName(0) : 0;
            lib->OnPause();
            break;
        case kResume:
            lib->OnResume();
            break;
        }
        EXPECT_EQ(result, s.result);
        EXPECT_EQ(lib->GetRefCount(red), s.count);
        if (s.count == 0)
        {
            EXPECT_EQ(*slot, nullptr);
            object = nullptr;
            continue;
        }
        ASSERT_NE(*slot, nullptr);
        if (object)
        {
            EXPECT_EQ(*slot, object) << "the same object across the context loss";
        }
        object = *slot;
        EXPECT_EQ((*slot)->GetGLName(0) != 0, s.loaded);
        if (s.op == kPause)
        {
            EXPECT_NE(lastName, 0u);
            EXPECT_EQ((*slot)->GetGLName(0), 0u) << "the old name is given up";
        }
        if (s.loaded)
        {
            EXPECT_EQ(Pixels(100), Solid(2, 2, 255, 0, 0));
        }
    }
    EXPECT_EQ(lib->FreeTextureIdx(-1), -1);
    EXPECT_EQ(lib->FreeTextureIdx(lib->GetEntryCount()), -1);
    EXPECT_EQ(lib->LoadTextureIdx(lib->GetEntryCount(), false, 0), -1);
}

TEST_F(TexturesLibraryTest, AResumeOnANewContextReloadsEveryArchiveTexture)
{
    WriteStandardArchives();
    StartLibrary();
    for (int id : {100, 101, 102})
        ASSERT_EQ(lib->LoadTextureIdx(lib->GetTexIdx(id), false, 0), 0);
    lib->OnPause();
    ASSERT_TRUE(egl->Recreate());
    lib->OnResume();
    EXPECT_EQ(Pixels(100), Solid(2, 2, 255, 0, 0));
    EXPECT_EQ(Pixels(101), Solid(2, 2, 0, 0, 255)) << "reloaded by entry, the later archive's record";
    Texture* empty = *lib->GetTextureType(102);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->m_nWidth, 8);
    EXPECT_EQ(empty->GetGLName(0), 0u);
    EXPECT_EQ(empty->m_nArchiveId, 102);
}

TEST_F(TexturesLibraryTest, APauseAfterAContextLossLeavesTheNewContextsTexturesAlone)
{
    WriteStandardArchives();
    StartLibrary();
    std::vector<GLuint> lostNames;
    for (int id : {100, 101})
    {
        ASSERT_EQ(lib->LoadTextureIdx(lib->GetTexIdx(id), false, 0), 0);
        lostNames.push_back((*lib->GetTextureType(static_cast<unsigned short>(id)))->GetGLName(0));
    }
    ASSERT_TRUE(egl->Recreate());
    core->InvaliadateRenderState();
    // The new context hands the lost numbers out again before the resume runs.
    const std::vector<uint8_t> yellow = Solid(2, 2, 255, 255, 0);
    const std::vector<GLuint> others = MakeTexturesReusing(lostNames, yellow);
    ASSERT_TRUE(Covers(others, lostNames));
    core->InvaliadateRenderState();

    lib->OnPause();
    lib->OnResume();
    for (GLuint name : others)
    {
        EXPECT_EQ(glIsTexture(name), GL_TRUE) << name;
        EXPECT_EQ(ReadTextureLevel(name, 2, 2), yellow) << name;
    }
    EXPECT_EQ(Pixels(100), Solid(2, 2, 255, 0, 0));
    EXPECT_EQ(Pixels(101), Solid(2, 2, 0, 0, 255));
    for (int id : {100, 101})
    {
        const GLuint name = (*lib->GetTextureType(static_cast<unsigned short>(id)))->GetGLName(0);
        EXPECT_EQ(std::find(others.begin(), others.end(), name), others.end()) << id;
    }
    glDeleteTextures(static_cast<GLsizei>(others.size()), others.data());
}

TEST_F(TexturesLibraryTest, AReloadByIdInTheSameContextReplacesItsOwnName)
{
    WriteStandardArchives();
    StartLibrary();
    const int red = lib->GetTexIdx(100);
    ASSERT_EQ(lib->LoadTextureIdx(red, false, 0), 0);
    ASSERT_EQ(lib->LoadTextureIdx(red, false, 0), 0);
    Texture* object = *lib->GetTextureType(100);
    const GLuint before = object->GetGLName(0);
    GLuint other = 0; // made before the reload: the reload must leave it alone
    glGenTextures(1, &other);
    glBindTexture(GL_TEXTURE_2D, other);
    glBindTexture(GL_TEXTURE_2D, 0);
    core->InvaliadateRenderState();
    ASSERT_EQ(lib->ReLoadTextureType(100, true, 0), 0);
    EXPECT_EQ(*lib->GetTextureType(100), object);
    EXPECT_EQ(lib->GetRefCount(red), 2);
    EXPECT_EQ(lib->GetEntry(red)->m_bFlush, 1);
    EXPECT_EQ(Pixels(100), Solid(2, 2, 255, 0, 0));
    const GLuint after = object->GetGLName(0);
    EXPECT_NE(after, other);
    EXPECT_TRUE(after == before || glIsTexture(before) == GL_FALSE) << "the old name is deleted";
    EXPECT_EQ(glIsTexture(other), GL_TRUE);
    lib->DebugTextureRefCount(red);
    EXPECT_EQ(lib->GetRefCount(red), 2);

    EXPECT_EQ(lib->ReLoadTextureType(500, false, 0), -1) << "absent id";
    EXPECT_EQ(lib->ReLoadTextureType(102, false, 0), -1) << "not loaded";
    EXPECT_EQ(*lib->GetTextureType(102), nullptr);
    glDeleteTextures(1, &other);
}

TEST_F(TexturesLibraryTest, NeverLoadBadRecordsAndMissingArchives)
{
    WriteStandardArchives();
    StartLibrary();
    lib->SetTextureFlags(101, TextureDesc::kFlagNeverLoad);
    EXPECT_EQ(lib->GetTextureFlags(101, 0xFF), TextureDesc::kFlagNeverLoad);
    EXPECT_EQ(lib->LoadTextureIdx(lib->GetTexIdx(101), false, 0), -1);
    EXPECT_EQ(*lib->GetTextureType(101), nullptr);
    EXPECT_EQ(lib->GetRefCount(lib->GetTexIdx(101)), 0);

    // A record that does not load counts the reference with an empty texture.
    log.Clear();
    EXPECT_EQ(lib->LoadTextureIdx(lib->GetTexIdx(103), false, 0), 0);
    EXPECT_TRUE(log.Contains(kLogTag, kFailedCheckText));
    ASSERT_NE(*lib->GetTextureType(103), nullptr);
    EXPECT_EQ((*lib->GetTextureType(103))->GetGLName(0), 0u);
    EXPECT_EQ(lib->GetRefCount(lib->GetTexIdx(103)), 1);

    // The archive removed after indexing: nothing is read, nothing counted.
    lib->DoneLoading();
    std::remove(folders->AssetPath("a.ba4").c_str());
    log.Clear();
    EXPECT_EQ(lib->LoadTextureIdx(lib->GetTexIdx(100), false, 0), -1);
    EXPECT_EQ(lib->GetRefCount(lib->GetTexIdx(100)), 0);
    EXPECT_EQ(lib->GetTextureIdxData(lib->GetTexIdx(100)), nullptr);
    EXPECT_TRUE(log.Contains(kLogTag, kFailedCheckText));
}

TEST_F(TexturesLibraryTest, DamagedArchivesNameTheFileTheTextureAndTheCause)
{
    const std::vector<uint8_t> whole = tools::WriteBa4Archive(
        {100, 101}, {tools::WriteRGBARecord(8, 8, Solid(8, 8, 255, 0, 0)),
                     tools::WriteRGBARecord(8, 8, Solid(8, 8, 0, 255, 0))});
    std::vector<uint8_t> flipped = whole;
    for (size_t i = 2 + 6 * 3 + 12; i < flipped.size(); ++i)
        flipped[i] ^= 0x5A; // inside the packed records, past the first header
    const lib3dtest::DamagedArchiveCase cases[] = {
        {"empty", {}, "shorter than its texture count", "its textures stay blank"},
        {"a table past its end", tools::WriteBa4Raw(9, {0, 0}, {500, 501}, {}), "its table of 9 entries is cut short",
         "its textures stay blank"},
        {"cut in half", {whole.begin(), whole.begin() + static_cast<long>(whole.size() / 2)},
         "texture 101 begins past the end of the file", "it stays blank"},
        {"packed records flipped", flipped, "texture 100: its record is damaged or cut short", "it stays blank"},
    };
    for (const lib3dtest::DamagedArchiveCase& c : cases)
    {
        log.Clear();
        folders->WriteAsset("race.ba4", c.bytes);
        StartLibrary();
        for (int id : {100, 101})
            if (lib->GetTexIdx(id) >= 0)
                lib->LoadTextureIdx(lib->GetTexIdx(id), false, 0);
        EXPECT_TRUE(log.Contains(kLogTag, lib3dtest::FileProblemLine(folders->AssetPath("race.ba4"), c)))
            << c.what;
        g_pTexLib = nullptr;
        lib.reset();
    }
}

TEST_F(TexturesLibraryTest, PreloadSetAndFlushMarks)
{
    WriteStandardArchives();
    StartLibrary();
    lib->SetTextureFlags(500, TextureDesc::kFlagPreload); // absent: nothing
    lib->SetTextureFlags(100, TextureDesc::kFlagPreload | TextureDesc::kFlagNoMipmaps);
    lib->SetTextureFlags(103, TextureDesc::kFlagPreload);
    EXPECT_EQ(lib->GetTextureFlags(500, 0xFF), 0);
    EXPECT_EQ(lib->GetTextureFlags(100, TextureDesc::kFlagPreload), TextureDesc::kFlagPreload);
    lib->PreloadMarkedTextures();
    EXPECT_EQ(lib->GetRefCount(lib->GetTexIdx(100)), 1);
    EXPECT_EQ(lib->GetRefCount(lib->GetTexIdx(103)), 1);
    EXPECT_EQ(lib->GetRefCount(lib->GetTexIdx(101)), 0);
    // The stored no-mipmap flag travelled with the entry.
    EXPECT_TRUE(ReadTextureLevel((*lib->GetTextureType(100))->GetGLName(0), 1, 1, 1).empty());
    lib->FreePreloadedTextures();
    EXPECT_EQ(lib->GetRefCount(lib->GetTexIdx(100)), 0);
    EXPECT_EQ(lib->GetTextureFlags(100, 0xFF), TextureDesc::kFlagNoMipmaps);
    lib->PreloadMarkedTextures(); // the set is empty now
    EXPECT_EQ(lib->GetRefCount(lib->GetTexIdx(100)), 0);

    const int green = lib->GetTexIdx(101);
    ASSERT_EQ(lib->LoadTextureIdx(green, true, 0), 0);
    EXPECT_EQ(lib->GetEntry(green)->m_bFlush, 1);
    const int drawsBefore = core->m_nBatchDraws;
    lib->FlushCachedTexturesToVRam();
    EXPECT_EQ(lib->GetEntry(green)->m_bFlush, 0);
    EXPECT_EQ(core->m_nBatchDraws, drawsBefore + 1) << "one off-screen quad drawn";
    lib->FlushCachedTexturesToVRam();
    EXPECT_EQ(core->m_nBatchDraws, drawsBefore + 1);
}

TEST_F(TexturesLibraryTest, RawRecordCopy)
{
    WriteStandardArchives();
    StartLibrary();
    std::unique_ptr<TextureData> data(lib->GetTextureIdxData(lib->GetTexIdx(101)));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->m_nWidth, 2);
    EXPECT_EQ(data->m_nHeight, 2);
    EXPECT_EQ(data->m_nFormat, 8);
    ASSERT_EQ(data->m_nLength, 16);
    EXPECT_EQ(std::vector<uint8_t>(data->m_pData, data->m_pData + 16), Solid(2, 2, 0, 0, 255));
    EXPECT_EQ(lib->GetTextureIdxData(-1), nullptr);
    EXPECT_EQ(lib->GetTextureIdxData(lib->GetEntryCount()), nullptr);
}

TEST_F(TexturesLibraryTest, TintedEntriesAcrossAContextLoss)
{
    WriteStandardArchives();
    StartLibrary();
    std::unique_ptr<TextureData> base(lib->GetTextureIdxData(lib->GetTexIdx(100)));
    std::unique_ptr<TextureData> mask(lib->GetTextureIdxData(lib->GetTexIdx(101)));
    ASSERT_TRUE(base && mask);
    OVERLAY_COLOR colours;
    colours.rgb[2][0] = 10; // the blue mask picks triplet 2
    colours.rgb[2][1] = 200;
    std::vector<uint8_t> destination(16);
    const int paint = lib->GetTexIdx(102);
    ASSERT_EQ(lib->LoadColorTextureFromDataType(102, destination.data(), base.get(), mask.get(), &colours, 6),
              0);
    const TextureDesc* entry = lib->GetEntry(paint);
    EXPECT_EQ(entry->m_bMadeFromData, 1);
    EXPECT_EQ(entry->m_bFlush, 1);
    EXPECT_EQ(entry->m_nRefCount, 1);
    Texture* object = entry->m_pTexture;
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->m_nArchiveId, 102);
    const std::vector<uint8_t> tinted = Pixels(102);
    EXPECT_EQ(tinted, destination);
    ASSERT_EQ(tinted.size(), 16u);
    EXPECT_EQ(tinted[0], 10 - 128 + 255);
    EXPECT_EQ(tinted[1], 200 - 128);
    EXPECT_EQ(tinted[2], 0);

    // Not reloaded from the archive; the owner rebuilds it, in the same object.
    lib->OnPause();
    lib->OnResume();
    EXPECT_EQ(entry->m_pTexture, object);
    EXPECT_EQ(object->GetGLName(0), 0u);
    EXPECT_EQ(entry->m_bReloadPending, 0);
    EXPECT_EQ(
        lib->ModifyColorTextureFromDataType(102, destination.data(), base.get(), mask.get(), &colours, 6), 0);
    EXPECT_EQ(entry->m_pTexture, object);
    EXPECT_EQ(entry->m_nRefCount, 1);
    EXPECT_EQ(Pixels(102), tinted);

    // A tinted load after a pause also reuses the blanked object.
    lib->OnPause();
    ASSERT_EQ(
        lib->LoadColorTextureFromDataIdx(paint, destination.data(), base.get(), mask.get(), &colours, 6), 0);
    EXPECT_EQ(entry->m_pTexture, object);
    EXPECT_EQ(entry->m_nRefCount, 2);
    EXPECT_EQ(Pixels(102), tinted);

    EXPECT_EQ(lib->FreeTextureIdx(paint), 0);
    EXPECT_EQ(lib->FreeTextureIdx(paint), 0);
    EXPECT_EQ(entry->m_pTexture, nullptr);
    EXPECT_EQ(entry->m_bMadeFromData, 0) << "cleared at the last release";
    EXPECT_EQ(lib->LoadColorTextureFromDataIdx(-1, destination.data(), base.get(), mask.get(), &colours, 6),
              -1);
    EXPECT_EQ(
        lib->ModifyColorTextureFromDataType(999, destination.data(), base.get(), mask.get(), &colours, 6),
        -1);
}

TEST_F(TexturesLibraryTest, TintedEntryFromABaseRecordAndTheMaskRecordAfterIt)
{
    std::vector<uint8_t> base;
    for (int i = 0; i < 4; ++i)
        base.insert(base.end(), {static_cast<uint8_t>(40 * i), 90, 200, 255});
    std::vector<uint8_t> mask(16, 0);
    mask[1] = 255;  // pixel 0 tinted by triplet 0
    mask[10] = 255; // pixel 2 by triplet 2
    folders->WriteAsset("t.ba4", tools::WriteBa4Archive({200, 201, 202, 203},
                                                        {tools::WriteRGBARecord(2, 2, base),
                                                         tools::WriteRGBARecord(2, 2, mask),
                                                         tools::WriteRGBARecord(4, 4, Solid(4, 4, 1, 2, 3)),
                                                         tools::WriteEmptyRecord(2, 2)}));
    StartLibrary();
    OVERLAY_COLOR colours;
    colours.rgb[0][0] = 250;
    colours.rgb[2][2] = 30;
    const int paint = lib->GetTexIdx(203);
    ASSERT_EQ(lib->LoadColorTextureIdx(paint, lib->GetTexIdx(200), &colours), 0);
    std::vector<uint8_t> want(16);
    for (int i = 0; i < 4; ++i)
    {
        uint32_t b = 0, m = 0;
        std::memcpy(&b, &base[4 * i], 4);
        std::memcpy(&m, &mask[4 * i], 4);
        const uint32_t t = static_cast<uint32_t>(
            Texture::CalculateOverlayColor(static_cast<int>(b), static_cast<int>(m), &colours));
        std::memcpy(&want[4 * i], &t, 4);
    }
    ASSERT_NE(want, base) << "the mask tints two pixels";
    EXPECT_EQ(Pixels(203), want);
    const TextureDesc* entry = lib->GetEntry(paint);
    EXPECT_EQ(entry->m_bMadeFromData, 1);
    EXPECT_EQ(entry->m_bFlush, 1);
    EXPECT_EQ(entry->m_pTexture->m_nArchiveId, 203);
    Texture* object = entry->m_pTexture;
    EXPECT_EQ(lib->LoadColorTextureIdx(paint, lib->GetTexIdx(200), &colours), 0);
    EXPECT_EQ(lib->GetRefCount(paint), 2);
    EXPECT_EQ(entry->m_pTexture, object);

    // A mask of another size: refused with a failed check, the reference counts.
    log.Clear();
    const int wrong = lib->GetTexIdx(202);
    EXPECT_EQ(lib->LoadColorTextureIdx(wrong, lib->GetTexIdx(201), &colours), 0);
    EXPECT_TRUE(log.Contains(kLogTag, kFailedCheckText));
    EXPECT_EQ(lib->GetRefCount(wrong), 1);
    EXPECT_EQ((*lib->GetTextureType(202))->GetGLName(0), 0u);

    EXPECT_EQ(lib->LoadColorTextureIdx(-1, 0, &colours), -1);
    EXPECT_EQ(lib->LoadColorTextureIdx(lib->GetTexIdx(200), paint, &colours), -1)
        << "no record after the base";
    EXPECT_EQ(lib->GetRefCount(lib->GetTexIdx(200)), 0);
}

} // namespace
