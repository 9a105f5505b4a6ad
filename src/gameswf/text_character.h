// A placed static text: draws the glyph outlines of its records through the
// shape path, under the placing matrix and colour transform.
#pragma once

#include "gameswf/character.h"
#include "gameswf/text_character_def.h"

namespace gameswf
{

class text_character : public character
{
public:
    text_character(text_character_def* def, movie_definition* movie, root* owner, character* parent, int depth);

    void display(display_context& context) override;
    rect get_bound() const override;
    bool hit_test_local(float x, float y) const override;

    const text_character_def& get_text_def() const { return *m_text; }
    // Draws the glyphs under the text's matrix world and colours cx (display
    // passes its world values; BitmapData.draw its own).
    void draw_glyphs(render_handler& handler, const matrix& world, const cxform& cx) const;

private:
    text_character_def* m_text; // the definition (held by the base)
};

} // namespace gameswf
