// Glyph preloading for one text field: its glyphs are rasterised into the
// movie's glyph atlases before they are shown, so that a race does not fill
// the atlases while it runs (the HUD, the race loader and the scene's car
// names use it).
#pragma once

class MenuFX;

namespace gameswf
{
class character;
}

// For an edit-text clip only: the glyphs of text (the clip's own text when
// null) in the clip's font and style at its font height in pixels x scale,
// once per filter of the clip and once plain. The number of glyphs prepared
// over all runs; 0 for anything but an edit text or without a movie.
int PreloadGlyph(const char* text, gameswf::character* clip, MenuFX* movie, float scale);
// PreloadGlyph of the current text of the clip a path names.
int CacheCurrentChText(const char* path, MenuFX* movie);
