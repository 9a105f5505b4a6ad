/*
 * Builds a running game around a headless context, and wraps the render core's camera and frame
 * calls for drawing in it. The constructor works in order: screen size, context, asset files,
 * Game, then the start-up calls that read those files. A failure is kept as text for the caller to
 * check, and the destructor copes with a world that stopped half-way. The camera and frame
 * functions go through the global render core, so they need a world that started.
 */
#include "RaceWorld.h"

#include "Lib3D/CCamera.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/ObjectsLibrary.h"
#include "Lib3D/Shader/ShaderMgr.h"
#include "Lib3D/TexturesLibrary.h"
#include "Lib3D/Vector3d.h"
#include "app/AppShell.h"
#include "app/HostBridge.h"
#include "game/Game.h"
#include "game/MemoryFile.h"
#include "game/TrailPools.h"

#include "DemoRace.h"
#include "TextureArchiveWriter.h"

namespace racetest
{

RaceWorld::RaceWorld(const std::function<void(testsupport::TempFolders&)>& extraAssets, int width, int height)
{
    appResetShellForTests();
    OS_SCREEN_W = width;
    OS_SCREEN_H = height;
    SetScreenSize(width, height); // the Game takes the screen from the host's surface
    egl = std::make_unique<testsupport::EglContext>(width, height);
    // Without a context nothing else is made: game, folders and host stay null, which the
    // destructor accepts.
    if (!egl->Ok())
    {
        m_error = "no headless EGL context";
        return;
    }
    folders = std::make_unique<testsupport::TempFolders>();
    host = std::make_unique<testsupport::RecordingHostBridge>();
    SetHostBridge(host.get());
    const tools::TextureSet textures = tools::DemoRaceTextures();
    folders->WriteAsset("race.ba4", tools::WriteBa4Archive(textures.ids, textures.records));
    folders->WriteAsset("race.ba5", tools::DemoRaceObjects());
    if (extraAssets)
        extraAssets(*folders);

    game = new Game();
    g_pMainGameClass = game;
    MemoryFile presets(tools::WritePresetTable(tools::DemoPresets()));
    // The chain stops at the first failure, so the error names that step and later ones do not
    // run. Success is 0 for these calls but 1 for InitTrailPool.
    if (game->InitAppData() != 0)
        m_error = "InitAppData failed";
    else if (g_pLib3D->Init3D() != 0)
        m_error = "Init3D failed";
    else if (g_pLib3D->m_pShaderMgr->LoadShaders(presets) != 0)
        m_error = "the presets do not load";
    else if (g_pTexLib->Init() != 0 || g_pObjLib->Init() != 0)
        m_error = "the libraries do not index the assets";
    else if (InitTrailPool(kTyreMarkPool) != 1 || InitTrailPool(kRacingLinePool) != 1)
        m_error = "the trail pools cannot be set up";
}

RaceWorld::~RaceWorld()
{
    // The Game is deleted while the context, folders and host still exist. The bridge is
    // unregistered before its object is freed, so the global never points to a dead host.
    delete game;
    game = nullptr;
    g_pMainGameClass = nullptr;
    appResetShellForTests();
    SetHostBridge(nullptr);
    host.reset();
    folders.reset();
    egl.reset();
}

void PlaceRenderCamera(const Vector3d& eye, const Vector3d& target)
{
    CCamera* camera = g_pLib3D->m_pCamera;
    // The eye is passed in track coordinates and only the target is converted: (10, 20, 5) becomes
    // (-10, 5, 20).
    camera->setPos(eye.x, eye.y, eye.z, 2, 0);
    // LookAt takes the target in the road frame: (x, y, z) of the track is (-x, z, y).
    Vector3d t(-target.x, target.z, target.y);
    Vector3d up(0.f, 0.f, 1.f);
    camera->LookAt(t, up);
    camera->update();
}

void BeginRaceFrame()
{
    Lib3D& core = *g_pLib3D;
    // The aspect ratio follows the size given to the constructor: 240 by 160 gives 1.5.
    core.SetFOV(55.f, static_cast<float>(OS_SCREEN_W) / static_cast<float>(OS_SCREEN_H));
    core.BeginRendering();
    core.SetViewport(0, 0, OS_SCREEN_W, OS_SCREEN_H);
    core.SetClip(0, 0, OS_SCREEN_W, OS_SCREEN_H);
}

void EndRaceFrame()
{
    g_pLib3D->EndRendering();
}

} // namespace racetest
