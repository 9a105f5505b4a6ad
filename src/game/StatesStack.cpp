// The Game's state stack: at most kStateStackSize states above the error state.
#include "Touchscreen/CTouchScreen.h"
#include "app/AppLog.h"
#include "game/Game.h"
#include "game/gxGameState.h"
#include "lib/Orvalt/src/Online/Common/QV_API.h"

#include <cstring>

gxGameState* Game::CurrentState()
{
    return m_nStateTop >= 0 ? m_stateStack[m_nStateTop] : nullptr;
}

gxGameState* Game::ParentState()
{
    return m_nStateTop >= 1 ? m_stateStack[m_nStateTop - 1] : nullptr;
}

void Game::DeleteRemovedState(gxGameState* s)
{
    if (!s || s == m_pErrorState)
        return;
    if (s == m_pRunningState)
    {
        // Its own Update or DoAction is still on the call stack.
        m_removedStates.push_back(s);
        return;
    }
    delete s;
}

void Game::FlushRemovedStates()
{
    std::vector<gxGameState*> pending;
    pending.swap(m_removedStates);
    for (gxGameState* s : pending)
        if (s != m_pRunningState)
            delete s;
        else
            m_removedStates.push_back(s);
}

void Game::StackChanged()
{
    ++m_nStackGeneration;
    // Pointers pressed for the state that was on top get no release there: the
    // next state starts with no pressed pointer.
    CTouchScreen::ClearEvents();
}

void Game::RemoveTop()
{
    gxGameState* s = m_stateStack[m_nStateTop];
    m_stateStack[m_nStateTop] = nullptr;
    --m_nStateTop;
    StackChanged();
    // Release runs while the state is still in the stack's storage but no longer counted.
    m_stateStack[m_nStateTop + 1] = s;
    if (s)
        s->Release();
    m_stateStack[m_nStateTop + 1] = nullptr;
    DeleteRemovedState(s);
}

int Game::PushState(gxGameState* s)
{
    if (!s)
    {
        ClearStateStack();
        s = m_pErrorState;
        if (!s)
            return -1;
    }
    if (m_nStateTop + 1 >= kStateStackSize)
    {
        LogFailedCheck();
        DeleteRemovedState(s);
        return -1;
    }
    ++m_nStateTop;
    StackChanged();
    m_stateStack[m_nStateTop] = s;
    return s->Create();
}

void Game::PopState()
{
    if (m_nStateTop < 0)
    {
        LogFailedCheck();
        return;
    }
    RemoveTop();
    if (m_nStateTop >= 0 && !m_bShuttingDown)
        m_stateStack[m_nStateTop]->Resume();
}

int Game::ChangeState(gxGameState* s)
{
    if (m_nStateTop >= 0)
        RemoveTop();
    return PushState(s);
}

void Game::ClearStateStack()
{
    while (m_nStateTop >= 0)
        PopState();
}

void Game::SetExitErrorMode()
{
    PushState(m_pErrorState);
}

bool Game::CompareNameWithVornelLogin(const char* name)
{
    if (!name)
        return false;
    constexpr size_t kMaxName = 127;
    char given[kMaxName + 1];
    char stored[kVornelLoginNameSize];
    std::strncpy(given, name, kMaxName);
    given[kMaxName] = '\0';
    std::memcpy(stored, m_sVornelLoginName, sizeof(stored));
    stored[sizeof(stored) - 1] = '\0';
    char givenLower[kMaxName + 1];
    char storedLower[kVornelLoginNameSize];
    QV_API_TOLOWER(given, givenLower);
    QV_API_TOLOWER(stored, storedLower);
    return std::strcmp(givenLower, storedLower) == 0;
}
