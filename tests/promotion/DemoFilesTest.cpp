// Unpacking "demodata": the demo files once, "first_run" after a complete
// unpack, and names that could reach outside the data folder or over the
// module's files.
#include "PromotionFixture.h"

#include "PromotionFilesWriter.h"
#include "promotion/src/util/XPRLog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using promotiontest::PromotionFixture;

namespace
{

// Only the start of a PNG, not an image that could be decoded. The tests never decode it; they
// compare the file written with exactly these bytes.
const std::vector<uint8_t> kIcon = {0x89, 'P', 'N', 'G', 1, 2, 3};

// Two demos that differ where unpacking could go wrong: the second has a one-byte icon and an
// empty description, which must still become a file of its own. With one language each demo gives
// a title, a description and an icon, so the archive holds six records.
tools::DemoData TwoDemos()
{
    tools::DemoData data;
    data.groups.push_back(tools::DemoGroup("AB1D", kIcon, {{"EN", {u"Title", u"About"}}}));
    data.groups.push_back(tools::DemoGroup("CD2D", {9}, {{"EN", {u"Other", u""}}}));
    return data;
}

class DemoFiles : public PromotionFixture
{
protected:
    void SetUp() override
    {
        PromotionFixture::SetUp();
        SetIdentity("EN", 1); // one language: three records per demo
    }
};

TEST_F(DemoFiles, UnpacksEveryFileThenFirstRun)
{
    WriteData("demodata", tools::WriteDemoData(TwoDemos()));
    m_xpr->UnpackDemoFiles();
    // The archive stays in the folder, so the list has 2 x 3 record files plus "demodata" and
    // "first_run". The names are expected in byte order, capitals before small letters.
    EXPECT_EQ(DataFiles(),
              (std::vector<std::string>{"AB1D_gamedescription_EN.txt", "AB1D_gametitle_EN.txt",
                                        "AB1D_icon.png", "CD2D_gamedescription_EN.txt",
                                        "CD2D_gametitle_EN.txt", "CD2D_icon.png", "demodata", "first_run"}));
    EXPECT_EQ(ReadData("AB1D_icon.png"), kIcon);
    EXPECT_EQ(ReadData("AB1D_gametitle_EN.txt"), tools::WriteUtf16File(u"Title"));
    EXPECT_EQ(ReadData("CD2D_gamedescription_EN.txt"), tools::WriteUtf16File(u""));
    EXPECT_EQ(ReadData("first_run"), (std::vector<uint8_t>{'p', 'e', 'a', 'c', 'e'}));

    // A second start finds "first_run" and rewrites nothing.
    WriteData("AB1D_icon.png", {1});
    std::remove(DataPath("CD2D_icon.png").c_str());
    m_xpr->UnpackDemoFiles();
    EXPECT_EQ(ReadData("AB1D_icon.png"), (std::vector<uint8_t>{1}));
    EXPECT_FALSE(DataExists("CD2D_icon.png"));
}

// Leaving "first_run" out matters here: once that file exists, UnpackDemoFiles writes nothing, so
// a mark set without an archive would block an archive that arrives later.
TEST_F(DemoFiles, NoDemoDataWritesNoFirstRun)
{
    m_xpr->UnpackDemoFiles();
    EXPECT_TRUE(DataFiles().empty());
}

TEST_F(DemoFiles, HostileRecordsWriteNothingOutsideOrOverModuleFiles)
{
    struct Case
    {
        const char* what;
        tools::DemoRecord record;
        bool ends; // the unpacking stops there (no first_run)
    };
    // These three records carry a false length beside their real one-byte contents. The last
    // claims 524289, one more than the limit of 524288.
    tools::DemoRecord negativeName{"x", {1}, true, -3};
    tools::DemoRecord negativeData{"neg.bin", {1}, false, 0, true, -1};
    tools::DemoRecord hugeData{"huge.bin", {1}, false, 0, true, 524289};
    // The first six cases spoil only the name; both lengths hold, so the reader can step over the
    // record and go on. The last four are out of range in a length, even the 49-character name
    // whose length is true, and end the unpacking.
    const Case cases[] = {
        {"parent folder", {"../x", {1}}, false},
        {"absolute", {"/tmp/x", {1}}, false},
        {"hidden", {".hidden", {1}}, false},
        {"module file", {"XPRConfig", {1}}, false},
        {"mark", {"AB1D_EN.save", {1}}, false},
        {"empty name", {"", {1}}, false},
        {"49 characters", {std::string(49, 'n'), {1}}, true},
        {"negative name length", negativeName, true},
        {"negative data length", negativeData, true},
        {"data over 524,288 bytes", hugeData, true},
    };
    const std::vector<uint8_t> config = {'k', 'e', 'e', 'p'};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Needed for each case: a "first_run" left by the case before would make UnpackDemoFiles
        // return without reading the new archive.
        ClearDataFolder();
        WriteData("XPRConfig", config);
        tools::DemoData data;
        // The bad record stands first, so the presence of "good.txt" shows whether reading went on
        // after it.
        data.groups.push_back({c.record, {"good.txt", {7}}, {"good2.txt", {8}}});
        WriteData("demodata", tools::WriteDemoData(data));
        m_xpr->UnpackDemoFiles();

        EXPECT_EQ(ReadData("XPRConfig"), config);
        EXPECT_FALSE(testsupport::TempFolders::Exists(DataDir() + "/../x"));
        EXPECT_FALSE(DataExists(".hidden"));
        EXPECT_FALSE(DataExists("AB1D_EN.save"));
        // A refused name does not make the unpack incomplete: the mark is still written, and the
        // record is not tried again at the next start.
        EXPECT_EQ(DataExists("first_run"), !c.ends);
        EXPECT_EQ(DataExists("good.txt"), !c.ends); // a refused name skips its record only
    }
    EXPECT_TRUE(m_log.Contains(xpr::kXprLogTag, "names a file that is refused"));
}

// Every cut of "demodata": the complete records are written, never
// "first_run", and the next start tries again.
TEST_F(DemoFiles, CutDemoDataWritesTheCompleteRecordsOnly)
{
    const tools::DemoData demos = TwoDemos();
    const std::vector<uint8_t> whole = tools::WriteDemoData(demos);
    std::vector<size_t> recordEnds; // where record k ends
    // Four bytes come before the first record. A record is then a 4-byte name length, the name, a
    // 4-byte data length and the data: "good.txt" with one byte of data takes 4 + 8 + 4 + 1 = 17
    // bytes.
    size_t at = 4;
    for (const auto& group : demos.groups)
        for (const tools::DemoRecord& record : group)
        {
            at += 4 + record.name.size() + 4 + record.data.size();
            recordEnds.push_back(at);
        }
    // Checks the offsets worked out here against the real archive, since the counts below rest on
    // them.
    ASSERT_EQ(at, whole.size());
    // Runs from an empty file to one byte short of the whole, so at least the last record is
    // always incomplete.
    for (size_t cut = 0; cut < whole.size(); ++cut)
    {
        ClearDataFolder();
        WriteData("demodata", std::vector<uint8_t>(whole.begin(), whole.begin() + cut));
        m_xpr->UnpackDemoFiles();
        size_t complete = 0;
        // A record counts when its end is at or before the cut: a cut exactly on a boundary keeps
        // the record before it.
        for (size_t end : recordEnds)
            complete += end <= cut ? 1 : 0;
        ASSERT_EQ(DataFiles().size(), complete + 1) << "cut at " << cut; // and "demodata"
        ASSERT_FALSE(DataExists("first_run")) << "cut at " << cut;
    }
    // The folder is not cleared here, so the whole archive is unpacked over the files the last cut
    // left behind.
    WriteData("demodata", whole);
    m_xpr->UnpackDemoFiles();
    EXPECT_TRUE(DataExists("first_run"));
}

} // namespace
