// A timeline: the control tags of each frame and the frame labels. A
// DefineSprite is one; the movie's own timeline is the movie definition's.
#pragma once

#include "gameswf/array.h"
#include "gameswf/character_def.h"
#include "gameswf/execute_tag.h"
#include "gameswf/smart_ptr.h"
#include "gameswf/tu_string.h"

namespace gameswf
{

class movie_definition;
class stream;

class sprite_definition : public character_def
{
public:
    explicit sprite_definition(int id) : character_def(id) {}
    kind get_kind() const override { return SPRITE; }

    // DefineSprite after its id: frame count, then its control tags up to End.
    bool read(stream& in, movie_definition& movie);

    // Frames are numbered from 0; the count is the one the header gives (at least 1).
    int get_frame_count() const { return m_frame_count; }
    void set_frame_count(int count); // before loading; 0 counts as 1
    // The control tags of a frame; empty outside 0 .. count - 1.
    const array<smart_ptr<execute_tag>>& get_playlist(int frame) const;
    // The frame of a label, matched exactly (case-sensitive); false when none.
    bool get_labeled_frame(const char* label, int* frame) const;
    int get_loading_frame() const { return m_loading_frame; }

    // Loading: tags go to the frame being loaded; ShowFrame moves to the next.
    // Tags after the last declared frame join that frame.
    void add_execute_tag(const smart_ptr<execute_tag>& tag);
    void add_frame_label(const tu_string& label); // the first label of a name wins
    void show_frame();

private:
    int target_frame() const;

    int m_frame_count = 1;
    int m_loading_frame = 0; // frame the next tags belong to
    array<array<smart_ptr<execute_tag>>> m_playlist;
    array<std::pair<tu_string, int>> m_labels; // in the order read
};

} // namespace gameswf
