#include "Menu/FlashGameState.h"

#include "Lib3D/Lib3D.h"
#include "Menu/MenuFX.h"
#include "Touchscreen/CTouchScreen.h"
#include "app/AppShell.h"
#include "game/Game.h"

void FlashGameState::SendTouchSample(bool pressed, int controller)
{
    if (!m_pMovie)
        return;
    RenderFX::Cursor cursor;
    cursor.x = static_cast<float>(CTouchScreen::s_tMouseX);
    cursor.y = static_cast<float>(CTouchScreen::s_tMouseY);
    cursor.rotation = 0.f;
    cursor.pressed = pressed ? 1 : 0;
    m_pMovie->UpdateCursor(cursor, controller);
}

void FlashGameState::SendReleaseSamples(int controller)
{
    if (!m_pMovie)
        return;
    SendTouchSample(false, controller);
    RenderFX::Cursor away;
    away.x = kOffMoviePoint;
    away.y = kOffMoviePoint;
    away.pressed = 0;
    m_pMovie->UpdateCursor(away, controller);
}

int FlashGameState::DragController() const
{
    return CTouchScreen::s_pMouse == m_nTrackedPointer ? 0 : 1;
}

int FlashGameState::ReleaseController()
{
    if (CTouchScreen::s_pMouse != m_nTrackedPointer)
        return 1;
    m_nTrackedPointer = 0;
    return 0;
}

int FlashGameState::PressControllerTracking()
{
    if (CTouchScreen::s_pMouse == m_nTrackedPointer)
        return 0;
    if (m_nTrackedPointer == 0)
    {
        m_nTrackedPointer = CTouchScreen::s_pMouse;
        return 0;
    }
    return 1;
}

void FlashGameState::RenderMovie(bool flush)
{
    if (!m_pMovie)
        return;
    if (m_pGame)
        m_pGame->SetMenuViewport(m_pMovie, 0, 0, OS_SCREEN_W, OS_SCREEN_H);
    Lib3D* lib = g_pLib3D;
    if (lib)
    {
        lib->Begin2DRendering();
        lib->m_bLock2D = 1;
    }
    m_pMovie->Render();
    if (lib)
    {
        // A display callback may have left the drawing clipped (a clipping
        // pair whose closing clip was not drawn): nothing after the movie is.
        lib->SetScissorTest(false);
        lib->SetClip(0, 0, OS_SCREEN_W, OS_SCREEN_H);
        lib->m_bLock2D = 0;
        lib->End2DRendering();
        if (flush)
            lib->Flush2D(-1);
    }
}
