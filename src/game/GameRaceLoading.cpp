// The race loading sequence of the Game: the twelve steps the race loader runs
// one per loading tick, the restart of the running race in place, and the two
// race movies (HUD and in-race menus).
#include "Lib3D/CGameCamera.h"
#include "Lib3D/ObjectsLibrary.h"
#include "Lib3D/RMVertList.h"
#include "Lib3D/TexturesLibrary.h"
#include "Menu/AbstractMenu.h"
#include "Menu/HUD.h"
#include "Menu/MenuFX.h"
#include "app/AppLog.h"
#include "car/CCar.h"
#include "car/CWeatherManager.h"
#include "career/CGameSettings.h"
#include "career/CarManager.h"
#include "career/EventManager.h"
#include "career/MissionManager.h"
#include "career/TrackManager.h"
#include "game/CSingleton.h"
#include "game/Game.h"
#include "game/InGameMenuScreens.h"
#include "network/NetworkManager.h"
#include "scene/CarSceneObject.h"
#include "scene/Scene.h"
#include "sound/SoundManager.h"

#include <algorithm>
#include <new>

namespace
{
constexpr const char* kHudMovie = "Hud_In_Game.swf";
constexpr const char* kInGameMenuMovie = "HudMenus.swf";
constexpr const char* kHudScreens[] = {"HUD"};

constexpr int kConnectTimeOutLocal = 7000; // ms
constexpr int kConnectTimeOutOnline = 10000;

// Opponent profiles (rows of the car manager's opponent table).
constexpr int kOpponentProfileSpecial = 57; // every opponent on a track with the option flag
constexpr int kOpponentProfileEveryFourth = 7;
constexpr int kOpponentProfileOdd = 18;
constexpr int kOpponentProfileEven = 19;

constexpr int kLastRaceMode = 3; // modes 0..3 race against chosen opponents
constexpr int kSortKeyModulo = 100;

// Sprites the race needs (the loading animation among them).
constexpr int kRaceSprites[] = {1, 2, 3, 5};

constexpr const char* kHudShownAtRestart[] = {"HUD.btnTouchContinue", "HUD.btnLicenseContinue"};
constexpr const char* kHudHiddenAtRestart[] = {
    "HUD.Camera",        "HUD.Lights",      "HUD.SpeedOMeter", "HUD.txtGearNumber", "HUD.txtSpeed",
    "HUD.txtSpeedMeter", "HUD.TimeStats",   "HUD.Gears",       "HUD.Direction",     "HUD.AccelBrake",
    "HUD.RenderTrack",   "HUD.RenderWheel", "HUD.RenderDash",  "HUD.music_library",
};

MenuFXState* MakeHudScreen(int i)
{
    return new (std::nothrow) HUD(kHudScreens[i]);
}

// The every-fourth test must come before the odd one, because 3, 7 and 11 are odd too. Without the
// special flag, opponents 1 to 4 get profiles 18, 19, 7 and 19.
int OpponentProfile(int g, bool special)
{
    if (special)
        return kOpponentProfileSpecial;
    if ((g & 3) == 3)
        return kOpponentProfileEveryFourth;
    return (g & 1) ? kOpponentProfileOdd : kOpponentProfileEven;
}

bool EventActive()
{
    return g_pEventManager && g_pEventManager->IsEventActive();
}

// Yields the last two decimal digits of the car's sort key, so 1234 gives 34. A missing manager or
// a bad car index gives -1, which ranks below any car with a non-negative key.
int SortRemainder(const CarSetup& setup)
{
    const CarManager* cars = g_pCarManager;
    if (!cars || setup.m_nCarIndex < 0 || setup.m_nCarIndex >= cars->GetCarCount())
        return -1;
    return cars->m_cars[setup.m_nCarIndex].m_desc[CarDesc::kSortKey] % kSortKeyModulo;
}
} // namespace

// Slot 0 is kept for the player, so the highest count is one less than the number of slots. The
// clamped value is stored back, and loops that run up to and including it stay inside m_carSetups.
int Game::ClampedOpponents()
{
    m_nOpponents = std::clamp(m_nOpponents, 0, kCarSetupSlots - 1);
    return m_nOpponents;
}

// Without a network the player is in slot 0. A network player number outside the set-ups gives -1,
// which the caller must test before indexing.
int Game::LocalPlayerSlot() const
{
    if (!m_pNetworkManager)
        return 0;
    const int slot = m_pNetworkManager->m_nLocalPlayer;
    if (slot < 0 || slot >= kCarSetupSlots)
    {
        appPrint("Local player %d has no car set-up", slot);
        return -1;
    }
    return slot;
}

// Orders slots 1 to opponents by falling remainder and leaves slot 0 alone. Remainders 10, 40, 25
// become 40, 10, 25 and then 40, 25, 10 in the first pass; the second finds nothing to swap and
// ends the loop.
void Game::SortOpponentSetups(int opponents)
{
    // Adjacent swaps until none occurs: equal remainders keep their order.
    bool swapped = true;
    while (swapped)
    {
        swapped = false;
        for (int g = 1; g < opponents; ++g)
        {
            // The comparison must stay strict: swapping equal remainders would set the flag on
            // every pass and never finish. The g + 1 index is valid because opponents is at most
            // kCarSetupSlots - 1.
            if (SortRemainder(m_carSetups[g]) < SortRemainder(m_carSetups[g + 1]))
            {
                std::swap(m_carSetups[g], m_carSetups[g + 1]);
                swapped = true;
            }
        }
    }
}

// Variants 2 and 3 are accepted only on a track with reverse layouts; a missing manager or a bad
// track index counts as having none. The replacement is 1 for nonzero weather and 0 otherwise, so
// variant 3 with weather 0 becomes 0. It is written back to the field.
int Game::CorrectTrackVariant()
{
    const TrackManager* tracks = g_pTrackManager;
    const bool reverseOffered = tracks && m_nTrackIndex >= 0 && m_nTrackIndex < tracks->GetTrackCount() &&
                                tracks->m_tracks[m_nTrackIndex].m_nReverseLayouts != 0;
    if (!reverseOffered && (m_nTrackVariant == 2 || m_nTrackVariant == 3))
    {
        m_nTrackVariant = m_nWeather != 0 ? 1 : 0;
        LogFailedCheck();
    }
    return m_nTrackVariant;
}

// Steps 0 to 11 must run in order, as later ones use what earlier ones made: step 1 creates the
// scene that steps 8 and 9 fill. The cancel flag is a reference and is read again between pieces
// of work, so it can stop a step halfway. Completed work is not rolled back then. A step outside
// the range does nothing and returns 0.
int Game::LoadGame(const bool& cancel, int step)
{
    // Cleared on each call and set only in step 11, so a cancelled or failed load doesn't count as
    // loaded.
    m_bRaceLoaded = 0;
    const int opponents = ClampedOpponents();
    const bool multiplayer = m_pNetworkManager != nullptr;
    switch (step)
    {
    case 0:
        g_time_elapseFromLastReinit = 0;
        if (SoundManager* sound = SoundManager::getInstance())
            sound->stopAllSounds(false);
        m_nMusicTrack = -1;
        if (cancel)
            return kLoadCancelled;
        // The old scene goes before anything new is loaded. Its sounds are muted while its cars
        // still exist, and the vertex lists are cleaned here and created again in step 1.
        if (m_pScene)
        {
            m_pScene->MuteAllCarSounds();
            delete m_pScene;
            m_pScene = nullptr;
            CleanRMVerts();
        }
        break;
    case 1:
        // Normally null after step 0, where deleting it does nothing.
        delete m_pScene;
        m_pScene = new (std::nothrow) Scene();
        CreateRMVerts();
        if (!m_pScene)
            return kLoadErrorNoScene;
        if (cancel)
            return kLoadCancelled;
        m_bNoTextureMipmaps = 0;
        m_bFlushTexturesToVRam = 1;
        if (cancel)
            return kLoadCancelled;
        break;
    case 2:
        // The menu movies, brand logos and track menu sprites are released before step 3 loads the
        // two race movies, so both sets are not held together.
        FreeFlashMenus(cancel, false);
        if (cancel)
            return kLoadCancelled;
        if (g_pCarManager)
            g_pCarManager->FreeBrandLogosAndStrings();
        if (cancel)
            return kLoadCancelled;
        if (g_pTrackManager)
            g_pTrackManager->FreeMenuSpritesAndStrings();
        if (cancel)
            return kLoadCancelled;
        break;
    case 3:
        LoadFlashHUD(cancel);
        if (cancel)
            return kLoadCancelled;
        LoadFlashIGM(cancel);
        if (cancel)
            return kLoadCancelled;
        break;
    case 4:
        std::fill(std::begin(m_spriteWanted), std::end(m_spriteWanted), uint8_t(0));
        if (cancel)
            return kLoadCancelled;
        if (g_pObjLib)
            g_pObjLib->PrepareLoading();
        // Cleared again after PrepareLoading, so that just sprites 1, 2, 3 and 5 are marked when
        // RefreshSprites runs.
        std::fill(std::begin(m_spriteWanted), std::end(m_spriteWanted), uint8_t(0));
        for (int s : kRaceSprites)
            m_spriteWanted[s] = 1;
        RefreshSprites();
        if (cancel)
            return kLoadCancelled;
        break;
    case 5:
    {
        if (g_pMissionManager)
        {
            // Cleared for each race, because quitToRewardsOrMainMenu reads it afterwards and an
            // old value would bring up the reward screen again.
            g_pMissionManager->m_bLicenseImproved = 0;
            if (m_nGameMode == Game::kModeLicence || m_bMissionRace)
                g_pMissionManager->LoadMission();
        }
        if (cancel)
            return kLoadCancelled;
        // The local player's own set-up gets profile 0. With an invalid slot nothing is written.
        const int local = LocalPlayerSlot();
        if (local >= 0)
            m_carSetups[local].m_nAIProfile = 0;
        break;
    }
    case 6:
        // In multiplayer the slots already in use are kept and all get profile 0. The break skips
        // the opponent choice and the marking below, which would put cars in slots without a
        // player.
        if (multiplayer)
        {
            m_pNetworkManager->SetClientConnectTimeOutTime(m_nMPType == MP_ONLINE ? kConnectTimeOutOnline
                                                                                  : kConnectTimeOutLocal);
            for (CarSetup& setup : m_carSetups)
            {
                if (setup.m_bInUse)
                    setup.m_nAIProfile = 0;
            }
            break;
        }
        // Opponents are picked here only in modes 0 to 3 outside an event. In other cases the
        // set-ups keep their contents and are just marked as in use below.
        if (m_nGameMode >= 0 && m_nGameMode <= kLastRaceMode && !EventActive() && opponents >= 1 &&
            g_pCarManager)
        {
            const TrackManager* tracks = g_pTrackManager;
            const bool special = tracks && m_nTrackIndex >= 0 && m_nTrackIndex < tracks->GetTrackCount() &&
                                 tracks->m_tracks[m_nTrackIndex].m_nOptionFlag != 0;
            for (int g = 1; g <= opponents; ++g)
            {
                g_pCarManager->SetCarFromOpponent(OpponentProfile(g, special), m_carSetups[g]);
                m_carSetups[g].m_bInUse = 1;
            }
        }
        // Starts at 0 to include the player, so a race with 3 opponents marks slots 0 to 3.
        for (int g = 0; g <= opponents; ++g)
            m_carSetups[g].m_bInUse = 1;
        break;
    case 7:
        // Slots are not reordered in multiplayer, where the network player number is the index
        // into them.
        if (!multiplayer)
        {
            if (m_pScene)
                m_pScene->InitCarModels();
            if (m_nGameMode >= 0 && m_nGameMode <= kLastRaceMode && !EventActive())
                SortOpponentSetups(opponents);
        }
        if (cancel)
            return kLoadCancelled;
        break;
    case 8:
    {
        // Corrected before the scripts are loaded. As the field itself changes, step 9 loads the
        // scene with the same variant.
        const int variant = CorrectTrackVariant();
        if (!m_pScene || m_pScene->LoadSceneScripts(m_nTrackIndex, variant) < 0)
            return kLoadErrorTrackScript;
        if (cancel)
            return kLoadCancelled;
        break;
    }
    case 9:
        if (!m_pScene || m_pScene->LoadScene(m_nTrackIndex, m_nTrackVariant, m_nWeather) < 0)
            return kLoadErrorLevel;
        if (cancel)
            return kLoadCancelled;
        break;
    case 10:
        // Runs after the scene of step 9 is in; for the object library it ends what PrepareLoading
        // began in step 4.
        if (g_pTexLib)
            g_pTexLib->DoneLoading();
        if (g_pObjLib)
            g_pObjLib->DoneLoading();
        if (m_pScene)
            m_pScene->CacheGlyph_CarNamesHack();
        if (cancel)
            return kLoadCancelled;
        ClearEliminationNotices();
        if (cancel)
            return kLoadCancelled;
        // The same condition as in step 5, where LoadMission has prepared the mission started
        // here.
        if (g_pMissionManager && (m_nGameMode == Game::kModeLicence || m_bMissionRace))
            g_pMissionManager->StartMission();
        break;
    case 11:
        m_bRaceLoaded = 1;
        if (multiplayer)
        {
            int active = 0;
            for (int p = 0; p < kCarSetupSlots; ++p)
            {
                if (m_pNetworkManager->IsPlayerActive(p))
                    ++active;
            }
            // A single active player means there is nobody left to race, so the scene is told of a
            // network error right after loading.
            if (active == 1 && m_pScene)
                m_pScene->OnNetworkError(1);
        }
        break;
    default:
        return 0;
    }
    appPrint("Load Game State = %d", step);
    return 0;
}

void Game::ClearEliminationNotices()
{
    std::fill(std::begin(m_eliminatedCars), std::end(m_eliminatedCars), uint8_t(0));
    m_bNewRecordNotice = 0;
    m_bAnyElimination = 0;
}

// Rebuilds the cars inside the scene already loaded, without loading the track or the movies
// again. Cancel is tested only before the scene is touched; from there on the restart runs to its
// end. Without a scene it returns 0 once the sounds are stopped.
int Game::RestartGame(const bool& cancel)
{
    if (SoundManager* sound = SoundManager::getInstance())
        sound->stopAllSounds(false);
    m_nMusicTrack = -1;
    if (cancel)
        return kLoadCancelled;
    Scene* scene = m_pScene;
    if (!scene)
        return 0;

    // The cars are removed first because one of the three set-up calls below creates their physics
    // afresh. An active mission takes precedence over a network game.
    scene->DeleteCars();
    if (g_pMissionManager && g_pMissionManager->IsMissionActive())
        scene->InitCarPhysicsMission();
    else if (m_pNetworkManager)
        scene->InitCarPhysicsMultiplayer();
    else
        scene->InitCarPhysics();

    if (scene->m_pCamera)
        scene->m_pCamera->m_fTiltRoll = 0.f;
    const int wet = scene->GetWeather();
    for (int k = 0; k < Scene::kMaxCars; ++k)
    {
        // Tyre trails need both the car and its model, while PrepareCarForRace is called for every
        // index, filled or not.
        if (scene->m_cars[k] && scene->m_carModels[k])
            scene->m_carModels[k]->ResetCarTireTrails();
        scene->PrepareCarForRace(k, wet);
    }

    scene->StartDirector();
    // Applied after StartDirector, so the view from the player's settings is the last one set at
    // this point.
    if (scene->m_pCamera)
        scene->m_pCamera->SetView(CSingleton<CGameSettings>::GetInstance()->m_nCameraView);

    ClearEliminationNotices();
    if (m_pHudFX)
    {
        // Puts the HUD back to its state before the start: the continue buttons are visible and
        // the driving displays hidden.
        for (const char* path : kHudShownAtRestart)
            m_pHudFX->SetVisible(path, true);
        for (const char* path : kHudHiddenAtRestart)
            m_pHudFX->SetVisible(path, false);
    }

    scene->RunScript(scene->m_nStartUpScript);
    scene->InitCameraSwitch();
    scene->ResetCheckPoints();
    // The same test as in step 10 of LoadGame. The mission was loaded then, so it only has to be
    // started again.
    if (g_pMissionManager && (m_nGameMode == Game::kModeLicence || m_bMissionRace))
        g_pMissionManager->StartMission();
    scene->UpdateCars(1);
    return 0;
}

// The movie is advanced by 1 ms, and as a HUD it gets text buffering and render caching. The cast
// to HUD is valid because MakeHudScreen creates nothing else.
int Game::LoadFlashHUD(const bool& cancel)
{
    const FlashMovieSpec spec{kHudMovie, 1, true, 1, MakeHudScreen};
    // A result of 0 also covers failed allocations, hence the tests on the table and its first
    // entry before use.
    const int result = LoadFlashMovie(m_pHudFX, m_hudScreens, m_nHudScreens, spec, cancel);
    // The HUD's glyphs are cached once its screen is registered.
    if (result == 0 && m_hudScreens && m_nHudScreens > 0 && m_hudScreens[0])
        static_cast<HUD*>(m_hudScreens[0])->HUD_CacheGlyphs();
    return result;
}

// Loaded without the HUD's text buffering and render caching, and without advancing the movie.
// InGameMenuScreens supplies both the count and the factory, which keeps the two in step.
int Game::LoadFlashIGM(const bool& cancel)
{
    const FlashMovieSpec spec{kInGameMenuMovie, 0, false,
                              InGameMenuScreens::kCount, InGameMenuScreens::Create};
    return LoadFlashMovie(m_pInGameMenuFX, m_inGameMenuScreens, m_nInGameMenuScreens, spec, cancel);
}
