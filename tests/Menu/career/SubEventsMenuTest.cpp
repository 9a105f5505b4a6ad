// The sub-events screen: the opening sub-event, the panels around it, the
// carousel's re-centring and click swallowing, and the race set-up its start
// button writes, on the demo front end's clips.
#include "CareerScreensFixture.h"

#include "career/EventManager.h"
#include "game/Game.h"

#include <gtest/gtest.h>

#include <string>

namespace careerscreenstest
{
namespace
{

class SubEventsTest : public CareerScreensTest
{
protected:
    // One event of that many races, made the active event as the events screen does.
    void ActiveEvent(int races)
    {
        ProfileWithCar();
        Load({Event(u"Cup", races, 4, 2)});
        events.m_nActiveEvent = 0;
    }
    bool PanelShown(int n) { return Visible(*subEvents, ("Files.EventFile_" + std::to_string(n)).c_str()); }
    std::string Panel(int n, const char* path)
    {
        return Text(*subEvents, ("EventFile_" + std::to_string(n) + "." + path).c_str());
    }
    void Result(int sub, int result) { events.GetSubEventResult(0, sub)->m_nResult = result; }
    // One drag sample of the carousel at x (a press first when press is set).
    void DragTo(int x)
    {
        Pointer(x);
        Send(*subEvents, "Files.btnDrag", RenderFX::DRAG);
    }
    void PressAt(int x)
    {
        Pointer(x);
        Send(*subEvents, "Files.btnDrag", RenderFX::PRESS);
    }
};

TEST_F(SubEventsTest, OpensOnTheFirstSubEventBelowThePodium)
{
    ActiveEvent(4);
    struct Case
    {
        int results[4];
        int opening;
    };
    const Case cases[] = {
        {{0, 0, 0, 0}, 0}, {{12, 10, 9, 0}, 2}, {{12, 11, 10, 12}, 0}, {{12, 12, 12, 3}, 3}};
    for (const Case& c : cases)
    {
        for (int s = 0; s < 4; ++s)
            Result(s, c.results[s]);
        Push("SubEventsMenu");
        EXPECT_EQ(subEvents->GetCurrent(), c.opening);
        EXPECT_EQ(Panel(3, "txtCurrentNumber"), std::to_string(c.opening + 1));
        EXPECT_EQ(Frame(*subEvents, "EventFile_3.PositionPrize"), c.results[c.opening]);
        Pop();
    }
}

TEST_F(SubEventsTest, PanelsShowOnlyTheRealNeighbours)
{
    struct Case
    {
        int races;
        bool shown[5];
    };
    const Case cases[] = {{1, {false, false, true, false, false}},
                          {2, {false, false, true, true, false}},
                          {5, {false, false, true, true, true}}};
    ProfileWithCar();
    Load({Event(u"One", 1, 4, 2), Event(u"Two", 2, 4, 2), Event(u"Five", 5, 4, 2)});
    for (int i = 0; i < 3; ++i)
    {
        const Case& c = cases[i];
        SCOPED_TRACE(c.races);
        events.m_nActiveEvent = events.GetEventIndex(500 + i);
        Push("SubEventsMenu");
        EXPECT_EQ(subEvents->GetCount(), c.races);
        for (int n = 1; n <= 5; ++n)
            EXPECT_EQ(PanelShown(n), c.shown[n - 1]) << n;
        EXPECT_EQ(Panel(3, "txtTrackName"), "Ring");
        EXPECT_EQ(Panel(3, "txtLaps"), "Laps 4");
        EXPECT_EQ(Panel(3, "txtRacers"), "Racers 2");
        EXPECT_EQ(Panel(3, "txtClass"), "Class C");
        EXPECT_EQ(Panel(3, "txtTotalNumber"), std::to_string(c.races));
        EXPECT_TRUE(AtLabel(*subEvents, "EventFile_3.RaceType", "Normal"));
        EXPECT_TRUE(AtLabel(*subEvents, "EventFile_3.Weather", "Sunny"));
        // With one sub-event a drag cannot move the carousel.
        if (c.races == 1)
        {
            PressAt(100);
            DragTo(400);
            EXPECT_EQ(subEvents->GetCarousel().position, 29);
        }
        Pop();
    }
}

TEST_F(SubEventsTest, OneDragSampleAcrossTheRestChangesTheCurrentSubEventWithoutAJump)
{
    ActiveEvent(5);
    Result(0, 12);
    Result(1, 12); // the screen opens on the third
    Push("SubEventsMenu");
    ASSERT_EQ(subEvents->GetCurrent(), 2);
    // "btnDrag" is as wide as the stage: 480 px are 30 positions; right raises.
    PressAt(300);
    DragTo(400); // 29 + 6
    ASSERT_EQ(subEvents->GetCarousel().position, 35);
    DragTo(150); // 35 -> 20 in one sample
    EXPECT_EQ(subEvents->GetCurrent(), 3);
    EXPECT_EQ(subEvents->GetCarousel().position, 49);
    EXPECT_EQ(Panel(3, "txtCurrentNumber"), "4");

    Pop();
    Push("SubEventsMenu");
    ASSERT_EQ(subEvents->GetCurrent(), 2);
    PressAt(300);
    DragTo(150); // 29 -> 20: at rest nothing is re-centred
    ASSERT_EQ(subEvents->GetCurrent(), 2);
    DragTo(400); // 20 -> 35
    EXPECT_EQ(subEvents->GetCurrent(), 1);
    EXPECT_EQ(subEvents->GetCarousel().position, 6);
}

TEST_F(SubEventsTest, StartIsSwallowedWhileMovingAndAShortDragIsNoClick)
{
    ActiveEvent(3);
    Push("SubEventsMenu");
    // A drag of 3 pixels over a panel's button: its release is refused.
    Pointer(200);
    ASSERT_TRUE(Send(*subEvents, "Files.EventFile_4.btnChange", RenderFX::PRESS));
    Pointer(197);
    Send(*subEvents, "Files.EventFile_4.btnChange", RenderFX::DRAG);
    Lift();
    EXPECT_FALSE(Send(*subEvents, "Files.EventFile_4.btnChange", RenderFX::RELEASE));
    // Two pixels are still a click.
    Pointer(200);
    Send(*subEvents, "Files.EventFile_4.btnChange", RenderFX::PRESS);
    Pointer(202);
    Send(*subEvents, "Files.EventFile_4.btnChange", RenderFX::DRAG);
    Lift();
    EXPECT_TRUE(Send(*subEvents, "Files.EventFile_4.btnChange", RenderFX::RELEASE));

    // Thrown towards the next one: while "Files" is away from rest, "btnStart" does nothing.
    PressAt(300);
    DragTo(200);
    Lift();
    Send(*subEvents, "Files.btnDrag", RenderFX::RELEASE);
    game->m_nFrameTime = 34;
    subEvents->Update();
    ASSERT_NE(Frame(*subEvents, "Files"), 29);
    Pointer(350);
    Send(*subEvents, "btnStart", RenderFX::PRESS);
    Lift();
    EXPECT_FALSE(Send(*subEvents, "btnStart", RenderFX::RELEASE));
    EXPECT_EQ(events.m_nActiveSubEvent, -1);
}

TEST_F(SubEventsTest, StartSetsTheCurrentSubEventsRaceUp)
{
    ActiveEvent(3);
    Result(0, 11);
    game->m_nTrackIndex = otherTrack;
    game->m_nLaps = 9;
    game->m_nOpponents = 9;
    Push("SubEventsMenu");
    ASSERT_EQ(subEvents->GetCurrent(), 1);
    Pointer(350);
    Send(*subEvents, "btnStart", RenderFX::PRESS);
    Lift();
    ASSERT_TRUE(Send(*subEvents, "btnStart", RenderFX::RELEASE));
    EXPECT_EQ(events.m_nActiveSubEvent, 1);
    EXPECT_EQ(game->m_nTrackIndex, track);
    EXPECT_EQ(game->m_nLaps, 4);
    EXPECT_EQ(game->m_nOpponents, 2);
    // Hidden (backing out), the screen opens on the first not on the podium again.
    subEvents->Hide();
    EXPECT_EQ(subEvents->GetCurrent(), 0);
}

TEST_F(SubEventsTest, WithoutAnActiveEventNothingIsShownOrStarted)
{
    ProfileWithCar();
    const tools::EventArchiveSpec cup = Event(u"Cup", 2);
    tools::EventArchiveSpec tests = Event(u"Tests", 1);
    tests.subEvents[0].ints[SubEventDesc::kMissionId] = 77;
    Load({cup, tests});
    events.m_nActiveEvent = -1;
    Push("SubEventsMenu");
    EXPECT_EQ(subEvents->GetCount(), 0);
    EXPECT_FALSE(Visible(*subEvents, "Files"));
    Pointer(350);
    Send(*subEvents, "btnStart", RenderFX::PRESS);
    Lift();
    Send(*subEvents, "btnStart", RenderFX::RELEASE);
    EXPECT_EQ(events.m_nActiveSubEvent, -1);
    Pop();
    // A mission sub-event whose test is not in the catalogue shows no name and reads nothing past it.
    events.m_nActiveEvent = events.GetEventIndex(501);
    Push("SubEventsMenu");
    EXPECT_EQ(Panel(3, "txtTrackName"), "");
    EXPECT_EQ(Panel(3, "txtLaps"), "");
}

} // namespace
} // namespace careerscreenstest
