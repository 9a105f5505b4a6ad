// The profile screens on real files in the test's save folder: a name typed
// on the keyboard and accepted, the slot picked when the screen gets the
// focus, a ticked slot loaded however the screen is left, deletion, the
// creation buttons' names, and headers of a damaged "profiles.sav".
#include "FrontEndFixture.h"

#include "Menu/MenuFX.h"
#include "Menu/frontend/Create_ProfileMenu.h"
#include "Menu/frontend/Load_ProfileMenu.h"
#include "Menu/frontend/ProfileName.h"
#include "ProfileFileWriter.h"
#include "app/AppLog.h"
#include "career/CGameSettings.h"
#include "career/ProfileManager.h"
#include "career/TrackManager.h"
#include "game/CSingleton.h"
#include "game/Game.h"

#include <gtest/gtest.h>

#include <cstdio>

#include <string>
#include <vector>

namespace
{

using frontendtest::FrontEndTest;
using Slots = std::vector<std::string>;

std::u16string Units(const unsigned short* s)
{
    std::u16string out;
    for (int i = 0; s && s[i]; ++i)
        out.push_back(static_cast<char16_t>(s[i]));
    return out;
}

std::vector<unsigned short> Name(const std::u16string& s)
{
    std::vector<unsigned short> units(s.begin(), s.end());
    units.push_back(0);
    return units;
}

TEST(ProfileNameTest, ANameIsValidWithACharacterBesidesSpacesInItsFirstFifteen)
{
    struct Case
    {
        const char16_t* name;
        bool valid;
    };
    const Case cases[] = {
        {u"", false},
        {u" ", false},
        {u"              ", false}, // 14 spaces
        {u"  a", true},
        {u"Bob", true},
        {u"              x", true},   // the fifteenth character
        {u"               x", false}, // the sixteenth is not looked at
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProfileName::IsValid(Name(c.name).data()), c.valid) << frontendtest::Utf8(c.name);
    EXPECT_FALSE(ProfileName::IsValid(nullptr));
}

TEST(ProfileNameTest, ANameStopsAtFourteenCharactersAndBytesWidenUnsigned)
{
    unsigned short out[ProfileName::kSize];
    ProfileName::CopyBytes(out, "\xE9l\xE8ve\xFF");
    EXPECT_EQ(Units(out), u"\u00E9l\u00E8ve\u00FF");
    ProfileName::CopyBytes(out, "abcdefghijklmnopqrstuvwxyz");
    EXPECT_EQ(Units(out), u"abcdefghijklmn");
    ProfileName::Copy(out, Name(u"ABCDEFGHIJKLMNOPQRSTUVWXYZ").data());
    EXPECT_EQ(Units(out), u"ABCDEFGHIJKLMN");
    EXPECT_EQ(ProfileName::ToUTF8(Name(u"\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9"
                                       u"\u00E9\u00E9\u00E9\u00E9\u00E9")
                                      .data()),
              frontendtest::Utf8(u"\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9"
                                 u"\u00E9\u00E9"));
}

class ProfileScreensTest : public FrontEndTest
{
protected:
    void SetUp() override
    {
        FrontEndTest::SetUp();
        if (HasFatalFailure())
            return;
        AddTrack(u"Locked", 0);
        firstTrack = AddTrack(u"Open", 1);
    }
    Load_ProfileMenu& Load() const { return ScreenOf<Load_ProfileMenu>("Load_ProfileMenu"); }
    // The names "profiles.sav" holds, "-" for an empty slot.
    Slots SavedNames() const
    {
        Slots names;
        for (const std::string& slot : SavedSlots())
            names.push_back(slot == "-" ? slot : slot.substr(0, slot.rfind(' ')));
        return names;
    }
    void Key(int k) { Release(("Create_ProfileMenu.keyboard.btnKey" + std::to_string(k)).c_str()); }
    // Slot 1..3's check clip, name, percent and creation button as the screen shows them.
    std::string SlotView(int n)
    {
        const std::string s = std::to_string(n);
        const std::string check = "Load_ProfileMenu.btnCheck" + s;
        return std::string(AtLabel(check.c_str(), "Selected") ? "[x] " : "[ ] ") +
               Text(("Load_ProfileMenu.Cadre.txtProfile" + s).c_str()) + " | " +
               Text(("Load_ProfileMenu.Cadre.txtProfile" + s + "percent").c_str()) +
               (Visible(("Load_ProfileMenu.btnCreate_Profile" + s).c_str()) ? " | new" : "");
    }
    bool ProfileButtonsShown()
    {
        const bool load = Visible("Load_ProfileMenu.btnLoad_Profile");
        EXPECT_EQ(load, Visible("Load_ProfileMenu.btnDelete_Profile"));
        return load;
    }

    int firstTrack = -1;
};

TEST_F(ProfileScreensTest, ANameTypedOnTheKeyboardBecomesAProfileInTheChosenSlot)
{
    Push("MainMenu");
    Push("Load_ProfileMenu");
    Release("Load_ProfileMenu.btnCreate_Profile2");
    Push("Create_ProfileMenu");
    EXPECT_TRUE(Visible("Create_ProfileMenu.keyboard"));
    Key(27); // upper case
    Key(11); // A
    Key(27);
    Key(25); // n
    Key(25);
    UpdateTop();
    EXPECT_EQ(Text("Create_ProfileMenu.Profile_name.FPSText"), "Ann");
    EXPECT_TRUE(Visible("Create_ProfileMenu.btnAccept"));
    EXPECT_EQ(Units(ScreenOf<Create_ProfileMenu>("Create_ProfileMenu").GetProfileName()), u"Ann");

    Release("Create_ProfileMenu.btnAccept");
    EXPECT_EQ(SavedNames(), (Slots{"-", "Ann", "-"}));
    EXPECT_EQ(LoadedName(), "Ann");
    EXPECT_EQ(AbstractMenu::m_nCrtTrackSelection, firstTrack);

    Pop(); // the movie's own way back
    EXPECT_FALSE(Visible("Create_ProfileMenu.keyboard"));
    EXPECT_EQ(game->m_keyboard.length, 0);
    EXPECT_EQ(SlotView(1), "[ ] T67758 |   | new");
    EXPECT_EQ(SlotView(2),
              "[x] Ann | " + std::to_string(g_pProfileManager->GetProfileData()->m_stats.m_stats[0]) + "%");
    EXPECT_EQ(SlotView(3), "[ ] T67758 |   | new");
    EXPECT_TRUE(ProfileButtonsShown());
    EXPECT_EQ(RootMember("NoProfile"), "False");
}

TEST_F(ProfileScreensTest, TheDoneKeyTogglesTheKeyboardAFrameLaterAndModesShowTheirLabel)
{
    Push("Create_ProfileMenu");
    Key(29); // digits
    UpdateTop();
    EXPECT_TRUE(Visible("Create_ProfileMenu.keyboard.txt123"));
    EXPECT_FALSE(Visible("Create_ProfileMenu.keyboard.txtabc"));

    Key(31);
    UpdateTop();
    EXPECT_TRUE(Visible("Create_ProfileMenu.keyboard")); // the done key's release is over first
    UpdateTop();
    EXPECT_FALSE(Visible("Create_ProfileMenu.keyboard"));
    EXPECT_EQ(game->m_keyboard.lastKey, Create_ProfileMenu::kDoneCountdown);
    EXPECT_EQ(game->m_keyboard.done, 0);

    Release("Create_ProfileMenu.btnBack"); // any release but accepting shows it again
    EXPECT_TRUE(Visible("Create_ProfileMenu.keyboard"));
}

TEST_F(ProfileScreensTest, ANameOfSpacesOffersNoAcceptAndIsStoredAsTheDefaultNameCut)
{
    Push("Create_ProfileMenu");
    for (int i = 0; i < 3; ++i)
        Key(30);
    UpdateTop();
    EXPECT_FALSE(Visible("Create_ProfileMenu.btnAccept"));
    Release("Create_ProfileMenu.btnAccept");
    EXPECT_EQ(SavedNames(), (Slots{"Default driver", "-", "-"}));
}

TEST_F(ProfileScreensTest, AcceptingNeverOverwritesAProfile)
{
    CreateProfile(0, u"First");
    CreateProfile(2, u"Third");
    g_pProfileManager->SetActiveProfileIndex(0);
    Push("Create_ProfileMenu");
    Key(1);
    Release("Create_ProfileMenu.btnAccept");
    EXPECT_EQ(SavedNames(), (Slots{"First", "q", "Third"}));
    EXPECT_EQ(g_pProfileManager->GetActiveProfileIndex(), 1);
    EXPECT_TRUE(log->Contains(kLogTag, "profile slot 1 holds a profile: the new one goes to slot 2"));

    Release("Create_ProfileMenu.btnAccept"); // every slot is used now
    EXPECT_EQ(SavedNames(), (Slots{"First", "q", "Third"}));
    EXPECT_TRUE(log->Contains(kLogTag, "no profile is created: every profile slot holds one"));
}

TEST_F(ProfileScreensTest, TheScreenTicksTheActiveSlotOrTheFirstUsedOne)
{
    struct Case
    {
        const char* name;
        std::vector<int> used; // slots 0..2 holding a profile
        int active;
        int ticked;
        const char* loaded; // by the screen itself
    };
    const Case cases[] = {
        {"the active slot is used", {0, 1}, 1, 1, "(none)"},
        {"only slot 3 is used", {2}, 0, 2, "P2"},
        {"every slot is empty", {}, 2, 0, "(none)"},
        {"the settings name no slot", {1}, 7, 1, "P1"},
    };
    for (const Case& c : cases)
    {
        for (int slot = 0; slot < ProfileManager::kProfileSlots; ++slot)
            g_pProfileManager->RemoveProfile(slot);
        for (int slot : c.used)
            CreateProfile(slot, (u"P" + std::u16string(1, static_cast<char16_t>(u'0' + slot))).c_str());
        g_pProfileManager->SetActiveProfileIndex(0);
        g_pProfileManager->m_nActiveSlot = c.active; // nothing loaded
        Push("Load_ProfileMenu");
        EXPECT_EQ(Load().GetPendingSlot(), c.ticked) << c.name;
        EXPECT_EQ(g_pProfileManager->GetActiveProfileIndex(), c.ticked) << c.name;
        EXPECT_EQ(LoadedName(), c.loaded) << c.name;
        for (int n = 1; n <= 3; ++n)
            EXPECT_EQ(SlotView(n).substr(0, 3), n - 1 == c.ticked ? "[x]" : "[ ]") << c.name << " slot " << n;
        EXPECT_EQ(ProfileButtonsShown(), !c.used.empty()) << c.name;
        EXPECT_EQ(RootMember("NoProfile"), c.used.empty() ? "True" : "False") << c.name;
        Movie().PopAll();
    }
}

TEST_F(ProfileScreensTest, ATickedSlotIsLoadedWhenTheScreenIsLeft)
{
    CreateProfile(0, u"One");
    CreateProfile(1, u"Two");
    g_pProfileManager->SetActiveProfileIndex(0);
    ASSERT_EQ(g_pProfileManager->LoadActiveProfile(), 1);
    Push("MainMenu");
    Push("Load_ProfileMenu");
    Click("Load_ProfileMenu.btnCheck2");
    EXPECT_EQ(Load().GetPendingSlot(), 1);
    EXPECT_EQ(SlotView(1).substr(0, 3), "[ ]");
    EXPECT_EQ(SlotView(2).substr(0, 3), "[x]");
    EXPECT_TRUE(ProfileButtonsShown());
    Click("Load_ProfileMenu.btnCheck3"); // an empty slot: nothing to load or delete
    EXPECT_FALSE(ProfileButtonsShown());
    Click("Load_ProfileMenu.btnCheck2");

    Pop(); // back to the main menu
    EXPECT_EQ(LoadedName(), "Two");
    EXPECT_EQ(g_pProfileManager->GetActiveProfileIndex(), 1);
    EXPECT_EQ(CSingleton<CGameSettings>::GetInstance()->m_nActiveProfile, 1);
    EXPECT_EQ(RootMember("NoProfile"), "False");
    EXPECT_EQ(SavedNames(), (Slots{"One", "Two", "-"}));
}

TEST_F(ProfileScreensTest, AnExplicitLoadLeavesNothingToLoadOnTheWayOut)
{
    CreateProfile(0, u"One");
    CreateProfile(1, u"Two");
    Push("Load_ProfileMenu");
    Click("Load_ProfileMenu.btnCheck1");
    Release("Load_ProfileMenu.btnLoad_Profile");
    EXPECT_EQ(Load().GetPendingSlot(), Load_ProfileMenu::kNoPendingSlot);
    EXPECT_EQ(LoadedName(), "One");
    EXPECT_EQ(AbstractMenu::m_nCrtTrackSelection, firstTrack);
    g_pProfileManager->GetProfileData()->m_stats.m_stats[3] = 12345; // not saved
    Pop();
    EXPECT_EQ(g_pProfileManager->GetMoney(), 12345); // not loaded again
}

TEST_F(ProfileScreensTest, OnlyCreationButtonsOfSlotsOneToThreeCount)
{
    struct Case
    {
        const char* name;
        int slot;
    };
    const Case cases[] = {{"btnCreate_Profile1", 0},
                          {"btnCreate_Profile3", 2},
                          {"btnCreate_Profile4", -1},
                          {"btnCreate_Profile0", -1},
                          {"btnCreate_ProfileX", -1},
                          {"XbtnCreate_Profile1", -1},
                          {"btnCreate_Profile", -1},
                          {"btnCreate_Profile1a", -1},
                          {"btnCreate_Profile-1", -1},
                          {"btnCreate_Profile002", 1},
                          {nullptr, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(Load_ProfileMenu::CreateButtonSlot(c.name), c.slot) << (c.name ? c.name : "null");
    EXPECT_EQ(Load_ProfileMenu::CheckButtonSlot("btnCheck2"), 1);
    EXPECT_EQ(Load_ProfileMenu::CheckButtonSlot("btnCheck22"), -1);

    g_pTrackManager->SetTrackAvailability(0, 1);
    Push("Load_ProfileMenu");
    Release("Load_ProfileMenu.btnCreate_Profile3");
    EXPECT_EQ(g_pProfileManager->GetActiveProfileIndex(), 2);
    EXPECT_EQ(Load().GetPendingSlot(), 2);
    EXPECT_EQ(g_pTrackManager->m_tracks[0].m_nAvailability, 0); // back to its default
}

TEST_F(ProfileScreensTest, DeletingRemovesTheActiveProfileFromFile)
{
    CreateProfile(0, u"One");
    CreateProfile(1, u"Two");
    Push("Load_ProfileMenu");
    Push("DeleteMenu");
    EXPECT_EQ(Text("DeleteMenu.txtProfile.txtProfile1"), "Two");
    Release("DeleteMenu.btnYes");
    EXPECT_EQ(SavedNames(), (Slots{"One", "-", "-"}));
    EXPECT_FALSE(testsupport::TempFolders::Exists(folders->SavePath("Profile.1.tqs")));
    EXPECT_EQ(LoadedName(), "(none)");
    EXPECT_EQ(RootMember("NoProfile"), "True");
    Pop(); // the slot left gives way to the first used one
    EXPECT_EQ(LoadedName(), "One");
    EXPECT_EQ(SlotView(1).substr(0, 3), "[x]");
}

TEST_F(ProfileScreensTest, DamagedHeadersShowAsEmptyOrCutSlots)
{
    std::vector<tools::ProfileHeaderFields> three(3);
    three[0] = {1, "Profile.0.tqs", u"Ann", 0xC8}; // completion beyond 100
    three[1] = {1, "Profile.1.tqs", u"\u00E9\u00FFo", 37};
    three[2] = {0x81, "Profile.2.tqs", u"Gone", 10}; // a used byte that is not 1
    std::vector<uint8_t> unterminated = tools::WriteProfileHeaders(three);
    // Slot 1's name: 15 letters, no terminator (each record is 66 bytes from byte 8).
    constexpr size_t kNameOffset = 8 + 1 + 32 + 1;
    for (size_t i = 0; i < 15; ++i)
        unterminated[kNameOffset + 2 * i] = static_cast<uint8_t>('a' + i);
    struct Case
    {
        const char* name;
        std::vector<uint8_t> file; // empty: no file
        const char* slots[3];
    };
    const Case cases[] = {
        {"every field damaged",
         tools::WriteProfileHeaders(three),
         {"Ann | 100%", "\u00E9\u00FFo | 37%", "T67758 |   | new"}},
        {"an unterminated name",
         unterminated,
         {"abcdefghijklmn | 100%", "\u00E9\u00FFo | 37%", "T67758 |   | new"}},
        {"one slot counted",
         tools::WriteProfileHeaders(three, 34, 1),
         {"Ann | 100%", "T67758 |   | new", "T67758 |   | new"}},
        {"another version",
         tools::WriteProfileHeaders(three, 33),
         {"T67758 |   | new", "T67758 |   | new", "T67758 |   | new"}},
        {"no file", {}, {"T67758 |   | new", "T67758 |   | new", "T67758 |   | new"}},
    };
    for (const Case& c : cases)
    {
        std::remove(folders->SavePath(ProfileManager::kHeadersFileName).c_str());
        if (!c.file.empty())
            folders->WriteSave(ProfileManager::kHeadersFileName, c.file);
        Push("Load_ProfileMenu");
        for (int n = 1; n <= 3; ++n)
            EXPECT_EQ(SlotView(n).substr(4), c.slots[n - 1]) << c.name << " slot " << n;
        Movie().PopAll();
    }
}

} // namespace
