// Sprite fonts: cutting texts to a width and wrapping them.
#include "promotion/src/fonts/ASpriteFont.h"

#include "promotion/src/util/XPRMemory.h"

#include <algorithm>
#include <vector>

namespace xpr
{
namespace
{
constexpr ACHAR kIdeographicComma = 12289;
constexpr ACHAR kIdeographicFullStop = 12290;
constexpr ACHAR kTradeMark = 8482;
constexpr ACHAR kLastSingleByte = 255;

// Whether a measure (16.16 raw units) reaches a width in logical units.
bool Reaches(long long raw, float width)
{
    return static_cast<double>(raw) / fixed::kOne >= width;
}

bool Exceeds(long long raw, float width)
{
    return static_cast<double>(raw) / fixed::kOne > width;
}

// A character the Japanese wrap may move to the start of a line.
bool MayStartLine(ACHAR c)
{
    return c > kLastSingleByte && c != kTradeMark && c != kIdeographicComma && c != kIdeographicFullStop;
}

bool MayNotStartLine(ACHAR c)
{
    return c == kIdeographicComma || c == kIdeographicFullStop;
}
} // namespace

void ASpriteFont::TrunkText(ACHAR* text, const CGRect& rect) const
{
    if (!text)
        return;
    Extent extent;
    for (int p = 0; text[p]; ++p)
    {
        Extend(extent, text[p], fixed(1), fixed(1));
        if (!Reaches(extent.widest, rect.width))
            continue;
        if (p >= kMinTrunkPosition)
        {
            text[p] = 0;
            std::fill(text + p - kTrunkDots, text + p, kFullStop);
        }
        return;
    }
}

ACHAR* ASpriteFont::AlignText(ACHAR* text, const CGRect& rect) const
{
    if (!text || !text[0])
        return text;
    if (IsJapanese())
        return WrapCharacters(text, rect.width - kJapaneseWrapMargin);
    WrapWords(text, rect.width);
    return text;
}

void ASpriteFont::WrapWords(ACHAR* text, float width) const
{
    const long long space = CharAdvance(kSpace, fixed(1));
    long long line = 0;        // width of the line up to the current character
    long long beforeSpace = 0; // width of the line up to its last space
    int lastSpace = -1;        // the line's last space so far, -1 none
    int i = 0;
    for (; text[i]; ++i)
    {
        const ACHAR c = text[i];
        if (c == kSpace)
        {
            if (Reaches(line, width))
            {
                if (lastSpace < 0)
                {
                    // A single word as wide as the line: it ends at this space.
                    text[i] = kLineFeed;
                    line = 0;
                    continue;
                }
                text[lastSpace] = kLineFeed;
                line -= beforeSpace + space;
            }
            lastSpace = i;
            beforeSpace = line;
            line += space;
        }
        else if (c == kLineFeed)
        {
            if (Reaches(line, width) && lastSpace >= 0 && !Reaches(line - beforeSpace - space, width))
                text[lastSpace] = kLineFeed;
            line = 0;
            lastSpace = -1;
        }
        else
        {
            line += CharAdvance(c, fixed(1));
        }
    }
    if (Reaches(line, width) && lastSpace >= 0)
        text[lastSpace] = kLineFeed;
}

ACHAR* ASpriteFont::WrapCharacters(ACHAR* text, float width) const
{
    std::vector<ACHAR> out(text, text + m_wcslen(text));
    bool inserted = false;
    size_t lineStart = 0;
    long long line = 0; // width of out[lineStart .. i]
    for (size_t i = 0; i < out.size(); ++i)
    {
        if (out[i] == kLineFeed)
        {
            lineStart = i + 1;
            line = 0;
            continue;
        }
        line += CharAdvance(out[i], fixed(1));
        if (!Exceeds(line, width))
            continue;

        // Where the next line starts: after the nearest space, or at the
        // nearest character that may start a line; with neither on the line,
        // at the current character (after it when it may not start one, or
        // when it is alone on its line), so that every break makes progress.
        size_t next = 0;
        for (size_t b = i + 1; b-- > lineStart;)
        {
            if (out[b] == kSpace)
            {
                next = b + 1;
                break;
            }
            if (b > lineStart && MayStartLine(out[b]))
            {
                next = b;
                break;
            }
        }
        if (next == 0)
            next = (i > lineStart && !MayNotStartLine(out[i])) ? i : i + 1;
        if (next >= out.size())
            break; // nothing follows: no line to start
        out.insert(out.begin() + static_cast<std::ptrdiff_t>(next), kLineFeed);
        inserted = true;
        lineStart = next + 1;
        line = 0;
        // The insertion moved the current character (or, for a break after
        // it, the line feed) to i + 1; the characters walked that now open the
        // new line are lineStart .. i + 1.
        ++i;
        for (size_t k = lineStart; k <= i; ++k)
            line += CharAdvance(out[k], fixed(1));
    }
    if (!inserted)
        return text;
    ACHAR* wrapped = new (NEW_XPR) ACHAR[out.size() + 1];
    if (!wrapped)
        return text;
    std::copy(out.begin(), out.end(), wrapped);
    wrapped[out.size()] = 0;
    delete[] text;
    return wrapped;
}

} // namespace xpr
