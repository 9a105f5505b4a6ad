// flash.filters: the filter classes of SWF 8 with their defaults and clone(),
// and clip.filters: the clip's filter records as new filter objects, and
// filter objects (clamped as the format holds them) as the records the
// filter engine and the text passes read.
#include "gameswf/builtins/as_filters.h"

#include "gameswf/as_array.h"
#include "gameswf/as_builtins.h"
#include "gameswf/builtins/builtin_support.h"
#include "gameswf/effect.h"

#include "Lib3D/MathConstants.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace gameswf
{

namespace
{
constexpr const char* kTypeMember = "__filter__"; // on each class's prototype: its type id
constexpr double kMaxBlur = 255.0;                // pixels
constexpr double kMaxStrength = 255.0;
constexpr double kMaxQuality = 15.0;
constexpr int kColorMatrixSize = 20;
constexpr int kMaxConvolutionSide = 15;
constexpr double kDegrees = 180.0 / kPiDouble;

// One constructor argument: the member it fills and its default.
struct field
{
    const char* name;
    enum kind
    {
        NUMBER,
        BOOL,
        STRING,
        NONE, // null
    } kind;
    double number = 0.0;
    const char* text = nullptr;
};

struct filter_class
{
    const char* name;
    int type; // filter::type_id; -1 for a class without a record
    std::initializer_list<field> fields;
};

const filter_class kClasses[] = {
    {"BlurFilter",
     filter::BLUR,
     {{"blurX", field::NUMBER, 4}, {"blurY", field::NUMBER, 4}, {"quality", field::NUMBER, 1}}},
    {"DropShadowFilter",
     filter::DROP_SHADOW,
     {{"distance", field::NUMBER, 4},
      {"angle", field::NUMBER, 45},
      {"color", field::NUMBER, 0},
      {"alpha", field::NUMBER, 1},
      {"blurX", field::NUMBER, 4},
      {"blurY", field::NUMBER, 4},
      {"strength", field::NUMBER, 1},
      {"quality", field::NUMBER, 1},
      {"inner", field::BOOL, 0},
      {"knockout", field::BOOL, 0},
      {"hideObject", field::BOOL, 0}}},
    {"GlowFilter",
     filter::GLOW,
     {{"color", field::NUMBER, 0xFF0000},
      {"alpha", field::NUMBER, 1},
      {"blurX", field::NUMBER, 6},
      {"blurY", field::NUMBER, 6},
      {"strength", field::NUMBER, 2},
      {"quality", field::NUMBER, 1},
      {"inner", field::BOOL, 0},
      {"knockout", field::BOOL, 0}}},
    {"BevelFilter",
     filter::BEVEL,
     {{"distance", field::NUMBER, 4},
      {"angle", field::NUMBER, 45},
      {"highlightColor", field::NUMBER, 0xFFFFFF},
      {"highlightAlpha", field::NUMBER, 1},
      {"shadowColor", field::NUMBER, 0},
      {"shadowAlpha", field::NUMBER, 1},
      {"blurX", field::NUMBER, 4},
      {"blurY", field::NUMBER, 4},
      {"strength", field::NUMBER, 1},
      {"quality", field::NUMBER, 1},
      {"type", field::STRING, 0, "inner"},
      {"knockout", field::BOOL, 0}}},
    {"GradientGlowFilter",
     filter::GRADIENT_GLOW,
     {{"distance", field::NUMBER, 4},
      {"angle", field::NUMBER, 45},
      {"colors", field::NONE},
      {"alphas", field::NONE},
      {"ratios", field::NONE},
      {"blurX", field::NUMBER, 4},
      {"blurY", field::NUMBER, 4},
      {"strength", field::NUMBER, 1},
      {"quality", field::NUMBER, 1},
      {"type", field::STRING, 0, "inner"},
      {"knockout", field::BOOL, 0}}},
    {"GradientBevelFilter",
     filter::GRADIENT_BEVEL,
     {{"distance", field::NUMBER, 4},
      {"angle", field::NUMBER, 45},
      {"colors", field::NONE},
      {"alphas", field::NONE},
      {"ratios", field::NONE},
      {"blurX", field::NUMBER, 4},
      {"blurY", field::NUMBER, 4},
      {"strength", field::NUMBER, 1},
      {"quality", field::NUMBER, 1},
      {"type", field::STRING, 0, "inner"},
      {"knockout", field::BOOL, 0}}},
    {"ColorMatrixFilter", filter::COLOR_MATRIX, {{"matrix", field::NONE}}},
    {"ConvolutionFilter",
     filter::CONVOLUTION,
     {{"matrixX", field::NUMBER, 0},
      {"matrixY", field::NUMBER, 0},
      {"matrix", field::NONE},
      {"divisor", field::NUMBER, 1},
      {"bias", field::NUMBER, 0},
      {"preserveAlpha", field::BOOL, 1},
      {"clamp", field::BOOL, 1},
      {"color", field::NUMBER, 0},
      {"alpha", field::NUMBER, 0}}},
    {"DisplacementMapFilter",
     -1,
     {{"mapBitmap", field::NONE},
      {"mapPoint", field::NONE},
      {"componentX", field::NUMBER, 0},
      {"componentY", field::NUMBER, 0},
      {"scaleX", field::NUMBER, 0},
      {"scaleY", field::NUMBER, 0},
      {"mode", field::STRING, 0, "wrap"},
      {"color", field::NUMBER, 0},
      {"alpha", field::NUMBER, 0}}},
};

const filter_class* class_of_type(int type)
{
    for (const filter_class& c : kClasses)
        if (c.type == type)
            return &c;
    return nullptr;
}

const filter_class* class_of_name(const tu_string& name)
{
    for (const filter_class& c : kClasses)
        if (name == c.name)
            return &c;
    return nullptr;
}

as_value default_of(const field& f)
{
    switch (f.kind)
    {
    case field::NUMBER:
        return as_value(f.number);
    case field::BOOL:
        return as_value(f.number != 0);
    case field::STRING:
        return as_value(f.text);
    default:
        return as_value::null_value();
    }
}

// A copy of an array value (filters never share their arrays).
as_value copied(const as_value& v)
{
    as_array* a = dynamic_cast<as_array*>(v.to_object());
    if (!a)
        return v;
    smart_ptr<as_array> out = new_array();
    out->elements() = a->elements();
    return as_value(static_cast<as_object*>(out.get_ptr()));
}

// The class a constructor call is for: the callee's name is not known, so
// each class has its own native constructor.
template <int Index> void filter_ctor(const fn_call& fn)
{
    as_object* o = fn.this_ptr();
    if (!o)
        return;
    int i = 0;
    for (const field& f : kClasses[Index].fields)
    {
        const as_value v = i < fn.nargs() && !fn.arg(i).is_undefined() ? fn.arg(i) : default_of(f);
        o->set_member(f.name, copied(v));
        ++i;
    }
    if (kClasses[Index].type == filter::COLOR_MATRIX && !dynamic_cast<as_array*>(fn.arg(0).to_object()))
    {
        smart_ptr<as_array> identity = new_array();
        for (int k = 0; k < kColorMatrixSize; ++k)
            identity->push(as_value(k % 6 == 0 ? 1 : 0));
        o->set_member("matrix", as_value(static_cast<as_object*>(identity.get_ptr())));
    }
}

const filter_class* class_of_object(as_object* o)
{
    as_value name;
    if (!o || !o->get_member(kTypeMember, &name))
        return nullptr;
    return class_of_name(name.to_string());
}

void filter_clone(const fn_call& fn)
{
    as_object* o = fn.this_ptr();
    const filter_class* c = class_of_object(o);
    if (!c)
        return;
    smart_ptr<as_object> copy = new as_object(o->get_proto());
    for (const field& f : c->fields)
    {
        as_value v;
        if (o->get_member(f.name, &v))
            copy->set_member(f.name, copied(v));
    }
    fn.result(as_value(copy.get_ptr()));
}

double clamped(as_object* o, const char* name, double low, double high, double fallback)
{
    const double v = number_member(o, name, fallback, true);
    return std::clamp(v, low, high);
}

bool flag(as_object* o, const char* name)
{
    as_value v;
    return o && o->get_member(name, &v) && v.to_bool();
}

uint32_t argb(as_object* o, const char* color, const char* alpha)
{
    const uint32_t rgb =
        static_cast<uint32_t>(as_value::to_int32(number_member(o, color, 0, true))) & 0xFFFFFF;
    const uint32_t a = static_cast<uint32_t>(std::lround(clamped(o, alpha, 0.0, 1.0, 1.0) * 255.0));
    return a << 24 | rgb;
}

array<double> numbers_of(as_object* o, const char* name)
{
    array<double> out;
    as_value v;
    if (o && o->get_member(name, &v))
        if (as_array* a = dynamic_cast<as_array*>(v.to_object()))
            for (const as_value& e : a->elements())
                out.push_back(e.to_number());
    return out;
}

as_value numbers_value(const array<double>& values)
{
    smart_ptr<as_array> a = new_array();
    for (const double v : values)
        a->push(as_value(v));
    return as_value(static_cast<as_object*>(a.get_ptr()));
}

void bevel_type_flags(as_object* o, filter& f)
{
    as_value type;
    const tu_string t = o->get_member("type", &type) ? type.to_string() : tu_string("inner");
    if (t == "inner")
        f.m_flags |= filter::FLAG_INNER;
    else if (t == "full")
        f.m_flags |= filter::FLAG_ON_TOP;
}

bool record_of(as_object* o, filter* out)
{
    const filter_class* c = class_of_object(o);
    if (!c || c->type < 0)
        return false;
    filter f;
    f.m_type = c->type;
    f.m_blur_x = static_cast<float>(clamped(o, "blurX", 0, kMaxBlur, 4));
    f.m_blur_y = static_cast<float>(clamped(o, "blurY", 0, kMaxBlur, 4));
    f.m_passes = static_cast<int>(clamped(o, "quality", 0, kMaxQuality, 1));
    f.m_strength = static_cast<float>(clamped(o, "strength", 0, kMaxStrength, 1));
    f.m_distance = static_cast<float>(number_member(o, "distance", 4, true));
    f.m_angle = static_cast<float>(number_member(o, "angle", 45, true) / kDegrees);
    if (flag(o, "knockout"))
        f.m_flags |= filter::FLAG_KNOCKOUT;
    switch (c->type)
    {
    case filter::DROP_SHADOW:
    case filter::GLOW:
        f.m_color = argb(o, "color", "alpha");
        if (flag(o, "inner"))
            f.m_flags |= filter::FLAG_INNER;
        if (!flag(o, "hideObject"))
            f.m_flags |= filter::FLAG_COMPOSITE_SOURCE;
        break;
    case filter::BEVEL:
        f.m_color = argb(o, "shadowColor", "shadowAlpha");
        f.m_highlight_color = argb(o, "highlightColor", "highlightAlpha");
        bevel_type_flags(o, f);
        break;
    case filter::GRADIENT_GLOW:
    case filter::GRADIENT_BEVEL:
    {
        const array<double> colors = numbers_of(o, "colors"), alphas = numbers_of(o, "alphas"),
                            ratios = numbers_of(o, "ratios");
        for (size_t i = 0; i < colors.size() && i < alphas.size() && i < ratios.size() && i < 16; ++i)
        {
            const double a = std::isfinite(alphas[i]) ? std::clamp(alphas[i], 0.0, 1.0) : 0.0;
            f.m_colors.push_back(static_cast<uint32_t>(std::lround(a * 255.0)) << 24 |
                                 (static_cast<uint32_t>(as_value::to_int32(colors[i])) & 0xFFFFFF));
            f.m_ratios.push_back(
                static_cast<uint8_t>(std::isfinite(ratios[i]) ? std::clamp(ratios[i], 0.0, 255.0) : 0));
        }
        bevel_type_flags(o, f);
        break;
    }
    case filter::COLOR_MATRIX:
    {
        const array<double> m = numbers_of(o, "matrix");
        for (int i = 0; i < kColorMatrixSize; ++i)
            f.m_values.push_back(
                static_cast<float>(i < static_cast<int>(m.size()) && std::isfinite(m[i]) ? m[i] : 0.0));
        break;
    }
    case filter::CONVOLUTION:
    {
        f.m_columns = static_cast<int>(clamped(o, "matrixX", 0, kMaxConvolutionSide, 0));
        f.m_rows = static_cast<int>(clamped(o, "matrixY", 0, kMaxConvolutionSide, 0));
        const array<double> m = numbers_of(o, "matrix");
        for (int i = 0; i < f.m_columns * f.m_rows; ++i)
            f.m_values.push_back(
                static_cast<float>(i < static_cast<int>(m.size()) && std::isfinite(m[i]) ? m[i] : 0.0));
        f.m_divisor = static_cast<float>(number_member(o, "divisor", 1, true));
        f.m_bias = static_cast<float>(number_member(o, "bias", 0, true));
        f.m_color = argb(o, "color", "alpha");
        if (flag(o, "preserveAlpha"))
            f.m_flags |= filter::FLAG_PRESERVE_ALPHA;
        if (flag(o, "clamp"))
            f.m_flags |= filter::FLAG_CLAMP;
        break;
    }
    default:
        break;
    }
    *out = std::move(f);
    return true;
}

// An alpha byte as scripts gave it (in steps of 1/100).
double alpha_of(uint32_t argb_value)
{
    return std::round(static_cast<double>(argb_value >> 24) / 255.0 * 100.0) / 100.0;
}

void put_color(as_object* o, const char* color, const char* alpha, uint32_t argb_value)
{
    o->set_member(color, as_value(static_cast<double>(argb_value & 0xFFFFFF)));
    o->set_member(alpha, as_value(alpha_of(argb_value)));
}

as_value object_of(const filter& f)
{
    as_global* g = get_current_global();
    const filter_class* c = class_of_type(f.m_type);
    if (!g || !c)
        return as_value();
    as_object* filters = g->get_package("flash.filters");
    as_value ctor;
    if (!filters->get_member(c->name, &ctor) || !ctor.to_function())
        return as_value();
    smart_ptr<as_object> o = new as_object(ctor.to_function()->get_prototype());
    const auto set = [&](const char* name, const as_value& v) { o->set_member(name, v); };
    set("blurX", as_value(static_cast<double>(f.m_blur_x)));
    set("blurY", as_value(static_cast<double>(f.m_blur_y)));
    set("quality", as_value(f.m_passes));
    if (f.m_type != filter::BLUR)
    {
        set("strength", as_value(static_cast<double>(f.m_strength)));
        set("knockout", as_value((f.m_flags & filter::FLAG_KNOCKOUT) != 0));
    }
    if (f.m_type != filter::BLUR && f.m_type != filter::GLOW)
    {
        set("distance", as_value(static_cast<double>(f.m_distance)));
        set("angle", as_value(std::round(f.m_angle * kDegrees * 1e6) / 1e6));
    }
    const char* bevel_type = (f.m_flags & filter::FLAG_ON_TOP)  ? "full"
                             : (f.m_flags & filter::FLAG_INNER) ? "inner"
                                                                : "outer";
    switch (f.m_type)
    {
    case filter::DROP_SHADOW:
    case filter::GLOW:
        put_color(o.get_ptr(), "color", "alpha", f.m_color);
        set("inner", as_value((f.m_flags & filter::FLAG_INNER) != 0));
        if (f.m_type == filter::DROP_SHADOW)
            set("hideObject", as_value(!(f.m_flags & filter::FLAG_COMPOSITE_SOURCE)));
        break;
    case filter::BEVEL:
        put_color(o.get_ptr(), "shadowColor", "shadowAlpha", f.m_color);
        put_color(o.get_ptr(), "highlightColor", "highlightAlpha", f.m_highlight_color);
        set("type", as_value(bevel_type));
        break;
    case filter::GRADIENT_GLOW:
    case filter::GRADIENT_BEVEL:
    {
        array<double> colors, alphas, ratios;
        for (size_t i = 0; i < f.m_colors.size(); ++i)
        {
            colors.push_back(f.m_colors[i] & 0xFFFFFF);
            alphas.push_back(alpha_of(f.m_colors[i]));
            ratios.push_back(i < f.m_ratios.size() ? f.m_ratios[i] : 0);
        }
        set("colors", numbers_value(colors));
        set("alphas", numbers_value(alphas));
        set("ratios", numbers_value(ratios));
        set("type", as_value(bevel_type));
        break;
    }
    case filter::COLOR_MATRIX:
    case filter::CONVOLUTION:
    {
        array<double> values(f.m_values.begin(), f.m_values.end());
        set("matrix", numbers_value(values));
        if (f.m_type == filter::CONVOLUTION)
        {
            set("matrixX", as_value(f.m_columns));
            set("matrixY", as_value(f.m_rows));
            set("divisor", as_value(static_cast<double>(f.m_divisor)));
            set("bias", as_value(static_cast<double>(f.m_bias)));
            set("preserveAlpha", as_value((f.m_flags & filter::FLAG_PRESERVE_ALPHA) != 0));
            set("clamp", as_value((f.m_flags & filter::FLAG_CLAMP) != 0));
            put_color(o.get_ptr(), "color", "alpha", f.m_color);
        }
        break;
    }
    default:
        break;
    }
    if (f.m_type == filter::BLUR || f.m_type == filter::COLOR_MATRIX || f.m_type == filter::CONVOLUTION)
        for (const char* gone : {"strength", "knockout", "distance", "angle"})
            o->delete_member(gone);
    if (f.m_type == filter::COLOR_MATRIX)
        for (const char* gone : {"blurX", "blurY", "quality"})
            o->delete_member(gone);
    if (f.m_type == filter::CONVOLUTION)
        for (const char* gone : {"blurX", "blurY", "quality"})
            o->delete_member(gone);
    return as_value(o.get_ptr());
}

void add_class(as_global& g, as_object* package, const filter_class& c, native_function_ptr ctor)
{
    as_native_function* f = g.add_class_to(package, c.name, ctor, nullptr, PROTO_COUNT);
    as_object* proto = f->get_prototype();
    proto->set_own(kTypeMember, as_value(c.name), PROP_DONT_ENUM);
    g.add_function(proto, "clone", filter_clone);
}

template <size_t... I> void add_classes(as_global& g, as_object* package, std::index_sequence<I...>)
{
    (add_class(g, package, kClasses[I], filter_ctor<static_cast<int>(I)>), ...);
}
} // namespace

as_value filters_to_array(const array<filter>& filters)
{
    smart_ptr<as_array> out = new_array();
    for (const filter& f : filters)
    {
        const as_value o = object_of(f);
        if (o.is_object())
            out->push(o);
    }
    return as_value(static_cast<as_object*>(out.get_ptr()));
}

bool array_to_filters(const as_value& value, array<filter>* out)
{
    as_array* list = dynamic_cast<as_array*>(value.to_object());
    if (!list)
        return false;
    out->clear();
    for (const as_value& v : list->elements())
    {
        filter f;
        if (record_of(v.to_object(), &f))
            out->push_back(std::move(f));
    }
    return true;
}

void init_filter_classes(as_global& g)
{
    add_classes(g, g.get_package("flash.filters"),
                std::make_index_sequence<sizeof(kClasses) / sizeof(kClasses[0])>());
}

} // namespace gameswf
