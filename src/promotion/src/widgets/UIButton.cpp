/*
 * Connects a button to the touch manager: show registers its rectangle under m_id, and paint later
 * asks about the same id to choose the shade and to raise a link flag. The flags are only set
 * here, so whoever opens the link has to clear them.
 */
#include "promotion/src/widgets/UIButton.h"

#include "promotion/src/cXPR.h"
#include "promotion/src/sprites/ASpriteXPR.h"
#include "promotion/src/touch/TouchManager.h"

namespace xpr
{

bool openBuyLink = false;
bool openVideoLink = false;

namespace
{
TouchManager* Touches()
{
    return s_xprInstance ? s_xprInstance->m_touchManager.get() : nullptr;
}
} // namespace

void UIButton::show()
{
    if (TouchManager* touches = Touches())
        touches->addTouchZone(m_id, 0, static_cast<int>(m_frame.x), static_cast<int>(m_frame.y),
                              static_cast<int>(m_frame.width), static_cast<int>(m_frame.height));
}

bool UIButton::isFrame(int flags) const
{
    const TouchManager* touches = Touches();
    return touches && touches->isTouchZone(m_id, flags);
}

void UIButton::paint()
{
    if (!m_sprite)
        return;
    // Only the shading and the flags depend on this; a disabled button is still drawn. Unlike the
    // base class, this paint does not look at m_hidden or m_opacity.
    if (m_enabled && s_xprInstance && !s_xprInstance->m_panelOpen)
    {
        if (isFrame(TouchManager::kCurrent | TouchManager::kPrevious))
            m_sprite->setColor(kPressedShade, kPressedShade, kPressedShade);
        // Tested separately from the pointer positions, so a release sets the shade by itself.
        if (isFrame(TouchManager::kRelease))
        {
            if (m_id == cXPR::kZoneVideo)
                openVideoLink = true;
            else if (m_id == cXPR::kZoneBuy)
                openBuyLink = true;
            m_sprite->setColor(kPressedShade, kPressedShade, kPressedShade);
        }
    }
    m_sprite->PaintFrame(m_frameIndex, static_cast<int>(m_frame.x), static_cast<int>(m_frame.y), 0, m_flags,
                         1.f);
}

} // namespace xpr
