// The display of an edit-text field (declared in edit_text_character.h): text
// buffering, border and background, the text passes of its filters, render
// caching, the movie's own glyph outlines where no device font has a glyph,
// the caret and the display callback.
#include "gameswf/edit_text_character.h"

#include "gameswf/geometry.h"
#include "gameswf/glyph_source.h"
#include "gameswf/player.h"
#include "gameswf/render_handler.h"
#include "gameswf/root.h"
#include "gameswf/shape_character.h"

#include <cmath>

namespace gameswf
{

namespace
{
constexpr float kCaretWidth = 40.f;  // twips
constexpr float kBorderWidth = 20.f; // twips
constexpr float kGlowStrengthDivisor = 10.f;

rgba color_of(uint32_t argb)
{
    rgba c;
    c.m_a = static_cast<uint8_t>(argb >> 24);
    c.m_r = static_cast<uint8_t>(argb >> 16);
    c.m_g = static_cast<uint8_t>(argb >> 8);
    c.m_b = static_cast<uint8_t>(argb);
    return c;
}

uint8_t to_byte(float v)
{
    if (!(v > 0.f))
        return 0;
    return v >= 255.f ? 255 : static_cast<uint8_t>(v);
}

// Blur values are truncated to whole pixels.
int whole(float v)
{
    if (!std::isfinite(v))
        return 0;
    if (v > 255.f)
        return 255;
    if (v < -255.f)
        return -255;
    return static_cast<int>(v);
}

matrix translation(float x, float y)
{
    matrix m;
    m.m_[0][2] = x;
    m.m_[1][2] = y;
    return m;
}
} // namespace

const array<filter>& edit_text_character::get_text_filters() const
{
    if (!get_effect().m_filters.empty())
        return get_effect().m_filters;
    for (const character* c = get_parent(); c; c = c->get_parent())
        if (!c->get_effect().m_filters.empty())
            return c->get_effect().m_filters;
    return effect::identity.m_filters;
}

void edit_text_character::display(display_context& context)
{
    if (!get_visible() || !context.m_handler)
        return;
    update_from_variable();
    root* r = get_root();
    if (r && r->get_text_buffering() && !r->is_flushing_text())
    {
        r->buffer_text(this);
        return;
    }
    draw_text(*context.m_handler);
}

void edit_text_character::draw_border(render_handler& handler, const matrix& world, const cxform& cx)
{
    const rect& b = m_text_def->get_bound();
    handler.set_matrix(world);
    handler.set_cxform(cx);
    rgba background; // white
    handler.fill_style_color(0, background);
    const float quad[12] = {b.m_x_min, b.m_y_min, b.m_x_max, b.m_y_min, b.m_x_min, b.m_y_max,
                            b.m_x_max, b.m_y_min, b.m_x_max, b.m_y_max, b.m_x_min, b.m_y_max};
    handler.draw_triangle_list(quad, 6, nullptr, 0);
    handler.fill_style_disable(0);
    rgba black;
    black.m_r = black.m_g = black.m_b = 0;
    handler.line_style_color(black);
    handler.line_style_width(kBorderWidth);
    const float outline[10] = {b.m_x_min, b.m_y_min, b.m_x_max, b.m_y_min, b.m_x_max,
                               b.m_y_max, b.m_x_min, b.m_y_max, b.m_x_min, b.m_y_min};
    handler.draw_line_strip(outline, 5);
    handler.line_style_disable();
}

void edit_text_character::draw_pass(render_handler& handler, const matrix& field_world, const cxform& cx,
                                    const rgba* color, const filter_info& filter, float dx, float dy)
{
    root* r = get_root();
    glyph_source* source = r ? r->get_glyph_source() : nullptr;
    if (!source || m_glyphs.empty())
        return;
    matrix world = field_world;
    if (dx != 0.f || dy != 0.f)
        world = concatenate(translation(dx * kTwipsPerPixel, dy * kTwipsPerPixel), world);
    const font* f = m_text_def->get_font();
    glyph_request request;
    request.font_name = &get_font_name();
    request.movie_font = f;
    request.filter = filter;
    for (const text_glyph& g : m_glyphs)
    {
        request.code = g.m_code;
        request.size = g.m_size;
        request.bold = g.m_bold || (f && f->is_bold());
        request.italic = g.m_italic || (f && f->is_italic());
        glyph_image image;
        if (!source->get_glyph(request, &image))
            continue;
        rgba c = transform_color(cx, g.m_color);
        if (color)
        {
            c.m_a = static_cast<uint8_t>(color->m_a * c.m_a / 255);
            c.m_r = color->m_r;
            c.m_g = color->m_g;
            c.m_b = color->m_b;
        }
        if (image.bitmap)
        {
            rect coords = image.bounds;
            coords.m_x_min += g.m_x;
            coords.m_x_max += g.m_x;
            coords.m_y_min += g.m_y;
            coords.m_y_max += g.m_y;
            handler.draw_bitmap(world, image.bitmap, coords, image.uv, c);
        }
        else if (image.shape)
        {
            // The movie's own outline, in font units from the pen.
            matrix glyph = translation(g.m_x, g.m_y);
            glyph.m_[0][0] = glyph.m_[1][1] = image.shape_scale;
            shape_character::draw_glyph(handler, concatenate(world, glyph), *image.shape, c);
        }
    }
}

void edit_text_character::show_cursor(render_handler& handler)
{
    const rect& b = m_text_def->get_bound();
    float x = b.m_x_min + m_text_def->get_left_margin() + m_text_def->get_indent();
    float baseline = b.m_y_min + m_text_def->get_text_height() * kDefaultAscent;
    if (!m_glyphs.empty())
    {
        const text_glyph& last = m_glyphs.back();
        x = last.m_x + last.m_advance;
        baseline = last.m_y;
    }
    const float height = m_text_def->get_text_height();
    const float top = baseline - height * kDefaultAscent;
    handler.set_matrix(get_world_matrix());
    rgba red;
    red.m_g = red.m_b = 0;
    handler.line_style_color(red);
    handler.line_style_width(kCaretWidth);
    const float caret[4] = {x, top, x, top + height};
    handler.draw_line_strip(caret, 2);
    handler.line_style_disable();
}

void edit_text_character::draw_text(render_handler& handler)
{
    if (!m_layout_valid)
        layout();
    const matrix world = get_world_matrix();
    const cxform cx = get_world_cxform();
    if (m_text_def->border())
        draw_border(handler, world, cx);
    root* r = get_root();
    player* p = r ? r->get_player() : nullptr;
    const bool caching = p && p->get_render_caching();
    bool replayed = false;
    if (caching)
    {
        if (m_render_cache.is_valid(this))
        {
            handler.draw(&m_render_cache);
            replayed = true;
        }
        else
            handler.set_render_cache(&m_render_cache);
    }
    if (!replayed)
    {
        draw_passes(handler, world, cx);
        if (caching)
            handler.set_render_cache(nullptr);
    }
    if (m_cursor_visible)
        show_cursor(handler);
    do_display_callback(handler);
}

void edit_text_character::draw_text_into(render_handler& handler, const matrix& world, const cxform& cx)
{
    update_from_variable();
    if (!m_layout_valid)
        layout();
    if (m_text_def->border())
        draw_border(handler, world, cx);
    draw_passes(handler, world, cx);
}

void edit_text_character::draw_passes(render_handler& handler, const matrix& world, const cxform& cx)
{
    // The filters become passes under the text, the last one first.
    bool blurred = false;
    const array<filter>& filters = get_text_filters();
    for (size_t i = filters.size(); i-- > 0;)
    {
        const filter& f = filters[i];
        const int bx = whole(f.m_blur_x), by = whole(f.m_blur_y);
        filter_info glyph_filter;
        switch (f.m_type)
        {
        case filter::GLOW:
        {
            rgba color = color_of(f.m_color);
            const float strength = std::isfinite(f.m_strength) ? std::floor(f.m_strength) : 0.f;
            color.m_a = to_byte(color.m_a * strength / kGlowStrengthDivisor);
            if (!color.m_a)
                break;
            glyph_filter.m_glow = to_byte(static_cast<float>(bx > by ? bx : by));
            draw_pass(handler, world, cx, &color, glyph_filter, static_cast<float>(-bx),
                      static_cast<float>(-by));
            break;
        }
        case filter::DROP_SHADOW:
        {
            const rgba color = color_of(f.m_color);
            glyph_filter.m_blur_x = to_byte(static_cast<float>(bx));
            glyph_filter.m_blur_y = to_byte(static_cast<float>(by));
            const float distance = std::isfinite(f.m_distance) ? f.m_distance : 0.f;
            const float angle = std::isfinite(f.m_angle) ? f.m_angle : 0.f;
            draw_pass(handler, world, cx, &color, glyph_filter,
                      distance * std::cos(angle) - static_cast<float>(bx),
                      distance * std::sin(angle) - static_cast<float>(by));
            break;
        }
        case filter::BLUR:
        {
            glyph_filter.m_blur_x = to_byte(static_cast<float>(bx));
            glyph_filter.m_blur_y = to_byte(static_cast<float>(by));
            if (glyph_filter.is_none())
                break;
            draw_pass(handler, world, cx, nullptr, glyph_filter, -static_cast<float>(glyph_filter.m_blur_x),
                      -static_cast<float>(glyph_filter.m_blur_y));
            blurred = true;
            break;
        }
        default:
            break;
        }
    }
    if (!blurred)
        draw_pass(handler, world, cx, nullptr, filter_info(), 0.f, 0.f);
}

} // namespace gameswf
