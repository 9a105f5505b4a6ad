// Players on a context: movies loaded into roots that take the context's
// glyphs, the context-wide texture and font operations over every movie's
// bitmaps and texts, bitmaps handed to the back end once, the root's
// display callbacks and the sprites' drawing canvas.
#include "MemoryBitmapHandler.h"
#include "RuntimeFixtures.h"

#include "gameswf/bitmap_character_def.h"
#include "gameswf/edit_text_character.h"
#include "gameswf/player.h"
#include "gameswf/player_context.h"
#include "gameswf/shape_character_def.h"
#include "support/TempFolders.h"

#include <gtest/gtest.h>

namespace
{
using namespace tools;
using namespace gameswf_test;

// A 2 x 2 lossless bitmap (id 3) filling a shape, a text field "title" and a
// clip "box" (a sprite holding the shape).
std::vector<uint8_t> BitmapMovie()
{
    SwfWriter w(8, kStage, 12.f);
    w.Tag(kSwfDefineBitsLossless2,
          DefineBitsLosslessTag(3, 2, 5, 2, 2, {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {1, 2, 3, 4}}));
    SwfShapeBuilder b;
    SwfFillStyle fill;
    fill.type = 0x41;
    fill.bitmapId = 3;
    fill.matrix.hasScale = true;
    fill.matrix.scaleX = fill.matrix.scaleY = 20.f;
    b.fills.push_back(fill);
    b.Rectangle({0, 400, 0, 400}, 1);
    w.Tag(kSwfDefineShape3, b.DefineShape(4, 3));
    TagList sprite;
    sprite.Tag(kSwfPlaceObject2, Place(1, 4)).ShowFrame();
    w.Tag(kSwfDefineSprite, DefineSpriteTag(5, sprite.Take(), 1));
    SwfEditText t;
    t.id = 6;
    t.bounds = {0, 2000, 0, 400};
    t.fontId = 99;
    t.fontHeight = 300;
    t.hasText = true;
    t.initialText = "Play";
    w.Tag(kSwfDefineEditText, DefineEditTextTag(t));
    w.Tag(kSwfPlaceObject2, Place(1, 5, "box"));
    w.Tag(kSwfPlaceObject2, Place(2, 6, "title"));
    w.ShowFrame();
    return w.Fws();
}

class PlayerContextTest : public ::testing::Test
{
protected:
    void SetUp() override { gameswf::set_render_handler(&handler); }
    void TearDown() override { gameswf::set_render_handler(nullptr); }
    MemoryBitmapHandler handler;
    gameswf::player_context context{gameswf::glyph_cache_size{64, 64, true}, gameswf::glyph_cache_size{}};
};

TEST_F(PlayerContextTest, PlayersLoadMoviesOntoTheirContext)
{
    testsupport::TempFolders folders;
    folders.WriteAsset("menu.swf", BitmapMovie());
    gameswf::smart_ptr<gameswf::player> p = new gameswf::player(&context);
    EXPECT_EQ(context.get_players().size(), 1u);
    p->set_workdir(folders.AssetPath("").c_str());
    gameswf::smart_ptr<gameswf::root> r = p->load_file("menu.swf");
    ASSERT_TRUE(r);
    EXPECT_FALSE(p->load_file("missing.swf"));
    EXPECT_EQ(r->get_player(), p.get_ptr());
    EXPECT_EQ(r->get_player_context(), &context);
    EXPECT_EQ(r->get_glyph_source(), context.get_glyph_source());
    gameswf::array<gameswf::root*> roots;
    p->get_roots(roots);
    EXPECT_EQ(roots, (std::vector<gameswf::root*>{r.get_ptr()}));
    int user = 0;
    p->set_userdata(&user);
    EXPECT_EQ(p->get_userdata(), &user);

    p = nullptr; // the player goes first: the context forgets it
    EXPECT_TRUE(context.get_players().empty());
    EXPECT_EQ(r->get_player(), nullptr);
}

TEST_F(PlayerContextTest, BitmapsGoToTheBackEndAndContextOperationsReachThem)
{
    gameswf::player p(&context);
    const std::vector<uint8_t> swf = BitmapMovie();
    gameswf::smart_ptr<gameswf::movie_definition> movie = gameswf::create_movie_from_memory(swf.data(), swf.size());
    ASSERT_TRUE(movie);
    gameswf::smart_ptr<gameswf::root> r = p.create_root(movie.get_ptr());
    r->advance(0.f, false);

    gameswf::bitmap_character_def* def = movie->get_bitmap(3);
    ASSERT_NE(def, nullptr);
    ASSERT_NE(def->get_image(), nullptr);
    r->display(); // the fill asks for the bitmap
    auto* bitmap = static_cast<MemoryBitmap*>(def->get_bitmap_info());
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(def->get_image(), nullptr); // the back end's bitmap holds the pixels now
    EXPECT_EQ(bitmap->at(0, 0, 0), 255);
    EXPECT_EQ(bitmap->at(1, 0, 1), 255);
    EXPECT_EQ(def->get_bitmap_info(), bitmap); // made once

    context.unload_textures();
    EXPECT_EQ(bitmap->unbinds, 1);
    EXPECT_EQ(bitmap->layouts, 0);
    context.reload_textures();
    EXPECT_EQ(bitmap->unbinds, 2);
    EXPECT_EQ(bitmap->layouts, 1);
    handler.calls.clear();
    context.force_textures_to_vram(true);
    EXPECT_EQ(bitmap->layouts, 2); // laid out now, and drawn once in a display of its movie
    EXPECT_EQ(handler.Drawing(), std::vector<std::string>{"bitmap ffffffff 0 0 at 0 0"});

    auto* title = r->find_target("title")->to_edit_text();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->get_text(), "Play");
    context.clear_fonts();
    EXPECT_EQ(title->get_text(), "");
}

TEST_F(PlayerContextTest, DisplayCallbacksAttachThroughTheRootAndCanvasesStayOnTop)
{
    gameswf::player p(&context);
    const std::vector<uint8_t> swf = BitmapMovie();
    gameswf::smart_ptr<gameswf::movie_definition> movie = gameswf::create_movie_from_memory(swf.data(), swf.size());
    gameswf::smart_ptr<gameswf::root> r = p.create_root(movie.get_ptr());
    r->advance(0.f, false);
    static int calls = 0;
    calls = 0;
    r->attach_display_callback("box", [](gameswf::render_state& s, void* user)
                               {
                                   EXPECT_EQ(user, reinterpret_cast<void*>(7));
                                   EXPECT_NE(s.m_character, nullptr);
                                   ++calls;
                               },
                               reinterpret_cast<void*>(7));
    r->attach_display_callback("nothing", nullptr, nullptr); // no such clip: nothing
    r->display();
    EXPECT_EQ(calls, 1);

    gameswf::sprite_instance* box = r->find_target("box")->to_sprite();
    ASSERT_NE(box, nullptr);
    const int children = box->get_child_count();
    gameswf::shape_character_def* canvas = box->get_canvas();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(box->get_child_count(), children + 1);
    gameswf::character* top = box->get_child(box->get_child_count() - 1);
    EXPECT_EQ(top->get_definition(), canvas);
    EXPECT_GT(top->get_depth(), box->get_child(0)->get_depth());
    EXPECT_EQ(box->get_canvas(), canvas); // one canvas
    EXPECT_EQ(top->get_effect().m_blend_mode, 0);

    // A root made without a player has no canvas.
    gameswf::smart_ptr<gameswf::root> lone = new gameswf::root(movie.get_ptr());
    lone->advance(0.f, false);
    EXPECT_EQ(lone->find_target("box")->to_sprite()->get_canvas(), nullptr);
}

} // namespace
