// The screen stack over a generated movie: hook order and statuses with the
// screens' animations, hidden screens that stay on screen until their
// animation stops (and never for good), events to the screen that owns the
// clip and FSCommands to the top, the buttons registration enables, and the
// focus behaviours.
#include "Menu/MenuFX.h"
#include "Menu/AbstractMenu.h"
#include "ScreenMovieFixture.h"

#include "Avm1Assembler.h"
#include "app/AppShell.h"
#include "gameswf/character.h"
#include "gameswf/gameswf.h"
#include "gameswf/sprite_instance.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;

namespace
{

using gameswf::character;
using tools::ScreenClip;
using tools::ScreenMovie;

// A screen that writes its hooks and events into a journal.
class JournalScreen : public MenuFXState
{
public:
    JournalScreen(const char* name, std::vector<std::string>* journal) : MenuFXState(name), m_journal(journal)
    {
    }
    void Create() override { Note("Create"); }
    void Show() override { Note("Show"); }
    void Hide() override { Note("Hide"); }
    void GotFocus() override { Note("GotFocus"); }
    void LostFocus() override { Note("LostFocus"); }
    void Update(int) override { Note("Update"); }
    void UpdateBackground(int) override { Note("UpdateBackground"); }
    void OnEvent(RenderFX::Event& e) override
    {
        Note(std::string(menutest::EventTypeName(e.type)) + " " + e.name);
    }
    void OnFSCommand(const char* command, const char* argument) override
    {
        Note(std::string("FSCommand ") + command + " " + argument);
    }

private:
    void Note(const std::string& what) { m_journal->push_back(std::string(GetName()) + ": " + what); }
    std::vector<std::string>* m_journal;
};

ScreenMovie StackMovie()
{
    ScreenMovie m;
    m.Screen("A").Button("btnA", 40, 40).Label("clicked");
    m.Screen("B").Button("btnB", 140, 40);
    m.Screen("C").Button("btnC", 240, 40);
    m.root.Clip("Bare").Button("btnBare", 340, 40); // a screen without animations
    return m;
}

class MenuFXMovieTest : public menutest::ScreenMovieTest
{
protected:
    void Load(const ScreenMovie& m)
    {
        movie.Load(WriteMovie(m).c_str(), nullptr);
        ASSERT_NE(movie.GetRoot(), nullptr);
        movie.Update(0, false);
        MenuFXState* screens[] = {&a, &b, &c, &bare};
        movie.RegisterStates(screens, 4);
        journal.clear();
    }
    void Tap(float x, float y)
    {
        RenderFX::Cursor c;
        c.x = x;
        c.y = y;
        c.pressed = 1;
        movie.UpdateCursor(c, 0);
        c.pressed = 0;
        movie.UpdateCursor(c, 0);
    }
    int Frame(const MenuFXState& s) { return s.GetCharacter()->to_sprite()->get_current_frame(); }
    int LabelFrame(const MenuFXState& s, const char* label)
    {
        int frame = -1;
        s.GetCharacter()->to_sprite()->get_labeled_frame(label, &frame);
        return frame;
    }
    bool Visible(const MenuFXState& s) { return s.GetCharacter()->get_visible(); }

    std::vector<std::string> journal;
    MenuFX movie;
    JournalScreen a{"A", &journal}, b{"B", &journal}, c{"C", &journal}, bare{"Bare", &journal};
};

TEST_F(MenuFXMovieTest, PushPopAndSwitchAnimateAndCallTheHooksInOrder)
{
    Load(StackMovie());
    for (const MenuFXState* s : {&a, &b, &c, &bare})
    {
        EXPECT_FALSE(Visible(*s)) << s->GetName(); // registration hides every screen
        EXPECT_EQ(s->GetStatus(), MenuFXState::STATE_NONE);
    }

    movie.PushMenu("A");
    movie.PushMenu("B");
    EXPECT_THAT(journal, ElementsAre("A: Show", "A: GotFocus", "A: LostFocus", "B: Show", "B: GotFocus"));
    EXPECT_STREQ(m_sCurrentMenu, "B");
    EXPECT_EQ(a.GetStatus(), MenuFXState::STATE_COVERED);
    EXPECT_EQ(Frame(a), LabelFrame(a, "focus_out"));
    EXPECT_TRUE(Visible(a));
    EXPECT_EQ(b.GetStatus(), MenuFXState::STATE_SHOWN);
    EXPECT_EQ(Frame(b), LabelFrame(b, "show"));
    EXPECT_EQ(movie.GetContext(), b.GetCharacter());

    journal.clear();
    movie.Update(40, true);
    EXPECT_THAT(journal, ElementsAre("B: Update", "A: UpdateBackground"));

    journal.clear();
    movie.PopMenu();
    EXPECT_THAT(journal, ElementsAre("B: LostFocus", "B: Hide", "A: GotFocus"));
    EXPECT_EQ(b.GetStatus(), MenuFXState::STATE_HIDDEN);
    EXPECT_EQ(Frame(b), LabelFrame(b, "hide"));
    EXPECT_EQ(a.GetStatus(), MenuFXState::STATE_RESHOWN);
    EXPECT_EQ(Frame(a), LabelFrame(a, "focus_in"));
    EXPECT_EQ(movie.GetContext(), a.GetCharacter());

    journal.clear();
    movie.SwitchMenu("C");
    EXPECT_THAT(journal, ElementsAre("A: LostFocus", "A: Hide", "C: Show", "C: GotFocus"));
    EXPECT_EQ(a.GetStatus(), MenuFXState::STATE_HIDDEN);
    EXPECT_FALSE(movie.IsStateInStack(&a));
    EXPECT_EQ(movie.GetStackSize(), 1);

    // A covering push on a screen without "focus_out" or "hide" keeps its status;
    // a pop always marks it hidden.
    movie.PushMenu("Bare");
    movie.PushMenu("B");
    EXPECT_EQ(bare.GetStatus(), MenuFXState::STATE_SHOWN);
    movie.PopMenu();
    EXPECT_EQ(Frame(bare), 0); // no "focus_in", no "show": nothing plays
    movie.PopMenu();
    EXPECT_EQ(bare.GetStatus(), MenuFXState::STATE_HIDDEN);

    // A name no screen has becomes the current menu's name and changes nothing else.
    journal.clear();
    movie.PushMenu("Nowhere");
    EXPECT_TRUE(journal.empty());
    EXPECT_STREQ(m_sCurrentMenu, "Nowhere");
    EXPECT_EQ(movie.GetCurrentState(), &c);

    journal.clear();
    movie.PopAll();
    EXPECT_THAT(journal, ElementsAre("C: Hide"));
    EXPECT_EQ(movie.GetCurrentState(), nullptr);
    EXPECT_EQ(movie.GetContext(), movie.GetFlashRoot());
}

TEST_F(MenuFXMovieTest, HiddenScreenStaysVisibleUntilItsAnimationStops)
{
    ScreenMovie m = StackMovie();
    m.root.FindChild("C")->labels[1].stops = false; // "hide" never ends
    m.root.FindChild("btnA")->labels[0].frames = 5; // "clicked" outlasts a "hide"
    Load(m);
    movie.SetInputBehavior(RenderFX::INPUT_LOCK_WHILE_PRESSED | RenderFX::INPUT_HIT_FROM_ROOT);
    movie.PushMenu("A");
    movie.PushMenu("B");
    movie.PopMenu();
    EXPECT_TRUE(Visible(b));
    movie.Update(40, true);
    EXPECT_TRUE(Visible(b)); // one frame into "hide"
    movie.Update(40, true);
    EXPECT_FALSE(Visible(b)); // stopped on its last frame

    // A click waiting for its button keeps a hidden screen on screen.
    movie.PushMenu("B");
    Tap(60, 50); // btnA of the covered screen: its "clicked" animation runs
    ASSERT_TRUE(movie.HasPendingClick());
    movie.PopMenu();
    movie.Update(40, true);
    movie.Update(40, true); // "hide" has stopped
    movie.Update(40, true);
    EXPECT_TRUE(Visible(b));
    EXPECT_TRUE(movie.HasPendingClick());
    movie.Update(40, true); // the click goes, then the screen
    EXPECT_FALSE(movie.HasPendingClick());
    EXPECT_FALSE(Visible(b));

    // A "hide" that never stops ends after the time-out.
    movie.PushMenu("C");
    movie.PopMenu();
    for (int t = 0; t + 1000 < RenderFX::kAnimationTimeoutMs; t += 1000)
    {
        movie.Update(1000, true);
        EXPECT_TRUE(Visible(c)) << t;
    }
    movie.Update(1000, true);
    EXPECT_FALSE(Visible(c));
}

TEST_F(MenuFXMovieTest, EventsGoToTheOwningScreenAndCommandsToTheTop)
{
    ScreenMovie m = StackMovie();
    tools::Avm1Assembler command;
    command.FsCommand("PushMenu", "C");
    m.root.FindChild("btnA")->LastLabel().actions = command.Take();
    Load(m);
    movie.SetInputBehavior(RenderFX::INPUT_HIT_FROM_ROOT);
    movie.PushMenu("A");
    movie.PushMenu("B");
    journal.clear();
    Tap(60, 50); // btnA of the covered screen
    movie.Update(40, true);
    movie.Update(40, true);
    EXPECT_THAT(journal,
                ElementsAre("A: FOCUS_IN btnA", "A: ROLL_OVER btnA", "A: PRESS btnA", "A: RELEASE btnA",
                            "B: Update", "A: UpdateBackground", "B: FSCommand PushMenu C", "A: CLICKED btnA",
                            "B: Update", "A: UpdateBackground"));

    EXPECT_EQ(movie.GetStateHandler(movie.Find("btnB")), &b);
    EXPECT_EQ(movie.GetStateHandler(a.GetCharacter()), &a);
    EXPECT_EQ(movie.GetStateHandler(nullptr), &b);
    EXPECT_EQ(movie.GetStateHandler(movie.Find("btnC")), &b); // not stacked: the top
}

// Every button of the movie is enabled, also those below the screens that
// are not the search context when registration ends (a screen's Create moves it).
TEST_F(MenuFXMovieTest, RegistrationEnablesTheButtonsOfEveryScreen)
{
    ScreenMovie m = StackMovie();
    tools::Avm1Assembler disable;
    disable.PushString("btnA").GetVariable().PushString("enabled").PushBool(false).SetMember();
    m.root.FindChild("A")->firstFrameActions = disable.Take();
    folders->WriteAsset("Menu.swf", tools::WriteScreenMovie(m));
    movie.Load(folders->AssetPath("Menu.swf").c_str(), nullptr);
    movie.Update(0, false);
    ASSERT_FALSE(movie.Find("btnA")->to_sprite()->get_enabled());

    AbstractMenu first("A"), second("B"), third("C");
    MenuFXState* screens[] = {&first, &second, &third};
    movie.RegisterStates(screens, 3);
    EXPECT_EQ(movie.GetContext(), third.GetCharacter()); // moved by the screens' Create
    EXPECT_TRUE(movie.Find("btnA")->to_sprite()->get_enabled());
}

TEST_F(MenuFXMovieTest, MissingScreensAreLoggedAndNeverCreated)
{
    static std::vector<std::string>* s_log = nullptr;
    std::vector<std::string> log;
    s_log = &log;
    gameswf::register_log_callback([](const char* t) { s_log->push_back(t); });
    movie.Load(WriteMovie(StackMovie()).c_str(), nullptr);
    movie.Update(0, false);
    JournalScreen missing("Nowhere", &journal);
    MenuFXState* screens[] = {&a, &missing};
    movie.RegisterStates(screens, 2);
    movie.RegisterState(&c, "Bare");
    gameswf::register_log_callback(nullptr);
    EXPECT_THAT(log, ElementsAre("menu Nowhere not found"));
    EXPECT_THAT(journal, ElementsAre("A: Create", "C: Create"));
    EXPECT_EQ(c.GetCharacter(), movie.Find("Bare"));
    EXPECT_EQ(missing.GetOwner(), &movie);
    EXPECT_EQ(missing.GetCharacter(), nullptr);
}

TEST_F(MenuFXMovieTest, ManagedFocusAndDisabledCoveredScreens)
{
    Load(StackMovie());
    movie.SetInputBehavior(RenderFX::INPUT_MANAGE_FOCUS | RenderFX::INPUT_DISABLE_COVERED);
    movie.PushMenu("A");
    ASSERT_NE(movie.GetFocus(0), nullptr);
    EXPECT_STREQ(movie.GetFocus(0)->get_name().c_str(), "btnA");
    movie.PushMenu("B");
    EXPECT_STREQ(movie.GetFocus(0)->get_name().c_str(), "btnB");
    EXPECT_FALSE(a.GetCharacter()->to_sprite()->get_enabled());
    EXPECT_TRUE(b.GetCharacter()->to_sprite()->get_enabled());

    // A tap on the focused button; the pop restores the saved focus.
    journal.clear();
    Tap(160, 50);
    EXPECT_THAT(journal,
                ElementsAre("B: ROLL_OVER btnB", "B: PRESS btnB", "B: RELEASE btnB", "B: CLICKED btnB"));
    movie.PopMenu();
    EXPECT_STREQ(movie.GetFocus(0)->get_name().c_str(), "btnA");
    EXPECT_TRUE(a.GetCharacter()->to_sprite()->get_enabled());
    EXPECT_FALSE(b.GetCharacter()->to_sprite()->get_enabled());
}

} // namespace
