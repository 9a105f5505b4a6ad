// A text label of the promotion pages: a UTF-16 text (owned) drawn with one
// of the controller's sprite fonts (borrowed) in a rectangle, in a colour,
// centred or from the rectangle's corner, optionally clipped to a band.
#pragma once

#include "promotion/src/util/CGGeometry.h"
#include "promotion/src/widgets/UIViewController.h"

#include <cstdint>
#include <memory>

namespace xpr
{

class ASpriteFont;

class UILabel : public UIViewController
{
public:
    static constexpr int kAnchorCentred = 1; // the text is centred in the rectangle

    // White, anchor 0 (from the corner), no font, no text, no clipping.
    UILabel() = default;

    // A copy of the text; none (null) leaves the text as it was, and so does
    // a failed allocation.
    void setText(const ACHAR* text);
    // A UTF-16 copy of a single-byte text, each byte an unsigned character
    // (Latin-1); none leaves the text as it was.
    void setText(const char* text);
    void setTextColor(uint32_t color) { m_textColor = color; } // 0xRRGGBB
    // The font's getHeight of the text; 0 without text or font.
    int getHeight() const;
    // The text becomes the font's wrapped form for the rectangle's width.
    void AlignText();
    // The font cuts the text to the rectangle's width (ASpriteFont::TrunkText).
    void TrunkText();
    // Nothing without text or font. The text at the rectangle's centre with
    // anchor 1, else at its x and y (truncated), drawn with the label's
    // anchor in the text colour; clipped to m_clipRect while clipping is on.
    // The font's clipping rectangle is cleared afterwards.
    void paint() override;

    ASpriteFont* m_font = nullptr; // borrowed (a font of the controller)
    int m_anchor = 0; // ASpriteFont anchor bits; kAnchorCentred also places the text at the centre
    uint32_t m_textColor = 0xFFFFFF; // 0xRRGGBB
    CGRect m_frame;
    std::unique_ptr<ACHAR[]> m_text; // owned; null none
    bool m_clipping = false;
    CGRect m_clipRect; // the band glyphs are drawn in while clipping is on
};

} // namespace xpr
