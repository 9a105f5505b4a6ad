// The MovieClip drawing API on a clip's canvas (moveTo, lineTo, curveTo,
// beginFill, beginGradientFill, lineStyle, lineGradientStyle, endFill,
// clear), in pixels of the clip; and the methods that read or change what
// the clip shows as a whole: setMask, attachBitmap, getSWFVersion.
#include "gameswf/action_interpreter.h"
#include "gameswf/as_array.h"
#include "gameswf/as_builtins.h"
#include "gameswf/as_function.h"
#include "gameswf/as_global.h"
#include "gameswf/builtins/as_bitmap_data.h"
#include "gameswf/drawing/canvas_pen.h"
#include "gameswf/geometry.h"
#include "gameswf/movie_definition.h"
#include "gameswf/root.h"
#include "gameswf/sprite_instance.h"
#include "gameswf/vm_context.h"

#include <algorithm>
#include <cmath>

namespace gameswf
{

namespace
{
constexpr double kMaxCoordinate = 1e7;      // pixels; farther points are dropped
constexpr float kHairline = kTwipsPerPixel; // lineStyle(0): one pixel
constexpr float kMaxLineWidth = 255.f;      // pixels
constexpr float kGradientSquare = 32768.f;  // twips: the side of a gradient's own square

sprite_instance* this_sprite(const fn_call& fn)
{
    character* ch = fn.this_ptr() ? fn.this_ptr()->to_character() : nullptr;
    return ch ? ch->to_sprite() : nullptr;
}

// A coordinate argument in twips; false when it is no finite number in range.
bool twips_arg(const as_value& v, float* out)
{
    const double d = v.to_number();
    if (!std::isfinite(d) || std::fabs(d) > kMaxCoordinate)
        return false;
    *out = static_cast<float>(d * kTwipsPerPixel);
    return true;
}

uint8_t alpha_arg(const as_value& v)
{
    if (v.is_undefined())
        return 255;
    const double a = v.to_number();
    if (!std::isfinite(a))
        return 0;
    return static_cast<uint8_t>(std::lround(std::clamp(a, 0.0, 100.0) * 2.55));
}

rgba color_arg(const as_value& rgb, const as_value& alpha)
{
    const uint32_t c = static_cast<uint32_t>(rgb.to_int32());
    rgba out;
    out.m_r = static_cast<uint8_t>(c >> 16);
    out.m_g = static_cast<uint8_t>(c >> 8);
    out.m_b = static_cast<uint8_t>(c);
    out.m_a = alpha_arg(alpha);
    return out;
}

// The pen and canvas of the clip; false when it has none (no player).
bool canvas_of(const fn_call& fn, sprite_instance** clip, shape_character_def** shape)
{
    *clip = this_sprite(fn);
    *shape = *clip ? (*clip)->get_canvas() : nullptr;
    return *shape != nullptr;
}

void mc_move_to(const fn_call& fn)
{
    sprite_instance* mc;
    shape_character_def* shape;
    float x, y;
    if (canvas_of(fn, &mc, &shape) && twips_arg(fn.arg(0), &x) && twips_arg(fn.arg(1), &y))
        mc->get_pen().move_to(*shape, x, y);
}

void mc_line_to(const fn_call& fn)
{
    sprite_instance* mc;
    shape_character_def* shape;
    float x, y;
    if (canvas_of(fn, &mc, &shape) && twips_arg(fn.arg(0), &x) && twips_arg(fn.arg(1), &y))
        mc->get_pen().line_to(*shape, x, y);
}

void mc_curve_to(const fn_call& fn)
{
    sprite_instance* mc;
    shape_character_def* shape;
    float cx, cy, ax, ay;
    if (canvas_of(fn, &mc, &shape) && twips_arg(fn.arg(0), &cx) && twips_arg(fn.arg(1), &cy) &&
        twips_arg(fn.arg(2), &ax) && twips_arg(fn.arg(3), &ay))
        mc->get_pen().curve_to(*shape, cx, cy, ax, ay);
}

void mc_begin_fill(const fn_call& fn)
{
    sprite_instance* mc;
    shape_character_def* shape;
    if (!canvas_of(fn, &mc, &shape))
        return;
    if (fn.arg(0).is_undefined())
    {
        mc->get_pen().end_fill(*shape); // beginFill() without a colour: no fill
        return;
    }
    fill_style fill;
    fill.m_type = fill_style::SOLID;
    fill.m_color = color_arg(fn.arg(0), fn.arg(1));
    mc->get_pen().begin_fill(*shape, fill);
}

double member_number(as_object* o, const char* name, double fallback)
{
    as_value v;
    if (!o || !o->get_member(name, &v) || v.is_undefined())
        return fallback;
    const double d = v.to_number();
    return std::isfinite(d) ? d : fallback;
}

// The gradient matrix of beginGradientFill: {matrixType: "box", x, y, w, h,
// r}, {a, b, d, e, g, h} (3 x 3 in pixels) or a flash.geom.Matrix {a, b, c,
// d, tx, ty}; it maps the gradient's own square to the clip.
matrix gradient_matrix(as_object* m)
{
    matrix out;
    if (!m)
        return out;
    as_value type;
    if (m->get_member("matrixType", &type) && type.to_string() == "box")
    {
        const double w = member_number(m, "w", 0), h = member_number(m, "h", 0), r = member_number(m, "r", 0);
        const double x = member_number(m, "x", 0), y = member_number(m, "y", 0);
        const double sx = w * kTwipsPerPixel / kGradientSquare, sy = h * kTwipsPerPixel / kGradientSquare;
        out.m_[0][0] = static_cast<float>(std::cos(r) * sx);
        out.m_[1][0] = static_cast<float>(std::sin(r) * sx);
        out.m_[0][1] = static_cast<float>(-std::sin(r) * sy);
        out.m_[1][1] = static_cast<float>(std::cos(r) * sy);
        out.m_[0][2] = static_cast<float>((x + w / 2) * kTwipsPerPixel);
        out.m_[1][2] = static_cast<float>((y + h / 2) * kTwipsPerPixel);
        return out;
    }
    // Pixels of the gradient's square (-819.2 .. 819.2) to pixels of the clip.
    const bool geom = !m->has_own_property("e") && m->has_own_property("tx");
    const double a = member_number(m, "a", 1), b = member_number(m, "b", 0);
    const double c = geom ? member_number(m, "c", 0) : member_number(m, "d", 0);
    const double d = geom ? member_number(m, "d", 1) : member_number(m, "e", 1);
    const double tx = geom ? member_number(m, "tx", 0) : member_number(m, "g", 0);
    const double ty = geom ? member_number(m, "ty", 0) : member_number(m, "h", 0);
    out.m_[0][0] = static_cast<float>(a);
    out.m_[1][0] = static_cast<float>(b);
    out.m_[0][1] = static_cast<float>(c);
    out.m_[1][1] = static_cast<float>(d);
    out.m_[0][2] = static_cast<float>(tx * kTwipsPerPixel);
    out.m_[1][2] = static_cast<float>(ty * kTwipsPerPixel);
    return out;
}

// The stops of a gradient: colours, alphas and ratios of the same length
// (at most 15 stops are kept); false when they do not match.
bool gradient_stops(const fn_call& fn, int first, array<gradient_record>* stops)
{
    as_array* colors = dynamic_cast<as_array*>(fn.arg(first).to_object());
    as_array* alphas = dynamic_cast<as_array*>(fn.arg(first + 1).to_object());
    as_array* ratios = dynamic_cast<as_array*>(fn.arg(first + 2).to_object());
    if (!colors || !alphas || !ratios || colors->size() == 0 || colors->size() != alphas->size() ||
        colors->size() != ratios->size())
        return false;
    const int count = std::min(colors->size(), 15);
    for (int i = 0; i < count; ++i)
    {
        gradient_record g;
        g.m_color =
            color_arg(colors->elements()[static_cast<size_t>(i)], alphas->elements()[static_cast<size_t>(i)]);
        const double r = ratios->elements()[static_cast<size_t>(i)].to_number();
        g.m_ratio = static_cast<uint8_t>(std::isfinite(r) ? std::clamp(r, 0.0, 255.0) : 0.0);
        stops->push_back(g);
    }
    return true;
}

bool gradient_fill(const fn_call& fn, int first, fill_style* fill)
{
    const tu_string type = fn.arg(first).to_string();
    if (type != "linear" && type != "radial")
        return false;
    if (!gradient_stops(fn, first + 1, &fill->m_gradient))
        return false;
    const bool focal = type == "radial" && fn.nargs() > first + 7 && fn.arg(first + 7).to_number() != 0;
    fill->m_type = type == "linear" ? fill_style::LINEAR_GRADIENT
                   : focal          ? fill_style::FOCAL_GRADIENT
                                    : fill_style::RADIAL_GRADIENT;
    if (focal)
        fill->m_focal_point = static_cast<float>(std::clamp(fn.arg(first + 7).to_number(), -1.0, 1.0));
    fill->m_matrix = gradient_matrix(fn.arg(first + 4).to_object());
    const tu_string spread = fn.arg(first + 5).to_string();
    fill->m_spread = spread == "reflect"  ? fill_style::SPREAD_REFLECT
                     : spread == "repeat" ? fill_style::SPREAD_REPEAT
                                          : fill_style::SPREAD_PAD;
    fill->m_interpolation = fn.arg(first + 6).to_string() == "linearRGB" ? fill_style::INTERPOLATE_LINEAR_RGB
                                                                         : fill_style::INTERPOLATE_RGB;
    fill->m_color = fill->m_gradient[fill->m_gradient.size() / 2].m_color;
    return true;
}

void mc_begin_gradient_fill(const fn_call& fn)
{
    sprite_instance* mc;
    shape_character_def* shape;
    if (!canvas_of(fn, &mc, &shape))
        return;
    fill_style fill;
    if (gradient_fill(fn, 0, &fill))
        mc->get_pen().begin_fill(*shape, fill);
    else
        mc->get_pen().end_fill(*shape);
}

void mc_line_style(const fn_call& fn)
{
    sprite_instance* mc;
    shape_character_def* shape;
    if (!canvas_of(fn, &mc, &shape))
        return;
    const double thickness = fn.arg(0).to_number();
    if (fn.arg(0).is_undefined() || std::isnan(thickness))
    {
        mc->get_pen().set_line_style(*shape, nullptr);
        return;
    }
    line_style line;
    const float pixels = static_cast<float>(std::clamp(thickness, 0.0, static_cast<double>(kMaxLineWidth)));
    line.m_width = static_cast<uint16_t>(pixels > 0.f ? pixels * kTwipsPerPixel : kHairline);
    line.m_color = color_arg(fn.arg(1), fn.arg(2));
    mc->get_pen().set_line_style(*shape, &line);
}

void mc_line_gradient_style(const fn_call& fn)
{
    // The line keeps its width and takes the gradient's middle colour.
    sprite_instance* mc;
    shape_character_def* shape;
    fill_style fill;
    if (!canvas_of(fn, &mc, &shape) || !gradient_fill(fn, 0, &fill))
        return;
    line_style line;
    const array<line_style>& lines = shape->get_line_styles();
    line.m_width = lines.empty() ? static_cast<uint16_t>(kHairline) : lines.back().m_width;
    line.m_color = fill.m_color;
    line.m_has_fill = true;
    line.m_fill = fill;
    mc->get_pen().set_line_style(*shape, &line);
}

void mc_end_fill(const fn_call& fn)
{
    sprite_instance* mc;
    shape_character_def* shape;
    if (canvas_of(fn, &mc, &shape))
        mc->get_pen().end_fill(*shape);
}

void mc_clear(const fn_call& fn)
{
    sprite_instance* mc;
    shape_character_def* shape;
    if (canvas_of(fn, &mc, &shape))
        mc->get_pen().clear(*shape);
}

void mc_set_mask(const fn_call& fn)
{
    character* ch = fn.this_ptr() ? fn.this_ptr()->to_character() : nullptr;
    if (!ch)
        return;
    character* mask = fn.arg(0).to_character();
    if (!mask && fn.arg(0).is_string())
        mask = action_interpreter::resolve_target(ch, fn.arg(0).get_string());
    ch->set_script_mask(mask);
    fn.result(as_value(true));
}

void mc_attach_bitmap(const fn_call& fn)
{
    sprite_instance* mc = this_sprite(fn);
    auto* data = dynamic_cast<as_bitmap_data*>(fn.arg(0).to_object());
    const double depth = fn.arg(1).to_number();
    if (mc && data && depth >= -16384.0 && depth <= 1048575.0)
        mc->attach_bitmap(data, static_cast<int>(std::floor(depth)));
}

void mc_get_swf_version(const fn_call& fn)
{
    character* ch = fn.this_ptr() ? fn.this_ptr()->to_character() : nullptr;
    const character_def* def = ch ? ch->get_definition() : nullptr;
    const movie_definition* movie =
        def && def->get_kind() == character_def::MOVIE ? static_cast<const movie_definition*>(def) : nullptr;
    if (!movie && ch && ch->get_root())
        movie = ch->get_root()->get_movie_definition();
    fn.result(movie ? as_value(movie->get_version()) : as_value(-1));
}
} // namespace

void init_movieclip_drawing(as_global& g, as_object* proto)
{
    struct entry
    {
        const char* name;
        native_function_ptr f;
    };
    const entry methods[] = {
        {"moveTo", mc_move_to},
        {"lineTo", mc_line_to},
        {"curveTo", mc_curve_to},
        {"beginFill", mc_begin_fill},
        {"beginGradientFill", mc_begin_gradient_fill},
        {"lineStyle", mc_line_style},
        {"lineGradientStyle", mc_line_gradient_style},
        {"endFill", mc_end_fill},
        {"clear", mc_clear},
        {"setMask", mc_set_mask},
        {"getSWFVersion", mc_get_swf_version},
        {"attachBitmap", mc_attach_bitmap},
    };
    for (const entry& e : methods)
        g.add_function(proto, e.name, e.f);
}

} // namespace gameswf
