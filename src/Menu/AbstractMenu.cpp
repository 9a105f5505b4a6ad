#include "Menu/AbstractMenu.h"

#include "Menu/FSCommand.h"
#include "app/AppShell.h"
#include "career/EventManager.h"
#include "career/MissionManager.h"
#include "game/Game.h"
#include "game/gxGameState.h"
#include "sound/SoundManager.h"

#include <cstdio>
#include <cstring>

int AbstractMenu::m_nCrtTrackSelection = 3;
int AbstractMenu::m_nCrtCarSelection = 0;
int* AbstractMenu::m_carClassList = nullptr;
int AbstractMenu::m_carListNum = 0;
int AbstractMenu::m_nCtrCarIndex = 0;
int AbstractMenu::m_nCrtBrandID = 0;
int AbstractMenu::m_nCrtColorSelection = 0;
int AbstractMenu::m_nCrtSpoilerSelection = 0;
int AbstractMenu::m_currentProduct = 0;
bool AbstractMenu::m_bAutoConnect = false;
char AbstractMenu::m_strBackOnline[kBackOnlineSize] = {};
float AbstractMenu::m_dragPos = 0.f;

namespace
{
constexpr int kSliderFrames = 100;
constexpr const char* kSliderValueClip = "OptionsDrag.Value";
constexpr const char* kDefaultReturnMenu = "MainMenu";

// Delayed actions queued by the commands; the current state gives them meaning.
constexpr int kActionRestart = 0;
constexpr int kActionResume = 1;
constexpr int kActionResumeMultiplayer = 2;
constexpr int kActionLeave = 3;
constexpr int kActionLeavePause = 4;
constexpr int kActionReplay = 5;
constexpr int kActionNextRace = 6;

// Sound ids of the "PlaySound_" commands, in command order.
constexpr int kCommandSounds[] = {29, 30, 17, 18, 19, 20, 22, 23, 21, 24, 25, 26, 27, 28};
static_assert(sizeof(kCommandSounds) / sizeof(kCommandSounds[0]) ==
                  FSCommand::PLAY_SOUND_SPRAYPAINT - FSCommand::PLAY_SOUND_IN_GAME_COUNTDOWN + 1,
              "one sound per PlaySound_ command");

void QueueAction(int type)
{
    if (g_pMainGameClass)
        g_pMainGameClass->PushDelayedAction(type, 0);
}

void ClearMissionRace()
{
    if (g_pMissionManager)
        g_pMissionManager->LeaveMission();
    if (g_pMainGameClass)
        g_pMainGameClass->m_bMissionRace = 0;
}
} // namespace

AbstractMenu::AbstractMenu(const char* clipName) : MenuFXState(clipName) {}

AbstractMenu::~AbstractMenu() = default;

void AbstractMenu::Create()
{
    m_bHasFocus = false;
    if (m_pOwner)
        m_pOwner->SetContext(m_character);
    SetStaticString(nullptr, nullptr);
    m_dragPos = 0.f;
    m_bSkipClick = false;
    UpdateDrag();
    m_nMenuMusic = kNoMusic;
    m_nTrackSpriteTime = 0;
}

void AbstractMenu::Show()
{
    UpdateDrag();
}

void AbstractMenu::GotFocus()
{
    m_nLoadingSpriteTime = 0;
    m_bHasFocus = true;
}

void AbstractMenu::LostFocus()
{
    m_bHasFocus = false;
}

void AbstractMenu::SetStaticString(MenuFXState* state, MenuFX* movie)
{
    (void)state;
    (void)movie;
}

bool AbstractMenu::CanHandleEvent(RenderFX::Event& event)
{
    if ((event.type == RenderFX::CLICKED || event.type == RenderFX::RELEASE) && m_bSkipClick)
    {
        m_bSkipClick = false;
        return false;
    }
    return true;
}

void AbstractMenu::UpdateDrag()
{
    if (!(m_dragPos < 1.f)) // also catches NaN
        m_dragPos = 1.f;
    else if (!(m_dragPos > 0.f))
        m_dragPos = 0.f;
    if (!m_pOwner)
        return;
    gameswf::character* saved = m_pOwner->GetContext();
    m_pOwner->SetContext(m_character);
    m_pOwner->GotoFrame(kSliderValueClip, static_cast<int>(m_dragPos * kSliderFrames), false);
    m_pOwner->SetContext(saved);
}

void AbstractMenu::PopToMenu(const char* name)
{
    if (!m_pOwner || !name)
        return;
    MenuFX* owner = m_pOwner;
    if (owner->GetStackSize() == 0)
    {
        owner->PushMenu(name);
        return;
    }
    while (owner->GetCurrentState() && std::strcmp(owner->GetCurrentState()->GetName(), name) != 0)
    {
        if (owner->GetStackSize() == 1)
        {
            owner->SwitchMenu(name);
            return;
        }
        owner->PopMenu();
        MySetCurrentState(name);
    }
}

bool AbstractMenu::CanDragBtnSwitch(gameswf::character* clip)
{
    // The switch's frame is read from its "SliderOnOff" clip inside a played movie.
    (void)clip;
    return false;
}

void AbstractMenu::GetBounds(gameswf::character* clip, gameswf::rect* out)
{
    // Bounds and matrices come from the player; a null clip or rectangle gives nothing.
    (void)clip;
    (void)out;
}

void AbstractMenu::OnFSCommand(const char* command, const char* argument)
{
    const int id = FSCommand::GetCommandID(command);
    if (id < 0)
        return;
    Game* game = g_pMainGameClass;
    const char* arg = argument ? argument : "";

    if (id >= FSCommand::PLAY_SOUND_IN_GAME_COUNTDOWN && id <= FSCommand::PLAY_SOUND_SPRAYPAINT)
    {
        if (game && game->m_pSoundManager)
            game->m_pSoundManager->play(kCommandSounds[id - FSCommand::PLAY_SOUND_IN_GAME_COUNTDOWN], false);
        return;
    }

    switch (id)
    {
    case FSCommand::BACK_ONLINE:
        std::snprintf(m_strBackOnline, sizeof(m_strBackOnline), "%s", arg);
        break;
    case FSCommand::CHANGE_TO_MENU:
        if (m_pOwner)
            m_pOwner->SwitchMenu(arg);
        break;
    case FSCommand::DISCONNECT:
    {
        // Ignored while a race scene runs: its players stay connected.
        if (game && game->m_pScene)
            break;
        gxGameState* s = game ? game->CurrentState() : nullptr;
        QueueAction(s && s->isKindOf(STATE_KIND_INGAME_MENU) ? kActionLeave : kActionReplay);
        break;
    }
    case FSCommand::LEAVE_RACE:
        QueueAction(kActionLeave);
        ClearMissionRace();
        break;
    case FSCommand::LEAVE_RACE_PAUSE:
        QueueAction(kActionLeavePause);
        ClearMissionRace();
        break;
    case FSCommand::LEAVE_REWARD_SCREEN:
        ClearMissionRace();
        QueueAction(kActionRestart);
        break;
    case FSCommand::NEXT_RACE:
        if (game)
        {
            game->m_raceRecorder.EndRecordRace(true);
            if (g_pEventManager && g_pEventManager->IsEventActive())
                game->m_nGameMode = 0;
        }
        QueueAction(kActionNextRace);
        if (g_pMissionManager)
            g_pMissionManager->ResetAutoBrakeControl();
        break;
    case FSCommand::POP_MENU:
        if (m_pOwner && m_pOwner->GetStackSize() > 1)
            m_pOwner->PopMenu();
        break;
    case FSCommand::POP_TO_MENU:
        PopToMenu(arg);
        break;
    case FSCommand::PUSH_MENU:
        if (m_pOwner)
            m_pOwner->PushMenu(arg);
        break;
    case FSCommand::REPLAY_RACE:
        QueueAction(kActionReplay);
        break;
    case FSCommand::RESTART_GAME:
        QueueAction(kActionRestart);
        break;
    case FSCommand::RESUME_GAME:
        QueueAction(game && game->m_pNetworkManager ? kActionResumeMultiplayer : kActionResume);
        break;
    case FSCommand::SET_FOCUS:
        if (m_pOwner)
            m_pOwner->SetFocus(arg, 0);
        break;
    case FSCommand::START_GAME:
        if (game && game->m_pSoundManager)
            game->m_pSoundManager->stopAllSounds(false);
        QueueAction(kActionRestart);
        if (game)
        {
            const bool none = arg[0] == '\0' || std::strcmp(arg, "undefined") == 0;
            std::snprintf(game->m_sReturnMenu, sizeof(game->m_sReturnMenu), "%s",
                          none ? kDefaultReturnMenu : arg);
        }
        break;
    case FSCommand::PRINT:
    default:
        break;
    }
}
