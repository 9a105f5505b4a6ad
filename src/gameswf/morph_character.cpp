#include "gameswf/morph_character.h"

namespace gameswf
{

morph_character::morph_character(morph_character_def* def, movie_definition* movie, root* owner,
                                 character* parent, int depth)
    : shape_character(def, def->shape_at(0), movie, owner, parent, depth), m_morph(def), m_held(m_shape)
{
}

void morph_character::update_shape() const
{
    if (get_ratio() == m_shown_ratio)
        return;
    m_shown_ratio = get_ratio();
    m_held = m_morph->shape_at(m_shown_ratio);
    m_shape = m_held.get_ptr();
}

void morph_character::display(display_context& context)
{
    update_shape();
    shape_character::display(context);
}

rect morph_character::get_bound() const
{
    update_shape();
    return shape_character::get_bound();
}

rect morph_character::get_edge_bound() const
{
    update_shape();
    return shape_character::get_edge_bound();
}

bool morph_character::hit_test_local(float x, float y) const
{
    update_shape();
    return shape_character::hit_test_local(x, y);
}

} // namespace gameswf
