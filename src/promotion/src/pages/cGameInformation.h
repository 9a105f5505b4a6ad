// The game information page: one game's icon with its reflection, name,
// rating, count, buy button with the price, video button, and its
// description with the first screenshot below it in a band that scrolls
// vertically (dragged, with a one-second fling after a fast drag). The
// controller shows it in place of the tab page while m_visible is set; the
// tab bar stays below it and hides it when another tab is chosen. Whether the
// full version or the demo is shown follows the catalogue's table.
#pragma once

#include "promotion/src/pages/PageFling.h"
#include "promotion/src/widgets/UIButton.h"
#include "promotion/src/widgets/UIImageView.h"
#include "promotion/src/widgets/UILabel.h"
#include "promotion/src/widgets/UIViewController.h"

#include <array>
#include <cstdint>

namespace xpr
{

class XPRGame;

class cGameInformation : public UIViewController
{
public:
    static constexpr int kTitleText = 16;
    static constexpr int kDescriptionTop = 165;  // the description never moves below this
    static constexpr int kShotGap = 25;          // the screenshot's top below the description's end
    static constexpr int kNarrowShot = 200;      // a screenshot narrower than this ...
    static constexpr int kNarrowShotExtra = -30; // ... lets the description move this much less far up
    static constexpr int kWideShotExtra = 50;    // else this much further
    static constexpr uint32_t kFlingMs = 1000;
    static constexpr size_t kFromSize = 32;
    static constexpr const char* kFromCatalogue = "WN&ctg=INFO";

    // The widgets as the page shows them before a game is set, from the
    // controller's interface sprite and fonts (none without a controller).
    cGameInformation();

    // Fills the page for the game (nothing for null): full version or demo by
    // the catalogue's table; stars and count hidden by the game's hide-rating
    // flag; the name wrapped and moved up by its height; the count; the price
    // (or text 14); the description wrapped and clipped; icon and
    // reflection; screenshot 0 centred, 25 below the description.
    void setGame(XPRGame* game);
    // Where the player came from, handed to the links (a bounded copy;
    // "WN&ctg=INFO" until set).
    void setFrom(const char* from);
    // Shows and enables back, buy and video (their zones), the icon at
    // opacity 1, and registers zone 9 over the description's columns, y 0,
    // 480 high.
    void show() override;
    void hide() override {}
    // Nothing while the message panel is open. The fling, the drag of the
    // description (a press above y 165 does not track), the buttons enabled
    // while not tracking, back (to the selected tab page with the tab bar), the
    // buy and video links.
    void update() override;
    // The page; the description and the screenshot under a scissor band.
    void paint() override;

    // Do nothing.
    void initWithBackgroundImage() {}
    void removeViews() {}
    void showTitleOneLine() {}

    // The description's y after moving it by dy: limited to
    // kDescriptionTop - text height + (-30 or 50) above and kDescriptionTop
    // below; the screenshot follows.
    void MoveDescription(int dy);
    // The description's highest position (the lower limit of its y).
    int DescriptionLowest() const;

    bool m_visible = false;    // shown in place of the tab page
    XPRGame* m_game = nullptr; // borrowed
    char m_from[kFromSize] = {};

    PageFling m_fling; // the drag's speed and direction, and the fling
    bool m_tracking = false;
    bool m_pressHandled = false; // the current press was seen
    int m_lastY = 0;
    int m_descriptionTop = kDescriptionTop;
    int m_textHeight = 0; // the description's

    UILabel m_title;
    UIImageView m_header;
    UIButton m_back;
    UIImageView m_icon;
    UIImageView m_reflection;
    std::array<UIImageView, 5> m_stars;
    UILabel m_name;
    UILabel m_count;
    UIButton m_buy;
    UIButton m_video;
    UILabel m_price;
    UILabel m_description;
    UIImageView m_screenshot;
    bool m_ratingHidden = false;
    bool m_showsDemo = false; // setGame showed the demo (the catalogue's demo table)
};

} // namespace xpr
