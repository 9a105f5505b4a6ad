#include "RaceFixture.h"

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

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace racetest
{

void RaceFixture::SetUp()
{
    appResetShellForTests();
    OS_SCREEN_W = kScreenW;
    OS_SCREEN_H = kScreenH;
    SetScreenSize(kScreenW, kScreenH); // the Game takes the screen from the host's surface
    egl = std::make_unique<testsupport::EglContext>(kScreenW, kScreenH);
    ASSERT_TRUE(egl->Ok()) << "no headless EGL context";
    folders = std::make_unique<testsupport::TempFolders>();
    log = std::make_unique<testsupport::LogCapture>();
    host = std::make_unique<testsupport::RecordingHostBridge>();
    SetHostBridge(host.get());
    const tools::TextureSet textures = tools::DemoRaceTextures();
    folders->WriteAsset("race.ba4", tools::WriteBa4Archive(textures.ids, textures.records));
    folders->WriteAsset("race.ba5", tools::DemoRaceObjects());
    WriteExtraAssets();

    game = new Game();
    g_pMainGameClass = game;
    ASSERT_EQ(game->InitAppData(), 0);
    ASSERT_EQ(g_pLib3D->Init3D(), 0);
    MemoryFile presets(tools::WritePresetTable(tools::DemoPresets()));
    ASSERT_EQ(g_pLib3D->m_pShaderMgr->LoadShaders(presets), 0);
    ASSERT_EQ(g_pTexLib->Init(), 0);
    ASSERT_EQ(g_pObjLib->Init(), 0);
    ASSERT_EQ(InitTrailPool(kTyreMarkPool), 1);
    ASSERT_EQ(InitTrailPool(kRacingLinePool), 1);
}

void RaceFixture::TearDown()
{
    delete game;
    game = nullptr;
    g_pMainGameClass = nullptr;
    appResetShellForTests();
    SetHostBridge(nullptr);
    host.reset();
    log.reset();
    folders.reset();
    egl.reset();
}

void RaceFixture::PlaceCamera(const Vector3d& eye, const Vector3d& target)
{
    CCamera* camera = g_pLib3D->m_pCamera;
    camera->setPos(eye.x, eye.y, eye.z, 2, 0);
    // LookAt takes the target in the road frame: (x, y, z) of the track is (-x, z, y).
    Vector3d t(-target.x, target.z, target.y);
    Vector3d up(0.f, 0.f, 1.f);
    camera->LookAt(t, up);
    camera->update();
}

void RaceFixture::BeginFrame()
{
    Lib3D& core = *g_pLib3D;
    core.SetFOV(55.f, static_cast<float>(kScreenW) / kScreenH);
    core.BeginRendering();
    core.SetViewport(0, 0, kScreenW, kScreenH);
    core.SetClip(0, 0, kScreenW, kScreenH);
}

void RaceFixture::EndFrame()
{
    g_pLib3D->EndRendering();
}

uint32_t RaceFixture::Pixel(int x, int y) const
{
    return egl->PixelRGBA(x, egl->Height() - 1 - y) >> 8;
}

int ColourDistance(uint32_t a, uint32_t b)
{
    int d = 0;
    for (int shift = 0; shift < 24; shift += 8)
        d = std::max(d,
                     std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
    return d;
}

} // namespace racetest
namespace racetest
{
void DumpFrame(const testsupport::EglContext& egl, const char* path)
{
    const std::vector<uint8_t> px = egl.ReadRGBA();
    FILE* f = std::fopen(path, "wb");
    std::fprintf(f, "P6 %d %d 255\n", egl.Width(), egl.Height());
    for (int y = egl.Height() - 1; y >= 0; --y)
        for (int x = 0; x < egl.Width(); ++x)
            std::fwrite(&px[static_cast<size_t>(4 * (y * egl.Width() + x))], 1, 3, f);
    std::fclose(f);
}
} // namespace racetest
