// A clip of a playing movie: its place in the tree (parent, depth, name), its
// own matrix, colour transform and effect (shared with the placing tag until
// changed), visibility, the game's display callback, and the display
// properties ActionScript reads and writes by name (_x, _y, _xscale, _yscale,
// _rotation in -180..180, _alpha, _visible, _width, _height, _name, _target,
// _parent, _xmouse, ...). Clips are not collected: scripts hold them weakly.
#pragma once

#include "gameswf/as_object.h"
#include "gameswf/character_def.h"
#include "gameswf/effect.h"
#include "gameswf/gameswf.h"
#include "gameswf/smart_ptr.h"
#include "gameswf/tu_string.h"

#include <cstdint>
#include <memory>

namespace gameswf
{

class edit_text_character;
class movie_definition;
class nine_slice_grid;
class render_handler;
class root;
class sprite_instance;

using display_callback = void (*)(render_state& state, void* user);

// What a display pass carries down the tree.
struct display_context
{
    render_handler* m_handler = nullptr;
    bool m_blend_set = false; // an enclosing sprite has set a blend mode
    // The nine-slice mapping of the clip whose own shapes are being drawn;
    // null when that clip scales as usual.
    const nine_slice_grid* m_nine_slice = nullptr;
};

// The clip's own copies, made on the first change of each part.
struct clip_overrides
{
    cxform m_cxform;
    matrix m_matrix;
    effect m_effect;
    display_callback m_callback = nullptr;
    void* m_user = nullptr;       // handed to the callback
    weak_ptr<character> m_mask;   // setMask: the clip whose shape clips this one
    weak_ptr<character> m_masked; // the clip this one masks by script
    // scale9Grid: the definition's grid until a script sets one or none.
    enum grid_state
    {
        GRID_FROM_DEFINITION,
        GRID_SET,
        GRID_NONE,
    };
    grid_state m_grid_state = GRID_FROM_DEFINITION;
    rect m_grid; // with GRID_SET
};

class character : public as_object
{
public:
    character(character_def* def, movie_definition* movie, root* owner, character* parent, int depth);
    ~character() override;

    character* to_character() override { return this; }
    virtual sprite_instance* to_sprite() { return nullptr; }
    virtual edit_text_character* to_edit_text() { return nullptr; }

    character_def* get_definition() const { return m_def.get_ptr(); }
    int get_id() const { return m_def ? m_def->get_id() : -1; }
    // The SWF version of the movie the clip comes from (8 without one).
    int get_swf_version() const;
    // The folder of the file the clip's movie was read from ("" when unknown).
    tu_string get_movie_folder() const;
    character* get_parent() const { return m_parent; }
    void set_parent(character* parent) { m_parent = parent; }
    root* get_root() const;
    int get_depth() const { return m_depth; }
    void set_depth(int depth) { m_depth = depth; }
    // The ActionScript depth (getDepth): the SWF depth - 16384.
    int get_as_depth() const { return m_depth - 16384; }
    // Made by script (attachMovie and friends): the timeline leaves it alone.
    bool is_dynamic() const { return m_dynamic; }
    void set_dynamic(bool dynamic) { m_dynamic = dynamic; }
    // The name the placing tag or script gave (empty when none).
    const tu_string& get_name() const { return m_name; }
    void set_name(const tu_string& name) { m_name = name; }
    // The name scripts see: the given one, else the player's "instanceN".
    const tu_string& get_instance_name() const { return m_name.empty() ? m_generated_name : m_name; }
    void set_generated_name(const tu_string& name) { m_generated_name = name; }
    // The frame of the parent's timeline whose tag placed the clip; -1 for
    // clips made by script and the root movie clip.
    int get_place_frame() const { return m_place_frame; }
    void set_place_frame(int frame) { m_place_frame = frame; }
    // "_level0" for the root movie clip, else its named ancestors joined by ".".
    tu_string get_target_path() const;
    // "_target": "/" for the root movie clip, else "/a/b".
    tu_string get_slash_path() const;
    // Taken off its parent's display list: scripts holding the clip see
    // undefined, except while its own unload handlers run, or the clip
    // placed later at the same target path (references go by path).
    bool is_removed() const { return m_removed; }
    void set_removed();
    void set_unloading(bool unloading)
    {
        m_unloading = unloading;
        set_script_reachable(is_reachable());
    }
    bool is_reachable() const { return !m_removed || m_unloading; }
    // Events of the player's own mouse handling (clip_event.h bits).
    virtual void on_button_event(uint32_t) {}
    // The clip was taken off its parent's display list.
    virtual void on_removed() {}

    const matrix& get_matrix() const { return *m_matrix; }
    const cxform& get_cxform() const { return *m_cxform; }
    const effect& get_effect() const { return *m_effect; }
    void set_matrix(const matrix& m);
    void set_cxform(const cxform& cx);
    void set_effect(const effect& e);
    // Points at a shared value (a placing tag's) unless the clip has its own copy.
    void share_matrix(const matrix* m);
    void share_cxform(const cxform* cx);
    void share_effect(const effect* e);
    bool has_own_matrix() const { return m_matrix == own_matrix(); }
    bool has_own_cxform() const { return m_cxform == own_cxform(); }
    bool has_own_effect() const { return m_effect == own_effect(); }
    matrix get_world_matrix() const;
    cxform get_world_cxform() const;

    bool get_visible() const { return m_visible; }
    void set_visible(bool visible) { m_visible = visible; }
    int get_ratio() const { return m_ratio; }
    void set_ratio(int ratio) { m_ratio = ratio; }
    int get_clip_depth() const { return m_clip_depth; } // -1: not a mask
    void set_clip_depth(int depth) { m_clip_depth = depth; }
    // False once a script moved, scaled, turned or faded the clip: the
    // timeline's moves no longer change it.
    virtual bool get_accept_anim_moves() const { return m_accept_anim_moves; }

    // setMask: the clip whose drawn shape clips this one (null: none). A
    // clip masks one other at a time and is not drawn itself meanwhile.
    void set_script_mask(character* mask);
    character* get_script_mask() const;
    // This clip masks another one on the stage (setMask).
    bool is_mask_in_use() const;

    // The centre rectangle (twips) of the nine-slice scaling of a sprite or
    // button: the one scale9Grid set, else its definition's DefineScalingGrid;
    // null when none.
    const rect* get_scaling_grid() const;
    // scale9Grid: a grid (null: none, also when narrower or lower than a twip).
    void set_scaling_grid(const rect* grid);
    // Sprites and buttons: the clips a scaling grid applies to.
    bool takes_scaling_grid() const;

    void set_display_callback(display_callback callback, void* user);
    display_callback get_display_callback() const { return m_overrides ? m_overrides->m_callback : nullptr; }
    // The game's drawing for this clip, framed by the back end.
    void do_display_callback(render_handler& handler);
    virtual void* get_userdata() { return nullptr; }
    virtual void set_userdata(void*) {}

    // Draws the clip (not when invisible) and then its display callback.
    virtual void display(display_context& context);
    // One frame of the clip's timeline (sprites).
    virtual void advance() {}
    // Bounds in the clip's own coordinates, twips, with the width of lines
    // (getBounds) and without (getRect).
    virtual rect get_bound() const;
    virtual rect get_edge_bound() const { return get_bound(); }
    // Whether a point in the clip's own coordinates lies on its drawn content.
    virtual bool hit_test_local(float x, float y) const;
    // The topmost clip taking mouse events at a point of the parent's coordinates.
    virtual character* get_topmost_mouse_entity(float x, float y);
    virtual bool can_handle_mouse_event() { return false; }
    // The player's own mouse flag: whether the clip takes part in mouse
    // handling without asking the game's hook.
    virtual bool get_mouse_flag() { return can_handle_mouse_event(); }

    bool get_member(const as_name& name, as_value* out) override;
    bool set_member(const as_name& name, const as_value& value) override;

protected:
    static bool is_read_only_property(const as_name& name);
    // filters, blendMode, transform (SWF 8 properties of every clip).
    bool get_script_property(const as_name& name, as_value* out);
    bool set_script_property(const as_name& name, const as_value& value);
    // The clip's own properties; false when name is none of them.
    virtual bool get_property(const as_name& name, as_value* out);
    virtual bool set_property(const as_name& name, const as_value& value);
    clip_overrides& overrides();
    movie_definition* get_movie() const { return m_movie.get_ptr(); }
    // A clip that plays another definition from now on (a movie loaded into it).
    void reset_definition(character_def* def, movie_definition* movie);

private:
    const matrix* own_matrix() const { return m_overrides ? &m_overrides->m_matrix : nullptr; }
    const cxform* own_cxform() const { return m_overrides ? &m_overrides->m_cxform : nullptr; }
    const effect* own_effect() const { return m_overrides ? &m_overrides->m_effect : nullptr; }

    smart_ptr<character_def> m_def;      // null for the root movie clip's own definition holder
    smart_ptr<movie_definition> m_movie; // keeps the placing tags the shared values live in
    weak_ptr<root> m_root;
    character* m_parent; // null for the root movie clip and removed clips
    int m_depth;
    tu_string m_name;
    tu_string m_generated_name; // "instanceN" of an unnamed timeline clip
    int m_place_frame = -1;
    int m_ratio = 0; // 0..65535
    int m_clip_depth = -1;
    bool m_visible = true;
    bool m_dynamic = false;
    bool m_removed = false;
    bool m_unloading = false;
    bool m_accept_anim_moves = true;
    const matrix* m_matrix; // shared or &m_overrides->m_matrix
    const cxform* m_cxform;
    const effect* m_effect;
    std::unique_ptr<clip_overrides> m_overrides;
};

} // namespace gameswf
