// The car database read from car archives written by the tools: brand and
// class lists, look-ups, names, malformed archives, and the set-up
// computations (parts, tuning, torque curve, specifications).
#include "app/AppLog.h"
#include "career/CarManager.h"
#include "career/CarSettings.h"
#include "career/CarSetup.h"
#include "career/ModifierInfo.h"
#include "game/Memory.h"
#include "support/LogCapture.h"
#include "support/TempFolders.h"

#include "ArchiveContainerWriter.h"
#include "ByteWriter.h"
#include "CarArchiveWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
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
    bytes.resize((bytes.size() + 31) / 32 * 32);
    return bytes;
}

constexpr int kListed = CarDesc::kListed;

struct CarRow
{
    const char* file;
    int id;
    int brand;
    int cls;
    int listed;
    int sortKey;
};

tools::CarArchiveSpec MakeCar(const CarRow& row)
{
    tools::CarArchiveSpec car;
    car.descriptor[CarDesc::kCarId] = row.id;
    car.descriptor[CarDesc::kBrandId] = row.brand;
    car.descriptor[CarDesc::kClass] = row.cls;
    car.descriptor[kListed] = row.listed;
    car.descriptor[CarDesc::kSortKey] = row.sortKey;
    car.descriptor[CarDesc::kColorCount] = 2;
    car.brand = u"Brand" + std::u16string(1, static_cast<char16_t>(u'0' + (row.brand & 7)));
    car.model = std::u16string(row.file, row.file + 1);
    return car;
}

std::vector<int> TakeList(int* list, int n)
{
    std::vector<int> out(list, list + (list ? n : 0));
    Dealloc(list);
    return out;
}

std::vector<int> CarsByClass(const CarManager& cars, int cls)
{
    int n = 0;
    int* list = cars.GetCarsByClass(cls, n);
    return TakeList(list, n);
}

std::vector<int> CarsByBrand(const CarManager& cars, int brand, bool sorted, int classFilter)
{
    int n = 0;
    int* list = cars.GetCarsByBrand(brand, n, sorted, classFilter);
    return TakeList(list, n);
}

class CarDatabase : public ::testing::Test
{
protected:
    void Write(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        folders.WriteAsset(name, Padded(bytes));
    }
    void Write(const CarRow& row) { Write(row.file, tools::WriteCarArchive(MakeCar(row))); }
    int FailedChecks() const { return log.Count(kLogTag, kFailedCheckText); }

    TempFolders folders;
    LogCapture log;
    CarManager cars;
};

// Seven cars in file order a..g: brand lists leave out unlisted cars and cars
// whose brand or class is out of range.
const CarRow kCatalogue[] = {
    {"a.ba0", 20, 2, 1, 1, 105}, {"b.ba0", 8, 0, 0, 1, 0},   {"c.ba0", 15, 2, 0, 1, 3},
    {"d.ba0", 3, 5, 1, 0, 0},    {"e.ba0", 30, -1, 2, 1, 0}, {"f.ba0", 31, 3, 7, 1, 0},
    {"g.ba0", 40, 2, 1, 1, 201},
};

TEST_F(CarDatabase, BuildsTheIdIndexAndTheBrandListsOverallAndPerClass)
{
    for (const CarRow& row : kCatalogue)
        Write(row);
    ASSERT_EQ(cars.Init(), 0);
    ASSERT_EQ(cars.GetCarCount(), 7);
    EXPECT_EQ(FailedChecks(), 2); // brand -1 and class 7

    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(cars.GetCarIndex(kCatalogue[i].id), i) << kCatalogue[i].file;
    EXPECT_EQ(cars.GetCarIndex(9), -1);
    EXPECT_EQ(cars.GetHighestBrandId(), 5); // over all cars, listed or not

    struct BrandCase
    {
        int classFilter;
        std::vector<int> brands;
    };
    const BrandCase brandCases[] = {{-1, {0, 2}}, {0, {0, 2}}, {1, {2}}, {2, {}}, {3, {}}};
    for (const BrandCase& c : brandCases)
    {
        std::vector<int> brands;
        for (int p = 0; p < cars.GetCarBrandCount(c.classFilter); ++p)
            brands.push_back(cars.GetCarBrandID(p, c.classFilter));
        EXPECT_EQ(brands, c.brands) << "class " << c.classFilter;
    }
    EXPECT_EQ(cars.GetCarBrandIndex(2), 1);
    EXPECT_EQ(cars.GetCarBrandIndex(5), -1); // its only car is not listed
    EXPECT_EQ(cars.GetCarBrandIndex(3), -1); // its only car has no valid class

    int n = 0;
    EXPECT_EQ(CarsByClass(cars, 0), (std::vector<int>{1, 2}));
    EXPECT_EQ(CarsByClass(cars, 1), (std::vector<int>{0, 3, 6})); // unlisted car included
    EXPECT_EQ(CarsByClass(cars, -1).size(), 7u);
    // Sorted by class, then sort key modulo 100: c (class 0), g (1), a (5).
    EXPECT_EQ(CarsByBrand(cars, 2, true, -1), (std::vector<int>{2, 6, 0}));
    EXPECT_EQ(CarsByBrand(cars, 2, false, -1), (std::vector<int>{0, 2, 6}));
    EXPECT_EQ(CarsByBrand(cars, 2, true, 1), (std::vector<int>{6, 0}));

    log.Clear();
    for (int brand : {5, -1, 4, 99})
    {
        EXPECT_EQ(cars.GetCarsByBrand(brand, n, true, -1), nullptr) << brand;
        EXPECT_EQ(n, 0);
    }
    EXPECT_EQ(FailedChecks(), 4);

    // Single player: no class filter.
    EXPECT_EQ(cars.GetCurrentClassFilter(), -1);
    EXPECT_EQ(cars.GetCarBrandCount(), 2);
}

TEST_F(CarDatabase, LooksUpCarsLicencesAndPartBits)
{
    for (const CarRow& row : kCatalogue)
        Write(row);
    cars.Init();

    EXPECT_EQ(cars.GetFirstUnlockedCarIndex(-1, false, -1), 1); // id 8
    EXPECT_EQ(cars.GetFirstUnlockedCarIndex(0, false, 0), 1);   // b, the first class-0 car
    cars.m_cars[1].m_desc[CarDesc::kClass] = 3;
    EXPECT_EQ(cars.GetFirstUnlockedCarIndex(0, false, 0), 2);  // c
    EXPECT_EQ(cars.GetFirstUnlockedCarIndex(0, false, -1), 0); // every class-0 car locked: 0
    cars.m_cars[0].m_desc[CarDesc::kMultiplayer] = 0;
    cars.m_cars[6].m_desc[CarDesc::kMultiplayer] = 1;
    EXPECT_EQ(cars.GetFirstUnlockedCarIndex(1, true, 1), 6);
    EXPECT_EQ(cars.GetFirstUnlockedCarIndex(-1, true, 1), 0); // car id 8 not offered in multiplayer
    EXPECT_TRUE(cars.IsMultiPlayCarLocked(0));
    EXPECT_FALSE(cars.IsMultiPlayCarLocked(6));

    const int classA = 4; // car e, class 2
    EXPECT_TRUE(cars.IsQuickPlayCarLocked(classA, 1));
    EXPECT_FALSE(cars.IsCarInLicenceRange(classA, 1));
    EXPECT_FALSE(cars.IsQuickPlayCarLocked(classA, 2));
    EXPECT_TRUE(cars.IsCarInLicenceRange(classA, 2));
    cars.UnlockCar(classA);
    EXPECT_FALSE(cars.IsQuickPlayCarLocked(classA, 1));
    EXPECT_FALSE(cars.IsCarInLicenceRange(classA, 1)); // unlocking does not change the licence range

    // Parts: bit 3p available, 3p + 1 bought, in descriptor int `word`.
    cars.m_cars[0].m_desc[44] = (1 << 0) | (1 << 7) | (1 << 24) | (1 << 25);
    EXPECT_TRUE(cars.IsCarModifierAvailable(0, 44, 0));
    EXPECT_FALSE(cars.IsCarModifierBought(0, 44, 0));
    EXPECT_TRUE(cars.IsCarModifierBought(0, 44, 2));
    EXPECT_FALSE(cars.IsCarModifierAvailable(0, 44, 2));
    EXPECT_TRUE(cars.IsCarModifierAvailable(0, 44, 8));
    EXPECT_TRUE(cars.IsCarModifierBought(0, 44, 8));
    EXPECT_FALSE(cars.IsCarModifierAvailable(0, 44, 9));
    EXPECT_FALSE(cars.IsCarModifierAvailable(0, 50, 0));
    EXPECT_EQ(cars.GetCarAnmObject(99), -1);
}

TEST_F(CarDatabase, GivesPaintColoursWithClampedCountAndNormalisedIndex)
{
    tools::CarArchiveSpec car = MakeCar({"a.ba0", 1, 0, 0, 1, 0});
    car.descriptor[CarDesc::kColorCount] = 0;
    car.descriptor[23] = 0x102030;
    car.descriptor[24] = 0xA0B0C0;
    Write("a.ba0", tools::WriteCarArchive(car));
    car.descriptor[CarDesc::kColorCount] = 25;
    car.descriptor[0] = 2;
    Write("b.ba0", tools::WriteCarArchive(car));
    cars.Init();

    EXPECT_EQ(cars.GetCarColorCount(0), 1);
    EXPECT_EQ(cars.GetCarColorCount(1), 10);
    const OVERLAY_COLOR c = cars.GetFirstUnlockedCarColor(0);
    const unsigned char expected[3][3] = {{0x10, 0x20, 0x30}, {0xA0, 0xB0, 0xC0}, {137, 171, 183}};
    for (int t = 0; t < 3; ++t)
        for (int ch = 0; ch < 3; ++ch)
            EXPECT_EQ(c.rgb[t][ch], expected[t][ch]) << t << "," << ch;

    struct ColorCase
    {
        int car, index, normalised;
    };
    const ColorCase cases[] = {{0, 0, 0}, {0, 1, 0}, {0, -3, 0}, {0, 4096, 4096}, {1, 9, 9}, {1, 10, 0}};
    for (const ColorCase& k : cases)
        EXPECT_EQ(cars.NormalizeColorIndex(k.car, k.index), k.normalised) << k.car << " " << k.index;
}

TEST_F(CarDatabase, WritesModelAndBrandNames)
{
    tools::CarArchiveSpec car = MakeCar({"a.ba0", 1, 0, 0, 1, 0});
    car.brand = u"Ferro";
    car.model = u"Z\u00e9ta";
    Write("a.ba0", tools::WriteCarArchive(car));
    cars.Init();

    unsigned short out[CarManager::kTextSize];
    auto text = [&out]() { return std::u16string(reinterpret_cast<const char16_t*>(out)); };
    cars.WriteCarModelStringShort(0, out, false);
    EXPECT_EQ(text(), u"Z\u00e9ta");
    cars.WriteCarBrandModelStringShort(0, out, false);
    EXPECT_EQ(text(), u"Ferro Z\u00e9ta");
    cars.WriteCarBrandModelStringShort(0, out, true);
    EXPECT_EQ(text(), u"<font color=\"#FF9900\">\nFerro Z\u00e9ta</font>");
    cars.WriteCarModelStringShort(0, out, true);
    EXPECT_EQ(text(), u"<font color=\"#FF9900\">\nZ\u00e9ta</font>");
    EXPECT_EQ(cars.GetCarModelString(0), "Z\xc3\xa9ta");
    EXPECT_EQ(cars.GetCarBrandModelString(0), "Ferro Z\xc3\xa9ta");

    log.Clear();
    cars.WriteCarModelStringShort(0, nullptr, false);
    EXPECT_EQ(FailedChecks(), 1);
}

TEST_F(CarDatabase, LeavesMalformedArchivesOutAndKeepsTheArrayDense)
{
    const tools::CarArchiveSpec good = MakeCar({"x", 1, 0, 0, 1, 0});
    std::vector<std::vector<uint8_t>> entries = tools::CarArchiveEntries(good);

    Write("a_good.ba0", tools::WriteCarArchive(good));
    // Too few entries.
    std::vector<std::vector<uint8_t>> fewer(entries.begin(), entries.end() - 1);
    Write("b_fewer.ba0", tools::WriteArchiveContainer(fewer));
    // An entry offset beyond the end of the file.
    std::vector<uint8_t> outside = tools::WriteCarArchive(good);
    outside[2 + 6 * 5] = 0xFF;
    outside[2 + 6 * 5 + 1] = 0xFF;
    outside[2 + 6 * 5 + 2] = 0xFF;
    Write("c_outside.ba0", outside);
    // A descriptor entry shorter than its 50 integers.
    std::vector<std::vector<uint8_t>> shortDescriptor = entries;
    shortDescriptor[0].resize(40);
    Write("d_cut.ba0", tools::WriteArchiveContainer(shortDescriptor));
    // An index cut short.
    Write("e_index.ba0", {14, 0, 1, 2});
    // One entry more than expected: a failed check, but the car is read.
    tools::CarArchiveSpec second = good;
    second.descriptor[CarDesc::kCarId] = 2;
    std::vector<std::vector<uint8_t>> more = tools::CarArchiveEntries(second);
    more.push_back({1, 2, 3});
    Write("f_more.ba0", tools::WriteArchiveContainer(more));

    ASSERT_EQ(cars.Init(), 0);
    ASSERT_EQ(cars.GetCarCount(), 2);
    EXPECT_EQ(cars.m_cars[0].m_fileName, "a_good.ba0");
    EXPECT_EQ(cars.m_cars[1].m_fileName, "f_more.ba0");
    EXPECT_EQ(cars.GetCarIndex(2), 1);
    EXPECT_EQ(FailedChecks(), 5);
    unsigned short out[CarManager::kTextSize];
    cars.WriteCarModelStringShort(1, out, false);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(out)), u"x");
}

// --- set-ups ---

// Attribute values (after conversion) and a torque curve whose torque, power
// and top speed were worked out by hand:
//   K = final 4 x top gear 1 x drive 2 = 8; G = 4 x 1 x 60 / (0.3 x 2 pi) =
//   127.324 rpm per m/s; M = 0.3^2 x 10 = 0.9; drag sum 450.
//   rpm 1000..1300: 8 T / 0.9 x 1400 beats 42 v^2 x 450 (top speed at 1300:
//   10.2102 m/s = 36.76 km/h); rpm 1400 (T 160) fails, so the 5000 N m at
//   1500 rpm no longer raises it. Curve entries past attribute 57 (1500 rpm)
//   are not read. Torque 5000 N m = 3687.8 lb-ft; power at 1500 rpm:
//   3687.81 x 1500 / 5252 = 1053.3 hp.
struct SpecInputs
{
    int attributes[CarSettings::kAttributeCount] = {};
    float values[CarSettings::kAttributeCount] = {};
    SpecInputs()
    {
        attributes[57] = 1500;
        attributes[61] = 5;
        values[70] = 4.f;
        values[67] = 1.f;
        values[60] = 2.f;
        values[71] = 0.3f;
        values[72] = 10.f;
        values[9] = 400.f;
        values[13] = 25.f;
        values[14] = 25.f;
    }
};

TEST(CarSpecs, ComputesTorquePowerAndTopSpeed)
{
    const int curve[] = {100, 150, 200, 180, 160, 5000, 999999, 999999};
    struct SpecCase
    {
        const char* what;
        int maxRpm;
        int count;
        float wheelRadius;
        int torque, power, topSpeed;
    };
    const SpecCase cases[] = {
        {"full curve", 1500, 8, 0.3f, 3687, 1053, 36},
        {"curve shorter than attribute 57", 90000, 3, 0.3f, 147, 33, 33},
        {"attribute 57 below 1000 rpm", 900, 8, 0.3f, 0, -1, -1},
        {"wheel radius 0: no divisions by 0", 1500, 8, 0.f, 3687, 1053, -1},
    };
    for (const SpecCase& c : cases)
    {
        SpecInputs in;
        in.attributes[57] = c.maxRpm;
        in.values[71] = c.wheelRadius;
        int torque = 0, power = 0, top = 0;
        CarManager::ComputeSpecs(in.attributes, in.values, curve, c.count, torque, power, top);
        EXPECT_EQ(torque, c.torque) << c.what;
        EXPECT_EQ(power, c.power) << c.what;
        EXPECT_EQ(top, c.topSpeed) << c.what;
    }
    // A top gear whose ratio attribute lies outside the table gives ratio 0.
    SpecInputs in;
    in.attributes[61] = 40;
    int torque = 0, power = 0, top = 0;
    CarManager::ComputeSpecs(in.attributes, in.values, curve, 8, torque, power, top);
    EXPECT_EQ(torque, 3687);
    EXPECT_EQ(top, -1);
}

TEST(CarSpecs, TorqueModifierWholeCurveAndRanged)
{
    struct TorqueCase
    {
        const char* what;
        int range;
        int amount;
        std::vector<int> before;
        std::vector<int> after;
    };
    const std::vector<int> flat(20, 100);
    std::vector<int> ranged = flat;
    ranged[14] = 110;
    ranged[13] = ranged[15] = 106; // f = 1 - 0.95 / 3
    ranged[12] = ranged[16] = 103; // f = 1 - 2 x 0.95 / 3
    std::vector<int> cutRanged(flat.begin(), flat.begin() + 14);
    cutRanged[13] = 106;
    cutRanged[12] = 103;
    const TorqueCase cases[] = {
        {"+10 percent", 0, 21, {100, 255, -50}, {110, 280, -55}},
        {"+10 N m", 0, 20, {100, 255, -50}, {110, 265, -40}},
        {"-5 percent", 0, -9, {100, 255}, {95, 243}},
        {"range narrower than a step: ignored", 150, 21, {100, 100}, {100, 100}},
        // Ranges of no width whose centre entry (c - 1 + w) lies inside the curve.
        {"1200..1250 rpm: centre entry 11, no width", (1200 << 16) | 1250, 21, flat, flat},
        {"1800..1200 rpm: reversed, centre entry 14", (1800 << 16) | 1200, 21, flat, flat},
        {"range 200: the first entry", 250, 21, {100, 100}, {110, 100}},
        {"1200..1800 rpm percent", (1200 << 16) | 1800, 21, flat, ranged},
        {"1200..1800 rpm N m", (1200 << 16) | 1800, 20, flat, ranged},
        {"range past the curve's end", (1200 << 16) | 1800, 21,
         std::vector<int>(flat.begin(), flat.begin() + 14), cutRanged},
    };
    for (const TorqueCase& c : cases)
    {
        std::vector<int> curve = c.before;
        CarManager::ApplyCarTorqueModifier(c.range, c.amount, curve.data(), static_cast<int>(curve.size()));
        EXPECT_EQ(curve, c.after) << c.what;
    }
}

TEST(CarSpecs, WeightDistributionAndTuning)
{
    struct BalanceCase
    {
        float share, total;
        int tuning;
        float newShare, newTotal;
    };
    const BalanceCase cases[] = {
        {0.5f, 1000.f, 10, 0.6f, 1200.f},  // F' 700, R' 500
        {0.5f, 1000.f, -10, 0.4f, 1200.f}, // F' 500, R' 700
        {0.95f, 1000.f, 10, 1.f, 1100.f},  // share limited to 1; R' 0 grows by 50
        {0.5f, 1000.f, 0, 0.5f, 1000.f},
    };
    for (const BalanceCase& c : cases)
    {
        float share = 0.f, total = 0.f;
        CarManager::ApplyWeightDistributionTuning(c.share, c.total, c.tuning, share, total);
        EXPECT_FLOAT_EQ(share, c.newShare) << c.tuning;
        EXPECT_FLOAT_EQ(total, c.newTotal) << c.tuning;
    }

    CarSetup setup;
    setup.m_nBalanceTuning = 10;
    setup.m_nTuningA = 50;
    setup.m_nTuningB = 200;
    setup.m_nTuningC = 100; // +1.00 on 99.5: limited to 100
    int attributes[CarSettings::kAttributeCount] = {};
    float values[CarSettings::kAttributeCount] = {};
    values[6] = 0.5f;
    values[8] = 1000.f;
    values[13] = 8.f;
    values[14] = 3.f;
    values[34] = 99.5f;
    CarManager::ApplyTuning(setup, attributes, values);
    EXPECT_FLOAT_EQ(values[6], 0.6f);
    EXPECT_FLOAT_EQ(values[8], 1200.f);
    EXPECT_EQ(attributes[6], static_cast<int>(0.6f * 4096));
    EXPECT_FLOAT_EQ(values[13], 4.f);
    EXPECT_FLOAT_EQ(values[14], 6.f);
    EXPECT_FLOAT_EQ(values[34], 100.f);
    EXPECT_EQ(attributes[34], 409600);
}

TEST(CarSpecs, ConvertsAttributesByType)
{
    int attributes[CarSettings::kAttributeCount] = {};
    float values[CarSettings::kAttributeCount] = {};
    attributes[0] = 6144;  // fixed point: 1.5
    attributes[1] = -6144; // -1.5: the fraction keeps the sign
    attributes[8] = 1234;  // plain
    attributes[19] = 180;  // plain, degrees: pi after conversion
    CarManager::ConvertAttributesToFloats(attributes, values);
    EXPECT_FLOAT_EQ(values[0], 1.5f);
    EXPECT_FLOAT_EQ(values[1], -1.5f);
    EXPECT_FLOAT_EQ(values[8], 1234.f);
    EXPECT_NEAR(values[19], 3.14159274f, 1e-6f);
    EXPECT_EQ(CarSettings::ATTRIB_TYPES[CarSettings::kAttributeCount], -1);
}

ModifierEffect Effect(uint16_t attribute, uint8_t kind, float value)
{
    ModifierEffect e;
    e.m_nAttribute = attribute;
    e.m_nKind = kind;
    e.m_fValue = value;
    return e;
}

TEST(CarSpecs, AppliesEquippedPartEffectsOnly)
{
    ModifierGroupInfo groups[ModifierGroupInfo::kGroups];
    groups[0].m_parts.resize(2);
    groups[0].m_parts[0].m_effects = {
        Effect(8, 0, 50.f),     // plain: add
        Effect(12, 1, 7.f),     // plain: set
        Effect(15, 2, 10.f),    // plain: percent
        Effect(0, 0, 0.5f),     // fixed point: add to the float only
        Effect(1, 1, 2.25f),    // fixed point: set
        Effect(2, 5, 50.f),     // fixed point: percent
        Effect(77, 0, 1000.f),  // not an attribute: ignored
        Effect(900, 0, 1000.f), // ignored
        Effect(1024, 0, 21.f),  // the torque curve, +10 percent
    };
    groups[0].m_parts[1].m_effects = {Effect(8, 1, 1.f)}; // bought but not equipped
    groups[1].m_parts.resize(1);
    groups[1].m_parts[0].m_effects = {Effect(16, 1, 3.f)};

    CarSetup setup;
    setup.m_partWords[0] = (1 << 2) | (1 << 4); // part 0 equipped, part 1 bought
    setup.m_partWords[1] = (1 << 17);           // equipped bit of part 5: the group has one part
    int attributes[CarSettings::kAttributeCount] = {};
    float values[CarSettings::kAttributeCount] = {};
    attributes[8] = 1000;
    attributes[15] = 200;
    attributes[0] = 4096;
    attributes[2] = 8192;
    CarManager::ConvertAttributesToFloats(attributes, values);
    std::vector<int> curve = {100, 200};
    const std::vector<int> attributesBefore(attributes, attributes + CarSettings::kAttributeCount);

    CarManager::ApplyModifierGroups(setup, groups, attributes, values, curve.data(), 2);
    EXPECT_EQ(attributes[8], 1050);
    EXPECT_FLOAT_EQ(values[8], 1050.f);
    EXPECT_EQ(attributes[12], 7);
    EXPECT_EQ(attributes[15], 220);
    EXPECT_FLOAT_EQ(values[0], 1.5f);
    EXPECT_EQ(attributes[0], 4096);
    EXPECT_FLOAT_EQ(values[1], 2.25f);
    EXPECT_FLOAT_EQ(values[2], 3.f);
    EXPECT_EQ(attributes[16], 0);
    EXPECT_EQ(curve, (std::vector<int>{110, 220}));
    for (int i = 17; i < CarSettings::kAttributeCount; ++i)
        EXPECT_EQ(attributes[i], attributesBefore[i]) << i;
}

// A car whose archive holds the attributes of SpecInputs in file form (fixed
// point where the type asks for it), the curve and one part per group 0.
tools::CarArchiveSpec SpecCar(uint32_t price)
{
    tools::CarArchiveSpec car;
    car.descriptor[CarDesc::kCarId] = 1;
    car.descriptor[CarDesc::kResalePrice] = 5000;
    car.descriptor[CarDesc::kColorCount] = 1;
    auto fixed = [](float v) { return static_cast<int32_t>(v * 4096); };
    car.attributes[57] = 1500;
    car.attributes[61] = 5;
    car.attributes[70] = fixed(4.f);
    car.attributes[67] = fixed(1.f);
    car.attributes[60] = fixed(2.f);
    car.attributes[71] = fixed(0.25f);
    car.attributes[72] = fixed(10.f);
    car.attributes[9] = fixed(400.f);
    car.attributes[8] = 1000;
    car.torque = {100, 150, 200, 180, 160, 5000};
    tools::PartSpec part;
    part.values = {1, 2, 3, price};
    part.effects = {{1024, 0, 21}, {8, 0, 50}};
    part.firstList = {7, 8};
    car.parts[0].parts = {part};
    return car;
}

TEST_F(CarDatabase, UpdatesSpecsAndEffectDifferencesFromTheArchive)
{
    Write("a.ba0", tools::WriteCarArchive(SpecCar(900)));
    cars.Init();
    g_pCarManager = &cars;

    CarSetup stock;
    stock.m_nCarIndex = 0;
    CarSetup tuned = stock;
    tuned.m_partWords[0] = 1 << 2;

    cars.UpdateSpecsWithModifiers(&stock);
    cars.UpdateSpecsWithModifiers(&tuned);
    EXPECT_EQ(stock.m_nTorque, 3687); // 5000 N m
    EXPECT_EQ(stock.m_nPower, 1053);
    EXPECT_GE(stock.m_nTopSpeed, 0);
    EXPECT_EQ(tuned.m_nTorque, 4056); // 5500 N m
    EXPECT_EQ(tuned.m_nPower, 1158);  // 4056.59 lb-ft x 1500 / 5252

    float effects[CarManager::kModifierEffects] = {};
    cars.GetModifierEffects(&stock, &tuned, effects);
    EXPECT_NEAR(effects[0], 500 * 0.7375621f, 1e-3f);
    EXPECT_FLOAT_EQ(effects[2], 50.f);
    EXPECT_FLOAT_EQ(effects[5], 0.f); // both values 0: no division
    EXPECT_FLOAT_EQ(effects[6], 0.f);

    int groups = 0;
    ModifierGroupInfo* catalogue = cars.GetCarModifiers(0, groups);
    ASSERT_NE(catalogue, nullptr);
    EXPECT_EQ(groups, 7);
    ASSERT_EQ(catalogue[0].GetPartCount(), 1);
    EXPECT_EQ(catalogue[0].m_parts[0].GetPrice(), 900);
    EXPECT_EQ(catalogue[0].m_parts[0].m_firstList, (std::vector<uint16_t>{7, 8}));
    EXPECT_EQ(catalogue[1].GetPartCount(), 0);
    delete[] catalogue;

    // Sell price: descriptor int 7 plus half the parts spent.
    EXPECT_EQ(stock.GetCarSellPrice(), 5000);
    stock.m_nPartsSpent = 1000;
    EXPECT_EQ(stock.GetCarSellPrice(), 5500);
    g_pCarManager = nullptr;
}

TEST_F(CarDatabase, RefusesACatalogueWithANegativePrice)
{
    Write("a.ba0", tools::WriteCarArchive(SpecCar(0x80000000u)));
    cars.Init();
    int groups = 5;
    EXPECT_EQ(cars.GetCarModifiers(0, groups), nullptr);
    EXPECT_EQ(groups, 0);
    EXPECT_TRUE(log.Contains(kLogTag, "negative price"));

    CarSetup setup;
    setup.m_nCarIndex = 0;
    setup.m_partWords[0] = 1 << 2;
    cars.UpdateSpecsWithModifiers(&setup);
    EXPECT_EQ(setup.m_nTorque, 3687); // the part is not applied
}

TEST(CarSetupRecord, AssignmentKeepsIdAndPartsSpent)
{
    CarSetup from;
    from.m_nUniqueId = 3;
    from.m_nPartsSpent = 700;
    from.m_nCarIndex = 5;
    from.m_partWords[6] = 0x1FF;
    from.m_nTuningC = -40;
    CarSetup to;
    to.m_nUniqueId = 9;
    to.m_nPartsSpent = 20;
    to = from;
    EXPECT_EQ(to.m_nUniqueId, 9);
    EXPECT_EQ(to.m_nPartsSpent, 20);
    EXPECT_EQ(to.m_nCarIndex, 5);
    EXPECT_EQ(to.m_partWords[6], 0x1FF);
    EXPECT_EQ(to.m_nTuningC, -40);
}

} // namespace
