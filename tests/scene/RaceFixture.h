// A started Game on a small headless context with the demo race's presets,
// textures and objects installed and both trail pools set up: what the car
// model, scene rendering and in-scene HUD tests draw with. Pixels are read
// from the pbuffer.
#pragma once

#include "RaceWorld.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

class Game;
struct Vector3d;

namespace racetest
{

class RaceFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    // More archives, written before the libraries index the asset folder.
    virtual void WriteExtraAssets(testsupport::TempFolders&) {}

    // The render camera's eye and target in the track frame (z up).
    static void PlaceCamera(const Vector3d& eye, const Vector3d& target);
    // Full-screen viewport and clip, white clear, a fresh frame of the core.
    static void BeginFrame();
    static void EndFrame();
    // RGB of a pixel from the top-left corner, 0xRRGGBB.
    uint32_t Pixel(int x, int y) const;

    std::unique_ptr<RaceWorld> world;
    std::unique_ptr<testsupport::LogCapture> log;
    testsupport::EglContext* egl = nullptr;      // the world's
    testsupport::TempFolders* folders = nullptr; // the world's
    Game* game = nullptr;
};

// Distance between two 0xRRGGBB colours: the largest channel difference.
int ColourDistance(uint32_t a, uint32_t b);

} // namespace racetest
