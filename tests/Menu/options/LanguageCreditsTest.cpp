// The language screen's pages and its change over every movie, and the
// credits: the text builder, the version file and the screen in the in-race
// menus.
#include "OptionsFixture.h"

#include "Menu/AbstractMenu.h"
#include "Menu/options/CreditsMenu.h"
#include "Menu/options/LanguageMenu.h"
#include "career/ProfileManager.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

namespace
{

using optionstest::InRaceOptionsTest;
using optionstest::Settings;

const std::string kHeading = "<font color='#ffCC0E'>";
const std::string kEnd = "</font>";

// Each row gives a joined text, a version and the expected credits. A run of plus signs at the
// start of a line opens one heading, and the line end, \n or \r, stays inside the font tag. A plus
// in an ordinary line is plain text, but inside a heading it closes the heading and is kept:
// "+c+d" gives "c+" in colour and a plain "d".
TEST(CreditsBuilderTest, TheVersionGoesInAndPlusLinesBecomeHeadings)
{
    const std::string longLine(300, 'x');
    const struct
    {
        const char* name;
        std::string joined;
        std::string version;
        bool built;
        std::string credits;
    } cases[] = {
        {"example", "A%v\n+Team\nName", "1.0.2", true, "A1.0.2\n" + kHeading + "Team\n" + kEnd + "Name"},
        {"no mark", "A\n+Team\n", "1.0.2", false, "(untouched)"},
        {"empty version", "%v\nB", "", true, "\nB"},
        {"several plus signs and headings", "%v\n++Big\r+Small\nx", "9", true,
         "9\n" + kHeading + "Big\r" + kEnd + kHeading + "Small\n" + kEnd + "x"},
        {"a plus inside a line ends its segment", "%va+b\n+c+d", "", true,
         "a+b\n" + kHeading + "c+" + kEnd + "d"},
        {"only the first mark is the version", "%v %v", "1", true, "1 %v"},
        {"longer than 256 units", "%v" + longLine + "\n+" + longLine, "2.0", true,
         "2.0" + longLine + "\n" + kHeading + longLine + kEnd},
    };
    for (const auto& c : cases)
    {
        // BuildCredits must leave its output alone when it returns false, and only a recognisable
        // starting value can show that; an empty string could not be told from a cleared one.
        std::string out = "(untouched)";
        EXPECT_EQ(CreditsMenu::BuildCredits(c.joined, c.version, out), c.built) << c.name;
        EXPECT_EQ(out, c.credits) << c.name;
    }
}

TEST(CreditsBuilderTest, TheVersionIsTheFilesFirst32BytesUpToANul)
{
    testsupport::TempFolders folders;
    // The NUL case gives its length, 8, since the string constructor would otherwise stop at the
    // NUL and the file would hold only "1.0". The 40-byte case shows the cut: 32 letters are kept
    // and the eight digits are dropped.
    const struct
    {
        const char* name;
        std::string bytes; // none: no file
        bool exists;
        std::string version;
    } cases[] = {
        {"short", "1.0.2", true, "1.0.2"},
        {"40 bytes", std::string(32, 'v') + "12345678", true, std::string(32, 'v')},
        {"a NUL inside", std::string("1.0\0tail", 8), true, "1.0"},
        {"empty", "", true, ""},
        {"missing", "", false, ""},
    };
    for (const auto& c : cases)
    {
        const std::string path = folders.SavePath(std::string("Version-") + c.name + ".txt");
        // Binary mode keeps the bytes as given. The stream is a temporary, so it is closed and its
        // bytes are written out at the end of this statement, before ReadVersion opens the file.
        if (c.exists)
            std::ofstream(path, std::ios::binary) << c.bytes;
        EXPECT_EQ(CreditsMenu::ReadVersion(path.c_str()), c.version) << c.name;
    }
    EXPECT_EQ(CreditsMenu::ReadVersion(nullptr), "");
}

using CreditsScreenTest = InRaceOptionsTest;

TEST_F(CreditsScreenTest, ShowSetsTheCreditsWithTheAssetFoldersVersionAndPlaysTheCreditsMusic)
{
    const std::string names(280, 'n'); // the ten texts joined are far over 256 units
    WriteTexts({{68751, "Demo %v\n"}, {68752, "+Team\n"}, {68753, names}});
    const std::string version = "3.1.4";
    folders->WriteAsset("Version.txt", std::vector<uint8_t>(version.begin(), version.end()));
    game->m_nMusicTrack = 147; // the race's music before the screen
    host->Clear();
    Open("CreditsMenu");
    std::string expected = "Demo 3.1.4\n" + kHeading + "Team\n" + kEnd + names;
    for (int id = 68754; id <= CreditsMenu::kLastText; ++id)
        expected += T(id);
    std::string built;
    // The builder's result is compared in full here, because the field gives its text back as HTML
    // and is only searched for pieces below.
    ASSERT_TRUE(CreditsMenu::BuildCredits(CreditsMenu::JoinedCredits(), version, built));
    EXPECT_EQ(built, expected);
    // The field keeps its text as HTML: the heading's colour and the names are there.
    const std::string html = Html("CreditsMenu.txtCredits");
    EXPECT_NE(html.find("Demo 3.1.4"), std::string::npos) << html;
    EXPECT_NE(html.find(names), std::string::npos);
    EXPECT_NE(html.find("Team"), std::string::npos);
    EXPECT_FALSE(Visible("CreditsMenu.korean_heading"));
    EXPECT_EQ(game->m_nMusicTrack, CreditsMenu::kCreditsMusic);
    EXPECT_EQ(host->Count("PlaySound(145,"), 1);

    host->Clear();
    ScreenOf<CreditsMenu>("CreditsMenu").LostFocus();
    EXPECT_EQ(game->m_nMusicTrack, 147);
    EXPECT_GE(host->Count("StopSound(145,"), 1);
    // The paused race keeps its music off until it runs again.
    EXPECT_EQ(host->Count("PlaySound(147,"), 0);
}

TEST_F(CreditsScreenTest, WithoutTheVersionMarkTheFieldKeepsItsText)
{
    const std::string before = Text("CreditsMenu.txtCredits");
    Open("CreditsMenu"); // the fixture's texts "T68751".. hold no "%v"
    EXPECT_EQ(Text("CreditsMenu.txtCredits"), before);
}

// A language change as a journal of its steps.
class JournalSteps : public LanguageMenu::ChangeSteps
{
public:
    explicit JournalSteps(std::map<const MenuFX*, std::string> movies) : m_movies(std::move(movies)) {}

    void SetLanguage(int language) override { journal.push_back("SetLanguage " + std::to_string(language)); }
    void LoadMenuStrings() override { journal.push_back("LoadMenuStrings"); }
    void ClearFonts(MenuFX& movie) override { journal.push_back("ClearFonts " + m_movies[&movie]); }
    void SetStaticString(MenuFXState& screen, MenuFX& movie) override
    {
        journal.push_back("SetStaticString " + std::string(screen.GetName()) + " " + m_movies[&movie]);
    }
    void FreeMenuStrings() override { journal.push_back("FreeMenuStrings"); }
    void ReloadTexts() override { journal.push_back("ReloadTexts"); }
    void SaveProfile() override { journal.push_back("SaveProfile"); }
    void ShowCash() override { journal.push_back("ShowCash"); }

    std::vector<std::string> journal;

private:
    // Movie addresses and the names the journal prints for them. An address that is not in the map
    // gets an empty name through operator[], so an unexpected movie shows up as an entry that ends
    // in a space.
    std::map<const MenuFX*, std::string> m_movies;
};

using LanguageTest = InRaceOptionsTest;

// The strings are loaded before the first screen is retexted and freed after the last, and the
// fonts of both movies are cleared before either gets new text. Texts, profile and cash follow
// once the screens are done.
TEST_F(LanguageTest, AChangeClearsTheFontsOfEachMovieThenRetextsEveryScreenInMovieOrder)
{
    // The front end's movie with two screens and an empty slot; no HUD, no rewards movie.
    game->m_pMainMenuFX = new MenuFX();
    // Counts slots, not screens: the empty middle slot must be skipped without an entry in the
    // journal and without ending the walk before FrontB.
    game->m_nMainMenuScreens = 3;
    game->m_mainMenuScreens = new MenuFXState*[3]{new AbstractMenu("FrontA"), nullptr, new AbstractMenu("FrontB")};
    // Made after the front end's movie is set, because the map is keyed by the pointers' values at
    // this moment.
    JournalSteps steps({{game->m_pInGameMenuFX, "in-race"}, {game->m_pMainMenuFX, "front end"}});
    LanguageMenu::ChangeLanguage(3, steps);

    std::vector<std::string> expected = {"SetLanguage 3", "LoadMenuStrings", "ClearFonts in-race",
                                         "ClearFonts front end"};
    for (int i = 0; i < game->m_nInGameMenuScreens; ++i)
        expected.push_back("SetStaticString " + std::string(game->m_inGameMenuScreens[i]->GetName()) + " in-race");
    expected.insert(expected.end(), {"SetStaticString FrontA front end", "SetStaticString FrontB front end",
                                     "FreeMenuStrings", "ReloadTexts", "SaveProfile", "ShowCash"});
    EXPECT_EQ(steps.journal, expected);

    // A language outside the range is refused before the first step, so nothing is loaded, cleared
    // or saved.
    for (int bad : {0, 8, -1})
    {
        JournalSteps none({});
        LanguageMenu::ChangeLanguage(bad, none);
        EXPECT_TRUE(none.journal.empty()) << bad;
    }
}

TEST_F(LanguageTest, TheCurrentLanguageAgainStillRetextsAndSavesTheProfile)
{
    Settings().m_nLanguage = 1;
    Open("LanguageMenu");
    Settings().m_nSfxVolume = 11; // not saved yet
    // Proves that the file still holds another value; otherwise the check after the click would
    // pass without a save.
    ASSERT_NE(optionstest::SavedSettings(*profiles).m_nSfxVolume, 11);
    Send("LanguageMenu.AllTabs.tab_1.btnEnglish", RenderFX::CLICKED);
    EXPECT_EQ(Settings().m_nLanguage, 1);
    EXPECT_EQ(game->m_pStringManager->GetLanguage(), 1);
    EXPECT_EQ(optionstest::SavedSettings(*profiles).m_nSfxVolume, 11) << "the change saved the profile";
}

TEST_F(LanguageTest, FocusShowsThePageOfTheCurrentLanguageAndMarksItsButton)
{
    // Language 7 is on the second page and 2 on the first. 9 has no button and must fall back to
    // the first page with none of the watched buttons selected.
    const struct
    {
        int language;
        bool secondPage;
        const char* selected; // null: none
    } cases[] = {
        {7, true, "LanguageMenu.AllTabs.tab_2.btnKhorean"},
        {2, false, "LanguageMenu.AllTabs.tab_1.btnFrench"},
        {9, false, nullptr}, // out of range: no button, nothing indexed
    };
    const char* buttons[] = {"LanguageMenu.AllTabs.tab_1.btnEnglish", "LanguageMenu.AllTabs.tab_1.btnFrench",
                             "LanguageMenu.AllTabs.tab_2.btnKhorean"};
    for (const auto& c : cases)
    {
        // Set before the screen opens, since the page and the marked button are chosen when it
        // gains focus.
        Settings().m_nLanguage = c.language;
        Open("LanguageMenu");
        EXPECT_EQ(Visible("LanguageMenu.AllTabs.tab_2"), c.secondPage) << c.language;
        EXPECT_EQ(Visible("LanguageMenu.btnLeftArrow"), c.secondPage) << c.language;
        EXPECT_EQ(Visible("LanguageMenu.AllTabs.tab_1"), !c.secondPage) << c.language;
        EXPECT_EQ(Visible("LanguageMenu.btnRightArrow"), !c.secondPage) << c.language;
        // In the comparison the null check must come first: comparing a std::string with a null
        // pointer is undefined.
        for (const char* b : buttons)
            EXPECT_EQ(AtLabel(b, "Selected"), c.selected && std::string(b) == c.selected) << c.language << " " << b;
        // The Japanese button shows the Japanese edition's flag.
        EXPECT_TRUE(Visible("LanguageMenu.AllTabs.tab_1.btnJapanese.flagJapan"));
        EXPECT_FALSE(Visible("LanguageMenu.AllTabs.tab_1.btnJapanese.flagKorean"));
        movie->PopMenu();
        // The buttons are put back to Idle by hand, so that a mark left by one language cannot be
        // taken for the next one's.
        for (const char* b : buttons)
            movie->GotoFrame(movie->Find(b), "Idle", false);
    }
    Settings().m_nLanguage = 1;
    Open("LanguageMenu");
    Send("LanguageMenu.btnRightArrow", RenderFX::CLICKED);
    EXPECT_TRUE(Visible("LanguageMenu.AllTabs.tab_2"));
    EXPECT_FALSE(Visible("LanguageMenu.AllTabs.tab_1"));
    Send("LanguageMenu.btnLeftArrow", RenderFX::CLICKED);
    EXPECT_TRUE(Visible("LanguageMenu.AllTabs.tab_1"));
    EXPECT_EQ(Settings().m_nLanguage, 1) << "turning the page changes no language";
}

} // namespace
