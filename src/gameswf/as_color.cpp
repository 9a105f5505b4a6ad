// The Color class: the colour transform of a clip as an RGB offset
// (setRGB / getRGB) or as the percentages and offsets of setTransform.
#include "gameswf/action_interpreter.h"
#include "gameswf/as_builtins.h"
#include "gameswf/as_function.h"
#include "gameswf/as_global.h"
#include "gameswf/character.h"
#include "gameswf/root.h"
#include "gameswf/vm_context.h"

#include <cmath>

namespace gameswf
{

namespace
{
character* target_of(const fn_call& fn)
{
    as_object* self = fn.this_ptr();
    as_value target;
    if (!self || !self->get_own_value("__target__", &target))
        return nullptr;
    return target.to_character();
}

void color_ctor(const fn_call& fn)
{
    as_object* self = fn.this_ptr();
    if (!self)
        return;
    // new Color(clip) or new Color("path"): the clip is held weakly.
    as_value target = fn.arg(0);
    if (!target.to_character() && target.is_string())
    {
        as_global* g = get_current_global();
        root* r = g ? g->get_root() : nullptr;
        if (character* ch = r ? r->find_target(target.get_string().c_str()) : nullptr)
            target = as_value(static_cast<as_object*>(ch));
    }
    self->set_own("__target__", target, PROP_DONT_ENUM);
}

void set_rgb(const fn_call& fn)
{
    character* ch = target_of(fn);
    if (!ch)
        return;
    const uint32_t rgb = static_cast<uint32_t>(fn.arg(0).to_int32());
    cxform cx = ch->get_cxform();
    for (int i = 0; i < 3; ++i)
    {
        cx.m_[i][0] = 0.f;
        cx.m_[i][1] = static_cast<float>((rgb >> (16 - 8 * i)) & 0xFF);
    }
    ch->set_cxform(cx);
}

void get_rgb(const fn_call& fn)
{
    character* ch = target_of(fn);
    if (!ch)
        return;
    const cxform& cx = ch->get_cxform();
    uint32_t rgb = 0;
    for (int i = 0; i < 3; ++i)
    {
        const float add = std::fmin(std::fmax(cx.m_[i][1], 0.f), 255.f);
        rgb |= static_cast<uint32_t>(add) << (16 - 8 * i);
    }
    fn.result(as_value(static_cast<double>(rgb)));
}

const char* const kMultipliers[] = {"ra", "ga", "ba", "aa"};
const char* const kOffsets[] = {"rb", "gb", "bb", "ab"};

void set_transform(const fn_call& fn)
{
    character* ch = target_of(fn);
    as_object* t = fn.arg(0).to_object();
    if (!ch || !t)
        return;
    cxform cx = ch->get_cxform();
    for (int i = 0; i < 4; ++i)
    {
        as_value v;
        if (t->get_member(kMultipliers[i], &v) && std::isfinite(v.to_number()))
            cx.m_[i][0] = static_cast<float>(v.to_number() / 100.0);
        if (t->get_member(kOffsets[i], &v) && std::isfinite(v.to_number()))
            cx.m_[i][1] = static_cast<float>(v.to_number());
    }
    ch->set_cxform(cx);
}

void get_transform(const fn_call& fn)
{
    character* ch = target_of(fn);
    as_global* g = get_current_global();
    if (!ch || !g)
        return;
    const cxform& cx = ch->get_cxform();
    smart_ptr<as_object> out = new as_object(g->get_object_proto());
    for (int i = 0; i < 4; ++i)
    {
        out->set_member(kMultipliers[i], as_value(std::round(cx.m_[i][0] * 10000.0) / 100.0));
        out->set_member(kOffsets[i], as_value(static_cast<double>(cx.m_[i][1])));
    }
    fn.result(as_value(out.get_ptr()));
}
} // namespace

void init_color_class(as_global& g)
{
    g.add_class("Color", color_ctor, nullptr, PROTO_COLOR);
    as_object* proto = g.get_builtin_proto(PROTO_COLOR);
    g.add_function(proto, "setRGB", set_rgb);
    g.add_function(proto, "getRGB", get_rgb);
    g.add_function(proto, "setTransform", set_transform);
    g.add_function(proto, "getTransform", get_transform);
}

} // namespace gameswf
