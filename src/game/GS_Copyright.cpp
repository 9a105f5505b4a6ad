#include "game/GS_Copyright.h"

#include "Lib3D/Lib3D.h"
#include "Lib3D/Sprite.h"
#include "app/AppShell.h"
#include "game/GS_LoadMainMenu.h"
#include "game/Game.h"

#include <new>

uint8_t isCopyRight = 0;

namespace
{
constexpr int kShowMs = 4000;
constexpr int kNoticeSprite = 6;
constexpr int kFontSprite = 3;
constexpr int kSettleDelayMs = 500;
constexpr unsigned kOpaqueBlack = 0xFF000000;
} // namespace

int GS_Copyright::Create()
{
    m_nElapsed = 0;
    if (m_pGame)
    {
        m_pGame->m_spriteWanted[kNoticeSprite] = 1;
        m_pGame->m_spriteWanted[kFontSprite] = 1;
        m_pGame->RefreshSprites();
        m_pGame->m_nOrientationSettleDelay = kSettleDelayMs;
    }
    return 0;
}

void GS_Copyright::Update(int dt)
{
    if (!m_pGame)
        return;
    m_pGame->UpdateDetectedOrientation();
    if (m_nElapsed >= kShowMs)
    {
        isCopyRight = 1;
        m_pGame->ChangeState(new (std::nothrow) GS_LoadMainMenu(1));
        return;
    }
    m_nElapsed += dt;
}

void GS_Copyright::Render()
{
    if (!g_pLib3D)
        return;
    g_pLib3D->setColor(kOpaqueBlack);
    g_pLib3D->fillRect(0, 0, OS_SCREEN_W, OS_SCREEN_H);
    Sprite* notice = (m_pGame && m_pGame->m_pSprites) ? m_pGame->m_pSprites[kNoticeSprite] : nullptr;
    if (notice)
        notice->PaintFrame(1, OS_SCREEN_W / 2, OS_SCREEN_H / 2, 0);
    g_pLib3D->Flush2D(-1);
}

void GS_Copyright::Release()
{
    if (m_pGame)
        m_pGame->m_spriteWanted[kNoticeSprite] = 0;
}
