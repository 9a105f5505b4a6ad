// BitmapData.draw of clips holding texts and of nine-slice clips: static
// texts drawn from their glyph outlines, text fields with their background,
// border and glyph images (from the pixels the glyph bitmaps keep), under
// the draw's matrix and colour transform and the placements inside the
// drawn clip; a clip with a scaling grid sliced by the draw's scale.
#include "MemoryBitmapHandler.h"
#include "NineSliceFixtures.h"
#include "RuntimeFixtures.h"
#include "ScriptBuilder.h"
#include "StaticTextFixtures.h"
#include "TimelineFixtures.h"

#include "gameswf/edit_text_character.h"
#include "gameswf/glyph_source.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
using namespace gameswf_test;
using tools::Avm1Assembler;

// b = new BitmapData(w, h, true, 0).
void NewBitmap(Avm1Assembler& a, int w, int h)
{
    SetVar(a, "b", NewFlash("display", "BitmapData", {N(w), N(h), B(true), N(0)}));
}

// The hex ARGB of b's pixels at the points, joined by ",".
Emit Pixels(const std::vector<std::pair<int, int>>& points)
{
    Emits parts;
    for (const auto& [x, y] : points)
        parts.push_back(Method(Method(V("b"), "getPixel32", {N(x), N(y)}), "toString", {N(16)}));
    return Join(parts);
}

// Plays the movie's first frame on a player (after prepare, when given) and
// runs the script made for it; the trace lines.
std::vector<std::string> Traces(const std::vector<uint8_t>& swf,
                                const std::function<void(PlayedMovie&, Avm1Assembler&)>& script,
                                const std::function<void(PlayedMovie&)>& prepare = {})
{
    TraceCapture capture;
    PlayedMovie m(swf);
    if (!m.root)
        return {"no movie"};
    if (prepare)
        prepare(m);
    m.UsePlayer();
    m.root->advance(0.f, false);
    RunOn(m, [&](Avm1Assembler& a) { script(m, a); });
    return capture.traces;
}

TEST(BitmapDataDrawTest, StaticTextGlyphsAreDrawnInTheirColour)
{
    // "Hi" in red inside "holder", 4 pixels in from its origin and tinted
    // by its placement: "H" covers x 14..34 and y 10..30, "i" x 44..49.
    tools::SwfWriter w(8, kStage, 12.f);
    WriteBlockFont(w, 2, 1);
    w.Tag(tools::kSwfDefineText2, tools::DefineTextTag(HiText(2, 2, 1, {255, 0, 0, 255})));
    tools::SwfPlaceObject text;
    text.characterId = 2;
    text.hasMatrix = true;
    text.matrix.translateX = 80;
    text.hasCxform = true;
    text.cxform.hasAdd = true;
    text.cxform.add[2] = 255;
    TagList sprite;
    sprite.Tag(tools::kSwfPlaceObject2, tools::PlaceObjectTag(text)).ShowFrame();
    w.Tag(tools::kSwfDefineSprite, tools::DefineSpriteTag(3, sprite.Take(), 1));
    w.Tag(tools::kSwfPlaceObject2, Place(1, 3, "holder", 2000, 2000)); // its own place does not count
    w.ShowFrame();

    const std::vector<std::string> traces = Traces(
        w.Fws(),
        [](PlayedMovie&, Avm1Assembler& a)
        {
            NewBitmap(a, 64, 40);
            Do(a, Method(V("b"), "draw", {V("holder")}));
            Trace(a, Pixels({{24, 20}, {15, 11}, {46, 20}, {11, 20}, {39, 20}, {24, 6}, {24, 32}}));
            // Half the size, with the red taken out by the draw's colour transform.
            NewBitmap(a, 64, 40);
            Do(a, Method(V("b"), "draw",
                         {V("holder"), NewFlash("geom", "Matrix", {N(0.5), N(0), N(0), N(0.5), N(0), N(0)}),
                          NewFlash("geom", "ColorTransform",
                                   {N(0), N(1), N(1), N(1), N(0), N(0), N(0), N(0)})}));
            Trace(a, Pixels({{12, 10}, {8, 6}, {23, 10}, {20, 10}}));
        });
    EXPECT_EQ(traces, (std::vector<std::string>{"ffff00ff,ffff00ff,ffff00ff,0,0,0,0",
                                                "ff0000ff,ff0000ff,ff0000ff,0"}));
}

// Each glyph a quad half as wide as high, from a 4 x 4 alpha image inked
// but for its left column.
class InkedGlyphs : public gameswf::glyph_source
{
public:
    InkedGlyphs()
    {
        for (int y = 0; y < 4; ++y)
            for (int x = 1; x < 4; ++x)
                bitmap->lock()[y * 4 + x] = 255;
    }
    bool get_glyph(const gameswf::glyph_request& r, gameswf::glyph_image* out) override
    {
        out->advance = r.size / 2.f;
        if (r.metrics_only)
            return true;
        out->bitmap = bitmap.get_ptr();
        out->bounds = {0.f, r.size / 2.f, -r.size, 0.f};
        out->uv = {0.f, 1.f, 0.f, 1.f};
        return true;
    }
    void get_line_metrics(const gameswf::glyph_request& r, float* ascent, float* descent) override
    {
        *ascent = r.size;
        *descent = 0.f;
    }
    gameswf::smart_ptr<MemoryBitmap> bitmap = new MemoryBitmap(4, 4, 1);
};

TEST(BitmapDataDrawTest, TextFieldsDrawTheirBackgroundBorderAndGlyphImages)
{
    // "field" in "holder": 100 x 30 pixels with a border, at (5.5, 10.5)
    // pixels, the text "ab" in red 20 pixels high.
    tools::SwfWriter w(8, kStage, 12.f);
    tools::SwfEditText t;
    t.id = 1;
    t.bounds = {0, 2000, 0, 600};
    t.fontId = 99; // a device font
    t.fontHeight = 400;
    t.hasColor = true;
    t.color = {255, 0, 0, 255};
    t.hasText = true;
    t.initialText = "ab";
    t.flags2 = 0x08; // border
    w.Tag(tools::kSwfDefineEditText, tools::DefineEditTextTag(t));
    TagList sprite;
    sprite.Tag(tools::kSwfPlaceObject2, Place(1, 1, "field", 110, 210)).ShowFrame();
    w.Tag(tools::kSwfDefineSprite, tools::DefineSpriteTag(3, sprite.Take(), 1));
    w.Tag(tools::kSwfPlaceObject2, Place(1, 3, "holder", 3000, 3000));
    w.ShowFrame();

    MemoryBitmapHandler handler; // glyph images keep their pixels here
    InkedGlyphs glyphs;
    const std::vector<std::string> traces = Traces(
        w.Fws(),
        [](PlayedMovie& m, Avm1Assembler& a)
        {
            gameswf::character* c = m.Find("holder.field");
            gameswf::edit_text_character* field = c ? c->to_edit_text() : nullptr;
            if (!field || field->get_glyphs().size() != 2)
                return;
            // The second glyph's quad in raster pixels: 10 wide, 20 high above its pen.
            const auto& g = field->get_glyphs()[1];
            const int x0 = static_cast<int>((110 + g.m_x) / 20.f),
                      top = static_cast<int>((210 + g.m_y - 400) / 20.f);
            NewBitmap(a, 120, 48);
            Do(a, Method(V("b"), "draw", {V("holder")}));
            Trace(a, Pixels({{x0 + 6, top + 10}, // inked
                             {x0 + 1, top + 10}, // the glyph's blank column: the background
                             {5, 20},            // the border on the left
                             {60, 10},           // the border on top
                             {60, 25},           // the background
                             {112, 20}}));       // beside the field
        },
        [&](PlayedMovie& m)
        {
            gameswf::set_render_handler(&handler);
            m.root->set_glyph_source(&glyphs);
        });
    EXPECT_EQ(traces, (std::vector<std::string>{"ffff0000,ffffffff,ff000000,ff000000,ffffffff,0"}));
}

TEST(BitmapDataDrawTest, AClipWithAScalingGridIsSlicedByTheDrawsScale)
{
    // The nine-part square drawn at (4, 4) scaled 3 x 2 (its own place does
    // not count): 4-pixel red corners, green edges, a blue centre; without
    // the grid 12 x 8 pixel corners.
    for (const bool with_grid : {true, false})
    {
        SCOPED_TRACE(with_grid ? "with the grid" : "without");
        NineSliceClip clip;
        clip.grid = with_grid;
        clip.matrix.translateX = 2000;
        const std::vector<std::string> traces = Traces(
            NineSliceMovie(kStage, clip),
            [](PlayedMovie&, Avm1Assembler& a)
            {
                NewBitmap(a, 64, 40);
                Do(a, Method(V("b"), "draw",
                             {V("clip"), NewFlash("geom", "Matrix", {N(3), N(0), N(0), N(2), N(4), N(4)})}));
                Trace(a, Pixels({{5, 5}, {10, 5}, {5, 10}, {10, 10}, {50, 34}, {45, 34}, {54, 20}}));
            });
        EXPECT_EQ(traces, (std::vector<std::string>{
                              with_grid ? "ffff0000,ff00ff00,ff00ff00,ff0000ff,ffff0000,ff00ff00,0"
                                        : "ffff0000,ffff0000,ffff0000,ffff0000,ffff0000,ffff0000,0"}));
    }
}

} // namespace
