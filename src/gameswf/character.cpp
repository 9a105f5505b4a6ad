/*
 * Implements what the clips of a movie share: place in the tree, placement values, script masks,
 * scaling grid, display callback and the properties scripts reach by name. Matrix, colour
 * transform and effect are read through pointers that start at shared values; setting one stores
 * it in clip_overrides and turns only that pointer to the copy. Script access enters at get_member
 * and set_member, which try the clip's properties first and fall back to as_object. A clip with a
 * parent must go through set_removed before it is unlinked, because the target path saved there
 * lets rebound_clip find a successor for old references.
 */
#include "gameswf/character.h"

#include "gameswf/builtins/as_filters.h"
#include "gameswf/builtins/as_geom.h"
#include "gameswf/geometry.h"
#include "gameswf/loading/local_path.h"
#include "gameswf/movie_definition.h"
#include "gameswf/render_handler.h"
#include "gameswf/root.h"
#include "gameswf/vm_context.h"

#include <cmath>
#include <cstdio>

namespace gameswf
{

namespace
{
constexpr double kPi = 3.14159265358979323846;
constexpr double kPropertyPrecision = 10000.0; // scales and rotation read back to 1/10000

double rounded(double v)
{
    return std::round(v * kPropertyPrecision) / kPropertyPrecision;
}
} // namespace

character::character(character_def* def, movie_definition* movie, root* owner, character* parent, int depth)
    : as_object(untracked{}), m_def(def), m_movie(movie), m_root(owner), m_parent(parent), m_depth(depth),
      m_matrix(&kIdentityMatrix), m_cxform(&kIdentityCxform), m_effect(&effect::identity)
{
}

character::~character() = default;

void character::reset_definition(character_def* def, movie_definition* movie)
{
    m_def = def;
    m_movie = movie;
}

int character::get_swf_version() const
{
    return m_movie ? m_movie->get_version() : kDefaultVersion;
}

tu_string character::get_movie_folder() const
{
    return m_movie ? folder_of(m_movie->get_url()) : tu_string();
}

root* character::get_root() const
{
    return m_root.get_ptr();
}

namespace
{
// A removed clip's root and target path, kept by its weak proxy.
struct clip_trail : weak_trail
{
    weak_ptr<root> m_root;
    tu_string m_path;
};

thread_local bool s_rebinding = false; // a path that leads through a removed clip's reference
} // namespace

void character::set_removed()
{
    m_removed = true;
    set_script_reachable(is_reachable());
    if (!has_weak_proxy() || !m_parent)
        return; // nothing holds it, or a level (its path is its number)
    auto trail = std::make_unique<clip_trail>();
    trail->m_root = get_root();
    trail->m_path = get_target_path();
    get_weak_proxy()->set_trail(std::move(trail));
}

// Finds the clip that now sits at a removed clip's saved path. The cast relies on the trail having
// been made by set_removed; without a trail or a live root the answer is null.
as_object* rebound_clip(const weak_proxy* proxy)
{
    const auto* trail = static_cast<const clip_trail*>(proxy->get_trail());
    root* r = trail ? trail->m_root.get_ptr() : nullptr;
    if (!r || s_rebinding)
        return nullptr;
    // find_target may meet another removed clip's reference on the way and come back here; the
    // flag makes that inner call return null instead of recursing without end.
    s_rebinding = true;
    character* ch = r->find_target(trail->m_path.c_str());
    s_rebinding = false;
    if (!ch || ch == proxy->get_object() || !ch->is_script_reachable())
        return nullptr;
    return ch;
}

// Recurses to the top and appends one name per level, giving for example _level0.menu.ok. A
// parentless clip that has no root, or no positive level number in it, is named _level0.
tu_string character::get_target_path() const
{
    if (!m_parent)
    {
        const root* r = get_root();
        const int level = r ? r->get_level_of(this) : 0;
        char name[24];
        std::snprintf(name, sizeof(name), "_level%d", level > 0 ? level : 0);
        return name;
    }
    tu_string path = m_parent->get_target_path();
    return path + "." + get_instance_name();
}

// Level 0 is the bare slash, so the join adds no second one: / then /a then /a/b. A clip on level
// 2 starts from _level2 and gives _level2/a.
tu_string character::get_slash_path() const
{
    if (!m_parent)
    {
        const root* r = get_root();
        return r && r->get_level_of(this) > 0 ? get_target_path() : tu_string("/");
    }
    const tu_string parent = m_parent->get_slash_path();
    return (parent == "/" ? parent : parent + "/") + get_instance_name();
}

// Creates the copies from the values now in effect but leaves the three read pointers alone, so a
// clip that only needs a mask or callback keeps following its placing tag. The copies may then
// grow stale, which does not show, because each setter writes its whole value before turning its
// pointer.
clip_overrides& character::overrides()
{
    if (!m_overrides)
    {
        m_overrides = std::make_unique<clip_overrides>();
        m_overrides->m_matrix = *m_matrix;
        m_overrides->m_cxform = *m_cxform;
        m_overrides->m_effect = *m_effect;
    }
    return *m_overrides;
}

void character::set_matrix(const matrix& m)
{
    overrides().m_matrix = m;
    m_matrix = &m_overrides->m_matrix;
}

void character::set_cxform(const cxform& cx)
{
    overrides().m_cxform = cx;
    m_cxform = &m_overrides->m_cxform;
}

void character::set_effect(const effect& e)
{
    overrides().m_effect = e;
    m_effect = &m_overrides->m_effect;
}

// Turns the read pointer even when the clip has its own copy; a caller that wants that copy to
// stay in effect has to test has_own_matrix first. Only the address is kept, so the value must
// outlive its use here.
void character::share_matrix(const matrix* m)
{
    m_matrix = m ? m : &kIdentityMatrix;
}

void character::share_cxform(const cxform* cx)
{
    m_cxform = cx ? cx : &kIdentityCxform;
}

void character::share_effect(const effect* e)
{
    m_effect = e ? e : &effect::identity;
}

// Walks up to the top clip with the parent's result as the left operand at each step: for c inside
// b inside a it is concatenate(concatenate(a, b), c). The operands cannot be swapped, since matrix
// products depend on order.
matrix character::get_world_matrix() const
{
    if (!m_parent)
        return *m_matrix;
    return concatenate(m_parent->get_world_matrix(), *m_matrix);
}

cxform character::get_world_cxform() const
{
    if (!m_parent)
        return *m_cxform;
    return concatenate(m_parent->get_world_cxform(), *m_cxform);
}

// Keeps two weak links in step: m_mask on the masked clip and m_masked on the mask. If M masks A
// and B now takes M, A loses its mask, M points at B and B at M.
void character::set_script_mask(character* mask)
{
    smart_ptr<character> hold(this);
    if (character* old = get_script_mask())
        old->overrides().m_masked = nullptr;
    if (mask == this)
        mask = nullptr;
    if (mask)
    {
        if (character* other = mask->m_overrides ? mask->m_overrides->m_masked.get_ptr() : nullptr)
            other->overrides().m_mask = nullptr;
        mask->overrides().m_masked = this;
    }
    if (mask || m_overrides)
        overrides().m_mask = mask;
}

character* character::get_script_mask() const
{
    character* mask = m_overrides ? m_overrides->m_mask.get_ptr() : nullptr;
    return mask && !mask->is_removed() ? mask : nullptr;
}

bool character::is_mask_in_use() const
{
    if (!m_overrides)
        return false;
    const character* masked = m_overrides->m_masked.get_ptr();
    // Both links have to agree. The last test also fails once this clip is removed, because
    // get_script_mask does not return removed masks.
    return masked && !masked->is_removed() && masked->get_script_mask() == this;
}

bool character::takes_scaling_grid() const
{
    return (m_def && m_def->get_kind() == character_def::BUTTON) || const_cast<character*>(this)->to_sprite();
}

const rect* character::get_scaling_grid() const
{
    // A script's choice wins over the definition, and GRID_NONE yields null rather than falling
    // through to the movie's grid.
    if (m_overrides && m_overrides->m_grid_state != clip_overrides::GRID_FROM_DEFINITION)
        return m_overrides->m_grid_state == clip_overrides::GRID_SET ? &m_overrides->m_grid : nullptr;
    if (!m_def || !m_movie || !takes_scaling_grid())
        return nullptr;
    return m_movie->get_scaling_grid(m_def->get_id());
}

void character::set_scaling_grid(const rect* grid)
{
    clip_overrides& o = overrides();
    // Both sides need at least one twip: a grid 0.5 wide is stored as GRID_NONE, the same as null.
    // Neither brings the definition's grid back.
    const bool usable = grid && grid->m_x_max - grid->m_x_min >= 1.f && grid->m_y_max - grid->m_y_min >= 1.f;
    o.m_grid_state = usable ? clip_overrides::GRID_SET : clip_overrides::GRID_NONE;
    if (usable)
        o.m_grid = *grid;
}

void character::set_display_callback(display_callback callback, void* user)
{
    overrides().m_callback = callback;
    m_overrides->m_user = user;
}

void character::do_display_callback(render_handler& handler)
{
    if (!m_overrides || !m_overrides->m_callback)
        return;
    // The callback may drop the last other reference to this clip.
    smart_ptr<character> hold(this);
    handler.begin_display_callback();
    render_state state;
    state.m_character = this;
    state.m_matrix = get_world_matrix();
    state.m_cxform = get_world_cxform();
    m_overrides->m_callback(state, m_overrides->m_user);
    handler.end_display_callback();
}

void character::display(display_context& context)
{
    if (m_visible && context.m_handler)
        do_display_callback(*context.m_handler);
}

rect character::get_bound() const
{
    return rect();
}

bool character::hit_test_local(float, float) const
{
    return false;
}

character* character::get_topmost_mouse_entity(float x, float y)
{
    if (!m_visible || !can_handle_mouse_event())
        return nullptr;
    float lx, ly;
    // The point arrives in the parent's coordinates and the inverse matrix brings it into the
    // clip's: with the clip moved 200 twips right and otherwise untransformed, x 250 becomes 50.
    transform_point(invert(*m_matrix), x, y, &lx, &ly);
    return hit_test_local(lx, ly) ? this : nullptr;
}

bool character::get_member(const as_name& name, as_value* out)
{
    if (get_property(name, out))
        return true;
    return as_object::get_member(name, out);
}

bool character::set_member(const as_name& name, const as_value& value)
{
    if (set_property(name, value))
        return true;
    // Refuses the write here; passed on to as_object it would create an ordinary member that stays
    // hidden, since get_property answers these names first.
    if (!name.empty() && name[0] == '_' && is_read_only_property(name))
        return false;
    return as_object::set_member(name, value);
}

bool character::is_read_only_property(const as_name& name)
{
    return name == "_target" || name == "_droptarget" || name == "_url" || name == "_xmouse" ||
           name == "_ymouse" || name == "_parent";
}

namespace
{
// Degrees in -180..180.
double normalized_degrees(double radians)
{
    double d = radians * 180.0 / kPi;
    // fmod keeps the sign and leaves less than a full turn, so one correction is enough: 270
    // becomes -90, and -450 is already -90 after fmod. Exactly 180 and -180 stay as they are.
    d = std::fmod(d, 360.0);
    if (d > 180.0)
        d -= 360.0;
    else if (d < -180.0)
        d += 360.0;
    return d;
}
} // namespace

namespace
{
// Blend modes by SWF number (1 .. 14); 0 is "normal" too.
const char* const kBlendModes[] = {"normal",  "normal", "layer",      "multiply", "screen",
                                   "lighten", "darken", "difference", "add",      "subtract",
                                   "invert",  "alpha",  "erase",      "overlay",  "hardlight"};
constexpr int kBlendModeCount = static_cast<int>(sizeof(kBlendModes) / sizeof(kBlendModes[0]));
} // namespace

bool character::get_script_property(const as_name& name, as_value* out)
{
    if (name == "filters")
        *out = filters_to_array(get_effect().m_filters);
    else if (name == "blendMode")
    {
        const int mode = get_effect().m_blend_mode;
        *out = as_value(kBlendModes[mode >= 0 && mode < kBlendModeCount ? mode : 0]);
    }
    else if (name == "transform")
        *out = new_transform(this);
    else if (name == "scale9Grid" && takes_scaling_grid())
    {
        const rect* grid = get_scaling_grid();
        *out = grid ? new_rectangle(grid->m_x_min / kTwipsPerPixel, grid->m_y_min / kTwipsPerPixel,
                                    (grid->m_x_max - grid->m_x_min) / kTwipsPerPixel,
                                    (grid->m_y_max - grid->m_y_min) / kTwipsPerPixel)
                    : as_value();
    }
    else
        return false;
    return true;
}

// True means the name was handled, not that the value was accepted: an unusable value is dropped
// and still keeps the name from being stored as an ordinary member.
bool character::set_script_property(const as_name& name, const as_value& value)
{
    if (name == "filters")
    {
        effect e = get_effect();
        if (array_to_filters(value, &e.m_filters))
            set_effect(e);
    }
    else if (name == "blendMode")
    {
        // Stays -1 when nothing matches, which leaves the mode alone. Numbers are cut to whole
        // ones, so 2.9 selects layer; 0, 15 and NaN fail the range test.
        int mode = -1;
        if (value.is_number())
        {
            const double n = value.get_number();
            if (n >= 1 && n < kBlendModeCount)
                mode = static_cast<int>(n);
        }
        else
        {
            const tu_string text = value.to_string();
            for (int i = 1; i < kBlendModeCount; ++i)
                if (text == kBlendModes[i])
                    mode = i;
        }
        if (mode >= 0)
        {
            effect e = get_effect();
            // Modes 0 and 1 both mean normal; storing 0 leaves a single value for it.
            e.m_blend_mode = mode == 1 ? 0 : mode;
            set_effect(e);
        }
    }
    else if (name == "transform")
    {
        as_object* t = value.to_object();
        as_value part;
        if (t && t->get_member("matrix", &part) && part.to_object())
            set_clip_matrix(this, part.to_object());
        if (t && t->get_member("colorTransform", &part) && part.to_object())
            set_clip_color_transform(this, part.to_object());
    }
    else if (name == "scale9Grid" && takes_scaling_grid())
    {
        rect grid;
        if (rectangle_twips(value.to_object(), &grid))
            set_scaling_grid(&grid);
        else if (value.is_undefined() || value.is_null())
            set_scaling_grid(nullptr); // anything else leaves the grid as it is
    }
    else
        return false;
    return true;
}

bool character::get_property(const as_name& name, as_value* out)
{
    // A first-letter test spares other names the comparisons in get_script_property: f, b, t and s
    // cover filters, blendMode, transform and scale9Grid. A new property there needs its letter
    // here and in set_property.
    if (!name.empty() && (name[0] == 'f' || name[0] == 'b' || name[0] == 't' || name[0] == 's') &&
        get_script_property(name, out))
        return true;
    if (name.empty() || (name[0] != '_' && !(name.size() == 4 && name == "this")))
        return false;
    const matrix& m = get_matrix();
    if (name == "_x")
        *out = as_value(static_cast<double>(m.m_[0][2] / kTwipsPerPixel));
    else if (name == "_y")
        *out = as_value(static_cast<double>(m.m_[1][2] / kTwipsPerPixel));
    else if (name == "_xscale")
        *out = as_value(rounded(static_cast<double>(get_x_scale(m)) * 100.0));
    else if (name == "_yscale")
        *out = as_value(rounded(static_cast<double>(get_y_scale(m)) * 100.0));
    else if (name == "_rotation")
        *out = as_value(rounded(normalized_degrees(static_cast<double>(get_rotation(m)))));
    else if (name == "_alpha")
        *out = as_value(static_cast<double>(get_cxform().m_[3][0]) * 100.0);
    else if (name == "_visible")
        *out = as_value(m_visible);
    else if (name == "_name")
        *out = as_value(get_instance_name());
    else if (name == "_parent")
        *out = m_parent ? as_value(static_cast<as_object*>(m_parent)) : as_value();
    else if (name == "_target")
        *out = as_value(get_slash_path());
    else if (name == "_width" || name == "_height")
    {
        const rect b = transform_rect(m, get_bound());
        const float size = name == "_width" ? b.m_x_max - b.m_x_min : b.m_y_max - b.m_y_min;
        *out = as_value(static_cast<double>(size / kTwipsPerPixel));
    }
    else if (name == "_xmouse" || name == "_ymouse")
    {
        float x = 0.f, y = 0.f;
        if (root* r = get_root())
        {
            int mx = 0, my = 0;
            r->get_mouse_state(&mx, &my, nullptr);
            // Mouse pixels become twips and then go through the inverse of the whole ancestor
            // chain into the clip's own coordinates. Without a root the position stays 0.
            transform_point(invert(get_world_matrix()), mx * kTwipsPerPixel, my * kTwipsPerPixel, &x, &y);
        }
        *out = as_value(static_cast<double>((name == "_xmouse" ? x : y) / kTwipsPerPixel));
    }
    else if (name == "_droptarget")
        *out = as_value("");
    else if (name == "_url")
        *out = as_value("");
    else if (name == "_highquality")
        *out = as_value(1);
    else if (name == "_quality")
        *out = as_value("HIGH");
    else if (name == "_focusrect")
        *out = as_value(true);
    else if (name == "_soundbuftime")
        *out = as_value(5);
    else if (name == "this")
        *out = as_value(static_cast<as_object*>(this));
    else
        return false;
    return true;
}

bool character::set_property(const as_name& name, const as_value& value)
{
    if (!name.empty() && (name[0] == 'f' || name[0] == 'b' || name[0] == 't' || name[0] == 's') &&
        set_script_property(name, value))
        return true;
    if (name.empty() || name[0] != '_')
        return false;
    // Rejects NaN, infinities and magnitudes from 1e9 up; ok turns false and the calling branch
    // leaves the matrix or colour transform as it was.
    const auto number = [&](bool* ok)
    {
        const double v = value.to_number();
        *ok = std::isfinite(v) && std::fabs(v) < 1e9;
        return *ok ? v : 0.0;
    };
    bool ok = true;
    // A copy, because the matrix in effect may be the placing tag's and shared; the edits reach
    // the clip only through set_matrix.
    matrix m = get_matrix();
    if (name == "_x" || name == "_y")
    {
        const double v = number(&ok);
        if (ok)
        {
            m.m_[name == "_x" ? 0 : 1][2] = static_cast<float>(v * kTwipsPerPixel);
            set_matrix(m);
        }
    }
    else if (name == "_xscale" || name == "_yscale" || name == "_rotation")
    {
        const double v = number(&ok);
        if (ok)
        {
            // Both scales and the angle are taken out of the matrix, one is replaced and the
            // matrix is rebuilt from all three. An _xscale of 50 sets 0.5 and passes the y scale
            // and angle through.
            float xs = get_x_scale(m), ys = get_y_scale(m), rot = get_rotation(m);
            if (name == "_xscale")
                xs = static_cast<float>(v / 100.0);
            else if (name == "_yscale")
                ys = static_cast<float>(v / 100.0);
            else
                rot = static_cast<float>(std::fmod(v, 360.0) * kPi / 180.0);
            set_scale_rotation(m, xs, ys, rot);
            set_matrix(m);
        }
    }
    else if (name == "_width" || name == "_height")
    {
        // Scales the clip so that its bounds get the size (pixels).
        const double v = number(&ok);
        const rect b = get_bound();
        const float own = name == "_width" ? b.m_x_max - b.m_x_min : b.m_y_max - b.m_y_min;
        if (ok && v >= 0 && own > 0.f)
        {
            // The new scale is measured against the untransformed bounds and replaces the old one:
            // with 20 twips to a pixel, 50 pixels are 1000 twips, which on a clip 2000 twips wide
            // gives 0.5 whatever the scale was before.
            float xs = get_x_scale(m), ys = get_y_scale(m);
            const float rot = get_rotation(m);
            (name == "_width" ? xs : ys) = static_cast<float>(v * kTwipsPerPixel / own);
            set_scale_rotation(m, xs, ys, rot);
            set_matrix(m);
        }
    }
    else if (name == "_alpha")
    {
        const double v = number(&ok);
        if (ok)
        {
            cxform cx = get_cxform();
            cx.m_[3][0] = static_cast<float>(v / 100.0);
            set_cxform(cx);
        }
    }
    else if (name == "_visible")
        m_visible = value.to_bool();
    else if (name == "_name")
        m_name = value.to_string();
    else if (name == "_highquality" || name == "_quality" || name == "_focusrect" || name == "_soundbuftime")
        return true; // the player draws one way
    else
        return false;
    // Changing visibility or name does not take the clip from the timeline; the other properties
    // that get here do. The quality names and the four script properties have returned earlier.
    if (name != "_visible" && name != "_name")
        m_accept_anim_moves = false;
    return true;
}

} // namespace gameswf
