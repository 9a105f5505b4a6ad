// "AI.bin" and "EngineSoundSets.bin" written by the tools and read through the
// car manager: curve spreading, index checks, opponent rows, sound sets.
#include "career/AITables.h"
#include "app/AppLog.h"
#include "career/CarManager.h"
#include "career/CarSetup.h"
#include "game/Memory.h"
#include "game/MemoryFile.h"
#include "support/LogCapture.h"
#include "support/TempFolders.h"

#include "AITablesWriter.h"
#include "CarArchiveWriter.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using testsupport::LogCapture;
using testsupport::TempFolders;

// The file layer reads in blocks of 32 bytes and logs a failed check when a
// small file's length is not a multiple of that; fixtures are padded so that
// only the loaders' own checks are counted.
std::vector<uint8_t> Padded(std::vector<uint8_t> bytes)
{
    // Rounds up to the next multiple of 32 and fills with zero bytes: 33 bytes become 64, while 32
    // and 0 stay as they are.
    bytes.resize((bytes.size() + 31) / 32 * 32);
    return bytes;
}

// Copies the twelve steps into a vector, so that a test compares the whole curve at once and a
// failure prints it.
std::vector<int> Curve(const AIProfile& p)
{
    return std::vector<int>(p.m_curve, p.m_curve + AIProfile::kCurveSteps);
}

// Members are built in the order they are declared, so the folders and the log capture exist
// before the car manager and outlive it.
class AIFiles : public ::testing::Test
{
protected:
    // Two cars: index 0 has id 7 and two colours, index 1 id 3.
    void WriteCars()
    {
        tools::CarArchiveSpec car;
        car.descriptor[CarDesc::kCarId] = 7;
        car.descriptor[CarDesc::kColorCount] = 2;
        folders.WriteAsset("a.ba0", Padded(tools::WriteCarArchive(car)));
        // The same spec is written again with another id, so this car has two colours as well. The
        // file names put it second.
        car.descriptor[CarDesc::kCarId] = 3;
        folders.WriteAsset("b.ba0", Padded(tools::WriteCarArchive(car)));
    }
    int FailedChecks() const { return log.Count(kLogTag, kFailedCheckText); }

    TempFolders folders;
    LogCapture log;
    CarManager cars;
};

// Key i of n fills the curve up to and including step i x 12 / n, rounded down, and the last key
// also takes whatever is left. The five keys 9, 8, 7, 6, 5 reach steps 0, 2, 4, 7 and 9, and the
// final 5 then runs on to step 11.
TEST_F(AIFiles, SpreadsProfileKeysOverTheCurve)
{
    struct SpreadCase
    {
        std::vector<int32_t> keys;
        std::vector<int> curve;
    };
    const SpreadCase cases[] = {
        {{5}, std::vector<int>(12, 5)},
        {{5, 6, 7}, {5, 6, 6, 6, 6, 7, 7, 7, 7, 7, 7, 7}},
        {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {{}, std::vector<int>(12, 0)},
        // 24 keys: the odd ones fill nothing, the last key fills what remains.
        {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23},
         {0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22}},
        {{9, 8, 7, 6, 5}, {9, 8, 8, 7, 7, 6, 6, 6, 5, 5, 5, 5}},
    };
    tools::AIFileSpec spec;
    for (size_t i = 0; i < std::size(cases); ++i)
        spec.profiles[i].keys = cases[i].keys;
    spec.profiles[6].useCount = true; // a negative key count: no keys
    spec.profiles[6].countOverride = -3;
    spec.profiles[0].first[10] = -4;
    spec.profiles[0].second[0] = 9;
    // 25 is the last strategy, so this also checks that the table is read to its end. The negative
    // number shows that the sign survives the change to float.
    spec.strategies[25] = {1, -2, 300};
    WriteCars();
    folders.WriteAsset("AI.bin", Padded(tools::WriteAIFile(spec)));
    // Init reads the car archives and "AI.bin", so both have to be in place before it.
    cars.Init();

    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(Curve(*cars.GetAIProfile(static_cast<int>(i))), cases[i].curve) << "profile " << i;
    EXPECT_EQ(Curve(*cars.GetAIProfile(6)), std::vector<int>(12, 0));
    EXPECT_FLOAT_EQ(cars.GetAIProfile(0)->m_first[10], -4.f);
    EXPECT_FLOAT_EQ(cars.GetAIProfile(0)->m_second[0], 9.f);
    const float* strategy = cars.GetAIStrategy(25);
    EXPECT_FLOAT_EQ(strategy[0], 1.f);
    EXPECT_FLOAT_EQ(strategy[1], -2.f);
    EXPECT_FLOAT_EQ(strategy[2], 300.f);
    EXPECT_EQ(FailedChecks(), 0);

    // Out-of-range indices: a failed check and entry 0.
    EXPECT_EQ(cars.GetAIStrategy(26), cars.GetAIStrategy(0));
    EXPECT_EQ(cars.GetAIStrategy(-1), cars.GetAIStrategy(0));
    EXPECT_EQ(cars.GetAIProfile(11), cars.GetAIProfile(0));
    // The log was not cleared, so the count runs on from the 0 checked above: the indices 26, -1
    // and 11 add one failure each.
    EXPECT_EQ(FailedChecks(), 3);
}

// The step is (lap - 1) x 12 / laps, rounded down and held within 0 to 11. Lap 5 of 5 gives 48 / 5
// = 9, lap 4 of 3 gives 12 and is cut to 11, and lap 0 of 3 gives -4 and is raised to 0. A race of
// 0 laps gives step 0 instead of a division by zero.
TEST(AICurve, StepOfALapIsClamped)
{
    struct StepCase
    {
        int lap, laps, step;
    };
    const StepCase cases[] = {{1, 3, 0}, {2, 3, 4}, {3, 3, 8}, {4, 3, 11},  {0, 3, 0},
                              {1, 1, 0}, {5, 5, 9}, {2, 0, 0}, {100, 2, 11}};
    for (const StepCase& c : cases)
        EXPECT_EQ(AIProfile::CurveIndex(c.lap, c.laps), c.step) << c.lap << "/" << c.laps;
}

TEST_F(AIFiles, ReadsOpponentRowsAndFillsRaceSlots)
{
    tools::AIFileSpec spec;
    // A part is packed with its descriptor word in the upper 16 bits and its number in the lower.
    // Words 43 to 49 stand for groups 0 to 6 and parts run from 0 to 8, so the first two entries
    // are kept while word 50, part 9 and word 42 are dropped.
    spec.rows[0] = {
        4, 3, 1, {(45 << 16) | 3, (43 << 16) | 8, (50 << 16) | 1, (44 << 16) | 9, (42 << 16) | 0}};
    spec.rows[1] = {2, -5, 7, {}};  // negative id kept; colour 7 of a 2-colour car normalised
    spec.rows[2] = {10, 99, 1, {}}; // unknown id
    WriteCars();
    folders.WriteAsset("AI.bin", Padded(tools::WriteAIFile(spec)));
    cars.Init();
    ASSERT_EQ(cars.GetAITables().GetOpponentRowCount(), AITables::kOpponentRows);

    CarSetup slot;
    cars.SetCarFromOpponent(0, slot);
    EXPECT_EQ(slot.m_nAIProfile, 4);
    EXPECT_EQ(slot.m_nCarIndex, 1); // id 3
    EXPECT_EQ(slot.m_nColorIndex, 1);
    int expected[kPartGroups] = {};
    // Equipping part p sets bit 3p + 2 of its group's word: part 3 of group 2 gives bit 11, and
    // part 8 of group 0 gives bit 26. The available and bought bits stay clear.
    expected[2] = 1 << 11;
    expected[0] = 1 << 26;
    for (int g = 0; g < kPartGroups; ++g)
        EXPECT_EQ(slot.m_partWords[g], expected[g]) << g;

    const OpponentRow* row = cars.GetAITables().GetOpponentRow(1);
    ASSERT_NE(row, nullptr);
    // A negative id skips the look-up and is kept as it is, whereas the unknown id 99 in row 2
    // turns into -1.
    EXPECT_EQ(row->m_nCarIndex, -5);
    EXPECT_EQ(row->m_nPartCount, 0);
    EXPECT_EQ(cars.GetAITables().GetOpponentRow(2)->m_nCarIndex, -1);

    log.Clear();
    CarSetup untouched;
    // Rows end at 57, so this is the first index past the table, and the slot must keep its
    // default car index of -1.
    cars.SetCarFromOpponent(58, untouched);
    EXPECT_EQ(untouched.m_nCarIndex, -1);
    EXPECT_EQ(FailedChecks(), 1);
}

TEST_F(AIFiles, RefusesAShortOrDamagedFile)
{
    tools::AIFileSpec spec;
    spec.profiles[0].keys = {5, 6};
    std::vector<uint8_t> bytes = tools::WriteAIFile(spec);
    // Left unpadded on purpose: padding could bring the file back to its full length and hide the
    // cut.
    bytes.resize(bytes.size() - 3);
    WriteCars();
    folders.WriteAsset("AI.bin", bytes);
    cars.Init();
    EXPECT_TRUE(log.Contains(kLogTag, "AI.bin is short or damaged"));
    EXPECT_EQ(cars.GetAITables().GetOpponentRowCount(), 0);
    // Profile 0 lies intact in the file, yet its keys 5 and 6 are gone too: a damaged file is
    // dropped as a whole.
    EXPECT_EQ(Curve(*cars.GetAIProfile(0)), std::vector<int>(12, 0));

    // The bad profile number sits in the last row, so the rows before it have been read by the
    // time the load fails, and still none may remain.
    spec.rows[57].profile = 11; // no such profile
    AITables tables;
    MemoryFile file(tools::WriteAIFile(spec));
    EXPECT_FALSE(tables.Load(file, nullptr, nullptr));
    EXPECT_EQ(tables.GetOpponentRowCount(), 0);
}

TEST_F(AIFiles, ReadsEngineSoundSets)
{
    std::vector<tools::SoundSetSpec> sets(4);
    sets[0].on = {{11, 0, 2000, 3000}, {12, 2500, 4000, 7000}};
    sets[0].off = {{13, 0, 1500, 7000}};
    sets[1].on = {{21, 0, 3000, 6500}};
    sets[2].off = {{31, 0, 1000, 2000}}; // no on-load record
    folders.WriteAsset("EngineSoundSets.bin", tools::WriteEngineSoundSets(sets));

    int *on = nullptr, *off = nullptr;
    int nOn = -1, nOff = -1;
    ASSERT_EQ(cars.GetCarSoundSet(0, on, nOn, off, nOff), 0);
    ASSERT_EQ(nOn, 2);
    ASSERT_EQ(nOff, 1);
    // A record is four ints in a flat array, so two records make eight.
    EXPECT_EQ(std::vector<int>(on, on + 8), (std::vector<int>{11, 0, 2000, 3000, 12, 2500, 4000, 7000}));
    EXPECT_EQ(std::vector<int>(off, off + 4), (std::vector<int>{13, 0, 1500, 7000}));
    // The caller owns both lists and has to release them.
    Dealloc(on);
    Dealloc(off);

    ASSERT_EQ(cars.GetCarSoundSet(1, on, nOn, off, nOff), 0);
    EXPECT_EQ(nOn, 1);
    EXPECT_EQ(nOff, 0);
    // An empty off-load list is no error: the call succeeds with a null pointer and a count of 0.
    EXPECT_EQ(off, nullptr);
    EXPECT_EQ(on[3], 6500);
    Dealloc(on);

    // Set 2 has no on-load record, set 3 is empty, and 4 and -1 lie outside the file. nOn comes in
    // as 1 from the call before, so the zeros show that a refused call clears its outputs too.
    for (int set : {2, 3, 4, -1})
    {
        EXPECT_EQ(cars.GetCarSoundSet(set, on, nOn, off, nOff), -1) << set;
        EXPECT_EQ(on, nullptr);
        EXPECT_EQ(off, nullptr);
        EXPECT_EQ(nOn + nOff, 0);
    }

    // Counts larger than the entry holds are refused.
    std::vector<uint8_t> bytes = tools::WriteEngineSoundSets({sets[1]});
    // The file starts with a 2-byte entry count and 6 bytes of index per entry, so with one set
    // the entry begins at byte 8, and nOn comes first in it.
    bytes[2 + 6] = 50; // nOn of set 0
    // The file is read again at the next call, so the replacement takes effect without an Init.
    folders.WriteAsset("EngineSoundSets.bin", bytes);
    EXPECT_EQ(cars.GetCarSoundSet(0, on, nOn, off, nOff), -1);
}

TEST_F(AIFiles, DamagedEngineSoundSetsNameTheFileAndTheCause)
{
    std::vector<tools::SoundSetSpec> sets(2);
    sets[0].on = {{11, 0, 2000, 3000}, {12, 2500, 4000, 7000}};
    sets[1].on = {{21, 0, 3000, 6500}};
    const std::vector<uint8_t> whole = tools::WriteEngineSoundSets(sets);
    std::vector<uint8_t> counts = whole;
    counts[2 + 12] = 50; // nOn of set 0
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        std::string cause;
    };
    // Two entries need 2 + 2 x 6 = 14 bytes of count and index, so 9 bytes end inside the index.
    // Set 0 is the larger one, so the cut at half the size falls within it and entry 1 starts past
    // the end. That makes set 0 unusable as well, because the whole index is checked first.
    const Case cases[] = {
        {"empty", {}, "shorter than its entry count"},
        {"cut in its index", {whole.begin(), whole.begin() + 9}, "its index of 2 entries is cut short"},
        {"cut in half", {whole.begin(), whole.begin() + static_cast<long>(whole.size() / 2)},
         "entry 1 begins past the end of the file"},
        {"counts past the entry", counts, "set 0 claims 50 on-load and 0 off-load records"},
    };
    for (const Case& c : cases)
    {
        // Otherwise a message left by an earlier case could satisfy the search.
        log.Clear();
        folders.WriteAsset("EngineSoundSets.bin", c.bytes);
        int *on = nullptr, *off = nullptr;
        int nOn = 0, nOff = 0;
        EXPECT_EQ(cars.GetCarSoundSet(0, on, nOn, off, nOff), -1) << c.what;
        EXPECT_TRUE(log.Contains(kLogTag, "EngineSoundSets.bin cannot be used (" + c.cause +
                                              "): the cars of sound set 0 have no engine sound"))
            << c.what;
    }
}

TEST_F(AIFiles, ChoosesTheSoundSetFromTheEngineType)
{
    tools::CarArchiveSpec car;
    // A sound set of -1 leaves the choice to the engine type: 0 and 3 give set 1, 4 and 6 give 5,
    // 7 gives 8, and the remaining types here, -1 included, give 4.
    const int types[] = {0, 3, 4, 6, 7, 8, 9, 10, -1};
    const int setsByType[] = {1, 1, 5, 5, 8, 4, 4, 4, 4};
    // An array rather than a pointer to a literal, because the digit is overwritten for each car.
    char name[] = "c0.ba0";
    for (int i = 0; i < 9; ++i)
    {
        car.descriptor[CarDesc::kCarId] = i;
        car.descriptor[CarDesc::kEngineType] = types[i];
        car.descriptor[CarDesc::kSoundSet] = -1;
        name[1] = static_cast<char>('0' + i);
        folders.WriteAsset(name, tools::WriteCarArchive(car));
    }
    car.descriptor[CarDesc::kCarId] = 9;
    // This car keeps engine type -1 from the loop's last round, which alone would give set 4.
    // Getting 2 shows that a set named in the descriptor wins.
    car.descriptor[CarDesc::kSoundSet] = 2;
    folders.WriteAsset("d.ba0", tools::WriteCarArchive(car));
    cars.Init();
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(cars.GetCarSoundSetIndex(i), setsByType[i]) << "type " << types[i];
    EXPECT_EQ(cars.GetCarSoundSetIndex(9), 2);
    EXPECT_EQ(cars.GetCarSoundSetIndex(10), -1);
}

} // namespace
