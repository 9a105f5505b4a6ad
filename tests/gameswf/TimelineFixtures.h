// Timelines for the script tests: a movie's root tags written by a case,
// played from its first frame, with the trace lines it gives while it plays.
#pragma once

#include "RuntimeFixtures.h"
#include "ScriptBuilder.h"

#include "gameswf/action_interpreter.h"

#include <functional>
#include <string>
#include <vector>

namespace gameswf_test
{

inline std::vector<uint8_t> Traced(const std::string& text)
{
    tools::Avm1Assembler a;
    a.PushString(text).Trace();
    return a.Take();
}

inline std::vector<uint8_t> Script(const std::function<void(tools::Avm1Assembler&)>& body)
{
    tools::Avm1Assembler a;
    body(a);
    return a.Take();
}

inline tools::SwfPlaceObject Placement(uint16_t depth, int id, const std::string& name, int x = 0, int y = 0)
{
    tools::SwfPlaceObject p;
    p.depth = depth;
    p.characterId = id;
    p.name = name;
    p.hasMatrix = true;
    p.matrix = Translate(x, y);
    return p;
}

struct TimelineCase
{
    const char* name;
    std::function<void(tools::SwfWriter&)> movie; // the root's tags, ShowFrame included
    std::function<void(PlayedMovie&)> play;       // after the first frame was built
    std::vector<std::string> expected;
    int version = 8;
    int frame_count = -1; // the header's count; -1 counts the frames
};

inline void RunTimeline(const std::vector<TimelineCase>& cases)
{
    for (const TimelineCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        tools::SwfWriter w(c.version, kStage, 10.f);
        c.movie(w);
        TraceCapture capture;
        {
            PlayedMovie m(w.Fws(c.frame_count));
            ASSERT_TRUE(m.root);
            m.root->advance(0.f, false);
            if (c.play)
                c.play(m);
        }
        EXPECT_EQ(capture.traces, c.expected);
    }
}

inline void Step(PlayedMovie& m, int frames = 1)
{
    for (int i = 0; i < frames; ++i)
        m.root->advance(0.1f);
}

inline void RunOn(PlayedMovie& m, const std::function<void(tools::Avm1Assembler&)>& body)
{
    const std::vector<uint8_t> code = Script(body);
    gameswf::action_interpreter::execute(m.Movie(), code.data(), code.size());
}

} // namespace gameswf_test
