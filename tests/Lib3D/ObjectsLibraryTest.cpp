// The object library over ".ba5" archives of display-list mesh records in a
// fresh asset folder: shared reference counts, private copies in the instance
// slots of the last archive, damaged records and preload marks.
#include "Lib3D/ObjectsLibrary.h"
#include "DListMeshFixtures.h"
#include "Lib3D/CAniObj.h"
#include "Lib3D/Lib3D.h"
#include "ObjectArchiveWriter.h"
#include "DamagedArchiveCase.h"
#include "app/AppLog.h"
#include "support/LogCapture.h"
#include "support/TempFolders.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace lib3dtest;

namespace
{

constexpr int kShared = 1000; // above the ids with private copies
constexpr int kPrivate = 5;
constexpr int kBroken = 1001; // a record cut short
constexpr int kBrokenPrivate = 6;

class ObjectsLibraryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        core = std::make_unique<Lib3D>(); // meshes register their vertex format with it
        g_pLib3D = core.get();
        folders = std::make_unique<testsupport::TempFolders>();
    }
    void TearDown() override
    {
        lib.reset();
        folders.reset();
        g_pLib3D = nullptr;
        core.reset();
    }

    // "a.ba5": the shared, private and broken objects; optionally "b.ba5" with
    // one more shared object.
    void WriteArchives(bool second)
    {
        std::vector<uint8_t> cut = SquareRecord();
        cut.resize(cut.size() - 4);
        folders->WriteAsset("a.ba5", tools::WriteBa5Archive({kShared, kPrivate, kBroken, kBrokenPrivate},
                                                            {SquareRecord(), SquareRecord(), cut, cut}));
        if (second)
            folders->WriteAsset("b.ba5", tools::WriteBa5Archive({2000}, {SquareRecord()}));
    }

    void Start()
    {
        lib = std::make_unique<ObjectsLibrary>();
        ASSERT_EQ(lib->Init(), 0);
    }

    int SlotsHolding(int id, int from, int to) const
    {
        int n = 0;
        for (int i = from; i < to; ++i)
        {
            const ObjectDesc* e = lib->GetEntry(i);
            if (e->m_bSlot && e->m_pObject && e->m_nId == id)
                ++n;
        }
        return n;
    }

    std::unique_ptr<Lib3D> core;
    std::unique_ptr<testsupport::TempFolders> folders;
    std::unique_ptr<ObjectsLibrary> lib;
    testsupport::LogCapture log;
};

TEST_F(ObjectsLibraryTest, SharedObjectsAreCountedAndDeletedByTheLastFree)
{
    WriteArchives(false);
    Start();
    const int index = lib->GetObjIndex(kShared);
    CAniObj* first = lib->LoadObject(kShared);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetType(), kObjTypeDLists);
    EXPECT_EQ(lib->LoadObject(kShared), first);
    EXPECT_EQ(lib->GetRefCount(index), 2);
    EXPECT_EQ(lib->FreeObject(kShared), 0);
    EXPECT_EQ(lib->GetObjAnim(kShared), first);
    EXPECT_EQ(lib->FreeObject(kShared), 0);
    EXPECT_EQ(lib->GetObjAnim(kShared), nullptr);
    EXPECT_EQ(lib->GetRefCount(index), 0);
    EXPECT_EQ(lib->FreeObject(kShared), -1) << "nothing left to release";
}

TEST_F(ObjectsLibraryTest, PrivateIdsGetACopyPerLoadInTheInstanceSlots)
{
    WriteArchives(false);
    Start();
    const int slots = lib->GetEntryCount() - ObjectsLibrary::kInstanceSlots;
    CAniObj* a = lib->LoadObject(kPrivate);
    CAniObj* b = lib->LoadObject(kPrivate);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(lib->GetEntry(slots)->m_pObject, a);
    EXPECT_EQ(lib->GetEntry(slots + 1)->m_pObject, b);
    EXPECT_EQ(lib->GetEntry(lib->GetObjIndex(kPrivate))->m_pObject, nullptr)
        << "the table entry stays unloaded";
    EXPECT_EQ(lib->GetObjAnim(kPrivate), nullptr) << "the table entry answers, not a slot";

    EXPECT_EQ(lib->FreeObject(kPrivate), 0);
    EXPECT_EQ(lib->GetEntry(slots)->m_pObject, nullptr) << "the lower slot is freed first";
    EXPECT_EQ(lib->GetEntry(slots + 1)->m_pObject, b);

    // The freed slot is reused; with all twelve taken a thirteenth copy is refused.
    for (int i = 0; i < ObjectsLibrary::kInstanceSlots - 1; ++i)
        ASSERT_NE(lib->LoadObject(kPrivate), nullptr) << "copy " << i;
    EXPECT_EQ(SlotsHolding(kPrivate, slots, lib->GetEntryCount()), ObjectsLibrary::kInstanceSlots);
    EXPECT_EQ(lib->LoadObject(kPrivate), nullptr);
    EXPECT_EQ(SlotsHolding(kPrivate, slots, lib->GetEntryCount()), ObjectsLibrary::kInstanceSlots);
}

TEST_F(ObjectsLibraryTest, OnlyTheLastArchivesSlotsHoldCopies)
{
    WriteArchives(true);
    Start();
    EXPECT_EQ(lib->GetArchiveCount(), 2);
    const int firstSlots = 4; // after the four table entries of "a.ba5"
    ASSERT_EQ(lib->GetEntryCount(), 4 + 12 + 1 + 12);
    ASSERT_NE(lib->LoadObject(kPrivate), nullptr);
    ASSERT_NE(lib->LoadObject(kPrivate), nullptr);
    EXPECT_EQ(SlotsHolding(kPrivate, firstSlots, firstSlots + 12), 0);
    EXPECT_EQ(SlotsHolding(kPrivate, 4 + 12 + 1, lib->GetEntryCount()), 2);
    ASSERT_NE(lib->LoadObject(2000), nullptr);
    EXPECT_EQ(lib->GetRefCount(lib->GetObjIndex(2000)), 1);
}

TEST_F(ObjectsLibraryTest, OneStreamServesConsecutiveLoadsFromAnArchive)
{
    WriteArchives(true);
    Start();
    EXPECT_EQ(lib->GetStreamOwner(), -1);
    const int shared = lib->GetObjIndex(kShared);
    ASSERT_NE(lib->LoadObject(kShared), nullptr);
    EXPECT_EQ(lib->GetStreamOwner(), shared);
    ASSERT_NE(lib->LoadObject(kPrivate), nullptr);
    EXPECT_EQ(lib->GetStreamOwner(), shared) << "same archive: the kept stream is reused";
    const int other = lib->GetObjIndex(2000);
    ASSERT_NE(lib->LoadObject(2000), nullptr);
    EXPECT_EQ(lib->GetStreamOwner(), other) << "another archive: reopened through that entry";
    ASSERT_NE(lib->LoadObject(kPrivate), nullptr) << "and back again";
    lib->DoneLoading();
    EXPECT_EQ(lib->GetStreamOwner(), -1);
    EXPECT_NE(lib->LoadObject(kPrivate), nullptr) << "a load after DoneLoading opens it again";
    lib->DoneLoading();
}

TEST_F(ObjectsLibraryTest, ADamagedRecordLoadsNothingAndCountsNothing)
{
    WriteArchives(false);
    Start();
    const int slots = lib->GetEntryCount() - ObjectsLibrary::kInstanceSlots;
    EXPECT_EQ(lib->LoadObject(kBroken), nullptr);
    EXPECT_EQ(lib->GetRefCount(lib->GetObjIndex(kBroken)), 0);
    EXPECT_EQ(lib->LoadObject(kBrokenPrivate), nullptr);
    for (int i = slots; i < lib->GetEntryCount(); ++i)
        EXPECT_EQ(lib->GetEntry(i)->m_pObject, nullptr);
    EXPECT_GT(log.Count(kLogTag, kFailedCheckText), 0);
    // The good records after it still load.
    EXPECT_NE(lib->LoadObject(kShared), nullptr);
}

TEST_F(ObjectsLibraryTest, DamagedArchivesNameTheFileTheObjectAndTheCause)
{
    const std::vector<uint8_t> whole = tools::WriteBa5Archive({kShared, 2000}, {SquareRecord(), SquareRecord()});
    std::vector<uint8_t> cutRecord = SquareRecord();
    cutRecord.resize(cutRecord.size() - 4);
    const lib3dtest::DamagedArchiveCase cases[] = {
        {"empty", {}, "shorter than its object count", "its objects are not drawn"},
        {"a count of 0", {0, 0}, "its object count is 0", "its objects are not drawn"},
        {"a table past its end", {9, 0, 1, 2, 3, 4}, "its table of 9 entries is cut short",
         "its objects are not drawn"},
        {"cut in half", {whole.begin(), whole.begin() + static_cast<long>(whole.size() / 2)},
         "object 2000 begins past the end of the file", "the object is not drawn"},
        {"a record cut short", tools::WriteBa5Archive({kShared}, {cutRecord}),
         "object 1000: its record is damaged or cut short", "the object is not drawn"},
    };
    for (const lib3dtest::DamagedArchiveCase& c : cases)
    {
        log.Clear();
        folders->WriteAsset("race.ba5", c.bytes);
        Start();
        for (int id : {kShared, 2000})
            lib->LoadObject(id);
        EXPECT_TRUE(log.Contains(kLogTag, lib3dtest::FileProblemLine(folders->AssetPath("race.ba5"), c)))
            << c.what;
        lib.reset();
    }
}

TEST_F(ObjectsLibraryTest, PreloadMarksAreNotInheritedByPrivateCopies)
{
    WriteArchives(false);
    Start();
    lib->SetObjFlags(kShared, ObjectsLibrary::kFlagPreload);
    lib->SetObjFlags(kPrivate, ObjectsLibrary::kFlagPreload);
    const int slots = lib->GetEntryCount() - ObjectsLibrary::kInstanceSlots;
    lib->PreloadMarkedObjects();
    EXPECT_EQ(lib->GetRefCount(lib->GetObjIndex(kShared)), 1);
    CAniObj* copy = lib->LoadObject(kPrivate);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(lib->GetEntry(slots)->m_pObject, copy);
    EXPECT_EQ(lib->GetEntry(slots)->m_flags & ObjectsLibrary::kFlagPreload, 0);

    lib->FreePreloadedObjects();
    EXPECT_EQ(lib->GetObjAnim(kShared), nullptr);
    EXPECT_EQ(lib->GetObjFlags(kShared, ObjectsLibrary::kFlagPreload), 0);
    EXPECT_EQ(lib->GetEntry(slots)->m_pObject, copy) << "the holder's copy survives the preload batch";
    EXPECT_EQ(lib->FreeObject(kPrivate), 0);
    lib->DoneLoading();
}

} // namespace
