/*
 * Lists a licence's tests in a carousel and sets up the one the player starts. m_nLicense,
 * m_nCurrent and m_nCount are the shared state: GotFocus sets them, and drags and events change
 * m_nCurrent through UpdateMenuIndex. UpdateLicenseList then checks the index, publishes it in the
 * game and refills the panels. StartTest hands the current test to the mission manager.
 */
#include "Menu/career/LicenseMenu.h"

#include "Menu/MenuFX.h"
#include "Menu/career/CareerScreens.h"
#include "Menu/frontend/DriveAidPresets.h"
#include "app/AppLog.h"
#include "career/CGameSettings.h"
#include "career/EventManager.h"
#include "career/MissionManager.h"
#include "career/ProfileManager.h"
#include "game/CSingleton.h"
#include "game/Game.h"
#include "game/GameText.h"
#include "gameswf/character.h"

#include <algorithm>
#include <cstdio>

using namespace CareerScreens;

namespace
{
constexpr int kPathSize = 160;
constexpr int kTextSize = 64;
constexpr int kMedals = 4;
constexpr int kMedalFrames[kMedals] = {0, 10, 11, 12}; // none, bronze, silver, gold
// Limit indices are one below the medal numbers of kMedalFrames: gold is medal 3 but limit 2,
// bronze is medal 1 but limit 0.
constexpr int kGoldLimit = 2;
constexpr int kSilverLimit = 1;
constexpr int kBronzeLimit = 0;
} // namespace

LicenseMenu::LicenseMenu(const char* clipName) : AbstractMenu(clipName) {}

LicenseMenu::~LicenseMenu() = default;

int LicenseMenu::TestCount(int licence)
{
    if (!g_pMissionManager || licence < 0 || licence >= MissionManager::kLicenses)
        return 0;
    // Only the low byte counts as the number of tests, so 0x103 would give 3. The cap then keeps
    // every accepted test index inside m_testIds.
    const int count = g_pMissionManager->GetLicenseTestCount(licence) & 0xFF;
    return std::min(count, MissionManager::kMaxTestsPerLicense);
}

// A result of 0 or more is a valid index into m_missions and also proves that the mission manager
// exists, which callers rely on. A null manager ends at the first check, because TestCount is then
// 0.
int LicenseMenu::TestMission(int licence, int test)
{
    if (test < 0 || test >= TestCount(licence))
        return -1;
    const int index =
        g_pMissionManager->GetMissionIndex(g_pMissionManager->m_licenses[licence].m_testIds[test]);
    return index >= 0 && index < static_cast<int>(g_pMissionManager->m_missions.size()) ? index : -1;
}

int LicenseMenu::MedalFrame(int medal)
{
    return medal >= 0 && medal < kMedals ? kMedalFrames[medal] : kMedalFrames[0];
}

// State 0 means no medal. With states 3, 1, 0, 0 the screen opens on test 2, counted from 0; an
// empty licence also gives 0.
int LicenseMenu::OpeningTest(int licence, int count)
{
    if (!g_pProfileManager)
        return 0;
    for (int t = 0; t < count; ++t)
        if (g_pProfileManager->GetLicenseMissionState(licence, t) == 0)
            return t;
    return 0;
}

void LicenseMenu::ReadLicense()
{
    const Game* game = g_pMainGameClass;
    // A class outside the licence table leaves the former licence in place, so m_nLicense stays a
    // valid index.
    if (game && game->m_nRaceClass >= 0 && game->m_nRaceClass < MissionManager::kLicenses)
        m_nLicense = game->m_nRaceClass;
}

void LicenseMenu::Create()
{
    gameswf::character* screen = GetCharacter();
    ReadLicense();
    if (m_pOwner && screen)
    {
        m_pOwner->SetContext(screen);
        m_carousel.Find(*m_pOwner, m_pOwner->Find("Files", screen));
        GotoLabel(m_pOwner, screen, "ClassButtons.btnALicenseClass", "Selected");
        GotoLabel(m_pOwner, screen, "TestsButtons.btnTest1", "Selected");
    }
    m_nCurrent = 0;
    m_carousel.Reset();
    AbstractMenu::Create();
    SetMenuMusic(kMusic);
}

void LicenseMenu::Hide()
{
    if (Game* game = g_pMainGameClass)
        game->m_nLicenseMenuIndex = 0;
}

void LicenseMenu::LostFocus()
{
    AbstractMenu::LostFocus();
}

void LicenseMenu::GotFocus()
{
    AbstractMenu::GotFocus();
    // Read again here because another class may have been chosen since Create.
    ReadLicense();
    // Drops any event or mission race left as active, so that the game does not carry it into this
    // screen.
    if (g_pEventManager)
        g_pEventManager->m_nActiveEvent = -1;
    if (Game* game = g_pMainGameClass)
        game->m_bMissionRace = 0;
    // The count comes first, since OpeningTest searches just that many tests. The carousel is put
    // back to rest before UpdateLicenseList fills its panels.
    m_nCount = TestCount(m_nLicense);
    m_nCurrent = OpeningTest(m_nLicense, m_nCount);
    m_carousel.Reset();
    m_carousel.ShowPosition(m_pOwner);
    UpdateLicenseList();
}

void LicenseMenu::Update()
{
    // The drag is handled before the base's update, so the base runs with the panels already moved
    // and refilled.
    UpdateDrag();
    AbstractMenu::Update();
}

void LicenseMenu::UpdateLicenseList()
{
    m_nCount = TestCount(m_nLicense);
    // Repairs an index left over from a longer list: test 7 of a list that now has 5 goes back to
    // 0 and is logged. An empty list is not an error and skips this.
    if (m_nCount > 0 && (m_nCurrent < 0 || m_nCurrent >= m_nCount))
    {
        LogFailedCheck();
        m_nCurrent = 0;
    }
    if (m_nCount > 0)
        if (Game* game = g_pMainGameClass)
            game->m_nLicenseMenuIndex = m_nCurrent;
    // With no tests the carousel is hidden and its panels keep their old contents, which is why
    // the function can return right after.
    m_carousel.SetVisible(m_nCount > 0);
    if (m_nCount <= 0)
        return;
    for (int n = 1; n <= PanelCarousel::kPanels; ++n)
        FillPanel(n);
    LogCurrentTest();
}

void LicenseMenu::LogCurrentTest() const
{
    Game* game = g_pMainGameClass;
    const int mission = TestMission(m_nLicense, m_nCurrent);
    if (!game || mission < 0)
        return;
    char limits[3][kTextSize] = {};
    const int which[3] = {kGoldLimit, kSilverLimit, kBronzeLimit};
    for (int i = 0; i < 3; ++i)
    {
        const int ms = g_pMissionManager->GetMissionTimeLimit(mission, which[i]);
        // The limit is raised to 0 at least, because a negative value would turn into a huge
        // unsigned time.
        game->FormatPrecisionTime(static_cast<unsigned>(std::max(ms, 0)), limits[i], kTextSize, false);
    }
    const MissionDesc& desc = g_pMissionManager->m_missions[static_cast<size_t>(mission)];
    appPrint("Licence %d test %d of %d: %s, gold %s, silver %s, bronze %s", m_nLicense, m_nCurrent + 1, m_nCount,
             PackString(desc.m_pTexts.get(), 0).c_str(), limits[0], limits[1], limits[2]);
}

void LicenseMenu::FillPanel(int n)
{
    gameswf::character* panel = m_carousel.Panel(n);
    MenuFX* movie = m_pOwner;
    Game* game = g_pMainGameClass;
    if (!panel || !movie || !game)
        return;
    movie->GotoFrame(panel, "Idle", true);
    bool shown = false;
    // PanelItem gives the test that panel n stands for around the current one, and sets shown to
    // whether the panel is to be seen.
    const int test = PanelCarousel::PanelItem(m_nCurrent, n, m_nCount, shown);
    panel->set_visible(shown);
    // A test outside the list gives -1. The name, description and limits are then written as empty
    // strings, so nothing of the panel's former test remains.
    const int mission = TestMission(m_nLicense, test);
    const MissionDesc* desc = mission >= 0 ? &g_pMissionManager->m_missions[static_cast<size_t>(mission)] : nullptr;
    const int medal = g_pProfileManager ? g_pProfileManager->GetLicenseMissionState(m_nLicense, test) : 0;

    GotoLabel(movie, panel, "trophies", "License");
    GotoFrame(movie, panel, "ClassColor", m_nLicense);
    SetText(movie, panel, "txtClass", OffsetText(kClassTitleText, m_nLicense));
    SetText(movie, panel, "txtTrackName", desc ? PackString(desc->m_pTexts.get(), 0) : std::string());
    CareerScreens::Show(movie, panel, "LockedOverlay", false);
    GotoFrame(movie, panel, "PositionPrize", MedalFrame(medal));
    // May be null; the SetText helper then skips the writes below it.
    gameswf::character* details = movie->Find("Screen2", panel);
    SetText(movie, details, "txtDescription", desc ? PackString(desc->m_pTexts.get(), 1) : std::string());
    SetText(movie, details, "txtReward", GetStringUTF8(kRewardText));
    const struct
    {
        const char* clip;
        int which;
    } limits[] = {{"txt1rst", kGoldLimit}, {"txt2nd", kSilverLimit}, {"txt3rd", kBronzeLimit}};
    for (const auto& l : limits)
    {
        std::string text;
        if (mission >= 0)
        {
            unsigned short out[kTextSize] = {};
            const int ms = g_pMissionManager->GetMissionTimeLimit(mission, l.which);
            game->FormatPrecisionTime(static_cast<unsigned>(std::max(ms, 0)), out, kTextSize, true);
            text = UTF16ToUTF8(out);
        }
        SetText(movie, details, l.clip, text, true);
    }
}

void LicenseMenu::UpdateMenuIndex(int step)
{
    // UpdateDrag calls this every frame, mostly to be expected with no step; returning here avoids
    // refilling all the panels and writing a log line each time.
    if (step == 0)
        return;
    m_nCurrent = PanelCarousel::Stepped(m_nCurrent, step, m_nCount);
    UpdateLicenseList();
}

void LicenseMenu::ConstrainMenuAnimation(int& position) const
{
    PanelCarousel::Constrain(position, m_nCurrent, m_nCount);
}

void LicenseMenu::UpdateDrag()
{
    const Game* game = g_pMainGameClass;
    // Tick's step is applied before Settle, so that Settle works with the new current test and not
    // the one just left.
    UpdateMenuIndex(m_carousel.Tick(game ? game->m_nFrameTime : 0, m_nCurrent, m_nCount));
    m_carousel.Settle(m_pOwner, m_nCurrent, m_nCount);
}

void LicenseMenu::StartTest()
{
    Game* game = g_pMainGameClass;
    if (!game || !g_pMissionManager || m_nCount <= 0)
        return;
    g_pMissionManager->SetActiveLicense(m_nLicense, m_nCurrent);
    // Checked after SetActiveLicense, which is expected to set the active mission. On failure the
    // game mode and the race set-up stay as they were.
    if (g_pMissionManager->m_nActiveMission < 0)
    {
        appPrint("Licence %d test %d has no mission to run", m_nLicense, m_nCurrent + 1);
        return;
    }
    // The mode is set before SetupMissionBaseInfo, so the set-up runs with the licence-test mode
    // already in place.
    game->m_nGameMode = kLicenceTestMode;
    g_pMissionManager->SetupMissionBaseInfo();
    DriveAidPresets::UseControlScheme(*CSingleton<CGameSettings>::GetInstance(), kRaceKind);
    appPrint("Licence %d test %d set up", m_nLicense, m_nCurrent + 1);
}

void LicenseMenu::OnEvent(RenderFX::Event& event)
{
    const PanelCarousel::Outcome what = m_carousel.HandleEvent(event, m_nCurrent, m_nCount, m_bSkipClick);
    // An ignored event goes no further: neither the index nor the base sees it.
    if (what.ignored)
        return;
    // The move comes before the start, so that an outcome with both would start the test moved to.
    // The base gets the event last, with the race set-up already written.
    UpdateMenuIndex(what.moved);
    if (what.start)
        StartTest();
    AbstractMenu::OnEvent(event);
}
