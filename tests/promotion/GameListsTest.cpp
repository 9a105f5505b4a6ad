// The controller's ordered game lists and the screenshots of the current
// games.
#include "PromotionImages.h"

#include "promotion/src/cXPR.h"
#include "promotion/src/records/XPRGame.h"

#include "PngImageWriter.h"
#include "PromotionPackWriter.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

using promotiontest::PromotionFixture;
using xpr::cXPR;
using xpr::XPRGame;

namespace
{

// Configure fills the controller's records, and Build runs the list maker and turns its pointers
// back into game numbers, so the expected lists can be written as plain digits.
class GameLists : public PromotionFixture
{
protected:
    void SetUp() override
    {
        PromotionFixture::SetUp();
        // Configure dereferences the records, so they have to exist before a test begins.
        ASSERT_TRUE(m_xpr->CreateGameRecords());
    }
    // Configures games "G000", "G001", ... with these priorities for index 1
    // (all available).
    void Configure(const std::vector<int>& priorities)
    {
        // The count limits what the list maker looks at, so records left from a longer earlier
        // configuration stay out.
        m_xpr->m_gameCount = static_cast<int>(priorities.size());
        for (size_t i = 0; i < priorities.size(); ++i)
        {
            XPRGame& game = *m_xpr->m_games[i];
            char code[24];
            // The digits of the code carry the game number: Build skips the 'G' and reads "003" as
            // 3.
            std::snprintf(code, sizeof(code), "G%03zu", i);
            game.SetCode(code);
            game.SetPriority(priorities[i], 1);
            game.m_available = true;
        }
    }
    // The list as game numbers, -1 for a null slot; count entries.
    std::vector<int> Build(bool centred, int page, int* count = nullptr)
    {
        int n = -1;
        m_xpr->MakeListOfGamesAccordingToPrio(m_xpr->m_games.data(), m_xpr->m_gameCount, m_list.data(), n, 1,
                                              centred, page);
        if (count)
            *count = n;
        std::vector<int> numbers;
        for (int i = 0; i < n; ++i)
            numbers.push_back(m_list[static_cast<size_t>(i)]
                                  ? std::stoi(m_list[static_cast<size_t>(i)]->GetCode() + 1)
                                  : -1);
        // m_list is used again for each build, so a shorter list after a longer one would show
        // leftover pointers here unless the list maker clears the slots past its count.
        for (size_t i = static_cast<size_t>(n); i < m_list.size(); ++i)
            EXPECT_EQ(m_list[i], nullptr) << "slot " << i << " beyond the count";
        return numbers;
    }
    std::array<XPRGame*, cXPR::kMaxGames> m_list = {};
};

TEST_F(GameLists, CentredListsPutTheBestInTheMiddle)
{
    struct Case
    {
        std::vector<int> priorities;
        std::vector<int> centred; // game numbers by slot
        std::vector<int> inOrder;
    };
    // A lower positive number ranks higher. The picks go to the middle slot count / 2 first, then
    // alternately left and right of it. For {5, 4, 3, 2, 1} the order is 4, 3, 2, 1, 0: game 4
    // goes to slot 2, 3 to slot 1, 2 to slot 3, 1 to slot 0 and 0 to slot 4, which gives {1, 3, 4,
    // 2, 0}. The row with INT_MAX shows that very large priorities still sort and are not dropped.
    const Case cases[] = {
        {{1, 2, 3, 4}, {3, 1, 0, 2}, {0, 1, 2, 3}},          // picks in slots 2, 1, 3, 0
        {{5, 4, 3, 2, 1}, {1, 3, 4, 2, 0}, {4, 3, 2, 1, 0}}, // slots 2, 1, 3, 0, 4
        {{7}, {0}, {0}},
        {{3, 3, 1, 3}, {3, 0, 2, 1}, {2, 0, 1, 3}}, // ties keep configuration order
        {{0, -4, 2, INT_MIN, 1}, {2, 4}, {4, 2}},   // 0 and negative are in no list
        {{INT_MAX, 1048575, 1048576, 1}, {0, 1, 3, 2}, {3, 1, 2, 0}},
        {{}, {}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::PrintToString(c.priorities));
        Configure(c.priorities);
        EXPECT_EQ(Build(true, cXPR::kNoPage), c.centred);
        EXPECT_EQ(Build(false, cXPR::kNoPage), c.inOrder);
    }
}

TEST_F(GameLists, UnavailableAndMissingGamesAreLeftOut)
{
    // Game 1 would come first with priority 1, but it is made unavailable, and the record of game
    // 2 is removed. That leaves game 0 with priority 2 ahead of game 3 with 4.
    Configure({2, 1, 3, 4});
    m_xpr->m_games[1]->m_available = false;
    m_xpr->m_games[2].reset();
    EXPECT_EQ(Build(false, cXPR::kNoPage), (std::vector<int>{0, 3}));
    m_xpr->m_gameCount = 1; // only the configured ones count
    EXPECT_EQ(Build(false, cXPR::kNoPage), (std::vector<int>{0}));
    // Without an array the count of 5 must not be believed: nothing is read and the list comes out
    // empty.
    m_xpr->MakeListOfGamesAccordingToPrio(nullptr, 5, m_list.data(), m_xpr->m_listOtherCount, 1, true, 0);
    EXPECT_EQ(m_xpr->m_listOtherCount, 0);
}

TEST_F(GameLists, PagesStartAtTheMiddleCoverButBsAtTheFirst)
{
    Configure({1, 2, 3, 4, 5});
    // 9 is no index that these lists can produce, so a page that a build fails to set stands out.
    m_xpr->m_coverIndex[cXPR::kPageWN] = m_xpr->m_coverIndex[cXPR::kPageBS] =
        m_xpr->m_coverIndex[cXPR::kPageFY] = 9;
    Build(true, cXPR::kPageWN);
    // The middle of five games is slot 5 / 2 = 2, where the centred list puts its first pick.
    EXPECT_EQ(m_xpr->m_coverIndex[cXPR::kPageWN], 2);
    Build(false, cXPR::kPageBS);
    // A list in order has its first pick in slot 0, so the page starts there.
    EXPECT_EQ(m_xpr->m_coverIndex[cXPR::kPageBS], 0);
    Build(true, cXPR::kPageFY);
    EXPECT_EQ(m_xpr->m_coverIndex[cXPR::kPageFY], 2);
    Configure({1, 2, 3, 4});
    Build(true, cXPR::kNoPage); // the catalogue's lists set no cover
    EXPECT_EQ(m_xpr->m_coverIndex[cXPR::kPageWN], 2);
    EXPECT_EQ(m_xpr->m_coverIndex[cXPR::kPageFY], 2);
    Build(true, cXPR::kPageWN);
    EXPECT_EQ(m_xpr->m_coverIndex[cXPR::kPageWN], 2);
    Configure({});
    Build(true, cXPR::kPageFY);
    // With no games the index becomes 0 and does not keep the 2 of the earlier list.
    EXPECT_EQ(m_xpr->m_coverIndex[cXPR::kPageFY], 0);
}

TEST_F(GameLists, WithNoPageInFrontTheCurrentListIsTheOtherList)
{
    // Equal priorities at index 1 would keep the order 0, 1, 2. At index 0 the games get 5, 4 and
    // 3, so game 2 comes first, which shows that the list was sorted by the index asked for.
    Configure({1, 1, 1});
    for (int i = 0; i < 3; ++i)
        m_xpr->m_games[static_cast<size_t>(i)]->SetPriority(5 - i, 0);
    m_xpr->MakeListOfGamesAccordingToPrio(m_xpr->m_games.data(), 3, m_xpr->m_listOther.data(),
                                          m_xpr->m_listOtherCount, 0, false, cXPR::kNoPage);
    // The cover page's own index is moved to 1, yet both index getters answer 0 below, because no
    // page is in front.
    m_xpr->m_coverIndex[cXPR::kPageWN] = 1;
    EXPECT_EQ(m_xpr->GetGameList(), m_xpr->m_listOther.data());
    EXPECT_EQ(m_xpr->GetGameCount(), 3);
    EXPECT_EQ(m_xpr->GetGameList()[0], m_xpr->m_games[2].get());
    EXPECT_EQ(m_xpr->GetGameIndex(), 0);
    EXPECT_EQ(m_xpr->GetCoverIndex(), 0);
}

// Screenshots: only the current games keep theirs.
class GameScreenshots : public promotiontest::RecordFixture
{
protected:
    void SetUp() override
    {
        RecordFixture::SetUp();
        SetIdentity("EN");
        ASSERT_TRUE(m_xpr->CreateGameRecords());
        const std::vector<uint8_t> png = tools::WritePng(tools::GradientPng(4, 2, false));
        tools::PromotionPack pack;
        for (int i = 0; i < 4; ++i)
        {
            const std::string code = "SH0" + std::to_string(i);
            pack.entries.push_back({code + "_EN_US.XPR", tools::SimpleRecord(png), false, 0});
            XPRGame& game = *m_xpr->m_games[static_cast<size_t>(i)];
            game.SetCode(code.c_str());
            // Each priority index gets the same ranking, so game 0 is the first pick in all four
            // lists.
            for (int p = 0; p < XPRGame::kPriorities; ++p)
                game.SetPriority(i + 1, p);
        }
        WriteData("textures", tools::WritePromotionPack(pack));
        // The index has to be read before CheckForStatus, which finds the records through it and
        // marks the games available. The lists are built last, because they leave unavailable
        // games out.
        XPRGame::ReadPackIndex();
        m_xpr->m_gameCount = 4;
        for (int i = 0; i < 4; ++i)
            m_xpr->m_games[static_cast<size_t>(i)]->CheckForStatus();
        // Each list sorts by a priority index of its own: 1 for WN, 2 for BS, 3 for FY and 0 for
        // the other list. The centred ones hold games 3, 1, 0, 2 and start at slot 2.
        auto build = [this](std::array<XPRGame*, cXPR::kMaxGames>& list, int& count, int priority,
                            bool centred, int page)
        {
            m_xpr->MakeListOfGamesAccordingToPrio(m_xpr->m_games.data(), m_xpr->m_gameCount, list.data(),
                                                  count, priority, centred, page);
        };
        build(m_xpr->m_listWN, m_xpr->m_listWNCount, 1, true, cXPR::kPageWN);
        build(m_xpr->m_listBS, m_xpr->m_listBSCount, 2, false, cXPR::kPageBS);
        build(m_xpr->m_listFY, m_xpr->m_listFYCount, 3, true, cXPR::kPageFY);
        build(m_xpr->m_listOther, m_xpr->m_listOtherCount, 0, false, cXPR::kNoPage);
    }
    bool Loaded(int i) const { return m_xpr->m_games[static_cast<size_t>(i)]->HasScreenshotsLoaded(); }
};

TEST_F(GameScreenshots, TheCurrentGamesOfTheCoverPagesNeedThem)
{
    // WN and FY (centred, 4 games): game 0 in slot 2; BS (in order): game 0 in slot 0.
    EXPECT_TRUE(m_xpr->NeedsScreenshotsForGame(0));
    EXPECT_FALSE(m_xpr->NeedsScreenshotsForGame(1));
    m_xpr->m_coverIndex[cXPR::kPageBS] = 3; // game 3
    EXPECT_TRUE(m_xpr->NeedsScreenshotsForGame(3));
    m_xpr->m_coverIndex[cXPR::kPageFY] = 1; // game 1
    EXPECT_TRUE(m_xpr->NeedsScreenshotsForGame(1));
    EXPECT_TRUE(m_xpr->NeedsScreenshotsForGame(0)); // still WN's
    // 40 is past the four entries, so WN has no current game. BS stands on game 3 and FY on game 1
    // by now, so nobody needs game 0 any more.
    m_xpr->m_coverIndex[cXPR::kPageWN] = 40;        // beyond the list
    EXPECT_FALSE(m_xpr->NeedsScreenshotsForGame(0));
    EXPECT_FALSE(m_xpr->NeedsScreenshotsForGame(-1));
    EXPECT_FALSE(m_xpr->NeedsScreenshotsForGame(100));

    for (int i = 0; i < 4; ++i)
        m_xpr->m_games[static_cast<size_t>(i)]->LoadScreenshots();
    // Only the games that NeedsScreenshotsForGame accepts keep their images, here 1 for FY and 3
    // for BS.
    m_xpr->FreeScreenshots();
    EXPECT_FALSE(Loaded(0));
    EXPECT_TRUE(Loaded(1));
    EXPECT_FALSE(Loaded(2));
    EXPECT_TRUE(Loaded(3));
}

TEST_F(GameScreenshots, LoadingTheWantedGameFreesTheOthers)
{
    for (int i = 0; i < 4; ++i)
        m_xpr->m_games[static_cast<size_t>(i)]->LoadScreenshots();
    m_xpr->m_shotsPending = true;
    m_xpr->m_wantedShotsIndex = 2; // m_listOther[2]: game 2
    // Game 2 is emptied first, so its images below can only come from LoadScreenshots.
    m_xpr->m_games[2]->ReleaseScreenshots();
    m_xpr->LoadScreenshots();
    EXPECT_TRUE(Loaded(2));
    EXPECT_NE(m_xpr->m_games[2]->GetScreenshot(0), nullptr);
    EXPECT_EQ(m_xpr->m_shotsGameIndex, 2);
    EXPECT_TRUE(Loaded(0)); // the current game of WN, FY and BS keeps its own
    EXPECT_FALSE(Loaded(1));
    EXPECT_FALSE(Loaded(3));
    EXPECT_TRUE(m_xpr->m_pagesNeedGame);
    EXPECT_FALSE(m_xpr->m_shotsPending);

    // The first call cleared m_shotsPending and nothing sets it again, yet this call still frees
    // game 2 and raises m_pagesNeedGame. m_shotsGameIndex stays at 2 although that game's images
    // are gone, so the index alone does not prove that they are loaded.
    m_xpr->m_wantedShotsIndex = 7; // no such game: nothing loads, the record stays
    m_xpr->m_pagesNeedGame = false;
    m_xpr->LoadScreenshots();
    EXPECT_EQ(m_xpr->m_shotsGameIndex, 2);
    EXPECT_FALSE(Loaded(2));
    EXPECT_TRUE(Loaded(0));
    EXPECT_TRUE(m_xpr->m_pagesNeedGame);
}

} // namespace
