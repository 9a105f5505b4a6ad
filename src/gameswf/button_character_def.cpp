#include "gameswf/button_character_def.h"

#include "gameswf/movie_definition.h"
#include "gameswf/stream.h"
#include "gameswf/swf_records.h"

namespace gameswf
{

namespace
{
constexpr int kTagDefineButton2 = 34;
constexpr uint8_t kHasFilterList = 0x10;
constexpr uint8_t kHasBlendMode = 0x20;
constexpr uint8_t kStateBits = 0x0F;
constexpr int kBlendModeNormalAlias = 1;
} // namespace

bool button_character_def::read(stream& in, int tag_type, movie_definition&)
{
    const bool button2 = tag_type == kTagDefineButton2;
    size_t actions_at = 0; // 0: no actions (DefineButton2's offset)
    if (button2)
    {
        m_track_as_menu = in.read_u8() & 0x01;
        const size_t field = in.get_position();
        const size_t offset = in.read_u16();
        if (offset)
            actions_at = field + offset;
    }
    for (;;)
    {
        const uint8_t flags = in.read_u8();
        if (in.failed())
            return false;
        if (flags == 0)
            break;
        button_record r;
        r.m_states = flags & kStateBits;
        r.m_character_id = in.read_u16();
        r.m_depth = in.read_u16();
        r.m_matrix = read_matrix(in);
        if (button2)
        {
            r.m_cxform = read_cxform_rgba(in);
            if ((flags & kHasFilterList) && !read_filter_list(in, r.m_effect))
                return false;
            if (flags & kHasBlendMode)
            {
                const int mode = in.read_u8();
                r.m_effect.m_blend_mode = mode == kBlendModeNormalAlias ? 0 : mode;
            }
        }
        if (in.failed())
            return false;
        m_records.push_back(r);
    }
    if (!button2)
    {
        // One action list, run on release.
        m_code = new action_buffer(in.get_data_at_position(), in.get_remaining());
        button_action a;
        a.m_conditions = COND_OVER_DOWN_TO_OVER_UP;
        a.m_length = m_code->m_code.size();
        m_actions.push_back(a);
        return true;
    }
    if (!actions_at)
        return true;
    if (actions_at < in.get_position() || actions_at > in.get_tag_end_position())
    {
        log_msg("error: button %d: action offset outside the tag, actions dropped\n", get_id());
        return true;
    }
    in.skip_bytes(actions_at - in.get_position());
    m_code = new action_buffer(in.get_data_at_position(), in.get_remaining());
    const array<uint8_t>& code = m_code->m_code;
    size_t pos = 0;
    while (code.size() - pos >= 4)
    {
        const size_t size = code[pos] | code[pos + 1] << 8;
        const uint32_t conditions = code[pos + 2] | code[pos + 3] << 8;
        button_action a;
        a.m_conditions = conditions & 0x1FF;
        a.m_key_code = static_cast<int>(conditions >> 9) & 0x7F;
        a.m_start = pos + 4;
        const size_t end = size == 0 ? code.size() : pos + size;
        if (end < a.m_start || end > code.size())
        {
            log_msg("error: button %d: action record cut, the rest dropped\n", get_id());
            break;
        }
        a.m_length = end - a.m_start;
        m_actions.push_back(a);
        if (size == 0)
            break;
        pos = end;
    }
    in.skip_bytes(in.get_remaining());
    return true;
}

void button_character_def::set_cxform(const cxform& cx)
{
    for (button_record& r : m_records)
        r.m_cxform = cx;
}

} // namespace gameswf
