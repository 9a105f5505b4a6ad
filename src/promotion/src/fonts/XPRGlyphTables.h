// The glyph tables of the promotion module's sprite fonts: which frame module
// of a font draws a character. Latin fonts (every language but Japanese and
// Korean) use a fixed table over the characters 0 to 255 and a few others;
// the Japanese fonts hold the glyphs of a built-in list of code points, in
// its order; the Korean fonts follow the Korean font map (cXPR::_map_KR).
#pragma once

#include "promotion/src/util/XPRStrings.h"

namespace xpr
{

// The glyph of a character in a Latin font: 33 .. 122 give character - 32,
// the accented letters and a few symbols their own glyphs, the rest of 0 ..
// 255 glyph 0; above 255 the dashes, quotes, ellipsis and trade mark their
// glyphs and every other character 31 (the glyph of '?').
int LatinGlyph(ACHAR character);

// The code points of the Japanese fonts' glyphs: glyph i draws
// kJapaneseGlyphs[i]. In increasing order, each once.
constexpr int kJapaneseGlyphCount = 1181;
extern const ACHAR kJapaneseGlyphs[kJapaneseGlyphCount];
// The glyph of a character in a Japanese font: its position in
// kJapaneseGlyphs, 0 when it is not there.
int JapaneseGlyph(ACHAR character);

// The position of the character in a font map of length units, 0 when it is
// not there or there is no map.
int MappedGlyph(const ACHAR* map, int length, ACHAR character);

} // namespace xpr
