// Clip events: the CLIPACTIONS record of a placed sprite (onClipEvent
// handlers, 16-bit event flags before SWF 6, 32-bit after), the event bits,
// and the method each event calls on a clip (onLoad, onEnterFrame, ...).
#pragma once

#include "gameswf/action_buffer.h"
#include "gameswf/array.h"
#include "gameswf/ref_counted.h"
#include "gameswf/smart_ptr.h"

#include <cstddef>
#include <cstdint>

namespace gameswf
{

enum clip_event : uint32_t
{
    EVENT_LOAD = 0x00001,
    EVENT_ENTER_FRAME = 0x00002,
    EVENT_UNLOAD = 0x00004,
    EVENT_MOUSE_MOVE = 0x00008,
    EVENT_MOUSE_DOWN = 0x00010,
    EVENT_MOUSE_UP = 0x00020,
    EVENT_KEY_DOWN = 0x00040,
    EVENT_KEY_UP = 0x00080,
    EVENT_DATA = 0x00100,
    EVENT_INITIALIZE = 0x00200,
    EVENT_PRESS = 0x00400,
    EVENT_RELEASE = 0x00800,
    EVENT_RELEASE_OUTSIDE = 0x01000,
    EVENT_ROLL_OVER = 0x02000,
    EVENT_ROLL_OUT = 0x04000,
    EVENT_DRAG_OVER = 0x08000,
    EVENT_DRAG_OUT = 0x10000,
    EVENT_KEY_PRESS = 0x20000,
    EVENT_CONSTRUCT = 0x40000,
};

// The events a clip reacts to as a button.
constexpr uint32_t kButtonEvents = EVENT_PRESS | EVENT_RELEASE | EVENT_RELEASE_OUTSIDE | EVENT_ROLL_OVER |
                                   EVENT_ROLL_OUT | EVENT_DRAG_OVER | EVENT_DRAG_OUT;

struct clip_event_handler
{
    uint32_t m_events = 0;
    int m_key_code = 0;               // EVENT_KEY_PRESS: the key (button key codes)
    size_t m_start = 0, m_length = 0; // the actions inside m_code
};

class clip_event_list : public ref_counted
{
public:
    smart_ptr<action_buffer> m_code; // the whole record
    array<clip_event_handler> m_handlers;
    uint32_t m_all_events = 0;
};

// The handlers of a CLIPACTIONS record; null (logged) when it is malformed
// before any handler, else the handlers read up to the damage.
smart_ptr<clip_event_list> read_clip_actions(const uint8_t* data, size_t size, int swf_version);

// "onLoad", "onEnterFrame", ... for one event bit; null for events without a
// method (initialize, construct, data).
const char* clip_event_method(uint32_t event);

} // namespace gameswf
