// The promotion sprite loader: files from the sprite writer, a table of bad
// ones that are refused whole with their block's code and a log line, the
// nesting checks, 16-bit counts and indices, and the atlas.
#include "PromotionSprites.h"

#include "promotion/src/files/XPRLZMAFile.h"

#include "support/TestClock.h"

#include <gtest/gtest.h>

#include <functional>

using promotiontest::SmallSprite;
using promotiontest::SpriteAtlas;
using promotiontest::SpriteFixture;
using xpr::ASpriteXPR;

namespace
{

// A chain of `depth` frames, each nesting the next; the last holds module 0.
tools::PromotionSprite Chain(int depth)
{
    // Frame f owns just one frame module, entry f, so the two lists grow in step. Chain(3) gives
    // frame module 0 naming frame 1, frame module 1 naming frame 2, and frame module 2 naming
    // module 0.
    tools::PromotionSprite sprite;
    sprite.modules = {{0, 0, 0, 8, 8}};
    for (int f = 0; f < depth; ++f)
    {
        const bool last = f == depth - 1;
        // The fields are index, x, y and flags. Flag 0x10 makes the index name a frame instead of
        // a module, so the last entry leaves it out. Each entry, the last included, moves one unit
        // right, which lets the drawn x tell how many levels were walked.
        sprite.frameModules.push_back(
            {static_cast<uint16_t>(last ? 0 : f + 1), 1, 0, static_cast<uint16_t>(last ? 0 : 0x10)});
        tools::PromotionSpriteFrame frame;
        frame.count = 1;
        frame.first = static_cast<uint16_t>(f);
        sprite.frames.push_back(frame);
    }
    return sprite;
}

using SpriteLoader = SpriteFixture;

TEST_F(SpriteLoader, AGoodFileLoadsWithItsAtlasAndDraws)
{
    const tools::PngImage atlas = SpriteAtlas();
    Write("xpr_hud", SmallSprite(), &atlas);
    testsupport::TestClock clock; // frozen: the atlas load must not wait for it
    // ASSERT, because the counts and the drawing below mean nothing for a sprite that did not
    // load.
    ASSERT_EQ(Load("xpr_hud"), ASpriteXPR::kLoaded);
    EXPECT_EQ(m_sprite.m_format, 1);
    EXPECT_EQ(m_sprite.m_moduleCount, 2);
    EXPECT_EQ(m_sprite.m_frameModuleCount, 4);
    EXPECT_EQ(m_sprite.m_frameCount, 3);
    EXPECT_EQ(m_sprite.m_animFrameCount, 3);
    EXPECT_EQ(m_sprite.m_animationCount, 1);
    EXPECT_EQ(m_sprite.getTextureWidth(), 16);
    EXPECT_EQ(m_sprite.getTextureHeight(), 8);
    EXPECT_NE(m_sprite.getTextureName(), 0u);
    m_sprite.setTextureName(12345); // stores nothing
    EXPECT_NE(m_sprite.getTextureName(), 12345u);

    // Frame 2 has two frame modules, hence two quads. They are counted while still held, before
    // Flush() draws them for the pixel checks.
    m_sprite.PaintFrame(2, 100, 100, 0, 0, 1.f);
    EXPECT_EQ(Graphics().QuadCount(), 2);
    Graphics().Flush();
    // Module 0 is 8 units wide, red in its left half and green in its right. So x 101 and 106 test
    // both halves of the first quad, while 112 lies past it and tests the second.
    EXPECT_TRUE(promotiontest::SameRgb(PixelAtLogical(101.f, 104.f), {255, 0, 0}));
    EXPECT_TRUE(promotiontest::SameRgb(PixelAtLogical(106.f, 104.f), {0, 255, 0}));
    EXPECT_TRUE(promotiontest::SameRgb(PixelAtLogical(112.f, 104.f), {0, 0, 255}));
}

TEST_F(SpriteLoader, BadFilesAreRefusedWholeWithTheirBlocksCode)
{
    using Change = std::function<void(tools::PromotionSprite&)>;
    // Each row damages a good sprite in one way. The code names the block at fault, and the logged
    // text is only a part of the expected line, enough to show which check refused the file.
    struct Case
    {
        const char* what;
        Change change;
        int code;
        const char* logged;
    };
    // A count override changes the number written in the file, not the records behind it. For
    // example, 9 frames of 12 bytes need 108 bytes, but the whole small file has only 74 after its
    // frame count.
    const Case cases[] = {
        {"module count beyond the bytes",
         [](tools::PromotionSprite& s) { s.countOverride[tools::kSpriteModules] = 60000; },
         ASpriteXPR::kModulesFailed, "modules need more"},
        {"frame-module count beyond the bytes",
         [](tools::PromotionSprite& s) { s.countOverride[tools::kSpriteFrameModules] = 40000; },
         ASpriteXPR::kFrameModulesFailed, "frame modules need more"},
        {"frame count beyond the bytes",
         [](tools::PromotionSprite& s) { s.countOverride[tools::kSpriteFrames] = 9; },
         ASpriteXPR::kFramesFailed, "frames need more"},
        {"animation-frame count beyond the bytes",
         [](tools::PromotionSprite& s) { s.countOverride[tools::kSpriteAnimFrames] = 0xFFFF; },
         ASpriteXPR::kAnimFramesFailed, "animation frames need more"},
        {"animation count beyond the bytes",
         [](tools::PromotionSprite& s) { s.countOverride[tools::kSpriteAnimations] = 2; },
         ASpriteXPR::kAnimationsFailed, "animations need more"},
        {"a module index out of range", [](tools::PromotionSprite& s) { s.frameModules[1].index = 2; },
         ASpriteXPR::kFrameModulesFailed, "frame module 1 names module 2 of 2"},
        {"a nested frame out of range",
         [](tools::PromotionSprite& s) {
             // With flag 0x10 the index is held against the frame count, so 3 of 3 is one too far.
             // The frames come after the frame modules in the file, yet the code is still that of
             // the frame modules, where the bad index stands.
             s.frameModules[3] = {3, 0, 0, 0x10};
         },
         ASpriteXPR::kFrameModulesFailed, "frame module 3 names frame 3 of 3"},
        {"frame modules past their count", [](tools::PromotionSprite& s) { s.frames[2].count = 3; },
         ASpriteXPR::kFramesFailed, "frame 2 uses frame modules 2 + 3 of 4"},
        {"a frame nesting itself",
         [](tools::PromotionSprite& s) {
             // Frame 2 uses the frame modules from 2 on, so entry 2 naming frame 2 closes the loop
             // at once. The index itself is in range, which leaves only the cycle check to refuse
             // it.
             s.frameModules[2] = {2, 0, 0, 0x10};
         },
         ASpriteXPR::kFramesFailed, "cycle"},
        {"a cycle of two frames",
         [](tools::PromotionSprite& s)
         {
             // Frame 0 nests frame 1 and frame 1 nests frame 0. Comparing a frame with its direct
             // child would miss this; the check has to follow the whole path.
             s.frameModules[0] = {1, 0, 0, 0x10};
             s.frameModules[1] = {0, 0, 0, 0x10};
         },
         ASpriteXPR::kFramesFailed, "cycle"},
        {"nesting 9 deep", [](tools::PromotionSprite& s) { s = Chain(9); }, ASpriteXPR::kFramesFailed,
         "deeper than 8"},
        {"an animation frame out of range", [](tools::PromotionSprite& s) { s.animFrames[2].frame = 3; },
         ASpriteXPR::kAnimFramesFailed, "animation frame 2 names frame 3 of 3"},
        {"an animation past its frames", [](tools::PromotionSprite& s) { s.animations[0].first = 1; },
         ASpriteXPR::kAnimationsFailed, "animation 0 uses animation frames 1 + 3 of 3"},
    };
    const tools::PngImage atlas = SpriteAtlas();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A fresh sprite for each case keeps one case's damage out of the next, so the code and
        // log line belong to a single fault.
        tools::PromotionSprite sprite = SmallSprite();
        c.change(sprite);
        Write("bad", sprite, &atlas);
        // Without this, a line logged by an earlier case could satisfy the checks below; several
        // cases share the same text, such as "cycle".
        m_log.Clear();
        EXPECT_EQ(Load("bad"), c.code);
        EXPECT_TRUE(m_log.Contains("XPR", "sprite bad: ")) << "no log line";
        EXPECT_TRUE(m_log.Contains("XPR", c.logged));
        // The counts are unsigned values, so a sum of 0 means that each of them is 0. Blocks that
        // were read well before the bad one must be dropped too.
        EXPECT_EQ(m_sprite.m_moduleCount + m_sprite.m_frameModuleCount + m_sprite.m_frameCount +
                      m_sprite.m_animFrameCount + m_sprite.m_animationCount,
                  0);
        // An atlas image was written beside the bad file, so a name of 0 shows that a refused
        // sprite keeps no texture.
        EXPECT_EQ(m_sprite.getTextureName(), 0u);
        // These three frames and animation 0 exist in the undamaged sprite. Painting them after a
        // refusal must be harmless and hold no quads.
        for (int f = 0; f < 3; ++f)
            m_sprite.PaintFrame(f, 50, 50, 0, 0, 1.f);
        m_sprite.PaintAnimation(0, 50, 50, 0, 0);
        EXPECT_EQ(Graphics().QuadCount(), 0);
    }
}

TEST_F(SpriteLoader, MissingCutAndEmptyFilesGiveTheirCodes)
{
    EXPECT_EQ(Load("absent"), ASpriteXPR::kFileMissing);
    EXPECT_TRUE(m_log.Contains("XPR", "sprite absent: missing file"));

    // The intact bytes are 133 long. Each cut keeps a prefix of them, so everything before the cut
    // is valid and only the missing tail can cause the refusal.
    const std::vector<uint8_t> whole = tools::WritePromotionSprite(SmallSprite());
    struct Case
    {
        // The code depends on the block the cut falls in. The modules end at byte 23, the frame
        // modules at 57, the frames at 95 and the animation frames at 127. Keeping 40 bytes
        // therefore stops inside the frame modules, and 131 inside the single animation. With 0 or
        // 1 bytes the module count is already missing.
        size_t keep;
        int code;
    };
    // 1 + 2 + 20 (modules) + 2 + 32 (frame modules) + 2 + 36 (frames) + 2 + 30 + 2 + 4.
    for (const Case c :
         {Case{0, ASpriteXPR::kModulesFailed}, Case{1, ASpriteXPR::kModulesFailed},
          Case{15, ASpriteXPR::kModulesFailed}, Case{40, ASpriteXPR::kFrameModulesFailed},
          Case{80, ASpriteXPR::kFramesFailed}, Case{100, ASpriteXPR::kAnimFramesFailed},
          Case{131, ASpriteXPR::kAnimationsFailed}, Case{whole.size() - 1, ASpriteXPR::kAnimationsFailed}})
    {
        SCOPED_TRACE(::testing::Message() << "first " << c.keep << " bytes");
        WriteData("cut_sprite.bsprite", std::vector<uint8_t>(whole.begin(), whole.begin() + c.keep));
        // The second argument leaves the atlas out; none was written for this sprite.
        EXPECT_EQ(Load("cut", false), c.code);
        EXPECT_EQ(m_sprite.m_moduleCount, 0);
    }
    // The same name with all its bytes loads, so the refusals above came from the cuts, and a
    // failed load does not spoil the sprite object for a later one.
    WriteData("cut_sprite.bsprite", whole);
    EXPECT_EQ(Load("cut", false), ASpriteXPR::kLoaded);
}

TEST_F(SpriteLoader, NestingUpToEightFramesDeepLoadsAndDraws)
{
    const tools::PngImage atlas = SpriteAtlas();
    // Eight is the deepest chain allowed; the table of bad files has the same chain with nine
    // frames, which is refused.
    Write("deep", Chain(8), &atlas);
    ASSERT_EQ(Load("deep"), ASpriteXPR::kLoaded);
    m_sprite.PaintFrame(0, 10, 20, 0, 0, 1.f);
    // Only the innermost frame holds a real module, so eight frames give one quad. Its x is 10 + 8
    // * 1 = 18, as the last frame module adds its unit as well.
    ASSERT_EQ(Graphics().QuadCount(), 1);
    EXPECT_EQ(Held()[0].x0, 18); // one unit per frame
}

TEST_F(SpriteLoader, SpritesWithoutAnimationsOrAtlasLoad)
{
    const tools::PngImage atlas = SpriteAtlas();
    tools::PromotionSprite sprite = SmallSprite();
    // Both lists go together: an animation left behind would name animation frames that no longer
    // exist and the file would be refused.
    sprite.animFrames.clear();
    sprite.animations.clear();
    Write("still", sprite, &atlas);
    ASSERT_EQ(Load("still"), ASpriteXPR::kLoaded);
    EXPECT_EQ(m_sprite.m_animationCount, 0);
    m_sprite.PaintFrame(0, 0, 0, 0, 0, 1.f);
    EXPECT_EQ(Graphics().QuadCount(), 1);
    // There is no animation 0, so the count stays at the one quad that PaintFrame() left.
    m_sprite.PaintAnimation(0, 0, 0, 0, 0);
    EXPECT_EQ(Graphics().QuadCount(), 1);
    // The held quad has to go, or the count of 0 at the end of the test could not hold.
    Drop();

    // Not asked for, or missing: no atlas, nothing drawn.
    ASSERT_EQ(Load("still", false), ASpriteXPR::kLoaded);
    EXPECT_EQ(m_sprite.getTextureName(), 0u);
    // Not counted here: the QuadCount() check at the end covers this call and the one for the
    // sprite without an atlas file.
    m_sprite.PaintFrame(0, 0, 0, 0, 0, 1.f);
    Write("bare", sprite);
    m_log.Clear();
    // A missing atlas is logged but is no failure; the blocks are loaded and the result is still
    // kLoaded.
    ASSERT_EQ(Load("bare"), ASpriteXPR::kLoaded);
    EXPECT_TRUE(m_log.Contains("XPR", "sprite bare: no atlas image"));
    m_sprite.PaintFrame(0, 0, 0, 0, 0, 1.f);
    EXPECT_EQ(Graphics().QuadCount(), 0);
}

TEST_F(SpriteLoader, CountsAndIndicesAreSixteenBitsUnsigned)
{
    // 32,769 modules: the count and frame module 0's index (32,768) read as
    // negative numbers when not masked.
    tools::PromotionSprite sprite;
    // As signed 16-bit values the count 32,769 would be -32,767 and the index 32,768 would be
    // -32,768.
    sprite.modules.assign(32769, {0, 0, 0, 4, 4});
    // The last module differs from all the others in kind, place and width, so finding it proves
    // that the index was not cut short or wrapped.
    sprite.modules.back() = {7, 8, 4, 8, 4};
    sprite.frameModules = {{32768, 0, 0, 0}};
    tools::PromotionSpriteFrame frame;
    frame.count = 1;
    sprite.frames = {frame};
    const tools::PngImage atlas = SpriteAtlas();
    Write("wide", sprite, &atlas);
    ASSERT_EQ(Load("wide"), ASpriteXPR::kLoaded);
    EXPECT_EQ(m_sprite.m_moduleCount, 32769);
    EXPECT_EQ(m_sprite.m_modules[32768].kind, 7);
    m_sprite.PaintFrame(0, 0, 0, 0, 0, 1.f);
    ASSERT_EQ(Graphics().QuadCount(), 1);
    const promotiontest::HeldQuad q = Held()[0];
    // The module covers x 8 to 16 and y 4 to 8 of the 16 x 8 atlas, so 8 / 16 and 4 / 8 give 0.5
    // and the far edges give 1. Any other module would start at 0.
    EXPECT_FLOAT_EQ(q.left, 0.5f);
    EXPECT_FLOAT_EQ(q.top, 0.5f);
    EXPECT_FLOAT_EQ(q.right, 1.f);
    EXPECT_FLOAT_EQ(q.bottom, 1.f);
}

TEST(SpriteLoaderInMemory, ReadsTheBlocksFromAnOpenFile)
{
    const std::vector<uint8_t> bytes = tools::WritePromotionSprite(SmallSprite());
    // This test uses no fixture: the blocks are read without a data folder or a drawing layer.
    xpr::XPRLZMAFile* file = xpr::XPRLZMAFile::OpenBuffer(bytes.data(), static_cast<int>(bytes.size()));
    ASSERT_NE(file, nullptr);
    xpr::ASpriteXPR sprite;
    EXPECT_EQ(sprite.loadSprite(*file, "memory"), ASpriteXPR::kLoaded);
    // The file stays open after loadSprite() and the caller closes it. The sprite is read only
    // after that, so its tables must not depend on the open file.
    xpr::XPRLZMAFile::Close(file);
    EXPECT_EQ(sprite.m_frameCount, 3);
    EXPECT_EQ(sprite.m_animFrames[0].duration, 3);
    EXPECT_EQ(sprite.getTextureName(), 0u);
}

} // namespace
