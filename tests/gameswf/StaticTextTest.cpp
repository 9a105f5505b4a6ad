// Static texts: every font form (DefineFont with either info tag, DefineFont2,
// DefineFont3) drawing DefineText and DefineText2 records through the shape
// path under the placing matrix and colour transform, TextSnapshot reading
// their characters, and bad text records refused with a log line.
#include "RuntimeFixtures.h"
#include "ScriptBuilder.h"
#include "StaticTextFixtures.h"
#include "SwfWriter.h"

#include "gameswf/movie_definition.h"
#include "gameswf/root.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{
using namespace gameswf_test;
using namespace tools;

constexpr SwfRgba kHalfRed{255, 0, 0, 128};

// Placed 80 twips to the right with blue added.
SwfPlaceObject Placing()
{
    SwfPlaceObject p;
    p.characterId = 2;
    p.hasMatrix = true;
    p.matrix = Translate(80, 0);
    p.hasCxform = true;
    p.cxform.hasAdd = true;
    p.cxform.add[2] = 255;
    return p;
}

TEST(StaticTextTest, EveryFontFormDrawsTheGlyphsScaledToTheHeight)
{
    for (int fontVersion : {1, 12, 2, 3})
        for (int textVersion : {1, 2})
        {
            SCOPED_TRACE("font " + std::to_string(fontVersion) + " text " + std::to_string(textVersion));
            PlayedMovie m(StaticTextMovie(kStage, fontVersion, HiText(textVersion, 2, 1, kHalfRed), Placing()));
            ASSERT_TRUE(m.root);
            m.root->advance(0.f, false);
            // DefineText colours are RGB (opaque); DefineText2 keeps the alpha.
            const std::string tri = textVersion == 2 ? "tri ff00ff80 6" : "tri ff00ffff 6";
            EXPECT_EQ(m.Draw(), (std::vector<std::string>{tri, tri}));
            // The last glyph ("i"): an em (20 times finer in DefineFont3) is
            // 400 twips, its pen at 800 + 80.
            const float em = fontVersion == 3 ? 20480.f : 1024.f;
            const gameswf::matrix& at = m.handler.lastMatrix;
            EXPECT_FLOAT_EQ(at.m_[0][0], 400.f / em);
            EXPECT_FLOAT_EQ(at.m_[1][1], 400.f / em);
            EXPECT_FLOAT_EQ(at.m_[0][2], 880.f);
            EXPECT_FLOAT_EQ(at.m_[1][2], 600.f);
        }
}

TEST(StaticTextTest, RecordsCarryFontColourAndPenOverAndTheTextMatrixApplies)
{
    SwfText t = HiText(1, 2, 1, {0, 255, 0, 255});
    t.matrix.hasScale = true;
    t.matrix.scaleX = t.matrix.scaleY = 2.f;
    SwfTextRecord next; // no font, colour or x: the pen goes on after "Hi"
    next.hasY = true;
    next.y = 1000;
    next.glyphs = {{0, 400}};
    t.records.push_back(next);
    SwfPlaceObject p;
    p.characterId = 2;
    PlayedMovie m(StaticTextMovie(kStage, 2, t, p));
    ASSERT_TRUE(m.root);
    m.root->advance(0.f, false);
    EXPECT_EQ(m.Draw(), (std::vector<std::string>{"tri 00ff00ff 6", "tri 00ff00ff 6", "tri 00ff00ff 6"}));
    const gameswf::matrix& at = m.handler.lastMatrix;
    EXPECT_FLOAT_EQ(at.m_[0][0], 2.f * 400.f / 1024.f);
    EXPECT_FLOAT_EQ(at.m_[0][2], 2.f * 900.f);
    EXPECT_FLOAT_EQ(at.m_[1][2], 2.f * 1000.f);
}

// "Hi", then "iH" on the line below (baseline 1200), placed at x (twips),
// read by the snapshot script a: its trace lines.
std::vector<std::string> RunSnapshot(Avm1Assembler& a, int x)
{
    SwfText t = HiText(2, 2, 1, kHalfRed);
    SwfTextRecord line;
    line.hasY = true;
    line.y = 1200;
    line.glyphs = {{1, 100}, {0, 400}};
    t.records.push_back(line);
    SwfPlaceObject p;
    p.characterId = 2;
    p.hasMatrix = true;
    p.matrix.translateX = x;
    return RunScript(8, a,
                     [&](SwfWriter& w)
                     {
                         WriteBlockFont(w, 1, 1);
                         w.Tag(kSwfDefineText2, DefineTextTag(t));
                         w.Tag(kSwfPlaceObject2, PlaceObjectTag(p));
                     });
}

TEST(StaticTextTest, TextSnapshotReadsTheCharactersOfTheClipsStaticTexts)
{
    Avm1Assembler a;
    Local(a, "s", Method(V("this"), "getTextSnapshot"));
    Trace(a, Method(V("s"), "getCount"));
    Trace(a, Method(V("s"), "getText", {N(0), N(4)}));
    Trace(a, Method(V("s"), "getText", {N(1), N(4), B(true)}));
    Trace(a, Method(V("s"), "getText", {N(3), N(99)}));
    Trace(a, Method(V("s"), "findText", {N(0), S("ih"), B(false)}));
    Trace(a, Method(V("s"), "findText", {N(0), S("ih"), B(true)}));
    EXPECT_EQ(RunSnapshot(a, 0), (std::vector<std::string>{"4", "HiiH", "i\niH", "H", "2", "-1"}));
}

TEST(StaticTextTest, TextSnapshotSelectsAndHitTestsItsCharactersWhereTheyLie)
{
    // "Hi" placed 100 pixels to the right, then "iH" on the line below: "H"
    // covers x 110..140 and y 14..34 (em boxes of 4/5 above the baseline), the
    // first "i" x 140..145.
    Avm1Assembler a;
    Local(a, "s", Method(V("this"), "getTextSnapshot"));
    Do(a, Method(V("s"), "setSelected", {N(1), N(3), B(true)}));
    Trace(a,
          Join({Method(V("s"), "getSelected", {N(0), N(1)}), Method(V("s"), "getSelected", {N(0), N(2)})}));
    Trace(a, Method(V("s"), "getSelectedText", {B(false)}));
    Trace(a, Method(V("s"), "getSelectedText", {B(true)}));
    Do(a, Method(V("s"), "setSelected", {N(1), N(2), B(false)}));
    Trace(a, Method(V("s"), "getSelectedText"));
    Trace(a, Join({Method(V("s"), "hitTestTextNearPos", {N(120), N(25)}),
                   Method(V("s"), "hitTestTextNearPos", {N(142), N(25)}),
                   Method(V("s"), "hitTestTextNearPos", {N(300), N(25), N(0)}),
                   Method(V("s"), "hitTestTextNearPos", {N(150), N(25), N(10)})}));
    Local(a, "run", M(Method(V("s"), "getTextRunInfo", {N(0), N(0)}), "0"));
    Trace(a, Join({M(V("run"), "corner0x"), M(V("run"), "corner0y"), M(V("run"), "corner2x"),
                   M(V("run"), "font"), M(V("run"), "height"), M(V("run"), "color"), M(V("run"), "selected"),
                   M(Method(V("s"), "getTextRunInfo", {N(1), N(3)}), "length")}));
    EXPECT_EQ(RunSnapshot(a, 2000), (std::vector<std::string>{"false,true", "ii", "i\ni", "i", "0,1,-1,1",
                                                "110,14,140,Blocks,20,16711680,false,3"}));
}

TEST(StaticTextTest, BadTextRecordsAreRefusedWithALogLine)
{
    const struct
    {
        const char* name;
        std::function<void(SwfText&)> spoil;
        size_t cut; // bytes cut from the tag's end
        const char* log;
    } cases[] = {
        {"cut", [](SwfText&) {}, 3, "error: text 2: the text records are cut, text not defined"},
        {"unknown font", [](SwfText& t) { t.records[0].fontId = 9; }, 0,
         "error: text 2: font 9 is not defined, text not defined"},
        {"glyph past the font", [](SwfText& t) { t.records[0].glyphs[1].index = 2; }, 0,
         "error: text 2: glyph 2 is past the 2 glyphs of font 1, text not defined"},
        {"glyphs before a font", [](SwfText& t) { t.records[0].fontId = -1; }, 0,
         "error: text 2: glyphs before any font, text not defined"},
        {"wide entries", [](SwfText& t)
         {
             t.glyphBits = 40;
             t.records[0].glyphs.clear();
         }, 0,
         "error: text 2: glyph entries wider than 32 bits, text not defined"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        SwfText t = HiText(1, 2, 1, kHalfRed);
        c.spoil(t);
        std::vector<uint8_t> body = DefineTextTag(t);
        body.resize(body.size() - c.cut);
        SwfWriter w(8, kStage, 12.f);
        WriteBlockFont(w, 2, 1);
        w.Tag(kSwfDefineText, body);
        SwfPlaceObject p;
        p.characterId = 2;
        w.Tag(kSwfPlaceObject2, PlaceObjectTag(p));
        w.Tag(kSwfDoAction, Avm1Assembler().PushString("after").PushInt(1).SetVariable().Stop().Take());
        w.ShowFrame();
        TraceCapture capture;
        PlayedMovie m(w.Fws());
        ASSERT_TRUE(m.root);
        EXPECT_TRUE(capture.Logged(c.log));
        EXPECT_EQ(m.movie->get_character_def(2), nullptr);
        m.root->advance(0.f, false);
        EXPECT_EQ(m.Var("after"), "1"); // the movie goes on
        EXPECT_TRUE(m.Draw().empty());
    }
}

} // namespace
