// Small builders for the runtime tests: rectangle shapes, placements, DoAction
// tags, and a movie played as a root with the recording render handler.
#pragma once

#include "Avm1Assembler.h"
#include "RecordingRenderHandler.h"
#include "SwfWriter.h"

#include "gameswf/movie_definition.h"
#include "gameswf/player.h"
#include "gameswf/root.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace gameswf_test
{

constexpr tools::SwfRect kStage{0, 9600, 0, 6400}; // 480 x 320 pixels

// DefineShape3 of one solid rectangle.
inline std::vector<uint8_t> RectShape(uint16_t id, const tools::SwfRect& r, tools::SwfRgba color)
{
    tools::SwfShapeBuilder b;
    tools::SwfFillStyle fill;
    fill.color = color;
    b.fills.push_back(fill);
    b.Rectangle(r, 1);
    return b.DefineShape(id, 3);
}

inline tools::SwfMatrix Translate(int x, int y)
{
    tools::SwfMatrix m;
    m.translateX = x;
    m.translateY = y;
    return m;
}

inline std::vector<uint8_t> Place(uint16_t depth, int id, const std::string& name = "", int x = 0, int y = 0,
                                  int clipDepth = -1)
{
    tools::SwfPlaceObject p;
    p.depth = depth;
    p.characterId = id;
    p.name = name;
    p.hasMatrix = true;
    p.matrix = Translate(x, y);
    p.clipDepth = clipDepth;
    return tools::PlaceObjectTag(p);
}

inline std::vector<uint8_t> Move(uint16_t depth, int x, int y)
{
    tools::SwfPlaceObject p;
    p.depth = depth;
    p.move = true;
    p.hasMatrix = true;
    p.matrix = Translate(x, y);
    return tools::PlaceObjectTag(p);
}

// Tags of a sprite body: code and body pairs written as tags.
class TagList
{
public:
    TagList& Tag(int code, const std::vector<uint8_t>& body)
    {
        tools::WriteTag(m_out, code, body);
        return *this;
    }
    TagList& ShowFrame() { return Tag(tools::kSwfShowFrame, {}); }
    TagList& Action(tools::Avm1Assembler& a) { return Tag(tools::kSwfDoAction, a.Take()); }
    std::vector<uint8_t> Take() { return m_out.Take(); }

private:
    tools::SwfBitWriter m_out;
};

// A loaded movie played as a root drawing into a recording handler.
struct PlayedMovie
{
    gameswf::smart_ptr<gameswf::movie_definition> movie;
    gameswf::smart_ptr<gameswf::root> root;
    RecordingRenderHandler handler;

    explicit PlayedMovie(const std::vector<uint8_t>& swf) : previous_handler(gameswf::get_render_handler())
    {
        movie = gameswf::create_movie_from_memory(swf.data(), swf.size());
        EXPECT_TRUE(movie);
        if (movie)
            root = new gameswf::root(movie.get_ptr());
        gameswf::set_render_handler(&handler);
    }
    ~PlayedMovie()
    {
        root = nullptr;
        player = nullptr;
        gameswf::set_render_handler(previous_handler);
    }
    // Plays the root on a player of no context (clips get drawing canvases).
    void UsePlayer()
    {
        player = new gameswf::player(nullptr);
        if (root)
            root->set_player(player.get_ptr());
    }
    gameswf::smart_ptr<gameswf::player> player;
    PlayedMovie(const PlayedMovie&) = delete;
    PlayedMovie& operator=(const PlayedMovie&) = delete;
    gameswf::render_handler* previous_handler;

    gameswf::sprite_instance* Movie() const { return root->get_root_movie(); }
    gameswf::character* Find(const char* path) const { return root->find_target(path); }
    std::string Var(const char* name) const
    {
        gameswf::as_value v;
        Movie()->get_local(name, &v);
        return v.to_string();
    }
    std::vector<std::string> Draw()
    {
        handler.calls.clear();
        root->display();
        return handler.Drawing();
    }
};

// Collects the movies' trace output and the player's log lines while in scope;
// the hooks it replaced are registered again when it goes.
class TraceCapture
{
public:
    TraceCapture()
        : m_previous(s_current), m_previousTrace(gameswf::get_trace_callback()),
          m_previousLog(gameswf::get_log_callback())
    {
        s_current = this;
        gameswf::register_trace_callback(&TraceCapture::OnTrace);
        gameswf::register_log_callback(&TraceCapture::OnLog);
    }
    ~TraceCapture()
    {
        gameswf::register_trace_callback(m_previousTrace);
        gameswf::register_log_callback(m_previousLog);
        s_current = m_previous;
    }
    TraceCapture(const TraceCapture&) = delete;
    TraceCapture& operator=(const TraceCapture&) = delete;

    std::vector<std::string> traces;
    std::vector<std::string> log;
    bool Logged(const std::string& text) const
    {
        for (const std::string& line : log)
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }

private:
    static void OnTrace(const char* text) { s_current->traces.emplace_back(text); }
    static void OnLog(const char* text) { s_current->log.emplace_back(text); }

    inline static TraceCapture* s_current = nullptr;
    TraceCapture* m_previous;
    gameswf::trace_callback m_previousTrace;
    gameswf::log_callback m_previousLog;
};

// Registers a global hook of the player for one scope and restores the one it
// replaced.
template <class Hook> class ScopedHook
{
public:
    ScopedHook(Hook (*get)(), void (*set)(Hook), Hook hook) : m_set(set), m_previous(get()) { m_set(hook); }
    ~ScopedHook() { m_set(m_previous); }
    ScopedHook(const ScopedHook&) = delete;
    ScopedHook& operator=(const ScopedHook&) = delete;

private:
    void (*m_set)(Hook);
    Hook m_previous;
};

// A movie of the given SWF version whose first frame runs script (after
// whatever definitions and placements extra writes first), stopped there.
inline std::vector<uint8_t> ScriptMovie(int version, const std::vector<uint8_t>& script,
                                        const std::function<void(tools::SwfWriter&)>& extra = {})
{
    tools::SwfWriter w(version, kStage, 12.f);
    if (extra)
        extra(w);
    w.Tag(tools::kSwfDoAction, script);
    w.ShowFrame();
    return w.Fws();
}

// The trace lines of a script run as the first frame of a movie of a version.
inline std::vector<std::string> RunScript(int version, tools::Avm1Assembler& script,
                                          const std::function<void(tools::SwfWriter&)>& extra = {})
{
    TraceCapture capture;
    {
        PlayedMovie m(ScriptMovie(version, script.Take(), extra));
        if (m.root)
            m.root->advance(0.f, false);
    }
    return capture.traces;
}

} // namespace gameswf_test
