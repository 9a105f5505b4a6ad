// A started Game ready for a race: the general texts (each text "t<id>"), the
// race's movies (loading screen, HUD, in-race menus) from the demo menus'
// writers, a profile in slot 0 and the demo track, car and libraries of the
// scene tests' race rig. Frames run through the frame loop with the test clock.
#pragma once

#include "SceneRaceRig.h"

#include "support/GameFixture.h"

#include <cstdint>
#include <memory>
#include <string>

class gxGameState;
class RenderFX;

namespace racetest
{

// The texts of the general table as the fixture writes them.
std::string TextOf(int id);

class RaceFixture : public testsupport::GameFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    // One frame of the frame loop ms after the previous one (loader frames
    // must be 50 ms or more apart: the race loader yields until they are).
    void Frame(uint32_t ms);
    gxGameState* Current() const;
    bool CurrentIs(int kind) const;

    // What a movie holds: an ActionScript member of a clip ("(none)" when it
    // has none), the text of a text field ("(none)" without the field),
    // whether a clip is visible.
    static std::string Member(RenderFX* movie, const char* path, const char* member);
    static std::string Text(RenderFX* movie, const char* path);
    static bool Visible(RenderFX* movie, const char* path);

    std::unique_ptr<scenetest::DemoRace> race; // the race set-up of the demo track
};

} // namespace racetest
