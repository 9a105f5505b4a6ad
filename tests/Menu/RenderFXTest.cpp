// RenderFX over generated screen movies: pointer samples turned into events
// (tables of taps, drags and releases under each input behaviour), the path
// search, the clip setters and their arithmetic, clips taken off the stage
// while their events run, glyph preloading and the diagnostics.
#include "Menu/RenderFX.h"
#include "ScreenMovieFixture.h"

#include "Avm1Assembler.h"
#include "app/AppLog.h"
#include "gameswf/FontTestSupport.h"
#include "gameswf/as_value.h"
#include "gameswf/character.h"
#include "gameswf/edit_text_character.h"
#include "gameswf/gameswf.h"
#include "gameswf/geometry.h"
#include "gameswf/glyph_texture_cache.h"
#include "gameswf/player_context.h"
#include "gameswf/root.h"
#include "gameswf/sprite_instance.h"
#include "support/EglContext.h"
#include "support/LogCapture.h"

#include <gmock/gmock.h>

#include <cmath>

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace
{

using gameswf::character;
using gameswf::sprite_instance;
using menutest::EventJournal;
using tools::ScreenClip;
using tools::ScreenMovie;

// The screen of the input tables: buttons of every kind in one row, a
// focus-refusing button, and a plate whose name has no "btn".
ScreenMovie InputMovie()
{
    ScreenMovie m;
    ScreenClip& menu = m.Screen("Menu");
    menu.Button("btnReleased", 40, 40).Labels({"focus_in", "focus_out", "pressed", "released"});
    menu.Button("btnClicked", 140, 40).Label("clicked");
    menu.Button("btnPlain", 240, 40);
    menu.Button("btnLoop", 340, 40).Label("released", 3, false);
    menu.Button("btnFocus", 40, 140).Label("focus_in");
    ScreenClip& panel = menu.Clip("panel", 40, 240);
    panel.plate = true;
    menu.Clip("cursor", 0, 0);
    return m;
}

// One step of an input table: a sample of controller 0, or an update.
struct Step
{
    char kind; // 'P' press, 'M' move while pressed, 'R' release, 'O' release off the movie, 'U' update
    int a = 0, b = 0;
};

class RenderFXInputTest : public menutest::ScreenMovieTest
{
protected:
    void Load(const ScreenMovie& m)
    {
        movie.SetEventListener(&journal);
        movie.Load(WriteMovie(m).c_str(), nullptr);
        ASSERT_NE(movie.GetRoot(), nullptr);
        movie.Update(0, false);
        movie.SetContext(movie.Find("Menu"));
        ASSERT_NE(movie.GetContext(), nullptr);
    }
    void Sample(float x, float y, int pressed, int controller = 0)
    {
        RenderFX::Cursor c;
        c.x = x;
        c.y = y;
        c.pressed = pressed;
        movie.UpdateCursor(c, controller);
    }
    void Run(const std::vector<Step>& steps)
    {
        for (const Step& s : steps)
            switch (s.kind)
            {
            case 'P':
            case 'M':
                Sample(static_cast<float>(s.a), static_cast<float>(s.b), 1);
                break;
            case 'R':
                Sample(static_cast<float>(s.a), static_cast<float>(s.b), 0);
                break;
            case 'O':
                Sample(-480.f, -480.f, 0);
                break;
            case 'U':
                journal.lines.push_back("U");
                movie.Update(s.a, true);
                break;
            }
    }
    int Frame(const char* path)
    {
        character* c = movie.Find(path);
        return c && c->to_sprite() ? c->to_sprite()->get_current_frame() : -1;
    }
    int LabelFrame(const char* path, const char* label)
    {
        int frame = -1;
        character* c = movie.Find(path);
        if (c && c->to_sprite())
            c->to_sprite()->get_labeled_frame(label, &frame);
        return frame;
    }

    RenderFX movie;
    EventJournal journal;
};

TEST_F(RenderFXInputTest, EventSequences)
{
    struct Case
    {
        const char* what;
        int behavior;
        const char* refuse;
        std::vector<Step> steps;
        std::vector<std::string> events;
    };
    const int lock = RenderFX::INPUT_LOCK_WHILE_PRESSED;
    const Case cases[] = {
        {"tap on a released button, locked: the click comes when the animation stops",
         lock,
         "",
         {{'P', 60, 50}, {'R', 60, 50}, {'O'}, {'U', 16}, {'U', 40}, {'O'}, {'U', 40}, {'O'}},
         {"FOCUS_IN btnReleased", "ROLL_OVER btnReleased", "PRESS btnReleased", "RELEASE btnReleased", "U",
          "U", "U", "CLICKED btnReleased", "FOCUS_OUT btnReleased", "ROLL_OUT btnReleased"}},
        {"unlocked: the finger leaves while the animation runs",
         0,
         "",
         {{'P', 60, 50}, {'R', 60, 50}, {'O'}, {'U', 40}, {'U', 40}},
         {"FOCUS_IN btnReleased", "ROLL_OVER btnReleased", "PRESS btnReleased", "RELEASE btnReleased",
          "FOCUS_OUT btnReleased", "ROLL_OUT btnReleased", "U", "U", "CLICKED btnReleased"}},
        {"a clicked label defers the click too",
         0,
         "",
         {{'P', 160, 50}, {'R', 160, 50}, {'U', 40}, {'U', 40}},
         {"FOCUS_IN btnClicked", "ROLL_OVER btnClicked", "PRESS btnClicked", "RELEASE btnClicked", "U", "U",
          "CLICKED btnClicked"}},
        {"no animation: clicked at once",
         lock,
         "",
         {{'P', 260, 50}, {'R', 260, 50}},
         {"FOCUS_IN btnPlain", "ROLL_OVER btnPlain", "PRESS btnPlain", "RELEASE btnPlain",
          "CLICKED btnPlain"}},
        {"drag off and release outside",
         0,
         "",
         {{'P', 260, 50}, {'M', 265, 50}, {'M', 200, 200}, {'R', 200, 200}},
         {"FOCUS_IN btnPlain", "ROLL_OVER btnPlain", "PRESS btnPlain", "DRAG btnPlain", "ROLL_OUT btnPlain",
          "DRAG btnPlain", "RELEASE_OUTSIDE btnPlain", "FOCUS_OUT btnPlain"}},
        {"a release elsewhere without a drag loses the focus at once",
         0,
         "",
         {{'P', 260, 50}, {'R', 200, 200}},
         {"FOCUS_IN btnPlain", "ROLL_OVER btnPlain", "PRESS btnPlain", "FOCUS_OUT btnPlain",
          "ROLL_OUT btnPlain"}},
        {"focus on press keeps the focus for a release outside",
         RenderFX::INPUT_FOCUS_ON_PRESS,
         "",
         {{'P', 260, 50}, {'R', 200, 200}},
         {"FOCUS_IN btnPlain", "ROLL_OVER btnPlain", "PRESS btnPlain", "ROLL_OUT btnPlain",
          "RELEASE_OUTSIDE btnPlain", "FOCUS_OUT btnPlain"}},
        {"a refused focus leaves only the roll-over",
         0,
         "btnFocus",
         {{'P', 60, 150}, {'R', 60, 150}},
         {"ROLL_OVER btnFocus"}},
        {"a clip without btn in its name takes no input", 0, "", {{'P', 60, 250}, {'R', 60, 250}}, {}},
        {"a released segment that never stops times out",
         lock,
         "",
         {{'P', 360, 50}, {'R', 360, 50}, {'U', 1000}, {'P', 360, 50}, {'U', 1000}, {'U', 1000}},
         {"FOCUS_IN btnLoop", "ROLL_OVER btnLoop", "PRESS btnLoop", "RELEASE btnLoop", "U", "U", "U",
          "CLICKED btnLoop"}},
    };
    const ScreenMovie m = InputMovie();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Load(m);
        movie.SetInputBehavior(c.behavior);
        journal.lines.clear();
        journal.refuseFocus = c.refuse;
        Run(c.steps);
        EXPECT_THAT(journal.lines, ElementsAreArray(c.events));
        EXPECT_FALSE(movie.HasPendingClick());
    }
}

TEST_F(RenderFXInputTest, AnimationsPlayedByTheEvents)
{
    Load(InputMovie());
    Run({{'P', 60, 50}});
    EXPECT_EQ(Frame("btnReleased"), LabelFrame("btnReleased", "pressed"));
    Run({{'R', 60, 50}});
    EXPECT_EQ(Frame("btnReleased"), LabelFrame("btnReleased", "released"));
    EXPECT_TRUE(movie.HasPendingClick());

    // A refused focus plays no "focus_in".
    journal.refuseFocus = "btnFocus";
    Run({{'P', 60, 150}});
    EXPECT_EQ(Frame("btnFocus"), 0);
    EXPECT_EQ(movie.GetFocus(0), nullptr);
}

TEST_F(RenderFXInputTest, ScreenPointsScaleWithTheViewportAndTheTurnedFrame)
{
    Load(InputMovie());
    RenderFX::Event press;
    journal.onEvent = [&](RenderFX::Event& e)
    {
        if (e.type == RenderFX::PRESS)
            press = e;
    };
    // Twice the movie's size: (120, 100) is the movie's (60, 50), 20 px right
    // and 10 px below the button's origin.
    movie.SetViewport(0, 0, 960, 640);
    Sample(120.f, 100.f, 1);
    EXPECT_STREQ(press.name, "btnReleased");
    EXPECT_FLOAT_EQ(press.x, 20.f * 20);
    EXPECT_FLOAT_EQ(press.y, 10.f * 20);
    EXPECT_EQ(press.pressed, 1);
    Sample(120.f, 100.f, 0);

    // A quarter turn swaps the frame's sides: a 320 x 480 viewport is then 1:1.
    const char* const hits[] = {nullptr, "btnReleased"};
    const gameswf::orientation_mode modes[] = {gameswf::ORIENTATION_NORMAL, gameswf::ORIENTATION_90};
    for (int i = 0; i < 2; ++i)
    {
        RenderFX::SetOrientation(modes[i]);
        movie.SetViewport(0, 0, 320, 480);
        press = RenderFX::Event();
        Sample(60.f, 50.f, 1);
        Sample(60.f, 50.f, 0);
        EXPECT_STREQ(press.name, hits[i]) << modes[i];
    }
    RenderFX::SetOrientation(gameswf::ORIENTATION_NORMAL);

    // No size, no position: the sample is ignored.
    journal.lines.clear();
    for (const int v : {0, 1})
    {
        movie.SetViewport(0, 0, v * 480, (1 - v) * 320);
        Sample(60.f, 50.f, 1);
        Sample(60.f, 50.f, 0);
    }
    EXPECT_TRUE(journal.lines.empty());
}

TEST_F(RenderFXInputTest, CursorClipFollowsThePointerEvenWhileLocked)
{
    Load(InputMovie());
    movie.SetInputBehavior(RenderFX::INPUT_LOCK_WHILE_PRESSED);
    ASSERT_TRUE(movie.SetCursor("cursor", 0));
    EXPECT_FALSE(movie.SetCursor("nothing", 0));
    ASSERT_TRUE(movie.SetCursor("cursor", 0));
    Run({{'P', 60, 50}, {'R', 60, 50}});
    ASSERT_TRUE(movie.HasPendingClick());
    RenderFX::Cursor c;
    c.x = 33.f;
    c.y = 44.f;
    c.rotation = 0.5f;
    movie.UpdateCursor(c, 0);
    const gameswf::matrix& m = movie.Find("cursor")->get_matrix();
    EXPECT_FLOAT_EQ(m.m_[0][2], 33.f * 20);
    EXPECT_FLOAT_EQ(m.m_[1][2], 44.f * 20);
    EXPECT_NEAR(gameswf::get_rotation(m), 0.5f, 1e-5f);
    for (int bad : {-1, 4, 30})
        movie.UpdateCursor(c, bad); // another index: nothing
    EXPECT_EQ(movie.GetController(4), nullptr);
}

TEST_F(RenderFXInputTest, DisabledButtonsTakeNoInputAndPlayTheirLabels)
{
    ScreenMovie m = InputMovie();
    m.root.FindChild("btnPlain")->Labels({"disabled", "activated"});
    m.root.FindChild("btnClicked")->Label("focus_out");
    Load(m);
    character* plain = movie.Find("btnPlain");
    ASSERT_NE(plain, nullptr);

    EXPECT_TRUE(movie.SetEnabled(plain, true)); // already enabled: nothing plays
    EXPECT_EQ(Frame("btnPlain"), 0);
    EXPECT_TRUE(movie.SetEnabled(plain, false));
    EXPECT_EQ(Frame("btnPlain"), LabelFrame("btnPlain", "disabled"));
    EXPECT_FALSE(RenderFX::CanHandleMouseEvent(plain));
    Run({{'P', 260, 50}, {'R', 260, 50}});
    EXPECT_TRUE(journal.lines.empty());
    EXPECT_TRUE(movie.SetEnabled("btnPlain", true));
    EXPECT_EQ(Frame("btnPlain"), LabelFrame("btnPlain", "activated"));

    // Without "activated" enabling plays "focus_out".
    movie.SetEnabled("btnClicked", false);
    movie.SetEnabled("btnClicked", true);
    EXPECT_EQ(Frame("btnClicked"), LabelFrame("btnClicked", "focus_out"));
    EXPECT_FALSE(movie.SetEnabled(movie.Find("txtNone"), true));
}

// A clip taken off the stage by its own click is never touched again: no
// focus or roll events, no animation; a pending click still arrives.
TEST_F(RenderFXInputTest, ClipsRemovedDuringTheirClickAreNotTouched)
{
    ScreenMovie m = InputMovie();
    ScreenClip& panel = m.root.FindChild("Menu")->Clip("holder", 0, 200);
    panel.Button("btnGone", 200, 40).Label("focus_out");
    tools::Avm1Assembler script;
    script.PushString("gone").PushInt(1).PushString("_parent").GetVariable();
    script.PushString("gotoAndStop").CallMethod().Pop();
    panel.Button("btnSelfRemoving", 300, 40).Labels({"focus_out", "clicked"});
    panel.FindChild("btnSelfRemoving")->LastLabel().actions = script.Take();
    panel.Label("gone");
    panel.LastLabel().removes = {"btnGone", "btnSelfRemoving"};
    Load(m);

    gameswf::smart_ptr<character> gone = movie.Find("btnGone");
    ASSERT_TRUE(gone);
    journal.onEvent = [&](RenderFX::Event& e)
    {
        if (e.type == RenderFX::CLICKED && std::string(e.name) == "btnGone")
            movie.GotoFrame("holder", "gone", false);
    };
    Run({{'P', 220, 250}, {'R', 220, 250}, {'O'}, {'U', 40}, {'P', 10, 10}, {'R', 10, 10}});
    EXPECT_THAT(journal.lines, ElementsAre("FOCUS_IN btnGone", "ROLL_OVER btnGone", "PRESS btnGone",
                                           "RELEASE btnGone", "CLICKED btnGone", "U"));
    EXPECT_EQ(gone->get_parent(), nullptr);
    EXPECT_EQ(gone->to_sprite()->get_current_frame(), 0); // no "focus_out"
    EXPECT_EQ(movie.GetFocus(0), nullptr);

    // The script of the "clicked" animation takes the button away: the click
    // comes all the same, and nothing else for that clip.
    movie.GotoFrame("holder", 0, false);
    journal.lines.clear();
    Run({{'P', 320, 250}, {'R', 320, 250}, {'U', 40}, {'U', 40}, {'U', 40}, {'O'}});
    EXPECT_THAT(journal.lines,
                ElementsAre("FOCUS_IN btnSelfRemoving", "ROLL_OVER btnSelfRemoving", "PRESS btnSelfRemoving",
                            "RELEASE btnSelfRemoving", "U", "U", "CLICKED btnSelfRemoving", "U"));
    EXPECT_EQ(movie.Find("btnSelfRemoving"), nullptr);
}

TEST_F(RenderFXInputTest, MovieCommandsAndClickScriptsReachTheListener)
{
    ScreenMovie m = InputMovie();
    tools::Avm1Assembler command;
    command.FsCommand("PushMenu", "Options");
    m.root.FindChild("btnClicked")->LastLabel().actions = command.Take();
    Load(m);
    Run({{'P', 160, 50}, {'R', 160, 50}, {'U', 40}, {'U', 40}});
    EXPECT_THAT(journal.lines, ElementsAre("FOCUS_IN btnClicked", "ROLL_OVER btnClicked", "PRESS btnClicked",
                                           "RELEASE btnClicked", "U", "U", "FSCommand PushMenu Options",
                                           "CLICKED btnClicked"));

    journal.lines.clear();
    movie.FSCommand("PopMenu", nullptr);
    movie.SetEventListener(nullptr);
    movie.FSCommand("PushMenu", "Lost");
    EXPECT_THAT(journal.lines, ElementsAre("FSCommand PopMenu "));
}

// Unless the listener handled it, an event runs the clip's own handler.
TEST_F(RenderFXInputTest, ClipHandlersRunUnlessTheListenerHandledTheEvent)
{
    // btnPlain's frame 0: this.onRelease appends "R" to _root.got, this.on_clicked "C".
    tools::Avm1Assembler frame;
    const std::pair<const char*, const char*> handlers[] = {{"onRelease", "R"}, {"on_clicked", "C"}};
    for (const auto& [name, mark] : handlers)
    {
        tools::Avm1Assembler body;
        body.PushString("_root").GetVariable().PushString("got").PushString("_root").GetVariable();
        body.PushString("got").GetMember().PushString(mark).Add2().SetMember();
        frame.PushString("this").GetVariable().PushString(name).DefineFunction("", {}, body).SetMember();
    }
    ScreenMovie m = InputMovie();
    m.root.FindChild("btnPlain")->firstFrameActions = frame.Take();
    auto got = [&]
    {
        gameswf::as_value v;
        return movie.GetRoot()->get_variable("got", &v) ? std::string(v.to_string().c_str()) : "";
    };
    for (const bool handled : {false, true})
    {
        SCOPED_TRACE(handled);
        Load(m);
        movie.SetMember("_root", "got", "");
        journal.onEvent = [&](RenderFX::Event& e) { e.handled = handled; };
        Run({{'P', 260, 50}, {'R', 260, 50}});
        EXPECT_EQ(got(), handled ? "" : "RC");
    }
}

// The touch is the mouse of the movie's Mouse listeners; the game's keys
// reach its Key listeners with their Key codes.
TEST_F(RenderFXInputTest, TouchesAndKeysReachTheMoviesListeners)
{
    // Menu's frame 0: listeners of Mouse and Key append to _root.got.
    const auto appender = [](tools::Avm1Assembler& body, const char* mark, bool withCode)
    {
        body.PushString("_root").GetVariable().PushString("got").PushString("_root").GetVariable();
        body.PushString("got").GetMember().PushString(mark).Add2();
        if (withCode)
            body.PushInt(0).PushString("Key").GetVariable().PushString("getCode").CallMethod().Add2();
        body.SetMember();
    };
    tools::Avm1Assembler frame;
    frame.PushString("l").PushInt(0).InitObject().SetVariable();
    const std::pair<const char*, const char*> handlers[] = {
        {"onMouseDown", "D"}, {"onMouseUp", "U"}, {"onKeyDown", "K"}, {"onKeyUp", "k"}};
    for (const auto& [name, mark] : handlers)
    {
        tools::Avm1Assembler body;
        appender(body, mark, name[2] == 'K');
        frame.PushString("l").GetVariable().PushString(name).DefineFunction("", {}, body).SetMember();
    }
    for (const char* source : {"Mouse", "Key"})
        frame.PushString("l")
            .GetVariable()
            .PushInt(1)
            .PushString(source)
            .GetVariable()
            .PushString("addListener")
            .CallMethod()
            .Pop();
    ScreenMovie m = InputMovie();
    m.root.FindChild("Menu")->firstFrameActions = frame.Take();
    Load(m);
    movie.SetMember("_root", "got", "");
    Run({{'P', 260, 50}, {'M', 270, 50}, {'R', 270, 50}});
    movie.UpdateInput(RenderFX::KEY_UP, 0);
    gameswf::as_value v;
    ASSERT_TRUE(movie.GetRoot()->get_variable("got", &v));
    EXPECT_EQ(std::string(v.to_string().c_str()), "DUK38k38");
}

TEST_F(RenderFXInputTest, RollHandlersRunOncePerRoll)
{
    // btnPlain's frame 0: this.onRollOver appends "O" to _root.got, this.onRollOut "X".
    tools::Avm1Assembler frame;
    const std::pair<const char*, const char*> handlers[] = {{"onRollOver", "O"}, {"onRollOut", "X"}};
    for (const auto& [name, mark] : handlers)
    {
        tools::Avm1Assembler body;
        body.PushString("_root").GetVariable().PushString("got").PushString("_root").GetVariable();
        body.PushString("got").GetMember().PushString(mark).Add2().SetMember();
        frame.PushString("this").GetVariable().PushString(name).DefineFunction("", {}, body).SetMember();
    }
    ScreenMovie m = InputMovie();
    m.root.FindChild("btnPlain")->firstFrameActions = frame.Take();
    Load(m);
    movie.SetMember("_root", "got", "");
    // Over the button, off it and back: each roll reaches the clip's handler once.
    Run({{'P', 260, 50}, {'M', 200, 200}, {'M', 260, 50}, {'R', 260, 50}, {'U', 16}});
    gameswf::as_value v;
    ASSERT_TRUE(movie.GetRoot()->get_variable("got", &v));
    EXPECT_EQ(std::string(v.to_string().c_str()), "OXO");
}

TEST_F(RenderFXInputTest, KeysMoveTheFocusToTheNearestButton)
{
    Load(InputMovie());
    movie.SetFocus("btnClicked", 0);
    struct Case
    {
        int keys;
        const char* focus;
    };
    const Case cases[] = {
        {RenderFX::KEY_RIGHT, "btnPlain"}, {RenderFX::KEY_RIGHT, "btnLoop"},
        {RenderFX::KEY_RIGHT, "btnLoop"},  {RenderFX::KEY_LEFT, "btnPlain"},
        {RenderFX::KEY_DOWN, "btnFocus"},  {RenderFX::KEY_UP, "btnReleased"},
        {RenderFX::KEY_UP, "btnReleased"},
    };
    for (const Case& c : cases)
    {
        movie.UpdateInput(c.keys, 0);
        ASSERT_NE(movie.GetFocus(0), nullptr);
        EXPECT_STREQ(movie.GetFocus(0)->get_name().c_str(), c.focus) << c.keys;
    }
    journal.lines.clear();
    movie.UpdateInput(RenderFX::KEY_SELECT, 0);
    EXPECT_THAT(journal.lines, ElementsAre("KEY_INPUT btnReleased"));
    EXPECT_TRUE(movie.HasPendingClick());
    movie.UpdateInput(RenderFX::KEY_RIGHT, 0); // waits for the click
    movie.Update(40, true);
    movie.Update(40, true); // the "focus_in" animation of the key's last move stops
    EXPECT_EQ(journal.lines.back(), "CLICKED btnReleased");
    EXPECT_STREQ(movie.GetFocus(0)->get_name().c_str(), "btnReleased");
}

// The search below a context, breadth first; the first match wins.
TEST_F(RenderFXInputTest, FindByDottedPath)
{
    ScreenMovie m;
    ScreenClip& menu = m.Screen("Menu");
    menu.Clip("b");
    menu.Clip("a").Clip("x").Clip("b");
    menu.Clip("p1").Clip("dup");
    menu.Clip("p2").Clip("dup");
    m.Screen("Other").Clip("onlyHere");
    Load(m);

    struct Case
    {
        const char* path;
        const char* found; // dotted path of the clip found, null for none
    };
    const Case cases[] = {
        {"b", "Menu.b"},
        {"a.b", "Menu.a.x.b"},
        {"x.b", "Menu.a.x.b"},
        {"Menu.b", "Menu.b"},
        {"Menu.a.b", "Menu.a.x.b"},
        {"dup", "Menu.p1.dup"},
        {"p2.dup", "Menu.p2.dup"},
        {"a.zz", nullptr},
        {"zz", nullptr},
        {"onlyHere", "Other.onlyHere"},
        {"_root.Menu.a", "Menu.a"},
    };
    for (const Case& c : cases)
    {
        RenderFX::Event e;
        e.character = movie.Find(c.path);
        if (!c.found)
            EXPECT_EQ(e.character, nullptr) << c.path;
        else
            EXPECT_STREQ(e.GetCharacterPath(), c.found) << c.path;
    }
    EXPECT_EQ(movie.Find(nullptr), nullptr);
    EXPECT_EQ(movie.Find("b", nullptr), nullptr);
    EXPECT_EQ(movie.Find(nullptr, movie.GetContext()), nullptr);

    // The index names each clip with the dotted path of its named ancestors.
    const RenderFX::SearchIndex& index = movie.GetSearchIndex();
    EXPECT_EQ(index.Find("a.b"), movie.Find("a.b"));
    EXPECT_EQ(index.Find("p2.dup"), movie.Find("p2.dup"));
    EXPECT_EQ(index.Find("p2.b"), nullptr);
    EXPECT_EQ(index.Find("onlyHere"), nullptr); // not below the context

    // FindCharacters: pre-order, skipping invisible or disabled subtrees.
    m.root.FindChild("a")->visible = false;
    m.root.FindChild("p1")->kind = ScreenClip::kButton;
    m.root.FindChild("p1")->name = "btnP1";
    Load(m);
    movie.SetEnabled("btnP1", false);
    auto names = [&](const char* pattern, int flags)
    {
        std::vector<std::string> out;
        for (character* c : movie.FindCharacters(movie.GetContext(), pattern, flags))
            out.push_back(c->get_name().c_str());
        return out;
    };
    EXPECT_THAT(names(nullptr, RenderFX::FIND_SKIP_UNNAMED),
                ElementsAre("Menu", "b", "a", "x", "b", "btnP1", "dup", "p2", "dup"));
    EXPECT_THAT(names(nullptr, RenderFX::FIND_SKIP_INVISIBLE | RenderFX::FIND_SKIP_DISABLED |
                                   RenderFX::FIND_SKIP_UNNAMED),
                ElementsAre("Menu", "b", "p2", "dup"));
    EXPECT_THAT(names("du", 0), ElementsAre("dup", "dup"));
    EXPECT_EQ(names(nullptr, 0).size(), 10u); // the button's unnamed plate too
}

TEST_F(RenderFXInputTest, PositionColourAndFilterArithmetic)
{
    ScreenMovie m = InputMovie();
    tools::SwfFilterListWriter filters;
    filters.Glow({10, 20, 30, 255}, 4.f, 4.f, 1.f, 1);
    filters.Blur(2.f, 2.f, 1);
    m.root.FindChild("panel")->filters = filters.Take();
    Load(m);
    character* clip = movie.Find("btnPlain");
    ASSERT_NE(clip, nullptr);

    gameswf::matrix turned;
    gameswf::set_scale_rotation(turned, -2.f, 3.f, 0.5f);
    clip->set_matrix(turned);
    ASSERT_TRUE(movie.SetPosition(clip, 10.5f, -4.f));
    const gameswf::matrix& moved = clip->get_matrix();
    for (int r = 0; r < 2; ++r)
        for (int k = 0; k < 2; ++k)
            EXPECT_NEAR(moved.m_[r][k], turned.m_[r][k], 1e-5f);
    EXPECT_FLOAT_EQ(moved.m_[0][2], 210.f);
    EXPECT_FLOAT_EQ(moved.m_[1][2], -80.f);
    movie.SetPosition("btnPlain", NAN, INFINITY);
    EXPECT_EQ(clip->get_matrix().m_[0][2], 0.f);
    EXPECT_EQ(clip->get_matrix().m_[1][2], 0.f);

    ASSERT_TRUE(movie.SetColorTransform(clip, 0x80FF4000u, 0x01020304u));
    const gameswf::cxform& cx = clip->get_cxform();
    const float mult[4] = {1.f, 64.f / 255, 0.f, 128.f / 255};
    const float add[4] = {2.f, 3.f, 4.f, 1.f};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_FLOAT_EQ(cx.m_[i][0], mult[i]) << i;
        EXPECT_FLOAT_EQ(cx.m_[i][1], add[i]) << i;
    }
    const float alphas[][2] = {{0.25f, 0.25f}, {1.5f, 1.5f}, {NAN, 0.f}, {INFINITY, 0.f}};
    for (const auto& a : alphas)
    {
        movie.SetAlpha("btnPlain", a[0]);
        EXPECT_FLOAT_EQ(movie.GetAlpha("btnPlain"), a[1]);
        EXPECT_FLOAT_EQ(clip->get_cxform().m_[0][0], 1.f);
        EXPECT_FLOAT_EQ(clip->get_cxform().m_[0][1], 0.f);
    }
    EXPECT_EQ(movie.GetAlpha(static_cast<character*>(nullptr)), 0.f);
    EXPECT_FALSE(movie.SetAlpha("missing", 1.f));

    character* panel = movie.Find("panel");
    EXPECT_TRUE(movie.SetColorFilter(panel, 0, 0x11223344u));
    EXPECT_FALSE(movie.SetColorFilter(panel, 1, 0x55667788u)); // a blur has no colour
    EXPECT_FALSE(movie.SetColorFilter(panel, 2, 0u));
    EXPECT_FALSE(movie.SetColorFilter(panel, -1, 0u));
    EXPECT_FALSE(movie.SetColorFilter(clip, 0, 0u)); // no filters
    ASSERT_EQ(panel->get_effect().m_filters.size(), 2u);
    EXPECT_TRUE(panel->has_own_effect());
    EXPECT_EQ(panel->get_effect().m_filters[0].m_color, 0x11223344u);
    EXPECT_NE(panel->get_effect().m_filters[1].m_color, 0x55667788u);
}

TEST_F(RenderFXInputTest, TextsMembersFramesAndCallbacks)
{
    ScreenMovie m = InputMovie();
    m.root.FindChild("Menu")->Text("txtTitle", 10, 10, "Title");
    Load(m);

    EXPECT_STREQ(movie.GetText("txtTitle"), "Title");
    EXPECT_TRUE(movie.SetText("txtTitle", "<b>Go</b>", true));
    EXPECT_STREQ(movie.GetText("txtTitle"), "Go");
    EXPECT_TRUE(movie.FormatText("txtTitle", "%d laps, %s", 3, "wet"));
    EXPECT_STREQ(movie.GetText("txtTitle"), "3 laps, wet");
    EXPECT_TRUE(movie.FormatHTML("txtTitle", "<font color=\"#FFCC00\">%s</font>", "Ann"));
    EXPECT_STREQ(movie.GetText("txtTitle"), "Ann");
    EXPECT_FALSE(movie.SetText("btnPlain", "x", false)); // not a text field
    EXPECT_EQ(movie.GetText("btnPlain"), nullptr);
    EXPECT_FALSE(movie.FormatText("missing", "%d", 1));

    EXPECT_TRUE(movie.SetMember("_root", "RaceMode", "QuickRace"));
    EXPECT_TRUE(movie.SetMember("btnPlain", "count", 7));
    gameswf::as_value v;
    ASSERT_TRUE(movie.GetRoot()->get_variable("RaceMode", &v));
    EXPECT_STREQ(v.to_string().c_str(), "QuickRace");
    ASSERT_TRUE(movie.GetRoot()->get_variable("Menu.btnPlain.count", &v));
    EXPECT_EQ(v.to_number(), 7.0);
    EXPECT_FALSE(movie.SetMember("missing", "x", 1));
    EXPECT_TRUE(movie.SetLocalVariable("btnPlain", "local", gameswf::as_value(2)));
    EXPECT_FALSE(movie.SetLocalVariable("txtTitle", "local", gameswf::as_value(2)));

    // ActionScript methods in the clip's environment, or its parent's.
    const gameswf::as_value label("released");
    EXPECT_TRUE(movie.InvokeASCallback("btnReleased", "gotoAndStop", &label, 1));
    EXPECT_EQ(Frame("btnReleased"), LabelFrame("btnReleased", "released"));
    EXPECT_TRUE(RenderFX::IsPlayStopped(movie.Find("btnReleased")));
    EXPECT_FALSE(movie.InvokeASCallback("btnReleased", "noSuchMethod", nullptr, 0));
    EXPECT_FALSE(movie.InvokeASCallback(static_cast<character*>(nullptr), "play", nullptr, 0));

    EXPECT_EQ(movie.GetFrameCount("btnReleased"), 1 + 4 * 3);
    EXPECT_EQ(movie.GetFrameCount("txtTitle"), 0);
    EXPECT_FALSE(movie.IsAnimOver("btnReleased"));
    EXPECT_TRUE(movie.GotoFrame("btnReleased", 12, false));
    EXPECT_TRUE(movie.IsAnimOver("btnReleased"));
    EXPECT_FALSE(movie.GotoFrame("btnReleased", "nolabel", true));
    EXPECT_TRUE(movie.PlayAnim("btnReleased", "pressed", 0));
    EXPECT_FALSE(RenderFX::IsPlayStopped(movie.Find("btnReleased")));

    const gameswf::display_callback callback = [](gameswf::render_state&, void*) {};
    EXPECT_TRUE(movie.RegisterDisplayCallback("panel", callback, this));
    EXPECT_TRUE(movie.Find("panel")->get_display_callback() == callback);
    EXPECT_FALSE(movie.RegisterDisplayCallback("missing", callback, this));

    // A texture of the game replaces the clip in its place and name.
    const gameswf::smart_ptr<character> old = movie.Find("panel");
    const gameswf::matrix place = old->get_matrix();
    EXPECT_TRUE(movie.SetTexture("panel", nullptr));
    character* bitmap = movie.Find("panel");
    ASSERT_NE(bitmap, nullptr);
    EXPECT_NE(bitmap, old.get_ptr());
    EXPECT_EQ(old->get_parent(), nullptr);
    EXPECT_EQ(bitmap->get_definition()->get_kind(), gameswf::character_def::BITMAP);
    EXPECT_FLOAT_EQ(bitmap->get_matrix().m_[0][2], place.m_[0][2]);
    EXPECT_FALSE(movie.SetTexture("missing", nullptr));
}

TEST_F(RenderFXInputTest, HierarchyTrace)
{
    ScreenMovie m;
    ScreenClip& menu = m.Screen("Menu");
    menu.Text("txtTitle", 0, 0, "Hi");
    menu.Clip("hidden").visible = false;
    std::vector<std::string> lines;
    static std::vector<std::string>* s_lines = nullptr;
    s_lines = &lines;
    gameswf::register_log_callback([](const char* t) { s_lines->push_back(t); });
    Load(m);
    lines.clear();
    movie.TraceHierarchy(nullptr, RenderFX::TRACE_SKIP_INVISIBLE, 0);
    gameswf::register_log_callback(nullptr);
    std::vector<std::string> heads;
    for (const std::string& l : lines)
        heads.push_back(l.substr(0, l.find(" @ 0x")));
    EXPECT_THAT(heads, ElementsAre("Hierarchy:\n", " sprite: '' f=0 PLAY", "    sprite: 'Menu' f=0 STOP",
                                   "       edit: 'txtTitle' text='Hi'"));
}

// The player's failures reach the game log, each once: a failure of a load
// names its movie, a font that cannot be opened names its file.
TEST_F(RenderFXInputTest, PlayerFailuresReachTheGameLogOnceEach)
{
    testsupport::LogCapture log;
    tools::SwfWriter w(8, {0, 9600, 0, 6400}, 30.f);
    std::vector<uint8_t> image = tools::DefineBitsLosslessTag(
        5, 1, 5, 4, 4, std::vector<tools::SwfRgba>(16, tools::SwfRgba{1, 2, 3, 255}));
    image[2] = 9; // a format the player does not decode
    w.Tag(tools::kSwfDefineBitsLossless, image);
    w.ShowFrame();
    folders->WriteAsset("Broken.swf", w.Fws());
    const std::string path = folders->AssetPath("Broken.swf");
    const std::string imageLine =
        "Movie " + path + ": error: bitmap 5: format 9 of 4 x 4 pixels is not decoded";
    for (int load = 0; load < 2; ++load)
        movie.Load(path.c_str(), nullptr);
    EXPECT_EQ(log.Count(kLogTag, imageLine), 1);

    ScreenMovie m;
    m.fontName = "Missing";
    m.Screen("Menu").Text("txtTitle", 0, 0, "Hi");
    Load(m);
    for (int frame = 0; frame < 2; ++frame)
        movie.PreloadGlyphs("Hi", "Missing", 16, false, false, nullptr);
    const std::string fontLine =
        "SWF player: some error opening font '" + folders->AssetPath("Missing.ttf") + "'";
    EXPECT_EQ(log.Count(kLogTag, fontLine), 1);

    // Finalize forgets what was logged; the hook goes with it.
    RenderFX::Finalize();
    EXPECT_EQ(gameswf::get_failure_callback(), nullptr);
    gameswf::log_msg("error: no frame labelled '%s'\n", "show");
    EXPECT_FALSE(log.Contains(kLogTag, "no frame labelled"));
}

// Glyph regions are made ahead of the text that needs them.
TEST_F(RenderFXInputTest, PreloadedGlyphsFillTheAtlasAhead)
{
    testsupport::EglContext egl(64, 64);
    ASSERT_TRUE(egl.Ok());
    gameswf_test::FontFiles files;
    files.Map("Sans", gameswf_test::kDejaVuSans);
    ScreenMovie m;
    m.Screen("Menu").Text("txtTitle", 0, 0, "Hi");
    Load(m);
    gameswf::glyph_texture_cache* atlas = RenderFX::GetDefaultContext()->get_glyph_texture_cache();
    ASSERT_NE(atlas, nullptr);
    const size_t before = atlas->get_used_count();

    EXPECT_TRUE(movie.PreloadGlyphs(static_cast<character*>(nullptr)));
    EXPECT_EQ(atlas->get_used_count(), before + 2); // "H" and "i" at 16 px
    EXPECT_EQ(movie.PreloadGlyphs("iH", "Sans", 16, false, false, nullptr), 2);
    EXPECT_EQ(atlas->get_used_count(), before + 2); // already there

    // A field with a glow: its glowing glyphs too.
    m.root.FindChild("txtTitle")->filters = []
    {
        tools::SwfFilterListWriter f;
        f.Glow({255, 255, 255, 255}, 3.f, 5.f, 1.f, 1);
        return f.Take();
    }();
    Load(m);
    EXPECT_TRUE(movie.PreloadGlyphs(static_cast<character*>(nullptr)));
    EXPECT_EQ(atlas->get_used_count(), before + 4);
    EXPECT_EQ(movie.PreloadGlyphs("Hi", "NoSuchFace", 16, false, false, nullptr), 0);
    EXPECT_EQ(movie.PreloadGlyphs(static_cast<const char*>(nullptr), "Sans", 16, false, false, nullptr), 0);
}

} // namespace
