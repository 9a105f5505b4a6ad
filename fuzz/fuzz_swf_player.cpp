// libFuzzer target of the SWF runtime: the input is loaded as a movie and
// played on a player (clips get drawing canvases) for a few frames (frame
// actions, gotos, scripts, timers, loads), displayed through a render
// handler that draws nothing, hit tested, resized, and given mouse presses,
// moves and key strokes (clip events, buttons). Loads read from a folder
// that does not exist.
#include "gameswf/action_interpreter.h"
#include "gameswf/geometry.h"
#include "gameswf/loading/local_path.h"
#include "gameswf/movie_definition.h"
#include "gameswf/player.h"
#include "gameswf/render_handler.h"
#include "gameswf/root.h"

#include <cstddef>
#include <cstdint>

namespace
{
constexpr int kFramesPlayed = 6;
constexpr long kActionsPerRun = 20000; // endless loops stop early: time goes to other inputs

class null_render_handler : public gameswf::render_handler
{
public:
    void begin_display(const gameswf::rgba&, int, int, int, int, float, float, float, float) override {}
    void end_display() override {}
    void set_matrix(const gameswf::matrix&) override {}
    void set_cxform(const gameswf::cxform&) override {}
    void fill_style_disable(int) override {}
    void fill_style_color(int, const gameswf::rgba&) override {}
    void fill_style_bitmap(int, gameswf::bitmap_info*, const gameswf::matrix&, bitmap_wrap_mode) override {}
    void line_style_disable() override {}
    void line_style_color(const gameswf::rgba&) override {}
    void line_style_width(float) override {}
    void draw_triangle_list(const float*, int) override {}
    void draw_line_strip(const float*, int) override {}
    void draw_bitmap(const gameswf::matrix&, gameswf::bitmap_info*, const gameswf::rect&,
                     const gameswf::rect&, const gameswf::rgba&) override
    {
    }
    void begin_submit_mask() override {}
    void end_submit_mask() override {}
    void disable_mask() override {}
    void set_blend_mode(int) override {}
    void begin_display_callback() override {}
    void end_display_callback() override {}
    void set_orientation(gameswf::orientation_mode) override {}
    gameswf::orientation_mode get_orientation() const override { return gameswf::ORIENTATION_NORMAL; }
    void flush() override {}
};

bool accept_every_sprite(gameswf::character*)
{
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    gameswf::smart_ptr<gameswf::movie_definition> movie = gameswf::create_movie_from_memory(data, size);
    if (!movie)
        return 0;
    gameswf::action_interpreter::set_max_actions_per_run(kActionsPerRun);
    static null_render_handler handler;
    gameswf::set_render_handler(&handler);
    gameswf::register_sprite_can_handle_mouse_event_callback(accept_every_sprite);
    gameswf::set_local_sandbox("/nonexistent/fuzz/assets/");
    gameswf::smart_ptr<gameswf::player> player = new gameswf::player(nullptr);
    gameswf::smart_ptr<gameswf::root> root = player->create_root(movie.get_ptr());
    root->advance(0.f, false);
    float frame_time = movie->get_frame_rate() > 0.f ? 1.f / movie->get_frame_rate() : 0.1f;
    for (int i = 0; i < kFramesPlayed; ++i)
    {
        root->advance(frame_time);
        root->display();
        root->get_topmost_mouse_entity(nullptr, 100.f * i, 100.f * i);
        root->notify_mouse_state(10 + 20 * i, 10 + 15 * i, i % 2);
        root->notify_key_event(i % 2 ? 'A' : 37, i % 2 ? 'a' : 0, i % 3 != 2);
        root->set_display_viewport(0, 0, 480 + 10 * i, 320);
    }
    root->get_root_movie()->goto_frame(0);
    return 0;
}
