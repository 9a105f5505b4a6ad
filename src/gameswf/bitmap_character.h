// A placed bitmap character: its bitmap drawn as one quad of the bitmap's
// size (20 twips a pixel) from the clip's origin. The game puts one in place
// of a clip to show a texture of its own (RenderFX::SetTexture).
#pragma once

#include "gameswf/bitmap_character_def.h"
#include "gameswf/character.h"

namespace gameswf
{

class bitmap_character : public character
{
public:
    bitmap_character(bitmap_character_def* def, movie_definition* movie, root* owner, character* parent,
                     int depth);

    void display(display_context& context) override;
    rect get_bound() const override;
    bool hit_test_local(float x, float y) const override;

private:
    bitmap_character_def* m_bitmap; // the definition (held by the base)
};

} // namespace gameswf
