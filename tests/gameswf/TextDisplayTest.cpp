// What an edit-text field draws: the text passes of its filters (or of its
// nearest filtered ancestor), render caching with its validity, the border
// and background, the movie's own glyph outlines where no device font has a
// glyph, and the caret.
#include "MemoryBitmapHandler.h"
#include "RuntimeFixtures.h"

#include "gameswf/edit_text_character.h"
#include "gameswf/glyph_source.h"
#include "gameswf/player.h"
#include "gameswf/player_context.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
using namespace tools;
using namespace gameswf_test;

// Quads half as wide as high; remembers the glyph filter of every request.
class FilterEcho : public gameswf::glyph_source
{
public:
    bool get_glyph(const gameswf::glyph_request& r, gameswf::glyph_image* out) override
    {
        out->advance = r.size / 2.f;
        if (r.metrics_only)
            return true;
        filters.push_back(r.filter.get_word());
        out->bitmap = texture.get_ptr();
        out->bounds = {0.f, r.size / 2.f, -r.size, 0.f};
        out->uv = {0.f, 1.f, 0.f, 1.f};
        return true;
    }
    void get_line_metrics(const gameswf::glyph_request& r, float* ascent, float* descent) override
    {
        *ascent = r.size;
        *descent = 0.f;
    }
    std::vector<uint32_t> filters;
    gameswf::smart_ptr<gameswf::bitmap_info> texture = new gameswf::bitmap_info;
};

// "holder.field" with the text "a": the field at (100, 200) twips in a
// sprite at the origin; either placement may carry a filter list.
std::vector<uint8_t> FieldMovie(const std::vector<uint8_t>& holder_filters,
                                const std::vector<uint8_t>& field_filters, uint8_t flags2 = 0)
{
    SwfWriter w(8, kStage, 12.f);
    SwfEditText t;
    t.id = 1;
    t.bounds = {0, 2000, 0, 600};
    t.fontId = 99; // a device font: no definition in the movie
    t.fontHeight = 400;
    t.hasText = true;
    t.initialText = "a";
    t.flags2 = flags2;
    w.Tag(kSwfDefineEditText, DefineEditTextTag(t));
    SwfPlaceObject field;
    field.version = 3;
    field.depth = 1;
    field.characterId = 1;
    field.name = "field";
    field.hasMatrix = true;
    field.matrix = Translate(100, 200);
    field.filterList = field_filters;
    TagList sprite;
    sprite.Tag(kSwfPlaceObject3, PlaceObjectTag(field)).ShowFrame();
    w.Tag(kSwfDefineSprite, DefineSpriteTag(10, sprite.Take(), 1));
    SwfPlaceObject holder;
    holder.version = 3;
    holder.depth = 1;
    holder.characterId = 10;
    holder.name = "holder";
    holder.filterList = holder_filters;
    w.Tag(kSwfPlaceObject3, PlaceObjectTag(holder));
    w.ShowFrame();
    return w.Fws();
}

struct Shown
{
    gameswf::smart_ptr<gameswf::movie_definition> movie;
    gameswf::smart_ptr<gameswf::root> root;
    MemoryBitmapHandler handler;
    FilterEcho glyphs;
    gameswf::edit_text_character* field = nullptr;

    explicit Shown(const std::vector<uint8_t>& swf, gameswf::player* player = nullptr)
    {
        movie = gameswf::create_movie_from_memory(swf.data(), swf.size());
        EXPECT_TRUE(movie);
        root = player ? player->create_root(movie.get_ptr()) : gameswf::smart_ptr<gameswf::root>(
                                                                   new gameswf::root(movie.get_ptr()));
        root->set_glyph_source(&glyphs);
        gameswf::set_render_handler(&handler);
        root->advance(0.f, false);
        gameswf::character* c = root->find_target("holder.field");
        field = c ? c->to_edit_text() : nullptr;
        EXPECT_NE(field, nullptr);
    }
    ~Shown() { gameswf::set_render_handler(nullptr); }

    std::vector<std::string> Draw()
    {
        handler.calls.clear();
        glyphs.filters.clear();
        root->display();
        return handler.Text();
    }
};

std::vector<uint8_t> Filters(const std::function<void(SwfFilterListWriter&)>& write)
{
    SwfFilterListWriter f;
    write(f);
    return f.Take();
}

TEST(TextDisplayTest, FiltersBecomePassesUnderThePlainText)
{
    const SwfRgba green{0, 255, 0, 255};
    const struct
    {
        const char* name;
        std::vector<uint8_t> holder, field;
        std::vector<std::string> drawn;
        std::vector<uint32_t> glyph_filters;
    } cases[] = {
        {"no filter", {}, {}, {"bitmap ffffffff 0 400 at 100 200"}, {0}},
        {"glow of strength 5: alpha 127, glowing glyphs shifted back by the blur",
         {},
         Filters([&](SwfFilterListWriter& f) { f.Glow(green, 4, 2, 5, 1); }),
         {"bitmap 00ff007f 0 400 at 20 160", "bitmap ffffffff 0 400 at 100 200"},
         {4, 0}},
        {"glow below strength 1 draws no pass",
         {},
         Filters([&](SwfFilterListWriter& f) { f.Glow(green, 4, 4, 0.5f, 1); }),
         {"bitmap ffffffff 0 400 at 100 200"},
         {0}},
        {"blur replaces the plain pass",
         {},
         Filters([](SwfFilterListWriter& f) { f.Blur(3, 3, 1); }),
         {"bitmap ffffffff 0 400 at 40 140"},
         {3u << 16 | 3u << 8}},
        {"drop shadow keeps its colour and moves by its distance",
         {},
         Filters([](SwfFilterListWriter& f) { f.DropShadow({0, 0, 0, 128}, 2, 2, 0.f, 4, 1, 1); }),
         {"bitmap 00000080 0 400 at 140 160", "bitmap ffffffff 0 400 at 100 200"},
         {2u << 16 | 2u << 8, 0}},
        {"the last filter is drawn first",
         {},
         Filters(
             [&](SwfFilterListWriter& f)
             {
                 f.DropShadow({0, 0, 0, 255}, 1, 1, 0.f, 1, 1, 1);
                 f.Glow(green, 2, 2, 20, 1);
             }),
         {"bitmap 00ff00ff 0 400 at 60 160", "bitmap 000000ff 0 400 at 100 180",
          "bitmap ffffffff 0 400 at 100 200"},
         {2, 1u << 16 | 1u << 8, 0}},
        {"a field without filters takes its ancestor's",
         Filters([&](SwfFilterListWriter& f) { f.Glow(green, 4, 2, 5, 1); }),
         {},
         {"bitmap 00ff007f 0 400 at 20 160", "bitmap ffffffff 0 400 at 100 200"},
         {4, 0}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Shown s(FieldMovie(c.holder, c.field));
        ASSERT_NE(s.field, nullptr);
        EXPECT_EQ(s.Draw(), c.drawn);
        EXPECT_EQ(s.glyphs.filters, c.glyph_filters);
    }
}

TEST(TextDisplayTest, RenderCacheReplaysUntilTextPlaceColourOrGlyphsChange)
{
    gameswf::glyph_cache_size atlas{64, 64, true};
    gameswf::player_context context(atlas, gameswf::glyph_cache_size{});
    gameswf::player p(&context);
    p.set_render_caching(true);
    Shown s(FieldMovie({}, {}), &p);
    const std::vector<std::string> recorded = {"record", "bitmap ffffffff 0 400 at 100 200", "record end"};
    const std::vector<std::string> replayed = {"replay 1"};
    EXPECT_EQ(s.Draw(), recorded);
    EXPECT_EQ(s.Draw(), replayed);
    EXPECT_EQ(s.Draw(), replayed);

    s.field->set_text("b", false);
    EXPECT_EQ(s.Draw(), recorded);
    EXPECT_EQ(s.Draw(), replayed);

    gameswf::matrix moved = s.field->get_matrix();
    moved.m_[0][2] += 20.f;
    s.field->set_matrix(moved);
    EXPECT_EQ(s.Draw()[0], "record");
    EXPECT_EQ(s.Draw(), replayed);

    gameswf::cxform faded;
    faded.m_[3][0] = 0.5f;
    s.root->find_target("holder")->set_cxform(faded);
    EXPECT_EQ(s.Draw()[0], "record");
    EXPECT_EQ(s.Draw(), replayed);

    context.clear_glyph_texture_caches(); // the atlas generation moves
    EXPECT_EQ(s.Draw()[0], "record");
    EXPECT_EQ(s.Draw(), replayed);

    p.set_render_caching(false);
    EXPECT_EQ(s.Draw(), std::vector<std::string>{"bitmap ffffff7f 0 400 at 120 200"});
}

TEST(TextDisplayTest, FieldsFirstDrawnAfterCachingIsOnRecordOnKeptStorage)
{
    gameswf::glyph_cache_size atlas{64, 64, true};
    gameswf::player_context context(atlas, gameswf::glyph_cache_size{});
    gameswf::player p(&context);
    p.set_render_caching(true); // keeps storage for the caches to come
    Shown s(FieldMovie({}, {}), &p);
    const gameswf::render_cache& cache = s.field->get_render_cache();
    EXPECT_EQ(cache.get_entries().capacity(), 0u); // nothing held before the first recording
    EXPECT_EQ(s.Draw()[0], "record");
    // One glyph recorded on lists with room for a short text's glyphs.
    EXPECT_EQ(cache.get_entries().size(), 1u);
    EXPECT_GE(cache.get_entries().capacity(), 16u);
    EXPECT_GE(cache.get_positions().capacity(), 16u * 4 * 3);
    EXPECT_GE(cache.get_uvs().capacity(), 16u * 4 * 2);
}

TEST(TextDisplayTest, BorderBackgroundAndCaret)
{
    Shown s(FieldMovie({}, {}, 0x08)); // border
    EXPECT_EQ(s.Draw(), (std::vector<std::string>{"tri ffffffff 6", "line 5", "bitmap ffffffff 0 400 at 100 200"}));
    s.field->set_cursor_visible(true);
    const std::vector<std::string> drawn = s.Draw();
    ASSERT_EQ(drawn.size(), 4u);
    EXPECT_EQ(drawn[3], "line 2"); // the caret: a 2-point strip
}

TEST(TextDisplayTest, MovieGlyphOutlinesDrawWhereNoDeviceFontHasTheGlyph)
{
    // A DefineFont2 with an outline for 'a' only; no device font of its name.
    SwfWriter w(8, kStage, 12.f);
    SwfFont f;
    f.id = 5;
    f.name = "EmbeddedOnly";
    f.hasLayout = true;
    f.ascent = 800;
    f.descent = 200;
    SwfFontGlyph a;
    a.code = 'a';
    a.advance = 512;
    a.shape.fills.push_back(SwfFillStyle());
    a.shape.Rectangle({0, 512, -512, 0}, 1);
    f.glyphs.push_back(a);
    w.Tag(kSwfDefineFont2, DefineFontTag(f));
    SwfEditText t;
    t.id = 1;
    t.bounds = {0, 4000, 0, 600};
    t.fontId = 5;
    t.fontHeight = 400;
    t.hasColor = true;
    t.color = {255, 0, 0, 255};
    t.hasText = true;
    t.initialText = "aab";
    w.Tag(kSwfDefineEditText, DefineEditTextTag(t));
    w.Tag(kSwfPlaceObject2, Place(1, 1, "field"));
    w.ShowFrame();
    gameswf::player_context context(gameswf::glyph_cache_size{}, gameswf::glyph_cache_size{});
    gameswf::player p(&context);
    PlayedMovie m(w.Fws());
    gameswf::smart_ptr<gameswf::root> r = p.create_root(m.movie.get_ptr());
    r->advance(0.f, false);
    auto* field = r->find_target("field")->to_edit_text();
    ASSERT_NE(field, nullptr);
    const auto& glyphs = field->get_glyphs();
    ASSERT_EQ(glyphs.size(), 3u);
    EXPECT_FLOAT_EQ(glyphs[1].m_x - glyphs[0].m_x, 200.f); // 512 of 1024 units at 400 twips
    m.handler.calls.clear();
    r->display();
    // Two outlines in the field's colour; 'b' has none and draws nothing.
    EXPECT_EQ(m.handler.Drawing(), (std::vector<std::string>{"tri ff0000ff 6", "tri ff0000ff 6"}));
    EXPECT_FLOAT_EQ(m.handler.lastMatrix.m_[0][0], 400.f / 1024.f);
    EXPECT_FLOAT_EQ(m.handler.lastMatrix.m_[0][2], 200.f); // the second glyph's pen
}

} // namespace
