/*
 * Builds a scrolling table of games and handles its touches and painting. Rows are kept in two
 * tables, one for the whole list and one for games with demo files, and m_tableMode picks the one
 * that is scrolled, hit-tested and painted. loadIconList borrows the controller's list and must
 * come before setGameList, which turns that list into rows. There is no separate scroll offset:
 * update feeds drags and flings into the frames of the row widgets, and RowTop reads the position
 * back from a row's icon. A tap ends in pushGameInfo, which turns the row number into an entry of
 * the list.
 */
#include "promotion/src/pages/CatalogViewController.h"

#include "promotion/src/XPRAD.h"
#include "promotion/src/cXPR.h"
#include "promotion/src/drawing/Graphics2D.h"
#include "promotion/src/files/XPRFiles.h"
#include "promotion/src/images/UIImage.h"
#include "promotion/src/pages/XPRPageTexts.h"
#include "promotion/src/pages/cGameInformation.h"
#include "promotion/src/records/XPRGame.h"
#include "promotion/src/sprites/ASpriteXPR.h"
#include "promotion/src/texts/XPRcStr.h"
#include "promotion/src/touch/TouchManager.h"
#include "promotion/src/util/XPRClock.h"
#include "promotion/src/widgets/UITabBarController.h"

#include <GLES/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace xpr
{
namespace
{
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr int kSelectorFlipped = 1; // the selector's drawing flag in demo mode
constexpr int kLogicalHeight = 480;

// Borrowed from the controller, which keeps ownership; null when there is no controller.
ASpriteXPR* Hud()
{
    return s_xprInstance ? s_xprInstance->m_hudSprite.get() : nullptr;
}

ASpriteFont* FontOf(int slot)
{
    return s_xprInstance ? s_xprInstance->Font(slot) : nullptr;
}

// The rect is assigned after initWithImage, so it holds whatever that call did to the frame.
void PlaceView(UIImageView& view, ASpriteXPR* sprite, int frame, const CGRect& rect, bool visible)
{
    view.initWithImage(sprite, frame);
    view.m_frame = rect;
    view.m_hidden = !visible;
    view.m_opacity = 1.f;
}

void PlaceLabel(UILabel& label, int font, const CGRect& rect, uint32_t color, int anchor = 0)
{
    label.m_font = FontOf(font);
    label.m_frame = rect;
    label.m_textColor = color;
    label.m_anchor = anchor;
}

// The name is built from the game's code and the data language. The order of the test matters:
// mark holds no usable text until MarkFileName has succeeded.
bool MarkFileExists(const XPRGame& game)
{
    char mark[kPathSize];
    return MarkFileName(game.GetCode(), cXPR::s_xprDataLang, mark, sizeof(mark)) && fileExists(mark);
}

void SetRowLabelsColor(UITableView& row, uint32_t color)
{
    for (const std::unique_ptr<UILabel>& label : row.m_labels)
        label->m_textColor = color;
}
} // namespace

// False without a controller or catalogue page. It is also false once hide has run, because hide
// puts the page back on the full table even if show will return to the demos.
bool CatalogShowsDemos()
{
    return s_xprInstance && s_xprInstance->m_catalog &&
           s_xprInstance->m_catalog->m_tableMode == CatalogViewController::kModeDemos;
}

// Lays out the fixed widgets only; rows come later from setGameList. The starting caption colours,
// white for full and red for demo, have to match the default kModeFull, as changeTable is what
// sets them afterwards.
CatalogViewController::CatalogViewController()
{
    ASpriteXPR* hud = Hud();
    m_tabIcon = cXPR::m_catalogTabIcon;
    m_selectedTabIcon = cXPR::m_CAT_selected;
    setTabTitle(XPRcStr::GetNSStringT(kTitleText));

    PlaceLabel(m_title, cXPR::kFontTitle, {80, 1, 230, 25}, kWhite, UILabel::kAnchorCentred);
    m_title.setText(XPRcStr::GetNSStringT(kTitleText));
    PlaceView(m_header, hud, cXPR::m_header, {0, 6, 320, 43}, true);
    PlaceView(m_back, hud, cXPR::m_backButtonImage, {0, 5, 62, 61}, true);
    m_back.m_id = cXPR::kZoneBack;
    m_back.m_enabled = true;
    PlaceView(m_line, hud, cXPR::m_line, {0, 78, 320, 2}, true);
    PlaceView(m_modeSelector, hud, cXPR::m_selectionImage, {76, 41, 204, 33}, true);
    m_modeSelector.m_id = kZoneModeSelector;
    PlaceLabel(m_fullCaption, cXPR::kFontSubTitle, {92, 45, 80, 20}, kWhite, UILabel::kAnchorCentred);
    m_fullCaption.setText(XPRcStr::GetNSStringT(kFullCaptionText));
    PlaceLabel(m_demoCaption, cXPR::kFontSubTitle, {186, 45, 80, 20}, kPageTextRed, UILabel::kAnchorCentred);
    m_demoCaption.setText(XPRcStr::GetNSStringT(kDemoCaptionText));
}

// Only the pointer is taken, so it holds just as long as the controller's list stays where it is.
// Without a controller the earlier list and count are kept.
void CatalogViewController::loadIconList()
{
    if (!s_xprInstance)
        return;
    m_gameList = s_xprInstance->m_listCatalog.data();
    m_gameCount = std::min(s_xprInstance->m_listCatalogCount, cXPR::kMaxGames);
}

// The index k gives both the place and the number shown: k = 2 puts the icon at y 85 + 70 * 2 =
// 225 and starts the name with "3. ". A null result tells setGameList to stop adding rows.
std::unique_ptr<UITableView> CatalogViewController::MakeRow(const XPRGame& game, int k, bool demo) const
{
    std::unique_ptr<UITableView> row(UITableView::Create());
    if (!row)
        return row;
    ASpriteXPR* hud = Hud();
    const float top = static_cast<float>(kFirstRowTop + kRowHeight * k);

    UIImageView& icon = *row->m_views[kIconView];
    UIImage* image = demo ? game.GetDemoIcon() : game.GetIcon();
    // The icon is a picture of its own and not a sprite frame, so the view starts with no sprite
    // and then gets the image; a game without an icon has the view hidden.
    PlaceView(icon, nullptr, 0, {5, top, 63, 63}, image != nullptr);
    icon.m_image = image;
    icon.m_source = {0, 0, static_cast<float>(image ? image->m_width : 0),
                     static_cast<float>(image ? image->m_height : 0)};
    PlaceView(*row->m_views[kArrowView], hud, cXPR::m_arrowUpImage, {296, top + 19, 0, 0}, true);
    // Only full rows can carry the new mark. The answer found here is refreshed by show.
    PlaceView(*row->m_views[kNewMarkView], hud, cXPR::m_newIcon, {42, top, 43, 23},
              !demo && MarkFileExists(game));

    const int rating = demo ? game.m_demoRating : game.m_rating;
    // s counts from 1 for StarFrame but from 0 for the array and the x position: the third star
    // stands at x 73 + 18 * 2 = 109.
    for (int s = 1; s <= UITableView::kStars; ++s)
        PlaceView(*row->m_stars[s - 1], hud, StarFrame(rating, s),
                  {static_cast<float>(73 + 18 * (s - 1)), top + 39, 15, 14}, !game.m_hideRating);

    UILabel& name = *row->m_labels[kNameLabel];
    // A demo name may run to x 243 and a full one to x 233, since the demo price label starts
    // further right, at 257 instead of 245.
    PlaceLabel(name, cXPR::kFontSubTitle, {73, top + 23, demo ? 170.f : 160.f, 20}, kPageTextRed);
    char number[16];
    std::snprintf(number, sizeof(number), "%d. ", k + 1);
    name.m_text = JoinText(number, demo ? game.GetDemoTitle() : game.GetName());
    name.TrunkText();

    UILabel& count = *row->m_labels[kCountLabel];
    PlaceLabel(count, cXPR::kFontInfo, {170, top + 44, 100, 20}, kPageTextRed);
    count.m_text = CountText(demo ? game.m_demoCount : game.m_count);

    UILabel& price = *row->m_labels[kPriceLabel];
    PlaceLabel(price, cXPR::kFontSubTitle, {245, top + 25, 50, 20}, kPageTextRed);
    if (demo)
    {
        price.m_frame = {257, top + 23, 50, 20};
        price.setText(XPRcStr::GetNSStringT(kDemoCaptionText));
        if (!LanguageIsEnglish())
            price.m_font = FontOf(cXPR::kFontHud);
    }
    else
    {
        SetPriceText(price, game.GetPrice());
        // A game with no price gets a lower label in languages other than English, and for FR and
        // SP it also starts 10 units further left.
        if (!game.GetPrice() && !LanguageIsEnglish())
            price.m_frame = {LanguageIs("FR") || LanguageIs("SP") ? 235.f : 245.f, top + 25, 50, 10};
    }
    return row;
}

// Needs loadIconList to have run, or the count is 0 and both tables end up empty. Null entries of
// the list are skipped, while a row that cannot be made ends its table and keeps the rows before
// it.
void CatalogViewController::setGameList()
{
    // This counts games, not rows, so it can be larger than m_demoRows when the table is full or a
    // row could not be made.
    m_demoCount = 0;
    for (int i = 0; i < m_gameCount; ++i)
        if (m_gameList[i] && m_gameList[i]->hasDemoAndFiles())
            ++m_demoCount;
    // Must come before the loops: it zeroes the two row counters that they use as the next free
    // place.
    cleanTable();
    for (int i = 0; i < m_gameCount && m_fullRows < kMaxRows; ++i)
    {
        if (!m_gameList[i])
            continue;
        std::unique_ptr<UITableView> row = MakeRow(*m_gameList[i], m_fullRows, false);
        if (!row)
            break;
        m_fullTable[m_fullRows++] = std::move(row);
    }
    for (int i = 0; i < m_gameCount && m_demoRows < kMaxRows; ++i)
    {
        if (!m_gameList[i] || !m_gameList[i]->hasDemoAndFiles())
            continue;
        // Demo rows are numbered among themselves: games 0, 2 and 5 of the list become rows 0, 1
        // and 2. pushGameInfo walks the list in the same way to get back to the game.
        std::unique_ptr<UITableView> row = MakeRow(*m_gameList[i], m_demoRows, true);
        if (!row)
            break;
        m_demoTable[m_demoRows++] = std::move(row);
    }
}

// The counters go to 0 together with the rows because they bound the loops over the tables, and
// the selection is dropped because it would name a destroyed row. The scroll position goes too, as
// it lives in the rows.
void CatalogViewController::cleanTable()
{
    for (std::unique_ptr<UITableView>& row : m_fullTable)
        row.reset();
    for (std::unique_ptr<UITableView>& row : m_demoTable)
        row.reset();
    m_fullRows = 0;
    m_demoRows = 0;
    m_selectedRow = -1;
}

// Counts games. Loops over the rows themselves must use TableRows, which counts the rows that were
// made.
int CatalogViewController::numberOfRowsInSection() const
{
    return m_tableMode == kModeFull ? m_gameCount : m_demoCount;
}

// Scrolling, hit-testing and painting reach the rows through here and take their bound from
// TableRows; both choose by m_tableMode, so they agree as long as the mode does not change within
// a loop.
std::array<std::unique_ptr<UITableView>, CatalogViewController::kMaxRows>& CatalogViewController::Table()
{
    return m_tableMode == kModeFull ? m_fullTable : m_demoTable;
}

const std::array<std::unique_ptr<UITableView>, CatalogViewController::kMaxRows>&
CatalogViewController::Table() const
{
    return m_tableMode == kModeFull ? m_fullTable : m_demoTable;
}

int CatalogViewController::TableRows() const
{
    return m_tableMode == kModeFull ? m_fullRows : m_demoRows;
}

// The 0 returned for a missing row lies below kPaintTop, so paint passes over it. A real row can
// also have a top of 0 or less once it is scrolled up.
int CatalogViewController::RowTop(int row) const
{
    if (row < 0 || row >= TableRows() || !Table()[row])
        return 0;
    return static_cast<int>(Table()[row]->m_views[kIconView]->m_frame.y);
}

// A row index means nothing in the other table, hence the cleared selection. Each table keeps its
// own scroll position, because that is held in its rows.
void CatalogViewController::changeTable()
{
    m_tableMode = m_tableMode == kModeFull ? kModeDemos : kModeFull;
    m_selectedRow = -1;
    m_modeSelector.m_flags = m_tableMode == kModeFull ? 0 : kSelectorFlipped;
    m_fullCaption.m_textColor = m_tableMode == kModeFull ? kWhite : kPageTextRed;
    m_demoCaption.m_textColor = m_tableMode == kModeFull ? kPageTextRed : kWhite;
}

void CatalogViewController::hide()
{
    // Stored first, because changeTable overwrites the mode.
    m_rememberedMode = m_tableMode;
    if (m_tableMode == kModeDemos)
        changeTable();
}

void CatalogViewController::show()
{
    // changeTable is a toggle, so it may run only when the modes differ. After a hide in demo mode
    // the remembered mode is 0 and the current one 1, and one toggle brings the demos back.
    if (m_tableMode != m_rememberedMode)
        changeTable();
    m_back.m_hidden = false;
    m_back.show();
    m_modeSelector.m_hidden = false;
    m_modeSelector.show();
    // The mark files are looked up again at each show, since one may have appeared or gone after
    // MakeRow looked. Demo rows are left alone because their mark stays hidden.
    if (m_tableMode == kModeFull)
        for (int k = 0; k < m_fullRows && k < m_gameCount; ++k)
            if (m_fullTable[k] && m_gameList[k])
                m_fullTable[k]->m_views[kNewMarkView]->m_hidden = !MarkFileExists(*m_gameList[k]);
    // The zone takes in the header as well; update sorts out presses above kHeaderBottom.
    if (s_xprInstance && s_xprInstance->m_touchManager)
        s_xprInstance->m_touchManager->addTouchZone(kZoneTable, 0, 0, 0, 320, kLogicalHeight);
}

void CatalogViewController::pushGameInfo(int row)
{
    cXPR* controller = s_xprInstance;
    if (!controller || !m_gameList || row < 0)
        return;
    int index = row;
    if (m_tableMode == kModeDemos)
    {
        // Stays -1 when the row lies past the last demo game, and the range check below then
        // rejects it.
        index = -1;
        // demos goes up only for games that pass the tests before it. With demos at list places 1,
        // 4 and 6, row 1 matches at i = 4, where demos is 1.
        for (int i = 0, demos = 0; i < m_gameCount; ++i)
            if (m_gameList[i] && m_gameList[i]->hasDemoAndFiles() && demos++ == row)
            {
                index = i;
                break;
            }
    }
    if (index < 0 || index >= m_gameCount || !m_gameList[index])
        return;
    controller->OpenGameInformation(m_gameList[index], cGameInformation::kFromCatalogue);
    // Otherwise the row would still be highlighted when the table is seen again.
    m_selectedRow = -1;
}

// Applies no limits, so callers clamp dy first, as updateTanlblePosY does. Any further group of
// widgets added to a row must be moved here too, or it stays behind when the table scrolls.
void CatalogViewController::MoveRows(int dy)
{
    const int rows = TableRows();
    for (int k = 0; k < rows; ++k)
    {
        UITableView* row = Table()[k].get();
        if (!row)
            continue;
        for (const std::unique_ptr<UILabel>& label : row->m_labels)
            label->m_frame.y += static_cast<float>(dy);
        for (const std::unique_ptr<UIImageView>& view : row->m_views)
            view->m_frame.y += static_cast<float>(dy);
        for (const std::unique_ptr<UIImageView>& star : row->m_stars)
            star->m_frame.y += static_cast<float>(dy);
    }
}

void CatalogViewController::updateTanlblePosY(int dy)
{
    const int rows = TableRows();
    // With few rows the lower limit would turn the move round: 3 rows have the last icon at y 225,
    // and 363 - 225 = 138 would push the table down on an upward drag.
    if (rows <= kScrollingRows)
        return;
    // Ten unscrolled rows have their last icon at y 715, so a move of -400 is cut to 363 - 715 =
    // -352, while any move down is cut to 0.
    if (dy > 0)
        dy = std::min(dy, kFirstRowTop - RowTop(0));
    else if (dy < 0)
        dy = std::max(dy, kLastRowLowest - RowTop(rows - 1));
    if (dy != 0)
        MoveRows(dy);
}

void CatalogViewController::update()
{
    cXPR* controller = s_xprInstance;
    TouchManager* touches = controller ? controller->m_touchManager.get() : nullptr;
    if (!touches || controller->m_panelOpen)
        return;
    controller->m_selectedTab = 3;
    const uint32_t now = getCurrTimeMs();
    // Runs before the touches are read, so a fling goes on with no finger on the screen.
    if (const int step = m_fling.Step(now))
        updateTanlblePosY(step);

    // The selector lies inside the table's zone, so its press is dropped before the table branches
    // below can take it.
    if (touches->isTouchZone(kZoneModeSelector, TouchManager::kPress))
        touches->clearTouchPoints();
    const TouchPoint* point = touches->getTouchPoint(0);
    // Lets the next press through; until then a held press is handled once only.
    if (point->pressY == TouchManager::kNone)
        m_pressHandled = false;

    if (m_tracking && touches->isTouchZone(kZoneTable, TouchManager::kRelease))
    {
        m_tracking = false;
        m_back.m_enabled = true;
        // No selection means a drag, or a press that hit no row. Without a drag the speed is still
        // 0 from Reset and Release starts nothing.
        if (m_selectedRow < 0)
        {
            touches->clearTouchPoints();
            m_fling.Release(kFlingMs, now);
        }
        else
        {
            // The page is being left for the game's page, so the back handling below is skipped in
            // this update.
            pushGameInfo(m_selectedRow);
            return;
        }
    }
    else if (m_tracking && touches->isTouchZone(kZoneTable, TouchManager::kPrevious))
    {
        // m_lastY moves only when the threshold is passed, so small steps add up: three moves of 6
        // give 6, 12 and then 18, and the third scrolls by 18.
        const int dy = point->currentY - m_lastY;
        if (std::abs(dy) > kDragThreshold)
        {
            m_fling.Track(dy);
            updateTanlblePosY(dy);
            m_selectedRow = -1;
            m_lastY = point->currentY;
        }
        // While a finger is tracked the back button is off, so lifting it over that button does
        // not leave the page.
        m_back.m_enabled = false;
    }
    else if (!m_pressHandled && touches->isTouchZone(kZoneTable, TouchManager::kPress))
    {
        m_pressHandled = true;
        if (point->pressY >= kHeaderBottom)
        {
            // Read before Reset clears it. A press during a fling only stops the table: it neither
            // selects nor tracks, and m_pressHandled keeps the same press from counting as a new
            // one in the next update.
            const bool flinging = m_fling.Running();
            m_fling.Reset();
            if (!flinging)
            {
                m_tracking = true;
                m_back.m_enabled = false;
                for (int k = 0; k < TableRows(); ++k)
                {
                    const int top = RowTop(k);
                    // Both ends are excluded: with the icon at y 85, presses from 86 to 154 select
                    // the row, and 85 or 155 select none.
                    if (top < point->pressY && top + kRowHeight > point->pressY)
                    {
                        m_selectedRow = k;
                        break;
                    }
                }
            }
            m_lastY = point->pressY;
        }
    }

    // The m_backPressed flag does not depend on m_back.m_enabled, so it also works during a drag.
    // It is cleared here so that it acts once.
    if ((m_back.m_enabled && m_back.isFrame(TouchManager::kRelease)) || controller->m_backPressed)
    {
        controller->m_backPressed = false;
        touches->clearTouchPoints();
        controller->setState(cXPR::kStateUnloading);
    }
}

// Adding 479 before the division does the rounding: with SCREEN_HEIGHT_SCALE at 800, 64479 / 480
// gives 134 where the exact value is 133.3.
int CatalogViewController::ScissorLeft()
{
    // Logical y 80 (just below the header) on the surface's x axis, rounded up.
    return (kHeaderBottom * SCREEN_HEIGHT_SCALE + kLogicalHeight - 1) / kLogicalHeight;
}

void CatalogViewController::paint()
{
    cXPR* controller = s_xprInstance;
    if (!controller)
        return;
    ASpriteXPR* hud = Hud();
    m_header.paint();
    m_title.paint();
    m_back.paint();
    m_line.paint();
    // Header drawing still queued has to go out before the scissor is on, or it would be cut away.
    if (controller->m_graphics)
        controller->m_graphics->Flush();
    glEnable(GL_SCISSOR_TEST);
    // Logical y runs along the surface's x axis, so the left edge of the box is what hides rows
    // sliding under the header. The box reaches past the right edge, which cuts nothing.
    glScissor(ScissorLeft(), 0, SCREEN_HEIGHT_SCALE, SCREEN_WIDTH_SCALE);
    const int rows = TableRows();
    for (int k = 0; k < rows; ++k)
    {
        UITableView* row = Table()[k].get();
        const int y = RowTop(k);
        // A row partly under the header, with its icon at y 50 for example, is still painted and
        // the scissor trims it.
        if (!row || y < kPaintTop || y > kPaintBottom)
            continue;
        const bool selected = k == m_selectedRow;
        if (selected)
        {
            // Painted before the row's widgets so that the highlight lies under them.
            if (hud)
                hud->PaintFrame(cXPR::m_Table_Cell, 0, y - 4, 0, 0, 1.f);
            SetRowLabelsColor(*row, kWhite);
        }
        for (const std::unique_ptr<UIImageView>& view : row->m_views)
            view->paint();
        for (const std::unique_ptr<UIImageView>& star : row->m_stars)
            star->paint();
        for (const std::unique_ptr<UILabel>& label : row->m_labels)
            label->paint();
        if (hud)
            hud->PaintFrame(cXPR::m_line, 0, y + 65, 0, 0, 1.f);
        // Red is the colour MakeRow passes for all three labels, so no old colours need saving.
        if (selected)
            SetRowLabelsColor(*row, kPageTextRed);
    }
    // The queued rows must be drawn while the scissor still applies.
    if (controller->m_graphics)
        controller->m_graphics->Flush();
    glScissor(0, 0, SCREEN_HEIGHT_SCALE, SCREEN_WIDTH_SCALE);
    glDisable(GL_SCISSOR_TEST);
}

} // namespace xpr
