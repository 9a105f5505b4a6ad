// libFuzzer target of the level file: the input is read as a track layout's
// level (header and version, objects and their tree, lights, racing lines
// over a fixed circular collision map, minimap extent and detail-level
// table) into a scene without cars, render core or object library. A level
// that loads is released with the scene.
#include "CollisionMapWriter.h"
#include "car/CMap.h"
#include "game/MemoryFile.h"
#include "platform/LogSink.h"
#include "scene/Scene.h"

#include <cstdint>
#include <memory>

namespace
{
constexpr int kSections = 16;

std::vector<uint8_t> CircleMapBytes()
{
    tools::CollisionMapDesc desc;
    desc.mainCentres = tools::CircleCentres(0.f, 0.f, 6000.f, 0.f, kSections);
    std::vector<uint8_t> bytes;
    tools::WriteCollisionMap(desc, bytes);
    return bytes;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::vector<uint8_t> map = []
    {
        platform::SetLogCapture([](const char*, const char*, void*) {}, nullptr, false);
        return CircleMapBytes();
    }();
    Scene scene;
    scene.m_nCarCount = 0;
    scene.m_pMap = new CMap();
    MemoryFile mapFile(map);
    scene.m_pMap->Init(0, &mapFile, nullptr, 0, nullptr);
    MemoryFile file(data, size);
    if (scene.ReadLevelVersion(&file) != Scene::kLoadOk)
        return 0;
    scene.LoadSceneFromFile(0, &file);
    return 0;
}
