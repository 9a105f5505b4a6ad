// libFuzzer target of the racing-line record: the input is read as one racing
// line (the graphic kind of the scene's line 0) over a fixed circular
// collision map. A line that loads answers its position and distance
// queries, is set up for a car in the dry and the wet, resampled for drawing
// and copied.
#include "CollisionMapWriter.h"
#include "car/CCar.h"
#include "car/CMap.h"
#include "game/MemoryFile.h"
#include "platform/LogSink.h"
#include "scene/NavLineGraphic.h"

#include <cstdint>
#include <memory>

namespace
{
constexpr int kSections = 16;
constexpr float kSpacing = 512.f; // cm, the ideal-line trail's

CMap* CircleMap()
{
    tools::CollisionMapDesc desc;
    desc.mainCentres = tools::CircleCentres(0.f, 0.f, 6000.f, 0.f, kSections);
    std::vector<uint8_t> bytes;
    tools::WriteCollisionMap(desc, bytes);
    CMap* map = new CMap();
    MemoryFile file(bytes);
    map->Init(0, &file, nullptr, 0, nullptr);
    return map;
}

void SetAttributes(CCar& car)
{
    for (int k = 0; k < CCarBase::kAttributeCount; ++k)
        car.m_attrib[k] = 1.f;
    car.m_attrib[8] = 1200.f;
    car.m_attrib[33] = 4000.f;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::unique_ptr<CMap> map = []
    {
        platform::SetLogCapture([](const char*, const char*, void*) {}, nullptr, false);
        return std::unique_ptr<CMap>(CircleMap());
    }();
    NavLineGraphic line;
    MemoryFile file(data, size);
    if (line.Load(&file, map.get()) != 0)
        return 0;
    const int n = line.GetSegmentCount();
    for (int k = 0; k < n; ++k)
    {
        const gxBezierCurve3d& seg = *line.GetSegment(k);
        line.GetSegmentForColmapPosition(seg.m_fStartRoadPos + 0.25f, k);
        line.GetSegmentForColmapPosition(static_cast<float>(k), -1);
        seg.GetSampleForColmapPosition(seg.m_fStartRoadPos + 0.5f);
        line.GetSegmentForPosition(seg.m_samples[k % gxBezierCurve3d::kSamples], k % 3 == 0 ? -1 : k);
        line.GetDistanceBetween(k, 15, (k * 7) % n, 5);
        line.GetDistanceBetween(k, 3, k, 1);
    }
    CCar car(nullptr);
    SetAttributes(car);
    line.SetupForCar(&car, 0);
    line.SetupForCar(&car, 1);
    line.SetupGraphicLine(kSpacing);
    for (int k = 0; k < n; ++k)
        line.GetGraphicPointIndex(k, (k * 3) % gxBezierCurve3d::kSamples);
    NavLineGraphic copy(line);
    copy.SetupForCar(&car, 0);
    return 0;
}
