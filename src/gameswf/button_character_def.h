// A button of a movie (DefineButton and DefineButton2): the characters shown
// in its up, over and down states and the hit area, and its actions with the
// state transitions that run them (DefineButton2 conditions; DefineButton's
// one action list runs on release).
#pragma once

#include "gameswf/action_buffer.h"
#include "gameswf/array.h"
#include "gameswf/character_def.h"
#include "gameswf/effect.h"
#include "gameswf/gameswf.h"
#include "gameswf/smart_ptr.h"

#include <cstdint>

namespace gameswf
{

class movie_definition;
class stream;

struct button_record
{
    enum state_bits : uint8_t
    {
        STATE_UP = 0x01,
        STATE_OVER = 0x02,
        STATE_DOWN = 0x04,
        STATE_HIT = 0x08,
    };
    uint8_t m_states = 0;
    int m_character_id = 0;
    int m_depth = 0;
    matrix m_matrix;
    cxform m_cxform;
    effect m_effect;
};

// Condition bits of a button action (the DefineButton2 field as read).
enum button_condition : uint32_t
{
    COND_IDLE_TO_OVER_UP = 0x0001,       // roll over
    COND_OVER_UP_TO_IDLE = 0x0002,       // roll out
    COND_OVER_UP_TO_OVER_DOWN = 0x0004,  // press
    COND_OVER_DOWN_TO_OVER_UP = 0x0008,  // release
    COND_OVER_DOWN_TO_OUT_DOWN = 0x0010, // drag out
    COND_OUT_DOWN_TO_OVER_DOWN = 0x0020, // drag over
    COND_OUT_DOWN_TO_IDLE = 0x0040,      // release outside
    COND_IDLE_TO_OVER_DOWN = 0x0080,     // drag over a menu button
    COND_OVER_DOWN_TO_IDLE = 0x0100,     // drag out of a menu button
};

struct button_action
{
    uint32_t m_conditions = 0;
    int m_key_code = 0;               // key press condition: 0 none, 1..19 special keys, 32..126 characters
    size_t m_start = 0, m_length = 0; // inside the definition's code
};

class button_character_def : public character_def
{
public:
    explicit button_character_def(int id) : character_def(id) {}
    kind get_kind() const override { return BUTTON; }

    // DefineButton (tag 7) or DefineButton2 (tag 34) after the id. False when
    // the records are cut.
    bool read(stream& in, int tag_type, movie_definition& movie);

    const array<button_record>& get_records() const { return m_records; }
    // DefineButtonCxform: one colour transform for every state's character.
    void set_cxform(const cxform& cx);
    const array<button_action>& get_actions() const { return m_actions; }
    action_buffer* get_code() const { return m_code.get_ptr(); }
    bool is_menu() const { return m_track_as_menu; }

private:
    array<button_record> m_records;
    array<button_action> m_actions;
    smart_ptr<action_buffer> m_code; // the actions part of the tag
    bool m_track_as_menu = false;
};

} // namespace gameswf
