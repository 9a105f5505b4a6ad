// The cycle collector: objects that scripts link in cycles go when nothing
// outside holds them, and what a clip, the player or C++ still holds stays.
#include "RuntimeFixtures.h"
#include "ScriptBuilder.h"

#include "gameswf/action_interpreter.h"
#include "gameswf/gc.h"
#include "gameswf/sprite_instance.h"

#include <gtest/gtest.h>

namespace
{
using namespace gameswf_test;
using tools::Avm1Assembler;

// Each run makes 100 objects in cycles (o.self = o, and a closure g kept in
// the activation of the call that made it: the object, f, g, the activation
// and its arguments) and keeps the last one in "kept".
std::vector<uint8_t> CycleScript()
{
    Avm1Assembler a;
    SetVar(a, "i", N(0));
    a.Label("loop");
    SetVar(a, "o", Obj({{"n", V("i")}}));
    SetMem(a, V("o"), "self", V("o"));
    SetMem(a, V("o"), "f",
           Fn({},
              [](Avm1Assembler& b)
              {
                  Local(b, "g", Fn({}, [](Avm1Assembler& c) { Return(c, V("g")); }));
                  Return(b, V("g"));
              }));
    SetMem(a, V("o"), "g", Method(V("o"), "f"));
    SetVar(a, "kept", V("o"));
    SetVar(a, "i", Add(V("i"), N(1)));
    Op(V("i"), N(100), &Avm1Assembler::Less2)(a);
    a.If("loop");
    return a.Take();
}

TEST(CollectorTest, CyclesGoAndHeldObjectsStay)
{
    const int before = gameswf::get_tracked_object_count();
    {
        PlayedMovie m(ScriptMovie(8, CycleScript()));
        m.root->advance(0.f, false);
        const int with_cycles = gameswf::get_tracked_object_count();
        EXPECT_GT(with_cycles - before, 300);
        const int freed = gameswf::collect_garbage();
        EXPECT_GE(freed, 99 * 5); // everything but what the kept object reaches
        // What the root clip holds is still there and works.
        TraceCapture capture;
        Avm1Assembler read;
        Trace(read,
              Join({M(V("kept"), "n"), Op(M(V("kept"), "self"), V("kept"), &Avm1Assembler::StrictEquals),
                    Op(Method(V("kept"), "g"), M(V("kept"), "g"), &Avm1Assembler::StrictEquals),
                    Method(V("Math"), "max", {N(1), N(2)})}));
        const std::vector<uint8_t> code = read.Take();
        gameswf::action_interpreter::execute(m.Movie(), code.data(), code.size());
        EXPECT_EQ(capture.traces, (std::vector<std::string>{"99,true,true,2"}));
        // An object only C++ holds stays too.
        gameswf::as_value held;
        ASSERT_TRUE(m.Movie()->get_local("kept", &held));
        gameswf::smart_ptr<gameswf::as_object> outside = held.to_object();
        m.Movie()->set_local("kept", gameswf::as_value());
        gameswf::collect_garbage();
        gameswf::as_value n;
        ASSERT_TRUE(outside->get_member("n", &n));
        EXPECT_EQ(n.to_string(), "99");
        outside = nullptr;
    }
    // The player's world goes with its root.
    EXPECT_EQ(gameswf::get_tracked_object_count(), before);
}

TEST(CollectorTest, APlayingMovieCollectsBetweenFrames)
{
    // A looping movie making cycles on every frame stays within bounds.
    tools::SwfWriter w(8, kStage, 10.f);
    w.Tag(tools::kSwfDoAction, CycleScript());
    w.ShowFrame();
    w.ShowFrame();
    PlayedMovie m(w.Fws());
    m.root->advance(0.f, false);
    int highest = 0;
    for (int frame = 0; frame < 100; ++frame) // 500 objects a frame: 50000 without collections
    {
        m.root->advance(0.1f);
        highest = std::max(highest, gameswf::get_tracked_object_count());
    }
    EXPECT_LT(highest, 2 * gameswf::root::kCollectAfterObjects);
}

} // namespace
