#include "game/GS_LoadGame.h"

#include "Lib3D/Lib3D.h"
#include "Lib3D/Sprite.h"
#include "Lib3D/TexturesLibrary.h"
#include "Menu/AbstractMenu.h"
#include "Menu/CarRenderingMenu.h"
#include "app/AppLog.h"
#include "app/AppShell.h"
#include "app/FileProblem.h"
#include "app/StoragePaths.h"
#include "career/EventManager.h"
#include "career/MissionManager.h"
#include "career/ProfileData.h"
#include "career/ProfileManager.h"
#include "career/TrackManager.h"
#include "game/GS_Run.h"
#include "game/Game.h"
#include "game/GameClock.h"
#include "game/GameText.h"
#include "game/Random.h"
#include "gameswf/gameswf.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <string>

namespace
{
constexpr const char* kLoadingMovie = "LoadingMenu.swf";
constexpr const char* kLoadingTextClip = "_root.loadingMenu.loadingMC.txtLoading";
constexpr const char* kTipsHeadingClip = "_root.loadingMenu.modeGeneralTips.txtGeneralTips.field";
constexpr const char* kTipClip = "_root.loadingMenu.modeGeneralTips.mcTrackText.trackText";
constexpr int kLoadingText = 67587;
constexpr int kTipsHeading = 67639;
constexpr int kFirstTip = 67640;
constexpr int kLastTip = 67661;
// The unsigned difference now - last - 1 of a step that must still wait (1..49 ms).
constexpr uint32_t kLastWaitingDifference = GS_LoadGame::kStepIntervalMs - 2;

// Texts of the race loader's screen.
constexpr const char* kModePrefix = "_root.loadingMenu.mode";
constexpr int kRaceTypeText = 67662;  // + game mode 0..3
constexpr int kObjectiveText = 67666; // + game mode 0..3
constexpr int kTimeAttackRaceType = 67665;
constexpr int kTimeAttackObjective = 67669;
constexpr int kObjectiveTitle = 67742;
constexpr int kLengthTitle = 67739;
constexpr int kOpponentsTitle = 67741;
constexpr int kLapsTitle = 67740;
constexpr int kPersonalBestTitle = 67737;
constexpr int kEventRaceTypeString = 0; // strings of an event's or a test's texts
constexpr int kEventObjectiveString = 1;
constexpr int kLengthDecimals = 3;
constexpr int kTextSize = 64;
constexpr int kTwipsPerPixel = 20;
constexpr int kPictureFrame = 1; // frame and module whose size fits the picture into the clip
constexpr int kPictureModule = 0;

constexpr int kLastRaceMode = 3;

std::string Field(const char* mode, const char* path)
{
    return std::string(kModePrefix) + mode + path;
}
} // namespace

GS_LoadGame::GS_LoadGame(unsigned char restart) : m_nRestart(restart)
{
    m_loadingThread.SetOwner(this);
}

GS_LoadGame::~GS_LoadGame()
{
    GS_LoadGame::ForceTerminate();
    FreeLoadingScreen();
}

void GS_LoadGame::ForceTerminate()
{
    m_loadingThread.TryToCancel();
    m_loadingThread.Join();
}

void GS_LoadGame::FreeLoadingScreen()
{
    // The movie leaves the context before the context goes.
    m_loadingScreen.Unload();
    RenderFX::DestroyContext(m_pScreenContext);
    m_pScreenContext = nullptr;
}

int GS_LoadGame::PaceStep(unsigned waitMs)
{
    uint32_t now = GetCurrentTimeMiliseconds();
    while (now - m_nLastStepTime - 1 <= kLastWaitingDifference)
    {
        if (waitMs > 0)
            Thread::SleepThread(waitMs);
        else
            Thread::YieldThread();
        now = GetCurrentTimeMiliseconds();
    }
    const int elapsed = static_cast<int>(now - m_nLastStepTime);
    m_nLastStepTime = now;
    return elapsed;
}

void GS_LoadGame::ShowGeneralTipsScreen()
{
    FreeLoadingScreen();
    RenderFX::InitializationParameters p = LoadingFX::LoadingContextParameters();
    m_pScreenContext = RenderFX::CreateContext(p);
    char path[kAppPathSize];
    if (GetAssetFilePath(path, sizeof(path), kLoadingMovie))
        m_loadingScreen.RenderFX::Load(path, m_pScreenContext);
    // The first frame's clips are placed at the first advance: they must
    // exist before their texts are set.
    m_loadingScreen.Update(0, false);
    m_loadingScreen.SetText(kLoadingTextClip, GetStringUTF8(kLoadingText).c_str(), false);
    m_loadingScreen.SetViewport(0, 0, OS_SCREEN_W, OS_SCREEN_H);
    m_loadingScreen.SetMember("_root", "RaceMode", "GeneralTips");
    m_loadingScreen.SetText(kTipsHeadingClip, GetStringUTF8(kTipsHeading).c_str(), false);
    m_loadingScreen.SetText(kTipClip, GetStringUTF8(getRand(kFirstTip, kLastTip)).c_str(), false);
}

void GS_LoadGame::Render()
{
    Lib3D* lib = g_pLib3D;
    if (!lib)
        return;
    lib->DisableTexMap(0);
    lib->EnableTexture2D();
    const int w = OS_SCREEN_W;
    const int h = OS_SCREEN_H;
    lib->SetClip(0, 0, w, h);
    m_loadingScreen.SetViewport(0, 0, w, h);
    if (m_loadingScreen.GetRoot())
        m_loadingScreen.Render();
    lib->Flush2D(-1);

    Game* game = m_pGame;
    if (!game)
        return;
    if (game->m_bUnloadSwfTextures)
    {
        RenderFX::UnloadTextures(nullptr);
        game->m_bUnloadSwfTextures = 0;
    }
    else if (game->m_bForceSwfTexturesToVRam)
    {
        Lib3D::ClearGLErrors();
        RenderFX::ForceTexturesToVRAM(true, nullptr);
        game->m_bForceSwfTexturesToVRam = 0;
    }
    else if (game->m_bFlushTexturesToVRam && g_pTexLib)
    {
        // The flag stays: every texture loaded meanwhile is uploaded here.
        g_pTexLib->FlushCachedTexturesToVRam();
    }
}

// --- the race loader ---

const char* GS_LoadGame::RaceModeName(int gameMode, bool eventActive)
{
    if (eventActive)
        return "Events";
    if (gameMode == Game::kModeTimeAttack)
        return "TimeAttack";
    if (gameMode >= 0 && gameMode <= kLastRaceMode)
        return "QuickRace";
    if (gameMode == Game::kModeLicence)
        return "Licences";
    return "GeneralTips";
}

Sprite* GS_LoadGame::TrackPicture()
{
    const Game* game = g_pMainGameClass;
    const TrackManager* tracks = g_pTrackManager;
    if (!game || !tracks || game->m_nTrackIndex < 0 || game->m_nTrackIndex >= tracks->GetTrackCount())
        return nullptr;
    return tracks->m_tracks[game->m_nTrackIndex].m_pMenuSprite.get();
}

int GS_LoadGame::Create()
{
    // A failing step names the file problem logged during this load.
    ClearFileProblem();
    CarRenderingMenu::CancelLoadingThread();
    if (g_pTexLib)
        g_pTexLib->FlushCachedTexturesToVRam();
    Lib3D::ClearGLErrors();

    char path[kAppPathSize];
    if (GetAssetFilePath(path, sizeof(path), kLoadingMovie))
        m_loadingScreen.Load(path, nullptr);
    m_loadingScreen.Update(0, false); // places the clips the texts go to
    m_loadingScreen.SetText(kLoadingTextClip, GetStringUTF8(kLoadingText).c_str(), false);
    m_loadingScreen.SetViewport(0, 0, OS_SCREEN_W, OS_SCREEN_H);

    Game* game = m_pGame;
    const bool eventActive = g_pEventManager && g_pEventManager->IsEventActive();
    const char* mode = RaceModeName(game ? game->m_nGameMode : -1, eventActive);
    m_loadingScreen.SetMember("_root", "RaceMode", mode);
    if (game)
        FillRaceTexts(mode);

    m_loadingThread.SetOwner(this);
    m_nStep = 0;
    m_nLastStepTime = GetCurrentTimeMiliseconds();
    if (game)
        game->m_bForceSwfTexturesToVRam = 0;
    return 0;
}

void GS_LoadGame::FillRaceTexts(const char* mode)
{
    Game* game = m_pGame;
    const bool licence = std::string(mode) == "Licences";
    if (std::string(mode) == "GeneralTips")
        return;

    std::string raceType;
    std::string objective;
    if (std::string(mode) == "Events")
    {
        const EventManager* events = g_pEventManager;
        const int e = events->m_nActiveEvent;
        const StringPack* texts = e >= 0 && e < static_cast<int>(events->m_events.size())
                                      ? events->m_events[e].m_pTexts.get()
                                      : nullptr;
        if (texts)
        {
            raceType = UTF16ToUTF8(texts->GetString(kEventRaceTypeString));
            objective = UTF16ToUTF8(texts->GetString(kEventObjectiveString));
        }
    }
    else if (game->m_nGameMode == Game::kModeTimeAttack)
    {
        raceType = GetStringUTF8(kTimeAttackRaceType);
        objective = GetStringUTF8(kTimeAttackObjective);
    }
    else if (licence)
    {
        const MissionDesc* test = g_pMissionManager ? g_pMissionManager->GetActiveMission() : nullptr;
        if (test && test->m_pTexts)
        {
            raceType = UTF16ToUTF8(test->m_pTexts->GetString(kEventRaceTypeString));
            objective = UTF16ToUTF8(test->m_pTexts->GetString(kEventObjectiveString));
        }
    }
    else
    {
        raceType = GetStringUTF8(kRaceTypeText + game->m_nGameMode);
        objective = GetStringUTF8(kObjectiveText + game->m_nGameMode);
    }

    std::string trackName;
    int trackLength = 0;
    const TrackManager* tracks = g_pTrackManager;
    const int track = game->m_nTrackIndex;
    if (tracks && track >= 0 && track < tracks->GetTrackCount())
    {
        const TrackDesc& desc = tracks->m_tracks[track];
        if (desc.m_pTexts)
            trackName = UTF16ToUTF8(desc.m_pTexts->GetString(TrackDesc::kNameString));
        trackLength = desc.m_nSecondValue;
    }
    unsigned short length16[kTextSize];
    game->FormatDistanceInKM(trackLength, length16, kTextSize, false, kLengthDecimals);
    const std::string length = UTF16ToUTF8(length16);

    RenderFX& screen = m_loadingScreen;
    auto set = [&](const char* path, const std::string& text, bool html = false)
    { screen.SetText(Field(mode, path).c_str(), text.c_str(), html); };
    if (licence)
    {
        set(".txtTrackName.field", trackName);
        set(".txtTrackLenght.fieldText", GetStringUTF8(kLengthTitle));
        set(".txtTrackLenght.field", length);
        set(".txtRaceType.field", raceType);
        set(".txtObjective.fieldTitle", GetStringUTF8(kObjectiveTitle));
        set(".txtObjective.field", objective);
    }
    else
    {
        char number[kTextSize];
        set(".txtRaceType.field", raceType);
        set(".txtObjective.fieldTitle", GetStringUTF8(kObjectiveTitle));
        set(".txtObjective.field", objective);
        set(".txtTrackName.field", trackName);
        set(".txtTrackLenght.fieldText", GetStringUTF8(kLengthTitle));
        set(".txtTrackLenght.field", length);
        set(".txtTrackOpponents.fieldText", GetStringUTF8(kOpponentsTitle));
        std::snprintf(number, sizeof(number), "%d", game->m_nOpponents);
        set(".txtTrackOpponents.field", number);
        set(".txtTrackLaps.fieldText", GetStringUTF8(kLapsTitle));
        std::snprintf(number, sizeof(number), "%d", game->m_nLaps);
        set(".txtTrackLaps.field", number);
        const int reverse = Game::GetTrackDirection(game->m_nTrackVariant);
        const int best = g_pProfileManager
                             ? g_pProfileManager->GetPersonalBestTimeValue(track, reverse, game->m_nRaceClass)
                             : 0;
        char time[kTextSize];
        game->FormatPrecisionTime(static_cast<unsigned>(std::max(best, 0)), time, kTextSize, true);
        set(".txtTrackBestTimes.field01", time, true);
        set(".txtTrackBestTimes.fieldPersonnalText", GetStringUTF8(kPersonalBestTitle));
    }
    screen.RegisterDisplayCallback(Field(mode, ".trackView").c_str(), &GS_LoadGame::RenderMinimap, this);
}

void GS_LoadGame::AnimateLoadingScreen()
{
    Game* game = m_pGame;
    Sprite* loading = game && game->m_pSprites ? game->m_pSprites[kLoadingSprite] : nullptr;
    if (loading)
        loading->ChangeCurrentAnimation(0, 0, true);
    Sprite* picture = TrackPicture();
    if (!picture)
        return; // nothing advances; the elapsed time keeps growing
    picture->ChangeCurrentAnimation(0, 0, true);
    picture->ChangeCurrentAnimation(1, 1, true);
    while (m_nElapsed > kAnimationFrameMs)
    {
        if (loading)
            loading->UpdateAnimation(0);
        picture->UpdateAnimation(0);
        picture->UpdateAnimation(1);
        m_nElapsed -= kAnimationFrameMs;
    }
}

void GS_LoadGame::Update(int dt)
{
    (void)dt;
    Game* game = m_pGame;
    if (!game)
        return;
    game->UpdateDetectedOrientation();
    const int d = PaceStep(0);
    m_loadingScreen.Update(d, true);
    m_nElapsed += d;
    AnimateLoadingScreen();

    const int step = m_nStep;
    const int result = DoLoading(false);
    if (result < 0)
    {
        // The race must not run on a scene that failed to load: back to the
        // front end. The stack is cleared with this state in it, so nothing
        // of it is used after the call.
        const std::string problem = LastFileProblem();
        if (problem.empty())
            appPrint("Race loading failed at step %d: %d; back to the front end", step, result);
        else
            appPrint("Race loading failed at step %d: %d, %s; back to the front end", step, result,
                     problem.c_str());
        game->quitToMainMenu(false, false);
        return;
    }
    ++m_nStep;
    if (!m_nRestart && m_nStep < kRaceSteps)
        return;
    if (m_loadingThread.IsRunning())
        return;
    m_nBlinkPhase = static_cast<uint8_t>((m_nElapsed / kBlinkMs) & 1);
    if (game->m_nTouched == 0)
        return;
    m_loadingThread.Join();
    // The change deletes this state: only locals from here on.
    const int mode = game->m_nGameMode;
    game->ChangeState(new (std::nothrow) GS_Run(true));
    const eGameType type = game->Game_GameType();
    if (g_pProfileManager && g_pProfileManager->GetProfileData())
        g_pProfileManager->GetProfileData()->m_stats.GameStats_OnRaceStart(mode, type);
}

int GS_LoadGame::DoLoading(const bool& cancel)
{
    Game* game = m_pGame;
    if (!game)
        return 0;
    m_bLoadingInProgress = 1;
    int result = 0;
    if (m_nRestart)
        result = m_nStep == 0 ? game->RestartGame(cancel) : 0;
    else
        result = game->LoadGame(cancel, m_nStep);
    m_bLoadingInProgress = 0;
    return result;
}

void GS_LoadGame::RenderMinimap(gameswf::render_state& state, void* user)
{
    (void)user;
    Sprite* picture = TrackPicture();
    Lib3D* lib = g_pLib3D;
    const Game* game = g_pMainGameClass;
    if (!picture || !lib || !game)
        return;
    const uint8_t flashDrawing = lib->m_bLock2D;
    lib->m_bLock2D = 0;
    lib->End2DRendering();

    gameswf::rect bounds;
    AbstractMenu::GetBounds(state.m_character, &bounds);
    const int moduleH = picture->GetFrameModuleHeight(kPictureFrame, kPictureModule);
    const int moduleW = picture->GetFrameModuleWidth(kPictureFrame, kPictureModule);
    if (moduleH > 0 && moduleW > 0)
    {
        const float scaleH = (bounds.m_y_max - bounds.m_y_min) / kTwipsPerPixel / moduleH;
        const float scaleW = (bounds.m_x_max - bounds.m_x_min) / kTwipsPerPixel / moduleW;
        const float scale = std::min(scaleH, scaleW);
        const float fade = state.m_cxform.m_[3][0];
        const unsigned flags = (static_cast<unsigned>(static_cast<int>((1.f - fade) * 255.f)) & 255u) << 16;
        const int slot = Game::GetTrackDirection(game->m_nTrackVariant);
        picture->PaintCurrentScaledAnimation(slot, static_cast<int>(bounds.m_x_min / kTwipsPerPixel),
                                             static_cast<int>(bounds.m_y_min / kTwipsPerPixel), flags, scale);
    }
    lib->Flush2D(-1);
    lib->Begin2DRendering();
    lib->m_bLock2D = flashDrawing;
}
