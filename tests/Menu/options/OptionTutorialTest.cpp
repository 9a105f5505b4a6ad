// The option screens in the front end as the main-menu loader builds them,
// their one-time tutorial, and the profile saved when an in-race option screen
// is hidden.
#include "OptionsFixture.h"

#include "Menu/MenuFX.h"
#include "Menu/frontend/FrontEndFixture.h"
#include "Menu/options/AccelerometerMenu.h"
#include "Menu/options/AllOptionsMenu.h"
#include "Menu/options/CameraMenu.h"
#include "Menu/options/ControlsMenu.h"
#include "Menu/options/CreditsMenu.h"
#include "Menu/options/DebugMenu.h"
#include "Menu/options/InfoMenu.h"
#include "Menu/options/LanguageMenu.h"
#include "Menu/options/OptionScreens.h"
#include "Menu/options/SoundsMenu.h"
#include "career/ProfileManager.h"
#include "gameswf/character.h"

#include <gtest/gtest.h>

#include <typeinfo>

namespace
{

using optionstest::Settings;

class FrontEndOptionsTest : public frontendtest::FrontEndTest
{
protected:
    std::vector<std::string> ScreenNames() const override
    {
        return {"MainMenu",          "AllOptionsMenu", "SoundsMenu",  "ControlsMenu", "CameraMenu",
                "AccelerometerMenu", "LanguageMenu",   "CreditsMenu", "InfoMenu",     "DebugMenu"};
    }
    bool ClipVisible(const std::string& path) const { return Visible(path.c_str()); }
};

// typeid of the dereferenced pointer gives the exact class of the object, so a screen the loader
// built on a base or a derived class fails here, where a dynamic_cast would accept the derived
// one.
TEST_F(FrontEndOptionsTest, TheLoaderBuildsTheOptionScreensOnTheirClasses)
{
    EXPECT_EQ(typeid(*State("AllOptionsMenu")), typeid(AllOptionsMenu));
    EXPECT_EQ(typeid(*State("SoundsMenu")), typeid(SoundsMenu));
    EXPECT_EQ(typeid(*State("ControlsMenu")), typeid(ControlsMenu));
    EXPECT_EQ(typeid(*State("CameraMenu")), typeid(CameraMenu));
    EXPECT_EQ(typeid(*State("AccelerometerMenu")), typeid(AccelerometerMenu));
    EXPECT_EQ(typeid(*State("LanguageMenu")), typeid(LanguageMenu));
    EXPECT_EQ(typeid(*State("CreditsMenu")), typeid(CreditsMenu));
    EXPECT_EQ(typeid(*State("InfoMenu")), typeid(InfoMenu));
    EXPECT_EQ(typeid(*State("DebugMenu")), typeid(DebugMenu));
    // The front end's player stays hidden: there is no music library.
    Push("SoundsMenu");
    EXPECT_FALSE(Visible("SoundsMenu.TabBig2"));
    EXPECT_EQ(Text("SoundsMenu.MusicSlider.txtValue"), std::to_string(Settings().m_nMusicVolume) + "%");
}

TEST_F(FrontEndOptionsTest, EachOptionTutorialPlaysOnceAndIsSaved)
{
    CreateProfile(0, u"Player");
    // Pairs each screen with its own index into m_bTutorialSeen. A flag must still be 0 when its
    // screen's turn comes, which also shows that no earlier screen set it by mistake.
    const struct
    {
        const char* screen;
        int flag;
    } screens[] = {{"AllOptionsMenu", OptionScreens::TUTORIAL_OPTIONS},
                   {"ControlsMenu", OptionScreens::TUTORIAL_CONTROLS},
                   {"CameraMenu", OptionScreens::TUTORIAL_CAMERA},
                   {"AccelerometerMenu", OptionScreens::TUTORIAL_ACCELEROMETER}};
    for (const auto& s : screens)
    {
        const std::string clip = std::string(s.screen) + ".AllTutos.FullTuto";
        Push(s.screen);
        ASSERT_EQ(Settings().m_bTutorialSeen[s.flag], 0) << s.screen;
        // Pushing the screen only shows it; the tutorial starts, and its flag is set and saved, on
        // the first update.
        UpdateTop();
        EXPECT_TRUE(AtLabel(clip.c_str(), "Step1")) << s.screen;
        EXPECT_EQ(Settings().m_bTutorialSeen[s.flag], 1) << s.screen;
        EXPECT_EQ(optionstest::SavedSettings(*g_pProfileManager).m_bTutorialSeen[s.flag], 1) << s.screen;
        // Once seen it is left alone.
        Movie().GotoFrame(clip.c_str(), 0, false);
        // The clip was just put back to frame 0, so a tutorial that started again would be seen at
        // Step1.
        UpdateTop();
        EXPECT_FALSE(AtLabel(clip.c_str(), "Step1")) << s.screen;
        Pop();
    }
    // No screen in the table goes with this flag, so a 1 here would mean that a screen marked the
    // wrong tutorial.
    for (int other : {OptionScreens::TUTORIAL_DRIVE_AIDS})
        EXPECT_EQ(Settings().m_bTutorialSeen[other], 0);
}

TEST_F(FrontEndOptionsTest, TheTutorialSwitchShowsTheClipOnEveryUpdate)
{
    CreateProfile(0, u"Player");
    // Sets only the lowest bit of the first entry and keeps the others. While it is set the clip
    // is shown on each update and the seen flag is not touched.
    g_pProfileManager->GetProfileData()->m_tutorials[0] |= 1;
    Push("ControlsMenu");
    gameswf::character* clip = Movie().Find("ControlsMenu.AllTutos.FullTuto");
    ASSERT_NE(clip, nullptr);
    for (int update = 0; update < 3; ++update)
    {
        // Hidden again before each update, so being visible afterwards can only come from that
        // update, not from the one before.
        clip->set_visible(false);
        UpdateTop();
        EXPECT_TRUE(clip->get_visible()) << update;
    }
    EXPECT_EQ(Settings().m_bTutorialSeen[OptionScreens::TUTORIAL_CONTROLS], 0); // not played, not marked
}

using InRaceOptionScreensTest = optionstest::InRaceOptionsTest;

TEST_F(InRaceOptionScreensTest, HidingAnInRaceOptionScreenSavesTheProfile)
{
    // Each row changes one live setting and knows how to find it in a saved copy. The lambdas
    // capture nothing, which is what lets them be stored as plain function pointers.
    const struct
    {
        const char* screen;
        void (*change)();
        bool (*saved)(const CGameSettings&);
    } cases[] = {
        {"SoundsMenu", [] { Settings().m_nSfxVolume = 11; },
         [](const CGameSettings& s) { return s.m_nSfxVolume == 11; }},
        {"ControlsMenu", [] { Settings().m_nControlSensitivity = 12; },
         [](const CGameSettings& s) { return s.m_nControlSensitivity == 12; }},
        {"CameraMenu", [] { Settings().m_nCameraView = 2; },
         [](const CGameSettings& s) { return s.m_nCameraView == 2; }},
        {"AccelerometerMenu", [] { Settings().m_nTiltSteeringOffset = 13; },
         [](const CGameSettings& s) { return s.m_nTiltSteeringOffset == 13; }},
    };
    for (const auto& c : cases)
    {
        Open(c.screen);
        c.change();
        // Shows that the change is only live so far. SavedSettings loads the file over the live
        // settings and puts them back, so this look does not undo the change that the pop must
        // save.
        EXPECT_FALSE(c.saved(optionstest::SavedSettings(*profiles))) << c.screen;
        movie->PopMenu();
        EXPECT_TRUE(c.saved(optionstest::SavedSettings(*profiles))) << c.screen;
    }
}

} // namespace
