// A sprite font of the promotion module: a sprite (ASpriteXPR) whose frame
// modules are glyphs. It measures UTF-16 texts, cuts them with full stops,
// wraps them to a width (by words, or by characters in Japanese) and draws
// them with an anchor, a colour and an optional clipping band.
//
// Which glyph draws a character follows the module language
// (cXPR::s_xprDataLang): "JP" the built-in Japanese list, "KR" the Korean font
// map, every other language the Latin table (XPRGlyphTables.h). A font must
// have at least kMinFrameModules frame modules (frame modules 0 and 32 and
// module 0 give the spacing) and a '?' glyph that draws a module; loadFont
// refuses any other sprite. Then every glyph a lookup gives is valid.
//
// Metrics, in logical units: glyph g advances by the width of its module +
// the character spacing + the x offset of frame module 0 - the x offset of
// frame module g; a space by the width of module 0 + the character spacing +
// the x offset of frame module 0 - the x offset of frame module 32; a line is
// as high as module 0 plus the line spacing. Advances are multiplied by the
// horizontal scale of a call and heights by its vertical one, each times the
// sprite's own scale of that axis. Carriage returns (13) are passed over, line
// feeds (10) start a new line.
//
// Character ranges [first, last) are half open. Texts are ACHAR strings ending
// in a zero unit; a null text is "none". Owned like a sprite (its atlas is a
// GL texture); renderer thread only.
#pragma once

#include "promotion/src/sprites/ASpriteXPR.h"
#include "promotion/src/util/CGGeometry.h"
#include "promotion/src/util/XPRStrings.h"

namespace xpr
{

class ASpriteFont : public ASpriteXPR
{
public:
    // loadFont's result for a sprite that is no font (besides the sprite codes).
    static constexpr int kNotAFont = -14;
    static constexpr int kMinFrameModules = 33;
    static constexpr int kSpaceFrameModule = 32; // its x offset gives the space's advance
    static constexpr ACHAR kQuestionMark = 63;   // its glyph stands for characters without one
    static constexpr ACHAR kSpace = 32;
    static constexpr ACHAR kLineFeed = 10;
    static constexpr ACHAR kCarriageReturn = 13;
    static constexpr ACHAR kFullStop = 46;

    // Anchor bits of DrawString and DrawStringSub.
    static constexpr int kAnchorHCenter = 0x01; // x is the line's centre
    static constexpr int kAnchorRight = 0x02;   // x is the line's right end
    static constexpr int kAnchorVCenter = 0x10; // y is the first line's middle
    static constexpr int kAnchorBottom = 0x20;  // y is the first line's bottom

    static constexpr int kLineFeedHeightJP = 17;   // getHeight per line feed in Japanese
    static constexpr int kLineFeedHeight = 14;     // getHeight per line feed otherwise
    static constexpr int kJapaneseRaise = 5;       // DrawString draws Japanese this much higher
    static constexpr int kJapaneseWrapMargin = 10; // the character wrap keeps lines this much narrower
    static constexpr int kMinTrunkPosition = 5;    // TrunkText cuts no text at fewer characters
    static constexpr int kTrunkDots = 3;

    ASpriteFont();

    // Loads "<folder>/<name>_sprite.bsprite" with its atlas (loadSprite) and
    // checks that it is a font for the module language: kNotAFont (one log
    // line, the sprite empty, so it draws nothing) with fewer than
    // kMinFrameModules frame modules, without module 0, or when the glyph of
    // '?' is not a frame module that draws a module. Else loadSprite's result.
    int loadFont(const char* name, const char* folder);
    // The same over a sprite file already open (no atlas); name labels the log line.
    int loadFont(XPRLZMAFile& file, const char* name);

    // The frame module that draws the character (see the header). A glyph at
    // or past the frame modules, or one whose frame module names a frame
    // instead of a module, gives the glyph of '?'; should that be invalid too
    // (the language changed since the load), glyph 0.
    int GetCharacterFModule(ACHAR character) const;

    // Measures characters [first, last) (both limited to the text): width is
    // the widest line's, height the tallest glyph's plus one line height per
    // line feed, both truncated to whole units. With stopAtLineFeed only the
    // first line. An empty text (or none) gives 0 and 0.
    void GetStringSize(const ACHAR* text, int& width, int& height, int first, int last, fixed scaleX,
                       fixed scaleY, bool stopAtLineFeed) const;
    // The whole text at scale 1.
    void GetStringSize(const ACHAR* text, int& width, int& height) const;
    // The number of line feeds times kLineFeedHeightJP in Japanese, else
    // times kLineFeedHeight (a single line gives 0).
    int getHeight(const ACHAR* text) const;

    // In place: the first position whose text up to and including it is as
    // wide as the rectangle ends the text, and the three characters before it
    // become full stops, when that position is at least kMinTrunkPosition.
    // Otherwise (it fits, or the position comes earlier) nothing changes.
    void TrunkText(ACHAR* text, const CGRect& rect) const;
    // Wraps the text to the rectangle's width and returns the text to use.
    // Japanese: by characters into a new text, the old one freed (it must be
    // a new[] text the caller owns); when no line feed is needed, or the new
    // text cannot be allocated, the same text comes back. Other languages:
    // by words, in place (spaces become line feeds; nothing is inserted).
    ACHAR* AlignText(ACHAR* text, const CGRect& rect) const;

    // The whole text at (x, y) with the anchor; in Japanese kJapaneseRaise
    // units higher. lineSpacing adds to the height of every line.
    void DrawString(const ACHAR* text, int x, int y, int lineSpacing, int anchor, fixed scaleX = fixed(1),
                    fixed scaleY = fixed(1));
    // Characters [first, last) at (x, y): the first line is anchored
    // horizontally (kAnchorRight, kAnchorHCenter) and vertically
    // (kAnchorBottom, kAnchorVCenter) by its measure; each line feed moves y
    // down by a line height and anchors the next line horizontally from x
    // again. Every glyph takes the font's colour (setColor), which is white
    // again afterwards. With a clipping rectangle a glyph is drawn only while
    // its line's y lies strictly inside the rectangle's vertical range.
    void DrawStringSub(const ACHAR* text, int x, int y, int lineSpacing, int anchor, int first, int last,
                       fixed scaleX, fixed scaleY);

    // The clipping rectangle (borrowed from a label; null: none).
    void setClipRect(const CGRect* rect) { m_clipRect = rect; }

    // The module language is Japanese, Korean.
    static bool IsJapanese();
    static bool IsKorean();

    const CGRect* m_clipRect = nullptr; // borrowed; null: no clipping
    fixed m_lineSpacing;                // added to the line height (16.16)
    int m_charSpacing = 0; // added to every advance: 0 Japanese, 1 Korean, -1 the Latin title font

private:
    // loadFont's check of a loaded sprite: kLoaded, or kNotAFont (logged, released).
    int CheckFont(const char* name);
    // What a walk over characters has measured so far (16.16 raw units).
    struct Extent
    {
        long long lineWidth = 0; // the current line
        long long widest = 0;    // the widest line so far, the current one included
        long long tallest = 0;   // the tallest glyph
        int lineFeeds = 0;
    };
    void Extend(Extent& extent, ACHAR character, fixed scaleX, fixed scaleY) const;
    // The glyph the language's table gives, before any check.
    static int LookUp(ACHAR character);
    bool IsValidGlyph(int glyph) const;
    // Advances and heights in 16.16 raw units, at the call's scale.
    long long GlyphAdvance(int glyph, fixed scaleX) const;
    long long SpaceAdvance(fixed scaleX) const;
    long long CharAdvance(ACHAR character, fixed scaleX) const; // 0 for line feeds and carriage returns
    long long GlyphHeight(int glyph, fixed scaleY) const;
    long long LineHeight(int lineSpacing, fixed scaleY) const;
    void PaintGlyph(int glyph, int x, int y);
    void WrapWords(ACHAR* text, float width) const;
    ACHAR* WrapCharacters(ACHAR* text, float width) const;
};

} // namespace xpr
