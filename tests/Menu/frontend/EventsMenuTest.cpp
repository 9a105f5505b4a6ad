// The career events screen: the carousel of the events, the panels filled
// with wrapped events, the restriction lines and their ticks, the standings,
// clearing an event, and what the screen keeps for the rest of the game, on
// the demo front end's clips.
#include "QuickRaceFixture.h"

#include "Menu/MenuCarousel.h"
#include "Menu/frontend/EventsMenu.h"
#include "app/AppLog.h"
#include "career/CarSettings.h"
#include "career/CarSetup.h"
#include "career/EventManager.h"
#include "game/Game.h"
#include "support/TextTables.h"

#include "EventArchiveWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace quickracetest
{
namespace
{
using testsupport::TempFolders;

constexpr int kTrack = 40;
constexpr int kOpponentCar = 300;
// An id that no car of the fixture's catalogue has, so a lookup of it finds nothing.
constexpr int kUnknownCar = 999;
constexpr int kDrive = 18; // attribute numbers of the restrictions
constexpr int kWeight = 8;
constexpr int kCountry = 3; // car descriptor ints
constexpr int kBrand = 1;
constexpr int kYear = 2;
constexpr int kPower = 10;

// The carousel of the events as the screen runs it: the shared step with the
// bounds of the centre position in a list of count events.
struct CarouselRun
{
    // The index the bounds are computed from. Step leaves it as it is, even when the carousel asks
    // for a change, so a run is held to the limits of its starting event throughout; the changes
    // are only summed in moved.
    int current;
    int count;
    MenuCarouselState state;
    int moved = 0; // sum of the centre changes the steps asked for

    // The reset puts the carousel at rest on frame 29, the frame every expectation below counts
    // from.
    CarouselRun(int c, int n) : current(c), count(n) { ResetMenuCarousel(kEventCarousel, state); }
    // Feeds one input to the shared carousel step, asking for fresh bounds first. The width of 100
    // makes pixel distances easy to convert: 10 px are 3 frames.
    void Step(MenuCarouselInput::Kind kind, int x = 0, int dt = 0)
    {
        MenuCarouselInput in;
        in.kind = kind;
        in.x = x;
        in.width = 100.f;
        in.dt = dt;
        EventsMenu::CarouselBounds(current, count, in.low, in.high);
        moved += StepMenuCarousel(kEventCarousel, state, in);
    }
    // Each of these returns the run itself, so a whole gesture can be chained into one expression
    // and its final state copied into a test case.
    CarouselRun& Press(int x) { return Step(MenuCarouselInput::kPress, x), *this; }
    CarouselRun& Drag(int x) { return Step(MenuCarouselInput::kDrag, x), *this; }
    CarouselRun& Release() { return Step(MenuCarouselInput::kRelease), *this; }
    CarouselRun& Tick(int ms) { return Step(MenuCarouselInput::kTick, 0, ms), *this; }
};

// Every gesture is played while the table is being built; the loop at the end only compares the
// copied results. The number of events and the current one decide how far the frame may travel:
// 0..29 for the first of several, 29..59 for the last, and both sides for one in the middle. Cases
// that change the event therefore start at 1 of 3.
TEST(EventsCarousel, ClampsRebasesAndSettlesAsTheEventsAllow)
{
    struct Case
    {
        const char* what;
        CarouselRun run;
        // The expected end state: the frame, the way the carousel is still running (0 once it
        // rests) and the sum of the event changes, where -1 asks for the next event and +1 for the
        // previous one.
        int frame, direction, moved;
    };
    // Worked through: "100 ms are three ticks" drags 10 px, 3 frames, from 29 to 32, and the three
    // ticks add one frame each to give 35. The fling to the end drags 90 px, 27 frames, to 56; its
    // three ticks reach 59, where the event changes and the frame returns to 29 at rest. In the
    // tap case the press at 50 brings no drag, so the earlier run to the right goes on from 33 to
    // 34.
    const Case cases[] = {
        // A drag of one clip width (100 px) is 30 frames; right raises the frame.
        {"first event: held at 0..29", CarouselRun(0, 3).Press(100).Drag(200), 29, 0, 0},
        {"first event: the next one may come in", CarouselRun(0, 3).Press(200).Drag(150), 14, 0, 0},
        {"last event: held at 29..59", CarouselRun(2, 3).Press(200).Drag(100), 29, 0, 0},
        {"one event counts as the last", CarouselRun(0, 1).Press(100).Drag(0), 29, 0, 0},
        {"one event: towards the previous", CarouselRun(0, 1).Press(100).Drag(200), 59, 0, 0},
        {"re-based at 0: the next event", CarouselRun(1, 3).Press(200).Drag(100).Drag(99), 29, 0, -1},
        {"re-based at 59: the previous event", CarouselRun(1, 3).Press(100).Drag(200).Drag(201), 30, 0, +1},
        {"100 ms are three ticks", CarouselRun(1, 3).Press(100).Drag(110).Release().Tick(100), 35, +1, 0},
        {"released going left", CarouselRun(1, 3).Press(100).Drag(90).Release().Tick(100), 23, -1, 0},
        {"a fling to the end changes the event",
         CarouselRun(1, 3).Press(100).Drag(190).Release().Tick(34 * 3), 29, 0, +1},
        {"a fling back to rest stops there",
         CarouselRun(1, 3).Press(100).Drag(110).Drag(105).Release().Tick(300), 29, 0, 0},
        {"a tap goes on to the target",
         CarouselRun(1, 3).Press(100).Drag(110).Release().Tick(34).Press(50).Release().Tick(34), 34, +1, 0},
        {"a tap at rest stays", CarouselRun(1, 3).Press(100).Release().Tick(100), 29, 0, 0},
        {"the last pixel of a drag throws it", CarouselRun(1, 3).Press(100).Drag(101).Release().Tick(34), 30,
         +1, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.run.state.position, c.frame);
        EXPECT_EQ(c.run.state.direction, c.direction);
        EXPECT_EQ(c.run.moved, c.moved);
    }
}

// The result must lie in 0..count-1 for negative input too, where the C++ remainder alone would be
// negative: -7 % 3 is -1, and adding 3 gives 2. An empty list gives 0, since a remainder by 0 is
// undefined.
TEST(EventsCarousel, PositionsWrapIntoTheList)
{
    EXPECT_EQ(EventsMenu::WrapPosition(-7, 2), 1);
    EXPECT_EQ(EventsMenu::WrapPosition(-7, 3), 2);
    EXPECT_EQ(EventsMenu::WrapPosition(-1, 5), 4);
    EXPECT_EQ(EventsMenu::WrapPosition(7, 5), 2);
    EXPECT_EQ(EventsMenu::WrapPosition(3, 0), 0);
}

// Puts the real events screen on the quick race fixture. A test describes its events with Event,
// stores them with Load, creates a profile if it needs one and then pushes the screen. The events
// have to be loaded before the push, because the screen builds its list when it gets the focus.
class EventsScreenTest : public QuickRaceTest
{
protected:
    void SetUp() override
    {
        QuickRaceTest::SetUp();
        // A failed ASSERT in the base only leaves the base's SetUp, so without this check the code
        // below would run on a half-built fixture.
        if (HasFatalFailure())
            return;
        // The formats are kept short so that expected lines are easy to read: the weight and power
        // texts take a comparator, a number and a unit, and "P%s%d%s" with "<", 300 and "hp" gives
        // "P<300hp".
        LoadTexts({
            {67672, u"[%s]"},
            {67673, u"W%s%d%s"},
            {67674, u"P%s%d%s"},
            {67677, u"Y%s%d"},
            {67678, u"From %s"},
            {67687, u"front"},
            {67693, u"Italy"},
            {67745, u"lb"},
            {67746, u"kg"},
            {67747, u"kW"},
            {67749, u"hp"},
            {67596, u"Class C"},
            {67600, u"C"},
        });
        AddQuickRaceTrack(kTrack, TrackDesc::kAvailable);
        // The cars of the fixture: ids 100..103 of classes 0..3; an opponent car.
        for (int i = 0; i < 4; ++i)
            cars.m_cars[static_cast<size_t>(i)].m_pTexts = testsupport::LoadedTexts({u"Make", u"Model"});
        opponent = AddCar(kOpponentCar, 0);
        cars.m_cars[static_cast<size_t>(opponent)].m_pTexts = testsupport::LoadedTexts({u"Rival", u"Racer"});
        // The player's car is car 0, of class 0, with 250 hp. The restriction tests place their
        // limits around this value.
        own.m_nCarIndex = 0;
        own.m_nPower = 250;
        own.m_nTorque = 200;
        // The brand limit of 2 used below is shown as "[Make]", the first text of this car, which
        // carries that brand number.
        cars.m_cars[0].m_desc[kBrand] = 2;
        cars.m_cars[0].m_desc[CarDesc::kListed] = 1;
        cars.GenerateSortedList();
        cars.m_cars[0].m_desc[kCountry] = 2;
        cars.m_cars[0].m_desc[kYear] = 1990;
        eventsMenu = std::make_unique<EventsMenu>();
        MenuFXState* list[] = {eventsMenu.get()};
        movie.RegisterStates(list, 1);
    }
    // The movie is unloaded while the screen registered with it still exists, and only then is the
    // screen, which the test owns, destroyed. The base's own teardown comes last.
    void TearDown() override
    {
        game->m_pMainMenuFX = nullptr;
        movie.Unload();
        eventsMenu.reset();
        QuickRaceTest::TearDown();
    }

    // A class-C event of category 0 (menu order = the order of the calls) with
    // races on the track.
    tools::EventArchiveSpec Event(const std::u16string& name, int races = 1, int opponents = 0)
    {
        tools::EventArchiveSpec e;
        // The id uses made before the next line raises it, so the first event has id 500 and menu
        // order 0, the second id 501 and order 1. Tests look events up by these ids.
        e.descriptor[EventDesc::kId] = 500 + made;
        e.descriptor[EventDesc::kMenuOrder] = made++;
        // Three neighbouring prize fields get 3000, 2000 and 1000.
        for (int i = 0; i < 3; ++i)
            e.descriptor[EventDesc::kEventPrizeBase - EVENT_STATE_FIRST + i] = 3000 - 1000 * i;
        tools::SubEventSpec race;
        race.ints[SubEventDesc::kTrackId] = kTrack;
        race.ints[SubEventDesc::kOpponents] = opponents;
        // Only the first opponent drives a car from the catalogue; each further one gets the
        // unknown id.
        for (int k = 0; k < opponents; ++k)
            race.SetOpponent(k, k == 0 ? kOpponentCar : kUnknownCar, 0, 0);
        // All races are copies of the same one. With races 0 the event has no sub-event at all,
        // which the standings test relies on.
        e.subEvents.assign(static_cast<size_t>(races), race);
        e.name = name;
        e.objective = name + u" objective";
        return e;
    }
    // Writes the archives and reads them into the event manager.
    void Load(const std::vector<tools::EventArchiveSpec>& list)
    {
        for (size_t i = 0; i < list.size(); ++i)
            folders->WriteAsset("e" + std::to_string(i) + ".ba1",
                                TempFolders::PaddedToReadBlock(tools::WriteEventArchive(list[i])));
        ASSERT_EQ(events.Init(), 0);
        ASSERT_EQ(events.m_events.size(), list.size());
    }
    std::string Panel(int p, const char* path) const
    {
        return Text(*eventsMenu, ("EventFile_" + std::to_string(p) + "." + path).c_str());
    }
    bool PanelShown(int p) const
    {
        return Visible(*eventsMenu, ("Files.EventFile_" + std::to_string(p)).c_str());
    }
    // Copies just the lines that were filled in. Null for setup and attributes stands for having
    // no active car.
    std::vector<EventsMenu::RestrictionLine> Lines(int event, const CarSetup* setup, const int* attributes)
    {
        EventsMenu::RestrictionLine lines[EventsMenu::kRestrictionLines];
        const int n = EventsMenu::RestrictionLines(event, setup, attributes, lines);
        return std::vector<EventsMenu::RestrictionLine>(lines, lines + n);
    }

    std::unique_ptr<EventsMenu> eventsMenu;
    std::vector<tools::EventArchiveSpec> specs;
    CarSetup own;
    int opponent = 0;
    int made = 0; // events made so far
    // All zero unless a test sets them, so the car has drive 0 and weight 0 by default.
    int attributes[CarSettings::kAttributeCount] = {};
};

// The carousel has five panels but the list only two events, so the neighbours of the centre run
// past both ends and must still be filled with some event.
TEST_F(EventsScreenTest, TwoEventsFillEveryPanelWithWrappedEvents)
{
    CreateProfile(own);
    specs = {Event(u"Alpha"), Event(u"Beta")};
    Load(specs);
    // The same visit with a position inside the list and with -7: one failed check more.
    game->m_nEventsMenuIndex = 1;
    log->Clear();
    Push("EventsMenu");
    const int checks = log->Count(kLogTag, kFailedCheckText);
    Pop();
    // Set again after the Pop, because leaving the screen resets the remembered position.
    game->m_nEventsMenuIndex = -7;
    log->Clear();
    Push("EventsMenu");
    EXPECT_EQ(log->Count(kLogTag, kFailedCheckText), checks + 1);
    // -7 wraps to 1: Beta in the centre, Alpha and Beta around it.
    EXPECT_EQ(eventsMenu->GetCurrentEvent(), 1);
    EXPECT_EQ(game->m_nEventsMenuIndex, 1);
    // The active event is an index into the manager's events, not the position in the menu list,
    // hence the lookup by id.
    EXPECT_EQ(events.m_nActiveEvent, events.GetEventIndex(501));
    // With 1 in the centre, panel p stands for position p - 2. Wrapped by two, the positions -1,
    // 0, 1, 2, 3 become 1, 0, 1, 0, 1, which gives these names.
    const char* names[] = {"Beta", "Alpha", "Beta", "Alpha", "Beta"};
    // Only the positions 0 and 1 exist in the list. The other panels are filled but stay hidden.
    const bool shown[] = {false, true, true, false, false}; // positions -1, 0, 1, 2, 3
    for (int p = 1; p <= 5; ++p)
    {
        SCOPED_TRACE(p);
        EXPECT_EQ(PanelShown(p), shown[p - 1]);
        EXPECT_EQ(Panel(p, "txtTrackName"), names[p - 1]);
        EXPECT_EQ(Panel(p, "Screen1.txtNumberSecond"), "1");
    }
    EXPECT_EQ(Panel(3, "Screen2.txtDescription"), "Beta objective");
    EXPECT_EQ(Panel(3, "txtClass"), "Class C");
    EXPECT_TRUE(AtLabel(*eventsMenu, "EventFile_3.TypeIcon", "Cup"));
}

// The lines follow a fixed order of their own, not the order of the limits in the event, and at
// most three come back. A limit of -1 leaves that side open: a lower bound alone is written with
// ">", an upper bound alone with "<", and two equal bounds without a comparator.
TEST_F(EventsScreenTest, RestrictionLinesInTableOrderWithComparatorsAndConvertedValues)
{
    tools::EventArchiveSpec four = Event(u"Four");
    four.attributeLimits = {{kWeight, 1200, 1200}, {kDrive, 0, 0}};
    four.carLimits = {{kBrand, 2, 2}, {kCountry, 2, 2}};
    tools::EventArchiveSpec power = Event(u"Power");
    // Power is listed first here, yet the year line is expected before it.
    power.carLimits = {{kPower, -1, 300}, {kYear, 1980, -1}};
    tools::EventArchiveSpec bad = Event(u"Bad");
    bad.attributeLimits = {{kWeight, 1200, 1200}};
    specs = {four, power, bad};
    Load(specs);
    attributes[kDrive] = 0;
    attributes[kWeight] = 1200;

    // Drive, country and brand come before the weight, which is left out.
    std::vector<EventsMenu::RestrictionLine> lines = Lines(0, &own, attributes);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_STREQ(lines[0].icon, "FWD");
    EXPECT_EQ(lines[0].text, "[front]");
    EXPECT_STREQ(lines[1].icon, "Country");
    EXPECT_EQ(lines[1].text, "From Italy");
    EXPECT_STREQ(lines[2].icon, "Brand");
    EXPECT_EQ(lines[2].text, "[Make]");
    for (const auto& l : lines)
        EXPECT_TRUE(l.ok) << l.icon;

    lines = Lines(1, &own, attributes);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "Y>1980");
    EXPECT_TRUE(lines[0].ok);
    EXPECT_EQ(lines[1].text, "P<300hp");
    EXPECT_TRUE(lines[1].ok); // 250 hp
    own.m_nPower = 300;
    EXPECT_FALSE(Lines(1, &own, attributes)[1].ok); // "<" is exclusive
    own.m_nPower = -1;                              // not computed: the car record's power
    // With 120 in the record the car is under 300 again. Had -1 been compared directly the tick
    // would look the same, so this line only confirms the result.
    cars.m_cars[0].m_desc[kPower] = 120;
    EXPECT_TRUE(Lines(1, &own, attributes)[1].ok);

    // The profile carries the unit choice; its initial setting shows kilograms.
    CreateProfile(own);
    lines = Lines(2, &own, attributes);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "W1200kg");
    EXPECT_TRUE(lines[0].ok);
    // One unit above the limit of 1200 is enough to lose the tick, while 1200 itself kept it.
    attributes[kWeight] = 1201;
    EXPECT_FALSE(Lines(2, &own, attributes)[0].ok);
    // The other unit choices: pounds and kilowatts.
    profiles->GetProfileData()->m_nUnits = 2;
    EXPECT_EQ(Lines(2, &own, attributes)[0].text, "W2644lb");
    // 300 hp are about 223.7 kW, and the line shows the whole part.
    EXPECT_EQ(Lines(1, &own, attributes)[1].text, "P<223kW");

    // No active car: every tick crossed.
    for (int e = 0; e < 3; ++e)
        for (const auto& l : Lines(e, nullptr, nullptr))
            EXPECT_FALSE(l.ok) << e << " " << l.icon;
}

// The pack's texts are data, so they may hold placeholders that do not fit the arguments. A
// printf-style call with such a text would read arguments that were not passed; the lines must
// show the text unchanged instead.
TEST_F(EventsScreenTest, TextsFromThePackAreFormatsOnlyWithTheirArguments)
{
    // The weight text normally has a number in the middle and the drive text takes a string, so
    // neither of these matches its arguments.
    LoadTexts({{67673, u"%s%s%s%s"}, {67672, u"%d"}});
    tools::EventArchiveSpec e = Event(u"Odd");
    e.attributeLimits = {{kWeight, 1200, 1200}, {kDrive, 1, 1}};
    specs = {e};
    Load(specs);
    const std::vector<EventsMenu::RestrictionLine> lines = Lines(0, &own, attributes);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_STREQ(lines[0].icon, "RWD");
    EXPECT_EQ(lines[0].text, "%d");
    EXPECT_EQ(lines[1].text, "%s%s%s%s");
}

// The limits are ones the car fails, weight 2000 against 0 and brand 7 against 2. Ticks in spite
// of that can only come from the event's category.
TEST_F(EventsScreenTest, PilotContractsTickEverythingAndHideTheBar)
{
    CreateProfile(own);
    tools::EventArchiveSpec e = Event(u"Contract");
    e.descriptor[EventDesc::kCategory] = 2;
    e.attributeLimits = {{kWeight, 2000, 2000}};
    e.carLimits = {{kBrand, 7, 7}};
    specs = {e};
    Load(specs);
    for (const auto& l : Lines(0, &own, attributes))
        EXPECT_TRUE(l.ok) << l.icon;
    // Has to be set before the push, since the screen lists the events of this category when it
    // opens.
    game->m_nEventCategory = 2;
    Push("EventsMenu");
    EXPECT_FALSE(Visible(*eventsMenu, "EventFile_3.RestrictionIcons.btnRestrictionBar"));
    EXPECT_FALSE(Visible(*eventsMenu, "EventFile_3.txtRestrictionTitle"));
    EXPECT_FALSE(Visible(*eventsMenu, "btnPopupRally"));
    EXPECT_TRUE(AtLabel(*eventsMenu, "RequirementsPopup.AllCheckBox.Checkbox1", "Green"));
    EXPECT_TRUE(AtLabel(*eventsMenu, "RequirementsPopup.AllCheckBox.Checkbox2", "Green"));
    EXPECT_FALSE(Visible(*eventsMenu, "RequirementsPopup.AllTexts.Requirement3"));
}

// The grid is the player plus two opponents, so three ranks are expected and the rows 4 to 8 stay
// blank. An opponent whose car cannot be found keeps its rank but has neither name nor points.
TEST_F(EventsScreenTest, StandingsShowThePlayerAndTheKnownOpponents)
{
    CreateProfile(own);
    tools::EventArchiveSpec e = Event(u"Points", 2, 2);
    e.descriptor[EventDesc::kKind] = 1;
    specs = {e, Event(u"Bare", 0)};
    // Both events need this kind, the one shown with the "Champion" icon.
    specs[1].descriptor[EventDesc::kKind] = 1;
    Load(specs);
    Push("EventsMenu");
    EXPECT_EQ(Panel(3, "Screen3.txtRank1"), "1");
    EXPECT_NE(Panel(3, "Screen3.txtCarName1").find("Make Model"), std::string::npos);
    EXPECT_EQ(Panel(3, "Screen3.txtPoints1"), "0");
    EXPECT_NE(Panel(3, "Screen3.txtCarName2").find("Rival Racer"), std::string::npos);
    // The second opponent's car is not in the catalogue; rows past the grid are empty.
    EXPECT_EQ(Panel(3, "Screen3.txtRank3"), "3");
    EXPECT_EQ(Panel(3, "Screen3.txtCarName3"), "");
    EXPECT_EQ(Panel(3, "Screen3.txtPoints3"), "");
    for (int r = 4; r <= 8; ++r)
        EXPECT_EQ(Panel(3, ("Screen3.txtRank" + std::to_string(r)).c_str()), "") << r;
    // An event without races shows the player alone and never reads a race.
    EXPECT_EQ(Panel(4, "Screen3.txtRank1"), "1");
    EXPECT_EQ(Panel(4, "Screen3.txtRank2"), "");
    EXPECT_EQ(Panel(4, "Screen1.txtNumberSecond"), "0");
    EXPECT_TRUE(AtLabel(*eventsMenu, "EventFile_4.TypeIcon", "Champion"));
}

// Checks the clearing twice, first in memory and then in the save, because a reset that was not
// written would come back at the next load.
TEST_F(EventsScreenTest, ClearingReopensTheEventAndSavesIt)
{
    CreateProfile(own);
    specs = {Event(u"Raced", 2), Event(u"Fresh")};
    Load(specs);
    const int raced = events.GetEventIndex(500);
    events.m_events[static_cast<size_t>(raced)].m_nState = EVENT_STATE_SECOND;
    events.GetSubEventResult(raced, 1)->m_nResult = 11;
    Push("EventsMenu");
    EXPECT_TRUE(Visible(*eventsMenu, "btnClearEvent"));
    // The event "Fresh" has no result, so there is nothing to clear and the button goes away. The
    // next call returns to the raced event for the popup.
    eventsMenu->UpdateMenuIndex(-1);
    EXPECT_FALSE(Visible(*eventsMenu, "btnClearEvent"));
    eventsMenu->UpdateMenuIndex(+1);

    Pointer(200);
    ASSERT_TRUE(Send(*eventsMenu, "EventsClearPopup.btnYes", RenderFX::RELEASE));
    EXPECT_EQ(events.m_events[static_cast<size_t>(raced)].m_nState, EVENT_STATE_OPEN);
    EXPECT_EQ(events.GetSubEventResult(raced, 1)->m_nResult, 0);
    EXPECT_FALSE(Visible(*eventsMenu, "btnClearEvent"));

    // What the save holds: a fresh manager loading it finds the event cleared.
    events.m_events[static_cast<size_t>(raced)].m_nState = EVENT_STATE_FIRST;
    events.GetSubEventResult(raced, 1)->m_nResult = 12;
    // A second manager has to read the files, so the values cannot come from what the first one
    // holds in memory.
    ProfileManager fresh;
    g_pProfileManager = &fresh;
    ASSERT_EQ(fresh.Init(ProfileManager::kProfileSlots), 0);
    fresh.SetActiveProfileIndex(0);
    EXPECT_EQ(fresh.LoadActiveProfile(), 1);
    // The fixture's manager must be the global one again before the local one is destroyed at the
    // end of the test.
    g_pProfileManager = profiles.get();
    EXPECT_EQ(events.m_events[static_cast<size_t>(raced)].m_nState, EVENT_STATE_OPEN);
    EXPECT_EQ(events.GetSubEventResult(raced, 1)->m_nResult, 0);
}

TEST_F(EventsScreenTest, DraggingOneClipWidthShowsTheNextEvent)
{
    CreateProfile(own);
    specs = {Event(u"Alpha"), Event(u"Beta"), Event(u"Gamma")};
    Load(specs);
    Push("EventsMenu");
    // "btnDrag" is as wide as the stage: 480 px are 30 frames.
    Pointer(470);
    ASSERT_TRUE(Send(*eventsMenu, "Files.btnDrag", RenderFX::PRESS));
    // From 470 to 0 are 470 px to the left, 470 * 30 / 480 or about 29.4 frames, which takes the
    // frame from 29 down to the end at 0. The repeated 0 is one more drag step without any
    // distance.
    for (int x : {300, 100, 0, 0})
    {
        Pointer(x);
        Send(*eventsMenu, "Files.btnDrag", RenderFX::DRAG);
    }
    EXPECT_EQ(eventsMenu->GetCurrentEvent(), 1);
    EXPECT_EQ(Panel(3, "txtTrackName"), "Beta");
    // The gesture was a drag, so the release that ends it must not count as a click.
    EXPECT_TRUE(eventsMenu->IsSkippingClick());
    Lift();
    Send(*eventsMenu, "Files.btnDrag", RenderFX::RELEASE);
    // Ten updates of 100 ms are about 30 ticks, enough to bring the carousel to rest from wherever
    // the drag left it. The event must then still be 1, so settling has not changed it a second
    // time.
    game->m_nFrameTime = 100;
    for (int i = 0; i < 10; ++i)
        eventsMenu->Update();
    EXPECT_EQ(eventsMenu->GetCarousel().position, 29);
    EXPECT_EQ(Frame(*eventsMenu, "Files"), 29);
    EXPECT_EQ(eventsMenu->GetCurrentEvent(), 1);
}

// Separates two ways of losing the top place: being covered by another screen, which keeps the
// remembered position and the active event, and being popped, which resets them to 0 and -1.
TEST_F(EventsScreenTest, HideForgetsThePositionAndAScreenAboveKeepsIt)
{
    CreateProfile(own);
    specs = {Event(u"Alpha"), Event(u"Beta")};
    Load(specs);
    Push("EventsMenu");
    // With two events a step of -1 goes from 0 to 1.
    eventsMenu->UpdateMenuIndex(-1);
    EXPECT_EQ(game->m_nEventsMenuIndex, 1);
    // Going on (a screen pushed over it) keeps both values.
    Push("TrackSelectionMenu");
    EXPECT_EQ(game->m_nEventsMenuIndex, 1);
    EXPECT_EQ(events.m_nActiveEvent, events.GetEventIndex(501));
    Pop();
    EXPECT_EQ(eventsMenu->GetCurrentEvent(), 1);
    // A second focus replaces the list (the sanitizer sees a leak).
    const int* first = eventsMenu->GetEventList();
    ASSERT_NE(first, nullptr);
    eventsMenu->GotFocus();
    EXPECT_EQ(eventsMenu->GetEventCount(), 2);
    Pop();
    EXPECT_EQ(game->m_nEventsMenuIndex, 0);
    EXPECT_EQ(events.m_nActiveEvent, -1);
}

// The event asks for class C, class 0 in the catalogue, and the car is of class 1. The button
// stays visible beside the "not met" mark, so the refusal has to happen in the handling of the
// press, which skips the click and leaves the first requirement red.
TEST_F(EventsScreenTest, TheSubEventsPressIsRefusedForACarThatMayNotEnter)
{
    CarSetup classB;
    classB.m_nCarIndex = 1; // class 1: not a class-C car
    CreateProfile(classB);
    specs = {Event(u"Alpha")};
    Load(specs);
    Push("EventsMenu");
    EXPECT_TRUE(Visible(*eventsMenu, "btnSeeSubEvents"));
    EXPECT_TRUE(Visible(*eventsMenu, "btnReqNotMet"));
    Pointer(400);
    ASSERT_TRUE(Send(*eventsMenu, "btnSeeSubEvents", RenderFX::PRESS));
    EXPECT_TRUE(eventsMenu->IsSkippingClick());
    EXPECT_TRUE(AtLabel(*eventsMenu, "RequirementsPopup.AllCheckBox.Checkbox1", "Red"));
}

} // namespace
} // namespace quickracetest
