// The children of a sprite ordered by depth, with the timeline's add, move,
// replace and remove operations (colour transform, matrix and effect given by
// pointer into the placing tag, null when the tag gives none). An object taken
// off by a removal or replacement hears on_removed.
#pragma once

#include "gameswf/array.h"
#include "gameswf/character.h"
#include "gameswf/smart_ptr.h"

namespace gameswf
{

class display_list
{
public:
    // Puts ch at depth (an object already there is removed first); what is not
    // given is the identity.
    void add_display_object(character* ch, int depth, bool replace, const cxform* cx, const matrix* m,
                            const effect* e, int ratio, int clip_depth);
    // Changes the object at depth; logs and does nothing when there is none.
    void move_display_object(int depth, const cxform* cx, const matrix* m, const effect* e, int ratio,
                             int clip_depth);
    // Puts ch in place of the object at depth, keeping what the tag does not give.
    void replace_display_object(character* ch, int depth, const cxform* cx, const matrix* m, const effect* e,
                                int ratio, int clip_depth);
    void remove_display_object(int depth);
    // Takes every object off without telling them (the owner is going).
    void clear();
    // Exchanges the depths of the objects at a and b (either may be empty).
    void swap_depths(int a, int b);

    int size() const { return static_cast<int>(m_objects.size()); }
    character* get(int index) const { return m_objects[index].get_ptr(); }
    character* get_at_depth(int depth) const;
    int find_index(int depth) const; // -1 when no object sits at depth

private:
    int lower_bound(int depth) const;
    // Takes ch off; a removal (not a clear) tells it (unload events).
    void detach(character* ch, bool removed);

    array<smart_ptr<character>> m_objects; // increasing depth
};

} // namespace gameswf
