#include "gameswf/text_character.h"

#include "gameswf/geometry.h"
#include "gameswf/render_handler.h"
#include "gameswf/shape_character.h"

namespace gameswf
{

text_character::text_character(text_character_def* def, movie_definition* movie, root* owner,
                               character* parent, int depth)
    : character(def, movie, owner, parent, depth), m_text(def)
{
}

void text_character::display(display_context& context)
{
    if (!get_visible() || !context.m_handler)
        return;
    draw_glyphs(*context.m_handler, get_world_matrix(), get_world_cxform());
    do_display_callback(*context.m_handler);
}

void text_character::draw_glyphs(render_handler& handler, const matrix& world, const cxform& cx) const
{
    const matrix text = concatenate(world, m_text->get_matrix());
    for (const text_record& r : m_text->get_records())
    {
        // A glyph is its font's outline, one em scaled to the record's height.
        const float scale = r.m_height / r.m_font->get_em_units();
        const rgba color = transform_color(cx, r.m_color);
        float x = r.m_x;
        for (const text_glyph_entry& g : r.m_glyphs)
        {
            if (shape_character_def* glyph = r.m_font->get_glyph(g.m_index))
            {
                matrix at;
                at.m_[0][0] = at.m_[1][1] = scale;
                at.m_[0][2] = x;
                at.m_[1][2] = r.m_y;
                shape_character::draw_glyph(handler, concatenate(text, at), *glyph, color);
            }
            x += g.m_advance;
        }
    }
}

rect text_character::get_bound() const
{
    return m_text->get_bound();
}

bool text_character::hit_test_local(float x, float y) const
{
    const rect& b = m_text->get_bound();
    return x >= b.m_x_min && x <= b.m_x_max && y >= b.m_y_min && y <= b.m_y_max;
}

} // namespace gameswf
