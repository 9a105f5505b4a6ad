// What the career tests share: a bare Game (no GL context) with a small car and
// track catalogue, an event and a mission manager and a profile with an active
// car, all installed as the globals and removed again at tear-down; fresh asset
// and save folders; log capture.
#pragma once

#include "career/CarManager.h"
#include "career/EventManager.h"
#include "career/MissionManager.h"
#include "career/ProfileManager.h"
#include "career/TrackManager.h"
#include "support/LogCapture.h"
#include "support/TempFolders.h"

#include <gtest/gtest.h>

#include <memory>

class Game;

namespace careertest
{

class CareerWorld : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A catalogue car (index = the order of the calls): id, class, colours
    // 0xRRGGBB pairs 0x100000 * (c + 1) and 0x000100 * (c + 1), part word g
    // holding 0x10 + g.
    int AddCar(int id, int cls, int colours = 2);
    // A catalogue track (index = the order of the calls).
    int AddTrack(int id, signed char availability);
    // A created profile in slot 0 whose active car is a copy of setup.
    void CreateProfile(const CarSetup& setup);
    bool FailedCheck() const;

    std::unique_ptr<testsupport::TempFolders> folders;
    std::unique_ptr<testsupport::LogCapture> log;
    std::unique_ptr<Game> game;
    CarManager cars;
    TrackManager tracks;
    EventManager events;
    MissionManager missions;
    std::unique_ptr<ProfileManager> profiles;
};

} // namespace careertest
