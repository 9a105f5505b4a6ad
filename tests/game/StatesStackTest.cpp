#include "Touchscreen/CTouchScreen.h"
#include "game/Game.h"
#include "support/GameFixture.h"

#include <functional>

#include <gmock/gmock.h>

using testsupport::GameFixture;
using testsupport::RecordingState;
using ::testing::ElementsAre;

namespace
{

class StatesStackTest : public GameFixture
{
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        StartGame();
    }
};

TEST_F(StatesStackTest, PushCallsCreateAndPopResumesTheStateBelow)
{
    game->PushState(NewState("A"));
    game->PushState(NewState("B"));
    EXPECT_EQ(game->StateCount(), 2);
    EXPECT_NE(game->ParentState(), nullptr);
    journal.clear();

    game->PopState();
    EXPECT_THAT(journal, ElementsAre("B: Release", "B: delete", "A: Resume"));
    EXPECT_EQ(game->ParentState(), nullptr); // one state left
}

TEST_F(StatesStackTest, ChangeReplacesTheTopWithoutResumingBelow)
{
    game->PushState(NewState("A"));
    game->PushState(NewState("B"));
    journal.clear();
    game->ChangeState(NewState("C"));
    EXPECT_THAT(journal, ElementsAre("B: Release", "B: delete", "C: Create"));
    EXPECT_EQ(game->StateCount(), 2);
}

TEST_F(StatesStackTest, ChangeOnAnEmptyStackPushes)
{
    EXPECT_EQ(game->ChangeState(NewState("A")), 0);
    EXPECT_EQ(game->StateCount(), 1);
    EXPECT_FALSE(log->Contains("CORVANE", "Soooooooooooooooooooooooooooo"));
}

TEST_F(StatesStackTest, PushingNullClearsTheStackAndPushesTheErrorState)
{
    for (const char* n : {"A", "B", "C"})
        game->PushState(NewState(n));
    journal.clear();
    game->PushState(nullptr);
    EXPECT_THAT(journal, ElementsAre("C: Release", "C: delete", "B: Resume", "B: Release", "B: delete",
                                     "A: Resume", "A: Release", "A: delete"));
    EXPECT_EQ(game->StateCount(), 1);
    EXPECT_EQ(game->CurrentState(), game->m_pErrorState);
    // Popping the error state never deletes it.
    game->PopState();
    EXPECT_EQ(game->StateCount(), 0);
    EXPECT_NE(game->m_pErrorState, nullptr);
}

TEST_F(StatesStackTest, AFullStackRefusesAndDeletesTheState)
{
    for (int i = 0; i < kStateStackSize; ++i)
        ASSERT_EQ(game->PushState(NewState("S" + std::to_string(i))), 0);
    journal.clear();
    EXPECT_EQ(game->PushState(NewState("extra")), -1);
    EXPECT_THAT(journal, ElementsAre("extra: delete"));
    EXPECT_EQ(game->StateCount(), kStateStackSize);
    EXPECT_TRUE(log->Contains("CORVANE", "Soooooooooooooooooooooooooooo"));
}

TEST_F(StatesStackTest, PoppingAnEmptyStackChangesNothing)
{
    game->PopState();
    EXPECT_EQ(game->StateCount(), 0);
    EXPECT_TRUE(log->Contains("CORVANE", "Soooooooooooooooooooooooooooo"));
}

TEST_F(StatesStackTest, NobodyIsResumedWhileShuttingDown)
{
    game->PushState(NewState("A"));
    game->PushState(NewState("B"));
    journal.clear();
    game->m_bShuttingDown = 1;
    game->ClearStateStack();
    EXPECT_THAT(journal, ElementsAre("B: Release", "B: delete", "A: Release", "A: delete"));
}

TEST_F(StatesStackTest, AStateThatPopsItselfIsDeletedAfterItsUpdateReturns)
{
    RecordingState* a = NewState("A");
    RecordingState* b = NewState("B");
    game->PushState(a);
    game->PushState(b);
    bool aliveAfterPop = false;
    b->onUpdate = [&] {
        game->PopState();
        aliveAfterPop = true;
        journal.push_back("B still running");
    };
    journal.clear();
    game->TimerCallback();
    EXPECT_TRUE(aliveAfterPop);
    EXPECT_THAT(journal, ElementsAre("B: Update 16", "B: Release", "A: Resume", "B still running", "B: delete"));
    EXPECT_EQ(game->CurrentState(), a);
}


TEST_F(StatesStackTest, EveryChangeOfTheTopLeavesNoPressedPointer)
{
    struct Case
    {
        const char* what;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"push", [&] { game->PushState(NewState("B")); }},
        {"pop", [&] { game->PopState(); }},
        {"change", [&] { game->ChangeState(NewState("B")); }},
        {"clear and push", [&] { game->ClearStateStack(); game->PushState(NewState("B")); }},
    };
    for (const Case& c : cases)
    {
        CTouchScreen::Reset();
        game->ClearStateStack();
        game->PushState(NewState("Below"));
        game->PushState(NewState("A"));
        // Three fingers down that never lift.
        for (int pointer = 0; pointer < 3; ++pointer)
            CTouchScreen::AddMouseEventToQueue(CTouchScreen::kEventPress, 100 + pointer, 50, pointer);
        CTouchScreen::ProcessMouseEventQueue();
        ASSERT_EQ(CTouchScreen::s_mouseCount, 3) << c.what;
        c.change();
        EXPECT_EQ(CTouchScreen::s_mouseCount, 0) << c.what;
        // Their late releases reach nobody; a new tap is the only touch.
        journal.clear();
        CTouchScreen::AddMouseEventToQueue(CTouchScreen::kEventRelease, 100, 50, 0);
        CTouchScreen::AddMouseEventToQueue(CTouchScreen::kEventPress, 300, 200, 5);
        CTouchScreen::ProcessMouseEventQueue();
        EXPECT_EQ(CTouchScreen::s_tMouseCount, 1) << c.what;
        EXPECT_THAT(journal, ElementsAre(::testing::EndsWith("Down 300,200"))) << c.what;
    }
    CTouchScreen::Reset();
}

TEST_F(StatesStackTest, BaseAndErrorStatesAnswerNoKind)
{
    for (int kind = 0; kind <= 12; ++kind)
        EXPECT_FALSE(game->m_pErrorState->isKindOf(kind)) << kind;
}

TEST_F(StatesStackTest, LoginNameComparisonIgnoresCaseAndKeepsTheStoredName)
{
    std::snprintf(game->m_sVornelLoginName, sizeof(game->m_sVornelLoginName), "PLAYER");
    EXPECT_TRUE(game->CompareNameWithVornelLogin("Player"));
    EXPECT_STREQ(game->m_sVornelLoginName, "PLAYER");
    EXPECT_FALSE(game->CompareNameWithVornelLogin("Player2"));
    EXPECT_FALSE(game->CompareNameWithVornelLogin(nullptr));
    std::string longName(300, 'a');
    EXPECT_FALSE(game->CompareNameWithVornelLogin(longName.c_str()));
}

TEST_F(StatesStackTest, RectanglesHaveInclusiveBounds)
{
    RecordingState* s = NewState("A");
    game->PushState(s);
    s->CreateRects(1);
    ASSERT_TRUE(s->AddRectangle(5, 10, 20, 30, 40));
    EXPECT_FALSE(s->AddRectangle(6, 0, 0, 1, 1));
    RectEntry* r = s->FindRect(5);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->left, 10);
    EXPECT_EQ(r->top, 20);
    EXPECT_EQ(r->right, 39);
    EXPECT_EQ(r->bottom, 59);
    EXPECT_EQ(s->FindRect(39, 59), r);
    EXPECT_EQ(s->FindRect(40, 59)->id, -1);
    EXPECT_EQ(s->RectAt(1), nullptr);
}

} // namespace
