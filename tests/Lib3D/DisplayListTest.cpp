// GX display lists: vertex sizes from descriptor lists, triangle and vertex
// counts, slot stamping, and lists that are malformed; and the dispatch of an
// object record on its type word.
#include "DisplayListWriter.h"
#include "Lib3D/CAniMgr.h"
#include "Lib3D/CAniObj.h"
#include "Lib3D/GXDisplayList.h"
#include "ObjectArchiveWriter.h"
#include "app/AppLog.h"
#include "game/MemoryFile.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// {0: direct}, {9: 16-bit}, {13: 8-bit}: 1 + 2 + 1 bytes.
const GXVtxDescList kDesc[] = {{0, 1}, {9, 3}, {13, 2}, {255, 0}};

TEST(DisplayList, VertexSizeByAttribute)
{
    struct Case
    {
        std::vector<GXVtxDescList> desc;
        int size;
    } cases[] = {
        {{{0, 1}, {9, 3}, {13, 2}, {255, 0}}, 4},
        {{{9, 2}, {10, 2}, {11, 2}, {255, 0}}, 3},
        {{{9, 3}, {25, 3}, {255, 0}}, 2 + 6},
        {{{9, 2}, {25, 2}, {255, 0}}, 1 + 3},
        {{{9, 3}, {26, 1}, {27, 1}, {255, 0}}, 2 + 30 + 120},
        {{{9, 3}, {14, 0}, {20, 3}, {255, 0}}, 4}, // an absent attribute counts nothing
        {{{255, 0}}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetDListVtxSize(c.desc.data()), c.size);

    testsupport::LogCapture log;
    const GXVtxDescList unknown[] = {{9, 3}, {40, 3}, {255, 0}};
    EXPECT_EQ(GetDListVtxSize(unknown), 2);
    EXPECT_EQ(log.Count(kLogTag, kFailedCheckText), 1);
}

TEST(DisplayList, CountsTrianglesStripsAndVertices)
{
    tools::DisplayListWriter w({1, 2, 1});
    w.Command(false, {{0, 1, 2}, {0, 3, 4}, {0, 5, 6}}); // 3 + 12 bytes, 1 triangle
    w.Command(true, {{0, 1, 0}, {0, 2, 0}, {0, 3, 0}, {0, 4, 0}, {0, 5, 0}, {0, 6, 0}}); // 4 triangles
    w.Command(false, {{0, 1, 0}, {0, 2, 0}, {0, 3, 0}, {0, 4, 0}, {0, 5, 0}, {0, 6, 0}}); // 2
    const std::vector<uint8_t> list = w.Finish(32);
    ASSERT_EQ(list.size(), 96u); // 15 + 27 + 27 = 69 bytes, padded

    int triangles = -1, vertices = -1;
    EXPECT_TRUE(GetDListInfo(list.data(), static_cast<int>(list.size()), kDesc, triangles, vertices));
    EXPECT_EQ(triangles, 7);
    EXPECT_EQ(vertices, 15);
    EXPECT_EQ(CountDListCommands(list.data(), static_cast<int>(list.size()), 4), 3);
    EXPECT_EQ(CountDListVerts(list.data(), static_cast<int>(list.size()), 4), 15);
    // Without padding the walk ends exactly at the end.
    EXPECT_EQ(CountDListCommands(list.data(), 69, 4), 3);
}

TEST(DisplayList, SetupStampsCommandsOnly)
{
    tools::DisplayListWriter w({1, 2, 1});
    w.Command(false, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}});
    w.Command(true, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}});
    std::vector<uint8_t> list = w.Finish(32);
    ASSERT_TRUE(SetupDList(list.data(), static_cast<int>(list.size()), kDesc, 3));
    EXPECT_EQ(list[0], 0x93);
    EXPECT_EQ(list[15], 0x9B);
    EXPECT_EQ(list[30], 0x00); // padding stays
}

TEST(DisplayList, MalformedListsStopTheWalk)
{
    testsupport::LogCapture log;
    tools::DisplayListWriter good({1, 2, 1});
    good.Command(false, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}});
    const std::vector<uint8_t> valid = good.Finish(1);

    struct Case
    {
        const char* what;
        std::vector<uint8_t> list;
    } cases[] = {
        {"command byte between padding and commands", {0x40, 0, 0}},
        {"command byte above the commands", {0xA0, 0, 0}},
        {"vertex count running past the end", {0x90, 0xFF, 0xFF, 1, 2, 3}},
        {"header cut short", {0x90, 0x03}},
        {"second command cut", [&] {
             std::vector<uint8_t> l = valid;
             l.insert(l.end(), {0x98, 0x03, 0x00, 1, 2});
             return l;
         }()},
    };
    for (Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        int triangles = 0, vertices = 0;
        const int len = static_cast<int>(c.list.size());
        EXPECT_FALSE(GetDListInfo(c.list.data(), len, kDesc, triangles, vertices));
        EXPECT_EQ(CountDListCommands(c.list.data(), len, 4), -1);
        EXPECT_EQ(CountDListVerts(c.list.data(), len, 4), -1);
        EXPECT_FALSE(SetupDList(c.list.data(), len, kDesc, 1));
    }
    EXPECT_GT(log.Count(kLogTag, kFailedCheckText), 0);
}

TEST(DisplayList, ReadIdxBySize)
{
    const unsigned char bytes[] = {0x34, 0x12, 0x7F};
    const unsigned char* cursor = bytes;
    EXPECT_EQ(readIdx(cursor, 2), 0x1234);
    EXPECT_EQ(readIdx(cursor, 0), 0);
    EXPECT_EQ(readIdx(cursor, 1), 0x7F);
    EXPECT_EQ(cursor, bytes + 3);
}

TEST(ObjectRecord, TypeWordDispatch)
{
    testsupport::LogCapture log;
    struct Case
    {
        std::vector<uint8_t> record;
        bool logs;
    } cases[] = {
        {tools::WriteNoObjectRecord(), false}, // no object and no log
        {tools::WriteTypedRecord(99), false},
        {tools::WriteTypedRecord(100), false},
        {tools::WriteTypedRecord(0x1234), false},
        {{0x61}, false}, // a type word cut short
    };
    for (Case& c : cases)
    {
        log.Clear();
        MemoryFile file(c.record);
        EXPECT_EQ(CAniObj::LoadObj(&file, nullptr, 0, nullptr, 0, nullptr, 0, false), nullptr);
        EXPECT_EQ(log.Count(kLogTag, kFailedCheckText) > 0, c.logs);
    }
    EXPECT_EQ(CAniMgr::LoadAni(nullptr), nullptr);
}

} // namespace
