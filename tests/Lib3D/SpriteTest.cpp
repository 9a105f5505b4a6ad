// Sprites over records made by the sprite writer: loading and its failure codes,
// painting checked on the quads the 2D batch receives (positions, texture
// corners, flips), animation slots, and bitmap-font measuring and anchoring.
#include "Lib3D/Sprite.h"
#include "BarIndexWriter.h"
#include "Captured2DQuads.h"
#include "Lib3D/TexturesLibrary.h"
#include "RenderCoreFixture.h"
#include "SpriteRecordWriter.h"
#include "TextureArchiveWriter.h"
#include "game/MemoryFile.h"
#include "support/TempFolders.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <bitset>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace lib3dtest;

namespace
{

constexpr int kTexId = 300;
constexpr int kSplitTexId = 301; // left half red, right half green
constexpr int kTexSize = 64;

class SpriteTest : public TexturedRenderTest
{
  protected:
    void SetUp() override
    {
        TexturedRenderTest::SetUp();
        if (HasFatalFailure())
            return;
        std::vector<uint8_t> px(kTexSize * kTexSize * 4, 255);
        std::vector<uint8_t> split(kTexSize * kTexSize * 4, 0);
        for (int i = 0; i < kTexSize * kTexSize; ++i)
        {
            split[i * 4 + ((i % kTexSize) < kTexSize / 2 ? 0 : 1)] = 255;
            split[i * 4 + 3] = 255;
        }
        InstallTextures("s.ba4", tools::WriteBa4Archive({kTexId, kSplitTexId},
                                                        {tools::WriteRGBARecord(kTexSize, kTexSize, px),
                                                         tools::WriteRGBARecord(kTexSize, kTexSize, split)}));
    }
    void TearDown() override
    {
        sprite.reset();
        TexturedRenderTest::TearDown();
    }

    int Load(const tools::SpriteRecord& r)
    {
        sprite = std::make_unique<Sprite>();
        MemoryFile file(tools::WriteSpriteRecord(r));
        return sprite->loadSprite(&file, 0);
    }

    // Flushes the batch and reads back what it drew.
    std::vector<Quad> Drawn() { return FlushCaptured2DQuads(*core); }

    std::unique_ptr<Sprite> sprite;
};

// Module 0 at (8, 16) sized 16 x 8 in the 64 x 64 texture; frame 0 holds it at
// (2, 3) with the given frame-module flags.
tools::SpriteRecord OneModule(uint8_t fmFlags = 0)
{
    tools::SpriteRecord r;
    r.textureId = kTexId;
    r.modules = {{8, 16, 16, 8}};
    r.frameModules = {{0, 2, 3, fmFlags}};
    r.frames = {{1, 0}};
    return r;
}

TEST_F(SpriteTest, FrameModuleQuadsFollowTheFlipAndRotateTable)
{
    const float uL = 8 / 64.f, uR = 24 / 64.f, vT = (64 - 16) / 64.f, vB = (64 - 24) / 64.f;
    struct Case
    {
        unsigned flags;
        float uv[4][2];
    };
    const Case cases[] = {
        {0, {{uL, vT}, {uR, vT}, {uR, vB}, {uL, vB}}}, {1, {{uR, vT}, {uL, vT}, {uL, vB}, {uR, vB}}},
        {3, {{uR, vT}, {uL, vT}, {uL, vB}, {uR, vB}}}, {2, {{uL, vB}, {uR, vB}, {uR, vT}, {uL, vT}}},
        {4, {{uL, vB}, {uL, vT}, {uR, vT}, {uR, vB}}}, {5, {{uR, vB}, {uR, vT}, {uL, vT}, {uL, vB}}},
        {6, {{uL, vT}, {uL, vB}, {uR, vB}, {uR, vT}}}, {7, {{uR, vT}, {uR, vB}, {uL, vB}, {uL, vT}}},
    };
    ASSERT_EQ(Load(OneModule()), 0);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.flags);
        sprite->PaintFrame(0, 100, 50, c.flags | (0x40u << 16));
        const std::vector<Quad> q = Drawn();
        ASSERT_EQ(q.size(), 1u);
        const bool rot = c.flags & 4;
        EXPECT_FLOAT_EQ(q[0].x0, 102);
        EXPECT_FLOAT_EQ(q[0].y0, 53);
        EXPECT_FLOAT_EQ(q[0].x1, 102 + (rot ? 8 : 16));
        EXPECT_FLOAT_EQ(q[0].y1, 53 + (rot ? 16 : 8));
        EXPECT_EQ(q[0].alpha, 255 - 0x40);
        for (int k = 0; k < 4; ++k)
        {
            EXPECT_FLOAT_EQ(q[0].uv[k][0], c.uv[k][0]) << "corner " << k;
            EXPECT_FLOAT_EQ(q[0].uv[k][1], c.uv[k][1]) << "corner " << k;
        }
    }
    // The frame-module flags are XORed in: 5 on the record and 1 from the caller
    // paint as the rotation alone.
    ASSERT_EQ(Load(OneModule(5)), 0);
    sprite->PaintFrame(0, 0, 0, 1);
    const std::vector<Quad> q = Drawn();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_FLOAT_EQ(q[0].uv[0][0], uL);
    EXPECT_FLOAT_EQ(q[0].uv[0][1], vB);
}

TEST_F(SpriteTest, ScaledNestedAndAnimationFramesArePlacedAsRecorded)
{
    tools::SpriteRecord r = OneModule();
    r.modules.push_back({0, 0, 4, 4});
    // Frame 1: module 1 at (10, 0) and frame 0 nested at (20, 20).
    r.frameModules.push_back({1, 10, 0, 0});
    r.frameModules.push_back({0, 20, 20, 0x10});
    r.frames.push_back({2, 1});
    r.animFrames = {{1, 2, 5, 6, 0}, {0, 1, 0, 0, 0}};
    r.anims = {{2, 0}};
    ASSERT_EQ(Load(r), 0);

    sprite->PaintScaledFrame(1, 100, 100, 0, 2.f);
    std::vector<Quad> q = Drawn();
    ASSERT_EQ(q.size(), 2u);
    EXPECT_FLOAT_EQ(q[0].x0, 120);
    EXPECT_FLOAT_EQ(q[0].x1, 128); // 4 x 2
    // The nested frame is placed scaled but painted unscaled.
    EXPECT_FLOAT_EQ(q[1].x0, 140 + 2);
    EXPECT_FLOAT_EQ(q[1].y0, 140 + 3);
    EXPECT_FLOAT_EQ(q[1].x1, 142 + 16);

    // Animation offsets apply only with flag 0x20; unflipped they move the frame
    // right and down, flipped left and up.
    sprite->PaintAFrame(0, 0, 100, 100, 0x20, 0, 0);
    q = Drawn();
    ASSERT_EQ(q.size(), 2u);
    EXPECT_FLOAT_EQ(q[0].x0, 100 + 5 + 10);
    EXPECT_FLOAT_EQ(q[0].y0, 100 + 6);
    sprite->PaintAFrame(0, 0, 100, 100, 0x23, 0, 0);
    q = Drawn();
    ASSERT_EQ(q.size(), 2u);
    EXPECT_FLOAT_EQ(q[0].y0, 100 - 6);
    sprite->PaintAFrame(0, 0, 100, 100, 0, 0, 0);
    q = Drawn();
    ASSERT_EQ(q.size(), 2u);
    EXPECT_FLOAT_EQ(q[0].x0, 110);

    EXPECT_EQ(sprite->GetFrameWidth(1), 36); // the nested entry counts as module 0
    int rect[4];
    sprite->GetFrameRect(rect, 0);
    EXPECT_EQ(rect[0], 2);
    EXPECT_EQ(rect[3], 11);
}

TEST_F(SpriteTest, LoadFailuresAndValidation)
{
    tools::SpriteRecord none = OneModule();
    none.moduleCountOverride = 0;
    EXPECT_EQ(Load(none), Sprite::kErrNoModules);
    EXPECT_EQ(sprite->GetModuleCount(), 0);

    tools::SpriteRecord badModule = OneModule();
    badModule.frameModules[0].index = 1;
    EXPECT_EQ(Load(badModule), Sprite::kErrBadRecord);
    tools::SpriteRecord badFrame = OneModule();
    badFrame.frames[0].count = 2;
    EXPECT_EQ(Load(badFrame), Sprite::kErrBadRecord);
    tools::SpriteRecord badAnim = OneModule();
    badAnim.animFrames = {{3, 1, 0, 0, 0}};
    EXPECT_EQ(Load(badAnim), Sprite::kErrBadRecord);
    tools::SpriteRecord badRange = OneModule();
    badRange.animFrames = {{0, 1, 0, 0, 0}};
    badRange.anims = {{2, 0}};
    EXPECT_EQ(Load(badRange), Sprite::kErrBadRecord);

    std::vector<uint8_t> bytes = tools::WriteSpriteRecord(OneModule());
    for (size_t cut = 0; cut < bytes.size(); ++cut)
    {
        Sprite s;
        MemoryFile file(bytes.data(), cut);
        EXPECT_NE(s.loadSprite(&file, 0), 0) << cut;
    }

    // A record with no frames still reads its animation tables.
    tools::SpriteRecord noFrames;
    noFrames.textureId = kTexId;
    noFrames.modules = {{0, 0, 1, 1}};
    noFrames.anims = {{0, 0}};
    EXPECT_EQ(Load(noFrames), 0);
    EXPECT_EQ(sprite->GetAnimationCount(), 1);
}

// The arrays of a load carved from an arena in 4-byte pieces; one piece short
// fails with the code of the array left without room, and nothing carved is
// freed (the sanitizer would report a free of the stack buffer).
TEST_F(SpriteTest, ArenaHoldsTheArraysOfTheNextLoad)
{
    // One module: six 4-byte pieces (two u16 padded, four floats); one frame
    // module 8 (6 padded); one frame 4 + 4.
    struct Case
    {
        int bytes, result;
    } cases[] = {{20, Sprite::kErrNoSizes}, {24, -2}, {32, -3}, {36, -4}, {40, 0}};
    const std::vector<uint8_t> rec = tools::WriteSpriteRecord(OneModule());
    alignas(4) uint8_t arena[64];
    for (const Case& c : cases)
    {
        std::memset(arena, 0xEE, sizeof arena);
        {
            Sprite s;
            s.SetArena(arena, c.bytes);
            MemoryFile file(rec);
            EXPECT_EQ(s.loadSprite(&file, 0), c.result) << c.bytes;
            if (c.result == 0)
            {
                EXPECT_EQ(s.getModuleW(0), 16);
                EXPECT_EQ(s.GetFrameModuleX(0, 0), 2);
            }
        }
        for (size_t i = static_cast<size_t>(c.bytes); i < sizeof arena; ++i)
            ASSERT_EQ(arena[i], 0xEE) << c.bytes << ": carved past the arena at " << i;
    }
    // InitSprite forgets the arena: the next load uses the heap.
    Sprite s;
    s.SetArena(arena, 40);
    s.InitSprite();
    MemoryFile file(rec);
    EXPECT_EQ(s.loadSprite(&file, 0), 0);
}

TEST_F(SpriteTest, ReloadSeeksBackAndTheTextureReferenceIsReleasedOnce)
{
    std::vector<uint8_t> bytes = {0xAA, 0xBB};
    const std::vector<uint8_t> rec = tools::WriteSpriteRecord(OneModule());
    bytes.insert(bytes.end(), rec.begin(), rec.end());
    MemoryFile file(std::move(bytes));
    file.skip(2);
    Sprite s;
    ASSERT_EQ(s.loadSprite(&file, 3), 0);
    ASSERT_EQ(s.loadSprite(&file, 3), 0); // the file is at the end: seeks back
    EXPECT_EQ(s.GetFrameCount(), 1);

    // Another holder keeps the texture through two frees of the sprite.
    const int idx = lib->GetTexIdx(kTexId);
    ASSERT_EQ(lib->LoadTextureIdx(idx, false, 0), 0);
    s.FreeSprite();
    s.FreeSprite();
    Texture** slot = lib->GetTextureType(kTexId);
    ASSERT_NE(slot, nullptr);
    EXPECT_NE(*slot, nullptr);
    lib->FreeTextureIdx(idx);
}

TEST_F(SpriteTest, UntexturedSpritesPaintWithoutDividing)
{
    tools::SpriteRecord r = OneModule();
    r.textureId = 999; // not in any archive
    ASSERT_EQ(Load(r), 0);
    sprite->PaintFrame(0, 0, 0, 0);
    EXPECT_EQ(core->Pending2DQuads(), 1);
    EXPECT_EQ(core->Get2DTextureKey(), (Lib3D::k2DUntexturedId << 8) | Lib3D::k2DUntexturedFrame);
    core->Flush2D(-1);
}

TEST_F(SpriteTest, AnimationSlotsPlayLoopAndHold)
{
    tools::SpriteRecord r = OneModule();
    r.animFrames = {{0, 2, 0, 0, 0}, {0, 1, 0, 0, 0}};
    r.anims = {{2, 0}, {0, 0}};
    ASSERT_EQ(Load(r), 0);
    // Each row: the play setting and the frame index after each update.
    struct Case
    {
        bool useBool;
        bool loop;
        int plays;
        std::vector<int> frames;
    };
    const Case cases[] = {
        {true, true, 0, {0, 1, 0, 0, 1, 0}},
        {true, false, 0, {0, 1, 1, 1}},
        {false, false, 2, {0, 1, 1, 1}},
        {false, false, 3, {0, 1, 0, 0, 1, 1, 1}},
        {false, false, 0, {0, 1, 0, 0, 1, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.plays);
        if (c.useBool)
            sprite->SetCurrentAnimation(5, 0, c.loop);
        else
            sprite->SetCurrentAnimation(5, 0, c.plays);
        for (int expected : c.frames)
            EXPECT_EQ(sprite->UpdateAnimation(5), expected);
    }
    EXPECT_FALSE(sprite->IsAnimationDone(5)); // still looping
    sprite->SetCurrentAnimation(5, 0, false);
    for (int i = 0; i < 4; ++i)
        sprite->UpdateAnimation(5);
    EXPECT_TRUE(sprite->IsAnimationDone(5));
    EXPECT_EQ(sprite->GetCurrentAnimationPos(5), 3);
    EXPECT_EQ(sprite->GetAnimationLength(0), 3);

    EXPECT_EQ(sprite->PaintCurrentAnimation(40, 0, 0, 0), -1);
    sprite->SetCurrentAnimation(6, 1, true); // no frames: no animation
    EXPECT_EQ(sprite->PaintCurrentAnimation(6, 0, 0, 0), -1);
    sprite->SetCurrentAnimation(6, 9, true); // past the count
    EXPECT_EQ(sprite->UpdateAnimation(6), -1);
    EXPECT_EQ(core->Pending2DQuads(), 0);
}

// A byte font of 160 glyphs: space 4 wide, every glyph 6 wide, line height 10,
// letter spacing 1.
class FontTest : public SpriteTest
{
  protected:
    void SetUp() override
    {
        SpriteTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_EQ(Load(tools::MakeFontRecord(kTexId, 160, 10, 4, 6, 1)), 0);
    }
};

TEST_F(FontTest, MeasuringTable)
{
    struct Case
    {
        const char* text;
        int lineSpacing;
        int width, height;
    };
    // Glyph advance 1 + 6 = 7, space advance 4 + 1 = 5; the last letter spacing
    // is taken off.
    const Case cases[] = {
        {"", 0, 0, 10},
        {"A", 0, 6, 10},
        {"A B", 0, 7 + 5 + 7 - 1, 10},
        {"AB\nA", 0, 13, 20},
        {"AB\nA", 3, 13, 23},
        {"\x01" "A\xff\r", 0, 6, 10},
        {"\\", 0, 6, 10},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        sprite->SetLineSpacing(c.lineSpacing);
        int w = -1, h = -1;
        sprite->GetStringSize(c.text, &w, &h);
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.height);
        const std::u16string wide(c.text, c.text + std::char_traits<char>::length(c.text));
        sprite->GetStringSize(reinterpret_cast<const unsigned short*>(wide.c_str()), &w, &h);
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.height);
    }
    sprite->SetLineSpacing(0);
    int w = 0;
    sprite->GetStringSize("ABC", &w, nullptr, 1, 99);
    EXPECT_EQ(w, 13);
}

TEST_F(FontTest, AnchorsAndGlyphChoice)
{
    struct Case
    {
        const char* text;
        int anchor;
        std::vector<float> x0, y0;
    };
    const Case cases[] = {
        {"AB", 0, {100, 107}, {50, 50}},
        {"AB", Sprite::kAnchorRight, {87, 94}, {50, 50}},
        {"AB", Sprite::kAnchorHCenter | Sprite::kAnchorHCenter, {94, 101}, {50, 50}},
        {"AB", Sprite::kAnchorBottom, {100, 107}, {40, 40}},
        {"AB", Sprite::kAnchorVCenter, {100, 107}, {45, 45}},
        {"AB\nA", Sprite::kAnchorRight, {87, 94, 94}, {50, 50, 60}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.anchor);
        sprite->DrawString(c.text, 100, 50, c.anchor);
        const std::vector<Quad> q = Drawn();
        ASSERT_EQ(q.size(), c.x0.size());
        for (size_t i = 0; i < q.size(); ++i)
        {
            EXPECT_FLOAT_EQ(q[i].x0, c.x0[i]);
            EXPECT_FLOAT_EQ(q[i].y0, c.y0[i]);
        }
    }

    // Glyphs: "^" is glyph 95, byte 200 glyph 108, byte 208 glyph 0 (module 0).
    const float glyphU[] = {95 * 8 / 64.f, 108 * 8 / 64.f, 0.f};
    const char* texts[] = {"^", "\xc8", "\xd0"};
    for (int i = 0; i < 3; ++i)
    {
        sprite->DrawString(texts[i], 0, 0, 0);
        const std::vector<Quad> q = Drawn();
        ASSERT_EQ(q.size(), 1u);
        EXPECT_FLOAT_EQ(q[0].uv[0][0], glyphU[i]) << i;
    }
    sprite->DrawString("", 0, 0, 0);
    EXPECT_EQ(core->Pending2DQuads(), 0);
}

TEST_F(FontTest, ColourCodesDoNotOutliveTheString)
{
    sprite->SetColor(0xFF00FF00);
    sprite->DrawString("A\x01" "B\x05" "C", 0, 0, 0);
    EXPECT_EQ(sprite->GetColor(), 0xFF00FF00u);
    core->Flush2D(-1);
    void* colPtr = nullptr;
    glGetPointerv(GL_COLOR_ARRAY_POINTER, &colPtr);
    const uint8_t* col = static_cast<const uint8_t*>(colPtr);
    ASSERT_NE(col, nullptr);
    const uint8_t expected[3][3] = {{0, 255, 0}, {255, 0, 0}, {255, 255, 255}};
    for (int q = 0; q < 3; ++q)
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(col[q * 24 + k], expected[q][k]) << q << " " << k;
}

TEST_F(FontTest, ShrinkNameEndsInFullStopsWithinTheWidth)
{
    struct Case
    {
        const char16_t* in;
        int width;
        const char16_t* out;
    };
    // Advance 7 a glyph, 6 for the last one.
    const Case cases[] = {
        {u"ABCD", 27, u"ABCD"},
        {u"ABCDEFGH", 34, u"AB..."},
        {u"ABC", 5, u"..."},
        {u"", 0, u""},
    };
    for (const Case& c : cases)
    {
        unsigned short out[16] = {};
        game->ShrinkName(reinterpret_cast<const unsigned short*>(c.in), out, sprite.get(), c.width);
        EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(out)), std::u16string(c.out));
    }
}

TEST_F(FontTest, WideFontLooksUpCodePoints)
{
    sprite->SetWideFont(true);
    EXPECT_EQ(sprite->GetModuleByChar(0x20), 0);
    EXPECT_EQ(sprite->GetModuleByChar(0xA1), 87);
    EXPECT_EQ(sprite->GetModuleByChar(0x201C), 138);
    EXPECT_EQ(sprite->GetModuleByChar(0x23), 2); // absent: the next lower code point
    EXPECT_EQ(sprite->GetModuleByChar(0x10), 0);
}

// A wide font's glyph g advances by module g's width, not by the module its
// frame module's index byte names (that byte holds only the low 8 bits).
TEST_F(SpriteTest, WideFontGlyphsAdvanceByTheirOwnModule)
{
    // U+0041 is wide glyph 31: its frame module names module 2 (6 wide); module 31 is 9 wide.
    tools::SpriteRecord r = tools::MakeFontRecord(kTexId, 160, 10, 4, 6, 1);
    r.frameModules[31].index = 2;
    r.modules[31].width = 9;
    ASSERT_EQ(Load(r), 0);
    const unsigned short text[] = {0x41, 0x41, 0};
    int w = 0;
    sprite->SetWideFont(true);
    sprite->GetStringSize(text, &w, nullptr);
    EXPECT_EQ(w, 10 + 10 - 1);
    sprite->DrawString(text, 0, 0, 0);
    const std::vector<Quad> q = Drawn();
    ASSERT_EQ(q.size(), 2u);
    EXPECT_FLOAT_EQ(q[1].x0, 10.f);
    EXPECT_FLOAT_EQ(q[1].x1 - q[1].x0, 6.f); // the painted module is still the one the entry names
    // Not wide: the low byte is byte code 0x41, glyph 33 of module 33 (6 wide).
    sprite->SetWideFont(false);
    sprite->GetStringSize(text, &w, nullptr);
    EXPECT_EQ(w, 7 + 7 - 1);
}

} // namespace

namespace
{

TEST_F(SpriteTest, WideNestingStopsAtThePaintBudget)
{
    // Eight levels of frames, each nesting the next 40 times: 40^8 modules if
    // painted in full. A paint visits at most kMaxPaintedModules entries.
    tools::SpriteRecord r = OneModule();
    constexpr int kLevels = 8;
    constexpr int kFanOut = 40;
    r.frames.clear();
    r.frameModules.clear();
    for (int level = 0; level < kLevels; ++level)
    {
        r.frames.push_back({static_cast<uint8_t>(kFanOut), static_cast<uint16_t>(r.frameModules.size())});
        for (int k = 0; k < kFanOut; ++k)
        {
            if (level + 1 < kLevels)
                r.frameModules.push_back({static_cast<uint8_t>(level + 1), 0, 0, 0x10});
            else
                r.frameModules.push_back({0, 0, 0, 0});
        }
    }
    ASSERT_EQ(Load(r), 0);
    core->m_nBatchDraws = 0;
    sprite->PaintFrame(0, 0, 0, 0);
    core->Flush2D(-1);
    EXPECT_GT(core->m_nBatchDraws, 0);
    EXPECT_LE(core->m_nBatchDraws, Sprite::kMaxPaintedModules / Lib3D::kMax2DQuads + 1);
}

} // namespace

namespace
{

// Two modules in frame 0: module 0 (16 x 8) at (2, 3), module 1 (4 x 4) at
// (-5, 10): the frame's box is (-5, 3) to (18, 14).
tools::SpriteRecord TwoModules()
{
    tools::SpriteRecord r = OneModule();
    r.modules.push_back({0, 0, 4, 4});
    r.frameModules.push_back({1, -5, 10, 0});
    r.frames[0].count = 2;
    return r;
}

TEST_F(SpriteTest, FrameAndModuleRectangles)
{
    ASSERT_EQ(Load(TwoModules()), 0);
    struct Case
    {
        unsigned flags;
        int dx, dy;
        int rect[4];
    };
    const Case cases[] = {
        {0, 0, 0, {95, 53, 118, 64}},  {1, 0, 0, {82, 53, 105, 64}},  {2, 0, 0, {95, 36, 118, 47}},
        {4, 0, 0, {103, 45, 114, 68}}, {0, 10, 20, {85, 33, 108, 44}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.flags);
        int rect[4] = {};
        sprite->ComputeFrameRect(rect, 0, 100, 50, c.flags, c.dx, c.dy);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(rect[i], c.rect[i]) << i;
    }
    int rect[4] = {};
    sprite->ComputeFrameRect(rect, 5, 100, 50, 0, 0, 0); // no such frame: the start box
    EXPECT_EQ(rect[0], 1000);
    EXPECT_EQ(rect[2], -1000);

    sprite->GetModuleRect(rect, 1, 7, 9);
    EXPECT_EQ(std::vector<int>(rect, rect + 4), (std::vector<int>{7, 9, 11, 13}));
    sprite->GetFModuleRect(rect, 0, 1, 100, 50);
    EXPECT_EQ(std::vector<int>(rect, rect + 4), (std::vector<int>{95, 60, 99, 64}));

    int xs[Sprite::kMaxFrameModules] = {}, ys[Sprite::kMaxFrameModules] = {}, n = -1;
    sprite->FillCurveWithFModules(0, xs, ys, &n);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(xs[0], 2);
    EXPECT_EQ(ys[1], 10);
    sprite->FillCurveWithFModules(3, xs, ys, &n);
    EXPECT_EQ(n, 0);
}

TEST_F(SpriteTest, StretchedModulesAreWhiteAndUnflipped)
{
    ASSERT_EQ(Load(OneModule()), 0);
    sprite->SetColor(0xFFFF0000);
    sprite->PaintStretchedModule(0, 10, 20, 2.f, 0.5f, 3u | (0x10u << 16));
    core->Flush2D(-1);
    void* posPtr = nullptr;
    void* colPtr = nullptr;
    void* uvPtr = nullptr;
    glGetPointerv(GL_VERTEX_ARRAY_POINTER, &posPtr);
    glGetPointerv(GL_COLOR_ARRAY_POINTER, &colPtr);
    glGetPointerv(GL_TEXTURE_COORD_ARRAY_POINTER, &uvPtr);
    ASSERT_NE(posPtr, nullptr);
    ASSERT_NE(colPtr, nullptr);
    ASSERT_NE(uvPtr, nullptr);
    const float* pos = static_cast<const float*>(posPtr);
    const uint8_t* col = static_cast<const uint8_t*>(colPtr);
    const float* uv = static_cast<const float*>(uvPtr);
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f, uMin = 1e9f;
    for (int v = 0; v < 6; ++v)
    {
        x0 = std::min(x0, pos[v * 2]);
        y0 = std::min(y0, pos[v * 2 + 1]);
        x1 = std::max(x1, pos[v * 2]);
        y1 = std::max(y1, pos[v * 2 + 1]);
        if (pos[v * 2] == x0 && pos[v * 2 + 1] == y0)
            uMin = uv[v * 2];
    }
    EXPECT_FLOAT_EQ(x0, 20); // x * sx
    EXPECT_FLOAT_EQ(y0, 10); // y * sy
    EXPECT_FLOAT_EQ(x1, 20 + 32);
    EXPECT_FLOAT_EQ(y1, 10 + 4);
    EXPECT_FLOAT_EQ(uMin, 8 / 64.f); // not mirrored by flag 1
    EXPECT_EQ(col[0], 255);
    EXPECT_EQ(col[1], 255);
    EXPECT_EQ(col[3], 255 - 0x10);
}

// A 32 x 16 module over the split texture, red left and green right, turned
// a quarter counter-clockwise: green ends on top, red below, 16 wide.
TEST_F(SpriteTest, RotatedAndSkewedModulesOnScreen)
{
    tools::SpriteRecord r;
    r.textureId = kSplitTexId;
    r.modules = {{16, 24, 32, 16}};
    ASSERT_EQ(Load(r), 0);
    const float quarter = static_cast<float>(M_PI / 2);
    core->BeginRendering();
    sprite->PaintRotatedModule(0, 240, 160, quarter);
    // Pivot at the middle of the right edge: that point lands on (100, 100)
    // and the module hangs below it.
    sprite->PaintRotatedModuleAtPivot(0, 100, 100, 16, 0, quarter);
    // On given corners, mirrored by flag 1: green left, red right.
    const float corners[8] = {300, 50, 332, 50, 332, 66, 300, 66};
    sprite->PaintModuleSkewed(0, corners, 1);
    core->Flush2D(-1);
    core->EndRendering();
    const uint32_t red = 0xFF0000FFu, green = 0x00FF00FFu, white = 0xFFFFFFFFu;
    EXPECT_EQ(ScreenPixel(240, 150), green);
    EXPECT_EQ(ScreenPixel(240, 170), red);
    EXPECT_EQ(ScreenPixel(252, 160), white); // the turned module is 16 wide
    EXPECT_EQ(ScreenPixel(240, 146), green); // and 32 high
    EXPECT_EQ(ScreenPixel(240, 174), red);
    EXPECT_EQ(ScreenPixel(240, 140), white);
    EXPECT_EQ(ScreenPixel(240, 179), white);
    EXPECT_EQ(ScreenPixel(100, 106), green);
    EXPECT_EQ(ScreenPixel(100, 126), red);
    EXPECT_EQ(ScreenPixel(100, 96), white);
    EXPECT_EQ(ScreenPixel(305, 58), green);
    EXPECT_EQ(ScreenPixel(327, 58), red);
}

TEST_F(SpriteTest, LoadingByIndexFromTheSpriteArchive)
{
    Sprite missing;
    EXPECT_EQ(missing.loadSprite(0), Sprite::kErrNoArchive);

    folders->WriteAsset("sprites.bar",
                        tools::WriteBarArchive({tools::WriteSpriteRecord(OneModule()), tools::WriteSpriteRecord(TwoModules())}));
    Sprite second;
    ASSERT_EQ(second.loadSprite(1), 0);
    EXPECT_EQ(second.GetModuleCount(), 2);
    EXPECT_EQ(second.GetFrameModuleX(0, 1), -5);
    Sprite first;
    ASSERT_EQ(first.loadSprite(0), 0);
    EXPECT_EQ(first.GetModuleCount(), 1);
    for (int index : {2, -1})
    {
        Sprite none;
        EXPECT_EQ(none.loadSprite(index), Sprite::kErrNoArchive) << index;
        EXPECT_EQ(none.GetModuleCount(), 0);
    }
    // A reload re-reads the remembered record.
    ASSERT_EQ(second.loadSprite(1), 0);
    EXPECT_EQ(second.GetModuleCount(), 2);
}

// Wrap tables of the 160-glyph font: glyph advance 7, space advance 5.
TEST_F(FontTest, WrapTables)
{
    struct Case
    {
        const char* text;
        int maxWidth;
        std::vector<short> table;
    };
    const Case cases[] = {
        {"", 50, {0}},
        {"AB CD", 100, {1, 5, 33}},
        {"AB CD", 20, {2, 3, 14, 5, 14}},          // breaks after the space
        {"AB  CD", 17, {2, 4, 14, 6, 14}},         // an overflowing space skips the run
        {"AB\nCD", 100, {2, 2, 14, 5, 14}},        // the 10 ends the line at its index
        {"AB\n", 100, {1, 2, 14}},                 // no empty last line
        {"\n\nA", 100, {3, 0, 0, 1, 0, 3, 7}},     // empty lines
        {"A BCDEFG H", 20, {3, 2, 7, 9, 42, 10, 7}}, // the long word keeps a line of its own
        {"\x01" "AB\r", 14, {1, 4, 14}},           // colour codes and returns are not glyphs
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        short table[16];
        std::fill(std::begin(table), std::end(table), short(-7));
        EXPECT_EQ(sprite->WrapText(c.text, table, c.maxWidth, 16), static_cast<int>(strlen(c.text)));
        EXPECT_EQ(std::vector<short>(table, table + c.table.size()), c.table);
        const std::u16string wide(c.text, c.text + strlen(c.text));
        std::fill(std::begin(table), std::end(table), short(-7));
        sprite->WrapText(reinterpret_cast<const unsigned short*>(wide.c_str()), table, c.maxWidth, 16);
        EXPECT_EQ(std::vector<short>(table, table + c.table.size()), c.table);
    }

    // In a wide font "|" is a break point like the space.
    short wideTable[8] = {};
    sprite->SetWideFont(true);
    sprite->WrapText("AB|CD", wideTable, 20, 8);
    sprite->SetWideFont(false);
    EXPECT_EQ(std::vector<short>(wideTable, wideTable + 5), (std::vector<short>{2, 3, 14, 5, 14}));

    // The table's size bounds the lines stored: 2 lines in 5 entries, none in 1,
    // and nothing past the end.
    short table[8];
    std::fill(std::begin(table), std::end(table), short(-7));
    sprite->WrapText("A\nB\nC\nD", table, 100, Sprite::WrapTableEntries(2));
    EXPECT_EQ(std::vector<short>(table, table + 8), (std::vector<short>{2, 1, 7, 3, 7, -7, -7, -7}));
    std::fill(std::begin(table), std::end(table), short(-7));
    sprite->WrapText("A\nB", table, 100, 1);
    EXPECT_EQ(table[0], 0);
    EXPECT_EQ(table[1], -7);
}

TEST_F(FontTest, DrawWrapPlacesAndColoursLines)
{
    const char* text = "\x01" "AB CD EF";
    short table[Sprite::kWrappedPageEntries];
    sprite->WrapText(text, table, 20, Sprite::kWrappedPageEntries);
    ASSERT_EQ(table[0], 3);
    sprite->SetColor(0xFF00FF00);
    // Lines 1 and 2 right-aligned on x = 100 and lifted by their height.
    EXPECT_EQ(sprite->DrawWrap(text, table, 100, 50, 1, -1, Sprite::kAnchorRight | Sprite::kAnchorBottom, 0), 20);
    EXPECT_EQ(sprite->GetColor(), 0xFF00FF00u);
    const std::vector<Quad> q = Drawn();
    ASSERT_EQ(q.size(), 4u);
    const float x0[] = {86, 93, 86, 93}, y0[] = {30, 30, 40, 40};
    for (size_t i = 0; i < q.size(); ++i)
    {
        EXPECT_FLOAT_EQ(q[i].x0, x0[i]) << i;
        EXPECT_FLOAT_EQ(q[i].y0, y0[i]) << i;
    }
    // The colour code of line 0 carries into the lines after it.
    sprite->DrawWrap(text, table, 0, 0, 0, 3, 0, 0);
    core->Flush2D(-1);
    void* colPtr = nullptr;
    glGetPointerv(GL_COLOR_ARRAY_POINTER, &colPtr);
    ASSERT_NE(colPtr, nullptr);
    const uint8_t* col = static_cast<const uint8_t*>(colPtr);
    for (int glyph = 0; glyph < 6; ++glyph)
        EXPECT_EQ(col[glyph * 24 + 1], 0) << glyph; // red, not the green of the sprite
    EXPECT_EQ(sprite->GetColor(), 0xFF00FF00u);

    EXPECT_EQ(sprite->DrawWrap(text, table, 0, 0, 3, 1, 0, 0), 10); // past the last line
    EXPECT_EQ(core->Pending2DQuads(), 0);

    // A page of 25 lines draws the 19 its table holds.
    std::string page;
    for (int i = 0; i < 25; ++i)
        page += "A\n";
    sprite->DrawWrappedPage(page.c_str(), 0, 0, 200, 0);
    EXPECT_EQ(core->Pending2DQuads(), 19);
    core->Flush2D(-1);
}

TEST_F(FontTest, FontQueries)
{
    std::bitset<256> used;
    EXPECT_EQ(sprite->FillUsedChars(used, "A\x01 \\\xd0" "A"), 6);
    // "A" is glyph 33, "\" shows as "?" (31), byte 208 is glyph 0.
    EXPECT_EQ(used.count(), 3u);
    EXPECT_TRUE(used[0] && used[31] && used[33]);

    for (int c : {int(' '), int('0'), int('9'), int('a'), int('Z'), int('-'), int('.'), int('@'), int('_'), int('\'')})
        EXPECT_TRUE(IsCharacterSupported(c)) << c;
    for (int c : {int('!'), int('/'), int(':'), int('\n'), 200, 'A' + 256, -1})
        EXPECT_FALSE(IsCharacterSupported(c)) << c;
}

} // namespace
