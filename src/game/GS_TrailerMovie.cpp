#include "game/GS_TrailerMovie.h"

#include "Lib3D/Lib3D.h"
#include "app/AppLog.h"
#include "app/AppShell.h"
#include "app/HostCalls.h"
#include "game/GS_Copyright.h"
#include "game/Game.h"
#include "sound/SoundManager.h"

#include <new>

namespace
{
constexpr int kUpdatesBeforeLeaving = 5;
constexpr unsigned kOpaqueWhite = 0xFFFFFFFF;
} // namespace

void GS_TrailerMovie::FillWhite()
{
    if (!g_pLib3D)
        return;
    g_pLib3D->setColor(kOpaqueWhite);
    g_pLib3D->fillRect(0, 0, OS_SCREEN_W, OS_SCREEN_H);
    g_pLib3D->Flush2D(-1);
}

int GS_TrailerMovie::Create()
{
    appDebugLog(kLogTag, "App initialized successfully Create");
    m_nUpdates = 0;
    FillWhite();
    m_bUnused = 0;
    if (m_pGame)
        m_pGame->InitStrings();
    nativeLoadMovie("tarmiq.mp4");
    return 0;
}

void GS_TrailerMovie::Update(int dt)
{
    (void)dt;
    appDebugLog(kLogTag, "App initialized successfully Update");
    if (m_nUpdates < kUpdatesBeforeLeaving)
    {
        ++m_nUpdates;
        return;
    }
    if (m_pGame)
        m_pGame->ChangeState(new (std::nothrow) GS_Copyright());
}

void GS_TrailerMovie::Render()
{
    appDebugLog(kLogTag, "App initialized successfully Render");
    FillWhite();
}

void GS_TrailerMovie::Release()
{
    // The manager is made on first use: none when that allocation failed.
    SoundManager* sm = SoundManager::getInstance();
    if (sm && sm->isUsingIpod())
        sm->ResumeIpodMusic();
}
