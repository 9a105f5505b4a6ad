#include "CarTestRig.h"

#include "DemoSoundSets.h"
#include "car/CCarSettings.h"
#include "career/CarSettings.h"

#include <cmath>

namespace cartest
{
namespace
{
std::vector<uint8_t> Padded(std::vector<uint8_t> bytes)
{
    bytes.resize((bytes.size() + 31) / 32 * 32);
    return bytes;
}

struct AttributeValue
{
    int attribute;
    float value; // as the simulation sees it; fixed-point attributes are scaled by 4096 in the file
};

const AttributeValue kAttributes[] = {
    {0, 4.5f},   {1, 1.8f},    {3, 2.6f},    {4, 1.5f},  {5, 1.6f},  {6, 0.5f}, {7, 0.5f},   {8, 1200.f},
    {9, 0.4f},   {10, 0.02f},  {11, 0.f},    {19, 1.f},  {20, 2.f},  {21, 2.f}, {22, 1.f},   {23, 1.f},
    {24, 2.f},   {25, 3.f},    {26, 4.f},    {27, 5.f},  {28, 6.f},  {29, 7.f}, {30, 8.f},   {33, 3000.f},
    {34, 0.6f},  {56, 6500.f}, {57, 7000.f}, {60, 1.f},  {61, 5.f},  {62, 3.f}, {63, 3.5f},  {64, 2.25f},
    {65, 1.5f},  {66, 1.25f},  {67, 1.f},    {70, 3.5f}, {71, 0.3f}, {72, 1.f}, {73, 300.f}, {74, 0.5f},
    {75, 0.25f}, {76, 0.75f},  {18, 1.f},
};
} // namespace

tools::CarArchiveSpec TestCarSpec()
{
    tools::CarArchiveSpec car;
    car.descriptor[CarDesc::kCarId] = 8;
    car.descriptor[CarDesc::kColorCount] = 1;
    for (const AttributeValue& a : kAttributes)
    {
        const bool fixed = CarSettings::ATTRIB_TYPES[a.attribute] == CarSettings::kTypeFixed;
        car.attributes[a.attribute] = static_cast<int32_t>(std::lround(fixed ? a.value * 4096.f : a.value));
    }
    for (int i = 0; i < kTorquePoints; ++i)
        car.torque.push_back(TorqueAt(i));
    car.brand = u"Brand";
    car.model = u"Model";
    return car;
}

tools::CarArchiveSpec DrivableCarSpec()
{
    tools::CarArchiveSpec spec = TestCarSpec();
    auto set = [&spec](int a, float v)
    {
        const bool fixed = CarSettings::ATTRIB_TYPES[a] == CarSettings::kTypeFixed;
        spec.attributes[a] = static_cast<int32_t>(std::lround(fixed ? v * 4096.f : v));
    };
    set(CCarBase::kAttrMaxSteer, 30.f); // degrees in the file
    set(20, -6.f);
    set(21, -6.f);
    set(33, 4.f);
    // Grip on the rough surfaces 1..10 (front 36..41, rear 43..48).
    for (int a = 36; a <= 48; ++a)
        set(a, 0.8f);
    return spec;
}

CarRig::CarRig(const tools::CarArchiveSpec& spec)
{
    folders.WriteAsset("a.ba0", Padded(tools::WriteCarArchive(spec)));
    // The local human car's engine sound model reads its set.
    folders.WriteAsset("EngineSoundSets.bin", tools::WriteEngineSoundSets(tools::DemoEngineSoundSets()));
    cars.Init();
    g_pCarManager = &cars;
    setup.m_nCarIndex = 0;
}

CarRig::~CarRig()
{
    g_pCarManager = nullptr;
}

std::unique_ptr<CCar> CarRig::MakeCar(int flags, int section, bool physic)
{
    auto car = std::make_unique<CCar>(&context);
    CCarSettings settings;
    settings.m_pSetup = &setup;
    settings.m_nSection = section;
    settings.m_pPosition = &start;
    settings.m_pAngles = &angles;
    settings.m_nRank = 3;
    settings.m_nRacingLine = 2;
    car->InitCar(settings, flags);
    if (physic)
        car->InitCarPhysic();
    return car;
}

} // namespace cartest
