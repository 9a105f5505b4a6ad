/*
 * Checks how touches and keys travel from the host's calls to the game. Touch events are appended
 * to a queue, and ProcessMouseEventQueue then updates the table of active touches and calls the
 * current state, which writes a line to the journal for each call. Key presses and releases
 * collect in a pad until its update turns them into masks, which the pad manager copies along with
 * the accelerometer. The touch queue and table are static and the pad manager is a singleton, so
 * the fixtures reset them around each test.
 */
#include "Touchscreen/CKeyQueue.h"
#include "Touchscreen/CTouchScreen.h"
#include "Touchscreen/GamePad.h"
#include "Touchscreen/GamePadManager.h"
#include "app/AppLog.h"
#include "app/AppShell.h"
#include "game/Game.h"
#include "support/GameFixture.h"

#include <gmock/gmock.h>

#include <string>
#include <thread>
#include <vector>

using ::testing::ElementsAre;
using testsupport::GameFixture;

namespace
{

constexpr int kPress = CTouchScreen::kEventPress;
constexpr int kMove = CTouchScreen::kEventMove;
constexpr int kRelease = CTouchScreen::kEventRelease;
constexpr int kCancel = CTouchScreen::kEventCancel;

// A started Game with one recording state "S" on the stack, on an 800 x 480 screen.
class TouchTest : public GameFixture
{
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        CTouchScreen::Reset();
        StartGame();
        game->PushState(NewState("S"));
        OS_SCREEN_W = 800;
        OS_SCREEN_H = 480;
        game->m_nOrientation = 1;
        game->m_nTouched = 0;
        // Cleared last, because pushing the state records lines of its own and the tests compare
        // the whole journal.
        journal.clear();
    }
    void TearDown() override
    {
        // The queue and the table are static, so a touch left down here would still be active in
        // the next test.
        CTouchScreen::Reset();
        GameFixture::TearDown();
    }

    // Appends the whole batch before one processing call, so the s_tMouse values read afterwards
    // are those of the last event handled.
    static void Dispatch(std::initializer_list<MouseEvent> events)
    {
        for (const MouseEvent& e : events)
            CTouchScreen::AddMouseEventToQueue(e.type, e.x, e.y, e.pointerId);
        CTouchScreen::ProcessMouseEventQueue();
    }
};

TEST_F(TouchTest, EventsReachTheStateInQueueOrderWithTheirMovement)
{
    Dispatch({{kPress, 100, 50, 4}, {kMove, 110, 45, 4}, {kMove, 130, 40, 4}});
    // The plain deltas cover the last move alone, 110 to 130 and 45 to 40. The totals count from
    // the press: 130 - 100 = 30 and 40 - 50 = -10.
    EXPECT_EQ(CTouchScreen::s_tMouseDX, 20);
    EXPECT_EQ(CTouchScreen::s_tMouseDY, -5);
    EXPECT_EQ(CTouchScreen::s_tMouseTotalDX, 30);
    EXPECT_EQ(CTouchScreen::s_tMouseTotalDY, -10);
    // A second press of an active pointer is a move.
    Dispatch({{kPress, 131, 40, 4}, {kRelease, 132, 41, 4}});
    EXPECT_THAT(journal, ElementsAre("S: Down 100,50", "S: Drag 110,45", "S: Drag 130,40", "S: Drag 131,40",
                                     "S: Up 132,41"));
    EXPECT_EQ(CTouchScreen::s_mouseCount, 0);
    EXPECT_EQ(CTouchScreen::QueuedEventCount(), 0);
    // m_nTouched stays 0 through a press and becomes 2 when a touch is released.
    EXPECT_EQ(game->m_nTouched, 2);
}

// Orientations 2 and 3 turn the picture half round, so a point is subtracted from the screen size:
// 800 - 10 = 790 and 480 - 20 = 460.
TEST_F(TouchTest, ReversedOrientationsMirrorThePoint)
{
    struct Case
    {
        int orientation;
        const char* expected;
    };
    for (const Case& c : {Case{1, "S: Down 10,20"}, Case{0, "S: Down 10,20"}, Case{2, "S: Down 790,460"},
                          Case{3, "S: Down 790,460"}})
    {
        SCOPED_TRACE(c.orientation);
        // Pointer 0 is still down from the previous case. Without the reset its next press would
        // count as a move and record a Drag.
        CTouchScreen::Reset();
        journal.clear();
        game->m_nOrientation = c.orientation;
        Dispatch({{kPress, 10, 20, 0}});
        EXPECT_THAT(journal, ElementsAre(c.expected));
        // The table holds the mirrored point as well, not the one the host reported.
        EXPECT_EQ(CTouchScreen::GetActiveTouch(0)->x, c.orientation >= 2 ? 790 : 10);
    }
}

TEST_F(TouchTest, TheFiftyFirstEventIsDroppedAndLogged)
{
    // Fills the queue exactly, which logs nothing yet. Pointer 1 was never pressed, so these moves
    // add no touch to the table either.
    for (int i = 0; i < CTouchScreen::kQueueSize; ++i)
        CTouchScreen::AddMouseEventToQueue(kMove, i, i, 1);
    EXPECT_FALSE(log->Contains(kLogTag, "TouchPtr="));
    CTouchScreen::AddMouseEventToQueue(kPress, 5, 6, 7);
    EXPECT_EQ(CTouchScreen::QueuedEventCount(), CTouchScreen::kQueueSize);
    EXPECT_EQ(log->Count(kLogTag, "type = 0, x = 5, y = 6, TouchPtr=7"), 1);
    CTouchScreen::ProcessMouseEventQueue();
    EXPECT_EQ(CTouchScreen::s_mouseCount, 0); // the dropped press never arrives
}

TEST_F(TouchTest, AReleaseOfAnInactivePointerChangesNoInput)
{
    Dispatch({{kRelease, 1, 1, 3}}); // nothing active at all
    Dispatch({{kPress, 10, 10, 1}});
    journal.clear();
    Dispatch({{kRelease, 50, 60, 9}, {kCancel, 50, 60, 8}});
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(game->m_nTouched, 0);
    // The ignored events leave no current touch, but s_tMouseX still has the 10 of the press, not
    // their 50.
    EXPECT_EQ(CTouchScreen::s_tCrtMouse, -1);
    EXPECT_EQ(CTouchScreen::s_tMouseX, 10);
    EXPECT_EQ(CTouchScreen::s_mouseCount, 1);
    // A cancel of the active pointer is a release off the screen.
    Dispatch({{kCancel, 50, 60, 1}});
    EXPECT_THAT(journal, ElementsAre("S: Up -100,-100"));
    EXPECT_EQ(game->m_nTouched, 2);
}

TEST_F(TouchTest, TheThirtyFirstTouchIsRefused)
{
    // The loop runs to kMaxTouches inclusive, one press more than the table holds. The last one
    // gets no index and the state hears nothing of it.
    for (int id = 0; id <= CTouchScreen::kMaxTouches; ++id)
        Dispatch({{kPress, id, id, id}});
    EXPECT_EQ(CTouchScreen::s_mouseCount, CTouchScreen::kMaxTouches);
    EXPECT_EQ(CTouchScreen::GetTouchIndex(CTouchScreen::kMaxTouches), -1);
    EXPECT_EQ(journal.size(), static_cast<size_t>(CTouchScreen::kMaxTouches)); // no press without a release
    EXPECT_EQ(CTouchScreen::GetActiveTouch(CTouchScreen::kMaxTouches), nullptr);
    // Removing one moves the later touches down.
    EXPECT_EQ(CTouchScreen::RemoveTouch(5), 5);
    // RemoveTouch takes a pointer id and returns the index it had, here 5 for both. GetActiveTouch
    // takes an index, so index 5 now gives pointer 6. An index kept across a removal may therefore
    // name another touch.
    EXPECT_EQ(CTouchScreen::GetActiveTouch(5)->pointerId, 6);
    // Pointer 5 is already gone, so the answer is -1 and pointer 6, which now sits at index 5, is
    // not removed.
    EXPECT_EQ(CTouchScreen::RemoveTouch(5), -1);
}

TEST_F(TouchTest, AllTouchUpReleasesEveryTouchEvenWithANearlyFullQueue)
{
    Dispatch({{kPress, 1, 1, 1}, {kPress, 2, 2, 2}, {kPress, 3, 3, 3}, {kPress, 4, 4, 4}, {kPress, 5, 5, 5}});
    // 48 queued moves leave two free places, fewer than the five releases that are needed.
    for (int i = 0; i < CTouchScreen::kQueueSize - 2; ++i)
        CTouchScreen::AddMouseEventToQueue(kMove, 1, 10 + i, 1);
    journal.clear();
    CTouchScreen::ProcessAllTouchUp();
    // All 48 moves arrive first, then the five releases, 53 lines in all. None of them may be lost
    // to a full queue, so the log has no line of a dropped event.
    ASSERT_EQ(journal.size(), static_cast<size_t>(CTouchScreen::kQueueSize - 2 + 5));
    EXPECT_EQ(journal.front(), "S: Drag 1,10");
    EXPECT_THAT(std::vector<std::string>(journal.end() - 5, journal.end()),
                ElementsAre("S: Up -100,-100", "S: Up -100,-100", "S: Up -100,-100", "S: Up -100,-100",
                            "S: Up -100,-100"));
    EXPECT_EQ(CTouchScreen::s_mouseCount, 0);
    EXPECT_EQ(CTouchScreen::QueuedEventCount(), 0);
    EXPECT_FALSE(log->Contains(kLogTag, "TouchPtr="));
}

// Pointer 1 is down, so its queued move arrives as a release off the screen. The queued press of
// pointer 2 becomes a release too, but that pointer was never down, so it is ignored and one Up
// line remains.
TEST_F(TouchTest, InvalidationTurnsQueuedEventsIntoReleases)
{
    Dispatch({{kPress, 10, 10, 1}});
    journal.clear();
    CTouchScreen::AddMouseEventToQueue(kMove, 20, 20, 1);
    CTouchScreen::AddMouseEventToQueue(kPress, 30, 30, 2);
    CTouchScreen::InvalidateAllTouch();
    CTouchScreen::ProcessMouseEventQueue();
    EXPECT_THAT(journal, ElementsAre("S: Up -100,-100"));
    EXPECT_EQ(CTouchScreen::s_mouseCount, 0);
}

TEST_F(TouchTest, EventsAppendedFromAnotherThreadAreAllDelivered)
{
    // Twenty pointers also stay below the table's limit, so no press is refused even if every one
    // is handled before its release.
    constexpr int kPairs = 20; // 40 events: never more than the queue holds
    std::thread input(
        []
        {
            for (int id = 0; id < kPairs; ++id)
            {
                CTouchScreen::AddMouseEventToQueue(kPress, id, id, id);
                CTouchScreen::AddMouseEventToQueue(kRelease, id, id, id);
            }
        });
    int ups = 0;
    int downs = 0;
    // The journal is written inside ProcessMouseEventQueue, on this thread, so it can be read and
    // cleared here while the other thread only appends. A line that is not an Up counts as a Down,
    // so a stray Drag would spoil the total.
    auto drain = [&]
    {
        CTouchScreen::ProcessMouseEventQueue();
        for (const std::string& line : journal)
            (line.rfind("S: Up", 0) == 0 ? ups : downs) += 1;
        journal.clear();
    };
    // Deliveries while the other thread appends, then, with every event
    // appended, a bounded number more: each one empties the queue.
    for (int i = 0; i < 50; ++i)
    {
        drain();
        std::this_thread::yield();
    }
    // The final drains come after the join, when nothing more can be appended.
    input.join();
    for (int i = 0; i < 2; ++i)
        drain();
    EXPECT_EQ(ups, kPairs);
    EXPECT_EQ(downs, kPairs);
    EXPECT_EQ(CTouchScreen::QueuedEventCount(), 0);
    EXPECT_EQ(CTouchScreen::s_mouseCount, 0);
}

TEST_F(TouchTest, WithoutAStateOnlyTheTableChanges)
{
    game->ClearStateStack();
    journal.clear();
    Dispatch({{kPress, 10, 10, 1}, {kMove, 12, 10, 1}});
    EXPECT_TRUE(journal.empty());
    // The move still updates the table, from 10 to 12, though no state is there to hear of it.
    EXPECT_EQ(CTouchScreen::GetActiveTouch(0)->x, 12);
}

// Pad masks after each update, for the presses and releases made before it.
TEST(GamePadTest, MasksOverPressHoldAndRelease)
{
    constexpr uint32_t A = PAD_KEY_ACCELERATE;
    constexpr uint32_t B = PAD_KEY_BRAKE;
    // What goes into one update and the masks expected after it. The rows run in order on one pad,
    // so each starts from the keys the row before left held.
    struct Frame
    {
        uint32_t press;
        uint32_t release;
        uint32_t pressed;
        uint32_t held;
    };
    const Frame frames[] = {
        {A, 0, A, A},                   // pressed in the frame it goes down
        {0, 0, 0, A},                   // then only held
        {A, 0, 0, A},                   // pressing a held key again is no new press
        {B, 0, B, A | B}, {0, A, 0, B}, // release
        {0, B, 0, 0},     {A, A, A, A}, // a tap between two updates is held for one frame
        {0, 0, 0, 0},                   // and released in the next
        {B, B, B, B},     {0, 0, 0, 0},
    };
    GamePad pad;
    int n = 0;
    for (const Frame& f : frames)
    {
        SCOPED_TRACE(n++);
        // The press goes in before the release, so a row with the same key in both is a tap. The
        // pad puts that release off by one update; otherwise a short tap would never show up in
        // the masks.
        pad.KeyboardKeyPressed(f.press);
        pad.KeyboardKeyReleased(f.release);
        pad.KeyboardUpdateKeys();
        pad.Update();
        EXPECT_EQ(pad.GetKeysPressed(), f.pressed);
        EXPECT_EQ(pad.GetKeys(), f.held);
        // This mask stays 0 in every row, also in those where a key goes up.
        EXPECT_EQ(pad.GetKeysReleased(), 0u);
    }
    pad.KeyboardKeyPressed(A);
    pad.KeyboardKeyReleased(A);
    pad.KeyboardKeyReleasedReset(A);
    pad.KeyboardUpdateKeys();
    EXPECT_EQ(pad.GetKeys(), A); // the release was taken back
    // Clears both masks at once, without waiting for an update.
    pad.ResetKeyPad();
    EXPECT_EQ(pad.GetKeys() | pad.GetKeysPressed(), 0u);
}

// Each test starts with a new pad manager, so keys held in one cannot show up in the next. The
// accelerometer values are globals and have to be zeroed apart from it.
class PadManagerTest : public ::testing::Test
{
protected:
    void SetUp() override { GamePadManager::DestroyInstance(); }
    void TearDown() override
    {
        GamePadManager::DestroyInstance();
        mAccelerometerX = mAccelerometerY = mAccelerometerZ = 0.f;
    }
};

TEST_F(PadManagerTest, UpdateCopiesThePadAndTheAccelerometer)
{
    GamePadManager* m = GamePadManager::GetInstance();
    // Asking for pad 1 gives null, so a caller must check the pointer for an index other than 0.
    EXPECT_EQ(m->GetGamePad(1), nullptr);
    mAccelerometerX = 0.5f;
    mAccelerometerY = -1.f;
    mAccelerometerZ = 9.5f;
    m->GetGamePad(0)->KeyboardKeyPressed(PAD_KEY_GEAR_UP);
    m->Update();
    EXPECT_EQ(m->GetKeysPressed(), PAD_KEY_GEAR_UP);
    EXPECT_EQ(m->GetKeys(), PAD_KEY_GEAR_UP);
    EXPECT_FLOAT_EQ(m->GetAccelerometerX(), 0.5f);
    EXPECT_FLOAT_EQ(m->GetAccelerometerY(), -1.f);
    EXPECT_FLOAT_EQ(m->GetAccelerometerZ(), 9.5f);
    // Drops the key at once. The update after it does not bring the key back, though no release
    // was ever sent.
    m->ResetKeys();
    EXPECT_EQ(m->GetKeys(), 0u);
    m->Update();
    EXPECT_EQ(m->GetKeys(), 0u);
}

TEST_F(PadManagerTest, AQueuedKeyIsHeldForOneFrame)
{
    GamePadManager* m = GamePadManager::GetInstance();
    CKeyQueue keys;
    // The key is added after the frame's pad update, so the next frame is the first to see it. The
    // loop then reads K once and 0 in the two frames after it.
    constexpr uint32_t K = PAD_KEY_CAMERA_NEXT;
    // Frame loop: pad update at the start, key queue update at the end.
    m->Update();
    keys.AddKeyToQueue(static_cast<int>(K));
    // The queue's own mask shows the key as soon as it is added and is empty again after
    // UpdateKeys, before the pad has reported it.
    EXPECT_EQ(keys.GetKeyPressedMask(), K);
    keys.UpdateKeys();
    EXPECT_EQ(keys.GetKeyPressedMask(), 0u);
    std::vector<uint32_t> held;
    std::vector<uint32_t> pressed;
    for (int frame = 0; frame < 3; ++frame)
    {
        m->Update();
        held.push_back(m->GetKeys());
        pressed.push_back(m->GetKeysPressed());
        keys.UpdateKeys();
    }
    EXPECT_THAT(held, ElementsAre(K, 0u, 0u));
    EXPECT_THAT(pressed, ElementsAre(K, 0u, 0u));
}

TEST_F(PadManagerTest, AFullKeyRingDropsTheKey)
{
    GamePadManager* m = GamePadManager::GetInstance();
    CKeyQueue keys;
    // All the ring's places take the same key, so the pad mask is just 1. A key added beyond them
    // would show as an extra bit.
    for (int i = 0; i < CKeyQueue::kRingSize; ++i)
        keys.AddKeyToQueue(1);
    keys.AddKeyToQueue(PAD_KEY_GEAR_DOWN); // dropped: never pressed on the pad
    m->Update();
    EXPECT_EQ(m->GetKeys(), 1u);
    keys.UpdateKeys();
    keys.UpdateKeys(); // releases the fifty keys
    m->Update();
    EXPECT_EQ(m->GetKeys(), 0u);
}

} // namespace
