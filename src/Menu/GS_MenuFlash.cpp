#include "Menu/GS_MenuFlash.h"

#include "Lib3D/Lib3D.h"
#include "Menu/MenuFX.h"
#include "Touchscreen/CTouchScreen.h"
#include "game/GS_LoadGame.h"
#include "game/Game.h"
#include "gameswf/character.h"

#include <cstdio>
#include <new>

namespace
{
constexpr int kFpsTextSize = 64;
} // namespace

GS_MenuFlash::GS_MenuFlash(const char* screenName) : m_pScreenName(screenName) {}

int GS_MenuFlash::Create()
{
    m_pMovie = m_pGame ? m_pGame->m_pMainMenuFX : nullptr;
    if (!m_pMovie)
        return 0;
    m_pMovie->SetCursor("cursor", 0);
    m_pMovie->PushMenu(m_pScreenName);
    m_pGame->m_pFPSText = m_pMovie->Find("FPSText");
    m_pGame->m_pVertsText = nullptr;
    return 0;
}

void GS_MenuFlash::Update(int dt)
{
    if (m_pGame)
        m_pGame->UpdateDetectedOrientation();
    if (g_pLib3D)
        g_pLib3D->m_bTexBindCache = 0;
    if (m_pGame && m_pGame->m_debugFlags[0] && m_pMovie)
    {
        m_fpsRing[m_nFpsPos] = m_pGame->m_nFPS;
        m_nFpsPos = (m_nFpsPos + 1) % kFpsSamples;
        if (m_nFpsCount < kFpsSamples)
            ++m_nFpsCount;
        int sum = 0;
        for (int i = 0; i < m_nFpsCount; ++i)
            sum += m_fpsRing[i];
        char text[kFpsTextSize];
        std::snprintf(text, sizeof(text), "FPS av: %.1f FPS: %d ", static_cast<double>(sum) / m_nFpsCount,
                      m_pGame->m_nFPS);
        m_pMovie->SetText(m_pGame->m_pFPSText.get_ptr(), text, false);
    }
    if (m_pMovie)
        m_pMovie->Update(dt, true);
}

void GS_MenuFlash::Render()
{
    RenderMovie(false);
}

void GS_MenuFlash::DoAction(int type, int value)
{
    (void)value;
    if (type != 0 || !m_pGame)
        return;
    // Clearing the stack deletes this state: only the local is used after.
    Game* game = m_pGame;
    game->ClearStateStack();
    game->PushState(new (std::nothrow) GS_LoadGame(0));
}

void GS_MenuFlash::ProcessOnMouseButtonDown()
{
    SendTouchSample(true, CTouchScreen::s_tCrtMouse);
}

void GS_MenuFlash::ProcessOnMouseDrag()
{
    SendTouchSample(true, CTouchScreen::s_tCrtMouse);
}

void GS_MenuFlash::ProcessOnMouseButtonUp()
{
    SendReleaseSamples(CTouchScreen::s_tCrtMouse);
}
