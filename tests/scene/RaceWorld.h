// The world a race scene draws in, without a test framework: a small
// headless context, fresh asset and save folders with the demo race's
// textures and objects, a recording host, and a started Game with the render
// core, the demo presets, both libraries and both trail pools. The scene tests
// and the scene benchmark share it.
#pragma once

#include "support/EglContext.h"
#include "support/RecordingHostBridge.h"
#include "support/TempFolders.h"

#include <functional>
#include <memory>
#include <string>

class Game;
struct Vector3d;

namespace racetest
{

constexpr int kScreenW = 240;
constexpr int kScreenH = 160;

class RaceWorld
{
public:
    // extraAssets writes more archives before the libraries index the folder.
    explicit RaceWorld(const std::function<void(testsupport::TempFolders&)>& extraAssets = {},
                       int width = kScreenW, int height = kScreenH);
    // Destroys the Game (and every singleton it owns) and the context.
    ~RaceWorld();
    RaceWorld(const RaceWorld&) = delete;
    RaceWorld& operator=(const RaceWorld&) = delete;

    bool Ok() const { return m_error.empty(); }
    const std::string& Error() const { return m_error; } // empty when started

    std::unique_ptr<testsupport::EglContext> egl;
    std::unique_ptr<testsupport::TempFolders> folders;
    std::unique_ptr<testsupport::RecordingHostBridge> host;
    Game* game = nullptr; // g_pMainGameClass while the world lives

private:
    std::string m_error;
};

// The render camera's eye and target in the track frame (z up).
void PlaceRenderCamera(const Vector3d& eye, const Vector3d& target);
// Field of view 55 degrees, a fresh frame of the render core, viewport and
// clip over the whole screen; the end of that frame.
void BeginRaceFrame();
void EndRaceFrame();

} // namespace racetest
