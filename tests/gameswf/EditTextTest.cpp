// Edit-text fields: plain and HTML text (colours, sizes, nesting, line
// breaks, entities), layout against a glyph source with word wrap, drawing
// through the render handler and text buffering.
#include "RuntimeFixtures.h"

#include "gameswf/edit_text_character.h"
#include "gameswf/glyph_source.h"
#include "gameswf/sprite_instance.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace tools;
using namespace gameswf_test;
using gameswf::edit_text_character;

// Every glyph is half as wide as it is high; spaces draw nothing.
class HalfWidthGlyphs : public gameswf::glyph_source
{
public:
    bool get_glyph(const gameswf::glyph_request& r, gameswf::glyph_image* out) override
    {
        out->advance = r.size / 2.f;
        out->bitmap = r.code == ' ' ? nullptr : reinterpret_cast<gameswf::bitmap_info*>(&m_texture);
        out->bounds = {0.f, r.size / 2.f, -r.size, 0.f};
        out->uv = {0.f, 1.f, 0.f, 1.f};
        return true;
    }
    void get_line_metrics(const gameswf::glyph_request& r, float* ascent, float* descent) override
    {
        *ascent = r.size;
        *descent = 0.f;
    }

private:
    int m_texture = 0;
};

// "field" (a 2000-twip wide word-wrapped field, 400-twip text) at depth 1
// under a box at depth 2.
std::vector<uint8_t> TextMovie()
{
    SwfWriter w(8, kStage, 12.f);
    SwfEditText t;
    t.id = 1;
    t.bounds = {0, 2000, 0, 1200};
    t.fontId = 99; // a device font: no definition in the movie
    t.fontHeight = 400;
    t.flags = 0x40 | 0x20; // word wrap, multiline
    w.Tag(kSwfDefineEditText, DefineEditTextTag(t));
    w.Tag(kSwfDefineShape3, RectShape(2, {0, 200, 0, 200}, {0, 0, 255, 255}));
    w.Tag(kSwfPlaceObject2, Place(1, 1, "field"));
    w.Tag(kSwfPlaceObject2, Place(2, 2));
    w.ShowFrame();
    return w.Fws();
}

struct Played : PlayedMovie
{
    HalfWidthGlyphs glyphs;
    edit_text_character* field = nullptr;
    Played() : PlayedMovie(TextMovie())
    {
        root->set_glyph_source(&glyphs);
        root->advance(0.f, false);
        field = Find("field")->to_edit_text();
    }
};

TEST(EditTextTest, HtmlSubsetGivesColouredSizedLines)
{
    Played m;
    ASSERT_NE(m.field, nullptr);
    const char* html = "<p><font color='#ff0000'>ab<font size='50%' color=\"#00ff00\">c</font>d</font></p>"
                       "<p>e&lt;<br>f</p>";
    m.field->set_text(html, true);
    EXPECT_EQ(m.field->get_text(), "abcd\ne<\nf");
    EXPECT_EQ(m.field->get_html_text(), html);
    const auto& glyphs = m.field->get_glyphs();
    ASSERT_EQ(glyphs.size(), 7u);
    struct Expect
    {
        char code;
        const char* color;
        float size;
        int line;
    };
    const Expect expected[] = {{'a', "ff0000ff", 400, 0}, {'b', "ff0000ff", 400, 0},
                               {'c', "00ff00ff", 200, 0}, {'d', "ff0000ff", 400, 0},
                               {'e', "ffffffff", 400, 1}, {'<', "ffffffff", 400, 1},
                               {'f', "ffffffff", 400, 2}};
    for (size_t i = 0; i < glyphs.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(glyphs[i].m_code, static_cast<uint32_t>(expected[i].code));
        EXPECT_EQ(RecordingRenderHandler::Hex(glyphs[i].m_color), expected[i].color);
        EXPECT_FLOAT_EQ(glyphs[i].m_size, expected[i].size);
        EXPECT_EQ(glyphs[i].m_line, expected[i].line);
    }
    EXPECT_EQ(m.field->get_line_count(), 3);
    EXPECT_FLOAT_EQ(glyphs[2].m_x, 400.f); // after two glyphs of 200
    EXPECT_FLOAT_EQ(glyphs[3].m_x, 500.f); // the small glyph is 100 wide
    EXPECT_FLOAT_EQ(glyphs[4].m_y, 800.f); // second baseline: two ascents of 400

    // Unclosed and unknown tags, bad colours and sizes, broken UTF-8: no harm.
    m.field->set_text("<font color='#zz' size='x'><u>\xC3\xA9\xFF<b>b</b>&bogus;<font", true);
    EXPECT_EQ(m.field->get_text(), "\xC3\xA9\xEF\xBF\xBD"
                                   "b&bogus;");
}

TEST(EditTextTest, PlainTextWrapsAtSpacesAndDraws)
{
    Played m;
    m.field->set_text("aaaa bbbb cccc\r\nd", false);
    EXPECT_EQ(m.field->get_text(), "aaaa bbbb cccc\nd");
    EXPECT_EQ(m.field->get_html_text(), "aaaa bbbb cccc<br>d");
    const auto& glyphs = m.field->get_glyphs();
    ASSERT_EQ(glyphs.size(), 15u);
    EXPECT_EQ(glyphs[9].m_line, 0);  // the space after "bbbb" ends the first line
    EXPECT_EQ(glyphs[10].m_line, 1); // "cccc" wraps
    EXPECT_FLOAT_EQ(glyphs[10].m_x, 0.f);
    EXPECT_EQ(glyphs[14].m_line, 2);
    EXPECT_EQ(m.field->get_line_count(), 3);

    m.field->set_text("ab", false);
    gameswf::cxform half;
    half.m_[3][0] = 0.5f;
    m.field->set_cxform(half);
    EXPECT_EQ(m.Draw(), (std::vector<std::string>{"bitmap ffffff7f 0 400", "bitmap ffffff7f 200 400",
                                                  "tri 0000ffff 6"}));
    // Text buffering draws every text after the rest of the movie.
    m.root->set_text_buffering(true);
    // Each frame draws its own buffered texts once: none is left over from the frame before.
    for (int frame = 0; frame < 2; ++frame)
        EXPECT_EQ(m.Draw(), (std::vector<std::string>{"tri 0000ffff 6", "bitmap ffffff7f 0 400",
                                                      "bitmap ffffff7f 200 400"}))
            << "frame " << frame;
    // Without a glyph source the field still lays out but draws nothing.
    m.root->set_glyph_source(nullptr);
    m.field->set_text("abc", false);
    EXPECT_EQ(m.field->get_line_count(), 1);
    EXPECT_EQ(m.Draw(), std::vector<std::string>{"tri 0000ffff 6"});
}

// Fields removed with their movie leave their storage for the next ones:
// a new field starts empty and draws only its own text.
TEST(EditTextTest, NewFieldKeepsNothingOfAGoneOne)
{
    std::vector<std::string> fresh;
    int fresh_lines = 0;
    {
        Played m;
        fresh_lines = m.field->get_line_count();
        m.field->set_text("ab", false);
        fresh = m.Draw();
    }
    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE(round);
        {
            Played gone;
            gone.field->set_text("<font color='#ff0000'>aaaa bbbb cccc dddd</font>", true);
            gone.Draw();
        }
        Played m;
        ASSERT_NE(m.field, nullptr);
        EXPECT_EQ(m.field->get_text(), "");
        EXPECT_TRUE(m.field->get_glyphs().empty());
        EXPECT_EQ(m.field->get_line_count(), fresh_lines);
        m.field->set_text("ab", false);
        EXPECT_EQ(m.Draw(), fresh);
    }
}

} // namespace
