/*
 * Turns clicks on named buttons into direct changes of the profile, tracks, events, debug flags
 * and race result. GotFocus resets the forced result and draws the switches and selector texts
 * from the Game's flag bytes; OnEvent then dispatches each click by button name. The win and lose
 * buttons share one three-state value, stepped through a table that also says how to redraw both
 * switches. After a click is handled, the current forced result is applied to the scene, if there
 * is one.
 */
#include "Menu/options/DebugMenu.h"

#include "Menu/MenuFX.h"
#include "Menu/options/OptionScreens.h"
#include "car/CCar.h"
#include "career/EventManager.h"
#include "career/MissionManager.h"
#include "career/ProfileManager.h"
#include "career/TrackManager.h"
#include "game/Game.h"
#include "scene/Scene.h"
#include "sound/SoundManager.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr const char* kWinSwitch = "DebugMenu.btnOnOffWin.SliderOnOff";
constexpr const char* kLoseSwitch = "DebugMenu.btnOnOffLoose.SliderOnOff";
constexpr const char* kFpsSwitch = "DebugMenu.OnOffFPS.btnOnOff.SliderOnOff";
constexpr const char* kTurnedOff = "TurnedOff";
constexpr int kShowFps = 0; // Game::m_debugFlags: frame-rate display, throttle, SA, SAB

// [switch][win, lose]
constexpr DebugMenu::SwitchStep kSwitchTable[3][2] = {
    {{1, "On", "TurnedOff"}, {2, "TurnedOff", "On"}},
    {{0, "Off", "TurnedOff"}, {2, "Off", "On"}},
    {{1, "On", "Off"}, {0, "TurnedOff", "Off"}},
};

const char* OnOff(uint8_t flag)
{
    return flag ? "ON" : "OFF";
}

void Play(SoundManager* sound, int id)
{
    if (sound)
        sound->play(id, false);
}
} // namespace

DebugMenu::DebugMenu(const char* clipName) : AbstractMenu(clipName) {}

DebugMenu::~DebugMenu() = default;

DebugMenu::SwitchStep DebugMenu::StepForcedResult(int current, bool win)
{
    // The value indexes the table, so anything outside 0..2 is brought back to off first.
    if (current < FORCED_OFF || current > FORCED_LOSE)
        current = FORCED_OFF;
    // From off, a click on win reads row 0, column 0: next is 1, win plays "On" and lose rests at
    // "TurnedOff". From lose, the same click reads row 2 and gives 1, "On", "Off", so the lose
    // switch is seen closing.
    return kSwitchTable[current][win ? 0 : 1];
}

void DebugMenu::ShowSwitch(const char* clip, const char* label)
{
    if (!m_pOwner)
        return;
    gameswf::character* c = OptionScreens::Find(*this, clip);
    // The resting state is a frame to jump to, while "On" and "Off" are animations; the label
    // alone decides which call is made.
    if (std::strcmp(label, kTurnedOff) == 0)
        m_pOwner->GotoFrame(c, label, false);
    else
        m_pOwner->PlayAnim(c, label, 0);
}

void DebugMenu::GotFocus()
{
    // Coming back to the screen disarms a result chosen earlier, which matches the switches drawn
    // as off below.
    m_nForcedResult = FORCED_OFF;
    const Game* game = g_pMainGameClass;
    const uint8_t* flags = game ? game->m_debugFlags : nullptr;
    if (m_pOwner)
    {
        m_pOwner->GotoFrame(OptionScreens::Find(*this, kWinSwitch), kTurnedOff, false);
        m_pOwner->GotoFrame(OptionScreens::Find(*this, kLoseSwitch), kTurnedOff, false);
        m_pOwner->GotoFrame(OptionScreens::Find(*this, kFpsSwitch),
                            flags && flags[kShowFps] ? "TurnedOn" : kTurnedOff, false);
    }
    AbstractMenu::GotFocus();
    if (!m_pOwner)
        return;
    const char* selectors[] = {"DebugMenu.FPSelector.txtSelectorType", "DebugMenu.ThrottleSelector.txtSelectorType",
                               "DebugMenu.SASelector.txtSelectorType", "DebugMenu.SABSelector.txtSelectorType"};
    // The selectors stand in the order of the flag bytes, so index i serves both; without a Game
    // all four read "OFF".
    for (int i = 0; i < 4; ++i)
        m_pOwner->SetText(OptionScreens::Find(*this, selectors[i]), OnOff(flags ? flags[i] : 0), false);
    m_pOwner->SetText(OptionScreens::Find(*this, "DebugMenu.SmokeSelector.txtSelectorType"), "Disabled", false);
}

bool DebugMenu::AwardNextLicence()
{
    ProfileManager* profiles = g_pProfileManager;
    if (!profiles || !profiles->IsProfileActive())
        return false;
    for (int licence = 0; licence < kLicences; ++licence)
    {
        // A nonzero state counts as held. The loop returns after the first licence at 0, so one
        // click advances one licence.
        if (profiles->GetLicenseState(licence) != 0)
            continue;
        const int tests = g_pMissionManager ? g_pMissionManager->GetLicenseTestCount(licence) : 0;
        // The count is capped at 16 because a licence's medal word holds no more tests; without a
        // mission manager it is 0.
        for (int t = 0; t < std::min(tests, kMedalWordTests); ++t)
            profiles->SetLicenseMissionState(licence, t, kBronze);
        profiles->SaveActiveProfile();
        return true;
    }
    return false;
}

void DebugMenu::OpenEverything()
{
    if (TrackManager* tracks = g_pTrackManager)
        for (int t = 0; t < tracks->GetTrackCount(); ++t)
            tracks->SetTrackAvailability(t, 1);
    if (EventManager* events = g_pEventManager)
        for (EventDesc& e : events->m_events)
            e.m_nState = EVENT_STATE_NEW;
}

void DebugMenu::ForceResult(Scene& scene, int result)
{
    if (result != FORCED_WIN && result != FORCED_LOSE)
        return;
    const int player = result == FORCED_WIN ? kWinTimeMs : kLoseTimeMs;
    const int others = result == FORCED_WIN ? kLoseTimeMs : kWinTimeMs;
    // The scene's count is clamped to the array size before it is used as an index limit.
    const int count = std::clamp(scene.m_nCarCount, 0, Scene::kMaxCars);
    for (int k = 0; k < count; ++k)
    {
        CCar* car = scene.m_cars[k];
        if (!car)
            continue;
        car->m_bFinished = 1;
        // In a forced win the player's car gets 83456 ms and the others 405321 ms, so the player
        // has the shortest time; a forced loss swaps the two.
        car->m_nRaceTime = k == scene.m_nPlayerCar ? player : others;
    }
}

void DebugMenu::OnEvent(RenderFX::Event& event)
{
    if (event.type != RenderFX::CLICKED)
        return;
    Game* game = g_pMainGameClass;
    if (!game)
        return;
    SoundManager* sound = game->m_pSoundManager;
    auto is = [&event](const char* name) { return OptionScreens::IsNamed(event, name); };
    if (is("btnLicense"))
    {
        if (AwardNextLicence())
            Play(sound, kLicenceSound);
    }
    else if (is("btnCash"))
    {
        Play(sound, kCashSound);
        if (g_pProfileManager)
        {
            g_pProfileManager->AwardCashPrize(kCashPrize);
            OptionScreens::SaveProfile();
        }
    }
    else if (is("btnEvents"))
        OpenEverything();
    else if (is("btnOnOff"))
    {
        // A reference into the Game's flags, so the toggle takes effect there and GotFocus shows
        // it the next time.
        uint8_t& fps = game->m_debugFlags[kShowFps];
        fps = fps ? 0 : 1;
        if (m_pOwner)
            m_pOwner->PlayAnim(OptionScreens::Find(*this, kFpsSwitch), fps ? "On" : "Off", 0);
    }
    else if (is("btnOnOffWin") || is("btnOnOffLoose"))
    {
        // Both buttons go through the same step, and the test for the win button picks the column.
        // Both switches are redrawn because arming one releases the other.
        const SwitchStep step = StepForcedResult(m_nForcedResult, is("btnOnOffWin"));
        m_nForcedResult = step.next;
        ShowSwitch(kWinSwitch, step.win);
        ShowSwitch(kLoseSwitch, step.lose);
    }
    // This comes after the dispatch so that a newly armed result counts within the same click. It
    // also runs after clicks on other buttons, where an off state changes nothing.
    if (game->m_pScene)
        ForceResult(*game->m_pScene, m_nForcedResult);
}
