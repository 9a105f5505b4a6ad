// A tab page over the cover flow: the WN page (type 0, the priority-1 list),
// the BS page (type 1, priority 2, with the rank of the game in front) or the
// FY page (type 2, priority 3). Above the covers a slideshow of the current
// game's three screenshots, beside it the buy button with the price and the
// video button, below the game's name; the back button leaves the module and
// the cover area opens the game's information page.
#pragma once

#include "promotion/src/widgets/UIButton.h"
#include "promotion/src/widgets/UIImageView.h"
#include "promotion/src/widgets/UILabel.h"
#include "promotion/src/widgets/UIViewController.h"

#include <array>
#include <cstdint>

namespace xpr
{

class UIImage;
class XPRGame;

class WhatsNewViewController : public UIViewController
{
public:
    static constexpr int kTypeWN = 0;
    static constexpr int kTypeBS = 1;
    static constexpr int kTypeFY = 2;

    static constexpr int kZoneCoverArea = 13;
    static constexpr uint32_t kPriceColor = 0x870000;
    static constexpr int kNoPriceText = 14;
    static constexpr double kShotSeconds = 4.0; // each screenshot's time on show
    static constexpr double kFadeSeconds = 1.0; // fading in at the start, out at the end
    static constexpr uint32_t kStepMs = 50;     // the least time between two slideshow steps
    static constexpr int kShots = 3;
    static constexpr int kRankX = 67;
    static constexpr int kRankY = 357;
    static constexpr int kShotX = 32;
    static constexpr int kShotY = 58;

    // The widgets from the controller's interface sprite and fonts (none
    // without a controller), the tab caption and icons of the type, and one
    // slideshow step. The second number has no effect.
    WhatsNewViewController(int type, int unused);

    // Shows the lines, the header, the star (BS page only) and the price;
    // buy and video at opacity 1; shows and enables back, buy, video and the
    // cover area (their touch zones).
    void show() override;
    // Hides the frames, shots, lines, header and star; buy and video at
    // opacity 0.
    void hide() override;
    // The BS page only: the back button enabled at opacity 1.
    void enableBackButton();
    // The game in front (borrowed; null: none). With a game: screenshot 0 on
    // its shot view at opacity 0, the slideshow restarts, the price (or text
    // 14), the name of the current game and the title by the selected tab.
    // Without one: the title text 1 on the BS tab when the FY list is empty.
    void setGame(XPRGame* game);
    // The controller loads the screenshots of the game in front, unless it
    // is unloading.
    void loadScreenshots();
    // Opens the information page for the game (nothing without one): this
    // page hidden, the other games' screenshots released and the game's
    // loaded, its price-changed flag cleared, its mark file deleted, the price
    // states written, the touch points and zones cleared, the page visible
    // and shown with the tab bar.
    void openGameInformation();
    // openGameInformation of the controller's painted view, if it is a page
    // of this kind.
    void openGameInformation2();
    // The controller's painted view when it is the WN, BS or FY page, else
    // null.
    static WhatsNewViewController* PaintedPage();
    // One slideshow step (only with a game).
    void changeScreen();
    // The slideshow (every 50 ms), the buttons enabled while no cover drag
    // is active, back (the module unloads), the buy and video links and the
    // cover area.
    void update() override;
    // Shots, frames, lines, header, star, buy, price (with a game), video,
    // back, name, title; on the BS page the rank of games 1 to 9.
    void paint() override;

    bool isChangingView() const { return m_changingView; }
    void setChangingView(bool changing) { m_changingView = changing; }
    void killTimer() {}
    void grayScreen() {}
    void showTitleOneLine() {}
    int shouldRender() const { return 1; }

    int m_type = kTypeWN;
    int m_unused = 0;
    XPRGame* m_game = nullptr; // borrowed
    int m_shotIndex = 0;       // 0 .. 2
    double m_slideStart = 0.0; // s
    bool m_freeze = false;     // the slideshow stays at full opacity
    uint32_t m_lastStepMs = 0;
    bool m_changingView = false;

    UIButton m_coverArea;
    UIButton m_back;
    UIImageView m_header;
    UIButton m_buy;
    UILabel m_price;
    UIButton m_video;
    std::array<UIImageView, 2> m_lines;
    UIImageView m_star;
    UIImageView m_landscapeFrame;
    UIImageView m_portraitFrame;
    UIImageView m_landscapeShot;
    UIImageView m_portraitShot;
    UILabel m_name;
    UILabel m_title;

private:
    // The screenshot shown goes on its shot view (the portrait one placed at
    // the shot position with the picture's size); false when it is missing.
    bool ShowShot();
    // The shown shot view's opacity t seconds into the slideshow.
    static float ShotOpacity(double t);
};

} // namespace xpr
