#include "DemoCar.h"

#include "DemoCareer.h"
#include "DemoCarModel.h"

namespace tools
{
namespace
{
// Attribute values as the car archive stores them: fixed-point ones are
// scaled by 4096. A small rear-driven roadster: 4.2 m, 1150 kg, wheelbase
// 2.5 m, 30 degrees of steering lock, five gears, redline 6000 rpm.
struct StoredAttribute
{
    int attribute;
    int32_t value;
};
constexpr StoredAttribute kAttributes[] = {
    {0, 17203},  {1, 7168},   {3, 10240},  {4, 6144},   {5, 6349},   {6, 2130},    {7, 2048},
    {8, 1150},   {9, 1638},   {10, 82},    {18, 1},     {19, 30},    {20, -24576}, {21, -24576},
    {22, 4096},  {23, 4096},  {24, 8192},  {25, 12288}, {26, 16384}, {27, 20480},  {28, 24576},
    {29, 28672}, {30, 32768}, {33, 4},     {34, 2458},  {56, 5500},  {57, 6000},   {60, 4096},
    {61, 5},     {62, 12288}, {63, 14336}, {64, 9216},  {65, 6144},  {66, 5120},   {67, 4096},
    {70, 14336}, {71, 1229},  {72, 4096},  {73, 300},   {74, 2048},  {75, 1024},   {76, 3072},
};
constexpr int kTorquePoints = 61; // 1000 rpm up to 7000 rpm, the engine's maximum revs
constexpr int kFirstPartWord = 43;

// Effect kind words: kind << 1 (0 add, 2 percent).
constexpr uint32_t kAdd = 0;
constexpr uint32_t kPercent = 2 << 1;
constexpr uint16_t kTorqueCurve = 1024;

// The part of a level (1..3) of each group: its price and one effect that
// grows with the level. Engine parts raise the whole torque curve by percent
// (amount = change << 1 | percent flag, range 0 = the whole curve).
PartSpec DemoPart(int group, int level)
{
    PartSpec part;
    part.values[3] = static_cast<uint32_t>(1500 * level + 500 * group);
    PartEffectSpec effect;
    switch (group)
    {
    case 1: // weight
        effect = {8, kAdd, -25 * level};
        break;
    case 3: // tires: grip
        effect = {22, kPercent, 4 * level};
        break;
    case 4: // brakes
        effect = {7, kPercent, 5 * level};
        break;
    case 5: // engine
        effect = {kTorqueCurve, 0, (4 * level) << 1 | 1};
        break;
    case 6: // suspension: handling
        effect = {33, kPercent, 5 * level};
        break;
    default: // spoiler and body kit: grip
        effect = {23, kPercent, 2 * level};
        break;
    }
    part.effects.push_back(effect);
    return part;
}
} // namespace

CarArchiveSpec DemoCarSpec()
{
    CarArchiveSpec car;
    car.descriptor[0] = kDemoCarId;
    car.descriptor[5] = static_cast<int32_t>(kDemoCarModelId); // model object
    car.descriptor[14] = static_cast<int32_t>(kDemoCockpitId); // cockpit object
    car.descriptor[16] = 1;                                // custom paint allowed
    car.descriptor[17] = 1;                                // unlocked
    car.descriptor[18] = 1;                                // listed
    car.descriptor[21] = 1;                                // offered in multiplayer
    car.descriptor[22] = 1;                                // one paint colour
    car.descriptor[23] = 0xC02020;
    car.descriptor[24] = 0x202020;
    for (const StoredAttribute& a : kAttributes)
        car.attributes[static_cast<size_t>(a.attribute)] = a.value;
    car.torque.assign(kTorquePoints, 200); // N m
    for (int g = 0; g < kPartGroupCount; ++g)
    {
        car.descriptor[static_cast<size_t>(kFirstPartWord + g)] = kDemoPartsOnSale;
        car.parts[static_cast<size_t>(g)].parts.clear();
        for (int level = 1; level <= 3; ++level)
            car.parts[static_cast<size_t>(g)].parts.push_back(DemoPart(g, level));
    }
    car.brand = u"Demo";
    car.model = u"Roadster";
    return car;
}

std::vector<uint8_t> DemoCar()
{
    return WriteCarArchive(DemoCarSpec());
}

namespace
{
// A car for sale made from the demo car: id, class, sort key, price, resale
// price, model name and paint.
CarArchiveSpec CarForSale(int32_t id, int32_t cls, int32_t sortKey, int32_t price, const char16_t* model,
                          int32_t paint)
{
    CarArchiveSpec car = DemoCarSpec();
    car.descriptor[0] = id;
    car.descriptor[6] = price;
    car.descriptor[7] = price / 2; // sell base
    car.descriptor[12] = cls;
    car.descriptor[13] = sortKey;
    car.descriptor[17] = 0; // quick race only with the licence
    car.descriptor[23] = paint;
    car.model = model;
    return car;
}
} // namespace

CarArchiveSpec DemoCoupeSpec()
{
    return CarForSale(kDemoCoupeId, 1, 0, kDemoCoupePrice, u"Coupe", 0x2040C0);
}

CarArchiveSpec DemoGtSpec()
{
    return CarForSale(kDemoGtId, 0, 1, kDemoGtPrice, u"GT", 0x20A040);
}

} // namespace tools
