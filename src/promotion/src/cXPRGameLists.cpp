// The controller's ordered game lists, the current list of the page in front
// and the screenshots its current game needs.
#include "promotion/src/cXPR.h"
#include "promotion/src/pages/WhatsNewViewController.h"
#include "promotion/src/records/XPRGame.h"

namespace xpr
{

// Picks the games with a positive value for the given priority, sorts them with the lowest value
// first and lays them out in list. The list must have room for kMaxGames pointers, which stay
// owned by the records in games. A null games array gives an empty list.
void cXPR::MakeListOfGamesAccordingToPrio(const std::unique_ptr<XPRGame>* games, int count, XPRGame** list,
                                          int& listCount, int priority, bool centred, int pageIndex)
{
    // Clears every slot, not just the old count, so that no pointer from an earlier and longer
    // list stays behind the new games.
    for (int i = 0; i < kMaxGames; ++i)
        list[i] = nullptr;
    if (count > kMaxGames)
        count = kMaxGames;

    // In configuration order, then an insertion sort: stable, no allocation,
    // and a comparison of priorities only, so any int value orders right.
    XPRGame* picked[kMaxGames] = {};
    int n = 0;
    for (int i = 0; games && i < count; ++i)
    {
        XPRGame* game = games[i].get();
        // A priority of 0 or less keeps a game out of this list; it can still be in another one.
        if (game && game->GetPriority(priority) > 0)
            picked[n++] = game;
    }
    for (int i = 1; i < n; ++i)
    {
        XPRGame* game = picked[i];
        int j = i;
        for (; j > 0 && picked[j - 1]->GetPriority(priority) > game->GetPriority(priority); --j)
            picked[j] = picked[j - 1];
        picked[j] = game;
    }

    for (int k = 1; k <= n; ++k)
    {
        // Centred lists put the lowest value in the middle and the next ones alternately left and
        // right. For n = 5 the picks go to slots 2, 1, 3, 0, 4, and for n = 4 to 2, 1, 3, 0, so
        // the slots below n are each filled once.
        const int slot = !centred ? k - 1 : n / 2 + (k % 2 == 1 ? k / 2 : -(k / 2));
        list[slot] = picked[k - 1];
    }
    listCount = n;

    // The cover starts on the lowest value: slot n / 2 in a centred list, slot 0 for kPageBS,
    // whose list is built uncentred. A page number outside the range leaves the cover indexes
    // alone. An empty list gives index 0 with count 0, so readers must test the count too.
    if (pageIndex >= kPageWN && pageIndex <= kPageFY)
    {
        m_coverIndex[pageIndex] = n / 2;
        if (pageIndex == kPageBS)
            m_coverIndex[pageIndex] = 0;
    }
}

bool cXPR::NeedsScreenshotsForGame(int i) const
{
    if (i < 0 || i >= kMaxGames || !m_games[static_cast<size_t>(i)])
        return false;
    const XPRGame* game = m_games[static_cast<size_t>(i)].get();
    auto isCurrent = [game](const std::array<XPRGame*, kMaxGames>& list, int count, int cover)
    { return cover >= 0 && cover < count && list[static_cast<size_t>(cover)] == game; };
    return isCurrent(m_listWN, m_listWNCount, m_coverIndex[kPageWN]) ||
           isCurrent(m_listBS, m_listBSCount, m_coverIndex[kPageBS]) ||
           isCurrent(m_listFY, m_listFYCount, m_coverIndex[kPageFY]);
}

// A game survives if it is keep or stands at the cover index of one of the three cover pages, even
// a page that is not in front.
void cXPR::FreeScreenshotsExcept(const XPRGame* keep)
{
    for (int i = 0; i < m_gameCount && i < kMaxGames; ++i)
    {
        XPRGame* game = m_games[static_cast<size_t>(i)].get();
        if (game && game != keep && !NeedsScreenshotsForGame(i))
            game->ReleaseScreenshots();
    }
}

void cXPR::FreeScreenshots()
{
    FreeScreenshotsExcept(nullptr);
}

void cXPR::LoadScreenshots()
{
    XPRGame** list = GetGameList();
    XPRGame* game = nullptr;
    if (m_wantedShotsIndex >= 0 && m_wantedShotsIndex < GetGameCount())
        game = list[m_wantedShotsIndex];
    // An index outside the current list loads nothing and leaves m_shotsGameIndex as it was, but
    // the freeing below still runs. The loaded game is passed as the one to keep because a
    // catalogue game need not be any page's cover.
    if (game)
    {
        game->LoadScreenshots();
        m_shotsGameIndex = m_wantedShotsIndex;
    }
    FreeScreenshotsExcept(game);
    m_pagesNeedGame = true;
    m_shotsPending = false;
}

cXPR::CurrentList cXPR::Current() const
{
    // The page in front decides: the three pages with covers have their own
    // list and cover entry; any other tab page is the catalogue; none (the
    // information page is shown) gives m_listOther.
    CurrentList current;
    const UIViewController* front = m_selectedView;
    // Stores a pointer to member, not an address, so that this const method can name a list which
    // GetGameList then opens for writing on its own object.
    const auto page = [&](std::array<XPRGame*, kMaxGames> cXPR::*list, int count, int cover) {
        current.list = list;
        current.count = count;
        current.cover = cover;
        current.index = m_coverIndex[cover];
    };
    if (front && front == m_pageWN.get())
        page(&cXPR::m_listWN, m_listWNCount, kPageWN);
    else if (front && front == m_pageBS.get())
        page(&cXPR::m_listBS, m_listBSCount, kPageBS);
    else if (front && front == m_pageFY.get())
        page(&cXPR::m_listFY, m_listFYCount, kPageFY);
    else if (front)
    {
        current.list = &cXPR::m_listCatalog;
        current.count = m_listCatalogCount;
    }
    else
    {
        current.list = &cXPR::m_listOther;
        current.count = m_listOtherCount;
    }
    return current;
}

XPRGame** cXPR::GetGameList()
{
    return (this->*Current().list).data();
}

int cXPR::GetGameCount() const
{
    return Current().count;
}

int cXPR::GetCoverIndex() const
{
    return Current().cover;
}

int cXPR::GetGameIndex() const
{
    return Current().index;
}

} // namespace xpr
