// The catalogue, the fourth tab: every game of the catalogue list as a
// vertically scrolling table, a row of 70 units per game (icon, number and
// name, five stars, count, price, arrow and the new mark), dragged with a
// decelerating fling after a fast drag; a tapped row opens the game
// information page. A second table holds the games with demo files; it is
// shown in demo mode, which the page leaves again when hidden.
#pragma once

#include "promotion/src/pages/PageFling.h"
#include "promotion/src/widgets/UIButton.h"
#include "promotion/src/widgets/UIImageView.h"
#include "promotion/src/widgets/UILabel.h"
#include "promotion/src/widgets/UITableView.h"
#include "promotion/src/widgets/UIViewController.h"

#include <array>
#include <cstdint>
#include <memory>

namespace xpr
{

class XPRGame;

class CatalogViewController : public UIViewController
{
public:
    static constexpr int kMaxRows = 512;
    static constexpr int kModeDemos = 0;
    static constexpr int kModeFull = 1;
    static constexpr int kZoneTable = 11;
    static constexpr int kZoneModeSelector = 10;
    static constexpr int kTitleText = 2;
    static constexpr int kFullCaptionText = 49;
    static constexpr int kDemoCaptionText = 50;
    static constexpr int kFirstRowTop = 85;    // the first row's icon y, and how far down the table goes
    static constexpr int kLastRowLowest = 363; // the last row's icon y when scrolled to the end
    static constexpr int kRowHeight = 70;
    static constexpr int kScrollingRows = 5;  // more rows than this scroll
    static constexpr int kDragThreshold = 15; // a move of more than this scrolls and drops the selection
    static constexpr int kHeaderBottom = 80;  // a press above this does not track
    static constexpr uint32_t kFlingMs = 2000;
    static constexpr int kPaintTop = 30; // rows whose icon y is in 30 .. 430 are painted
    static constexpr int kPaintBottom = 430;

    // Indices into a row's widgets.
    static constexpr int kNameLabel = 0;
    static constexpr int kCountLabel = 1;
    static constexpr int kPriceLabel = 2;
    static constexpr int kIconView = 0;
    static constexpr int kArrowView = 1;
    static constexpr int kNewMarkView = 2;

    // Full mode, no rows, the widgets from the controller's sprite and fonts.
    CatalogViewController();

    // Points the page at the controller's catalogue list and its count.
    void loadIconList();
    // Rebuilds both tables: a row for each game of the list (full), then one
    // for each game with demo files (numbered from 1 in that table). Rows
    // beyond 512, or that cannot be allocated, are left out.
    void setGameList();
    // Destroys all rows of both tables.
    void cleanTable();
    // The rows of the table shown: the game count in full mode, the games
    // with demo files in demo mode.
    int numberOfRowsInSection() const;
    // Switches the table, clears the selection, flips the selector and swaps
    // the captions' colours (the active one white).
    void changeTable();
    // Remembers the mode and goes back to the full table.
    void hide() override;
    // Back to the remembered mode; shows back and the selector (zones 1, 10);
    // in full mode each new mark follows the game's mark; zone 11 over the
    // screen.
    void show() override;
    // Opens the information page for a row of the table shown; a demo row is
    // turned into its game of the list (a row past the games opens nothing).
    void pushGameInfo(int row);
    // Scrolls the table shown by dy (only with more than 5 rows), limited so
    // that the first row's icon stays at or above y 85 and the last row's at
    // or below y 363.
    void updateTanlblePosY(int dy);
    // Nothing while the message panel is open. Fling, drag, tap and back
    // (state 9).
    void update() override;
    // Header, title, back and line; the rows in the band below the header.
    void paint() override;

    // Do nothing.
    void initWithBackgroundImage() {}
    void unhighlightIcons() {}
    void removeViews() {}
    void reloadData() {}

    // The icon y of a row of the table shown (0 for a row outside).
    int RowTop(int row) const;
    // The scissor band's left edge in surface pixels: logical y 80.
    static int ScissorLeft();

    int m_tableMode = kModeFull;
    int m_rememberedMode = kModeFull;
    XPRGame** m_gameList = nullptr; // borrowed (the controller's catalogue list)
    int m_gameCount = 0;
    int m_demoCount = 0; // games of the list with demo files
    int m_fullRows = 0;  // rows made in each table
    int m_demoRows = 0;

    bool m_tracking = false;
    bool m_pressHandled = false; // the current press was seen
    int m_selectedRow = -1;
    PageFling m_fling; // the drag's speed and direction, and the fling
    int m_lastY = 0;

    UILabel m_title;
    UIImageView m_header;
    UIButton m_back;
    UIImageView m_line;
    UIButton m_modeSelector;
    UILabel m_fullCaption;
    UILabel m_demoCaption;
    std::array<std::unique_ptr<UITableView>, kMaxRows> m_fullTable;
    std::array<std::unique_ptr<UITableView>, kMaxRows> m_demoTable;

private:
    // The table shown and its row count.
    std::array<std::unique_ptr<UITableView>, kMaxRows>& Table();
    const std::array<std::unique_ptr<UITableView>, kMaxRows>& Table() const;
    int TableRows() const;
    // A row for game (k from 0) of the table.
    std::unique_ptr<UITableView> MakeRow(const XPRGame& game, int k, bool demo) const;
    void MoveRows(int dy);
};

// The live controller's catalogue shows its demo table (the links then name
// the demo and the information page shows it).
bool CatalogShowsDemos();

} // namespace xpr
