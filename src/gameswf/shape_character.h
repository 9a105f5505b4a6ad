// A placed shape: draws the tessellated fills and the outlines of its
// definition, and answers hit tests on the fill triangles.
#pragma once

#include "gameswf/character.h"
#include "gameswf/shape_character_def.h"

namespace gameswf
{

class shape_character : public character
{
public:
    shape_character(shape_character_def* def, movie_definition* movie, root* owner, character* parent,
                    int depth);

    void display(display_context& context) override;
    rect get_bound() const override;
    rect get_edge_bound() const override;
    bool hit_test_local(float x, float y) const override;

    // Draws the shape under an already set matrix and colour transform (also
    // for masks).
    static void draw_shape(render_handler& handler, const shape_character_def& shape);
    // Draws the fills of a font glyph in one colour under matrix m (the
    // colour already transformed): static texts and text fields.
    static void draw_glyph(render_handler& handler, const matrix& m, shape_character_def& glyph,
                           const rgba& color);
    static bool hit_test_shape(const shape_character_def& shape, float x, float y);
    // The shape as drawn now (a morph's at its ratio), tessellated.
    const shape_character_def& get_drawn_shape() const;

protected:
    // Brings m_shape to what is drawn now (morphs: to their ratio).
    virtual void update_shape() const {}

    // A character of definition def drawn as shape (morphs).
    shape_character(character_def* def, shape_character_def* shape, movie_definition* movie, root* owner,
                    character* parent, int depth);

    // The shape drawn: the definition (held by the base), or the shape a morph
    // brings to its ratio whenever it is asked.
    mutable shape_character_def* m_shape;
};

} // namespace gameswf
