// Game records: image records and their references, texts, cut and bad
// pictures inside a record, the pack index, where a game's record is, and
// loading cover, icon, texts, demo files and screenshots.
#include "PromotionImages.h"

#include "promotion/src/cXPR.h"
#include "promotion/src/drawing/XPRTexture.h"
#include "promotion/src/files/XPRLZMAFile.h"
#include "promotion/src/images/UIImage.h"
#include "promotion/src/images/XPRImages.h"
#include "promotion/src/records/XPRGame.h"

#include "PngImageWriter.h"
#include "PromotionFilesWriter.h"
#include "PromotionPackWriter.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using promotiontest::PromotionFixture;
using promotiontest::RecordFixture;
using promotiontest::Text;
using xpr::XPRGame;

namespace
{

// The tests give pictures different sizes and then recognise an image by its width, so the content
// matters little.
std::vector<uint8_t> Png(int width, int height, bool alpha = false)
{
    return tools::WritePng(tools::GradientPng(width, height, alpha));
}

// A new record answers with null pointers where nothing is loaded, but with an empty string for
// the code. The pack index starts at -1 because 0 is a real entry.
TEST(GameRecord, ANewRecordHoldsNothing)
{
    const XPRGame game;
    EXPECT_EQ(game.GetSplash(), nullptr);
    EXPECT_EQ(game.GetIcon(), nullptr);
    EXPECT_EQ(game.GetLogo(), nullptr);
    EXPECT_EQ(game.GetName(), nullptr);
    EXPECT_EQ(game.GetDemoIcon(), nullptr);
    EXPECT_EQ(game.GetScreenshot(0), nullptr);
    EXPECT_STREQ(game.GetCode(), "");
    EXPECT_EQ(std::vector<int>(game.m_priorities, game.m_priorities + 4), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(game.m_packIndex, -1);
    EXPECT_EQ(game.m_demoStatus, XPRGame::kDemoUnknown);
    EXPECT_FALSE(game.m_available);
    EXPECT_FALSE(game.m_resLoaded);
}

// An own-file record read from memory, images decoded only.
class RecordInMemory : public PromotionFixture
{
protected:
    void Read(const std::vector<uint8_t>& bytes, XPRGame& game)
    {
        // The bytes are copied into the fixture, so the buffer behind the file stays in place
        // until the next Read.
        m_bytes = bytes;
        xpr::XPRLZMAFile* file =
            xpr::XPRLZMAFile::OpenBuffer(m_bytes.data(), static_cast<int>(m_bytes.size()));
        // A failure here leaves only this method. The test goes on with an untouched record.
        ASSERT_NE(file, nullptr);
        // ReadRecord takes the splash only for a game with a page priority. With the default zeros
        // GetSplash() would stay null in each test that uses this helper.
        game.SetPriority(1, 1); // the splash is read
        game.ReadRecord(*file, xpr::ImageUse::DecodeOnly);
        // ReadScreenshots passes over the record from its beginning, while ReadRecord leaves the
        // stream further on, so the stream is set back in between.
        ASSERT_TRUE(file->seek(0));
        game.ReadScreenshots(*file, xpr::ImageUse::DecodeOnly);
        xpr::XPRLZMAFile::Close(file);
    }
    // A missing image gives -1, so a comparison fails with a readable number where a null pointer
    // would crash.
    static int Width(const xpr::UIImage* image) { return image ? image->m_width : -1; }
    std::vector<uint8_t> m_bytes;
};

TEST_F(RecordInMemory, ReadsEveryFieldInOrder)
{
    // SimpleRecord uses the 8 x 4 picture throughout. Icon and last screenshot are replaced by
    // other sizes, so a field read in the wrong place shows up as a wrong width.
    tools::PromotionRecord record = tools::SimpleRecord(Png(8, 4), u"Rally", u"R", u"Drive fast");
    record.images[tools::kPromotionIcon] = tools::PromotionImage::Inline(Png(3, 3, true));
    record.images[tools::kPromotionFirstShot + 2] = tools::PromotionImage::Inline(Png(2, 9));
    XPRGame game;
    Read(tools::WriteGameRecordFile(record), game);
    ASSERT_NE(game.GetSplash(), nullptr);
    EXPECT_EQ(game.GetSplash()->m_width, 8);
    EXPECT_EQ(game.GetSplash()->m_height, 4);
    EXPECT_FALSE(game.GetSplash()->isLandScape());
    EXPECT_EQ(Width(game.GetIcon()), 3);
    EXPECT_EQ(Text(game.GetName()), u"Rally");
    EXPECT_EQ(Text(game.GetShortName()), u"R");
    EXPECT_EQ(Text(game.GetDescription()), u"Drive fast");
    EXPECT_EQ(Width(game.GetScreenshot(0)), 8);
    EXPECT_EQ(Width(game.GetScreenshot(2)), 2);
    EXPECT_EQ(game.GetScreenshot(3), nullptr);
    EXPECT_TRUE(game.m_resLoaded);
    EXPECT_TRUE(game.HasScreenshotsLoaded());
    EXPECT_TRUE(game.IsLandscape(0));  // 8 x 4
    // The picture is 2 x 9. The 16 is its texture height, 9 rounded up to a power of two, just as
    // a height of 5 becomes 8 for the stand-alone file below.
    EXPECT_FALSE(game.IsLandscape(2)); // 2 x 16
    EXPECT_TRUE(game.IsLandscape(5));  // missing
    game.ReleaseScreenshots();
    EXPECT_EQ(game.GetScreenshot(0), nullptr);
    EXPECT_FALSE(game.HasScreenshotsLoaded());
}

TEST_F(RecordInMemory, ReferencesShareOneImageAndNeverChain)
{
    tools::PromotionRecord record = tools::SimpleRecord(Png(6, 2));
    // The icon points at the splash, which holds its picture inline, so this reference is
    // followed.
    record.images[tools::kPromotionIcon] = tools::PromotionImage::SharedWith(0, tools::kPromotionSplash);
    record.images[2] =
        tools::PromotionImage::SharedWith(0, tools::kPromotionIcon); // a reference to a reference
    // Followed blindly, a reference to itself would never end. A reference may lead only to an
    // inline picture, which rules out this case and the chain above with one rule.
    record.images[3] = tools::PromotionImage::AtOffset(tools::RecordImageOffset(record, 3)); // to itself
    record.images[4] = tools::PromotionImage::AtOffset(-1);
    const std::vector<uint8_t> bytes = tools::WriteGameRecordFile(record);
    XPRGame game;
    Read(bytes, game);
    EXPECT_EQ(Width(game.GetIcon()), 6);
    EXPECT_EQ(Text(game.GetName()), u"Name"); // the stream went on after the reference
    EXPECT_EQ(game.GetScreenshot(0), nullptr);
    EXPECT_EQ(game.GetScreenshot(1), nullptr);
    EXPECT_EQ(game.GetScreenshot(2), nullptr);

    // Offsets outside the file or too near its end for a record's head.
    const int iconAt = tools::RecordImageOffset(record, tools::kPromotionIcon);
    // The third value leaves four bytes in the file, one short of a head, which is a type byte and
    // a 32-bit length.
    for (int32_t offset :
         {-1, static_cast<int32_t>(bytes.size()), static_cast<int32_t>(bytes.size()) - 4, 0x7FFFFFFF})
    {
        SCOPED_TRACE(offset);
        std::vector<uint8_t> changed = bytes;
        // The offset follows the type byte, lowest byte first, so it fills iconAt + 1 to iconAt +
        // 4. For -1 all four bytes become 0xFF.
        for (int i = 0; i < 4; ++i)
            changed[static_cast<size_t>(iconAt + 1 + i)] = static_cast<uint8_t>(offset >> (8 * i));
        xpr::XPRLZMAFile* file =
            xpr::XPRLZMAFile::OpenBuffer(changed.data(), static_cast<int>(changed.size()));
        ASSERT_TRUE(file->seek(iconAt));
        EXPECT_EQ(xpr::readImageRecord(*file, xpr::ImageUse::DecodeOnly), nullptr);
        // A refused reference takes up its five bytes like a good one. If the stream stayed
        // elsewhere, the name after the icon would be read from the wrong place.
        EXPECT_EQ(file->tell(), iconAt + 5);
        // A bad offset is not counted as a short read, so the fields after it can still be read.
        EXPECT_FALSE(file->shortRead());
        xpr::XPRLZMAFile::Close(file);
    }

    // A good reference: decoded, and the stream just after its 5 bytes.
    xpr::XPRLZMAFile* file = xpr::XPRLZMAFile::OpenBuffer(bytes.data(), static_cast<int>(bytes.size()));
    ASSERT_TRUE(file->seek(iconAt));
    // The caller owns the image that readImageRecord returns, so it goes straight into an owning
    // pointer.
    xpr::UIImagePtr shared(xpr::readImageRecord(*file, xpr::ImageUse::DecodeOnly));
    EXPECT_EQ(Width(shared.get()), 6);
    EXPECT_EQ(file->tell(), iconAt + 5);
    xpr::XPRLZMAFile::Close(file);
}

TEST_F(RecordInMemory, BadPicturesGiveNoneAndTheNextFieldStillReads)
{
    const std::vector<uint8_t> good = Png(4, 3, true);
    std::vector<std::vector<uint8_t>> bad;
    // Each shorter beginning of the good file is tried, from no bytes at all up to all but the
    // last one, so the decoder is cut off at each possible place.
    for (size_t length = 0; length < good.size(); ++length)
        bad.emplace_back(good.begin(), good.begin() + static_cast<long>(length));
    std::vector<uint8_t> corrupt = good;
    // In a PNG the signature takes 8 bytes, the length and type of the first chunk 8 more and its
    // data 13, so bytes 29 to 32 are its checksum. Inverting byte 30 spoils that checksum and
    // leaves the header values as they were.
    corrupt[30] ^= 0xFF;
    bad.push_back(corrupt);
    // This picture is neither cut nor altered. It is refused for its size.
    bad.push_back(Png(3000, 10));
    for (const std::vector<uint8_t>& png : bad)
    {
        SCOPED_TRACE(png.size());
        tools::PromotionRecord record = tools::SimpleRecord(good, u"Kept");
        // The stored length matches the damaged bytes, so the reader knows where the icon ends
        // even when decoding stops early. That is why the name and the last screenshot still come
        // out right.
        record.images[tools::kPromotionIcon] = tools::PromotionImage::Inline(png);
        XPRGame game;
        Read(tools::WriteGameRecordFile(record), game);
        EXPECT_EQ(game.GetIcon(), nullptr);
        EXPECT_EQ(Text(game.GetName()), u"Kept");
        EXPECT_EQ(Width(game.GetScreenshot(2)), 4);
    }

    // A length that says less than the PNG: libpng reads no further, and the
    // stream stands where the length ends.
    tools::PromotionRecord shorter = tools::SimpleRecord(good);
    shorter.images[tools::kPromotionSplash].lengthOverride = true;
    shorter.images[tools::kPromotionSplash].length = 40;
    const std::vector<uint8_t> bytes = tools::WriteGameRecordFile(shorter);
    xpr::XPRLZMAFile* file = xpr::XPRLZMAFile::OpenBuffer(bytes.data(), static_cast<int>(bytes.size()));
    EXPECT_EQ(xpr::readImageRecord(*file, xpr::ImageUse::DecodeOnly), nullptr);
    // The head takes 5 bytes and the stated length 40, so the stream stands at 45 however many
    // bytes the picture really had.
    EXPECT_EQ(file->tell(), 45);
    xpr::XPRLZMAFile::Close(file);

    // A length beyond the file: the record is cut there.
    tools::PromotionRecord longer = tools::SimpleRecord(good);
    longer.images[tools::kPromotionIcon].lengthOverride = true;
    longer.images[tools::kPromotionIcon].length = 1 << 20;
    XPRGame game;
    Read(tools::WriteGameRecordFile(longer), game);
    // The splash comes before the damage and is kept. Icon, texts and screenshots follow it and
    // come out null, since there is no way to find where the next field would start.
    EXPECT_NE(game.GetSplash(), nullptr);
    EXPECT_EQ(game.GetIcon(), nullptr);
    EXPECT_EQ(game.GetName(), nullptr);
    EXPECT_EQ(game.GetDescription(), nullptr);
    EXPECT_EQ(game.GetScreenshot(0), nullptr);
}

TEST_F(RecordInMemory, TextLengthsAreChecked)
{
    struct Case
    {
        int32_t length;
        std::u16string name;        // what the name becomes
        std::u16string description; // and the description after it
    };
    // A length of 0 is valid and gives an empty string, which is not the same as no string: the
    // description after it still reads. A negative length and one past the end leave no known
    // place to continue, so the description is lost too.
    const Case cases[] = {
        {0, u"", u"About"},
        {-2, u"(none)", u"(none)"},      // cut: nothing after it reads
        {1 << 24, u"(none)", u"(none)"}, // beyond the file: the same
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.length);
        tools::PromotionRecord record = tools::SimpleRecord(Png(2, 2));
        // The text itself is emptied and only the stated length varies, so no characters follow
        // the number in the record.
        record.texts[0].text.clear();
        record.texts[0].lengthOverride = true;
        record.texts[0].length = c.length;
        XPRGame game;
        Read(tools::WriteGameRecordFile(record), game);
        EXPECT_EQ(Text(game.GetName()), c.name);
        EXPECT_EQ(Text(game.GetDescription()), c.description);
    }

    // A text longer than the scratch buffer is passed over: the record goes on.
    tools::PromotionRecord record = tools::SimpleRecord(Png(2, 2));
    // The buffer size is in bytes and a character takes two, so half of it fills the buffer
    // exactly and one character more is the first that does not fit.
    record.texts[1].text.assign(xpr::cXPR::kUnpackBufferSize / 2 + 1, u'x');
    XPRGame game;
    Read(tools::WriteGameRecordFile(record), game);
    EXPECT_EQ(Text(game.GetName()), u"Name");
    // Only the text that is too long is missing. Its length is valid, so the reader can step over
    // it and find the description.
    EXPECT_EQ(game.GetShortName(), nullptr);
    EXPECT_EQ(Text(game.GetDescription()), u"About");
    EXPECT_EQ(Width(game.GetScreenshot(0)), 2);

    // The limit is inclusive: a text that fills the buffer to the last byte is kept whole.
    record.texts[1].text.assign(xpr::cXPR::kUnpackBufferSize / 2, u'y'); // exactly the buffer
    XPRGame full;
    Read(tools::WriteGameRecordFile(record), full);
    EXPECT_EQ(Text(full.GetShortName()).size(), xpr::cXPR::kUnpackBufferSize / 2);
}

TEST_F(RecordInMemory, NoPagePriorityMeansNoSplash)
{
    const std::vector<uint8_t> bytes = tools::WriteGameRecordFile(tools::SimpleRecord(Png(5, 5)));
    xpr::XPRLZMAFile* file = xpr::XPRLZMAFile::OpenBuffer(bytes.data(), static_cast<int>(bytes.size()));
    XPRGame game;
    // Index 0 does not count as a page priority, so the splash is left out even though the game
    // has a rank.
    game.SetPriority(4, 0); // catalogue only
    game.ReadRecord(*file, xpr::ImageUse::DecodeOnly);
    xpr::XPRLZMAFile::Close(file);
    EXPECT_EQ(game.GetSplash(), nullptr);
    // The splash is not kept, but its bytes still have to be passed over, or the icon and name
    // would not be found.
    EXPECT_EQ(Width(game.GetIcon()), 5);
    EXPECT_EQ(Text(game.GetName()), u"Name");
}

// --- the pack index ---

class PackIndex : public PromotionFixture
{
protected:
    static tools::PromotionPack TwoEntries()
    {
        tools::PromotionPack pack;
        pack.entries.push_back({"AAAA_EN_US.XPR", tools::SimpleRecord(Png(2, 2)), false, 0});
        pack.entries.push_back({"BBBB_EN.XPR", tools::SimpleRecord(Png(3, 3)), false, 0});
        return pack;
    }
    void Load(const std::vector<uint8_t>& pack)
    {
        // ReadPackIndex does nothing while an index is held, so the old one has to go before a new
        // file can take effect.
        XPRGame::FreePackIndex();
        WriteData("textures", pack);
        XPRGame::ReadPackIndex();
    }
};

TEST_F(PackIndex, FindsNamesAndRefusesWhatTheFileCannotHold)
{
    tools::PromotionPack pack = TwoEntries();
    Load(tools::WritePromotionPack(pack));
    ASSERT_EQ(XPRGame::s_packCount, 2);
    EXPECT_EQ(XPRGame::PackIndexForFile("AAAA_EN_US.XPR"), 0);
    EXPECT_EQ(XPRGame::PackIndexForFile("BBBB_EN.XPR"), 1);
    EXPECT_EQ(XPRGame::PackIndexForFile("CCCC_EN.XPR"), -1);
    // The whole name has to match. An entry that is merely the beginning of the name asked for is
    // not found.
    EXPECT_EQ(XPRGame::PackIndexForFile("BBBB_EN.XPR_and_more"), -1);
    EXPECT_EQ(XPRGame::PackIndexForFile(nullptr), -1);
    EXPECT_EQ(XPRGame::s_packs[1].offset, tools::PackRecordOffset(pack, 1));
    XPRGame::ReadPackIndex(); // held: not read again
    EXPECT_EQ(XPRGame::s_packCount, 2);
    XPRGame::FreePackIndex();
    EXPECT_EQ(XPRGame::s_packs, nullptr);
    EXPECT_EQ(XPRGame::s_packCount, 0);
    EXPECT_EQ(XPRGame::PackIndexForFile("AAAA_EN_US.XPR"), -1);

    // A count that is not positive, or that would need more entries than the file can hold,
    // refuses the whole index. 1 << 26 would be over 67 million entries in a file that has two.
    for (int32_t count : {-1, 0, 1 << 26, 0x7FFFFFFF})
    {
        SCOPED_TRACE(count);
        pack.countOverride = true;
        pack.count = count;
        Load(tools::WritePromotionPack(pack));
        EXPECT_EQ(XPRGame::s_packs, nullptr);
        EXPECT_EQ(XPRGame::s_packCount, 0);
    }

    // Offsets into the index or past the end make their entry unusable.
    for (int32_t offset : {-5, 3, 4 + 19, 0x7FFFFFF0})
    {
        SCOPED_TRACE(offset);
        // The pack is built anew, because the count override of the loop above would otherwise
        // still be set.
        pack = TwoEntries();
        pack.entries[0].offsetOverride = true;
        pack.entries[0].offset = offset;
        Load(tools::WritePromotionPack(pack));
        // The bad entry stays in the count and keeps its place, so the numbers of the others do
        // not shift: BBBB is still entry 1. It just cannot be found by name.
        EXPECT_EQ(XPRGame::s_packCount, 2);
        EXPECT_EQ(XPRGame::PackIndexForFile("AAAA_EN_US.XPR"), -1);
        EXPECT_EQ(XPRGame::PackIndexForFile("BBBB_EN.XPR"), 1);
    }

    Load({}); // empty
    EXPECT_EQ(XPRGame::s_packs, nullptr);
    // The index is freed before the file is removed, so the next read really goes to the disk.
    XPRGame::FreePackIndex();
    std::remove(DataPath("textures").c_str());
    XPRGame::ReadPackIndex(); // missing
    EXPECT_EQ(XPRGame::s_packs, nullptr);
}

TEST_F(PackIndex, TheLiveControllerFreesIt)
{
    Load(tools::WritePromotionPack(TwoEntries()));
    // Without this check the test would pass even if no index had been read at all.
    ASSERT_NE(XPRGame::s_packs, nullptr);
    m_xpr.reset();
    EXPECT_EQ(XPRGame::s_packs, nullptr);
    EXPECT_EQ(XPRGame::s_packCount, 0);
}

// --- where a record is ---

TEST_F(PackIndex, StatusFollowsTheOwnFileThenThePack)
{
    SetIdentity("EN");
    tools::PromotionPack pack;
    pack.entries.push_back({"LOCL_EN_US.XPR", tools::SimpleRecord(Png(2, 2)), false, 0});
    pack.entries.push_back({"FALL_EN.XPR", tools::SimpleRecord(Png(2, 2)), false, 0});
    pack.entries.push_back({"PACK_OWN.XPR", tools::SimpleRecord(Png(2, 2)), false, 0});
    Load(tools::WritePromotionPack(pack));
    // Only OWNF gets a file of its own on the disk. The other codes have to be found in the pack
    // or not at all.
    WriteData("OWNF_EN.XPR", tools::WriteGameRecordFile(tools::SimpleRecord(Png(2, 2))));

    struct Case
    {
        const char* code;
        const char* fileName; // "" none
        bool available;
        int packIndex;
        const char* fileNameAfter;
    };
    // With no file name given, the name with the locale is tried first and the one with only the
    // language second. NONE fails both and keeps the second name. PACK has a name but no file, so
    // that same name is looked up in the pack and found at entry 2.
    const Case cases[] = {
        {"OWNF", "OWNF_EN.XPR", true, -1, "OWNF_EN.XPR"},  // own file present
        {"PACK", "PACK_OWN.XPR", true, 2, "PACK_OWN.XPR"}, // own file absent, its name in the pack
        {"LOCL", "", true, 0, "LOCL_EN_US.XPR"},           // the pack name with the locale
        {"FALL", "", true, 1, "FALL_EN.XPR"},              // the fallback name
        {"NONE", "", false, -1, "NONE_EN.XPR"},            // neither
        {"GONE", "GONE_EN.XPR", false, -1, "GONE_EN.XPR"}, // own file absent, not in the pack
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.code);
        XPRGame game;
        game.SetCode(c.code);
        game.SetFileName(c.fileName);
        game.SetPriority(3, 0);
        game.CheckForStatus();
        EXPECT_EQ(game.m_available, c.available);
        // -1 stands for an own file as well as for nothing found, so the pack index has to be read
        // together with m_available.
        EXPECT_EQ(game.m_packIndex, c.packIndex);
        EXPECT_STREQ(game.GetFileName(), c.fileNameAfter);
        // A game that is not available loses its priority. Since 0 is in no list, this alone keeps
        // it out of them.
        EXPECT_EQ(game.GetPriority(0), c.available ? 3 : 0);
    }

    XPRGame refused;
    refused.m_codeRefused = true;
    refused.CheckForStatus();
    EXPECT_FALSE(refused.m_available);
    // No file name is built from a refused code, so the name stays empty where the unavailable
    // games above got one.
    EXPECT_STREQ(refused.GetFileName(), "");
}

// --- loading with uploads ---

class RecordLoading : public RecordFixture
{
protected:
    void SetUp() override
    {
        RecordFixture::SetUp();
        SetIdentity("EN");
    }
    void WritePack(const tools::PromotionPack& pack)
    {
        WriteData("textures", tools::WritePromotionPack(pack));
        // The old index is dropped after the new file is written, so the read that follows picks
        // up the new entries.
        XPRGame::FreePackIndex();
        XPRGame::ReadPackIndex();
    }
    // A game coded code with a cover priority, its status checked.
    XPRGame& Game(const char* code, const char* fileName = "")
    {
        // The records are held by pointer, so the reference returned here stays valid when a later
        // call makes the vector grow. A test may keep two games at once.
        m_games.push_back(std::make_unique<XPRGame>());
        XPRGame& game = *m_games.back();
        game.SetCode(code);
        game.SetFileName(fileName);
        game.SetDemoCode("XXXX");
        // A priority at a page index makes LoadRes read the splash.
        game.SetPriority(2, 2);
        // The check comes last because it needs the code and file name, and because it clears the
        // priorities of a game that it cannot find.
        game.CheckForStatus();
        return game;
    }
    void TearDown() override
    {
        // Destroying a game deletes its textures, which needs the GL context that the base
        // TearDown takes away.
        m_games.clear(); // their textures go before the context
        RecordFixture::TearDown();
    }
    std::vector<std::unique_ptr<XPRGame>> m_games;
};

TEST_F(RecordLoading, LoadsCoverIconAndTextsThenScreenshots)
{
    tools::PromotionPack pack;
    tools::PromotionRecord record = tools::SimpleRecord(Png(16, 8), u"Road", u"Rd", u"Fast cars");
    record.images[tools::kPromotionIcon] = tools::PromotionImage::Inline(Png(4, 4, true));
    // Screenshot 0 shares the icon's picture, so its width is 4, while the other two keep 16.
    record.images[tools::kPromotionFirstShot] = tools::PromotionImage::SharedWith(0, tools::kPromotionIcon);
    pack.entries.push_back({"ROAD_EN_US.XPR", record, false, 0});
    WritePack(pack);

    // The pack has to be written by now, because Game checks the status at once.
    XPRGame& game = Game("ROAD");
    ASSERT_TRUE(game.m_available);
    game.LoadRes();
    EXPECT_TRUE(game.m_resLoaded);
    ASSERT_NE(game.GetSplash(), nullptr);
    EXPECT_NE(game.GetSplash()->m_texture, 0u);
    EXPECT_EQ(game.GetSplash()->m_width, 16);
    ASSERT_NE(game.GetIcon(), nullptr);
    EXPECT_NE(game.GetIcon()->m_texture, 0u);
    EXPECT_EQ(game.GetIcon()->m_pixels, nullptr); // freed once uploaded
    EXPECT_EQ(Text(game.GetName()), u"Road");
    EXPECT_EQ(Text(game.GetDescription()), u"Fast cars");
    EXPECT_EQ(game.m_demoStatus, XPRGame::kDemoAbsent);
    // LoadRes leaves the screenshots alone. They are loaded and released separately, so only the
    // current games need to hold them.
    EXPECT_FALSE(game.HasScreenshotsLoaded());
    EXPECT_EQ(game.GetScreenshot(0), nullptr);

    game.LoadScreenshots();
    EXPECT_TRUE(game.HasScreenshotsLoaded());
    ASSERT_NE(game.GetScreenshot(0), nullptr);
    EXPECT_EQ(game.GetScreenshot(0)->m_width, 4); // the shared icon
    ASSERT_NE(game.GetScreenshot(2), nullptr);
    EXPECT_NE(game.GetScreenshot(2)->m_texture, 0u);
    const std::vector<promotiontest::Texel> texels = promotiontest::ReadTexture(*game.GetScreenshot(1));
    // The texture is 16 texels wide, so index 3 * 16 + 5 = 53 is column 5 of row 3.
    EXPECT_EQ(texels[static_cast<size_t>(3 * 16 + 5)], (promotiontest::Texel{5, 3, 8, 255}));

    const xpr::XPRTexture* before = game.GetSplash();
    game.LoadRes(); // loaded already: nothing changes
    // The same pointer shows that the cover was kept and not read a second time.
    EXPECT_EQ(game.GetSplash(), before);
}

TEST_F(RecordLoading, AnOwnFileMustBeginWithAnInlineSplash)
{
    tools::PromotionRecord record = tools::SimpleRecord(Png(2, 2));
    WriteData("GOOD_EN.XPR", tools::WriteGameRecordFile(record));
    record.images[tools::kPromotionSplash] = tools::PromotionImage::SharedWith(0, tools::kPromotionIcon);
    WriteData("BADF_EN.XPR", tools::WriteGameRecordFile(record)); // first byte 1

    XPRGame& good = Game("GOOD", "GOOD_EN.XPR");
    XPRGame& bad = Game("BADF", "BADF_EN.XPR");
    ASSERT_TRUE(good.m_available);
    // The status check only sees that the file exists, so the bad one still counts as available
    // here. Its content is judged by LoadRes, which then takes back both the availability and the
    // priority.
    ASSERT_TRUE(bad.m_available);
    good.LoadRes();
    bad.LoadRes();
    EXPECT_TRUE(good.m_resLoaded);
    EXPECT_NE(good.GetIcon(), nullptr);
    EXPECT_FALSE(bad.m_available);
    EXPECT_FALSE(bad.m_resLoaded);
    EXPECT_EQ(bad.GetIcon(), nullptr);
    EXPECT_EQ(bad.GetPriority(2), 0);
}

TEST_F(RecordLoading, DemoFilesAreLoadedWhenAllThreeExist)
{
    WriteData("DEMO_EN.XPR", tools::WriteGameRecordFile(tools::SimpleRecord(Png(2, 2))));
    WriteData("DM01_icon.png", Png(8, 8, true));
    WriteData("DM01_gametitle_EN.txt", tools::WriteUtf16File(u"Demo"));
    XPRGame& game = Game("DEMO", "DEMO_EN.XPR");
    // Game has set the demo code to XXXX, which stands for no demo, so a real one is set here
    // before loading.
    game.SetDemoCode("DM01");
    EXPECT_TRUE(game.hasDemo());
    // The slow question looks at the files on the disk each time it is asked. The quick one below
    // answers from the status that LoadRes stored.
    EXPECT_FALSE(game.hasDemoAndFilesSlow()); // no description yet
    game.LoadRes();
    EXPECT_EQ(game.m_demoStatus, XPRGame::kDemoAbsent);
    // Icon and title exist, but without the description nothing of the demo is loaded, not even
    // the icon.
    EXPECT_FALSE(game.hasDemoAndFiles());
    EXPECT_EQ(game.GetDemoIcon(), nullptr);

    WriteData("DM01_gamedescription_EN.txt", tools::WriteUtf16File(u"Try it"));
    EXPECT_TRUE(game.hasDemoAndFilesSlow());
    // LoadRes returns at once for a loaded game, so the flag is lowered to make it look at the
    // demo files again.
    game.m_resLoaded = false;
    game.LoadRes();
    EXPECT_EQ(game.m_demoStatus, XPRGame::kDemoLoaded);
    EXPECT_TRUE(game.hasDemoAndFiles());
    ASSERT_NE(game.GetDemoIcon(), nullptr);
    EXPECT_NE(game.GetDemoIcon()->m_texture, 0u);
    EXPECT_EQ(Text(game.GetDemoTitle()), u"Demo");
    EXPECT_EQ(Text(game.GetDemoDescription()), u"Try it");

    game.SetDemoCode("XXXX");
    EXPECT_FALSE(game.hasDemo());
    EXPECT_FALSE(game.hasDemoAndFilesSlow());
    // The stored status still says loaded, but the code now means no demo, and that comes first.
    EXPECT_FALSE(game.hasDemoAndFiles());
}

TEST_F(RecordLoading, StandAlonePngFilesAreUploaded)
{
    WriteData("sprite.png", Png(3, 5));
    xpr::UIImagePtr image(xpr::loadImageFromFile(DataPath("sprite.png").c_str()));
    ASSERT_NE(image, nullptr);
    EXPECT_NE(image->m_texture, 0u);
    // The picture is 5 high and the texture height is the next power of two.
    EXPECT_EQ(image->m_texHeight, 8);
    EXPECT_EQ(xpr::loadImageFromFile(DataPath("absent.png").c_str()), nullptr);
    EXPECT_TRUE(m_log.Contains("XPR", "LOAD PNG: can't read file"));
    EXPECT_EQ(xpr::loadDemoIcon("../x"), nullptr);
}

TEST_F(RecordLoading, ReplacedImagesAndCoversAreDestroyed)
{
    // Textures deleted on replacement: their names come back from the driver.
    tools::PromotionRecord record = tools::SimpleRecord(Png(2, 2));
    WriteData("REPL_EN.XPR", tools::WriteGameRecordFile(record));
    XPRGame& game = Game("REPL", "REPL_EN.XPR");
    game.LoadRes();
    game.LoadScreenshots();
    ASSERT_NE(game.GetScreenshot(1), nullptr);
    // The texture name is copied out first, because the image that holds it is destroyed by the
    // replacement.
    const unsigned int shot = game.GetScreenshot(1)->m_texture;
    // The name has to be a live texture beforehand, or the check after the replacement would prove
    // nothing.
    ASSERT_TRUE(glIsTexture(shot));
    game.SetScreenshot(nullptr, 1);
    EXPECT_FALSE(glIsTexture(shot));
    const unsigned int cover = game.GetSplash()->m_texture;
    game.SetSplash(nullptr);
    EXPECT_FALSE(glIsTexture(cover));
    const unsigned int icon = game.GetIcon()->m_texture;
    // This destroys the record behind game, so the reference must not be used after this line. The
    // GL context is still there, so the driver can be asked about the icon's name.
    m_games.clear();
    EXPECT_FALSE(glIsTexture(icon));
}

} // namespace
