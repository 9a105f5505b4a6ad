#include "RaceFixture.h"

#include "DemoMenus.h"
#include "HudMovieWriter.h"
#include "InGameMenusMovie.h"
#include "TextPackWriter.h"
#include "Touchscreen/CTouchScreen.h"
#include "app/AppShell.h"
#include "career/ProfileManager.h"
#include "career/StringManager.h"
#include "game/Game.h"
#include "game/gxGameState.h"
#include "gameswf/as_value.h"
#include "gameswf/character.h"
#include "gameswf/edit_text_character.h"

namespace racetest
{
namespace
{
constexpr int kGeneralTable = 66;
constexpr int kGeneralBase = kGeneralTable << 10;
constexpr int kGeneralTexts = 300;
constexpr int kCars = 3;
constexpr int kLaps = 1;

std::vector<tools::TextTable> GeneralTexts()
{
    std::vector<tools::TextTable> tables(tools::kTextPackTables);
    std::vector<std::u16string>& s = tables[kGeneralTable].strings;
    for (int i = 0; i < kGeneralTexts; ++i)
    {
        const std::string text = TextOf(kGeneralBase + i);
        s.emplace_back(text.begin(), text.end());
    }
    return tables;
}
} // namespace

std::string TextOf(int id)
{
    return "t" + std::to_string(id);
}

void RaceFixture::SetUp()
{
    GameFixture::SetUp();
    if (HasFatalFailure())
        return;
    CTouchScreen::Reset();
    StartGame();
    if (HasFatalFailure())
        return;
    folders->WriteAsset("UK.bar", tools::WriteTextPack(GeneralTexts()));
    folders->WriteAsset("ID.bar", tools::WriteTextPack(GeneralTexts()));
    game->m_pStringManager = new StringManager();
    game->m_pStringManager->SetPackNeeded(kGeneralTable, true);
    ASSERT_EQ(game->m_pStringManager->RefreshPacks(1), StringManager::kRefreshOk);
    folders->WriteAsset("LoadingMenu.swf", tools::DemoLoadingMovie());
    folders->WriteAsset("Hud_In_Game.swf", tools::WriteHudInGameMovie());
    folders->WriteAsset("HudMenus.swf", tools::WriteScreenMovie(tools::InGameMenusMovie(true)));
    race = std::make_unique<scenetest::DemoRace>(*game, *folders, kCars, kLaps);
    g_pProfileManager = new ProfileManager(); // the Game frees it
    ASSERT_EQ(g_pProfileManager->CreateNewProfile("Driver", 0), 1);
    game->m_nTouched = 2; // the player has touched the screen since the start
}

void RaceFixture::TearDown()
{
    race.reset();
    GameFixture::TearDown();
    CTouchScreen::Reset();
}

void RaceFixture::Frame(uint32_t ms)
{
    clock->Advance(ms);
    game->TimerCallback();
}

gxGameState* RaceFixture::Current() const
{
    return game->CurrentState();
}

bool RaceFixture::CurrentIs(int kind) const
{
    return Current() && Current()->isKindOf(kind);
}

std::string RaceFixture::Member(RenderFX* movie, const char* path, const char* member)
{
    gameswf::character* clip = movie ? movie->Find(path) : nullptr;
    gameswf::as_value v;
    return clip && clip->get_member(member, &v) ? v.to_string().c_str() : "(none)";
}

std::string RaceFixture::Text(RenderFX* movie, const char* path)
{
    gameswf::character* clip = movie ? movie->Find(path) : nullptr;
    gameswf::edit_text_character* field = clip ? clip->to_edit_text() : nullptr;
    return field ? field->get_text().c_str() : "(none)";
}

bool RaceFixture::Visible(RenderFX* movie, const char* path)
{
    gameswf::character* clip = movie ? movie->Find(path) : nullptr;
    return clip && clip->get_visible();
}

} // namespace racetest
