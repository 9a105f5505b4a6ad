/*
 * Parses the bodies of timeline control tags into objects that hold their fields for later
 * execution. Each read expects a stream at the start of the tag body and consumes the fields in
 * file order, so a skipped or reordered read would shift everything after it. Fields stored before
 * a failure stay set when a read returns false.
 */
#include "gameswf/execute_tag.h"

#include "gameswf/stream.h"
#include "gameswf/swf_records.h"

namespace gameswf
{

namespace
{
constexpr int kTagPlaceObject = 4;
constexpr int kTagPlaceObject3 = 70;
constexpr int kTagRemoveObject = 5;
constexpr int kBlendModeNormalAlias = 1; // the byte 1 is normal too

enum place_flags
{
    PLACE_MOVE = 0x01,
    PLACE_HAS_CHARACTER = 0x02,
    PLACE_HAS_MATRIX = 0x04,
    PLACE_HAS_CXFORM = 0x08,
    PLACE_HAS_RATIO = 0x10,
    PLACE_HAS_NAME = 0x20,
    PLACE_HAS_CLIP_DEPTH = 0x40,
    PLACE_HAS_CLIP_ACTIONS = 0x80,
};

enum place_flags2
{
    PLACE_HAS_FILTER_LIST = 0x01,
    PLACE_HAS_BLEND_MODE = 0x02,
    PLACE_HAS_CACHE_AS_BITMAP = 0x04,
    PLACE_HAS_CLASS_NAME = 0x08,
    PLACE_HAS_IMAGE = 0x10,
    PLACE_HAS_VISIBLE = 0x20,
};
} // namespace

bool place_object_tag::read(stream& in, int tag_type, int swf_version)
{
    if (tag_type == kTagPlaceObject)
    {
        // Character, depth, matrix, and a colour transform when bytes remain.
        m_version = 1;
        m_character_id = in.read_u16();
        m_depth = in.read_u16();
        m_has_matrix = true;
        m_matrix = read_matrix(in);
        in.align();
        // No flag announces the colour transform in this version: whole bytes left after the
        // alignment are the only sign of it.
        m_has_cxform = !in.failed() && in.get_remaining() > 0;
        if (m_has_cxform)
            m_cxform = read_cxform_rgb(in);
        return !in.failed();
    }
    m_version = tag_type == kTagPlaceObject3 ? 3 : 2;
    const int flags = in.read_u8();
    // Version 2 has no second flag byte; the zero switches off the version 3 fields below.
    const int flags2 = m_version == 3 ? in.read_u8() : 0;
    m_move = flags & PLACE_MOVE;
    m_depth = in.read_u16();
    // The class name comes before the character id in the tag, so this test cannot move below the
    // next one.
    if ((flags2 & PLACE_HAS_CLASS_NAME) || ((flags2 & PLACE_HAS_IMAGE) && (flags & PLACE_HAS_CHARACTER)))
        m_class_name = in.read_string();
    if (flags & PLACE_HAS_CHARACTER)
        m_character_id = in.read_u16();
    m_has_matrix = flags & PLACE_HAS_MATRIX;
    if (m_has_matrix)
        m_matrix = read_matrix(in);
    m_has_cxform = flags & PLACE_HAS_CXFORM;
    if (m_has_cxform)
        m_cxform = read_cxform_rgba(in);
    if (flags & PLACE_HAS_RATIO)
        m_ratio = in.read_u16();
    m_has_name = flags & PLACE_HAS_NAME;
    if (m_has_name)
        m_name = in.read_string();
    if (flags & PLACE_HAS_CLIP_DEPTH)
        m_clip_depth = in.read_u16();
    if (in.failed())
        return false;
    if (flags2 & PLACE_HAS_FILTER_LIST)
    {
        // Set before the list is read, so filters kept from a partly readable list still count as
        // an effect.
        m_has_effect = true;
        // The fields after a list with an unknown filter cannot be found.
        if (!read_filter_list(in, m_effect))
            return !in.failed();
    }
    if (flags2 & PLACE_HAS_BLEND_MODE)
    {
        m_has_effect = true;
        const int mode = in.read_u8();
        m_effect.m_blend_mode = mode == kBlendModeNormalAlias ? 0 : mode;
    }
    // The value is not kept, but its byte must be consumed to reach the next field.
    if (flags2 & PLACE_HAS_CACHE_AS_BITMAP)
        in.read_u8();
    if (flags2 & PLACE_HAS_VISIBLE)
    {
        m_has_visible = true;
        m_visible = in.read_u8() != 0;
        read_rgba(in); // background colour
    }
    if (in.failed())
        return false;
    if (flags & PLACE_HAS_CLIP_ACTIONS)
    {
        // The record is taken to be all the rest of the tag, so it has to be read last.
        m_clip_actions.resize(in.get_remaining());
        in.read_bytes(m_clip_actions.data(), m_clip_actions.size());
        if (!in.failed())
            m_events = read_clip_actions(m_clip_actions.data(), m_clip_actions.size(), swf_version);
    }
    return !in.failed();
}

bool remove_object_tag::read(stream& in, int tag_type)
{
    if (tag_type == kTagRemoveObject)
        m_character_id = in.read_u16();
    m_depth = in.read_u16();
    return !in.failed();
}

bool do_action_tag::read(stream& in)
{
    array<uint8_t> bytes(in.get_remaining());
    const bool ok = in.read_bytes(bytes.data(), bytes.size());
    // The buffer is created even when the bytes could not be read, so m_code is set whenever this
    // method returns.
    m_code = new action_buffer(std::move(bytes));
    return ok;
}

bool do_init_action_tag::read(stream& in)
{
    m_sprite_id = in.read_u16();
    array<uint8_t> bytes(in.get_remaining());
    const bool ok = in.read_bytes(bytes.data(), bytes.size());
    m_code = new action_buffer(std::move(bytes));
    return ok && !in.failed();
}

} // namespace gameswf
