// The promotion byte readers, the file wrapper, data-folder paths and the
// name checks.
#include "PromotionFixture.h"

#include "promotion/src/files/XPRFiles.h"
#include "promotion/src/files/XPRIBufferReadI.h"
#include "promotion/src/files/XPRIFileReadI.h"
#include "promotion/src/files/XPRLZMAFile.h"
#include "promotion/src/util/XPRLog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace xpr;
using promotiontest::PromotionFixture;

namespace
{

// Laid out for the typed reads: FE is -2 as a signed char, 34 12 is 0x1234 and 78 56 34 12 is
// 0x12345678, low byte first. The closing AA leaves one byte over, too few for another short.
const std::vector<uint8_t> kBytes = {0xFE, 0x34, 0x12, 0x78, 0x56, 0x34, 0x12, 0xAA};

// The same checks over a reader in memory and over a file.
class ReaderKinds : public PromotionFixture, public ::testing::WithParamInterface<bool>
{
protected:
    // The test parameter picks the source: false reads kBytes from memory, true writes them to a
    // data file and opens that. Both come back through the common base, so the tests can't tell
    // them apart.
    std::unique_ptr<XPRIResourceReadI> MakeReader()
    {
        if (!GetParam())
            return std::unique_ptr<XPRIResourceReadI>(XPRIBufferReadI::Open(kBytes.data(), kBytes.size()));
        WriteData("bytes", kBytes);
        return std::unique_ptr<XPRIResourceReadI>(XPRIFileReadI::Open(DataPath("bytes").c_str()));
    }
    // Makes the same choice for the file wrapper, but returns a raw pointer that the test must
    // hand to XPRLZMAFile::Close.
    XPRLZMAFile* MakeFile()
    {
        if (!GetParam())
            return XPRLZMAFile::OpenBuffer(kBytes.data(), kBytes.size());
        WriteData("bytes", kBytes);
        return XPRLZMAFile::Open(DataPath("bytes").c_str());
    }
};

// Reads three of the eight bytes, then asks for sixteen and gets the five that remain. A short
// read still delivers what there is, and the flag stays set for the reads after it.
TEST_P(ReaderKinds, ShortReadsGiveTheRealCountAndTheFlag)
{
    auto reader = MakeReader();
    ASSERT_NE(reader, nullptr);
    uint8_t out[16] = {};
    EXPECT_EQ(reader->Read(out, 3), 3);
    EXPECT_FALSE(reader->ShortRead());
    EXPECT_EQ(reader->Read(out, 16), 5);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 5), std::vector<uint8_t>(kBytes.begin() + 3, kBytes.end()));
    EXPECT_TRUE(reader->ShortRead());
    EXPECT_EQ(reader->Read(out, 4), 0);
    EXPECT_TRUE(reader->ShortRead()); // sticky
}

TEST_P(ReaderKinds, NegativeAndZeroSkipsDoNothing)
{
    auto reader = MakeReader();
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->Skip(-5), 0);
    EXPECT_EQ(reader->Skip(0), 0);
    EXPECT_EQ(reader->Tell(), 0);
    // Skipping two and reading one puts the cursor at 3, so the skip of 100 below can move only 5.
    EXPECT_EQ(reader->Skip(2), 2);
    uint8_t b = 0;
    EXPECT_EQ(reader->Read(&b, 1), 1);
    EXPECT_EQ(b, kBytes[2]);
    EXPECT_FALSE(reader->ShortRead());
    // Past the end: the cursor stops there and the skip is reported short.
    EXPECT_EQ(reader->Skip(100), 5);
    EXPECT_EQ(reader->Remaining(), 0);
    EXPECT_TRUE(reader->ShortRead());
}

TEST_P(ReaderKinds, TypedReadsAreLittleEndianAndReportShortReads)
{
    XPRLZMAFile* file = MakeFile();
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->size(), 8);
    EXPECT_EQ(file->readChar(), -2); // sign-extended
    EXPECT_EQ(file->readShort(), 0x1234);
    EXPECT_EQ(file->readInt(), 0x12345678);
    EXPECT_FALSE(file->shortRead());
    // The char, short and int took 1 + 2 + 4 = 7 bytes. A typed read that can't be filled gives 0,
    // so only the flag tells it from a stored zero.
    EXPECT_EQ(file->readShort(), 0); // one byte left
    EXPECT_TRUE(file->shortRead());
    EXPECT_TRUE(file->seek(0));
    uint8_t out[8];
    // Unlike the readers' Read, this returns a status and not a count: 0 when the whole request
    // was met, -1 at the end of the data.
    EXPECT_EQ(file->read(out, 8), 0);
    EXPECT_EQ(file->read(out, 1), -1); // nothing delivered
    // The size is 8, so offset 9 lies past the end and is refused.
    EXPECT_FALSE(file->seek(9));
    EXPECT_EQ(file->skip(-1), 0);
    XPRLZMAFile::Close(file);
    // Close takes the pointer by reference and nulls it, so no dangling pointer is left behind.
    EXPECT_EQ(file, nullptr);
}

// Bool() yields false and true, so each TEST_P above runs once over memory and once over a file.
INSTANTIATE_TEST_SUITE_P(MemoryAndFile, ReaderKinds, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info)
                         { return info.param ? "File" : "Memory"; });

TEST(Readers, DoubleAndBufferBookkeeping)
{
    // The fraction .5625 is 9/16, which binary holds exactly, so the value survives the round trip
    // bit for bit.
    const double value = -1234.5625;
    uint8_t bytes[8];
    std::memcpy(bytes, &value, sizeof(bytes)); // the host is little-endian
    XPRLZMAFile* file = XPRLZMAFile::OpenBuffer(bytes, sizeof(bytes));
    ASSERT_NE(file, nullptr);
    EXPECT_DOUBLE_EQ(file->readDouble(), value);
    // The eight bytes are used up, so this read gives 0.0 and raises the short flag.
    EXPECT_DOUBLE_EQ(file->readDouble(), 0.0);
    EXPECT_TRUE(file->shortRead());
    XPRLZMAFile::Close(file);
    XPRLZMAFile* none = nullptr;
    XPRLZMAFile::Close(none); // closing none does nothing
    // A null buffer or a negative size gives no reader at all, rather than an empty one.
    EXPECT_EQ(XPRLZMAFile::OpenBuffer(nullptr, 4), nullptr);
    EXPECT_EQ(XPRIBufferReadI::Open(bytes, -1), nullptr);
}

TEST_F(PromotionFixture, MissingFilesGiveNone)
{
    EXPECT_EQ(XPRLZMAFile::Open(DataPath("absent").c_str()), nullptr);
    EXPECT_EQ(XPRIFileReadI::Open(DataPath("absent").c_str()), nullptr);
    EXPECT_TRUE(m_log.Contains(kXprLogTag, "file open err"));
    EXPECT_EQ(XPRLZMAFile::GetSize(DataPath("absent").c_str()), 0);
    // openFile and fileExists take a bare name within the data folder, while the Open and GetSize
    // calls above need the full path.
    EXPECT_EQ(openFile("absent"), nullptr);
    EXPECT_FALSE(fileExists("absent"));
    // A folder under the name is no file.
    EXPECT_FALSE(fileExists("."));
    WriteData("present", {1, 2, 3});
    EXPECT_TRUE(fileExists("present"));
    EXPECT_EQ(XPRLZMAFile::GetSize(DataPath("present").c_str()), 3);
}

TEST_F(PromotionFixture, FileReadersPutTheGlobalPrefixFirst)
{
    WriteData("prefixed", {7});
    // The prefix is joined to the name as it stands, so it must bring its own slash.
    const std::string prefix = DataDir() + "/";
    std::snprintf(GLOBAL_FILE_PATH, sizeof(GLOBAL_FILE_PATH), "%s", prefix.c_str());
    XPRLZMAFile* file = XPRLZMAFile::Open("prefixed");
    // Cleared before the ASSERT, since a failure there would return early and leave the global
    // prefix set for later tests.
    GLOBAL_FILE_PATH[0] = '\0';
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->readChar(), 7);
    XPRLZMAFile::Close(file);
}

TEST_F(PromotionFixture, PathsThatWouldBeCutAreRefused)
{
    char path[kPathSize];
    ASSERT_TRUE(GetFileName("XPRConfig", 1, path, sizeof(path)));
    EXPECT_EQ(std::string(path), DataPath("XPRConfig"));
    ASSERT_TRUE(getSaveFileName("first_run", path, sizeof(path)));
    EXPECT_EQ(std::string(path), DataPath("first_run"));

    char small[8];
    // "XPRConfig" alone has nine characters and can't fit in eight bytes. The buffer is left as an
    // empty string, not a cut path.
    EXPECT_FALSE(GetFileName("XPRConfig", 0, small, sizeof(small)));
    EXPECT_STREQ(small, "");
    // As long as the whole path buffer, so there is no room for the terminator, let alone the
    // folder.
    const std::string longName(kPathSize, 'x');
    EXPECT_FALSE(GetFileName(longName.c_str(), 0, path, sizeof(path)));
    EXPECT_EQ(openFile(longName.c_str()), nullptr);
    EXPECT_FALSE(WriteDataFile(longName.c_str(), "x", 1));

    // Five bytes hold "abcd" and its terminator exactly; "abcde" would need six.
    char four[5];
    EXPECT_TRUE(FormatPath(four, sizeof(four), "%s", "abcd"));
    EXPECT_FALSE(FormatPath(four, sizeof(four), "%s", "abcde"));
    EXPECT_STREQ(four, "");
}

// A plain TEST without the fixture, so no controller has been set up and the lookups must fail
// cleanly.
TEST(Paths, NeedAController)
{
    char path[kPathSize];
    EXPECT_FALSE(GetFileName("XPRConfig", 0, path, sizeof(path)));
    EXPECT_EQ(openFile("XPRConfig"), nullptr);
    EXPECT_FALSE(fileExists("XPRConfig"));
}

TEST_F(PromotionFixture, DataFilesAreWrittenWhole)
{
    ASSERT_TRUE(WriteDataFile("first_run", "peace", 5));
    EXPECT_EQ(ReadData("first_run"), (std::vector<uint8_t>{'p', 'e', 'a', 'c', 'e'}));
    // Lists the whole folder, so a leftover under any other name would fail the comparison.
    EXPECT_EQ(DataFiles(), (std::vector<std::string>{"first_run"})); // no temporary file left
}

// One name with the verdict expected from each of the two checks, which differ here only in the
// length they allow.
struct NameCase
{
    const char* name;
    bool record; // a good own record file name (at most 15)
    bool demo;   // a good demo file name (at most 48)
};

// The first rows probe the length limits, the next ones path parts, a leading dot, blanks and the
// empty name. The rest are well-formed names that are refused all the same; "xprconfig" beside
// "XPRConfig" shows that case doesn't matter.
const NameCase kNameCases[] = {
    {"ABCD_EN.XPR", true, true},
    {"ABCD_icon.png", true, true},
    {"ABCD_gamedescription_EN.txt", false, true}, // 27 characters
    {"a-b.c_d", true, true},
    {"123456789012345", true, true},   // 15
    {"1234567890123456", false, true}, // 16
    {"../x", false, false},
    {"/etc/x", false, false},
    {"x/y", false, false},
    {".hidden", false, false},
    {"..", false, false},
    {"a b", false, false},
    {"a\\b", false, false},
    {"", false, false},
    {"XPRConfig", false, false},
    {"xprconfig", false, false},
    {"xprdata", false, false},
    {"textures", false, false},
    {"demodata", false, false},
    {"first_run", false, false},
    {"xpr_textinfo.bar", false, false},
    {"FontMapping_JP.map", false, false},
    {"xpr_hud_sprite.bsprite", false, false},
    {"xpr_hud_image.mp3", false, false},
    {"priceUpdate_EN_US", false, false},
    {"XPRCFG_EN_US_old", false, false},
    {"ABCD_EN.save", false, false},
};

TEST(FileNames, AreCheckedBeforeTheyNameAFile)
{
    for (const NameCase& c : kNameCases)
    {
        // The name is streamed into the message because the loop would otherwise not show which
        // row failed.
        EXPECT_EQ(IsValidRecordFileName(c.name), c.record) << c.name;
        EXPECT_EQ(IsValidDemoFileName(c.name), c.demo) << c.name;
    }
}

TEST(FileNames, LongDemoNamesAndCodes)
{
    // Tests both sides of the limit: 48 characters pass and 49 fail. Null is refused too.
    EXPECT_TRUE(IsValidDemoFileName(std::string(48, 'a').c_str()));
    EXPECT_FALSE(IsValidDemoFileName(std::string(49, 'a').c_str()));
    EXPECT_FALSE(IsValidDemoFileName(nullptr));
    EXPECT_TRUE(IsValidGameCode("AB12"));
    EXPECT_TRUE(IsValidGameCode("XXXX"));
    // A code needs exactly four letters or digits: these are too short, too long, or hold a dot,
    // slash or blank.
    for (const char* bad : {"AB1", "AB123", "AB.1", "../", "", "AB 1"})
        EXPECT_FALSE(IsValidGameCode(bad)) << bad;
    EXPECT_FALSE(IsValidGameCode(nullptr));
}

} // namespace
