// One frame of a generated menu movie (100 button clips of a plate and a
// bitmap badge, 20 device-font text fields) drawn by the SWF player's OpenGL
// ES back end into a headless 480 x 320 pbuffer, with text buffering and
// render caching on (as the HUD plays) and off. Reports the GL draw calls of
// a frame next to the runs of draws that share texture, wrap and blend mode
// (the fewest draw calls the batching can reach: the goal is equal), and the
// frame's time.
//
// With the test support built, a second case plays the game itself on the
// demo data at the phone's 800 x 480: through the title and the main menu's
// quick-race button to the quick-race screen, whose demo car turns on its
// garage backdrop; then one host render call per iteration. Reports frames
// per second and the game's own time per frame apart from the rasterisation
// (wall and thread CPU time of the render call; the glFinish after it is the
// driver's).
#include "MenuMovieWriter.h"
#include "support/EglContext.h"

#include "Menu/render_handler_irrlicht.h"
#include "gameswf/bitmap_info.h"
#include "gameswf/font_file_lookup.h"
#include "gameswf/movie_definition.h"
#include "gameswf/player.h"
#include "gameswf/player_context.h"
#include "gameswf/render_cache.h"
#include "gameswf/root.h"

#include <GLES/gl.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#ifdef TARMIQ_MAKE_DEMO_DATA
#include "GameFrameBench.h"

#include "Menu/CarRenderingMenu.h"
#include "Menu/MenuFX.h"
#include "Menu/frontend/QR_MainMenu.h"
#include "app/AppShell.h"
#include "game/Game.h"
#include "game/gxGameState.h"

#include <chrono>
#include <string>
#include <thread>
#endif

namespace
{

constexpr int kWidth = 480, kHeight = 320;

bool DejaVu(const char*, bool, bool, char* out, int size)
{
    std::snprintf(out, static_cast<size_t>(size), "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    return true;
}

// Passes everything on to the back end and counts the runs of draws with the
// same texture, wrap and blend mode (a mask boundary ends a run too).
class RunCounter : public gameswf::render_handler
{
public:
    explicit RunCounter(render_handler_irrlicht* target) : m_target(target) {}

    gameswf::bitmap_info* create_bitmap_info_empty() override { return m_target->create_bitmap_info_empty(); }
    gameswf::bitmap_info* create_bitmap_info_alpha(int w, int h, const uint8_t* d) override
    {
        return m_target->create_bitmap_info_alpha(w, h, d);
    }
    gameswf::bitmap_info* create_bitmap_info_rgb(const gameswf::image& im) override
    {
        return m_target->create_bitmap_info_rgb(im);
    }
    gameswf::bitmap_info* create_bitmap_info_rgba(const gameswf::image& im) override
    {
        return m_target->create_bitmap_info_rgba(im);
    }
    gameswf::bitmap_info* create_bitmap_info_native(int w, int h, gameswf::array<uint8_t>& d) override
    {
        return m_target->create_bitmap_info_native(w, h, d);
    }
    void begin_display(const gameswf::rgba& bg, int x, int y, int w, int h, float x0, float x1, float y0,
                       float y1) override
    {
        m_key = Key{};
        m_key.valid = false;
        m_target->begin_display(bg, x, y, w, h, x0, x1, y0, y1);
    }
    void end_display() override { m_target->end_display(); }
    void set_blend_mode(int mode) override
    {
        m_blend = mode == 3 || mode == 4 || mode == 13 ? mode : 0;
        m_target->set_blend_mode(mode);
    }
    void set_context(gameswf::player_context* c) override { m_target->set_context(c); }
    void set_render_cache(gameswf::render_cache* c) override { m_target->set_render_cache(c); }
    void set_matrix(const gameswf::matrix& m) override { m_target->set_matrix(m); }
    void set_cxform(const gameswf::cxform& cx) override { m_target->set_cxform(cx); }
    using gameswf::render_handler::draw_triangle_list;
    void draw_triangle_list(const float* c, int n, const uint16_t* i, int count) override
    {
        Use(m_fill, m_fill_repeat);
        m_target->draw_triangle_list(c, n, i, count);
    }
    void draw_line_strip(const float* c, int n) override
    {
        if (n == 5)
            m_key.valid = false, ++runs; // a line strip draws at once
        m_target->draw_line_strip(c, n);
    }
    void draw(gameswf::render_cache* cache) override
    {
        for (const auto& e : cache->get_entries())
            Use(e.m_texture.get_ptr(), e.m_repeat);
        m_target->draw(cache);
    }
    void fill_style_disable(int i) override { m_target->fill_style_disable(i); }
    void fill_style_color(int i, const gameswf::rgba& c) override
    {
        if (i == 0)
            m_fill = nullptr, m_fill_repeat = false;
        m_target->fill_style_color(i, c);
    }
    void fill_style_bitmap(int i, gameswf::bitmap_info* b, const gameswf::matrix& m, bitmap_wrap_mode w) override
    {
        if (i == 0)
            m_fill = b, m_fill_repeat = w == WRAP_REPEAT;
        m_target->fill_style_bitmap(i, b, m, w);
    }
    void line_style_disable() override { m_target->line_style_disable(); }
    void line_style_color(const gameswf::rgba& c) override { m_target->line_style_color(c); }
    void line_style_width(float w) override { m_target->line_style_width(w); }
    void draw_bitmap(const gameswf::matrix& m, gameswf::bitmap_info* b, const gameswf::rect& c,
                     const gameswf::rect& uv, const gameswf::rgba& color) override
    {
        Use(b, false);
        m_target->draw_bitmap(m, b, c, uv, color);
    }
    void begin_submit_mask() override { Break(), m_target->begin_submit_mask(); }
    void end_submit_mask() override { Break(), m_target->end_submit_mask(); }
    void disable_mask() override { Break(), m_target->disable_mask(); }
    void flush() override { m_target->flush(); }
    void set_orientation(gameswf::orientation_mode m) override { m_target->set_orientation(m); }
    gameswf::orientation_mode get_orientation() const override { return m_target->get_orientation(); }
    void begin_display_callback() override { Break(), m_target->begin_display_callback(); }
    void end_display_callback() override { m_target->end_display_callback(); }

    int runs = 0;

private:
    struct Key
    {
        const void* texture = nullptr;
        bool repeat = false;
        int blend = 0;
        bool valid = false;
    };
    void Use(const void* texture, bool repeat)
    {
        const Key k{texture, texture && repeat, m_blend, true};
        if (!m_key.valid || k.texture != m_key.texture || k.repeat != m_key.repeat || k.blend != m_key.blend)
            ++runs;
        m_key = k;
    }
    void Break() { m_key.valid = false; }

    render_handler_irrlicht* m_target;
    Key m_key;
    const void* m_fill = nullptr;
    bool m_fill_repeat = false;
    int m_blend = 0;
};

struct MenuScene
{
    testsupport::EglContext gl{kWidth, kHeight};
    render_handler_irrlicht back_end{nullptr};
    RunCounter counter{&back_end};
    std::unique_ptr<gameswf::player_context> context;
    gameswf::smart_ptr<gameswf::player> player;
    gameswf::smart_ptr<gameswf::movie_definition> movie;
    gameswf::smart_ptr<gameswf::root> root;

    MenuScene()
    {
        if (!gl.Ok())
            return;
        gameswf::set_render_handler(&counter);
        gameswf::register_fontfile_callback(&DejaVu);
        context = std::make_unique<gameswf::player_context>(gameswf::glyph_cache_size{512, 256, true},
                                                            gameswf::glyph_cache_size{});
        player = new gameswf::player(context.get());
        tools::MenuMovie spec;
        spec.clips = 100;
        spec.textFields = 20;
        const std::vector<uint8_t> swf = tools::WriteMenuMovie(spec);
        movie = gameswf::create_movie_from_memory(swf.data(), swf.size());
        root = player->create_root(movie.get_ptr());
        root->set_display_viewport(0, 0, kWidth, kHeight);
        root->advance(0.f, false);
    }
    ~MenuScene()
    {
        root = nullptr;
        movie = nullptr;
        player = nullptr;
        context.reset();
        gameswf::register_fontfile_callback(nullptr);
        gameswf::set_render_handler(nullptr);
    }
};

void Frame(benchmark::State& state, bool buffered_and_cached)
{
    static MenuScene scene;
    if (!scene.root)
    {
        state.SkipWithError("no headless EGL context or no movie");
        return;
    }
    scene.root->set_text_buffering(buffered_and_cached);
    scene.player->set_render_caching(buffered_and_cached);
    scene.root->display(); // glyphs rasterised, textures uploaded, caches recorded
    glFinish();
    int draw_calls = 0, runs = 0, frames = 0;
    for (auto _ : state)
    {
        scene.back_end.reset_statistics();
        scene.counter.runs = 0;
        scene.root->display();
        glFinish();
        draw_calls += scene.back_end.get_statistics().draw_calls;
        runs += scene.counter.runs;
        ++frames;
    }
    if (frames)
    {
        state.counters["draw_calls"] = static_cast<double>(draw_calls) / frames;
        state.counters["runs"] = static_cast<double>(runs) / frames;
    }
}

void BM_MenuFrameBufferedCached(benchmark::State& state)
{
    Frame(state, true);
}
void BM_MenuFramePlain(benchmark::State& state)
{
    Frame(state, false);
}
BENCHMARK(BM_MenuFrameBufferedCached)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MenuFramePlain)->Unit(benchmark::kMicrosecond);

#ifdef TARMIQ_MAKE_DEMO_DATA
constexpr int kPhoneWidth = 800, kPhoneHeight = 480;
constexpr int kMaxRoadFrames = 3000;                       // host render calls to reach the car
constexpr int kSettleFrames = 30;                          // the screen's fade in, the car's first turns
constexpr auto kHostFrame = std::chrono::milliseconds(16); // the host's pace on the way there

bool TopIsMenu()
{
    const gxGameState* s = g_pMainGameClass ? g_pMainGameClass->CurrentState() : nullptr;
    return s && s->isKindOf(STATE_KIND_MENU);
}

// The way to the quick-race screen with its car loaded, as a player takes it;
// an empty answer when the car is shown, else what stopped it.
std::string PlayToTheCarScreen()
{
    bool tapped = false, pushed = false;
    for (int f = 0; f < kMaxRoadFrames; ++f)
    {
        Game* game = g_pMainGameClass;
        if (!game)
            return "no game";
        if (game->CurrentState() == game->m_pErrorState)
            return "the game went to its error state";
        MenuFX* menus = game->m_pMainMenuFX;
        MenuFX::State* top = menus ? menus->GetCurrentState() : nullptr;
        if (TopIsMenu() && top && dynamic_cast<QR_MainMenu*>(top))
        {
            if (CarRenderingMenu::s_pRenderCars && !CarRenderingMenu::DoesCarRequireLoading(0))
            {
                for (int settle = 0; settle < kSettleFrames; ++settle)
                    appUpdate();
                return "";
            }
        }
        else if (TopIsMenu() && top && !pushed)
        {
            menus->OnFSCommand("PushMenu", "QR_MainMenu"); // the main menu's quick-race button
            pushed = true;
        }
        else if (TopIsMenu() && !top && !tapped)
        {
            // The title: a touch opens the front end.
            appOnTouch(1, kPhoneWidth / 2, kPhoneHeight / 2, 0);
            appOnTouch(0, kPhoneWidth / 2, kPhoneHeight / 2, 0);
            tapped = true;
        }
        appUpdate();
        std::this_thread::sleep_for(kHostFrame);
    }
    return "the quick-race screen's car was not shown";
}

void BM_CarScreenFrame800x480(benchmark::State& state)
{
    static testsupport::EglContext egl(kPhoneWidth, kPhoneHeight);
    static testsupport::TempFolders folders;
    if (!egl.Ok())
    {
        state.SkipWithError("no headless EGL context");
        return;
    }
    // The SWF player's hooks are the game's from here on.
    gameswf::register_fontfile_callback(nullptr);
    gameswf::set_render_handler(nullptr);
    std::string stopped = bench::StartDemoGame(folders, kPhoneWidth, kPhoneHeight);
    if (!stopped.empty())
    {
        state.SkipWithError(stopped.c_str());
        return;
    }
    stopped = PlayToTheCarScreen();
    if (!stopped.empty())
    {
        state.SkipWithError(stopped.c_str());
        return;
    }
    glFinish();

    const bench::FrameTimes times = bench::TimeFrames(state);
    const MenuFX* menus = g_pMainGameClass ? g_pMainGameClass->m_pMainMenuFX : nullptr;
    if (!menus || !dynamic_cast<QR_MainMenu*>(menus->GetCurrentState()))
        state.SkipWithError("the quick-race screen was left during the timed frames");
    bench::ReportFrameTimes(state, times);
    // The game stays started: its destruction ends the process (as the host's quit does).
}
// Last: it hands the SWF player's hooks to the game for good.
BENCHMARK(BM_CarScreenFrame800x480)->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);
#endif

} // namespace

BENCHMARK_MAIN();
