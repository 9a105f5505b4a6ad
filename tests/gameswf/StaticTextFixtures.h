// Static text movies for the player tests: a font of two block glyphs ("H" a
// full em square, "i" a bar a quarter em wide) in each font tag form, and a
// text of "Hi" in it placed on the first frame.
#pragma once

#include "SwfWriter.h"

#include <vector>

namespace gameswf_test
{

// fontVersion 1 (DefineFont with DefineFontInfo), 12 (DefineFont with
// DefineFontInfo2), 2 (DefineFont2) or 3 (DefineFont3, 20 times finer).
inline void WriteBlockFont(tools::SwfWriter& w, int fontVersion, uint16_t id)
{
    const int em = fontVersion == 3 ? 20480 : 1024;
    tools::SwfFont f;
    f.version = fontVersion == 12 ? 1 : fontVersion;
    f.id = id;
    f.name = "Blocks";
    tools::SwfFontGlyph h, i;
    h.code = 'H';
    h.shape.Rectangle({0, em, -em, 0}, 1); // glyphs stand above the baseline
    i.code = 'i';
    i.shape.Rectangle({0, em / 4, -em, 0}, 1);
    f.glyphs = {h, i};
    f.wideCodes = false;
    w.Tag(f.version == 1 ? tools::kSwfDefineFont : f.version == 2 ? tools::kSwfDefineFont2 : tools::kSwfDefineFont3,
          tools::DefineFontTag(f));
    if (fontVersion == 1)
        w.Tag(tools::kSwfDefineFontInfo, tools::DefineFontInfoTag(f, 1));
    else if (fontVersion == 12)
        w.Tag(tools::kSwfDefineFontInfo2, tools::DefineFontInfoTag(f, 2));
}

// "Hi" at 400 twips from the pen (200, 600): "H" covers x 200..600 and
// y 200..600, "i" x 800..900.
inline tools::SwfText HiText(int textVersion, uint16_t id, uint16_t fontId, const tools::SwfRgba& color)
{
    tools::SwfText t;
    t.version = textVersion;
    t.id = id;
    t.bounds = {200, 900, 200, 600};
    tools::SwfTextRecord r;
    r.fontId = fontId;
    r.height = 400;
    r.hasColor = true;
    r.color = color;
    r.hasX = r.hasY = true;
    r.x = 200;
    r.y = 600;
    r.glyphs = {{0, 600}, {1, 100}};
    t.records = {r};
    return t;
}

// A movie of the stage size given (twips) with the font (id 1) and the text
// (id 2) placed at depth 1 under placing.
inline std::vector<uint8_t> StaticTextMovie(const tools::SwfRect& stage, int fontVersion, const tools::SwfText& text,
                                            const tools::SwfPlaceObject& placing)
{
    tools::SwfWriter w(8, stage, 12.f);
    WriteBlockFont(w, fontVersion, 1);
    w.Tag(text.version >= 2 ? tools::kSwfDefineText2 : tools::kSwfDefineText, tools::DefineTextTag(text));
    w.Tag(tools::kSwfPlaceObject2, tools::PlaceObjectTag(placing));
    w.ShowFrame();
    return w.Fws();
}

} // namespace gameswf_test
