// A placed button: the characters of its current state (up, over, down),
// the hit area for the player's mouse handling, and its actions: on each
// transition the matching DefineButton2 actions run on the timeline the
// button sits on, then its ActionScript handler (onPress, onRelease, ...).
#pragma once

#include "gameswf/array.h"
#include "gameswf/button_character_def.h"
#include "gameswf/character.h"
#include "gameswf/smart_ptr.h"

namespace gameswf
{

class button_character_instance : public character
{
public:
    enum button_state
    {
        STATE_UP,
        STATE_OVER,
        STATE_DOWN,
    };

    button_character_instance(button_character_def* def, movie_definition* movie, root* owner,
                              character* parent, int depth);
    ~button_character_instance() override;

    button_state get_state() const { return m_state; }
    bool get_enabled() const { return m_enabled; }
    void set_enabled(bool enabled) { m_enabled = enabled; }

    void display(display_context& context) override;
    void advance() override;
    rect get_bound() const override;
    bool hit_test_local(float x, float y) const override;
    character* get_topmost_mouse_entity(float x, float y) override;
    bool can_handle_mouse_event() override { return m_enabled; }
    // An event of the player's mouse handling (or a key press, the key in
    // bits 24..31): the state changes, the actions run.
    void on_button_event(uint32_t event) override;
    void on_removed() override;
    // The handler names of the events ("onPress", "onRelease", ...) run the
    // button's transition when the button has no member of that name (the
    // game's events call them).
    bool call_native_method(const as_name& name, const as_value* args, int arg_count,
                            as_value* result) override;

protected:
    bool get_property(const as_name& name, as_value* out) override;
    bool set_property(const as_name& name, const as_value& value) override;

private:
    uint8_t state_bit() const;

    button_character_def* m_button;         // held by the base
    array<smart_ptr<character>> m_children; // one per record, in depth order of the records
    button_state m_state = STATE_UP;
    bool m_enabled = true;
};

// The DefineButton2 key code of a Key code and character (left 1, right 2,
// home 3, end 4, insert 5, delete 6, backspace 8, enter 13, up 14, down 15,
// page up 16, page down 17, tab 18, escape 19, else the character 32..126).
int button_key_code(int key, int ascii);

} // namespace gameswf
