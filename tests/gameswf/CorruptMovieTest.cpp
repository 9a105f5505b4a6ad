// Corrupt movies are refused without a crash or an overrun: every cut of a
// movie that holds every tag kind, flipped bytes, and hand-made bad records.
#include "Avm1Assembler.h"
#include "NativeImageWriter.h"
#include "RuntimeFixtures.h"
#include "StaticTextFixtures.h"
#include "SwfWriter.h"

#include "gameswf/movie_definition.h"
#include "gameswf/root.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>

namespace
{
using namespace tools;

constexpr SwfRect kFrame{0, 4000, 0, 3000};

// A movie with every tag kind the loader reads.
SwfWriter RichMovie()
{
    SwfWriter w(8, kFrame, 30.f);
    w.Tag(kSwfSetBackgroundColor, SetBackgroundColorTag({1, 2, 3, 255}));
    w.Tag(kSwfDefineBitsLossless2, DefineBitsLosslessTag(1, 2, 5, 2, 2, std::vector<SwfRgba>(4)));
    w.Tag(kSwfDefineBitsLossless, DefineBitsLosslessTag(2, 1, 3, 2, 2, std::vector<SwfRgba>(4)));
    w.Tag(kSwfDefineBitsJpeg2, DefineBitsJpegTag(3, {0xFF, 0xD8}));
    w.Tag(kSwfNativeImage, NativeImageTag(4, 2, 2,
                                          WriteBtex(WritePvrV2(
                                              []
                                              {
                                                  PvrTexture t;
                                                  t.width = t.height = 2;
                                                  return t;
                                              }())),
                                          true));
    SwfShapeBuilder s;
    SwfFillStyle bitmap;
    bitmap.type = 0x41;
    bitmap.bitmapId = 1;
    s.fills = {SwfFillStyle{}, bitmap};
    s.lines = {SwfLineStyle{}};
    s.Rectangle({0, 100, 0, 100}, 1);
    s.MoveTo(0, 0);
    s.SetStyles(2, 0, 1);
    s.CurveTo(50, 80, 100, 0);
    s.LineTo(0, 0);
    w.Tag(kSwfDefineShape4, s.DefineShape(5, 4));
    SwfFont f;
    f.version = 3;
    f.id = 6;
    f.name = "Tahoma";
    f.hasLayout = true;
    SwfFontGlyph g;
    g.code = 'A';
    g.shape.Rectangle({0, 10, 0, 10}, 1);
    f.glyphs = {g};
    w.Tag(kSwfDefineFont3, DefineFontTag(f));
    w.Tag(kSwfDefineFontAlignZones, DefineFontAlignZonesTag(6, 0, {{1, 1, 1, 1}}));
    gameswf_test::WriteBlockFont(w, 1, 10);
    w.Tag(kSwfDefineText, DefineTextTag(gameswf_test::HiText(1, 11, 10, {})));
    w.Tag(kSwfDefineText2, DefineTextTag(gameswf_test::HiText(2, 12, 6, {})));
    SwfEditText t;
    t.id = 7;
    t.fontId = 6;
    t.hasText = true;
    t.initialText = "text";
    w.Tag(kSwfDefineEditText, DefineEditTextTag(t));
    SwfBitWriter tags;
    SwfPlaceObject p;
    p.characterId = 5;
    p.hasMatrix = true;
    p.name = "btnA";
    WriteTag(tags, kSwfPlaceObject2, PlaceObjectTag(p));
    WriteTag(tags, kSwfFrameLabel, FrameLabelTag("pressed"));
    WriteTag(tags, kSwfShowFrame, {});
    w.Tag(kSwfDefineSprite, DefineSpriteTag(8, tags.Take(), -1));
    SwfFilterListWriter filters;
    filters.DropShadow({}, 1, 1, 1, 1, 1, 1);
    filters.GradientGlow(4, 2);
    SwfPlaceObject p3;
    p3.version = 3;
    p3.characterId = 8;
    p3.filterList = filters.Take();
    p3.blendMode = 4;
    w.Tag(kSwfPlaceObject3, PlaceObjectTag(p3));
    w.Tag(kSwfDoAction, Avm1Assembler().PushString("x").PushInt(3).SetVariable().Stop().Take());
    w.Tag(kSwfRemoveObject, RemoveObjectTag(5, 1));
    w.ShowFrame();
    return w;
}

bool Loads(const std::vector<uint8_t>& bytes)
{
    return static_cast<bool>(gameswf::create_movie_from_memory(bytes.data(), bytes.size()));
}

TEST(CorruptMovieTest, EveryCutOfAMovieIsRefused)
{
    const SwfWriter w = RichMovie();
    for (const std::vector<uint8_t>& whole : {w.Fws(), w.Cws()})
    {
        ASSERT_TRUE(Loads(whole));
        for (size_t size = 0; size < whole.size(); ++size)
        {
            const std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<long>(size));
            SCOPED_TRACE(size);
            // The loader never reads past the buffer (ASan checks the copy's end).
            EXPECT_FALSE(Loads(cut));
        }
    }
}

TEST(CorruptMovieTest, FlippedBytesAreRefusedWithALogLineOrPlay)
{
    const std::vector<uint8_t> whole = RichMovie().Fws();
    std::mt19937 random(12345);
    int refused = 0, played = 0;
    for (int round = 0; round < 2000; ++round)
    {
        SCOPED_TRACE(round);
        std::vector<uint8_t> bytes = whole;
        const int flips = 1 + static_cast<int>(random() % 4);
        for (int i = 0; i < flips; ++i)
            bytes[8 + random() % (bytes.size() - 8)] ^= static_cast<uint8_t>(1u << (random() % 8));
        gameswf_test::TraceCapture capture;
        gameswf::smart_ptr<gameswf::movie_definition> movie =
            gameswf::create_movie_from_memory(bytes.data(), bytes.size());
        if (!movie)
        {
            // Refused: and the player said why.
            EXPECT_FALSE(capture.log.empty());
            ++refused;
            continue;
        }
        // Loaded: it builds its first frame and moves on frame by frame.
        gameswf_test::RecordingRenderHandler handler;
        gameswf::render_handler* previous = gameswf::get_render_handler();
        gameswf::set_render_handler(&handler);
        gameswf::smart_ptr<gameswf::root> r = new gameswf::root(movie.get_ptr());
        r->advance(0.f, false);
        ASSERT_TRUE(r->is_started());
        ASSERT_NE(r->get_root_movie(), nullptr);
        const float rate = movie->get_frame_rate() > 0.f ? movie->get_frame_rate() : 12.f;
        for (int frame = 1; frame <= 3; ++frame)
        {
            r->advance(1.f / rate + 1e-4f);
            EXPECT_EQ(r->get_tick(), frame);
        }
        r->display();
        r = nullptr;
        gameswf::set_render_handler(previous);
        ++played;
    }
    // The damage reaches both kinds (else the test tells nothing).
    EXPECT_GT(refused, 0);
    EXPECT_GT(played, 0);
}

struct BadCase
{
    const char* name;
    std::function<std::vector<uint8_t>()> bytes;
};

TEST(CorruptMovieTest, BadRecordsAreRefused)
{
    const BadCase cases[] = {
        {"empty file", [] { return std::vector<uint8_t>(); }},
        {"bad signature",
         []
         {
             std::vector<uint8_t> b = SwfWriter(8, kFrame, 24).Fws();
             b[0] = 'X';
             return b;
         }},
        {"CWS body that is not zlib",
         []
         {
             std::vector<uint8_t> b = SwfWriter(8, kFrame, 24).Cws();
             for (size_t i = 8; i < b.size(); ++i)
                 b[i] = 0x55;
             return b;
         }},
        {"CWS claiming more than the maximum",
         []
         {
             std::vector<uint8_t> b = SwfWriter(8, kFrame, 24).Cws();
             b[4] = b[5] = b[6] = 0xFF;
             b[7] = 0x7F;
             return b;
         }},
        {"tag length past the end",
         []
         {
             SwfWriter w(8, kFrame, 24);
             w.Raw({0x3F, 0x00, 0xFF, 0xFF, 0xFF, 0x7F}); // long header, 2 GB body
             return w.Fws();
         }},
        {"sprite tag running past its container",
         []
         {
             SwfBitWriter inner;
             inner.U16((kSwfDoAction << 6) | 40); // 40 bytes claimed, none there
             SwfWriter w(8, kFrame, 24);
             w.Tag(kSwfDefineSprite, DefineSpriteTag(1, inner.Take(), 1));
             return w.Fws();
         }},
        {"shape records cut",
         []
         {
             SwfShapeBuilder s;
             s.fills = {SwfFillStyle{}};
             s.Rectangle({0, 100, 0, 100}, 1);
             std::vector<uint8_t> body = s.DefineShape(1, 3);
             body.resize(body.size() - 4);
             SwfWriter w(8, kFrame, 24);
             w.Tag(kSwfDefineShape3, body);
             return w.Fws();
         }},
        {"unknown fill style type",
         []
         {
             SwfShapeBuilder s;
             SwfFillStyle odd;
             odd.type = 0x77;
             s.fills = {odd};
             SwfWriter w(8, kFrame, 24);
             w.Tag(kSwfDefineShape3, s.DefineShape(1, 3));
             return w.Fws();
         }},
        {"string without its terminator",
         []
         {
             SwfWriter w(8, kFrame, 24);
             w.Tag(kSwfFrameLabel, {'a', 'b', 'c'});
             return w.Fws();
         }},
    };
    for (const BadCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(Loads(c.bytes()));
    }
}

// Two glyphs 'a' and 'b' with a layout and two kerning pairs; no name, so the
// offset table starts at byte 7 of the body (after id, flags, language, name
// length and count).
SwfFont KernedFont(int version)
{
    SwfFont f;
    f.version = version;
    f.id = 1;
    f.hasLayout = true;
    for (int i = 0; i < 2; ++i)
    {
        SwfFontGlyph g;
        g.code = static_cast<uint16_t>('a' + i);
        g.shape.Rectangle({0, 5, 0, 5}, 1);
        g.advance = static_cast<int16_t>(100 + i);
        f.glyphs.push_back(g);
    }
    f.kerning = {{'a', 'b', -7}, {'b', 'a', -9}};
    return f;
}

TEST(CorruptMovieTest, BrokenFontTablesCostOnlyTheirTable)
{
    constexpr size_t kOffsets = 7;
    struct Case
    {
        const char* name;
        int version;
        std::function<void(std::vector<uint8_t>&)> damage;
        const char* logged;
        bool outlines, layout;
        int kept_pairs;
    };
    const Case cases[] = {
        {"glyph offsets out of order", 3, [](std::vector<uint8_t>& b) { b[kOffsets] = 0xF0; },
         "glyph offsets out of order", false, true, 2},
        {"second glyph before the first", 2,
         [](std::vector<uint8_t>& b) { b[kOffsets + 2] = static_cast<uint8_t>(b[kOffsets] - 1); },
         "glyph offsets out of order", false, true, 2},
        {"kerning table past the tag", 3, [](std::vector<uint8_t>& b) { b.resize(b.size() - 3); },
         "1 of 2 pairs kept", true, true, 1},
        {"layout past the tag", 3, [](std::vector<uint8_t>& b) { b.resize(b.size() - 16); }, "layout dropped",
         true, false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> body = DefineFontTag(KernedFont(c.version));
        c.damage(body);
        SwfWriter w(8, kFrame, 24);
        w.Tag(c.version == 3 ? kSwfDefineFont3 : kSwfDefineFont2, body);
        w.ShowFrame();
        const std::vector<uint8_t> bytes = w.Fws();
        gameswf_test::TraceCapture capture;
        gameswf::smart_ptr<gameswf::movie_definition> m =
            gameswf::create_movie_from_memory(bytes.data(), bytes.size());
        ASSERT_TRUE(m); // the movie stays
        gameswf::font* f = m->get_font(1);
        ASSERT_NE(f, nullptr);
        EXPECT_TRUE(capture.Logged(c.logged));
        ASSERT_EQ(f->get_glyph_count(), 2);
        EXPECT_EQ(f->get_glyph_index('b'), 1);
        EXPECT_EQ(f->get_glyph(0)->get_paths().empty(), !c.outlines);
        EXPECT_EQ(f->has_layout(), c.layout);
        EXPECT_EQ(f->get_advance(1), c.layout ? 101.f : 0.f);
        EXPECT_EQ(f->get_kerning_adjustment('a', 'b'), c.kept_pairs >= 1 ? -7.f : 0.f);
        EXPECT_EQ(f->get_kerning_adjustment('b', 'a'), c.kept_pairs >= 2 ? -9.f : 0.f);
    }
}

TEST(CorruptMovieTest, UndecodableBitmapsLeaveAnEmptyBitmap)
{
    SwfWriter w(8, kFrame, 24);
    std::vector<uint8_t> huge = DefineBitsLosslessTag(1, 2, 5, 1, 1, {SwfRgba{}});
    huge[3] = huge[4] = huge[5] = huge[6] = 0xFF; // 65535 x 65535 pixels
    w.Tag(kSwfDefineBitsLossless2, huge);
    std::vector<uint8_t> short_data = DefineBitsLosslessTag(2, 2, 5, 4, 4, std::vector<SwfRgba>(16));
    short_data[3] = 8; // 8 x 4 pixels claimed, 4 x 4 given
    w.Tag(kSwfDefineBitsLossless2, short_data);
    w.Tag(kSwfDefineBitsLossless, {3, 0, 9, 1, 0, 1, 0}); // format 9
    w.ShowFrame();
    const std::vector<uint8_t> bytes = w.Fws();
    gameswf::smart_ptr<gameswf::movie_definition> m =
        gameswf::create_movie_from_memory(bytes.data(), bytes.size());
    ASSERT_TRUE(m);
    for (int id : {1, 2, 3})
    {
        SCOPED_TRACE(id);
        ASSERT_NE(m->get_bitmap(id), nullptr);
        EXPECT_EQ(m->get_bitmap(id)->get_image(), nullptr);
    }
}

} // namespace
