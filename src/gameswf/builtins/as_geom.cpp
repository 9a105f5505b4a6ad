// flash.geom: Point, Rectangle, Matrix, ColorTransform and Transform (the
// matrix and colour transform of a clip, read and written as copies), and
// MovieClip.transform. Points, rectangles and matrices keep their values in
// plain members (x, y, width, a, tx, ...) as scripts expect.
#include "gameswf/builtins/as_geom.h"

#include "gameswf/as_builtins.h"
#include "gameswf/builtins/builtin_support.h"
#include "gameswf/character.h"
#include "gameswf/geometry.h"
#include "gameswf/sprite_instance.h"

#include <algorithm>
#include <cmath>

namespace gameswf
{

namespace
{
constexpr double kGradientSide = 1638.4; // pixels: the side of a gradient's own square
constexpr double kMaxRectanglePixels = 1e7; // larger rectangles are not taken as clip properties

tu_string num(double v)
{
    return as_value::number_to_string(v);
}

double get(as_object* o, const char* name)
{
    return number_member(o, name, 0.0);
}

void put(as_object* o, const char* name, double v)
{
    o->set_member(name, as_value(v));
}

as_value point_value(double x, double y)
{
    smart_ptr<as_object> p = new_instance(PROTO_POINT);
    if (!p)
        return as_value();
    put(p.get_ptr(), "x", x);
    put(p.get_ptr(), "y", y);
    return as_value(p.get_ptr());
}

as_value rectangle_value(double x, double y, double w, double h)
{
    smart_ptr<as_object> r = new_instance(PROTO_RECTANGLE);
    if (!r)
        return as_value();
    put(r.get_ptr(), "x", x);
    put(r.get_ptr(), "y", y);
    put(r.get_ptr(), "width", w);
    put(r.get_ptr(), "height", h);
    return as_value(r.get_ptr());
}

void add_getter(as_object* proto, const char* name, native_function_ptr getter, native_function_ptr setter)
{
    smart_ptr<as_native_function> get_f = new as_native_function(getter);
    smart_ptr<as_native_function> set_f = setter ? new as_native_function(setter) : nullptr;
    proto->add_accessor(name, get_f.get_ptr(), set_f.get_ptr(), PROP_DONT_ENUM);
}

// ---- Point ----

void point_ctor(const fn_call& fn)
{
    if (as_object* o = fn.this_ptr())
    {
        put(o, "x", number_arg(fn, 0, 0.0));
        put(o, "y", number_arg(fn, 1, 0.0));
    }
}

void point_length(const fn_call& fn)
{
    as_object* o = fn.this_ptr();
    fn.result(as_value(std::hypot(get(o, "x"), get(o, "y"))));
}

void point_add(const fn_call& fn)
{
    as_object *o = fn.this_ptr(), *p = fn.arg(0).to_object();
    fn.result(point_value(get(o, "x") + get(p, "x"), get(o, "y") + get(p, "y")));
}

void point_subtract(const fn_call& fn)
{
    as_object *o = fn.this_ptr(), *p = fn.arg(0).to_object();
    fn.result(point_value(get(o, "x") - get(p, "x"), get(o, "y") - get(p, "y")));
}

void point_clone(const fn_call& fn)
{
    fn.result(point_value(get(fn.this_ptr(), "x"), get(fn.this_ptr(), "y")));
}

void point_equals(const fn_call& fn)
{
    as_object *o = fn.this_ptr(), *p = fn.arg(0).to_object();
    fn.result(as_value(p && is_instance_of(p, PROTO_POINT) && get(o, "x") == get(p, "x") &&
                       get(o, "y") == get(p, "y")));
}

void point_normalize(const fn_call& fn)
{
    as_object* o = fn.this_ptr();
    const double x = get(o, "x"), y = get(o, "y"), length = std::hypot(x, y);
    const double scale = length > 0 ? number_arg(fn, 0, 0.0) / length : 0.0;
    if (o && length > 0)
    {
        put(o, "x", x * scale);
        put(o, "y", y * scale);
    }
}

void point_offset(const fn_call& fn)
{
    if (as_object* o = fn.this_ptr())
    {
        put(o, "x", get(o, "x") + fn.arg(0).to_number());
        put(o, "y", get(o, "y") + fn.arg(1).to_number());
    }
}

void point_to_string(const fn_call& fn)
{
    as_object* o = fn.this_ptr();
    fn.result(as_value("(x=" + num(get(o, "x")) + ", y=" + num(get(o, "y")) + ")"));
}

void point_distance(const fn_call& fn)
{
    as_object *a = fn.arg(0).to_object(), *b = fn.arg(1).to_object();
    if (!a || !b)
        return;
    fn.result(as_value(std::hypot(get(a, "x") - get(b, "x"), get(a, "y") - get(b, "y"))));
}

void point_interpolate(const fn_call& fn)
{
    // f = 1 gives the first point, 0 the second.
    as_object *a = fn.arg(0).to_object(), *b = fn.arg(1).to_object();
    const double f = fn.arg(2).to_number();
    fn.result(point_value(get(b, "x") + f * (get(a, "x") - get(b, "x")),
                          get(b, "y") + f * (get(a, "y") - get(b, "y"))));
}

void point_polar(const fn_call& fn)
{
    const double length = fn.arg(0).to_number(), angle = fn.arg(1).to_number();
    fn.result(point_value(length * std::cos(angle), length * std::sin(angle)));
}

// ---- Rectangle ----

struct box
{
    double x, y, w, h;
};

box box_of(as_object* o)
{
    return {get(o, "x"), get(o, "y"), get(o, "width"), get(o, "height")};
}

void rect_ctor(const fn_call& fn)
{
    if (as_object* o = fn.this_ptr())
    {
        put(o, "x", number_arg(fn, 0, 0.0));
        put(o, "y", number_arg(fn, 1, 0.0));
        put(o, "width", number_arg(fn, 2, 0.0));
        put(o, "height", number_arg(fn, 3, 0.0));
    }
}

void rect_left(const fn_call& fn)
{
    fn.result(as_value(get(fn.this_ptr(), "x")));
}
void rect_set_left(const fn_call& fn)
{
    // The right edge stays.
    as_object* o = fn.this_ptr();
    const double v = fn.arg(0).to_number();
    put(o, "width", get(o, "width") + get(o, "x") - v);
    put(o, "x", v);
}
void rect_top(const fn_call& fn)
{
    fn.result(as_value(get(fn.this_ptr(), "y")));
}
void rect_set_top(const fn_call& fn)
{
    as_object* o = fn.this_ptr();
    const double v = fn.arg(0).to_number();
    put(o, "height", get(o, "height") + get(o, "y") - v);
    put(o, "y", v);
}
void rect_right(const fn_call& fn)
{
    fn.result(as_value(get(fn.this_ptr(), "x") + get(fn.this_ptr(), "width")));
}
void rect_set_right(const fn_call& fn)
{
    put(fn.this_ptr(), "width", fn.arg(0).to_number() - get(fn.this_ptr(), "x"));
}
void rect_bottom(const fn_call& fn)
{
    fn.result(as_value(get(fn.this_ptr(), "y") + get(fn.this_ptr(), "height")));
}
void rect_set_bottom(const fn_call& fn)
{
    put(fn.this_ptr(), "height", fn.arg(0).to_number() - get(fn.this_ptr(), "y"));
}
void rect_top_left(const fn_call& fn)
{
    fn.result(point_value(get(fn.this_ptr(), "x"), get(fn.this_ptr(), "y")));
}
void rect_set_top_left(const fn_call& fn)
{
    as_object* p = fn.arg(0).to_object();
    as_object* o = fn.this_ptr();
    const box b = box_of(o);
    const double x = get(p, "x"), y = get(p, "y");
    put(o, "width", b.w + b.x - x);
    put(o, "height", b.h + b.y - y);
    put(o, "x", x);
    put(o, "y", y);
}
void rect_bottom_right(const fn_call& fn)
{
    const box b = box_of(fn.this_ptr());
    fn.result(point_value(b.x + b.w, b.y + b.h));
}
void rect_set_bottom_right(const fn_call& fn)
{
    as_object* p = fn.arg(0).to_object();
    as_object* o = fn.this_ptr();
    put(o, "width", get(p, "x") - get(o, "x"));
    put(o, "height", get(p, "y") - get(o, "y"));
}
void rect_size(const fn_call& fn)
{
    fn.result(point_value(get(fn.this_ptr(), "width"), get(fn.this_ptr(), "height")));
}
void rect_set_size(const fn_call& fn)
{
    as_object* p = fn.arg(0).to_object();
    put(fn.this_ptr(), "width", get(p, "x"));
    put(fn.this_ptr(), "height", get(p, "y"));
}

bool is_empty_box(const box& b)
{
    return !(b.w > 0) || !(b.h > 0);
}

void rect_clone(const fn_call& fn)
{
    const box b = box_of(fn.this_ptr());
    fn.result(rectangle_value(b.x, b.y, b.w, b.h));
}

bool box_contains(const box& b, double x, double y)
{
    return x >= b.x && x < b.x + b.w && y >= b.y && y < b.y + b.h;
}

void rect_contains(const fn_call& fn)
{
    fn.result(as_value(box_contains(box_of(fn.this_ptr()), fn.arg(0).to_number(), fn.arg(1).to_number())));
}

void rect_contains_point(const fn_call& fn)
{
    as_object* p = fn.arg(0).to_object();
    fn.result(as_value(p && box_contains(box_of(fn.this_ptr()), get(p, "x"), get(p, "y"))));
}

void rect_contains_rectangle(const fn_call& fn)
{
    as_object* r = fn.arg(0).to_object();
    const box a = box_of(fn.this_ptr()), b = box_of(r);
    fn.result(as_value(r && b.x >= a.x && b.y >= a.y && b.x + b.w <= a.x + a.w && b.y + b.h <= a.y + a.h));
}

void rect_equals(const fn_call& fn)
{
    as_object* r = fn.arg(0).to_object();
    const box a = box_of(fn.this_ptr()), b = box_of(r);
    fn.result(as_value(r && is_instance_of(r, PROTO_RECTANGLE) && a.x == b.x && a.y == b.y && a.w == b.w &&
                       a.h == b.h));
}

void inflate(as_object* o, double dx, double dy)
{
    const box b = box_of(o);
    put(o, "x", b.x - dx);
    put(o, "y", b.y - dy);
    put(o, "width", b.w + 2 * dx);
    put(o, "height", b.h + 2 * dy);
}

void rect_inflate(const fn_call& fn)
{
    if (fn.this_ptr())
        inflate(fn.this_ptr(), fn.arg(0).to_number(), fn.arg(1).to_number());
}

void rect_inflate_point(const fn_call& fn)
{
    as_object* p = fn.arg(0).to_object();
    if (fn.this_ptr() && p)
        inflate(fn.this_ptr(), get(p, "x"), get(p, "y"));
}

void rect_intersection(const fn_call& fn)
{
    const box a = box_of(fn.this_ptr()), b = box_of(fn.arg(0).to_object());
    const double x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const double x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    if (is_empty_box(a) || is_empty_box(b) || x1 <= x0 || y1 <= y0)
        fn.result(rectangle_value(0, 0, 0, 0));
    else
        fn.result(rectangle_value(x0, y0, x1 - x0, y1 - y0));
}

void rect_intersects(const fn_call& fn)
{
    const box a = box_of(fn.this_ptr()), b = box_of(fn.arg(0).to_object());
    fn.result(as_value(!is_empty_box(a) && !is_empty_box(b) &&
                       std::max(a.x, b.x) < std::min(a.x + a.w, b.x + b.w) &&
                       std::max(a.y, b.y) < std::min(a.y + a.h, b.y + b.h)));
}

void rect_is_empty(const fn_call& fn)
{
    fn.result(as_value(is_empty_box(box_of(fn.this_ptr()))));
}

void rect_offset(const fn_call& fn)
{
    if (as_object* o = fn.this_ptr())
    {
        put(o, "x", get(o, "x") + fn.arg(0).to_number());
        put(o, "y", get(o, "y") + fn.arg(1).to_number());
    }
}

void rect_offset_point(const fn_call& fn)
{
    as_object *o = fn.this_ptr(), *p = fn.arg(0).to_object();
    if (o && p)
    {
        put(o, "x", get(o, "x") + get(p, "x"));
        put(o, "y", get(o, "y") + get(p, "y"));
    }
}

void rect_set_empty(const fn_call& fn)
{
    if (as_object* o = fn.this_ptr())
        for (const char* name : {"x", "y", "width", "height"})
            put(o, name, 0);
}

void rect_union(const fn_call& fn)
{
    const box a = box_of(fn.this_ptr()), b = box_of(fn.arg(0).to_object());
    if (is_empty_box(a))
        fn.result(rectangle_value(b.x, b.y, b.w, b.h));
    else if (is_empty_box(b))
        fn.result(rectangle_value(a.x, a.y, a.w, a.h));
    else
    {
        const double x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
        fn.result(rectangle_value(x0, y0, std::max(a.x + a.w, b.x + b.w) - x0,
                                  std::max(a.y + a.h, b.y + b.h) - y0));
    }
}

void rect_to_string(const fn_call& fn)
{
    const box b = box_of(fn.this_ptr());
    fn.result(as_value("(x=" + num(b.x) + ", y=" + num(b.y) + ", w=" + num(b.w) + ", h=" + num(b.h) + ")"));
}

// ---- Matrix ----

struct affine
{
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
};

affine affine_of(as_object* o)
{
    return {number_member(o, "a", 1), number_member(o, "b", 0),  number_member(o, "c", 0),
            number_member(o, "d", 1), number_member(o, "tx", 0), number_member(o, "ty", 0)};
}

void store(as_object* o, const affine& m)
{
    if (!o)
        return;
    put(o, "a", m.a);
    put(o, "b", m.b);
    put(o, "c", m.c);
    put(o, "d", m.d);
    put(o, "tx", m.tx);
    put(o, "ty", m.ty);
}

// m then n.
affine then(const affine& m, const affine& n)
{
    return {m.a * n.a + m.b * n.c, m.a * n.b + m.b * n.d,          m.c * n.a + m.d * n.c,
            m.c * n.b + m.d * n.d, m.tx * n.a + m.ty * n.c + n.tx, m.tx * n.b + m.ty * n.d + n.ty};
}

affine rotation(double angle)
{
    return {std::cos(angle), std::sin(angle), -std::sin(angle), std::cos(angle), 0, 0};
}

void matrix_ctor(const fn_call& fn)
{
    store(fn.this_ptr(), {number_arg(fn, 0, 1), number_arg(fn, 1, 0), number_arg(fn, 2, 0),
                          number_arg(fn, 3, 1), number_arg(fn, 4, 0), number_arg(fn, 5, 0)});
}

void matrix_clone(const fn_call& fn)
{
    smart_ptr<as_object> m = new_instance(PROTO_MATRIX);
    store(m.get_ptr(), affine_of(fn.this_ptr()));
    fn.result(as_value(m.get_ptr()));
}

void matrix_concat(const fn_call& fn)
{
    if (as_object* other = fn.arg(0).to_object())
        store(fn.this_ptr(), then(affine_of(fn.this_ptr()), affine_of(other)));
}

affine box_matrix(double sx, double sy, double angle, double tx, double ty)
{
    affine m = then(affine(), rotation(angle));
    m = then(m, {sx, 0, 0, sy, 0, 0});
    m.tx += tx;
    m.ty += ty;
    return m;
}

void matrix_create_box(const fn_call& fn)
{
    store(fn.this_ptr(), box_matrix(fn.arg(0).to_number(), fn.arg(1).to_number(), number_arg(fn, 2, 0),
                                    number_arg(fn, 3, 0), number_arg(fn, 4, 0)));
}

void matrix_create_gradient_box(const fn_call& fn)
{
    const double w = fn.arg(0).to_number(), h = fn.arg(1).to_number();
    store(fn.this_ptr(), box_matrix(w / kGradientSide, h / kGradientSide, number_arg(fn, 2, 0),
                                    number_arg(fn, 3, 0) + w / 2, number_arg(fn, 4, 0) + h / 2));
}

void matrix_delta_transform_point(const fn_call& fn)
{
    const affine m = affine_of(fn.this_ptr());
    as_object* p = fn.arg(0).to_object();
    const double x = get(p, "x"), y = get(p, "y");
    fn.result(point_value(m.a * x + m.c * y, m.b * x + m.d * y));
}

void matrix_transform_point(const fn_call& fn)
{
    const affine m = affine_of(fn.this_ptr());
    as_object* p = fn.arg(0).to_object();
    const double x = get(p, "x"), y = get(p, "y");
    fn.result(point_value(m.a * x + m.c * y + m.tx, m.b * x + m.d * y + m.ty));
}

void matrix_identity(const fn_call& fn)
{
    store(fn.this_ptr(), affine());
}

void matrix_invert(const fn_call& fn)
{
    const affine m = affine_of(fn.this_ptr());
    const double det = m.a * m.d - m.b * m.c;
    if (det == 0.0)
    {
        store(fn.this_ptr(), {0, 0, 0, 0, -m.tx, -m.ty});
        return;
    }
    store(fn.this_ptr(), {m.d / det, -m.b / det, -m.c / det, m.a / det, (m.c * m.ty - m.d * m.tx) / det,
                          (m.b * m.tx - m.a * m.ty) / det});
}

void matrix_rotate(const fn_call& fn)
{
    store(fn.this_ptr(), then(affine_of(fn.this_ptr()), rotation(fn.arg(0).to_number())));
}

void matrix_scale(const fn_call& fn)
{
    store(fn.this_ptr(),
          then(affine_of(fn.this_ptr()), {fn.arg(0).to_number(), 0, 0, fn.arg(1).to_number(), 0, 0}));
}

void matrix_translate(const fn_call& fn)
{
    affine m = affine_of(fn.this_ptr());
    m.tx += fn.arg(0).to_number();
    m.ty += fn.arg(1).to_number();
    store(fn.this_ptr(), m);
}

void matrix_to_string(const fn_call& fn)
{
    const affine m = affine_of(fn.this_ptr());
    fn.result(as_value("(a=" + num(m.a) + ", b=" + num(m.b) + ", c=" + num(m.c) + ", d=" + num(m.d) +
                       ", tx=" + num(m.tx) + ", ty=" + num(m.ty) + ")"));
}

// ---- ColorTransform ----

const char* const kColorFields[] = {"redMultiplier", "greenMultiplier", "blueMultiplier", "alphaMultiplier",
                                    "redOffset",     "greenOffset",     "blueOffset",     "alphaOffset"};

void color_transform_ctor(const fn_call& fn)
{
    if (as_object* o = fn.this_ptr())
        for (int i = 0; i < 8; ++i)
            put(o, kColorFields[i], number_arg(fn, i, i < 4 ? 1.0 : 0.0));
}

void color_transform_rgb(const fn_call& fn)
{
    as_object* o = fn.this_ptr();
    const auto byte = [&](const char* name)
    { return static_cast<uint32_t>(as_value::to_int32(get(o, name))) & 0xFF; };
    fn.result(as_value(
        static_cast<double>(byte("redOffset") << 16 | byte("greenOffset") << 8 | byte("blueOffset"))));
}

void color_transform_set_rgb(const fn_call& fn)
{
    as_object* o = fn.this_ptr();
    const uint32_t rgb = static_cast<uint32_t>(fn.arg(0).to_int32());
    for (int i = 0; i < 3; ++i)
    {
        put(o, kColorFields[i], 0);
        put(o, kColorFields[i + 4], (rgb >> (16 - 8 * i)) & 0xFF);
    }
}

void color_transform_concat(const fn_call& fn)
{
    // The second transform applies first, then this one.
    as_object *o = fn.this_ptr(), *second = fn.arg(0).to_object();
    if (!o || !second)
        return;
    for (int i = 0; i < 4; ++i)
    {
        const double m = get(o, kColorFields[i]);
        put(o, kColorFields[i + 4], get(o, kColorFields[i + 4]) + get(second, kColorFields[i + 4]) * m);
        put(o, kColorFields[i], m * get(second, kColorFields[i]));
    }
}

void color_transform_to_string(const fn_call& fn)
{
    as_object* o = fn.this_ptr();
    tu_string text = "(";
    for (int i = 0; i < 8; ++i)
        text += tu_string(i ? ", " : "") + kColorFields[i] + "=" + num(get(o, kColorFields[i]));
    fn.result(as_value(text + ")"));
}

// ---- Transform ----

character* transform_clip(const fn_call& fn)
{
    as_value v;
    as_object* o = fn.this_ptr();
    return o && o->get_own_value("__clip__", &v) ? v.to_character() : nullptr;
}

as_value matrix_value(const matrix& m)
{
    smart_ptr<as_object> out = new_instance(PROTO_MATRIX);
    store(out.get_ptr(), {m.m_[0][0], m.m_[1][0], m.m_[0][1], m.m_[1][1], m.m_[0][2] / kTwipsPerPixel,
                          m.m_[1][2] / kTwipsPerPixel});
    return out ? as_value(out.get_ptr()) : as_value();
}

as_value color_transform_value(const cxform& cx)
{
    smart_ptr<as_object> out = new_instance(PROTO_COLOR_TRANSFORM);
    if (!out)
        return as_value();
    for (int i = 0; i < 4; ++i)
    {
        put(out.get_ptr(), kColorFields[i], cx.m_[i][0]);
        put(out.get_ptr(), kColorFields[i + 4], cx.m_[i][1]);
    }
    return as_value(out.get_ptr());
}

void transform_ctor(const fn_call& fn)
{
    if (as_object* o = fn.this_ptr())
        o->set_own("__clip__",
                   as_value(fn.arg(0).to_object() && fn.arg(0).to_character() ? fn.arg(0) : as_value()),
                   PROP_DONT_ENUM);
}

void transform_matrix(const fn_call& fn)
{
    if (character* ch = transform_clip(fn))
        fn.result(matrix_value(ch->get_matrix()));
}

void transform_set_matrix(const fn_call& fn)
{
    character* ch = transform_clip(fn);
    as_object* m = fn.arg(0).to_object();
    if (ch && m)
        set_clip_matrix(ch, m);
}

void transform_concatenated_matrix(const fn_call& fn)
{
    if (character* ch = transform_clip(fn))
        fn.result(matrix_value(ch->get_world_matrix()));
}

void transform_color_transform(const fn_call& fn)
{
    if (character* ch = transform_clip(fn))
        fn.result(color_transform_value(ch->get_cxform()));
}

void transform_set_color_transform(const fn_call& fn)
{
    character* ch = transform_clip(fn);
    as_object* t = fn.arg(0).to_object();
    if (ch && t)
        set_clip_color_transform(ch, t);
}

void transform_concatenated_color_transform(const fn_call& fn)
{
    if (character* ch = transform_clip(fn))
        fn.result(color_transform_value(ch->get_world_cxform()));
}

void transform_pixel_bounds(const fn_call& fn)
{
    character* ch = transform_clip(fn);
    if (!ch)
        return;
    const rect b = transform_rect(ch->get_world_matrix(), ch->get_bound());
    fn.result(rectangle_value(b.m_x_min / kTwipsPerPixel, b.m_y_min / kTwipsPerPixel,
                              (b.m_x_max - b.m_x_min) / kTwipsPerPixel,
                              (b.m_y_max - b.m_y_min) / kTwipsPerPixel));
}
} // namespace

void set_clip_matrix(character* ch, as_object* m)
{
    const affine a = affine_of(m);
    const double values[6] = {a.a, a.b, a.c, a.d, a.tx, a.ty};
    for (const double v : values)
        if (!std::isfinite(v) || std::fabs(v) > 1e9)
            return;
    matrix out;
    out.m_[0][0] = static_cast<float>(a.a);
    out.m_[1][0] = static_cast<float>(a.b);
    out.m_[0][1] = static_cast<float>(a.c);
    out.m_[1][1] = static_cast<float>(a.d);
    out.m_[0][2] = static_cast<float>(a.tx * kTwipsPerPixel);
    out.m_[1][2] = static_cast<float>(a.ty * kTwipsPerPixel);
    ch->set_matrix(out);
}

void set_clip_color_transform(character* ch, as_object* t)
{
    cxform cx;
    for (int i = 0; i < 4; ++i)
    {
        const double m = number_member(t, kColorFields[i], 1, true),
                     a = number_member(t, kColorFields[i + 4], 0, true);
        cx.m_[i][0] = static_cast<float>(std::clamp(m, -1e6, 1e6));
        cx.m_[i][1] = static_cast<float>(std::clamp(a, -1e6, 1e6));
    }
    ch->set_cxform(cx);
}

as_value new_rectangle(double x, double y, double width, double height)
{
    return rectangle_value(x, y, width, height);
}

bool rectangle_twips(as_object* r, rect* out)
{
    if (!r)
        return false;
    double v[4];
    const char* names[4] = {"x", "y", "width", "height"};
    for (int i = 0; i < 4; ++i)
    {
        v[i] = number_member(r, names[i], std::nan(""));
        if (!std::isfinite(v[i]) || std::fabs(v[i]) > kMaxRectanglePixels)
            return false;
    }
    out->m_x_min = static_cast<float>(v[0] * kTwipsPerPixel);
    out->m_x_max = static_cast<float>((v[0] + v[2]) * kTwipsPerPixel);
    out->m_y_min = static_cast<float>(v[1] * kTwipsPerPixel);
    out->m_y_max = static_cast<float>((v[1] + v[3]) * kTwipsPerPixel);
    return true;
}

as_value new_transform(character* ch)
{
    smart_ptr<as_object> t = new_instance(PROTO_TRANSFORM);
    if (!t || !ch)
        return as_value();
    t->set_own("__clip__", as_value(static_cast<as_object*>(ch)), PROP_DONT_ENUM);
    return as_value(t.get_ptr());
}

void init_geom_classes(as_global& g)
{
    as_object* geom = g.get_package("flash.geom");
    struct method
    {
        const char* name;
        native_function_ptr f;
    };
    const auto methods = [&](builtin_proto which, std::initializer_list<method> list)
    {
        for (const method& m : list)
            g.add_function(g.get_builtin_proto(which), m.name, m.f);
    };

    as_native_function* point = g.add_class_to(geom, "Point", point_ctor, nullptr, PROTO_POINT);
    methods(PROTO_POINT, {{"add", point_add},
                          {"subtract", point_subtract},
                          {"clone", point_clone},
                          {"equals", point_equals},
                          {"normalize", point_normalize},
                          {"offset", point_offset},
                          {"toString", point_to_string}});
    add_getter(g.get_builtin_proto(PROTO_POINT), "length", point_length, nullptr);
    g.add_function(point, "distance", point_distance);
    g.add_function(point, "interpolate", point_interpolate);
    g.add_function(point, "polar", point_polar);

    g.add_class_to(geom, "Rectangle", rect_ctor, nullptr, PROTO_RECTANGLE);
    methods(PROTO_RECTANGLE, {{"clone", rect_clone},
                              {"contains", rect_contains},
                              {"containsPoint", rect_contains_point},
                              {"containsRectangle", rect_contains_rectangle},
                              {"equals", rect_equals},
                              {"inflate", rect_inflate},
                              {"inflatePoint", rect_inflate_point},
                              {"intersection", rect_intersection},
                              {"intersects", rect_intersects},
                              {"isEmpty", rect_is_empty},
                              {"offset", rect_offset},
                              {"offsetPoint", rect_offset_point},
                              {"setEmpty", rect_set_empty},
                              {"union", rect_union},
                              {"toString", rect_to_string}});
    as_object* rproto = g.get_builtin_proto(PROTO_RECTANGLE);
    add_getter(rproto, "left", rect_left, rect_set_left);
    add_getter(rproto, "top", rect_top, rect_set_top);
    add_getter(rproto, "right", rect_right, rect_set_right);
    add_getter(rproto, "bottom", rect_bottom, rect_set_bottom);
    add_getter(rproto, "topLeft", rect_top_left, rect_set_top_left);
    add_getter(rproto, "bottomRight", rect_bottom_right, rect_set_bottom_right);
    add_getter(rproto, "size", rect_size, rect_set_size);

    g.add_class_to(geom, "Matrix", matrix_ctor, nullptr, PROTO_MATRIX);
    methods(PROTO_MATRIX, {{"clone", matrix_clone},
                           {"concat", matrix_concat},
                           {"createBox", matrix_create_box},
                           {"createGradientBox", matrix_create_gradient_box},
                           {"deltaTransformPoint", matrix_delta_transform_point},
                           {"transformPoint", matrix_transform_point},
                           {"identity", matrix_identity},
                           {"invert", matrix_invert},
                           {"rotate", matrix_rotate},
                           {"scale", matrix_scale},
                           {"translate", matrix_translate},
                           {"toString", matrix_to_string}});

    g.add_class_to(geom, "ColorTransform", color_transform_ctor, nullptr, PROTO_COLOR_TRANSFORM);
    methods(PROTO_COLOR_TRANSFORM,
            {{"concat", color_transform_concat}, {"toString", color_transform_to_string}});
    add_getter(g.get_builtin_proto(PROTO_COLOR_TRANSFORM), "rgb", color_transform_rgb,
               color_transform_set_rgb);

    g.add_class_to(geom, "Transform", transform_ctor, nullptr, PROTO_TRANSFORM);
    as_object* tproto = g.get_builtin_proto(PROTO_TRANSFORM);
    add_getter(tproto, "matrix", transform_matrix, transform_set_matrix);
    add_getter(tproto, "concatenatedMatrix", transform_concatenated_matrix, nullptr);
    add_getter(tproto, "colorTransform", transform_color_transform, transform_set_color_transform);
    add_getter(tproto, "concatenatedColorTransform", transform_concatenated_color_transform, nullptr);
    add_getter(tproto, "pixelBounds", transform_pixel_bounds, nullptr);
}

} // namespace gameswf
