// The information screen's link and tap sequence, and the debug screen's
// shortcuts and forced race results.
#include "OptionsFixture.h"

#include "Menu/options/DebugMenu.h"
#include "Menu/options/InfoMenu.h"
#include "Menu/options/InfoMenuSettings.h"
#include "career/ProfileManager.h"

#include <gtest/gtest.h>

namespace
{

using optionstest::InRaceOptionsTest;

// Tests the tap sequence and the link, which both depend on InfoMenuSettings. Those settings are
// held outside the screen, so TearDown puts them back for the tests that follow.
class InfoScreenTest : public InRaceOptionsTest
{
protected:
    void TearDown() override
    {
        ResetInfoMenuSettings();
        InRaceOptionsTest::TearDown();
    }
};

TEST_F(InfoScreenTest, TheSequenceUnlocksTheDebugScreenOnce)
{
    // Taps: 1 "btnCheat1", 2 "btnCheat2", 0 a release on "btnTwitter".
    const struct
    {
        const char* name;
        const char* setting;
        std::vector<int> taps;
        bool unlocks;
    } cases[] = {
        {"the default", "2,1,2,1,1,2,1,2", {2, 1, 2, 1, 1, 2, 1, 2}, true},
        {"then more taps", "2,1,2,1,1,2,1,2", {2, 1, 2, 1, 1, 2, 1, 2, 2, 1, 2, 1, 1, 2, 1, 2}, true},
        {"seven of eight", "2,1,2,1,1,2,1,2", {2, 1, 2, 1, 1, 2, 1}, false},
        // The wrong tap is no first tap: the seven after it would end the sequence.
        {"a wrong tap in the middle", "2,1,2,1,1,2,1,2", {2, 1, 2, 2, 1, 2, 1, 1, 2, 1, 2}, false},
        {"a wrong tap, then the whole", "2,1,2,1,1,2,1,2", {2, 1, 2, 2, 2, 1, 2, 1, 1, 2, 1, 2}, true},
        {"a release elsewhere", "2,1,2,1,1,2,1,2", {2, 1, 2, 1, 0, 1, 2, 1, 2}, false},
        {"a setting of its own", "1,1,1,1,2,2,2,2", {1, 1, 1, 1, 2, 2, 2, 2}, true},
        {"seven entries: the default", "1,1,1,1,2,2,2", {2, 1, 2, 1, 1, 2, 1, 2}, true},
        {"nine entries: the default", "1,1,1,1,2,2,2,2,1", {2, 1, 2, 1, 1, 2, 1, 2}, true},
        {"an entry 3: the default", "1,1,1,1,2,2,2,3", {2, 1, 2, 1, 1, 2, 1, 2}, true},
        {"not numbers: the default", "a,b", {2, 1, 2, 1, 1, 2, 1, 2}, true},
    };
    // Indexed by the tap's number, so 0 is the release on btnTwitter, which counts as a wrong tap
    // in the sequence.
    const char* clips[] = {"InfoMenu.btnTwitter", "InfoMenu.btnCheat1", "InfoMenu.btnCheat2"};
    for (const auto& c : cases)
    {
        // The unlock is kept in the game and not in the screen, so without this a case would
        // inherit the one before it.
        game->m_bDebugUnlocked = 0;
        InfoMenuSettings settings;
        settings.unlockSequence = c.setting;
        // The sequence has to be in place before the screen opens.
        SetInfoMenuSettings(settings);
        Open("InfoMenu");
        EXPECT_FALSE(Visible("InfoMenu.btnDebug")) << c.name;
        host->Clear();
        // In the case with a wrong tap in the middle, 2,1,2 match and the fourth tap, a 2 instead
        // of a 1, sets the index back to 0. The remaining 1,2,1,1,2,1,2 would complete the
        // sequence only if that wrong 2 counted as its first tap.
        for (int tap : c.taps)
            Send(clips[tap], RenderFX::RELEASE);
        // Where UnlockAvailable() is false, even the right taps must leave the button hidden and
        // the sound unplayed.
        const bool unlocked = c.unlocks && InfoMenu::UnlockAvailable();
        EXPECT_EQ(game->m_bDebugUnlocked != 0, unlocked) << c.name;
        // Exactly one sound, also when the whole sequence is tapped twice.
        EXPECT_EQ(host->Count("PlaySound(28,"), unlocked ? 1 : 0) << c.name;
        EXPECT_EQ(Visible("InfoMenu.btnDebug"), unlocked) << c.name;
        EXPECT_TRUE(host->Count("MyOpenBrowser(") == 0) << c.name << ": a release opens no link";
        movie->PopMenu();
    }
}

TEST_F(InfoScreenTest, FocusRestartsTheSequenceAndTheUnlockLastsTheRun)
{
    Open("InfoMenu");
    // Four correct taps, half of the default sequence, so the index has something to lose when the
    // screen is opened again.
    for (int tap : {2, 1, 2, 1})
        Send(tap == 1 ? "InfoMenu.btnCheat1" : "InfoMenu.btnCheat2", RenderFX::RELEASE);
    EXPECT_EQ(ScreenOf<InfoMenu>("InfoMenu").GetTapIndex(), 4);
    movie->PopMenu();
    Open("InfoMenu");
    EXPECT_EQ(ScreenOf<InfoMenu>("InfoMenu").GetTapIndex(), 0);
    movie->PopMenu();

    // Set by hand, since tapping unlocks nothing where UnlockAvailable() is false.
    game->m_bDebugUnlocked = 1;
    Open("InfoMenu");
    EXPECT_TRUE(Visible("InfoMenu.btnDebug")) << "focus hides the button only while locked";
}

TEST_F(InfoScreenTest, TheSocialLinkGoesToTheSettingsHostWithItsCodesEncoded)
{
    InfoMenuSettings settings;
    settings.promotionHost = "127.0.0.1:8080";
    settings.fromCode = "a b";
    settings.operatorCode = "x&y=z";
    // The tilde, dot, underscore and hyphen must pass unchanged, while in the other codes the
    // space becomes %20, & becomes %26 and = becomes %3D.
    settings.gameCode = "G~1.0_ok-";
    SetInfoMenuSettings(settings);
    Open("InfoMenu");
    host->Clear();
    Send("InfoMenu.btnTwitter", RenderFX::CLICKED);
    EXPECT_EQ(host->Calls(),
              std::vector<std::string>{
                  "MyOpenBrowser(http://127.0.0.1:8080/redir/?from=a%20b&op=x%26y%3Dz&game=G~1.0_ok-&t=twitter)"});
    EXPECT_EQ(ScreenOf<InfoMenu>("InfoMenu").GetTapIndex(), 0) << "a click is no tap";
}

// Drives the debug screen by clicks on its clips and then checks the game, the race or the profile
// behind it. Where saving matters, the profile is loaded again before the check.
class DebugScreenTest : public InRaceOptionsTest
{
protected:
    DebugMenu& Screen() { return ScreenOf<DebugMenu>("DebugMenu"); }
    // Takes the clip's path without the screen's name. The joined string lives until Send returns,
    // so the pointer stays valid for the call.
    void Click(const char* clip) { Send((std::string("DebugMenu.") + clip).c_str(), RenderFX::CLICKED); }
    static constexpr const char* kWin = "DebugMenu.btnOnOffWin.SliderOnOff";
    static constexpr const char* kLose = "DebugMenu.btnOnOffLoose.SliderOnOff";
};

TEST_F(DebugScreenTest, TheResultSwitchesFollowTheirTable)
{
    const struct
    {
        // The switch state before and after the click: 0 is off, 1 is win and 2 is lose.
        int from;
        const char* click;
        int to;
        // "Off" is expected on a switch that this click turned off, and "TurnedOff" on one that
        // was off already.
        const char* win;
        const char* lose;
    } rows[] = {
        {0, "btnOnOffWin", 1, "On", "TurnedOff"},   {1, "btnOnOffWin", 0, "Off", "TurnedOff"},
        {2, "btnOnOffWin", 1, "On", "Off"},         {0, "btnOnOffLoose", 2, "TurnedOff", "On"},
        {1, "btnOnOffLoose", 2, "Off", "On"},       {2, "btnOnOffLoose", 0, "TurnedOff", "Off"},
    };
    Open("DebugMenu");
    for (const auto& r : rows)
    {
        Screen().GotFocus(); // switch off
        EXPECT_EQ(Screen().GetForcedResult(), DebugMenu::FORCED_OFF);
        EXPECT_TRUE(AtLabel(kWin, "TurnedOff"));
        EXPECT_TRUE(AtLabel(kLose, "TurnedOff"));
        // The starting state is reached by a click from off, as focus always resets the switches.
        if (r.from == 1)
            Click("btnOnOffWin");
        else if (r.from == 2)
            Click("btnOnOffLoose");
        ASSERT_EQ(Screen().GetForcedResult(), r.from);
        Click(r.click);
        EXPECT_EQ(Screen().GetForcedResult(), r.to) << r.from << " " << r.click;
        EXPECT_TRUE(AtLabel(kWin, r.win)) << r.from << " " << r.click;
        EXPECT_TRUE(AtLabel(kLose, r.lose)) << r.from << " " << r.click;
    }
}

TEST_F(DebugScreenTest, AForcedResultFinishesEveryCarOfTheSceneAndSkipsEmptySlots)
{
    Scene* scene = NewRace(4, Scene::kStateRacing);
    // The player is not in slot 0, so the times show that m_nPlayerCar decides who wins.
    scene->m_nPlayerCar = 2;
    delete scene->m_cars[1];
    // Set to null after the delete, so that the slot reads as empty and nothing uses the freed
    // car.
    scene->m_cars[1] = nullptr;
    const struct
    {
        int result;
        int player;
        // Race times in milliseconds: 83456 is 1:23.456 and 405321 is 6:45.321. A forced loss
        // swaps them between the player and the others.
        int others;
    } cases[] = {{DebugMenu::FORCED_WIN, 83456, 405321}, {DebugMenu::FORCED_LOSE, 405321, 83456}};
    for (const auto& c : cases)
    {
        DebugMenu::ForceResult(*scene, c.result);
        for (int k : {0, 2, 3})
        {
            EXPECT_EQ(scene->m_cars[k]->m_bFinished, 1) << k;
            EXPECT_EQ(scene->m_cars[k]->m_nRaceTime, k == 2 ? c.player : c.others) << k;
        }
    }
    // Cleared so that a flag set by the passes above is not taken for the work of the calls below.
    for (int k : {0, 2, 3})
        scene->m_cars[k]->m_bFinished = 0;
    DebugMenu::ForceResult(*scene, DebugMenu::FORCED_OFF);
    EXPECT_EQ(scene->m_cars[0]->m_bFinished, 0);
    scene->m_nCarCount = 99; // a car count past the slots reads no further
    DebugMenu::ForceResult(*scene, DebugMenu::FORCED_WIN);
    EXPECT_EQ(scene->m_cars[3]->m_bFinished, 1);
}

TEST_F(DebugScreenTest, CashInAPausedRaceOnWinAlsoFinishesTheRaceWon)
{
    Scene* scene = NewRace(3, Scene::kStateRacing);
    Open("DebugMenu");
    Click("btnOnOffWin");
    // Clears what the win switch may have done to the cars, so the finish checked below comes from
    // the cash button.
    for (int k = 0; k < 3; ++k)
        scene->m_cars[k]->m_bFinished = 0;
    const int money = profiles->GetMoney();
    host->Clear();
    Click("btnCash");
    EXPECT_EQ(host->Count("PlaySound(19,"), 1);
    EXPECT_EQ(profiles->GetMoney(), money + DebugMenu::kCashPrize);
    for (int k = 0; k < 3; ++k)
    {
        EXPECT_EQ(scene->m_cars[k]->m_bFinished, 1) << k;
        EXPECT_EQ(scene->m_cars[k]->m_nRaceTime, k == 0 ? DebugMenu::kWinTimeMs : DebugMenu::kLoseTimeMs) << k;
    }
    // Loading replaces the values in memory with those on file, so the next check fails if the
    // prize was not saved.
    ASSERT_EQ(profiles->LoadActiveProfile(), 1);
    EXPECT_EQ(profiles->GetMoney(), money + DebugMenu::kCashPrize) << "the cash is saved";
}

TEST_F(DebugScreenTest, TheLicenceShortcutGivesBronzeToTheFirstLicenceNotHeld)
{
    // With three tests in each licence, a licence counts as held once all three have a medal
    // state.
    for (int l = 0; l < DebugMenu::kLicences; ++l)
        missions.m_licenses[l].m_nTestCount = 3;
    for (int t = 0; t < 3; ++t)
        profiles->SetLicenseMissionState(0, t, 3); // licence 0 held with gold
    Open("DebugMenu");
    host->Clear();
    Click("btnLicense");
    EXPECT_EQ(host->Count("PlaySound(28,"), 1);
    ASSERT_EQ(profiles->LoadActiveProfile(), 1);
    for (int t = 0; t < 3; ++t)
    {
        // The gold already won must not be lowered to bronze.
        EXPECT_EQ(profiles->GetLicenseMissionState(0, t), 3) << t;
        EXPECT_EQ(profiles->GetLicenseMissionState(1, t), DebugMenu::kBronze) << "saved, test " << t;
        // One click gives one licence, so the next one stays untouched.
        EXPECT_EQ(profiles->GetLicenseMissionState(2, t), 0) << t;
    }

    // Every licence held: nothing more; without a profile: nothing.
    for (int l = 2; l < DebugMenu::kLicences; ++l)
        for (int t = 0; t < 3; ++t)
            profiles->SetLicenseMissionState(l, t, 1);
    // State 1 in all tests is enough to hold a licence, so there is nothing left to award.
    EXPECT_FALSE(DebugMenu::AwardNextLicence());
    // Opens a gap in licence 3, so the shortcut would have something to give and only the missing
    // profile can stop it.
    profiles->SetLicenseMissionState(3, 0, 0);
    profiles->m_bProfileLoaded = 0;
    host->Clear();
    Click("btnLicense");
    EXPECT_EQ(host->Count("PlaySound(28,"), 0);
    profiles->m_bProfileLoaded = 1;
    EXPECT_EQ(profiles->GetLicenseMissionState(3, 0), 0);
}

TEST_F(DebugScreenTest, FocusShowsTheDebugBytesAndTheFrameRateSwitchToggles)
{
    // Set before the screen opens, because focus is what copies these bytes to the selectors.
    // Flags 0 and 2 are on and the others stay off, so a selector reading the wrong byte shows.
    game->m_debugFlags[0] = 1; // frame rate on
    game->m_debugFlags[2] = 1; // SA on
    Open("DebugMenu");
    EXPECT_TRUE(AtLabel("DebugMenu.OnOffFPS.btnOnOff.SliderOnOff", "TurnedOn"));
    const struct
    {
        const char* selector;
        const char* text;
    } cases[] = {{"FPSelector", "ON"}, {"ThrottleSelector", "OFF"}, {"SASelector", "ON"},
                 {"SABSelector", "OFF"}, {"SmokeSelector", "Disabled"}};
    for (const auto& c : cases)
        EXPECT_EQ(Text(("DebugMenu." + std::string(c.selector) + ".txtSelectorType").c_str()), c.text) << c.selector;
    Click("OnOffFPS.btnOnOff");
    EXPECT_EQ(game->m_debugFlags[0], 0);
    // A click ends on the label "Off", whereas focus used "TurnedOn" for the on state above.
    EXPECT_TRUE(AtLabel("DebugMenu.OnOffFPS.btnOnOff.SliderOnOff", "Off"));
    Click("OnOffFPS.btnOnOff");
    EXPECT_EQ(game->m_debugFlags[0], 1);
}

TEST_F(DebugScreenTest, EventsOpensEveryTrackAndUnlocksEveryEvent)
{
    AddTrack(901, 0);
    AddTrack(902, 0);
    events.m_events.resize(2);
    // Puts the events in a state other than the expected one, so the change to EVENT_STATE_NEW can
    // be seen.
    for (EventDesc& e : events.m_events)
        e.m_nState = EVENT_STATE_FIRST;
    Open("DebugMenu");
    Click("btnEvents");
    // Goes through the whole track list, not just the two tracks added here.
    for (int t = 0; t < tracks.GetTrackCount(); ++t)
        EXPECT_EQ(tracks.m_tracks[static_cast<size_t>(t)].m_nAvailability, 1) << t;
    for (const EventDesc& e : events.m_events)
        EXPECT_EQ(e.m_nState, EVENT_STATE_NEW);
}

} // namespace
