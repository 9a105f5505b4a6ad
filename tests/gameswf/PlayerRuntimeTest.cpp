// The runtime on generated movies: display lists over gotos forward and back
// keep the instances that persist, the frame clock, the display traversal
// (masks, blend modes, visibility, display callbacks) and hit testing with the
// game's mouse hook.
#include "RuntimeFixtures.h"
#include "ScriptBuilder.h"

#include "gameswf/action_interpreter.h"
#include "gameswf/edit_text_character.h"
#include "gameswf/geometry.h"
#include "gameswf/sprite_instance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace
{
using namespace tools;
using namespace gameswf_test;
using gameswf::character;
using gameswf::sprite_instance;

constexpr SwfRgba kRed{255, 0, 0, 255};
constexpr SwfRgba kGreen{0, 255, 0, 255};
constexpr SwfRgba kBlue{0, 0, 255, 255};
constexpr SwfRect kBox{0, 2000, 0, 2000}; // 100 x 100 pixels

std::vector<uint8_t> EditText(uint16_t id, const std::string& text)
{
    SwfEditText t;
    t.id = id;
    t.bounds = {0, 4000, 0, 400};
    t.hasText = true;
    t.initialText = text;
    return DefineEditTextTag(t);
}

// A clip "clip" (sprite 10, stopped by its frame 0 script) with three frames:
// 0: text "label" at depth 1, red box at depth 2 (x 0), label "start";
// 1: box moved to x 100 px, green box at depth 3;
// 2: text removed, depth 2 replaced by the green box, label "end".
std::vector<uint8_t> TimelineMovie()
{
    SwfWriter w(8, kStage, 10.f);
    w.Tag(kSwfDefineShape3, RectShape(1, kBox, kRed));
    w.Tag(kSwfDefineShape3, RectShape(2, kBox, kGreen));
    w.Tag(kSwfDefineEditText, EditText(3, "hello"));
    Avm1Assembler stop;
    stop.Stop();
    TagList s;
    s.Tag(kSwfFrameLabel, FrameLabelTag("start")).Action(stop);
    s.Tag(kSwfPlaceObject2, Place(1, 3, "label")).Tag(kSwfPlaceObject2, Place(2, 1, "box")).ShowFrame();
    s.Tag(kSwfPlaceObject2, Move(2, 2000, 0)).Tag(kSwfPlaceObject2, Place(3, 2)).ShowFrame();
    SwfPlaceObject replace;
    replace.depth = 2;
    replace.move = true;
    replace.characterId = 2;
    s.Tag(kSwfRemoveObject2, RemoveObject2Tag(1)).Tag(kSwfPlaceObject2, PlaceObjectTag(replace));
    s.Tag(kSwfFrameLabel, FrameLabelTag("end")).ShowFrame();
    w.Tag(kSwfDefineSprite, DefineSpriteTag(10, s.Take(), -1));
    w.Tag(kSwfPlaceObject2, Place(1, 10, "clip"));
    w.ShowFrame();
    return w.Fws();
}

TEST(PlayerRuntimeTest, GotosForwardAndBackKeepPersistingInstances)
{
    PlayedMovie m(TimelineMovie());
    m.root->advance(0.f, false);
    auto* clip = m.Find("clip")->to_sprite();
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->get_play_state(), sprite_instance::STOP);
    // Every instance compared is held, so that no address can be reused by a
    // rebuilt one while the test looks at it.
    gameswf::smart_ptr<character> label = m.Find("clip.label");
    gameswf::smart_ptr<character> box = m.Find("clip.box");
    ASSERT_TRUE(label);
    ASSERT_TRUE(box);
    EXPECT_EQ(clip->get_child_count(), 2);

    clip->goto_frame(1);
    EXPECT_EQ(m.Find("clip.label"), label.get_ptr());
    EXPECT_EQ(m.Find("clip.box"), box.get_ptr());
    EXPECT_FLOAT_EQ(box->get_matrix().m_[0][2], 2000.f);
    EXPECT_EQ(clip->get_child_count(), 3);

    clip->goto_frame(0); // back: the text and the box persist, the box returns to x 0
    EXPECT_EQ(m.Find("clip.label"), label.get_ptr());
    EXPECT_EQ(m.Find("clip.box"), box.get_ptr());
    EXPECT_FLOAT_EQ(box->get_matrix().m_[0][2], 0.f);
    EXPECT_EQ(clip->get_child_count(), 2);

    ASSERT_TRUE(clip->goto_labeled_frame("end")); // forward over frame 1
    EXPECT_EQ(m.Find("clip.label"), nullptr);
    gameswf::smart_ptr<character> replaced = clip->get_display_list().get_at_depth(2);
    ASSERT_TRUE(replaced);
    EXPECT_NE(replaced, box.get_ptr());
    EXPECT_EQ(replaced->get_id(), 2);
    EXPECT_EQ(replaced->get_name(), "box"); // the replacement keeps the name and the moved matrix
    EXPECT_FLOAT_EQ(replaced->get_matrix().m_[0][2], 2000.f);
    EXPECT_EQ(label->get_parent(), nullptr);
    EXPECT_EQ(box->get_parent(), nullptr);

    clip->goto_frame(0); // back from a different character: new instances
    gameswf::smart_ptr<character> rebuilt = m.Find("clip.box");
    ASSERT_TRUE(rebuilt);
    EXPECT_NE(rebuilt, replaced.get_ptr());
    EXPECT_NE(rebuilt, box.get_ptr());
    EXPECT_EQ(rebuilt->get_id(), 1);
    EXPECT_EQ(replaced->get_parent(), nullptr);
    ASSERT_NE(m.Find("clip.label"), nullptr);
    EXPECT_NE(m.Find("clip.label"), label.get_ptr());
    EXPECT_EQ(m.Find("clip.label")->to_edit_text()->get_text(), "hello");
    EXPECT_FALSE(clip->goto_labeled_frame("nowhere"));
}

TEST(PlayerRuntimeTest, ReplaceKeepsTheMatrixTheGameSet)
{
    PlayedMovie m(TimelineMovie());
    m.root->advance(0.f, false);
    auto* clip = m.Find("clip")->to_sprite();
    clip->goto_frame(1);
    gameswf::matrix moved;
    moved.m_[0][2] = 777.f;
    m.Find("clip.box")->set_matrix(moved);
    clip->goto_frame(2);
    character* replaced = clip->get_display_list().get_at_depth(2);
    EXPECT_TRUE(replaced->has_own_matrix());
    EXPECT_FLOAT_EQ(replaced->get_matrix().m_[0][2], 777.f);
}

// Root timeline of 3 frames at 10 fps, each frame script appending its number
// to "log"; a hidden looping sprite appends "h" to "seen" on each of its frames.
std::vector<uint8_t> ClockMovie()
{
    SwfWriter w(8, kStage, 10.f);
    TagList s;
    for (int f = 0; f < 2; ++f)
    {
        Avm1Assembler count;
        count.PushString("_root.seen")
            .PushString("_root.seen")
            .GetVariable()
            .PushString("h")
            .Add2()
            .SetVariable();
        s.Action(count).ShowFrame();
    }
    w.Tag(kSwfDefineSprite, DefineSpriteTag(5, s.Take(), -1));
    SwfPlaceObject hidden;
    hidden.version = 3;
    hidden.depth = 1;
    hidden.characterId = 5;
    hidden.name = "hidden";
    w.Tag(kSwfPlaceObject3, PlaceObjectTag(hidden));
    for (int f = 0; f < 3; ++f)
    {
        Avm1Assembler a;
        a.PushString("log")
            .PushString("log")
            .GetVariable()
            .PushString(std::to_string(f))
            .Add2()
            .SetVariable();
        w.Tag(kSwfDoAction, a.Take());
        w.ShowFrame();
    }
    return w.Fws();
}

TEST(PlayerRuntimeTest, FrameClockPlayStatesAndTheAdvanceFlag)
{
    PlayedMovie m(ClockMovie());
    m.root->advance(10.f, false); // builds frame 1 only; no time passes
    EXPECT_EQ(m.Movie()->get_current_frame(), 0);
    EXPECT_EQ(m.Var("log"), "undefined0");
    m.Find("hidden")->set_visible(false);

    m.root->advance(0.05f);
    EXPECT_EQ(m.Movie()->get_current_frame(), 0);
    m.root->advance(0.06f); // 0.11 s: one frame at 10 fps
    EXPECT_EQ(m.Movie()->get_current_frame(), 1);
    EXPECT_EQ(m.Var("log"), "undefined01");
    m.root->advance(0.2f); // two more: frame 2, then the loop back to frame 0
    EXPECT_EQ(m.Movie()->get_current_frame(), 0);
    EXPECT_EQ(m.Var("log"), "undefined0120");
    // The invisible sprite moved on every step (frames 1, 0, 1), persisting over
    // the root's loop, and ran its scripts.
    EXPECT_EQ(m.Var("seen"), "undefinedhhhh");
    EXPECT_EQ(m.Find("hidden")->to_sprite()->get_current_frame(), 1);

    m.Movie()->set_play_state(sprite_instance::STOP);
    m.root->advance(0.1f);
    EXPECT_EQ(m.Movie()->get_current_frame(), 0);
    EXPECT_EQ(m.Find("hidden")->to_sprite()->get_current_frame(), 0); // children keep their own state
    EXPECT_EQ(m.Var("log"), "undefined0120");
    m.root->advance(5.f); // a stall moves on by a bounded number of frames
    EXPECT_EQ(m.Var("seen"), "undefinedhhhhh" + std::string(gameswf::root::kMaxFrameStepsPerAdvance, 'h'));
}

// depth 1: mask box (clip depth 2), depth 2: red masked, depth 3: green unmasked;
// depth 4: sprite with the blend mode holding a blue box and a nested sprite
// with another blend mode.
std::vector<uint8_t> DisplayMovie(int blendMode)
{
    SwfWriter w(8, kStage, 10.f);
    w.Tag(kSwfSetBackgroundColor, SetBackgroundColorTag({1, 2, 3, 255}));
    w.Tag(kSwfDefineShape3, RectShape(1, kBox, kRed));
    w.Tag(kSwfDefineShape3, RectShape(2, kBox, kGreen));
    w.Tag(kSwfDefineShape3, RectShape(3, kBox, kBlue));
    TagList inner;
    inner.Tag(kSwfPlaceObject2, Place(1, 3)).ShowFrame();
    w.Tag(kSwfDefineSprite, DefineSpriteTag(8, inner.Take(), -1));
    SwfPlaceObject nested;
    nested.version = 3;
    nested.depth = 2;
    nested.characterId = 8;
    nested.blendMode = 4;
    TagList outer;
    outer.Tag(kSwfPlaceObject2, Place(1, 3)).Tag(kSwfPlaceObject3, PlaceObjectTag(nested)).ShowFrame();
    w.Tag(kSwfDefineSprite, DefineSpriteTag(9, outer.Take(), -1));
    w.Tag(kSwfPlaceObject2, Place(1, 1, "mask", 0, 0, 2));
    w.Tag(kSwfPlaceObject2, Place(2, 1));
    w.Tag(kSwfPlaceObject2, Place(3, 2));
    SwfPlaceObject blended;
    blended.version = 3;
    blended.depth = 4;
    blended.characterId = 9;
    blended.name = "blended";
    blended.blendMode = blendMode;
    w.Tag(kSwfPlaceObject3, PlaceObjectTag(blended));
    w.ShowFrame();
    return w.Fws();
}

TEST(PlayerRuntimeTest, DisplayEmitsMasksAndBlendModes)
{
    for (int mode : {3, 4, 13})
    {
        SCOPED_TRACE(mode);
        PlayedMovie m(DisplayMovie(mode));
        m.root->advance(0.f, false);
        m.root->set_display_viewport(10, 20, 960, 640);
        const std::vector<std::string> expected = {"mask begin",
                                                   "tri ff0000ff 6",
                                                   "mask end",
                                                   "tri ff0000ff 6",
                                                   "mask off",
                                                   "tri 00ff00ff 6",
                                                   "blend " + std::to_string(mode),
                                                   "tri 0000ffff 6",
                                                   "tri 0000ffff 6",
                                                   "blend 0"};
        EXPECT_EQ(m.Draw(), expected);
        EXPECT_EQ(m.handler.calls.front(), "begin 010203ff 10 20 960 640 0 9600 0 6400");
        EXPECT_EQ(m.handler.calls.back(), "end");
    }
}

TEST(PlayerRuntimeTest, VisibilityColourTransformsAndDisplayCallbacks)
{
    PlayedMovie m(DisplayMovie(0));
    m.root->advance(0.f, false);
    character* blended = m.Find("blended");
    ASSERT_NE(blended, nullptr);
    gameswf::matrix shift;
    shift.m_[0][2] = 400.f;
    blended->set_matrix(shift);
    gameswf::cxform half;
    half.m_[3][0] = 0.5f;
    blended->set_cxform(half);

    struct Seen
    {
        int calls = 0;
        gameswf::render_state state;
    } seen;
    blended->set_display_callback(
        [](gameswf::render_state& s, void* user)
        {
            auto* out = static_cast<Seen*>(user);
            ++out->calls;
            out->state = s;
        },
        &seen);
    const auto drawn = m.Draw();
    // The clip's boxes at half alpha, the nested sprite's own blend mode, then
    // the callback after the children.
    const std::vector<std::string> tail = {"tri 0000ff7f 6", "blend 4",        "tri 0000ff7f 6",
                                           "blend 0",        "callback begin", "callback end"};
    ASSERT_GE(drawn.size(), tail.size());
    EXPECT_EQ(std::vector<std::string>(drawn.end() - tail.size(), drawn.end()), tail);
    EXPECT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.state.m_character, blended);
    EXPECT_FLOAT_EQ(seen.state.m_matrix.m_[0][2], 400.f);
    EXPECT_FLOAT_EQ(seen.state.m_cxform.m_[3][0], 0.5f);

    blended->set_visible(false);
    const auto hidden = m.Draw();
    EXPECT_EQ(hidden.size(), 6u); // the mask, the masked box and the unmasked box only
    EXPECT_EQ(seen.calls, 1);
}

bool NamedButtonHook(character* clip)
{
    if (std::strstr(clip->get_name().c_str(), "btn") == nullptr)
        return false;
    sprite_instance* s = clip->to_sprite();
    return !s || s->get_enabled();
}

// btnA (depth 1, a box at 0..100 px) under btnB (depth 2, a box at 25..125 px
// masked to 25..75 px), and "plain" at 300 px.
std::vector<uint8_t> ButtonMovie()
{
    SwfWriter w(8, kStage, 10.f);
    w.Tag(kSwfDefineShape3, RectShape(1, kBox, kRed));
    w.Tag(kSwfDefineShape3, RectShape(2, {0, 1000, 0, 2000}, kGreen));
    TagList a;
    a.Tag(kSwfPlaceObject2, Place(1, 1)).ShowFrame();
    w.Tag(kSwfDefineSprite, DefineSpriteTag(10, a.Take(), -1));
    TagList b;
    b.Tag(kSwfPlaceObject2, Place(1, 2, "", 0, 0, 2)).Tag(kSwfPlaceObject2, Place(2, 1)).ShowFrame();
    w.Tag(kSwfDefineSprite, DefineSpriteTag(11, b.Take(), -1));
    w.Tag(kSwfPlaceObject2, Place(1, 10, "btnA"));
    w.Tag(kSwfPlaceObject2, Place(2, 11, "btnB", 500, 0));
    w.Tag(kSwfPlaceObject2, Place(3, 10, "plain", 6000, 0));
    w.ShowFrame();
    return w.Fws();
}

TEST(PlayerRuntimeTest, HitTestsTopmostFirstWithTheMouseHook)
{
    PlayedMovie m(ButtonMovie());
    m.root->advance(0.f, false);
    character* a = m.Find("btnA");
    character* b = m.Find("btnB");
    character* plain = m.Find("plain");
    const auto hit = [&](float px, float py)
    { return m.root->get_topmost_mouse_entity(nullptr, px * 20, py * 20); };

    ScopedHook<gameswf::sprite_can_handle_mouse_event_callback> hook(
        gameswf::get_sprite_can_handle_mouse_event_callback,
        gameswf::register_sprite_can_handle_mouse_event_callback, nullptr);
    EXPECT_EQ(hit(50, 50), nullptr); // no hook: no sprite takes part
    gameswf::register_sprite_can_handle_mouse_event_callback(NamedButtonHook);
    struct Case
    {
        float x, y;
        character* expected;
    };
    const Case cases[] = {
        {10, 50, a},        // btnA alone
        {50, 50, b},        // the overlap inside btnB's mask: the topmost
        {90, 50, a},        // btnB's masked-off part lets btnA through
        {110, 50, nullptr}, // btnB's box outside its mask, beyond btnA
        {310, 50, nullptr}, // not a button
        {10, 150, nullptr}, // outside everything
    };
    for (const Case& c : cases)
        EXPECT_EQ(hit(c.x, c.y), c.expected) << c.x << "," << c.y;

    b->to_sprite()->set_enabled(false);
    EXPECT_EQ(hit(50, 50), a);
    EXPECT_EQ(m.root->get_topmost_mouse_entity(b, 50 * 20, 50 * 20), nullptr);
    b->set_member("enabled", gameswf::as_value(true));
    EXPECT_EQ(m.root->get_topmost_mouse_entity(b, 50 * 20, 50 * 20), b);

    // ActionScript mouse handlers make a clip take part whatever the hook says.
    tools::Avm1Assembler script;
    script.PushString("plain.onPress");
    std::vector<uint8_t> code = script.Take();
    code.pop_back();
    const std::vector<uint8_t> define = {0x9B, 5, 0, 0, 0, 0, 0, 0}; // anonymous, no parameters, empty body
    code.insert(code.end(), define.begin(), define.end());
    code.push_back(0x1D); // SetVariable
    code.push_back(0x00);
    gameswf::action_interpreter::execute(m.Movie(), code.data(), code.size());
    EXPECT_EQ(hit(310, 50), plain);
}

} // namespace

namespace
{
using gameswf_test::ScriptMovie;
using gameswf_test::TraceCapture;
using Lines = std::vector<std::string>;

std::vector<uint8_t> Code(const std::function<void(tools::Avm1Assembler&)>& body)
{
    tools::Avm1Assembler a;
    body(a);
    return a.Take();
}

TEST(PlayerRuntimeTest, DeliveryHoldsTheClipItIsDeliveredTo)
{
    TraceCapture capture;
    // A clip made by script removes itself from its own onEnterFrame: the
    // rest of the handler runs (the clip reads as undefined) and its unload
    // handler, after it left the stage, sees it once more.
    std::vector<uint8_t> script = Code(
        [](tools::Avm1Assembler& a)
        {
            using namespace gameswf_test;
            SetVar(a, "c", Method(V("this"), "createEmptyMovieClip", {S("gone"), N(1)}));
            SetMem(a, V("c"), "onEnterFrame",
                   Fn({},
                      [](tools::Avm1Assembler& b)
                      {
                          Do(b, Method(V("this"), "removeMovieClip"));
                          Trace(b, Add(S("still "), M(V("this"), "_name")));
                      }));
            SetMem(
                a, V("c"), "onUnload",
                Fn({}, [](tools::Avm1Assembler& b) { Trace(b, Add(S("unload "), M(V("this"), "_name"))); }));
            a.Stop();
        });
    {
        PlayedMovie m(ScriptMovie(8, script));
        m.root->advance(0.f, false);
        m.root->advance(0.1f);
        m.root->advance(0.1f);
        EXPECT_EQ(m.Find("gone"), nullptr);
    }
    EXPECT_EQ(capture.traces, (Lines{"still undefined", "unload gone"}));

    // An FSCommand whose receiver drops the whole movie.
    static gameswf::smart_ptr<gameswf::root>* s_holder = nullptr;
    static int s_commands = 0;
    s_commands = 0;
    ScopedHook<gameswf::fscommand_callback> hook(gameswf::get_fscommand_callback,
                                                 gameswf::register_fscommand_callback,
                                                 [](gameswf::character* clip, const char*, const char*)
                                                 {
                                                     ++s_commands;
                                                     *s_holder = nullptr;
                                                     EXPECT_EQ(clip->get_name(), "");
                                                 });
    {
        std::vector<uint8_t> movie = ScriptMovie(
            8, Code([](tools::Avm1Assembler& a) { a.FsCommand("PopMenu", "").PushString("after").Trace(); }));
        gameswf::smart_ptr<gameswf::movie_definition> def =
            gameswf::create_movie_from_memory(movie.data(), movie.size());
        gameswf::smart_ptr<gameswf::root> r = new gameswf::root(def.get_ptr());
        s_holder = &r;
        r.get_ptr()->advance(0.f, false);
        EXPECT_FALSE(r);
        s_holder = nullptr;
    }
    EXPECT_EQ(s_commands, 1);
    EXPECT_EQ(capture.traces.back(), "after");
}

TEST(PlayerRuntimeTest, ADisplayCallbackMayRemoveTheClipItDraws)
{
    PlayedMovie m(DisplayMovie(0));
    m.root->advance(0.f, false);
    gameswf::smart_ptr<character> mask = m.Find("mask");
    ASSERT_TRUE(mask);
    struct Remover
    {
        sprite_instance* parent;
        int depth;
        int calls = 0;
    } remover{m.Movie(), mask->get_depth()};
    // The mask's own drawing ends in a callback that takes it off the stage.
    mask->set_display_callback(
        [](gameswf::render_state& s, void* user)
        {
            auto* r = static_cast<Remover*>(user);
            ++r->calls;
            EXPECT_EQ(s.m_character->get_depth(), r->depth);
            r->parent->remove_child_at(r->depth);
        },
        &remover);
    mask = nullptr; // only the display list holds it now
    const std::vector<std::string> drawn = m.Draw();
    EXPECT_EQ(remover.calls, 1);
    EXPECT_EQ(m.Find("mask"), nullptr);
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn.front(), "mask begin");
    // Without the mask the next frame draws the rest unmasked.
    const std::vector<std::string> next = m.Draw();
    EXPECT_EQ(std::count(next.begin(), next.end(), "mask begin"), 0);
    EXPECT_EQ(remover.calls, 1);
}

TEST(PlayerRuntimeTest, CallDepthIsCapped)
{
    // r() calls itself without end: the calls stop at the cap, the rest of
    // that script is dropped, the next script runs. Also for a function that
    // counts in a register and passes the count on as its argument.
    using Script = std::function<void(tools::Avm1Assembler&)>;
    const std::pair<const char*, Script> cases[] = {
        {"DefineFunction",
         [](tools::Avm1Assembler& a)
         {
             SetVar(a, "n", N(0));
             Function(a, "r", {},
                      [](tools::Avm1Assembler& b)
                      {
                          SetVar(b, "n", Add(V("n"), N(1)));
                          Do(b, Call("r"));
                      });
             Do(a, Call("r"));
             Trace(a, S("not reached"));
         }},
        {"DefineFunction2 with its argument in a register",
         [](tools::Avm1Assembler& a)
         {
             const uint16_t none = tools::kSuppressThis | tools::kSuppressArguments | tools::kSuppressSuper;
             SetVar(a, "n", N(0));
             SetVar(a, "r",
                    Fn2(2, none, {{1, "k"}},
                        [](tools::Avm1Assembler& b)
                        {
                            SetVar(b, "n", Add(Reg(1), N(1)));
                            Do(b, Call("r", {Add(Reg(1), N(1)), N(0)}));
                        }));
             Do(a, Call("r", {N(0)}));
             Trace(a, S("not reached"));
         }},
    };
    for (const auto& [name, script] : cases)
    {
        SCOPED_TRACE(name);
        TraceCapture capture;
        tools::SwfWriter w(8, gameswf_test::kStage, 12.f);
        w.Tag(tools::kSwfDoAction, Code(script));
        w.Tag(tools::kSwfDoAction,
              Code([](tools::Avm1Assembler& a) { a.PushString("n").GetVariable().Trace(); }));
        w.ShowFrame();
        {
            PlayedMovie m(w.Fws());
            m.root->advance(0.f, false);
        }
        EXPECT_EQ(capture.traces, (Lines{std::to_string(gameswf::action_interpreter::kMaxCallDepth)}));
        EXPECT_TRUE(capture.Logged("calls nested deeper than"));
    }
}

TEST(PlayerRuntimeTest, LimitsHitInsideAGetterSetterOrCallStopTheCaller)
{
    // What runs inside a variable or member access or a call (a getter, a
    // setter, a function) and hits a limit or throws stops the script that
    // accessed it before its next action (the trace of what was read), and
    // so does a stack that grows past its cap.
    const ScopedHook<long> limit(&gameswf::action_interpreter::get_max_actions_per_run,
                                 &gameswf::action_interpreter::set_max_actions_per_run, 20000);
    const auto endless = [](Avm1Assembler& b) { b.Label("again").Jump("again"); };
    const auto throws = [](Avm1Assembler& b) { b.PushString("x").Throw(); };
    const auto traces_got = [](Avm1Assembler& b) { Trace(b, S("got")); };
    struct Case
    {
        const char* name;
        std::function<void(Avm1Assembler&)> access; // after o = {} with the property p
        Emit getter, setter;
        const char* logged;
    };
    const Case cases[] = {
        {"getter runs without end", [](Avm1Assembler& a) { Trace(a, V("o.p")); }, Fn({}, endless), Null(),
         "ran more than"},
        {"member getter runs without end", [](Avm1Assembler& a) { Trace(a, M(V("o"), "p")); },
         Fn({}, endless), Null(), "ran more than"},
        {"setter runs without end", [](Avm1Assembler& a) { SetVar(a, "o.p", N(1)); }, Fn({}, traces_got),
         Fn({"v"}, endless), "ran more than"},
        {"function runs without end", [](Avm1Assembler& a) { Do(a, Call("f")); }, Null(), Null(),
         "ran more than"},
        {"getter throws", [](Avm1Assembler& a) { Trace(a, M(V("o"), "p")); }, Fn({}, throws), Null(),
         "uncaught exception"},
        {"stack grows past its cap",
         [](Avm1Assembler& a)
         {
             a.Label("push");
             a.Raw(0x96, std::vector<uint8_t>(30000, 3)); // 30000 undefined values
             a.Jump("push");
         },
         Null(), Null(), "stack overflow"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Avm1Assembler a;
        SetVar(a, "o", Obj({}));
        Do(a, Method(V("o"), "addProperty", {S("p"), c.getter, c.setter}));
        Function(a, "f", {}, endless);
        Trace(a, S("before"));
        c.access(a);
        Trace(a, S("after"));
        TraceCapture capture;
        {
            PlayedMovie m(ScriptMovie(8, a.Take()));
            m.root->advance(0.f, false);
        }
        EXPECT_EQ(capture.traces, (Lines{"before"}));
        EXPECT_TRUE(capture.Logged(c.logged));
    }
}

TEST(PlayerRuntimeTest, NestedRunsOfEveryKindAreCapped)
{
    // A frame that calls itself with ActionCall, and an array that holds
    // itself (its toString joins itself): both stop at the nesting cap.
    TraceCapture capture;
    tools::SwfWriter w(8, gameswf_test::kStage, 12.f);
    w.Tag(tools::kSwfFrameLabel, tools::FrameLabelTag("again"));
    w.Tag(tools::kSwfDoAction, Code([](tools::Avm1Assembler& a) { a.Stop().PushString("again").Call(); }));
    w.Tag(tools::kSwfDoAction, Code(
                                   [](tools::Avm1Assembler& a)
                                   {
                                       using namespace gameswf_test;
                                       SetVar(a, "self", Arr({}));
                                       Do(a, Method(V("self"), "push", {V("self")}));
                                       Trace(a, Op(Un(Add(S(""), V("self")), &tools::Avm1Assembler::TypeOf),
                                                   S("string"), &tools::Avm1Assembler::StrictEquals));
                                   }));
    w.ShowFrame();
    PlayedMovie m(w.Fws());
    m.root->advance(0.f, false);
    EXPECT_TRUE(capture.Logged("runs nested deeper than"));
    EXPECT_EQ(capture.traces, (Lines{"true"}));
}

TEST(PlayerRuntimeTest, QueuedActionsAreCapped)
{
    // Frames 1 and 2 of a clip jump to each other while actions run: every
    // jump queues the other frame's script, until the queue is full.
    TraceCapture capture;
    tools::SwfWriter w(8, gameswf_test::kStage, 12.f);
    TagList s;
    s.Tag(tools::kSwfDoAction,
          Code(
              [](tools::Avm1Assembler& a)
              {
                  a.PushString("_root.runs").PushString("_root.runs").GetVariable().Increment().SetVariable();
                  a.GotoFrame(1);
              }));
    s.ShowFrame();
    s.Tag(tools::kSwfDoAction, Code([](tools::Avm1Assembler& a) { a.GotoFrame(0); }));
    s.ShowFrame();
    w.Tag(tools::kSwfDefineSprite, tools::DefineSpriteTag(5, s.Take(), -1));
    w.Tag(tools::kSwfDoAction,
          Code([](tools::Avm1Assembler& a) { a.PushString("runs").PushInt(0).SetVariable().Stop(); }));
    w.Tag(tools::kSwfPlaceObject2, Place(1, 5, "loop"));
    w.ShowFrame();
    PlayedMovie m(w.Fws());
    m.root->advance(0.f, false);
    EXPECT_TRUE(capture.Logged("too many frame actions queued"));
    const double runs = std::stod(m.Var("runs"));
    EXPECT_GT(runs, 1000.0);
    EXPECT_LE(runs, static_cast<double>(gameswf::root::kMaxQueuedActions));
    // The movie goes on afterwards.
    m.root->advance(0.1f);
    EXPECT_EQ(m.root->get_tick(), 1);
}

TEST(PlayerRuntimeTest, ClipNestingIsCapped)
{
    // Sprite 5 places itself: the tree stops growing at the cap.
    TraceCapture capture;
    tools::SwfWriter w(8, gameswf_test::kStage, 12.f);
    TagList s;
    s.Tag(tools::kSwfPlaceObject2, Place(1, 5, "self")).ShowFrame();
    w.Tag(tools::kSwfDefineSprite, tools::DefineSpriteTag(5, s.Take(), -1));
    w.Tag(tools::kSwfPlaceObject2, Place(1, 5, "self"));
    w.ShowFrame();
    PlayedMovie m(w.Fws());
    m.root->advance(0.f, false);
    m.root->advance(0.1f);
    int depth = 0;
    for (character* c = m.Movie(); c && c->to_sprite() && c->to_sprite()->get_child_count() > 0;
         c = c->to_sprite()->get_child(0))
        ++depth;
    EXPECT_EQ(depth, 64);
    EXPECT_TRUE(capture.Logged("clips nested deeper than 64"));
    m.Draw(); // and it still draws
}

} // namespace
