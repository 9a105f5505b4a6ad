// A placed morph shape: draws, bounds and hit-tests the shape between its
// start and end at the ratio its place tag gave.
#pragma once

#include "gameswf/morph_character_def.h"
#include "gameswf/shape_character.h"

namespace gameswf
{

class morph_character : public shape_character
{
public:
    morph_character(morph_character_def* def, movie_definition* movie, root* owner, character* parent,
                    int depth);

    void display(display_context& context) override;
    rect get_bound() const override;
    rect get_edge_bound() const override;
    bool hit_test_local(float x, float y) const override;

protected:
    // Brings the drawn shape to the current ratio.
    void update_shape() const override;

private:
    morph_character_def* m_morph;                  // the definition (held by the base)
    mutable smart_ptr<shape_character_def> m_held; // the shape at m_shown_ratio
    mutable int m_shown_ratio = 0;
};

} // namespace gameswf
