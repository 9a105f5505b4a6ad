// Movies made by the SWF writer load into the expected definitions: one case
// per tag (or group of tags), FWS and CWS alike.
#include "Avm1Assembler.h"
#include "GifWriter.h"
#include "JpegWriter.h"
#include "NativeImageWriter.h"
#include "PngImageWriter.h"
#include "SwfScriptTags.h"
#include "SwfWriter.h"

#include "gameswf/button_character_def.h"
#include "gameswf/edit_text_character_def.h"
#include "gameswf/execute_tag.h"
#include "gameswf/font.h"
#include "gameswf/movie_definition.h"
#include "gameswf/pvr_texture.h"
#include "gameswf/shape_character_def.h"
#include "gameswf/sprite_definition.h"
#include "gameswf/stream.h"
#include "gameswf/tag_loaders.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{
using namespace tools;
using gameswf::movie_definition;
using gameswf::smart_ptr;

// Twips, 20 to the pixel: 9600 / 20 = 480. The header case checks the pixel sizes worked out from
// this.
constexpr SwfRect kFrame{0, 9600, 0, 6400}; // 480 x 320 pixels

// Alpha matters only where the tag can store it; DefineShape 1 and 2 drop it, as the shape case
// checks.
SwfFillStyle Solid(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255)
{
    SwfFillStyle f;
    f.color = {r, g, b, a};
    return f;
}

// Offsets are in twips. No scale or rotation is marked as present.
SwfMatrix Translate(int x, int y)
{
    SwfMatrix m;
    m.translateX = x;
    m.translateY = y;
    return m;
}

// Every caller asserts the returned pointer before using it, so a failed load ends the test there.
smart_ptr<movie_definition> Load(const std::vector<uint8_t>& bytes)
{
    return gameswf::create_movie_from_memory(bytes.data(), bytes.size());
}

// The cast is unchecked: T must match the kind of the character, which is why most cases check
// get_kind() next. A null definition stays null through the cast, so the caller can assert on it.
template <class T> T* Def(movie_definition& m, int id)
{
    return static_cast<T*>(m.get_character_def(id));
}

// Fetches entry i of a frame's playlist, counting tags of every kind. A missing entry or another
// kind gives null, so a wrong playlist fails an assertion instead of being read through the wrong
// type. The playlist keeps the tag alive; the pointer does not.
gameswf::place_object_tag* Place(const gameswf::sprite_definition& s, int frame, size_t i)
{
    const auto& list = s.get_playlist(frame);
    if (i >= list.size() || list[i]->get_kind() != gameswf::execute_tag::PLACE_OBJECT)
        return nullptr;
    return static_cast<gameswf::place_object_tag*>(list[i].get_ptr());
}

// One movie to write and the checks for it. Build runs once, while check runs for both the plain
// and the compressed file and so must not depend on which one it gets. A failed ASSERT inside
// check leaves only that function, so the remaining cases still run.
struct TagCase
{
    const char* name;
    std::function<void(SwfWriter&)> build;
    std::function<void(movie_definition&)> check;
};

// Each case gets its own writer and movie, so character ids can repeat from case to case. Within
// one case the tag order matters, because later tags refer to earlier ids.
const TagCase kCases[] = {
    {"header and background",
     [](SwfWriter& w)
     {
         w.Tag(kSwfSetBackgroundColor, SetBackgroundColorTag({10, 20, 30, 255}));
         w.ShowFrame();
         w.ShowFrame();
     },
     [](movie_definition& m)
     {
         EXPECT_EQ(m.get_version(), 8);
         EXPECT_FLOAT_EQ(m.get_frame_rate(), 30.f);
         EXPECT_FLOAT_EQ(m.get_width_pixels(), 480.f);
         EXPECT_FLOAT_EQ(m.get_height_pixels(), 320.f);
         EXPECT_EQ(m.get_frame_count(), 2);
         ASSERT_TRUE(m.has_background_color());
         // Packed with alpha on top: 255, 10, 20, 30 is FF 0A 14 1E.
         EXPECT_EQ(m.get_background_color().to_argb(), 0xFF0A141Eu);
     }},
    {"DefineShape 1 to 4 with solid fills",
     [](SwfWriter& w)
     {
         // The four tag codes are not consecutive, so they are looked up. The loop variable serves
         // as both the shape version and the character id.
         const int codes[] = {kSwfDefineShape, kSwfDefineShape2, kSwfDefineShape3, kSwfDefineShape4};
         for (int v = 1; v <= 4; ++v)
         {
             SwfShapeBuilder s;
             s.fills = {Solid(255, 0, 0, 128)};
             s.lines = {SwfLineStyle{40, {0, 0, 255, 255}}};
             // The order is x min, x max, y min, y max, then the fill number. Fill 1 is the first
             // in the list.
             s.Rectangle({-100, 300, 0, 200}, 1);
             w.Tag(codes[v - 1], s.DefineShape(static_cast<uint16_t>(v), v));
         }
         w.ShowFrame();
     },
     [](movie_definition& m)
     {
         for (int v = 1; v <= 4; ++v)
         {
             SCOPED_TRACE(v);
             auto* s = Def<gameswf::shape_character_def>(m, v);
             ASSERT_NE(s, nullptr);
             ASSERT_EQ(s->get_kind(), gameswf::character_def::SHAPE);
             EXPECT_FLOAT_EQ(s->get_bound().m_x_min, -100.f);
             EXPECT_FLOAT_EQ(s->get_bound().m_x_max, 300.f);
             ASSERT_EQ(s->get_fill_styles().size(), 1u);
             // Shapes 1 and 2 carry RGB colours: alpha is opaque.
             EXPECT_EQ(s->get_fill_styles()[0].m_color.to_argb(), v >= 3 ? 0x80FF0000u : 0xFFFF0000u);
             ASSERT_EQ(s->get_line_styles().size(), 1u);
             EXPECT_EQ(s->get_line_styles()[0].m_width, 40);
             ASSERT_EQ(s->get_meshes().size(), 1u);
             // A trapezoid is two triangles: 2 * 3 corners * 2 coordinates = 12 numbers.
             EXPECT_EQ(s->get_meshes()[0].m_triangles.size(), 12u); // one trapezoid
             EXPECT_TRUE(s->get_line_strips().empty());             // the rectangle has no line style set
         }
     }},
    {"gradient and bitmap fills, line strips",
     [](SwfWriter& w)
     {
         // The bitmap is defined before the shape, as the fills look it up by id when they are
         // read. The arguments are id, tag version, format, width, height and pixels.
         w.Tag(kSwfDefineBitsLossless2,
               DefineBitsLosslessTag(7, 2, 5, 2, 1, {SwfRgba{1, 2, 3, 255}, SwfRgba{4, 5, 6, 255}}));
         SwfShapeBuilder s;
         SwfFillStyle gradient;
         gradient.type = 0x10;
         gradient.stops = {{0, {255, 0, 0, 255}}, {128, {0, 255, 0, 255}}, {255, {0, 0, 255, 255}}};
         // Read back below as the repeat spread, with interpolation 1 as linear RGB.
         gradient.spread = 2;
         gradient.interpolation = 1;
         SwfFillStyle clipped;
         // Type 0x41 is the clipped bitmap fill and 0x40, used for its copy, the repeating one;
         // the two differ in nothing else.
         clipped.type = 0x41;
         clipped.bitmapId = 7;
         clipped.matrix = Translate(5, 6);
         SwfFillStyle repeat = clipped;
         repeat.type = 0x40;
         SwfFillStyle missing = clipped;
         // No bitmap has this id. The fill still has to take its place in the list, with a null
         // bitmap, or the numbers of later fills would shift.
         missing.bitmapId = 0xFFFF;
         s.fills = {gradient, clipped, repeat, missing};
         s.lines = {SwfLineStyle{20, {9, 9, 9, 255}}};
         s.MoveTo(0, 0);
         s.SetStyles(0, 1, 1);
         s.LineTo(100, 0);
         s.CurveTo(150, 50, 100, 100);
         s.LineTo(0, 0);
         w.Tag(kSwfDefineShape3, s.DefineShape(8, 3));
         w.ShowFrame();
     },
     [](movie_definition& m)
     {
         auto* s = Def<gameswf::shape_character_def>(m, 8);
         ASSERT_NE(s, nullptr);
         const auto& f = s->get_fill_styles();
         ASSERT_EQ(f.size(), 4u);
         EXPECT_TRUE(f[0].is_gradient());
         EXPECT_EQ(f[0].m_gradient.size(), 3u);
         EXPECT_EQ(f[0].m_spread, gameswf::fill_style::SPREAD_REPEAT);
         EXPECT_EQ(f[0].m_interpolation, gameswf::fill_style::INTERPOLATE_LINEAR_RGB);
         EXPECT_EQ(f[0].m_color.to_argb(), 0xFF00FF00u); // the middle stop
         EXPECT_TRUE(f[1].is_bitmap() && f[1].is_clipped());
         // The fill shares the movie's own bitmap object rather than a copy.
         EXPECT_EQ(f[1].m_bitmap.get_ptr(), m.get_bitmap(7));
         EXPECT_FLOAT_EQ(f[1].m_matrix.m_[0][2], 5.f);
         EXPECT_TRUE(f[2].is_bitmap() && !f[2].is_clipped());
         EXPECT_EQ(f[3].m_bitmap.get_ptr(), nullptr);
         ASSERT_EQ(s->get_paths().size(), 1u);
         EXPECT_EQ(s->get_paths()[0].m_edges.size(), 3u);
         EXPECT_FALSE(s->get_paths()[0].m_edges[1].is_straight());
         ASSERT_EQ(s->get_line_strips().size(), 1u);
         // Start, two straight ends and the flattened curve between them.
         EXPECT_GT(s->get_line_strips()[0].m_points.size(), 8u);
     }},
    {"sprite frames and labels",
     [](SwfWriter& w)
     {
         // A sprite holds its own tag stream, so its tags go through a separate writer and are
         // then wrapped in one DefineSprite.
         SwfBitWriter tags;
         SwfPlaceObject p;
         p.characterId = 1;
         p.depth = 3;
         // Tags belong to the frame closed by the next ShowFrame. This label lands in frame 0; the
         // one written after two ShowFrames lands in frame 2, and frame 1 stays empty.
         WriteTag(tags, kSwfFrameLabel, FrameLabelTag("focus_in"));
         WriteTag(tags, kSwfPlaceObject2, PlaceObjectTag(p));
         WriteTag(tags, kSwfShowFrame, {});
         WriteTag(tags, kSwfShowFrame, {});
         WriteTag(tags, kSwfFrameLabel, FrameLabelTag("clicked"));
         WriteTag(tags, kSwfRemoveObject2, RemoveObject2Tag(3));
         WriteTag(tags, kSwfShowFrame, {});
         WriteTag(tags, kSwfDefineShape, SwfShapeBuilder().DefineShape(99, 1)); // not allowed in a sprite
         w.Tag(kSwfDefineSprite, DefineSpriteTag(2, tags.Take(), -1));
         w.Tag(kSwfFrameLabel, FrameLabelTag("start"));
         w.ShowFrame();
     },
     [](movie_definition& m)
     {
         auto* s = Def<gameswf::sprite_definition>(m, 2);
         ASSERT_NE(s, nullptr);
         ASSERT_EQ(s->get_kind(), gameswf::character_def::SPRITE);
         EXPECT_EQ(s->get_frame_count(), 3);
         int frame = -1;
         EXPECT_TRUE(s->get_labeled_frame("focus_in", &frame));
         EXPECT_EQ(frame, 0);
         EXPECT_TRUE(s->get_labeled_frame("clicked", &frame));
         EXPECT_EQ(frame, 2);
         // Labels match exactly: neither another case nor a leading part of the name finds the
         // frame.
         EXPECT_FALSE(s->get_labeled_frame("Clicked", &frame));
         EXPECT_FALSE(s->get_labeled_frame("click", &frame));
         EXPECT_FALSE(s->get_labeled_frame("start", &frame)); // the movie's own label
         EXPECT_TRUE(m.get_labeled_frame("start", &frame));
         // Only the place tag is listed. The frame label of the same frame goes into the label
         // table, not the playlist.
         EXPECT_EQ(s->get_playlist(0).size(), 1u);
         EXPECT_TRUE(s->get_playlist(1).empty());
         ASSERT_EQ(s->get_playlist(2).size(), 1u);
         EXPECT_EQ(s->get_playlist(2)[0]->get_kind(), gameswf::execute_tag::REMOVE_OBJECT);
         // A frame one past the last, or before the first, gives an empty list, so callers need no
         // range check.
         EXPECT_TRUE(s->get_playlist(3).empty());
         EXPECT_TRUE(s->get_playlist(-1).empty());
         EXPECT_EQ(m.get_character_def(99), nullptr);
     }},
    {"PlaceObject2 fields and RemoveObject",
     [](SwfWriter& w)
     {
         // Nearly every field gets a value of its own, so two fields read in the wrong order or
         // into each other's place would show up.
         SwfPlaceObject p;
         p.depth = 7;
         p.characterId = 12;
         p.hasMatrix = true;
         p.matrix.hasScale = true;
         p.matrix.scaleX = 2.f;
         p.matrix.scaleY = 0.5f;
         p.matrix.hasRotate = true;
         // The first rotate term ends up in row 1, column 0 and the second in row 0, column 1. The
         // opposite signs make a swap visible.
         p.matrix.rotate0 = 0.25f;
         p.matrix.rotate1 = -0.25f;
         p.matrix.translateX = -300;
         p.matrix.translateY = 400;
         p.hasCxform = true;
         p.cxform.hasMult = true;
         // Multipliers are fixed point with 256 as one, so 128 reads as 0.5. Index 3 is alpha. The
         // add terms are stored as they are, here -20 for red.
         p.cxform.mult[3] = 128;
         p.cxform.hasAdd = true;
         p.cxform.add[0] = -20;
         p.ratio = 9;
         p.name = "btnPlay";
         p.clipDepth = 20;
         // These bytes are not real actions; the loader keeps them as raw data, so any content
         // will do.
         p.clipActions = {1, 2, 3};
         w.Tag(kSwfPlaceObject2, PlaceObjectTag(p));
         // A move without character or matrix. The missing id has to read as -1, since 0 could be
         // taken for an id.
         SwfPlaceObject move;
         move.move = true;
         move.depth = 7;
         w.Tag(kSwfPlaceObject2, PlaceObjectTag(move));
         w.Tag(kSwfRemoveObject, RemoveObjectTag(12, 7));
         w.ShowFrame();
     },
     [](movie_definition& m)
     {
         // The playlist keeps file order: place, move, remove. The entry at index 2 is cast below
         // on the strength of that order.
         ASSERT_EQ(m.get_playlist(0).size(), 3u);
         auto* p = Place(m, 0, 0);
         ASSERT_NE(p, nullptr);
         EXPECT_EQ(p->m_depth, 7);
         EXPECT_EQ(p->m_character_id, 12);
         EXPECT_FALSE(p->m_move);
         ASSERT_TRUE(p->m_has_matrix);
         EXPECT_FLOAT_EQ(p->m_matrix.m_[0][0], 2.f);
         EXPECT_FLOAT_EQ(p->m_matrix.m_[1][1], 0.5f);
         EXPECT_FLOAT_EQ(p->m_matrix.m_[1][0], 0.25f);
         EXPECT_FLOAT_EQ(p->m_matrix.m_[0][1], -0.25f);
         EXPECT_FLOAT_EQ(p->m_matrix.m_[0][2], -300.f);
         EXPECT_FLOAT_EQ(p->m_matrix.m_[1][2], 400.f);
         ASSERT_TRUE(p->m_has_cxform);
         EXPECT_FLOAT_EQ(p->m_cxform.m_[3][0], 0.5f);
         EXPECT_FLOAT_EQ(p->m_cxform.m_[0][0], 1.f);
         EXPECT_FLOAT_EQ(p->m_cxform.m_[0][1], -20.f);
         EXPECT_EQ(p->m_ratio, 9);
         EXPECT_EQ(p->m_name, "btnPlay");
         EXPECT_EQ(p->m_clip_depth, 20);
         // PlaceObject2 cannot carry filters or a blend mode, so the effect stays unset.
         EXPECT_FALSE(p->m_has_effect);
         EXPECT_EQ(p->m_clip_actions, (std::vector<uint8_t>{1, 2, 3}));
         auto* mv = Place(m, 0, 1);
         ASSERT_NE(mv, nullptr);
         EXPECT_TRUE(mv->m_move);
         EXPECT_EQ(mv->m_character_id, -1);
         EXPECT_FALSE(mv->m_has_matrix);
         auto* r = static_cast<gameswf::remove_object_tag*>(m.get_playlist(0)[2].get_ptr());
         EXPECT_EQ(r->m_character_id, 12);
         EXPECT_EQ(r->m_depth, 7);
     }},
    {"PlaceObject3 class name, filters and blend mode",
     [](SwfWriter& w)
     {
         SwfFilterListWriter f;
         f.Glow({255, 0, 0, 200}, 4.f, 6.f, 2.f, 0x81);
         SwfPlaceObject p;
         p.version = 3;
         p.depth = 2;
         p.characterId = 5;
         p.className = "Widget";
         p.filterList = f.Take();
         p.blendMode = 3;
         w.Tag(kSwfPlaceObject3, PlaceObjectTag(p));
         w.ShowFrame();
     },
     [](movie_definition& m)
     {
         auto* p = Place(m, 0, 0);
         ASSERT_NE(p, nullptr);
         EXPECT_EQ(p->m_version, 3);
         EXPECT_EQ(p->m_class_name, "Widget");
         EXPECT_EQ(p->m_character_id, 5);
         ASSERT_TRUE(p->m_has_effect);
         EXPECT_EQ(p->m_effect.m_blend_mode, 3);
         ASSERT_EQ(p->m_effect.m_filters.size(), 1u);
         EXPECT_EQ(p->m_effect.m_filters[0].m_type, gameswf::filter::GLOW);
         // The writer takes red, green, blue, alpha; the filter stores alpha on top, and 200 is
         // C8.
         EXPECT_EQ(p->m_effect.m_filters[0].m_color, 0xC8FF0000u);
     }},
    {"DoAction keeps the assembled actions",
     [](SwfWriter& w)
     {
         w.Tag(kSwfDoAction, Avm1Assembler().Stop().FsCommand("PushMenu", "menu_main").Take());
         w.ShowFrame();
     },
     [](movie_definition& m)
     {
         ASSERT_EQ(m.get_playlist(0).size(), 1u);
         auto* a = static_cast<gameswf::do_action_tag*>(m.get_playlist(0)[0].get_ptr());
         ASSERT_EQ(a->get_kind(), gameswf::execute_tag::DO_ACTION);
         // Assembling the same actions again must give the same bytes, so the whole code block is
         // compared rather than single opcodes.
         EXPECT_EQ(a->m_code->m_code, Avm1Assembler().Stop().FsCommand("PushMenu", "menu_main").Take());
     }},
    {"DefineEditText with font, colour and layout",
     [](SwfWriter& w)
     {
         SwfFont f;
         f.id = 3;
         f.name = "Tahoma";
         // The font comes first, so the field can find it by id; the check compares the field's
         // font with the movie's.
         w.Tag(kSwfDefineFont2, DefineFontTag(f));
         SwfEditText t;
         t.id = 4;
         t.bounds = {0, 2000, 0, 400};
         t.fontId = 3;
         t.fontHeight = 300;
         t.hasColor = true;
         t.color = {1, 2, 3, 4};
         t.maxLength = 12;
         t.hasLayout = true;
         t.align = 2;
         t.leftMargin = 40;
         // Signed, so the loader must not turn -20 into a large positive number.
         t.leading = -20;
         t.variableName = "txtName";
         t.hasText = true;
         t.initialText = "<b>Hi</b>";
         // The first byte sets word wrap (0x40) and read only (0x08), the second HTML (0x02) and
         // border (0x08). The checks also confirm that multiline, password and auto size stay off.
         t.flags = 0x40 | 0x08;
         t.flags2 = 0x02 | 0x08;
         w.Tag(kSwfDefineEditText, DefineEditTextTag(t));
         // Only the id is set, so the optional parts are absent. The loader must leave the font
         // null and report no text instead of reading on.
         SwfEditText bare;
         bare.id = 5;
         w.Tag(kSwfDefineEditText, DefineEditTextTag(bare));
         w.ShowFrame();
     },
     [](movie_definition& m)
     {
         auto* t = Def<gameswf::edit_text_character_def>(m, 4);
         ASSERT_NE(t, nullptr);
         ASSERT_EQ(t->get_kind(), gameswf::character_def::EDIT_TEXT);
         EXPECT_FLOAT_EQ(t->get_bound().m_x_max, 2000.f);
         EXPECT_EQ(t->get_font(), m.get_font(3));
         EXPECT_FLOAT_EQ(t->get_text_height(), 300.f);
         // Alpha leads in the packed value, so the 4 given last comes first.
         EXPECT_EQ(t->get_color().to_argb(), 0x04010203u);
         EXPECT_EQ(t->get_max_length(), 12);
         EXPECT_EQ(t->get_alignment(), gameswf::edit_text_character_def::ALIGN_CENTER);
         EXPECT_FLOAT_EQ(t->get_left_margin(), 40.f);
         EXPECT_FLOAT_EQ(t->get_leading(), -20.f);
         EXPECT_EQ(t->get_variable_name(), "txtName");
         // The markup is kept as written; loading does not interpret the HTML.
         EXPECT_EQ(t->get_default_text(), "<b>Hi</b>");
         EXPECT_TRUE(t->word_wrap() && t->readonly() && t->html() && t->border());
         EXPECT_FALSE(t->multiline() || t->password() || t->auto_size());
         auto* bare = Def<gameswf::edit_text_character_def>(m, 5);
         ASSERT_NE(bare, nullptr);
         EXPECT_EQ(bare->get_font(), nullptr);
         EXPECT_FALSE(bare->has_text());
     }},
    {"DefineFont2 and DefineFont3 with layout and align zones",
     [](SwfWriter& w)
     {
         // The version is also the font id. The two fonts take opposite settings: version 2 is
         // bold with narrow codes and offsets, version 3 italic with wide ones, so both table
         // layouts get read.
         for (int version : {2, 3})
         {
             SwfFont f;
             f.version = version;
             f.id = static_cast<uint16_t>(version);
             f.name = version == 2 ? "Arial Black" : "Tahoma";
             f.bold = version == 2;
             f.italic = version == 3;
             f.wideCodes = version == 3;
             f.wideOffsets = version == 3;
             f.hasLayout = true;
             f.ascent = 900;
             f.descent = 200;
             f.leading = 10;
             // Glyphs are added in code order, which fixes their indices: A is 0 and B is 1.
             for (uint16_t code : {uint16_t('A'), uint16_t('B')})
             {
                 SwfFontGlyph g;
                 g.code = code;
                 // Y grows downwards, so a glyph standing on the baseline at 0 reaches up to -700.
                 g.shape.Rectangle({0, 500, -700, 0}, 1);
                 // Derived from the code so that each glyph has its own advance: 130 for A, 132
                 // for B.
                 g.advance = static_cast<int16_t>(code * 2);
                 g.bounds = {0, 500, -700, 0};
                 f.glyphs.push_back(g);
             }
             f.kerning = {{'A', 'B', -30}};
             w.Tag(version == 2 ? kSwfDefineFont2 : kSwfDefineFont3, DefineFontTag(f));
         }
         // Refers to font 3 and so has to follow it. The zones stand in glyph order, one entry per
         // glyph, with position and range for x and then for y.
         w.Tag(kSwfDefineFontAlignZones,
               DefineFontAlignZonesTag(3, 1, {{0.f, 0.5f, 1.f, 0.25f}, {2.f, 1.f, 0.f, 0.f}}));
         // Written by hand: id 9 in two bytes, flags, language, a name length of 1, the name, then
         // a glyph count of 0 in two bytes. With no glyphs there are no tables to read after the
         // count.
         w.Tag(kSwfDefineFont2, {9, 0, 0, 0, 1, 'X', 0, 0}); // no glyphs: the tag ends after the count
         w.ShowFrame();
     },
     [](movie_definition& m)
     {
         for (int version : {2, 3})
         {
             SCOPED_TRACE(version);
             gameswf::font* f = m.get_font(version);
             ASSERT_NE(f, nullptr);
             EXPECT_EQ(f->get_name(), version == 2 ? "Arial Black" : "Tahoma");
             EXPECT_EQ(f->is_bold(), version == 2);
             EXPECT_EQ(f->is_italic(), version == 3);
             // Version 3 glyphs use units 20 times finer. The loader only records the factor:
             // bounds and ascent below have the same raw values for both fonts.
             EXPECT_EQ(f->get_scale(), version == 3 ? 20 : 1);
             ASSERT_EQ(f->get_glyph_count(), 2);
             EXPECT_EQ(f->get_glyph_index('B'), 1);
             // A code without a glyph gives -1, not index 0, which is a real glyph.
             EXPECT_EQ(f->get_glyph_index('C'), -1);
             EXPECT_EQ(f->get_code(0), 'A');
             EXPECT_FLOAT_EQ(f->get_advance(1), 'B' * 2);
             EXPECT_FLOAT_EQ(f->get_ascent(), 900.f);
             EXPECT_FLOAT_EQ(f->get_kerning_adjustment('A', 'B'), -30.f);
             // Kerning depends on the order of the pair; only A before B was given.
             EXPECT_FLOAT_EQ(f->get_kerning_adjustment('B', 'A'), 0.f);
             gameswf::shape_character_def* g = f->get_glyph(0);
             ASSERT_NE(g, nullptr);
             EXPECT_FLOAT_EQ(g->get_bound().m_y_min, -700.f);
             // Unlike the shapes defined by DefineShape, whose meshes are ready after the load, a
             // glyph is tessellated here before its mesh is checked.
             g->tessellate();
             ASSERT_EQ(g->get_meshes().size(), 1u);
             EXPECT_EQ(f->get_glyph(2), nullptr);
         }
         ASSERT_NE(m.get_font(9), nullptr);
         EXPECT_EQ(m.get_font(9)->get_name(), "X");
         EXPECT_EQ(m.get_font(9)->get_glyph_count(), 0);
         gameswf::font* f3 = m.get_font(3);
         ASSERT_TRUE(f3->has_align_zones());
         EXPECT_FALSE(m.get_font(2)->has_align_zones());
         EXPECT_EQ(f3->get_csm_table_hint(), 1);
         ASSERT_EQ(f3->get_align_zones().size(), 2u);
         EXPECT_FLOAT_EQ(f3->get_align_zones()[0].m_x.m_range, 0.5f);
         EXPECT_FLOAT_EQ(f3->get_align_zones()[0].m_y.m_range, 0.25f);
         EXPECT_FLOAT_EQ(f3->get_align_zones()[1].m_x.m_position, 2.f);
         EXPECT_EQ(f3->get_align_zones()[0].m_mask, 3);
     }},
    {"DefineBits with JPEGTables, DefineBitsJPEG2 (also holding a PNG), DefineBitsJPEG3 with its alpha",
     [](SwfWriter& w)
     {
         // The tables go into their own tag and the image data into another. DefineBits cannot be
         // decoded without them, so the tables tag is written first.
         const JpegParts parts = WriteJpegParts(SolidJpeg(16, 8, 250, 20, 20));
         w.Tag(kSwfJpegTables, parts.tables);
         w.Tag(kSwfDefineBitsJpeg, DefineBitsJpegTag(1, parts.image));
         std::vector<uint8_t> swapped = {0xFF, 0xD9, 0xFF, 0xD8}; // the header some writers put first
         const std::vector<uint8_t> green = WriteJpeg(SolidJpeg(8, 4, 20, 240, 20));
         swapped.insert(swapped.end(), green.begin(), green.end());
         w.Tag(kSwfDefineBitsJpeg2, DefineBitsJpegTag(2, swapped));
         // The tag holds a PNG despite its name, so the format has to be recognised from the data.
         // The result is RGBA rather than RGB.
         w.Tag(kSwfDefineBitsJpeg2, DefineBitsJpegTag(3, WritePng(GradientPng(5, 3, true))));
         const std::vector<uint8_t> blue = WriteJpeg(SolidJpeg(4, 2, 20, 20, 240));
         SwfBitWriter jpeg3;
         // The body after the id is the JPEG length in four bytes, the JPEG, then the compressed
         // alpha plane. The length is what tells the loader where the alpha begins.
         jpeg3.U32(static_cast<uint32_t>(blue.size()));
         jpeg3.Bytes(blue);
         // One byte for each of the 4 x 2 pixels, row by row: the first pixel gets 0 and the last
         // 10, the two values checked.
         jpeg3.Bytes(Deflate({0, 64, 128, 255, 255, 255, 255, 10}));
         w.Tag(kSwfDefineBitsJpeg3, DefineBitsJpegTag(4, jpeg3.Take()));
         w.Tag(kSwfDefineBitsJpeg2, DefineBitsJpegTag(5, {0xFF, 0xD8, 0x00, 0x01}));
         w.ShowFrame();
     },
     [](movie_definition& m)
     {
         struct Expected
         {
             int id, width, height;
             gameswf::image::kind kind;
             uint8_t r, g, b, a;
         };
         const Expected cases[] = {{1, 16, 8, gameswf::image::RGB, 250, 20, 20, 255},
                                   {2, 8, 4, gameswf::image::RGB, 20, 240, 20, 255},
                                   {3, 5, 3, gameswf::image::RGBA, 0, 0, 0, 255},
                                   {4, 4, 2, gameswf::image::RGBA, 20, 20, 240, 0}};
         for (const Expected& e : cases)
         {
             SCOPED_TRACE(e.id);
             const gameswf::image* im = m.get_bitmap(e.id)->get_image();
             ASSERT_NE(im, nullptr);
             EXPECT_EQ(im->m_kind, e.kind);
             EXPECT_EQ(im->m_width, e.width);
             EXPECT_EQ(im->m_height, e.height);
             const uint8_t* p = im->row(0);
             // JPEG is lossy, so colours may be off by a few steps, while alpha is stored without
             // loss and compared exactly. Bitmap 4 has alpha 0 here and still keeps its blue: the
             // colour is not multiplied by alpha.
             EXPECT_NEAR(p[0], e.r, 6);
             EXPECT_NEAR(p[1], e.g, 6);
             EXPECT_NEAR(p[2], e.b, 6);
             if (e.kind == gameswf::image::RGBA)
                 EXPECT_EQ(p[3], e.a);
         }
         const gameswf::image* png = m.get_bitmap(3)->get_image();
         EXPECT_EQ(png->row(2)[4 * 4 + 2], 6); // blue x + y at (4, 2)
         // Pixel (3, 1), alpha channel: the last byte of the alpha plane.
         EXPECT_EQ(m.get_bitmap(4)->get_image()->row(1)[3 * 4 + 3], 10);
         ASSERT_NE(m.get_bitmap(5), nullptr); // not decoded: kept empty
         EXPECT_EQ(m.get_bitmap(5)->get_image(), nullptr);
     }},
    {"DefineBitsJPEG2 and DefineBitsJPEG3 holding a GIF (its own transparency, no alpha plane), a cut GIF",
     [](SwfWriter& w)
     {
         // A 4 x 2 frame set one pixel from the left of a 6 x 3 screen covers columns 1 to 4 and
         // rows 0 to 1. The bitmap takes the size of the screen, and what the frame does not cover
         // must be transparent.
         GifImage framed = CheckerGif(4, 2);
         framed.screenWidth = 6;
         framed.screenHeight = 3;
         framed.left = 1;
         framed.transparentIndex = 1;
         const std::vector<uint8_t> gif = WriteGif(framed);
         w.Tag(kSwfDefineBitsJpeg2, DefineBitsJpegTag(1, gif));
         SwfBitWriter jpeg3;
         jpeg3.U32(static_cast<uint32_t>(gif.size()));
         jpeg3.Bytes(gif);
         // 6 * 3 = 18 alpha bytes of 77, a value the GIF itself cannot produce. The checks expect
         // only 0 and 255, so the plane must have been ignored.
         jpeg3.Bytes(Deflate(std::vector<uint8_t>(18, 77)));
         w.Tag(kSwfDefineBitsJpeg3, DefineBitsJpegTag(2, jpeg3.Take()));
         // Drops the last six bytes, so the image data is incomplete; the bitmap stays defined but
         // has no image.
         w.Tag(kSwfDefineBitsJpeg2, DefineBitsJpegTag(3, std::vector<uint8_t>(gif.begin(), gif.end() - 6)));
         w.ShowFrame();
     },
     [](movie_definition& m)
     {
         for (int id : {1, 2})
         {
             SCOPED_TRACE(id);
             const gameswf::image* im = m.get_bitmap(id)->get_image();
             ASSERT_NE(im, nullptr);
             EXPECT_EQ(im->m_kind, gameswf::image::RGBA);
             EXPECT_EQ(im->m_width, 6);
             EXPECT_EQ(im->m_height, 3);
             const uint8_t* row = im->row(0);
             EXPECT_EQ(row[3], 0); // left of the frame
             EXPECT_EQ((std::vector<uint8_t>(row + 4, row + 8)), (std::vector<uint8_t>{255, 0, 0, 255}));
             EXPECT_EQ(row[3 * 4 + 3], 0);        // green is the transparent index
             EXPECT_EQ(im->row(2)[4 * 4 + 3], 0); // below the frame
         }
         ASSERT_NE(m.get_bitmap(3), nullptr); // not decoded: kept empty
         EXPECT_EQ(m.get_bitmap(3)->get_image(), nullptr);
     }},
    {"DefineBitsLossless formats and JPEG data that does not decode",
     [](SwfWriter& w)
     {
         // The same six pixels go through every format. Row 0 holds full, half and zero alpha, row
         // 1 an opaque mixed colour and a dark one with low alpha.
         const std::vector<SwfRgba> pixels = {{255, 0, 0, 255},    {0, 255, 0, 128}, {0, 0, 255, 0},
                                              {200, 100, 50, 255}, {255, 0, 0, 255}, {8, 16, 24, 64}};
         // The first three use the version without alpha and must load as RGB; the next two use
         // the one with alpha and must load as RGBA. The third argument changes the pixel format.
         w.Tag(kSwfDefineBitsLossless, DefineBitsLosslessTag(1, 1, 5, 3, 2, pixels));
         w.Tag(kSwfDefineBitsLossless, DefineBitsLosslessTag(2, 1, 3, 3, 2, pixels));
         w.Tag(kSwfDefineBitsLossless, DefineBitsLosslessTag(3, 1, 4, 3, 2, pixels));
         w.Tag(kSwfDefineBitsLossless2, DefineBitsLosslessTag(4, 2, 5, 3, 2, pixels));
         w.Tag(kSwfDefineBitsLossless2, DefineBitsLosslessTag(5, 2, 3, 3, 2, pixels));
         // A start marker followed directly by an end marker: a JPEG with no image in it.
         w.Tag(kSwfDefineBitsJpeg2, DefineBitsJpegTag(6, {0xFF, 0xD8, 0xFF, 0xD9}));
         // Three bytes are too few even for the four-byte length at the start of this tag.
         w.Tag(kSwfDefineBitsJpeg3, DefineBitsJpegTag(7, {1, 2, 3}));
         w.ShowFrame();
     },
     [](movie_definition& m)
     {
         // All seven are registered, including the two that do not decode, so a shape referring to
         // them still finds a bitmap.
         EXPECT_EQ(m.get_bitmaps().size(), 7u);
         for (int id : {1, 2, 3})
         {
             SCOPED_TRACE(id);
             const gameswf::image* im = m.get_bitmap(id)->get_image();
             ASSERT_NE(im, nullptr);
             EXPECT_EQ(im->m_kind, gameswf::image::RGB);
             EXPECT_EQ(im->m_width, 3);
             EXPECT_EQ(im->m_height, 2);
             const uint8_t* p = im->row(1);         // (200, 100, 50)
             const int tolerance = id == 3 ? 7 : 0; // 5-bit channels
             EXPECT_NEAR(p[0], 200, tolerance);
             EXPECT_NEAR(p[1], 100, tolerance);
             EXPECT_NEAR(p[2], 50, tolerance);
         }
         for (int id : {4, 5})
         {
             SCOPED_TRACE(id);
             const gameswf::image* im = m.get_bitmap(id)->get_image();
             ASSERT_NE(im, nullptr);
             EXPECT_EQ(im->m_kind, gameswf::image::RGBA);
             const uint8_t* half = im->row(0) + 4; // (0, 255, 0, 128) premultiplied in the file
             // The file stores 255 * 128 / 255 = 128, and the loader has to divide by alpha again
             // to get 255 back.
             EXPECT_EQ(half[1], 255);
             EXPECT_EQ(half[3], 128);
             const uint8_t* clear = im->row(0) + 8;
             // With alpha 0 the stored colour is 0 and the blue is lost. The loader must give 0
             // here without dividing by alpha.
             EXPECT_EQ(clear[2], 0);
             EXPECT_EQ(clear[3], 0);
             const uint8_t* dim = im->row(1) + 8; // (8, 16, 24, 64)
             // At alpha 64 one stored step is about four steps of colour: 8 is stored as 2 and
             // comes back near 8. The tolerance covers that rounding.
             EXPECT_NEAR(dim[0], 8, 4);
             EXPECT_NEAR(dim[2], 24, 4);
             EXPECT_EQ(dim[3], 64);
         }
         for (int id : {6, 7})
         {
             ASSERT_NE(m.get_bitmap(id), nullptr);
             EXPECT_EQ(m.get_bitmap(id)->get_image(), nullptr);
         }
     }},
    {"tag 200 and skipped tags",
     [](SwfWriter& w)
     {
         PvrTexture t;
         t.width = 4;
         t.height = 4;
         // Counts the levels below the full-size one, so this texture has three: 4 x 4, 2 x 2 and
         // 1 x 1.
         t.mipmapCount = 2;
         const std::vector<uint8_t> payload = WriteBtex(WritePvrV2(t));
         w.Tag(kSwfNativeImage, NativeImageTag(1, 4, 4, payload, true));
         w.Tag(kSwfNativeImage, NativeImageTag(2, 4, 4, payload, false));
         w.Tag(77, {1, 2, 3, 4, 5}); // metadata: skipped by its length
         // The tags for ids 1 to 3 carry the same payload and differ only in the flags given to
         // the writer, so all of them must read back as the same texture.
         w.Tag(kSwfNativeImage, NativeImageTag(3, 4, 4, payload, false), true);
         w.ShowFrame();
     },
     [](movie_definition& m)
     {
         for (int id : {1, 2, 3})
         {
             SCOPED_TRACE(id);
             gameswf::bitmap_character_def* b = m.get_bitmap(id);
             ASSERT_NE(b, nullptr);
             EXPECT_EQ(b->get_width(), 4);
             gameswf::pvr_texture t;
             // The bitmap keeps the native bytes as loaded, and the texture is read from them
             // here.
             ASSERT_TRUE(
                 gameswf::read_native_texture(b->get_native_data().data(), b->get_native_data().size(), t));
             EXPECT_EQ(t.m_mipmap_count, 2u);
             // 16 + 4 + 1 texels over the three levels at 4 bytes each make 84 bytes.
             EXPECT_EQ(t.m_data_size, (16u + 4u + 1u) * 4u);
         }
     }},
    {"PlaceObject (the SWF 1 form) with and without a colour transform",
     [](SwfWriter& w)
     {
         SwfPlaceObject p;
         p.version = 1;
         p.characterId = 3;
         p.depth = 2;
         // This form has no flag for the matrix, so the loader must report one even though
         // hasMatrix is not set here.
         p.matrix = Translate(40, -20);
         w.Tag(kSwfPlaceObject, PlaceObjectTag(p));
         // The same object is written again with a new depth and a colour transform; character and
         // matrix carry over.
         p.depth = 5;
         p.hasCxform = true;
         p.cxform.hasAdd = true;
         p.cxform.add[0] = 64;
         w.Tag(kSwfPlaceObject, PlaceObjectTag(p));
         w.ShowFrame();
     },
     [](movie_definition& m)
     {
         const gameswf::place_object_tag* plain = Place(m, 0, 0);
         const gameswf::place_object_tag* tinted = Place(m, 0, 1);
         ASSERT_TRUE(plain && tinted);
         EXPECT_EQ(plain->m_version, 1);
         EXPECT_EQ(plain->m_character_id, 3);
         EXPECT_EQ(plain->m_depth, 2);
         EXPECT_FALSE(plain->m_move);
         EXPECT_TRUE(plain->m_has_matrix);
         EXPECT_FLOAT_EQ(plain->m_matrix.m_[0][2], 40.f);
         EXPECT_FLOAT_EQ(plain->m_matrix.m_[1][2], -20.f);
         EXPECT_FALSE(plain->m_has_cxform);
         EXPECT_EQ(tinted->m_depth, 5);
         ASSERT_TRUE(tinted->m_has_cxform);
         EXPECT_FLOAT_EQ(tinted->m_cxform.m_[0][1], 64.f);
         EXPECT_FLOAT_EQ(tinted->m_cxform.m_[3][0], 1.f); // no alpha terms in this form
     }},
    {"DefineButtonCxform, DefineScalingGrid and JPEGTables",
     [](SwfWriter& w)
     {
         SwfButton b;
         b.id = 4;
         // Each record names its button states, character, depth and matrix. Character 9 is not
         // defined in this movie; the records have to load all the same.
         b.records = {SwfButtonRecord{0x0F, 9, 1, {}}, SwfButtonRecord{0x08, 9, 2, {}}};
         w.Tag(kSwfDefineButton, DefineButtonTag(b, {0}));
         SwfCxform cx;
         cx.hasMult = true;
         // Index 1 is green, and 128 of 256 is 0.5. The tag gives one transform for the whole
         // button, so both records must receive it.
         cx.mult[1] = 128;
         w.Tag(kSwfDefineButtonCxform, DefineButtonCxformTag(4, cx));
         w.Tag(kSwfDefineButtonCxform, DefineButtonCxformTag(99, cx)); // no such button: logged
         // An empty sprite, there to give the scaling grid a character to refer to.
         w.Tag(kSwfDefineSprite, DefineSpriteTag(6, {}, 1));
         w.Tag(kSwfDefineScalingGrid, DefineScalingGridTag(6, {200, 1800, 100, 900}));
         // Left and right are both 200, so the grid has no width.
         w.Tag(kSwfDefineScalingGrid, DefineScalingGridTag(7, {200, 200, 100, 900})); // empty: not used
         w.Tag(kSwfJpegTables, {0xFF, 0xD8, 0xFF, 0xDB, 0xFF, 0xD9});
         w.ShowFrame();
     },
     [](movie_definition& m)
     {
         auto* button = Def<gameswf::button_character_def>(m, 4);
         ASSERT_NE(button, nullptr);
         ASSERT_EQ(button->get_records().size(), 2u);
         for (const gameswf::button_record& r : button->get_records())
             EXPECT_FLOAT_EQ(r.m_cxform.m_[1][0], 0.5f);
         const gameswf::rect* grid = m.get_scaling_grid(6);
         ASSERT_NE(grid, nullptr);
         EXPECT_FLOAT_EQ(grid->m_x_min, 200.f);
         EXPECT_FLOAT_EQ(grid->m_y_max, 900.f);
         EXPECT_EQ(m.get_scaling_grid(7), nullptr);
         // The tables are stored byte for byte, markers included; nothing is decoded until an
         // image needs them.
         EXPECT_EQ(m.get_jpeg_tables(), (std::vector<uint8_t>{0xFF, 0xD8, 0xFF, 0xDB, 0xFF, 0xD9}));
     }},
};

TEST(MovieLoadTest, GeneratedMoviesParseToTheirDefinitions)
{
    for (const TagCase& c : kCases)
    {
        SwfWriter w(8, kFrame, 30.f);
        // The movie is built once and both files come from the same writer, so they hold identical
        // tags and a difference can only come from the compression.
        c.build(w);
        for (bool compressed : {false, true})
        {
            SCOPED_TRACE(std::string(c.name) + (compressed ? " (CWS)" : " (FWS)"));
            smart_ptr<movie_definition> m = Load(compressed ? w.Cws() : w.Fws());
            // Outside the check functions, so a movie that does not load ends the whole test
            // instead of only its case.
            ASSERT_TRUE(m);
            c.check(*m);
        }
    }
}

TEST(MovieLoadTest, FrameCountComesFromTheHeaderAndLaterTagsJoinTheLastFrame)
{
    SwfWriter w(8, kFrame, 12.5f);
    w.Tag(kSwfFrameLabel, FrameLabelTag("a"));
    w.ShowFrame();
    w.Tag(kSwfFrameLabel, FrameLabelTag("b"));
    w.Tag(kSwfRemoveObject2, RemoveObject2Tag(1));
    w.ShowFrame();
    // The header declares one frame although two are written. The second label and the remove tag
    // come after the declared frame and must join frame 0 rather than add a frame or be lost.
    smart_ptr<movie_definition> m = Load(w.Fws(1));
    ASSERT_TRUE(m);
    EXPECT_FLOAT_EQ(m->get_frame_rate(), 12.5f);
    EXPECT_EQ(m->get_frame_count(), 1);
    int frame = -1;
    EXPECT_TRUE(m->get_labeled_frame("a", &frame));
    EXPECT_EQ(frame, 0);
    EXPECT_TRUE(m->get_labeled_frame("b", &frame));
    EXPECT_EQ(frame, 0);
    EXPECT_EQ(m->get_playlist(0).size(), 1u); // the RemoveObject2 after the declared frame
    EXPECT_TRUE(m->get_playlist(1).empty());

    // A header count of 0 is one frame.
    smart_ptr<movie_definition> zero = Load(SwfWriter(8, kFrame, 24.f).Fws(0));
    ASSERT_TRUE(zero);
    // This movie has no tags at all; it still counts one frame, so frame 0 exists.
    EXPECT_EQ(zero->get_frame_count(), 1);
}

} // namespace

namespace
{
// A global, because a loader is registered as a plain function and has no object to keep its
// result in.
int g_customTagBytes = -1; // body size seen by the test loader, -1 before a call

// Notes how much of the tag is left, then reads a single byte. The other two stay unread, so the
// load must go to the next tag by the recorded length and not by where a loader stopped.
bool CountingLoader(gameswf::stream& in, int, gameswf::movie_definition&, gameswf::sprite_definition&)
{
    g_customTagBytes = static_cast<int>(in.get_remaining());
    return in.skip_bytes(1);
}

TEST(MovieLoadTest, RegisteredLoadersReadTheirTagsAndTheStandardOnesComeBack)
{
    tools::SwfWriter w(8, kFrame, 24.f);
    w.Tag(77, {1, 2, 3});
    w.Tag(tools::kSwfFrameLabel, tools::FrameLabelTag("x"));
    w.ShowFrame();
    const std::vector<uint8_t> bytes = w.Fws();

    // Registered before the first load here; the label tag after tag 77 is left to its standard
    // loader.
    gameswf::register_tag_loader(77, CountingLoader);
    ASSERT_TRUE(Load(bytes));
    EXPECT_EQ(g_customTagBytes, 3);

    // After a clear the next load registers the standard loaders again; a
    // loader registered after the clear stays.
    gameswf::clear_tag_loaders();
    // Reset, as the 3 left by the first load would otherwise let the second check pass without a
    // call.
    g_customTagBytes = -1;
    gameswf::register_tag_loader(77, CountingLoader);
    smart_ptr<movie_definition> m = Load(bytes);
    ASSERT_TRUE(m);
    EXPECT_EQ(g_customTagBytes, 3);
    // Found only if the standard label loader is back and the partly read tag before it was
    // skipped correctly. The frame output may be null when just the answer is wanted.
    EXPECT_TRUE(m->get_labeled_frame("x", nullptr));
    // Registering null removes the entry. The table outlives this test, so the counting loader
    // must not stay in it for movies loaded later.
    gameswf::register_tag_loader(77, nullptr);
    EXPECT_EQ(gameswf::get_tag_loader(77), nullptr);
}
} // namespace
