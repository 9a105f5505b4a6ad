// A Game started as the host starts it, on an asset folder with what the
// start-up screens and the main-menu loader read: the render-state presets, a
// sprite archive (title picture, legal notice), one car and the licence table.
// Frames run with the test clock; the shell's and the states' globals are
// reset around each test.
#pragma once

#include "support/GameFixture.h"

#include <cstdint>
#include <string>

class gxGameState;

namespace startuptest
{

// Colours of the test sprites (0xAARRGGBB) and where they are drawn.
constexpr uint32_t kNoticeColour = 0xFFC02020;
constexpr uint32_t kTitleColour = 0xFF20C020;
constexpr int kNoticeWidth = 64; // px, frame 1 centred on its position
constexpr int kNoticeHeight = 32;

class StartupFixture : public testsupport::GameFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Every file of the fixture's asset folder; withLicences false leaves out
    // "License.bin", withCar false the car archive.
    void WriteAssets(bool withLicences = true, bool withCar = true);
    // appInit with the assets written; the Game becomes the fixture's.
    void StartApp();
    // StartApp, then the intro is taken off the stack: a started Game with no
    // state, the legal notice counted as shown.
    void StartWithoutStates();
    // One frame ms after the previous one (the shell's frame gate).
    void Frame(uint32_t ms = 16);
    // Frames until the current state answers kind (or none is left of max);
    // returns the frames run.
    int FramesUntilKind(int kind, int max);
    // A first start from the main-menu loader with the splash to the front end.
    void LoadToFrontEnd();
    // A press and release at (x, y) through the shell's touch entry.
    static void Tap(int x, int y);

    gxGameState* Current() const;
    bool CurrentIs(int kind) const;
    std::string ScreenName() const;
};

} // namespace startuptest
