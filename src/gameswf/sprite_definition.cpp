/*
 * Builds a timeline from a tag stream and looks its frames up by number or label. Reading sets the
 * frame count first, because target_frame needs it to place tags, and then passes this timeline to
 * the movie's tag reader. Tags and labels are filed under the frame being loaded until show_frame
 * moves on.
 */
#include "gameswf/sprite_definition.h"

#include "gameswf/gameswf.h"
#include "gameswf/movie_definition.h"
#include "gameswf/stream.h"
#include "gameswf/vm_context.h"

#include <cstring>
#include <strings.h>

namespace gameswf
{

namespace
{
const array<smart_ptr<execute_tag>> s_empty_frame;
} // namespace

bool sprite_definition::read(stream& in, movie_definition& movie)
{
    set_frame_count(in.read_u16());
    if (in.failed())
        return false;
    return movie.read_tags(in, *this);
}

void sprite_definition::set_frame_count(int count)
{
    m_frame_count = count > 0 ? count : 1;
}

const array<smart_ptr<execute_tag>>& sprite_definition::get_playlist(int frame) const
{
    if (frame < 0 || static_cast<size_t>(frame) >= m_playlist.size())
        return s_empty_frame;
    return m_playlist[static_cast<size_t>(frame)];
}

bool sprite_definition::get_labeled_frame(const char* label, int* frame) const
{
    if (!label)
        return false;
    // The exact pass runs first, so an exact match wins over an earlier label that differs only in
    // case.
    for (const auto& entry : m_labels)
    {
        if (entry.first == label)
        {
            if (frame)
                *frame = entry.second;
            return true;
        }
    }
    // Scripts of movies before SWF 7 name labels in any case.
    if (!names_case_sensitive())
        for (const auto& entry : m_labels)
            if (strcasecmp(entry.first.c_str(), label) == 0)
            {
                if (frame)
                    *frame = entry.second;
                return true;
            }
    return false;
}

int sprite_definition::target_frame() const
{
    // Tags after the last declared frame belong to it.
    return m_loading_frame < m_frame_count ? m_loading_frame : m_frame_count - 1;
}

void sprite_definition::add_execute_tag(const smart_ptr<execute_tag>& tag)
{
    const size_t frame = static_cast<size_t>(target_frame());
    // Grows only when a tag arrives, so the list may be shorter than the frame count; get_playlist
    // answers the rest with the shared empty frame.
    if (m_playlist.size() <= frame)
        m_playlist.resize(frame + 1);
    m_playlist[frame].push_back(tag);
}

void sprite_definition::add_frame_label(const tu_string& label)
{
    if (get_labeled_frame(label.c_str(), nullptr))
        return;
    m_labels.emplace_back(label, target_frame());
}

void sprite_definition::show_frame()
{
    // With 3 frames this stops at 3, and target_frame then gives 2.
    if (m_loading_frame < m_frame_count)
        ++m_loading_frame;
}

} // namespace gameswf
