// The Game object: construction, start-up, tear-down, languages, sprites,
// multiplayer set-up, orientation and the small queries.
#include "game/Game.h"

#include "Lib3D/CTrailManager.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/MathConstants.h"
#include "Lib3D/Matrix.h"
#include "Lib3D/ObjectsLibrary.h"
#include "Lib3D/RMVertList.h"
#include "Lib3D/Shader/ShaderMgr.h"
#include "Lib3D/Sprite.h"
#include "Lib3D/TexturesLibrary.h"
#include "Menu/MenuFX.h"
#include "Menu/RenderFX.h"
#include "Touchscreen/GamePadManager.h"
#include "app/AppLog.h"
#include "app/AppShell.h"
#include "app/HostCalls.h"
#include "app/StoragePaths.h"
#include "car/CCar.h"
#include "career/CGameSettings.h"
#include "career/CarManager.h"
#include "career/DeviceConfig.h"
#include "career/EventManager.h"
#include "career/MissionManager.h"
#include "career/PhoneBase.h"
#include "career/ProfileManager.h"
#include "career/StringManager.h"
#include "career/TrackManager.h"
#include "game/BaseFile.h"
#include "game/CProperty.h"
#include "game/CSingleton.h"
#include "game/GS_Error.h"
#include "game/GS_TrailerMovie.h"
#include "game/GameClock.h"
#include "game/Memory.h"
#include "game/Random.h"
#include "game/gxGameState.h"
#include "gameswf/character.h"
#include "gameswf/gameswf.h"
#include "network/NetworkManager.h"
#include "network/NetworkManagerOnline.h"
#include "network/NetworkManagerWLAN.h"
#include "scene/Scene.h"
#include "sound/SoundManager.h"

#include <cstdio>
#include <cstring>
#include <new>

int Game::s_nAppExit = 0;
int Game::s_bufferGLIndexSize = 0;
int Game::s_bufferGLSize = 0;
int Game::s_bufferGLVertsNb = 0;
int64_t Game::s_texture_size = 0;

namespace
{

// Text packs the race needs; every other pack is a menu pack.
constexpr int kRacePacks[] = {23, 24, 66, 67};
constexpr int kPackCount = 68;

bool IsRacePack(int pack)
{
    for (int p : kRacePacks)
        if (p == pack)
            return true;
    return false;
}

// Logs why the sprite archive failed (one line naming the file) and gives the
// result code back.
int SpriteArchiveFailure(const char* path, const char* cause, int result)
{
    appPrint("%s cannot be read (%s): sprites not loaded", path, cause);
    return result;
}
} // namespace

Game::Game()
{
    // Members start with their documented values (see Game.h); the per-device
    // limits decide the default opponent count.
    DeviceConfig::SetupGameForDevice();
    CGameSettings::RegisterDataSavBlock();
    ResetAchievements();
    RegisterAchievementsDataSavBlock();
    PhoneBase::RegisterDataSavBlock();
    m_nOpponents = DeviceConfig::GetMaxCars() - 1;
    m_nQROpponents = m_nOpponents;

    RenderFX::InitializationParameters params;
    params.videoDriver = nullptr;
    params.textureLoader = nullptr;
    params.glyphCacheWidth = 512;
    params.glyphCacheHeight = 256;
    params.bitmapGlyphCacheWidth = 0;
    params.bitmapGlyphCacheHeight = 0;
    params.keepFontFilesInMemory = true;
    RenderFX::Initialize(params);
    gameswf::register_log_callback(&swfprint);
    SoundManager::SetMusicTrackSource(&m_nMusicTrack);
}

Game::~Game()
{
    FreeAppData();
    SoundManager::SetMusicTrackSource(nullptr);
    RenderFX::Finalize();
    CProperty::ReleaseMemory();
}

int Game::InitAppData()
{
    MemSetAllocTag(const_cast<char*>("InitAppData"));
    m_nStartTime = static_cast<int>(GetCurrentTimeMiliseconds());
    setRand(static_cast<unsigned>(GetCurrentTimeMiliseconds()));
    setRandInGame(static_cast<unsigned>(GetCurrentTimeMiliseconds()));

    g_pLib3D = new (std::nothrow) Lib3D();
    if (!g_pLib3D)
        return -1;
    g_pTexLib = new (std::nothrow) TexturesLibrary();
    if (!g_pTexLib)
        return -2;
    g_pObjLib = new (std::nothrow) ObjectsLibrary();
    if (!g_pObjLib)
        return -3;
    g_pTrailManager = CTrailManager::CreatePools();
    if (!g_pTrailManager)
        return -7;

    m_pGamePadManager = GamePadManager::GetInstance();
    m_pGamePadManager->Init();

    m_pErrorState = new (std::nothrow) GS_Error();
    if (m_pErrorState)
        m_pErrorState->SetGame(this);
    m_nStateTop = -1;

    if (!SoundManager::s_soundManager)
        SoundManager::s_soundManager = new (std::nothrow) SoundManager();
    m_pSoundManager = SoundManager::s_soundManager;
    if (!m_pSoundManager)
        return -10;

    LoadSettingData(true);

    CGameSettings* settings = CSingleton<CGameSettings>::GetInstance();
    const float master = static_cast<float>(settings->m_nMasterVolume);
    m_pSoundManager->setMusicVolume(static_cast<float>(settings->m_nMusicVolume) * master / 100.f / 100.f,
                                    false);
    m_pSoundManager->setSfxVolume(static_cast<float>(settings->m_nSfxVolume) * master / 100.f / 100.f, false);
    m_pSoundManager->init();
    m_pSoundManager->allocBuffers();
    m_pSoundManager->setListenerPos(Vector3d(0.f, 0.f, 0.f), Vector3d(0.f, 1.f, 0.f),
                                    Vector3d(0.f, 0.f, 1.f));

    CCar::RegisterCarSoundsCallbacks();
    m_raceRecorder.Init();

    m_bReplayState = 0;
    m_nOrientationChangeTime = static_cast<int>(GetCurrentTimeMiliseconds());
    SetOrientation(m_nOrientation);
    m_nRaceEndValue = 0;
    m_fRaceEndValue = 0.f;
    m_bNoTextureMipmaps = 0;
    m_bFlushTexturesToVRam = 0;
    return 0;
}

int Game::InitGame()
{
    MemSetAllocTag(const_cast<char*>("InitGame"));
    if (!g_pTexLib || g_pTexLib->Init() < 0)
        return -2;
    if (ShaderMgr::PrepareShaders() < 0)
        return -33;
    gxGameState* first = new (std::nothrow) GS_TrailerMovie();
    if (!first)
        return -1;
    first->SetGame(this);
    PushState(first);
    return 0;
}

void Game::FreeAppData()
{
    m_bShuttingDown = 1;

    if (m_pNetworkManager && m_pNetworkManager->m_pListener)
    {
        if (m_pNetworkManager->IsServer())
            m_pNetworkManager->DisconnectAllClients(false);
        else
            m_pNetworkManager->DisconnectFromServer();
        UpdateNetwork(m_nFrameTime);
    }

    m_raceRecorder.Uninit();
    CCar::UnRegisterCarSoundsCallbacks();

    // States and the scene go before the sound manager is cleared: their
    // releases still stop sounds.
    ClearStateStack();
    FlushRemovedStates();
    delete m_pErrorState;
    m_pErrorState = nullptr;
    delete m_pScene;
    m_pScene = nullptr;
    CleanRMVerts();

    if (m_pSoundManager)
    {
        m_pSoundManager->clear();
        m_pSoundManager = nullptr;
    }

    if (m_pSprites)
    {
        for (int i = 0; i < kSpriteCount; ++i)
        {
            delete m_pSprites[i];
            m_pSprites[i] = nullptr;
        }
        delete[] m_pSprites;
        m_pSprites = nullptr;
    }

    DeleteNetworkManager();
    FreeFlashMenus();

    delete g_pEventManager;
    g_pEventManager = nullptr;
    delete g_pMissionManager;
    g_pMissionManager = nullptr;
    delete g_pProfileManager;
    g_pProfileManager = nullptr;
    delete g_pCarManager;
    g_pCarManager = nullptr;
    delete g_pTrackManager;
    g_pTrackManager = nullptr;
    delete g_pObjLib;
    g_pObjLib = nullptr;
    CTrailManager::DestroyPools(g_pTrailManager);
    g_pTrailManager = nullptr;
    if (m_pGamePadManager)
    {
        GamePadManager::DestroyInstance();
        m_pGamePadManager = nullptr;
    }
    delete m_pStringManager;
    m_pStringManager = nullptr;
    delete g_pTexLib;
    g_pTexLib = nullptr;
    delete g_pLib3D;
    g_pLib3D = nullptr;
}

int Game::FreeFlashMenus(const bool& mainMenuOnly, bool unused)
{
    (void)unused;
    struct Slot
    {
        int* count;
        MenuFXState*** screens;
        MenuFX** movie;
    };
    const Slot slots[] = {
        {&m_nMainMenuScreens, &m_mainMenuScreens, &m_pMainMenuFX},
        {&m_nHudScreens, &m_hudScreens, &m_pHudFX},
        {&m_nInGameMenuScreens, &m_inGameMenuScreens, &m_pInGameMenuFX},
        {&m_nRewardScreens, &m_rewardScreens, &m_pRewardFX},
    };
    RenderFX::UnloadTextures(nullptr);
    for (const Slot& slot : slots)
    {
        if (*slot.screens)
        {
            for (int i = 0; i < *slot.count; ++i)
                delete (*slot.screens)[i];
            delete[] * slot.screens;
            *slot.screens = nullptr;
        }
        *slot.count = 0;
        if (*slot.movie)
            (*slot.movie)->Unload();
        delete *slot.movie;
        *slot.movie = nullptr;
        if (mainMenuOnly)
            return -1;
    }
    return 0;
}

// --- languages and text packs ---

int Game::GetPhoneLanguage()
{
    int lang = nativeDetectPhoneLang();
    appPrint("and My Language is......  %d", lang);
    if (lang == 7)
        lang = USE_KR_LANG == 1 ? 6 : 1;
    if (lang < 1 || lang > 7)
        lang = 1;
    return lang;
}

int Game::GetOwnerLanguage()
{
    return m_pStringManager ? m_pStringManager->GetLanguage()
                            : CSingleton<CGameSettings>::GetInstance()->m_nLanguage;
}

int Game::InitStrings()
{
    if (!m_pStringManager)
    {
        appDebugLog(kLogTag, "texts cannot be loaded: there is no string manager");
        return -1;
    }
    // A pack that cannot be read logs its own line naming the file.
    m_pStringManager->SetLanguage(m_pStringManager->GetLanguage());
    for (int pack : kRacePacks)
        m_pStringManager->SetPackNeeded(pack, true);
    return m_pStringManager->RefreshPacks(1) < 0 ? -1 : 0;
}

void Game::LoadMenuStrings()
{
    if (!m_pStringManager)
        return;
    for (int pack = 0; pack < kPackCount; ++pack)
        if (!IsRacePack(pack))
            m_pStringManager->SetPackNeeded(pack, true);
    m_pStringManager->RefreshPacks(1);
}

void Game::FreeMenuStrings()
{
    if (!m_pStringManager)
        return;
    for (int pack = 0; pack < kPackCount; ++pack)
        if (!IsRacePack(pack))
            m_pStringManager->SetPackNeeded(pack, false);
    m_pStringManager->RefreshPacks(1);
}

// --- 2D sprite set ---

int Game::RefreshSprites()
{
    if (m_pSprites)
    {
        bool missing = false;
        for (int i = 0; i < kSpriteCount; ++i)
        {
            if (!m_spriteWanted[i] && m_pSprites[i])
            {
                delete m_pSprites[i];
                m_pSprites[i] = nullptr;
            }
            if (m_spriteWanted[i] && !m_pSprites[i])
                missing = true;
        }
        if (!missing)
            return 0;
    }

    char path[kAppPathSize + 32];
    if (!GetAssetFilePath(path, sizeof(path), kSpriteArchiveName))
        return SpriteArchiveFailure(kSpriteArchiveName, "its path is too long", -1);
    BaseFile* file = BaseFile::Open(path);
    if (!file)
        return SpriteArchiveFailure(path, "missing", -1);

    FileHeader index;
    const bool indexRead = index.LoadHeader(file, 0) == 0;
    if (!indexRead || index.LastIndex() != kSpriteArchiveRecords - 1)
    {
        BaseFile::Close(file);
        return SpriteArchiveFailure(
            path, indexRead ? "its index does not list 8 records" : "its index is damaged", -1);
    }
    // Offsets rise and stay inside the file, so every record has a length.
    const int size = static_cast<int>(file->fileSize());
    for (int i = 0; i < kSpriteArchiveRecords; ++i)
    {
        const bool rising = i == 0 || index.Offset(i) >= index.Offset(i - 1);
        if (!rising || index.Offset(i) < 0 || index.Offset(i) > size)
        {
            BaseFile::Close(file);
            return SpriteArchiveFailure(path, "a record offset falls or lies outside the file", -1);
        }
    }
    m_spriteArchiveIndex = index;

    if (!m_pSprites)
    {
        m_pSprites = new (std::nothrow) Sprite*[kSpriteCount]();
        if (!m_pSprites)
        {
            BaseFile::Close(file);
            return SpriteArchiveFailure(path, "no memory for the sprite table", -2);
        }
    }

    file->fseek(static_cast<unsigned>(index.Offset(0)));
    for (int i = 0; i < kSpriteCount; ++i)
    {
        const int length = index.Offset(i + 1) - index.Offset(i);
        if (m_spriteWanted[i] && !m_pSprites[i])
        {
            Sprite* sprite = new (std::nothrow) Sprite();
            if (!sprite)
            {
                BaseFile::Close(file);
                return SpriteArchiveFailure(path, "no memory for a sprite", -3);
            }
            if (sprite->loadSprite(file, i) < 0)
            {
                delete sprite;
                BaseFile::Close(file);
                char cause[48];
                std::snprintf(cause, sizeof(cause), "sprite %d cannot be loaded", i);
                return SpriteArchiveFailure(path, cause, -100);
            }
            m_pSprites[i] = sprite;
            file->fseek(static_cast<unsigned>(index.Offset(i + 1)));
        }
        else
        {
            if (!m_spriteWanted[i] && m_pSprites[i])
            {
                delete m_pSprites[i];
                m_pSprites[i] = nullptr;
            }
            file->skip(length);
        }
    }
    BaseFile::Close(file);
    return 0;
}

int Game::ReloadSprites()
{
    if (!m_pSprites)
        return 0;
    constexpr int kReloadMode = 4;
    for (int i = 0; i < kSpriteCount; ++i)
    {
        if (!m_pSprites[i] || !g_pTexLib)
            continue;
        const int index = g_pTexLib->GetTexIdx(m_pSprites[i]->GetTextureId());
        if (index < 0)
            continue;
        g_pTexLib->FreeTextureIdx(index);
        g_pTexLib->LoadTextureIdx(index, m_bFlushTexturesToVRam != 0, kReloadMode);
    }
    return 0;
}

// --- multiplayer ---

void Game::CreateNetworkManager(MPType type)
{
    if (type == MP_NONE)
    {
        LogFailedCheck();
        DeleteNetworkManager();
        return;
    }
    DeleteNetworkManager();
    if (type == MP_LOCAL)
        m_pNetworkManager = new (std::nothrow) NetworkManagerWLAN();
    else if (type == MP_ONLINE)
        m_pNetworkManager = new (std::nothrow) NetworkManagerOnline();
}

void Game::CreateNetworkManager()
{
    CreateNetworkManager(static_cast<MPType>(m_nMPType));
}

void Game::DeleteNetworkManager()
{
    delete m_pNetworkManager;
    m_pNetworkManager = nullptr;
}

void Game::MultitaskRelease()
{
    if (IsPlayingMP() && m_pNetworkManager)
        m_pNetworkManager->CloseConnection();
}

eGameType Game::Game_GameType()
{
    if (m_pNetworkManager)
    {
        switch (m_nMPType)
        {
        case MP_LOCAL:
            return GAME_TYPE_MP_LOCAL;
        case MP_ONLINE:
            return GAME_TYPE_MP_ONLINE;
        case MP_BLUETOOTH:
            return GAME_TYPE_MP_BLUETOOTH;
        default:
            return GAME_TYPE_QUICK;
        }
    }
    if (g_pEventManager && g_pEventManager->IsEventActive())
        return GAME_TYPE_CAREER;
    return m_nGameMode == 2 ? GAME_TYPE_ROAD_RAGE : GAME_TYPE_QUICK;
}

bool Game::IsRaceSuccess()
{
    // The rank of the scene's player car; without one the race has no place
    // (0), which counts as no success.
    const int rank = m_pScene ? m_pScene->GetPlayerRank() : 0;
    const bool missionOk = g_pMissionManager && g_pMissionManager->IsMissionSuccess();
    switch (m_nGameMode)
    {
    case 3:
        return rank == 1 && (!m_bMissionRace || missionOk);
    case 1:
    case 2:
        return rank == 1;
    case 4:
        return true;
    case 5:
        return missionOk;
    default:
        return rank >= 1 && rank <= 3;
    }
}

// --- orientation ---

void Game::SetOrientation(int o)
{
    if (m_bOrientationLock)
        return;
    if (o == 1 || o == 3)
    {
        m_nOrientation = o;
        GetScreenSize(&OS_SCREEN_W, &OS_SCREEN_H);
    }
    if (g_pLib3D && OS_SCREEN_H > 0)
    {
        g_pLib3D->SetFOV(g_pLib3D->m_fFOV, static_cast<float>(OS_SCREEN_W) / static_cast<float>(OS_SCREEN_H));
        g_pLib3D->SetViewport(0, 0, OS_SCREEN_W, OS_SCREEN_H);
        g_pLib3D->SetClip(0, 0, OS_SCREEN_W, OS_SCREEN_H);
    }
    if (gxGameState* s = CurrentState())
    {
        s->SwitchOrientation();
        if (s->isKindOf(STATE_KIND_MENU) || s->isKindOf(STATE_KIND_INGAME_MENU))
            s->Resume();
    }
}

void Game::UpdateDetectedOrientation()
{
    // The host reports orientation changes itself (nativeSetOrientation); the
    // detected orientation is therefore always the current one.
    if (m_bOrientationLock || !Enable_Orientation)
        return;
    const int detected = m_nOrientation;
    const int now = static_cast<int>(GetCurrentTimeMiliseconds());
    if (detected != m_nOrientation && now - m_nOrientationChangeTime > m_nOrientationSettleDelay)
    {
        m_nOrientationChangeTime = now;
        SetOrientation(detected);
    }
}

void Game::ApplyOrientationRot(Matrix& m, bool translate)
{
    if (m_nOrientation != 2 && m_nOrientation != 3)
        return;
    if (translate)
        m.Translate(static_cast<float>(OS_SCREEN_W), static_cast<float>(OS_SCREEN_H), 0.f);
    m.RotateZ(kPi);
}

void Game::SetMenuViewport(MenuFX* movie, int x, int y, int w, int h)
{
    if (!movie)
        return;
    if (Orientation == -1)
        movie->SetOrientation(static_cast<gameswf::orientation_mode>(2));
    else if (Orientation == 1)
        movie->SetOrientation(static_cast<gameswf::orientation_mode>(0));
    movie->SetViewport(x, y, w, h);
}

// --- small queries ---

char Game::GetClassCharFromInt(int i)
{
    static constexpr char kClasses[] = {'C', 'B', 'A', 'S'};
    return (i >= 0 && i < 4) ? kClasses[i] : ' ';
}

int Game::GetCurrentClass()
{
    if (g_pEventManager && g_pEventManager->IsEventActive())
        return g_pEventManager->GetActiveEventClass();
    if (g_pCarManager)
        return g_pCarManager->GetCarClass(m_carSetups[0].m_nCarIndex);
    return 0;
}

void Game::IncReplayCameraType(int step)
{
    if (step == 0)
        return;
    m_nReplayCamera += step;
    if (m_nReplayCamera > 7)
        m_nReplayCamera = 1;
    else if (m_nReplayCamera <= 0)
        m_nReplayCamera = 7;
    m_replayCameraFlags[0] = m_nReplayCamera == 7 ? 1 : 0;
    m_replayCameraFlags[1] = 1;
    if (m_pScene && m_pScene->m_pCamera)
    {
        m_pScene->m_pCamera->SetView(m_nReplayCamera);
        m_pScene->RefreshReflectionMeshList();
    }
}

void Game::ShrinkName(const unsigned short* in, unsigned short* out, Sprite* sprite, int width)
{
    if (!in || !out)
        return;
    int len = 0;
    while (in[len])
    {
        out[len] = in[len];
        ++len;
    }
    out[len] = 0;
    if (!sprite)
        return;
    // Shorten the tail behind three full stops until the name fits; the result
    // is never longer than the name, so out needs no more room than a copy.
    int w = 0;
    sprite->GetStringSize(out, &w, nullptr);
    for (int keep = len - 3; w > width && keep >= 0; --keep)
    {
        out[keep] = '.';
        out[keep + 1] = '.';
        out[keep + 2] = '.';
        out[keep + 3] = 0;
        sprite->GetStringSize(out, &w, nullptr);
    }
}

void Game::DbgPrintInfo()
{
    if (!m_debugFlags[0])
        return;
    m_fpsRing[m_nFpsRingPos] = m_nFPS;
    m_nFpsRingPos = (m_nFpsRingPos + 1) % kFpsRing;
    int sum = 0;
    for (int v : m_fpsRing)
        sum += v;
    Sprite* font = m_pSprites ? m_pSprites[3] : nullptr;
    if (!font)
        return;
    char line[96];
    std::snprintf(line, sizeof(line), "FPS av: %.1f FPS: %d ", static_cast<double>(sum) / kFpsRing, m_nFPS);
    font->DrawString(line, 10, 100, 0);
    const Lib3D* core = g_pLib3D;
    std::snprintf(line, sizeof(line), "DC %d Vert %d, Polys %d ", core ? core->m_nDrawCalls : 0,
                  core ? core->m_nVerts : 0, core ? core->m_nPolys : 0);
    font->DrawString(line, 10, 120, 0);
}

int GetTwitterMessage(int i, int* length)
{
    const unsigned short* text = g_pMainGameClass && g_pMainGameClass->m_pStringManager
                                     ? g_pMainGameClass->m_pStringManager->GetStringShort(67794 + i)
                                     : nullptr;
    int n = 0;
    while (text && text[n])
        ++n;
    if (length)
        *length = n;
    return n;
}

extern "C" void GameMultitaskRelease()
{
    if (Game::IsAppExit())
        return;
    if (g_pMainGameClass)
        g_pMainGameClass->MultitaskRelease();
}

extern "C" void GameMultitaskResume() {}

extern "C" void swfprint(const char* text)
{
    (void)text;
}
