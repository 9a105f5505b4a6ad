// Base of every definition in a movie's dictionary (shapes, sprites, bitmaps,
// fonts, texts): what the runtime instantiates characters from.
#pragma once

#include "gameswf/ref_counted.h"

namespace gameswf
{

class character_def : public ref_counted
{
public:
    enum kind
    {
        SHAPE,
        SPRITE,
        BITMAP,
        FONT,
        EDIT_TEXT,
        MOVIE,
        BUTTON,
        TEXT,  // static text (DefineText, DefineText2)
        MORPH, // DefineMorphShape, DefineMorphShape2
    };

    explicit character_def(int id) : m_id(id) {}
    virtual kind get_kind() const = 0;
    int get_id() const { return m_id; }

private:
    int m_id; // dictionary id 0..65535 (0 for the movie itself)
};

} // namespace gameswf
