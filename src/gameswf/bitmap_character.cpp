/*
 * Turns the definition's pixel size into bounds in twips, which serve both the hit test and the
 * quad drawn with the clip's world matrix and colour transform.
 */
#include "gameswf/bitmap_character.h"

#include "gameswf/geometry.h"
#include "gameswf/render_handler.h"
#include "gameswf/transformed_bitmap.h"

namespace gameswf
{

bitmap_character::bitmap_character(bitmap_character_def* def, movie_definition* movie, root* owner,
                                   character* parent, int depth)
    : character(def, movie, owner, parent, depth), m_bitmap(def)
{
}

rect bitmap_character::get_bound() const
{
    // A 64 x 32 bitmap gives m_x_max 1280 and m_y_max 640.
    rect r;
    r.m_x_max = static_cast<float>(m_bitmap->get_width()) * kTwipsPerPixel;
    r.m_y_max = static_cast<float>(m_bitmap->get_height()) * kTwipsPerPixel;
    return r;
}

bool bitmap_character::hit_test_local(float x, float y) const
{
    const rect r = get_bound();
    return x >= r.m_x_min && x <= r.m_x_max && y >= r.m_y_min && y <= r.m_y_max;
}

void bitmap_character::display(display_context& context)
{
    if (!get_visible() || !context.m_handler)
        return;
    const rect bounds = get_bound();
    if (bitmap_info* bitmap = m_bitmap->get_bitmap_info())
        if (bounds.m_x_max > 0.f && bounds.m_y_max > 0.f)
            draw_transformed_bitmap(*context.m_handler, get_world_matrix(), bitmap, bounds,
                                    get_world_cxform());
    // Still runs when there is no bitmap or its size is zero; only an invisible clip or a missing
    // handler skips it.
    do_display_callback(*context.m_handler);
}

} // namespace gameswf
