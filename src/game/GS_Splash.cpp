#include "game/GS_Splash.h"

#include "Lib3D/Lib3D.h"
#include "Lib3D/Sprite.h"
#include "Menu/GS_MenuFlash.h"
#include "Menu/MenuFX.h"
#include "Touchscreen/CTouchScreen.h"
#include "app/AppShell.h"
#include "career/CGameSettings.h"
#include "game/CSingleton.h"
#include "game/Game.h"
#include "game/GameText.h"
#include "gameswf/character.h"
#include "gameswf/render_handler.h"
#include "sound/SoundManager.h"

#include <new>

namespace
{
constexpr int kTitleSprite = 0;
constexpr int kTitleFrame = 1;
constexpr int kClickToContinueText = 67586;
constexpr int kRightsText = 67806;
constexpr const char* kClickToContinueClip = "txtClickToContinue";
constexpr const char* kRightsClip = "txtRights";
constexpr float kPercent = 100.f;

// Starts a sound once or looped with the music marker set during the call.
void PlayMenuSound(SoundManager* sm, int id, bool loop)
{
    if (!sm)
        return;
    sm->m_bMusicMarker = 1;
    sm->playEx(id, nullptr, loop, 1.0f, 0, false, 1.0f, nullptr);
    sm->m_bMusicMarker = 0;
}

// Draws one clip of the movie between its BeginDisplay and EndDisplay.
void DisplayClip(gameswf::character* clip)
{
    if (!clip)
        return;
    gameswf::display_context context;
    context.m_handler = gameswf::get_render_handler();
    clip->display(context);
}
} // namespace

GS_Splash::GS_Splash()
{
    if (m_pGame)
        m_pGame->m_nTouched = 0;
    CTouchScreen::ClearEvents();
    m_nBlinkClock = 0;

    const CGameSettings* settings = CSingleton<CGameSettings>::GetInstance();
    float music = 0.f;
    float sfx = 0.f;
    if (settings->m_nMasterVolume != 0)
    {
        const float master = static_cast<float>(settings->m_nMasterVolume);
        music = static_cast<float>(settings->m_nMusicVolume) * master / kPercent / kPercent;
        sfx = static_cast<float>(settings->m_nSfxVolume) * master / kPercent / kPercent;
    }
    SoundManager* sm = SoundManager::getInstance();
    if (m_pGame)
        m_pGame->m_pSoundManager = sm;
    if (sm)
    {
        sm->setMusicVolume(music, false);
        sm->setSfxVolume(sfx, false);
    }
    PlayMenuSound(sm, kTitleMusic, true);
    if (m_pGame)
        m_pGame->m_nMusicTrack = kTitleMusic;

    MenuFX* movie = m_pGame ? m_pGame->m_pMainMenuFX : nullptr;
    if (!movie)
        return;
    m_pClickText = movie->Find(kClickToContinueClip);
    movie->SetText(m_pClickText, GetStringUTF8(kClickToContinueText).c_str(), false);
    m_pRightsText = movie->Find(kRightsClip);
    movie->SetText(m_pRightsText, GetStringUTF8(kRightsText).c_str(), false);
}

GS_Splash::~GS_Splash()
{
    if (!m_pGame)
        return;
    m_pGame->m_spriteWanted[kTitleSprite] = 0;
    m_pGame->RefreshSprites();
}

void GS_Splash::Update(int dt)
{
    MySetCurrentState("GS_Splash");
    Game* game = m_pGame;
    if (!game)
        return;
    game->UpdateDetectedOrientation();
    m_nBlinkClock += dt;
    if (game->m_nTouched == 0)
        return;

    if (MenuFX* movie = game->m_pMainMenuFX)
    {
        if (m_pClickText)
            movie->ShowClip(m_pClickText, false);
        if (m_pRightsText)
            movie->ShowClip(m_pRightsText, false);
    }
    // The change deletes this state: only locals from here on.
    SoundManager* sm = SoundManager::getInstance();
    game->ChangeState(new (std::nothrow) GS_MenuFlash(game->m_sReturnMenu));
    PlayMenuSound(sm, kTapSound, false);
}

void GS_Splash::Render()
{
    Game* game = m_pGame;
    Lib3D* lib = g_pLib3D;
    if (!game || !lib)
        return;
    Sprite* title = game->m_pSprites ? game->m_pSprites[kTitleSprite] : nullptr;
    if (title)
    {
        const int width = title->GetFrameWidth(kTitleFrame);
        if (width > 0)
            title->PaintScaledFrame(kTitleFrame, 0, 0, 0,
                                    static_cast<float>(OS_SCREEN_W) / static_cast<float>(width));
    }
    lib->Flush2D(-1);

    MenuFX* movie = game->m_pMainMenuFX;
    if (!movie)
        return;
    game->SetMenuViewport(movie, 0, 0, OS_SCREEN_W, OS_SCREEN_H);
    lib->Begin2DRendering();
    lib->m_bLock2D = 1;
    movie->BeginDisplay();
    if (IsClickTextShown(m_nBlinkClock))
        DisplayClip(m_pClickText);
    DisplayClip(m_pRightsText);
    movie->EndDisplay();
    lib->m_bLock2D = 0;
    lib->End2DRendering();
}
