// Sprite fonts: the load check, glyph lookup, metrics, measuring and drawing.
#include "promotion/src/fonts/ASpriteFont.h"

#include "promotion/src/cXPR.h"
#include "promotion/src/fonts/XPRGlyphTables.h"
#include "promotion/src/util/XPRLog.h"

#include <algorithm>
#include <cstring>

namespace xpr
{
namespace
{
// Takes a 16.16 raw value, despite the parameter's name, and applies the call's scale and then the
// sprite's own. Each product carries twice the fraction bits, so each is shifted back before the
// next step. For 10 units, 655360 raw, at scales 0.5 and 1 the result is 327680, or 5 units.
long long Scaled(long long units, fixed scale, fixed ownScale)
{
    return (units * scale.raw() >> fixed::kFractionBits) * ownScale.raw() >> fixed::kFractionBits;
}

int WholeUnits(long long raw)
{
    return static_cast<int>(raw >> fixed::kFractionBits);
}

bool LanguageIs(const char* code)
{
    return std::strcmp(cXPR::s_xprDataLang, code) == 0;
}
} // namespace

ASpriteFont::ASpriteFont() = default;

bool ASpriteFont::IsJapanese()
{
    return LanguageIs("JP");
}

bool ASpriteFont::IsKorean()
{
    return LanguageIs("KR");
}

int ASpriteFont::loadFont(const char* name, const char* folder)
{
    const int result = loadSprite(name, folder, true);
    // Only a sprite that loaded is checked; a load error goes back to the caller unchanged.
    return result == kLoaded ? CheckFont(name) : result;
}

int ASpriteFont::loadFont(XPRLZMAFile& file, const char* name)
{
    const int result = loadSprite(file, name);
    return result == kLoaded ? CheckFont(name) : result;
}

// The tests run from the frame module count to the '?' glyph, and the first failure is the one
// logged. The glyph test uses the language set at this moment, so a later language change can make
// '?' invalid again.
int ASpriteFont::CheckFont(const char* name)
{
    const char* fault = nullptr;
    if (m_frameModuleCount < kMinFrameModules)
        fault = "fewer frame modules than a font needs";
    else if (m_moduleCount < 1)
        fault = "no module 0 for its spacing";
    else if (!IsValidGlyph(LookUp(kQuestionMark)))
        fault = "no glyph for '?'";
    if (!fault)
        return kLoaded;
    // Logged before the release so that the message carries the counts of the rejected sprite.
    LogXPR("font %s: %s (%d frame modules, %d modules); nothing of it is drawn", name ? name : "(unnamed)",
           fault, m_frameModuleCount, m_moduleCount);
    release();
    return kNotAFont;
}

// The language is read again on each call, so changing it affects the next lookup of a font
// already loaded.
int ASpriteFont::LookUp(ACHAR character)
{
    if (IsJapanese())
        return JapaneseGlyph(character);
    if (IsKorean())
        return MappedGlyph(cXPR::_map_KR, cXPR::_map_size_KR, character);
    return LatinGlyph(character);
}

bool ASpriteFont::IsValidGlyph(int glyph) const
{
    // The loader keeps module indices inside the modules; a nested frame has none.
    return glyph >= 0 && glyph < m_frameModuleCount && !(m_frameModules[glyph].flags & kNestedFrame);
}

int ASpriteFont::GetCharacterFModule(ACHAR character) const
{
    const int glyph = LookUp(character);
    if (IsValidGlyph(glyph))
        return glyph;
    const int questionMark = LookUp(kQuestionMark);
    // Glyph 0 is not checked here. The painting and measuring helpers test the glyph themselves
    // and treat an invalid one as nothing to draw, with size 0.
    return IsValidGlyph(questionMark) ? questionMark : 0;
}

long long ASpriteFont::GlyphAdvance(int glyph, fixed scaleX) const
{
    if (!IsValidGlyph(glyph))
        return 0;
    const FrameModule& fm = m_frameModules[glyph];
    // With a module width of 12, a spacing of 1, an x offset of 2 in frame module 0 and of 3 in
    // this glyph, the advance is 12 + 1 + 2 - 3 = 12 units.
    const long long units =
        m_modules[fm.index].width + m_charSpacing + m_frameModules[0].x - static_cast<long long>(fm.x);
    return Scaled(units * fixed::kOne, scaleX, m_scaleX);
}

long long ASpriteFont::SpaceAdvance(fixed scaleX) const
{
    // Both module 0 and frame module 32 are read below, so an emptied sprite has to stop here.
    if (m_moduleCount < 1 || m_frameModuleCount <= kSpaceFrameModule)
        return 0;
    const long long units = m_modules[0].width + m_charSpacing + m_frameModules[0].x -
                            static_cast<long long>(m_frameModules[kSpaceFrameModule].x);
    return Scaled(units * fixed::kOne, scaleX, m_scaleX);
}

long long ASpriteFont::CharAdvance(ACHAR character, fixed scaleX) const
{
    if (character == kLineFeed || character == kCarriageReturn)
        return 0;
    if (character == kSpace)
        return SpaceAdvance(scaleX);
    return GlyphAdvance(GetCharacterFModule(character), scaleX);
}

long long ASpriteFont::GlyphHeight(int glyph, fixed scaleY) const
{
    if (!IsValidGlyph(glyph))
        return 0;
    const long long units = m_modules[m_frameModules[glyph].index].height;
    return Scaled(units * fixed::kOne, scaleY, m_scaleY);
}

long long ASpriteFont::LineHeight(int lineSpacing, fixed scaleY) const
{
    if (m_moduleCount < 1)
        return 0;
    // The lineSpacing argument is in whole units and is converted, while m_lineSpacing is already
    // 16.16 and is added raw. A height of 14, a lineSpacing of 2 and an m_lineSpacing of 0.5 make
    // 16.5 units before scaling.
    const long long raw =
        (static_cast<long long>(m_modules[0].height) + lineSpacing) * fixed::kOne + m_lineSpacing.raw();
    return Scaled(raw, scaleY, m_scaleY);
}

// Feeds one character into the running measure. GetStringSize calls it in text order, since a line
// feed restarts the current width while the widest line, the tallest glyph and the feed count
// carry on.
void ASpriteFont::Extend(Extent& extent, ACHAR character, fixed scaleX, fixed scaleY) const
{
    if (character == kCarriageReturn)
        return;
    if (character == kLineFeed)
    {
        ++extent.lineFeeds;
        extent.lineWidth = 0;
        return;
    }
    // A space has no glyph lookup of its own and takes the height of glyph 0, so a text of spaces
    // alone can still have a height.
    const int glyph = character == kSpace ? 0 : GetCharacterFModule(character);
    extent.lineWidth += CharAdvance(character, scaleX);
    extent.widest = std::max(extent.widest, extent.lineWidth);
    extent.tallest = std::max(extent.tallest, GlyphHeight(glyph, scaleY));
}

void ASpriteFont::GetStringSize(const ACHAR* text, int& width, int& height, int first, int last, fixed scaleX,
                                fixed scaleY, bool stopAtLineFeed) const
{
    width = 0;
    height = 0;
    const int length = m_wcslen(text);
    first = std::clamp(first, 0, length);
    // Using first as the lower bound turns a reversed range into an empty one: first 5 and last 2
    // in a text of 10 characters measure [5, 5).
    last = std::clamp(last, first, length);
    Extent extent;
    for (int i = first; i < last; ++i)
    {
        if (stopAtLineFeed && text[i] == kLineFeed)
            break;
        Extend(extent, text[i], scaleX, scaleY);
    }
    width = WholeUnits(extent.widest);
    // The tallest glyph is counted once and each line feed adds a line height: glyphs up to 12
    // high on two lines of 14 give 26. The fractions are dropped only here, after the sums.
    height = WholeUnits(extent.tallest + extent.lineFeeds * LineHeight(0, scaleY));
}

void ASpriteFont::GetStringSize(const ACHAR* text, int& width, int& height) const
{
    GetStringSize(text, width, height, 0, m_wcslen(text), fixed(1), fixed(1), false);
}

int ASpriteFont::getHeight(const ACHAR* text) const
{
    const int length = m_wcslen(text);
    const int lineFeeds = static_cast<int>(std::count(text, text + length, kLineFeed));
    return lineFeeds * (IsJapanese() ? kLineFeedHeightJP : kLineFeedHeight);
}

void ASpriteFont::PaintGlyph(int glyph, int x, int y)
{
    if (!IsValidGlyph(glyph))
        return;
    const FrameModule& fm = m_frameModules[glyph];
    const Module& m = m_modules[fm.index];
    // The glyph's x offset shifts the drawing here and is subtracted from its advance in
    // GlyphAdvance, so the two have to stay matched.
    PaintModule(fm.index, x + fm.x, y + fm.y, 0, m.width, m.height, fm.flags & kPaintFlagMask);
}

void ASpriteFont::DrawString(const ACHAR* text, int x, int y, int lineSpacing, int anchor, fixed scaleX,
                             fixed scaleY)
{
    DrawStringSub(text, x, IsJapanese() ? y - kJapaneseRaise : y, lineSpacing, anchor, 0, m_wcslen(text),
                  scaleX, scaleY);
}

// Walks the range with a pen whose x is 16.16 and whose y is in whole units. Each line is measured
// before it is drawn, because its start depends on its width when it is centred or right-aligned.
void ASpriteFont::DrawStringSub(const ACHAR* text, int x, int y, int lineSpacing, int anchor, int first,
                                int last, fixed scaleX, fixed scaleY)
{
    // Copied up front because the colour is set again for each character and left white at the
    // end; a caller wanting another colour must set it before each draw.
    const float red = m_red;
    const float green = m_green;
    const float blue = m_blue;
    const int length = m_wcslen(text);
    first = std::clamp(first, 0, length);
    last = std::clamp(last, first, length);

    // The x where the line starting at character `from` begins.
    auto lineX = [&](int from, int* lineHeightOut)
    {
        int width = 0;
        int height = 0;
        // Stopping at the line feed confines the measure to one line, so the height is that of its
        // tallest glyph.
        GetStringSize(text, width, height, from, last, scaleX, scaleY, true);
        if (lineHeightOut)
            *lineHeightOut = height;
        // Right wins when both horizontal bits are set. For x 100 and a width of 41, a
        // right-anchored line starts at 59 and a centred one at 80.
        if (anchor & kAnchorRight)
            return x - width;
        if (anchor & kAnchorHCenter)
            return x - width / 2;
        return x;
    };
    int firstHeight = 0;
    // The pen keeps its fraction between glyphs so that rounding does not add up: from 0 with
    // advances of 4.5, glyphs land at 0, 4, 9 and 13.
    long long penX = static_cast<long long>(lineX(first, &firstHeight)) * fixed::kOne;
    int penY = y;
    if (anchor & kAnchorBottom)
        penY -= firstHeight;
    else if (anchor & kAnchorVCenter)
        penY -= firstHeight / 2;
    const int lineHeight = WholeUnits(LineHeight(lineSpacing, scaleY));

    for (int i = first; i < last; ++i)
    {
        const ACHAR c = text[i];
        setColor(red, green, blue);
        if (c == kCarriageReturn)
            continue;
        if (c == kLineFeed)
        {
            penY += lineHeight;
            // Measuring starts after the line feed. If nothing follows within the range, the width
            // is 0 and the pen returns to x.
            penX = static_cast<long long>(lineX(i + 1, nullptr)) * fixed::kOne;
            continue;
        }
        if (c != kSpace)
        {
            // Tests the line's y alone, not the glyph's extent. A band at y 10 with height 20
            // draws lines at 11 to 29 and drops those at 10 and 30.
            const bool inside =
                !m_clipRect || (static_cast<float>(penY) > m_clipRect->y &&
                                static_cast<float>(penY) < m_clipRect->y + m_clipRect->height);
            if (inside)
                PaintGlyph(GetCharacterFModule(c), WholeUnits(penX), penY);
        }
        // Advances for spaces and clipped glyphs too, so clipping does not shift the pen.
        penX += CharAdvance(c, scaleX);
    }
    setColor(1.f, 1.f, 1.f);
}

} // namespace xpr
