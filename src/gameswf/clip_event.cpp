/*
 * Turns a block of clip action bytes into a list of handlers and gives the script method name for
 * an event. Handlers carry positions into the one action_buffer made from the whole block, so
 * their code is found by offset from the start of the data. A block that ends early keeps the
 * handlers read up to there.
 */
#include "gameswf/clip_event.h"

#include "gameswf/gameswf.h"

namespace gameswf
{

smart_ptr<clip_event_list> read_clip_actions(const uint8_t* data, size_t size, int swf_version)
{
    // Flag fields are 4 bytes from SWF 6 on and 2 before, in the header and in each record alike.
    const size_t flag_size = swf_version >= 6 ? 4 : 2;
    const auto read = [&](size_t at, size_t n) -> uint32_t
    {
        uint32_t v = 0;
        for (size_t i = 0; i < n; ++i)
            v |= static_cast<uint32_t>(data[at + i]) << (8 * i);
        return v;
    };
    if (!data || size < 2 + flag_size)
    {
        log_msg("error: clip actions cut\n");
        return nullptr;
    }
    smart_ptr<clip_event_list> list = new clip_event_list;
    list->m_code = new action_buffer(data, size);
    size_t pos = 2;
    list->m_all_events = read(pos, flag_size);
    pos += flag_size;
    while (size - pos >= flag_size)
    {
        const uint32_t events = read(pos, flag_size);
        pos += flag_size;
        if (events == 0)
            return list;
        if (size - pos < 4)
            break;
        size_t length = read(pos, 4);
        pos += 4;
        // Compared with the bytes left, not as pos + length, which could overflow; pos never
        // passes size, so the subtraction cannot wrap.
        if (length > size - pos)
            break;
        clip_event_handler h;
        h.m_events = events;
        if (events & EVENT_KEY_PRESS)
        {
            if (length < 1)
                break;
            // The key code counts in the length: 10 bytes leave 9 of code, starting one later.
            h.m_key_code = data[pos];
            ++pos;
            --length;
        }
        h.m_start = pos;
        h.m_length = length;
        list->m_handlers.push_back(h);
        pos += length;
    }
    log_msg("error: clip actions cut after %zu handlers\n", list->m_handlers.size());
    return list;
}

// Takes a single event bit; a combination of bits, or EVENT_KEY_PRESS, matches no case and gives
// null.
const char* clip_event_method(uint32_t event)
{
    switch (event)
    {
    case EVENT_LOAD:
        return "onLoad";
    case EVENT_ENTER_FRAME:
        return "onEnterFrame";
    case EVENT_UNLOAD:
        return "onUnload";
    case EVENT_MOUSE_MOVE:
        return "onMouseMove";
    case EVENT_MOUSE_DOWN:
        return "onMouseDown";
    case EVENT_MOUSE_UP:
        return "onMouseUp";
    case EVENT_KEY_DOWN:
        return "onKeyDown";
    case EVENT_KEY_UP:
        return "onKeyUp";
    case EVENT_PRESS:
        return "onPress";
    case EVENT_RELEASE:
        return "onRelease";
    case EVENT_RELEASE_OUTSIDE:
        return "onReleaseOutside";
    case EVENT_ROLL_OVER:
        return "onRollOver";
    case EVENT_ROLL_OUT:
        return "onRollOut";
    case EVENT_DRAG_OVER:
        return "onDragOver";
    case EVENT_DRAG_OUT:
        return "onDragOut";
    case EVENT_DATA:
        return "onData";
    default:
        return nullptr;
    }
}

} // namespace gameswf
