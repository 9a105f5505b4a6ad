/*
 * Gives each test its own RaceWorld and log capture. The frame, camera and pixel helpers then work
 * on that world, whose raw pointers are borrowed until TearDown.
 */
#include "RaceFixture.h"

#include <algorithm>
#include <cstdlib>

namespace racetest
{

void RaceFixture::SetUp()
{
    log = std::make_unique<testsupport::LogCapture>();
    // The callback runs inside the RaceWorld constructor, but the fixture itself is complete by
    // then, so a derived WriteExtraAssets is reached.
    world = std::make_unique<RaceWorld>([this](testsupport::TempFolders& f) { WriteExtraAssets(f); });
    ASSERT_TRUE(world->Ok()) << world->Error();
    egl = world->egl.get();
    folders = world->folders.get();
    game = world->game;
}

void RaceFixture::TearDown()
{
    world.reset();
    log.reset();
}

void RaceFixture::PlaceCamera(const Vector3d& eye, const Vector3d& target)
{
    PlaceRenderCamera(eye, target);
}

void RaceFixture::BeginFrame()
{
    BeginRaceFrame();
}

void RaceFixture::EndFrame()
{
    EndRaceFrame();
}

uint32_t RaceFixture::Pixel(int x, int y) const
{
    // Rows count from the bottom: at height 160, y 0 reads row 159. The shift drops the low alpha
    // byte.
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
