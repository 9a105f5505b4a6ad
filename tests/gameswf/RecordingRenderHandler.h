// A render handler for the player tests: records every call as a short line
// ("tri ff0000ff 6", "mask begin", "blend 3", ...) and keeps the last matrix
// and colour transform.
#pragma once

#include "gameswf/geometry.h"
#include "gameswf/render_handler.h"

#include <cstdio>
#include <string>
#include <vector>

namespace gameswf_test
{

class RecordingRenderHandler : public gameswf::render_handler
{
public:
    std::vector<std::string> calls;
    gameswf::matrix lastMatrix;
    gameswf::cxform lastCxform;
    gameswf::orientation_mode orientation = gameswf::ORIENTATION_NORMAL;

    static std::string Hex(const gameswf::rgba& c)
    {
        char text[16];
        std::snprintf(text, sizeof(text), "%02x%02x%02x%02x", c.m_r, c.m_g, c.m_b, c.m_a);
        return text;
    }

    // The calls with only the drawing, mask and blend lines (no state setters).
    std::vector<std::string> Drawing() const
    {
        std::vector<std::string> out;
        for (const auto& c : calls)
            if (c.compare(0, 3, "tri") == 0 || c.compare(0, 4, "mask") == 0 ||
                c.compare(0, 5, "blend") == 0 || c.compare(0, 8, "callback") == 0 ||
                c.compare(0, 6, "bitmap") == 0)
                out.push_back(c);
        return out;
    }

    void begin_display(const gameswf::rgba& background, int x, int y, int w, int h, float x0, float x1,
                       float y0, float y1) override
    {
        char text[160];
        std::snprintf(text, sizeof(text), "begin %s %d %d %d %d %.0f %.0f %.0f %.0f", Hex(background).c_str(),
                      x, y, w, h, x0, x1, y0, y1);
        calls.push_back(text);
    }
    void end_display() override { calls.push_back("end"); }
    void set_matrix(const gameswf::matrix& m) override { lastMatrix = m; }
    void set_cxform(const gameswf::cxform& cx) override { lastCxform = cx; }
    void fill_style_disable(int) override {}
    void fill_style_color(int, const gameswf::rgba& color) override
    {
        m_fill = gameswf::transform_color(lastCxform, color);
    }
    void fill_style_bitmap(int, gameswf::bitmap_info*, const gameswf::matrix&, bitmap_wrap_mode) override
    {
        m_fill = gameswf::rgba();
    }
    void line_style_disable() override {}
    void line_style_color(const gameswf::rgba&) override {}
    void line_style_width(float) override {}
    void draw_triangle_list(const float*, int vertex_count) override
    {
        calls.push_back("tri " + Hex(m_fill) + " " + std::to_string(vertex_count));
    }
    void draw_line_strip(const float*, int vertex_count) override
    {
        calls.push_back("line " + std::to_string(vertex_count));
    }
    void draw_bitmap(const gameswf::matrix&, gameswf::bitmap_info*, const gameswf::rect& coords,
                     const gameswf::rect&, const gameswf::rgba& color) override
    {
        char text[96];
        std::snprintf(text, sizeof(text), "bitmap %s %.0f %.0f", Hex(color).c_str(), coords.m_x_min,
                      coords.m_y_max);
        calls.push_back(text);
    }
    void begin_submit_mask() override { calls.push_back("mask begin"); }
    void end_submit_mask() override { calls.push_back("mask end"); }
    void disable_mask() override { calls.push_back("mask off"); }
    void set_blend_mode(int mode) override { calls.push_back("blend " + std::to_string(mode)); }
    void begin_display_callback() override { calls.push_back("callback begin"); }
    void end_display_callback() override { calls.push_back("callback end"); }
    void set_orientation(gameswf::orientation_mode mode) override { orientation = mode; }
    gameswf::orientation_mode get_orientation() const override { return orientation; }
    void flush() override {}

private:
    gameswf::rgba m_fill;
};

} // namespace gameswf_test
