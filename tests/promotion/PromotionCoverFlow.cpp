/*
 * Builds a data folder for five games, has the controller read it back and finds the drawn covers
 * again by their colours. SetUp writes the texts, the configuration and the record files before
 * anything parses them, then loads the games, builds the lists and makes the pages. After that a
 * test moves time on with Update, draws with PaintCovers and measures with SeenCentre, in that
 * order, since SeenCentre reads whatever the surface holds. The configured index g ties it
 * together: it numbers the game's file, its colour and its place in m_games, and GameOfSlot leads
 * from a list slot back to it.
 */
#include "PromotionCoverFlow.h"

#include "promotion/src/cXPR.h"
#include "promotion/src/pages/cGameInformation.h"
#include "promotion/src/records/XPRGame.h"
#include "promotion/src/texts/XPRcStr.h"

#include "PngImageWriter.h"
#include "PromotionFilesWriter.h"
#include "PromotionPackWriter.h"
#include "PromotionTextsWriter.h"

#include <algorithm>
#include <string>

namespace promotiontest
{

namespace
{

// Channels are either 0 or 255 and no two entries light the same set of channels. ShowsCover
// depends on both: it asks which channels are lit, not how bright they are.
constexpr Rgba kCoverColors[kCoverGames] = {
    {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}, {255, 0, 255, 255}};

// Writes three samples per pixel, so the alpha of the colour is dropped; i % 3 walks red, green,
// blue.
std::vector<uint8_t> SolidPng(int w, int h, Rgba color)
{
    tools::PngImage png;
    png.width = w;
    png.height = h;
    png.samples.resize(static_cast<size_t>(w) * h * 3);
    for (size_t i = 0; i < png.samples.size(); ++i)
        png.samples[i] = color[i % 3];
    return tools::WritePng(png);
}

std::string Code(int g)
{
    return "GAM" + std::to_string(g);
}

} // namespace

Rgba CoverColor(int game)
{
    return kCoverColors[game];
}

// A lit channel must reach 40 and an unlit one must stay at or below 20, so dimming does not
// change the answer. Yellow dimmed to (100, 100, 0) shows game 3, but not game 0, whose green may
// not exceed 20. Alpha is not looked at.
bool ShowsCover(Rgba pixel, int game)
{
    const Rgba want = kCoverColors[game];
    for (int c = 0; c < 3; ++c)
    {
        const bool on = want[c] != 0;
        if (on && pixel[c] < 40)
            return false;
        if (!on && pixel[c] > 20)
            return false;
    }
    return true;
}

void CoverFlowFixture::SetUp()
{
    WidgetFixture::SetUp();
    // A failed ASSERT leaves only the function it stands in, so without this check the set-up
    // would go on with no context or controller.
    if (HasFatalFailure())
        return;
    m_clock = std::make_unique<testsupport::TestClock>(10000);
    // Comes after the base set-up, because PromotionFixture::SetUp clears the identity values.
    SetIdentity("EN");
    ASSERT_TRUE(xpr::XPRcStr::AllocStringBuffers());
    WriteData(xpr::XPRcStr::kTextFile, tools::WritePromotionTexts(tools::SamplePromotionTexts()));
    xpr::XPRcStr::LoadTexts(0);

    tools::PromotionConfig config;
    for (int g = 0; g < kCoverGames; ++g)
    {
        tools::PromotedGameEntry entry;
        entry.code = Code(g);
        entry.demoCode = g == 2 ? "DEM2" : "XXXX";
        entry.priorities[0] = 1;
        for (int p = 1; p < 4; ++p)
            entry.priorities[p] = g + 1;
        // Games 0, 1 and 3 get a price under "US", the locale SetIdentity sets; game 1 reads "1.99
        // USD". Games 2 and 4 stay without one.
        if (g == 0 || g == 1 || g == 3)
            entry.lists[5] = tools::ValueList({{"US", std::to_string(g) + ".99 USD"}});
        // The configuration names the file that is written below under the same name, GAM0_EN.XPR
        // for game 0. The two must stay equal or the record is not found.
        entry.fileName = Code(g) + "_EN.XPR";
        config.games.push_back(entry);

        // Screenshot 0 lies for even games and stands for odd ones; 1 and 2 alternate.
        tools::PromotionRecord record = tools::SimpleRecord(SolidPng(kCoverWidth, kCoverHeight, kCoverColors[g]),
                                                            u"Game " + std::u16string(1, u'0' + g));
        for (int s = 0; s < 3; ++s)
        {
            // Game 0 gets shots of 48 x 32, 32 x 48 and 48 x 32; game 1 gets the opposite three.
            const bool lying = (g + s) % 2 == 0;
            record.images[tools::kPromotionFirstShot + s] =
                tools::PromotionImage::Inline(SolidPng(lying ? 48 : 32, lying ? 32 : 48, {40, 80, 120, 255}));
        }
        WriteData(entry.fileName, tools::WriteGameRecordFile(record));
    }
    WriteData("XPRConfig", tools::WriteXprConfig(config));
    ASSERT_TRUE(m_xpr->CreateGameRecords());
    m_xpr->ReadConfig();
    ASSERT_EQ(m_xpr->m_gameCount, kCoverGames);
    for (int g = 0; g < kCoverGames; ++g)
    {
        xpr::XPRGame& game = *m_xpr->m_games[static_cast<size_t>(g)];
        game.CheckForStatus();
        game.LoadRes();
        ASSERT_NE(game.GetSplash(), nullptr) << g;
    }
    xpr::cXPR& x = *m_xpr;
    x.MakeListOfGamesAccordingToPrio(x.m_games.data(), x.m_gameCount, x.m_listWN.data(), x.m_listWNCount, 1, true,
                                     xpr::cXPR::kPageWN);
    x.MakeListOfGamesAccordingToPrio(x.m_games.data(), x.m_gameCount, x.m_listBS.data(), x.m_listBSCount, 2, false,
                                     xpr::cXPR::kPageBS);
    x.MakeListOfGamesAccordingToPrio(x.m_games.data(), x.m_gameCount, x.m_listFY.data(), x.m_listFYCount, 3, true,
                                     xpr::cXPR::kPageFY);
    x.m_pageBS = std::make_unique<xpr::WhatsNewViewController>(xpr::WhatsNewViewController::kTypeBS, 0);
    x.m_pageWN = std::make_unique<xpr::WhatsNewViewController>(xpr::WhatsNewViewController::kTypeWN, 0);
    x.m_pageFY = std::make_unique<xpr::WhatsNewViewController>(xpr::WhatsNewViewController::kTypeFY, 0);
    x.m_gameInfo = std::make_unique<xpr::cGameInformation>();
    x.m_selectedView = x.m_pageWN.get();
    // Both are set because Update ends with Enter, which copies m_nextState into m_state: an old
    // next state would take the controller out of browsing after the first update.
    x.m_state = x.m_nextState = xpr::cXPR::kStateBrowse;
    ASSERT_TRUE(x.loadData());
    x.m_pageWN->show();
    Update(30); // the pages get their game, the covers come to rest
    ASSERT_EQ(x.m_paintedView, x.m_pageWN.get());
}

void CoverFlowFixture::TearDown()
{
    // The controller is missing when the set-up stopped early.
    if (m_xpr)
        for (auto& game : m_xpr->m_games)
            game.reset(); // their textures go before the context
    m_clock.reset();
    WidgetFixture::TearDown();
}

// Compares object addresses rather than codes. A slot outside the list and a game that is not
// among the five both give -1.
int CoverFlowFixture::GameOfSlot(int i) const
{
    if (i < 0 || i >= m_xpr->GetGameCount())
        return -1;
    const xpr::XPRGame* game = m_xpr->GetGameList()[i];
    for (int g = 0; g < kCoverGames; ++g)
        if (m_xpr->m_games[static_cast<size_t>(g)].get() == game)
            return g;
    return -1;
}

// Time moves before each update, so each one sees 60 ms gone by; Update(30) covers 1800 ms.
void CoverFlowFixture::Update(int n)
{
    for (int k = 0; k < n; ++k)
    {
        m_clock->Advance(60);
        m_xpr->state_main(xpr::cXPR::kPhaseUpdate);
        Enter();
    }
}

void CoverFlowFixture::PaintCovers()
{
    ClearBlack();
    m_xpr->state_main(xpr::cXPR::kPhasePaint);
    Graphics().Flush();
}

// Averages the logical positions of the matching pixels in two passes over the surface. On false
// the caller's centre is left as it was.
bool CoverFlowFixture::SeenCentre(int slot, LogicalPoint& centre)
{
    const int game = GameOfSlot(slot);
    if (game < 0)
        return false;
    const std::vector<uint8_t> rgba = ReadSurface();
    const int w = m_egl->Width();
    const int h = m_egl->Height();
    const auto pixel = [&](int px, int py) {
        const size_t o = (static_cast<size_t>(py) * w + px) * 4;
        return Rgba{rgba[o], rgba[o + 1], rgba[o + 2], rgba[o + 3]};
    };
    // Looks only at the channels lit in this game's colour and takes the strongest.
    const auto level = [&](Rgba p) {
        int m = 0;
        for (int c = 0; c < 3; ++c)
            if (kCoverColors[game][c])
                m = std::max(m, static_cast<int>(p[c]));
        return m;
    };
    // The limit is relative because a cover's brightness depends on its place in the row. If the
    // brightest pixel has level 200, the second pass keeps levels from 140 up (140 x 10 = 200 x
    // 7).
    int brightest = 0;
    for (int py = 0; py < h; ++py)
        for (int px = 0; px < w; ++px)
            if (ShowsCover(pixel(px, py), game))
                brightest = std::max(brightest, level(pixel(px, py)));
    double sx = 0, sy = 0;
    int count = 0;
    for (int py = 0; py < h; ++py)
        for (int px = 0; px < w; ++px)
        {
            const Rgba p = pixel(px, py);
            if (ShowsCover(p, game) && level(p) * 10 >= brightest * 7)
            {
                const LogicalPoint l = ToLogical(px, py);
                sx += l.x;
                sy += l.y;
                ++count;
            }
        }
    // A few stray pixels do not count as a cover, and the division below never meets a zero count.
    if (count < 20)
        return false;
    centre = {static_cast<float>(sx / count), static_cast<float>(sy / count)};
    return true;
}

} // namespace promotiontest
