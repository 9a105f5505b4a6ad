/*
 * Keeps an owned text and hands it to a borrowed font for measuring, wrapping, cutting and
 * drawing. The font carries colour and clipping from call to call, so paint sets them before it
 * draws.
 */
#include "promotion/src/widgets/UILabel.h"

#include "promotion/src/fonts/ASpriteFont.h"

namespace xpr
{
namespace
{
constexpr float kChannelMax = 255.f;
} // namespace

void UILabel::setText(const ACHAR* text)
{
    if (ACHAR* copy = CopyText(text))
        m_text.reset(copy);
}

void UILabel::setText(const char* text)
{
    if (ACHAR* wide = WidenText(text))
        m_text.reset(wide);
}

int UILabel::getHeight() const
{
    return m_text && m_font ? m_font->getHeight(m_text.get()) : 0;
}

void UILabel::AlignText()
{
    if (!m_text || !m_font)
        return;
    ACHAR* wrapped = m_font->AlignText(m_text.get(), m_frame);
    // A different pointer means the old buffer is already gone, so it is released without a
    // delete; a plain reset would free it twice.
    if (wrapped != m_text.get())
    {
        (void)m_text.release(); // AlignText freed it
        m_text.reset(wrapped);
    }
}

void UILabel::TrunkText()
{
    if (m_text && m_font)
        m_font->TrunkText(m_text.get(), m_frame);
}

void UILabel::paint()
{
    if (!m_text || !m_font)
        return;
    int x = static_cast<int>(m_frame.x);
    int y = static_cast<int>(m_frame.y);
    if (m_anchor == kAnchorCentred)
    {
        x = static_cast<int>(m_frame.x + m_frame.width / 2);
        y = static_cast<int>(m_frame.y + m_frame.height / 2);
    }
    // Each byte is scaled to 0 .. 1: 0xFF8000 gives 1.0, about 0.5 and 0.
    m_font->setColor(static_cast<float>(m_textColor >> 16 & 0xFF) / kChannelMax,
                     static_cast<float>(m_textColor >> 8 & 0xFF) / kChannelMax,
                     static_cast<float>(m_textColor & 0xFF) / kChannelMax);
    if (m_clipping)
        m_font->setClipRect(&m_clipRect);
    m_font->DrawString(m_text.get(), x, y, 0, m_anchor);
    // Cleared even when clipping is off, so the band does not carry over to the next text drawn
    // with this font.
    m_font->setClipRect(nullptr);
}

} // namespace xpr
