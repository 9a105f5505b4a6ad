// Painting promotion sprites into the drawing layer: mirrored modules and
// frames, nested frames, the one-module colour and the opacity flag, playing
// an animation by its durations, single animation frames, and indices that
// callers give out of range.
#include "PromotionSprites.h"

#include "support/TestClock.h"

#include <gtest/gtest.h>

using promotiontest::HeldQuad;
using promotiontest::SameRgb;
using promotiontest::SmallSprite;
using promotiontest::SpriteAtlas;
using promotiontest::SpriteFixture;
using xpr::ASpriteXPR;

namespace
{

class SpritePaint : public SpriteFixture
{
protected:
    void SetUp() override
    {
        SpriteFixture::SetUp();
        const tools::PngImage atlas = SpriteAtlas();
        tools::PromotionSprite sprite = SmallSprite();
        // Frame 3: module 0 at offset (5, 3). Frame 4: frame 3 nested at (10, 20).
        sprite.frameModules.push_back({0, 5, 3, 0});
        sprite.frameModules.push_back({3, 10, 20, 0x10});
        tools::PromotionSpriteFrame frame;
        frame.count = 1;
        frame.first = 4;
        sprite.frames.push_back(frame);
        frame.first = 5;
        sprite.frames.push_back(frame);
        // Animation 1: frames 3 and 0, the second with offsets (7, -4) and mirrored.
        sprite.animFrames.push_back({3, 1, 0, 0, 0});
        sprite.animFrames.push_back({0, 1, 7, -4, 1});
        sprite.animations.push_back({2, 3});
        Write("hud", sprite, &atlas);
        ASSERT_EQ(Load("hud"), ASpriteXPR::kLoaded);
    }
};

TEST_F(SpritePaint, MirroringMovesModulesAcrossTheOffsetAndFlipsTheirTexture)
{
    struct Case
    {
        int flags;
        int x0, y0;                     // where module 0 (8 x 8) lands for the frame at (100, 200)
        float left, top, right, bottom; // its texture coordinates (atlas 16 x 8)
    };
    for (const Case c : {Case{0, 105, 203, 0.f, 0.f, 0.5f, 1.f}, Case{1, 87, 203, 0.5f, 0.f, 0.f, 1.f},
                         Case{2, 105, 189, 0.f, 1.f, 0.5f, 0.f}, Case{3, 87, 189, 0.5f, 1.f, 0.f, 0.f}})
    {
        SCOPED_TRACE(::testing::Message() << "flags " << c.flags);
        m_sprite.PaintFrame(3, 100, 200, 0, c.flags, 1.f);
        ASSERT_EQ(Graphics().QuadCount(), 1);
        const HeldQuad q = Held()[0];
        EXPECT_EQ(q.x0, c.x0);
        EXPECT_EQ(q.y0, c.y0);
        EXPECT_EQ(q.x1, c.x0 + 8);
        EXPECT_EQ(q.y1, c.y0 + 8);
        EXPECT_FLOAT_EQ(q.left, c.left);
        EXPECT_FLOAT_EQ(q.top, c.top);
        EXPECT_FLOAT_EQ(q.right, c.right);
        EXPECT_FLOAT_EQ(q.bottom, c.bottom);
        Drop();
    }
    // Read back: red on the left and green on the right, mirrored.
    m_sprite.PaintFrame(3, 100, 200, 0, 0, 1.f);
    m_sprite.PaintFrame(3, 100, 300, 0, ASpriteXPR::kFlipX, 1.f);
    Graphics().Flush();
    EXPECT_TRUE(SameRgb(PixelAtLogical(106.5f, 207.f), {255, 0, 0}));
    EXPECT_TRUE(SameRgb(PixelAtLogical(111.5f, 207.f), {0, 255, 0}));
    EXPECT_TRUE(SameRgb(PixelAtLogical(88.5f, 307.f), {0, 255, 0}));
    EXPECT_TRUE(SameRgb(PixelAtLogical(93.5f, 307.f), {255, 0, 0}));
}

TEST_F(SpritePaint, AFrameModulesOwnMirrorCombinesWithTheCallersButTheOffsetFollowsTheCaller)
{
    xpr::ASpriteXPR::FrameModule& fm = m_sprite.m_frameModules[4];
    fm.flags = ASpriteXPR::kFlipX;
    m_sprite.PaintFrame(3, 100, 200, 0, 0, 1.f); // mirrored by the frame module alone: stays right of x
    m_sprite.PaintFrame(3, 100, 200, 0, ASpriteXPR::kFlipX, 1.f); // both: not mirrored, moved left
    const std::vector<HeldQuad> q = Held();
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(q[0].x0, 105);
    EXPECT_FLOAT_EQ(q[0].left, 0.5f);
    EXPECT_EQ(q[1].x0, 87);
    EXPECT_FLOAT_EQ(q[1].left, 0.f);
}

TEST_F(SpritePaint, NestedFramesAddTheirOffsets)
{
    m_sprite.PaintFrame(4, 100, 200, 0, 0, 1.f);
    m_sprite.PaintFrame(4, 100, 200, 0, ASpriteXPR::kFlipX, 1.f);
    const std::vector<HeldQuad> q = Held();
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(q[0].x0, 115);
    EXPECT_EQ(q[0].y0, 223);
    EXPECT_EQ(q[1].x0, 100 - 10 - 5 - 8);
    EXPECT_FLOAT_EQ(q[1].left, 0.5f);
}

TEST_F(SpritePaint, AColourHoldsForTheNextModuleAndTheOpacityFlagForTheNextFrame)
{
    m_sprite.setColor(1.f, 0.5f, 0.f);
    m_sprite.PaintFrame(2, 0, 0, 0, 0, 1.f); // two modules
    m_sprite.setOpacityFlag(true);
    m_sprite.PaintFrame(2, 0, 0, 0, 0, 0.25f);
    m_sprite.PaintFrame(2, 0, 0, 0, 0, 0.25f); // the flag was used up
    const std::vector<HeldQuad> q = Held();
    ASSERT_EQ(q.size(), 6u);
    EXPECT_EQ(q[0].color, 0xFF7F00u);
    EXPECT_EQ(q[1].color, 0xFFFFFFu);
    EXPECT_FALSE(q[0].hasAlpha);
    for (int i : {2, 3})
    {
        EXPECT_TRUE(q[i].hasAlpha) << i;
        EXPECT_FLOAT_EQ(q[i].alpha, 0.25f) << i;
    }
    EXPECT_FALSE(q[4].hasAlpha);
    EXPECT_FALSE(q[5].hasAlpha);
}

TEST_F(SpritePaint, AnAnimationPlaysEachFrameForTheDurationOfTheFrameBeforeIt)
{
    testsupport::TestClock clock; // frozen: playing counts updates, not time
    // Frames 0, 1 and 2 start at x 0, 0 and 0 with modules 0, 1 and 0 + 1:
    // told apart by their first quad's texture and their quad count.
    auto painted = [this]()
    {
        const std::vector<HeldQuad> q = Held();
        Drop();
        return q.size() == 2 ? 2 : (q.at(0).left == 0.f ? 0 : 1);
    };
    std::vector<int> frames;
    std::vector<bool> ended;
    for (int update = 0; update < 9; ++update)
    {
        m_sprite.PaintAnimation(0, 0, 0, 0, 0);
        frames.push_back(painted());
        ended.push_back(m_sprite.isAnimationEnded());
    }
    // Durations 3, 1, 2: the first frame for 3 updates, then frame 1 for 3
    // (frame 0's duration), frame 2 for 1 (frame 1's), then frame 0 for 2.
    EXPECT_EQ(frames, (std::vector<int>{0, 0, 0, 1, 1, 1, 2, 0, 0}));
    EXPECT_EQ(ended, (std::vector<bool>{false, false, false, false, false, false, true, true, true}));

    // The current frame without playing.
    for (int i = 0; i < 2; ++i)
    {
        m_sprite.PaintAnimation(0, 0, 0, 0);
        EXPECT_EQ(painted(), 1);
        EXPECT_EQ(m_sprite.m_currentAFrame, 1);
    }

    // Another animation starts at its first frame.
    m_sprite.PaintAnimation(1, 0, 0, 0, 0);
    EXPECT_EQ(m_sprite.m_currentAnimation, 1);
    EXPECT_FALSE(m_sprite.isAnimationEnded());
    EXPECT_EQ(Held().at(0).x0, 5); // frame 3
}

TEST_F(SpritePaint, SettingTheAnimationFrame)
{
    m_sprite.SetCurrAnimation(0, 2);
    EXPECT_EQ(m_sprite.m_currentAnimation, 0);
    EXPECT_EQ(m_sprite.m_currentAFrame, 2);
    EXPECT_FALSE(m_sprite.isAnimationEnded());
    m_sprite.SetCurrAFrame(1);
    EXPECT_EQ(m_sprite.m_currentAFrame, 1);
    m_sprite.SetCurrAnimation(1, 2); // past its two frames: the first, ended
    EXPECT_EQ(m_sprite.m_currentAFrame, 3);
    EXPECT_TRUE(m_sprite.isAnimationEnded());
    m_sprite.SetCurrAnimation(2, 0); // no such animation
    m_sprite.SetCurrAnimation(-1, 0);
    EXPECT_EQ(m_sprite.m_currentAnimation, 1);
}

TEST_F(SpritePaint, OneAnimationFrameWithItsOffsetsAndFlags)
{
    m_sprite.PaintAnimationFrame(1, 1, 50, 60, 0, 0);                  // frame 0 at (57, 56), mirrored
    m_sprite.PaintAnimationFrame(1, 1, 50, 60, 0, ASpriteXPR::kFlipX); // mirrored twice
    m_sprite.PaintAnimationFrame(1, 0, 50, 60, 0, 0);                  // frame 3, no offsets
    const std::vector<HeldQuad> q = Held();
    ASSERT_EQ(q.size(), 3u);
    EXPECT_EQ(q[0].x0, 57 - 8);
    EXPECT_EQ(q[0].y0, 56);
    EXPECT_FLOAT_EQ(q[0].left, 0.5f);
    EXPECT_EQ(q[1].x0, 57);
    EXPECT_FLOAT_EQ(q[1].left, 0.f);
    EXPECT_EQ(q[2].x0, 55);
    EXPECT_EQ(q[2].y0, 63);
    Drop();
    EXPECT_EQ(m_sprite.m_currentAnimation, -1); // nothing played

    for (const int frame : {2, 3, -1})
        m_sprite.PaintAnimationFrame(1, frame, 0, 0, 0, 0);
    m_sprite.PaintAnimationFrame(2, 0, 0, 0, 0, 0);
    EXPECT_EQ(Graphics().QuadCount(), 0);
}

TEST_F(SpritePaint, IndicesOutOfRangeDrawNothing)
{
    m_sprite.PaintFrame(46, 0, 0, 0, 0, 1.f);
    m_sprite.PaintFrame(-1, 0, 0, 0, 0, 1.f);
    m_sprite.PaintFModule(0, 1, 0, 0, 0, 0);
    m_sprite.PaintFModule(9, 0, 0, 0, 0, 0);
    m_sprite.PaintModule(2, 0, 0, 0, 8, 8, 0);
    m_sprite.PaintModule(-1, 0, 0, 0, 8, 8, 0);
    m_sprite.PaintModule(0, 0, 0, 0, 0, 8, 0);
    m_sprite.PaintAnimation(2, 0, 0, 0, 0);
    m_sprite.PaintAnimation(-3, 0, 0, 0, 0);
    m_sprite.PaintAnimation(0, 0, 0, 0); // no current animation yet
    EXPECT_EQ(Graphics().QuadCount(), 0);

    m_sprite.PaintModule(1, 0, 0, 0, 100, 3, 0); // limited to the module's width
    ASSERT_EQ(Graphics().QuadCount(), 1);
    const HeldQuad q = Held()[0];
    EXPECT_EQ(q.x1 - q.x0, 8);
    EXPECT_EQ(q.y1 - q.y0, 3);
    EXPECT_FLOAT_EQ(q.bottom, 3.f / 8.f);

    m_sprite.setGraphics(nullptr);
    Drop();
    m_sprite.PaintFrame(0, 0, 0, 0, 0, 1.f);
    EXPECT_EQ(Graphics().QuadCount(), 0);
}

} // namespace
