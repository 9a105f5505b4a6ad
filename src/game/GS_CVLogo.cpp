#include "game/GS_CVLogo.h"

#include "Lib3D/Sprite.h"
#include "app/AppLog.h"
#include "app/AppShell.h"
#include "game/GS_TrailerMovie.h"
#include "game/Game.h"

#include <new>

namespace
{
constexpr int kLogoSprite = 6;
constexpr int kFontSprite = 3;
constexpr int kSettleDelayMs = 500;
constexpr int kSmallScreenHeight = 480; // px: frame 0 up to this height, frame 1 above
constexpr int kUpdatesWithoutTime = 2;
} // namespace

int GS_CVLogo::Create()
{
    m_nElapsed = 0;
    m_nUpdates = 0;
    m_nHold = 0;
    if (m_pGame)
    {
        m_pGame->m_spriteWanted[kLogoSprite] = 1;
        m_pGame->m_spriteWanted[kFontSprite] = 1;
        m_pGame->RefreshSprites();
        m_pGame->m_nOrientationSettleDelay = kSettleDelayMs;
    }
    m_bStringsLoaded = 0;
    return 0;
}

void GS_CVLogo::Update(int dt)
{
    Game* game = m_pGame;
    if (!game)
        return;
    game->UpdateDetectedOrientation();
    if (m_nElapsed > 0 && !m_bStringsLoaded)
    {
        if (game->InitStrings() != 0)
            LogFailedCheck();
        m_bStringsLoaded = 1;
    }
    if (m_nHold != 0 || m_nElapsed < kShowMs)
    {
        if (m_nUpdates >= kUpdatesWithoutTime)
            m_nElapsed += dt;
        ++m_nUpdates;
        return;
    }
    game->ChangeState(new (std::nothrow) GS_TrailerMovie());
}

void GS_CVLogo::Render()
{
    if (m_nHold != 0 || !m_pGame || !m_pGame->m_pSprites)
        return;
    Sprite* logo = m_pGame->m_pSprites[kLogoSprite];
    if (logo)
        logo->PaintFrame(OS_SCREEN_H <= kSmallScreenHeight ? 0 : 1, OS_SCREEN_W / 2, OS_SCREEN_H / 2, 0);
}

void GS_CVLogo::Release()
{
    if (m_pGame)
        m_pGame->m_spriteWanted[kLogoSprite] = 0;
}
