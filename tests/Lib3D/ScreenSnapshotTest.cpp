// The screen copy: captured from the pbuffer and drawn back in 2D the right way
// up, additive and softened, with the presets the drawing picks.
#include "Lib3D/ScreenSnapshot.h"
#include "Lib3D/Shader/ShaderMgr.h"
#include "PresetFileWriter.h"
#include "RenderCoreFixture.h"
#include "app/AppLog.h"
#include "game/MemoryFile.h"
#include "support/LogCapture.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <vector>

using namespace lib3dtest;

namespace
{

constexpr uint32_t kRed = 0xFF0000FFu; // 0xRRGGBBAA
constexpr uint32_t kBlue = 0x0000FFFFu;
constexpr uint32_t kGreen = 0x00FF00FFu;

class ScreenSnapshotTest : public RenderCoreTest
{
protected:
    void SetUp() override
    {
        RenderCoreTest::SetUp();
        if (HasFatalFailure())
            return;
        // Presets that keep the vertex colours: 10 adds, the others blend by alpha.
        std::vector<tools::PresetRecord> presets = VertexColourPresets(16, true);
        presets[10].blendDst = GL_ONE;
        ASSERT_NO_FATAL_FAILURE(LoadPresets(presets));
    }

    // Fills the screen with one colour, then a rectangle from the top-left corner with another.
    static void Paint(float r, float g, float b, int x, int y, int w, int h, float r2, float g2, float b2)
    {
        glDisable(GL_SCISSOR_TEST);
        glClearColor(r, g, b, 1.f);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_SCISSOR_TEST);
        glScissor(x, kScreenH - y - h, w, h);
        glClearColor(r2, g2, b2, 1.f);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
    }

    ScreenSnapshot snapshot;
};

TEST_F(ScreenSnapshotTest, CaptureDrawsBackTheRightWayUp)
{
    snapshot.Init();
    ASSERT_NE(snapshot.GetTexture(), 0u);
    EXPECT_EQ(snapshot.GetTextureWidth(), 512);
    EXPECT_EQ(snapshot.GetTextureHeight(), 512);
    Paint(1, 0, 0, 10, 20, 30, 40, 0, 0, 1); // red, a blue box near the top-left
    snapshot.Capture();
    Paint(0, 1, 0, 0, 0, 0, 0, 0, 1, 0); // all green

    snapshot.Render(0, 0, kScreenW, kScreenH);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(ScreenPixel(25, 40), kBlue);
    EXPECT_EQ(ScreenPixel(5, 5), kRed);
    EXPECT_EQ(ScreenPixel(kScreenW - 5, kScreenH - 5), kRed);
    EXPECT_EQ(ScreenPixel(25, kScreenH - 40), kRed); // not mirrored

    // Into a smaller rectangle: the whole screen scaled, the rest untouched.
    Paint(0, 1, 0, 0, 0, 0, 0, 0, 1, 0);
    snapshot.Render(0, 0, kScreenW / 2, kScreenH / 2);
    EXPECT_EQ(ScreenPixel(12, 20), kBlue);
    EXPECT_EQ(ScreenPixel(kScreenW / 2 - 3, kScreenH / 2 - 3), kRed);
    EXPECT_EQ(ScreenPixel(kScreenW - 5, kScreenH - 5), kGreen);
}

TEST_F(ScreenSnapshotTest, AdditiveAndBlurredCopies)
{
    snapshot.Init();
    Paint(0, 0, 0, 100, 100, 1, 1, 1, 1, 1); // black with one white pixel
    snapshot.Capture();

    Paint(0, 0.5f, 0, 0, 0, 0, 0, 0, 0, 0); // half green
    snapshot.RenderAdditive(0, 0, kScreenW, kScreenH);
    EXPECT_EQ(ScreenPixel(100, 100), 0xFFFFFFFFu); // white + green saturates
    EXPECT_EQ(ScreenPixel(50, 50) >> 24, 0u);
    EXPECT_NEAR(static_cast<int>((ScreenPixel(50, 50) >> 16) & 0xFF), 128, 1); // green kept

    Paint(0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    snapshot.RenderBlurred(0, 0, kScreenW, kScreenH);
    // The opaque centre copy first, then the eight offset ones in reading
    // order, each blended over with alpha 100: screen pixel p gets the white
    // pixel from the copy moved by p - (100, 100) and black from the later ones.
    const int order[3][3] = {{1, 2, 3}, {4, 0, 5}, {6, 7, 8}}; // [dy + 1][dx + 1]
    const float a = ScreenSnapshot::kBlurAlpha / 255.f;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
        {
            const int k = order[dy + 1][dx + 1];
            float v = k == 0 ? 255.f : 255.f * a;
            for (int later = k + 1; later <= 8; ++later)
                v *= 1.f - a;
            const int red = static_cast<int>(ScreenPixel(100 + dx, 100 + dy) >> 24);
            EXPECT_NEAR(red, v, 2.5f) << dx << ", " << dy;
        }
    EXPECT_EQ(ScreenPixel(103, 100) >> 24, 0u);
}

TEST_F(ScreenSnapshotTest, SecondInitAndDrawingWithoutInitAreRefused)
{
    testsupport::LogCapture log;
    snapshot.Render(0, 0, 10, 10);
    snapshot.Capture();
    EXPECT_EQ(log.Count(kLogTag, kFailedCheckText), 2);
    snapshot.Init();
    const unsigned name = snapshot.GetTexture();
    snapshot.Init();
    EXPECT_EQ(log.Count(kLogTag, kFailedCheckText), 3);
    EXPECT_EQ(snapshot.GetTexture(), name);
    snapshot.Free();
    EXPECT_EQ(glIsTexture(name), GL_FALSE);
    EXPECT_EQ(snapshot.GetTexture(), 0u);
}

} // namespace
