// "BrandSelectionMenu": the car brands' logos six to a page on a strip the
// player pages with arrows or by dragging. The strip "AllBrands" (frames
// 0..200) holds 18 logo buttons: 1..6 show the previous page, 7..12 the
// current one and 13..18 the next; frame 99 rests on the current page, 0 shows
// the next page and 200 the previous one. A tapped logo's brand id goes into
// AbstractMenu::m_nCrtBrandID, which the car screens read. Renderer thread only.
#pragma once

#include "Menu/AbstractMenu.h"
#include "gameswf/smart_ptr.h"

namespace gameswf
{
class character;
struct render_state;
} // namespace gameswf

class BrandSelectionMenu : public AbstractMenu
{
public:
    static constexpr int kButtons = 18;       // "btnBrand1".."btnBrand18"
    static constexpr int kBrandsPerPage = 6;
    static constexpr int kFirstCurrentButton = 7; // buttons 7..12 show the current page
    static constexpr int kRestFrame = 99;
    static constexpr int kLastFrame = 200;
    static constexpr int kPageFrames = 101; // a drag across "btnDragBg" moves the strip this far
    static constexpr int kHoldFrames = 16;  // arrows and logos stay disabled after the strip moved
    static constexpr int kAutoStepMs = 33;
    static constexpr int kAutoStepFrames = 2;
    static constexpr int kPressSound = 24;
    static constexpr int kChooseSound = 22;

    enum DragState
    {
        DRAG_NONE = 0,
        DRAG_STARTED = 1,
        DRAG_MOVING = 2,
        DRAG_RELEASED = 3,
    };

    explicit BrandSelectionMenu(const char* clipName = "BrandSelectionMenu");
    ~BrandSelectionMenu() override;

    using AbstractMenu::Update;
    void Create() override;
    void Hide() override;
    void GotFocus() override;
    void Update() override;
    void OnEvent(RenderFX::Event& event) override;

    // Makes the 18 logo buttons visible again.
    void ResetBrandButton();
    // step < 0: the next page (at most the last); step > 0: the previous one
    // (at least 0); 0 nothing. The buttons are reset when the page changes.
    void UpdatePage(int step);
    // The page count from the car manager's brand list: brands / 6, one more
    // for a remainder, at least 1 (no brands: one empty page).
    void ComputeMaxPages();
    // The drag's state machine, once a frame while a drag state is set.
    void UpdateDragAnim();
    // The strip's run towards the next rest after a release: 2 frames every
    // 33 ms of Game::m_nFrameTime in the automatic direction.
    void UpdateAutoAnim();

    // Display callback of "btnBrand%d.BrandRender" (user: the screen): the
    // logo of the brand the button shows fitted into the clip; a button whose
    // brand position is outside the list is hidden and draws nothing.
    static void RenderBrand(gameswf::render_state& state, void* user);

    // N of a logo button's name "btnBrandN" (1..18); 0 for any other name,
    // "btnBrandMain" and "btnBrandMain2" included.
    static int ButtonFromName(const char* name);
    // The brand list position that button n (1..18) shows on the current page.
    int BrandPosition(int button) const { return m_nPage * kBrandsPerPage + button - kFirstCurrentButton; }

    int GetPage() const { return m_nPage; }
    int GetMaxPages() const { return m_nMaxPages; }
    int GetPosition() const { return m_nPosition; }
    int GetDragState() const { return m_nDragState; }
    int GetDirection() const { return m_nAutoDirection; }
    int GetHoldCounter() const { return m_nHoldCounter; }
    bool IsLocked() const { return m_bLocked; }

private:
    // The pointer x (pixels) of the event's controller; false without one.
    static bool PointerX(const RenderFX::Event& event, int& x);
    static void PlaySound(int id);
    bool IsDragClip(const RenderFX::Event& event) const;
    void OnRelease(RenderFX::Event& event);
    void Rest();

    gameswf::weak_ptr<gameswf::character> m_pStrip;
    gameswf::weak_ptr<gameswf::character> m_pDragBg;
    gameswf::weak_ptr<gameswf::character> m_pLeftArrow;
    gameswf::weak_ptr<gameswf::character> m_pRightArrow;
    int m_nPage = 0;
    int m_nMaxPages = 1;
    int m_nPosition = kRestFrame;   // strip frame 0..200
    int m_nShownFrame = kRestFrame; // the frame "AllBrands" was last sent to
    int m_nDragState = DRAG_NONE;
    int m_nStripStartX = 0; // pixels
    int m_nLastX = 0;
    int m_nPreviousX = 0;
    int m_nDragStartPosition = kRestFrame;
    int m_nAutoDirection = 0; // -1 towards the next page, +1 towards the previous one
    int m_nAutoTimer = 0;     // ms
    int m_nHoldCounter = 0;   // frames
    bool m_bLocked = false;
    bool m_bPressed = false;
    bool m_bBackgroundDrag = false;
};
