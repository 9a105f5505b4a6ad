/*
 * Builds collision maps and track databases for tests without shipped game data. CircleMap writes
 * the map into a byte vector and loads it back through a MemoryFile, so writer and loader are both
 * exercised. InstalledTrack packs records into an archive, pads it, writes it to a temporary
 * folder and points g_pTrackManager at its own database until it is destroyed.
 */
#include "SceneTestTrack.h"

#include "CollisionMapWriter.h"
#include "TrackArchiveWriter.h"
#include "game/MemoryFile.h"

#include <gtest/gtest.h>

#include <cmath>

namespace scenetest
{

std::unique_ptr<CMap> CircleMap(float r, int sections)
{
    tools::CollisionMapDesc desc;
    desc.mainCentres = tools::CircleCentres(0.f, 0.f, r, 0.f, sections);
    std::vector<uint8_t> bytes;
    std::string error;
    if (!tools::WriteCollisionMap(desc, bytes, &error))
    {
        ADD_FAILURE() << error;
        return nullptr;
    }
    auto map = std::make_unique<CMap>();
    MemoryFile file(bytes);
    if (map->Init(1, &file, nullptr, 0, nullptr) != CMap::kLoadOk)
    {
        ADD_FAILURE() << "the circle map does not load";
        return nullptr;
    }
    return map;
}

void TrackPointInSection(float r, int sections, float section, float (&pos)[3])
{
    // Section 0 lies at (-r, 0); with 4 sections, section 1 gives a = pi/2 and the point (0, r).
    const float a = 2.f * 3.14159265f * section / static_cast<float>(sections);
    pos[0] = -r * std::cos(a);
    pos[1] = r * std::sin(a);
    pos[2] = 0.f;
}

InstalledTrack::InstalledTrack(const std::vector<uint8_t>& script, const std::vector<uint8_t>& level,
                               const std::vector<uint8_t>& collision, const std::vector<uint8_t>& minimap)
{
    tools::TrackArchiveSpec spec;
    spec.id = 1;
    for (auto& layout : spec.layouts)
        layout = {script, level, collision};
    spec.minimap = minimap;
    Install(tools::WriteTrackArchive(spec));
}

InstalledTrack::InstalledTrack(const std::vector<uint8_t>& archive)
{
    Install(archive);
}

void InstalledTrack::Install(const std::vector<uint8_t>& archive)
{
    std::vector<uint8_t> padded = archive;
    // The file layer reads blocks of 32 bytes; a padded archive reads without
    // the small-file check.
    padded.resize((padded.size() + 31) / 32 * 32);
    folders.WriteAsset("t.ba2", padded);
    EXPECT_EQ(tracks.Init(), 0);
    EXPECT_EQ(tracks.GetTrackCount(), 1);
    // Saved for the destructor, so nested objects have to go in reverse order of creation.
    m_pPrevious = g_pTrackManager;
    g_pTrackManager = &tracks;
}

InstalledTrack::~InstalledTrack()
{
    g_pTrackManager = m_pPrevious;
}

} // namespace scenetest
