// The control tags of a timeline, kept per frame for the runtime to execute:
// PlaceObject 2 and 3 (with their clip events), RemoveObject 1 and 2,
// DoAction and DoInitAction.
#pragma once

#include "gameswf/action_buffer.h"
#include "gameswf/array.h"
#include "gameswf/clip_event.h"
#include "gameswf/effect.h"
#include "gameswf/gameswf.h"
#include "gameswf/ref_counted.h"
#include "gameswf/smart_ptr.h"
#include "gameswf/tu_string.h"

#include <cstdint>

namespace gameswf
{

class stream;

class execute_tag : public ref_counted
{
public:
    enum kind
    {
        PLACE_OBJECT,
        REMOVE_OBJECT,
        DO_ACTION,
        DO_INIT_ACTION,
    };
    virtual kind get_kind() const = 0;
};

class place_object_tag : public execute_tag
{
public:
    kind get_kind() const override { return PLACE_OBJECT; }
    // PlaceObject (tag 4), PlaceObject2 (tag 26) or PlaceObject3 (tag 70) of a movie of
    // swf_version (the clip actions' event flags are 16 bits before SWF 6). An
    // unreadable filter list keeps the filters before it and drops the fields
    // after it (blend mode, clip actions). False when the stream failed before
    // the filter list.
    bool read(stream& in, int tag_type, int swf_version = 8);

    int m_version = 2;   // 1, 2 or 3
    bool m_move = false; // changes the object already at the depth
    int m_depth = 0;
    int m_character_id = -1; // -1: none
    bool m_has_matrix = false;
    matrix m_matrix;
    bool m_has_cxform = false;
    cxform m_cxform;
    int m_ratio = -1; // -1: none, else 0..65535
    bool m_has_name = false;
    tu_string m_name;
    int m_clip_depth = -1;     // -1: not a mask
    bool m_has_effect = false; // a filter list or a blend mode was given
    effect m_effect;
    tu_string m_class_name;
    bool m_has_visible = false;
    bool m_visible = true;
    array<uint8_t> m_clip_actions;       // raw CLIPACTIONS record, empty when none
    smart_ptr<clip_event_list> m_events; // its handlers, null when none
};

class remove_object_tag : public execute_tag
{
public:
    kind get_kind() const override { return REMOVE_OBJECT; }
    // RemoveObject (tag 5: id and depth) or RemoveObject2 (tag 28: depth).
    bool read(stream& in, int tag_type);

    int m_character_id = -1; // -1 for RemoveObject2
    int m_depth = 0;
};

class do_action_tag : public execute_tag
{
public:
    kind get_kind() const override { return DO_ACTION; }
    // The action records of the tag, kept as they are for the interpreter.
    bool read(stream& in);

    smart_ptr<action_buffer> m_code;
};

// DoInitAction (tag 59): actions run once, before the first frame that holds
// them is built, for the symbol they belong to.
class do_init_action_tag : public execute_tag
{
public:
    kind get_kind() const override { return DO_INIT_ACTION; }
    bool read(stream& in);

    int m_sprite_id = 0;
    smart_ptr<action_buffer> m_code;
};

} // namespace gameswf
