// A button of the promotion pages: an image view (a frame of the interface
// sprite) with a touch zone. show registers the zone over its rectangle;
// while enabled it is drawn dimmed under the pointer, and a release on the
// buy or video button raises openBuyLink or openVideoLink for the page that
// shows it.
#pragma once

#include "promotion/src/widgets/UIImageView.h"

namespace xpr
{

// Raised by a painted, enabled buy (zone 3) or video (zone 2) button that was
// released on while no message panel is open; the page showing the button
// opens the link and clears the flag. Module-wide, renderer thread only.
extern bool openBuyLink;
extern bool openVideoLink;

class UIButton : public UIImageView
{
public:
    static constexpr float kPressedShade = 0.5f; // grey of a button under the pointer

    // Zone id 0, disabled.
    UIButton() = default;

    void setFrame(const CGRect& frame) { m_frame = frame; }
    // Registers the zone m_id, value 0, over the rectangle (each value
    // truncated) with the controller's touch manager.
    void show() override;
    // Whether the zone holds one of the pointer positions the flags select
    // (TouchManager query flags); false without a touch manager.
    bool isFrame(int flags) const;
    void update() override {}
    // Nothing without a sprite. While enabled and no message panel is open:
    // under the current or previous pointer position the frame is drawn half
    // grey; released on, it is drawn half grey and the video button (zone 2)
    // raises openVideoLink, the buy button (zone 3) openBuyLink. The frame is
    // drawn at the rectangle's x and y with the drawing flags, opaque.
    void paint() override;

    int m_id = 0; // its touch zone (cXPR::kZone...)
    bool m_enabled = false;
};

} // namespace xpr
