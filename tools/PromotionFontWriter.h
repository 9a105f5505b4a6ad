// Writer of the promotion module's sprite fonts (on PromotionSpriteWriter):
// a sprite whose frame module g is glyph g, over module g at offset 0 (and
// frame g of it alone), and an atlas of glyph cells in rows of 32. Every
// glyph of a face is a cell of the face's size; its upper half is white, its
// lower half (but the last row) the glyph's own colour (FontGlyphColor), and
// its last column and row are transparent, so that neighbours stay apart.
// Read back, the white part shows the colour a text is drawn in, and the
// coloured part which glyph of which font was drawn.
//
// The four faces of the module are "font_hud", "font_title", "font_info" and
// "sub_title", each with a Japanese ("_jp") and a Korean ("_kr") form. A Latin
// font holds the 149 glyphs of the Latin table; a Japanese one as many as the
// module's Japanese list, a Korean one as many as the Korean font map gives
// (the caller passes those counts: the glyphs follow the list's order).
#pragma once

#include "PromotionSpriteWriter.h"

#include <array>
#include <cstdint>
#include <string>

namespace tools
{

enum class FontFace
{
    Hud,
    Title,
    Info,
    SubTitle
};

enum class FontScript
{
    Latin,
    Japanese,
    Korean
};

constexpr int kLatinFontGlyphs = 149; // glyphs 0 .. 148 of the Latin table
constexpr int kFontAtlasColumns = 32; // glyph cells per atlas row

struct FontCell
{
    int width; // the module's size: the glyph's advance and height
    int height;
};
// hud 8 x 10, title 10 x 12, info 6 x 8, sub-title 9 x 11.
FontCell FontCellSize(FontFace face);

// "font_hud", ..., with "_jp" or "_kr" for those scripts.
std::string PromotionFontName(FontFace face, FontScript script);

// The colour of glyph g's lower half: red by face (40, 90, 140, 190), green
// g modulo 256, blue 60 per script (Latin 0, Japanese 60, Korean 120) plus 40
// per 256 glyphs.
std::array<uint8_t, 3> FontGlyphColor(FontFace face, FontScript script, int glyph);

// The sprite of a font of that many glyphs (at least 1).
PromotionSprite PromotionFontSprite(FontFace face, int glyphs);
// Its atlas.
PngImage PromotionFontAtlas(FontFace face, FontScript script, int glyphs);
// Both files of the font in the folder (the atlas unless withAtlas is false);
// false when one cannot be written.
bool WritePromotionFont(const std::string& folder, FontFace face, FontScript script, int glyphs,
                        bool withAtlas = true);
// The four faces of the script.
bool WritePromotionFonts(const std::string& folder, FontScript script, int glyphs, bool withAtlas = true);

} // namespace tools
