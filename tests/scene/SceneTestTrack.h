// What the scene tests share: a circular collision map made with the map
// writer, track-frame points inside its sections, and a track archive with
// given layout records installed as the track database.
#pragma once

#include "car/CMap.h"
#include "career/TrackManager.h"
#include "support/TempFolders.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace scenetest
{

// A loaded map of n sections on a circle of radius r (cm) around the origin,
// in the map writer's ccw order; null (with a test failure) when it does not load.
std::unique_ptr<CMap> CircleMap(float r, int sections);

// The track-frame point (x, y, height) at angle (section + fraction) x
// 2 pi / sections on the circle: inside that section for a fraction in (0, 1).
void TrackPointInSection(float r, int sections, float section, float (&pos)[3]);

// Writes one track archive ("t.ba2", track index 0) whose four layouts hold
// the given script, level and collision-map records and whose minimap entry is
// `minimap`, and makes a track database over it g_pTrackManager until the
// object goes (the previous one is then restored).
class InstalledTrack
{
public:
    InstalledTrack(const std::vector<uint8_t>& script, const std::vector<uint8_t>& level,
                   const std::vector<uint8_t>& collision, const std::vector<uint8_t>& minimap = {});
    explicit InstalledTrack(const std::vector<uint8_t>& archive);
    ~InstalledTrack();

    testsupport::TempFolders folders;
    TrackManager tracks;

private:
    void Install(const std::vector<uint8_t>& archive);

    TrackManager* m_pPrevious = nullptr; // restored when the object goes
};

} // namespace scenetest
