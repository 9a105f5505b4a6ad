#include "Menu/frontend/QR_MainMenu.h"

#include "Menu/MenuFX.h"
#include "Menu/frontend/QuickRaceSetup.h"
#include "app/AppLog.h"
#include "career/CarManager.h"
#include "career/EventManager.h"
#include "career/StringManager.h"
#include "career/TrackManager.h"
#include "career/str_utils.h"
#include "game/Game.h"
#include "game/GameText.h"
#include "gameswf/character.h"
#include "network/NetworkManager.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
constexpr const char* kLapsLeft = "QRMiddle.LapsNumber.btnLeftArrow";
constexpr const char* kLapsRight = "QRMiddle.LapsNumber.btnRightArrow";
constexpr const char* kOpponentsLeft = "QRMiddle.OpponentsNumber.btnLeftArrow";
constexpr const char* kOpponentsRight = "QRMiddle.OpponentsNumber.btnRightArrow";
constexpr const char* kLapsCount = "txtLapsNbr";
constexpr const char* kOpponentsCount = "txtOponentsNbr"; // the movie's own spelling
constexpr const char* kModeTitle = "txtGameMode";
constexpr int kTextSize = 128;
constexpr int kLastCountedMode = Game::kModeTimeAttack; // the step counts 0..4 ...
constexpr int kLastMode = Game::kModeLicence;           // ... and wraps below 0 to 5
constexpr int kMaxKnockoutOpponents = QuickRaceSetup::kMaxLaps; // one car leaves per lap

// The whole record, unique id and parts spent included.
void CopyWhole(CarSetup& to, const CarSetup& from)
{
    to = from;
    to.m_nUniqueId = from.m_nUniqueId;
    to.m_nPartsSpent = from.m_nPartsSpent;
}

// The track's length as text 68740 shows it: the pack's text is a format of one
// string argument; any other text is shown as it is.
std::string RaceLengthText(int track)
{
    unsigned short length[kTextSize] = {};
    str_utils::ConvertUTF8ToUnicode(length, QuickRaceSetup::TrackLength(track, true).c_str(), kTextSize);
    if (!GetStringShort(QR_MainMenu::kRaceLengthText))
        return UTF16ToUTF8(length);
    return FormatTextWithString(QR_MainMenu::kRaceLengthText, length);
}

int QuickRaceWeather(int track, bool clear)
{
    if (!AbstractMenu::GetTrackDesc(track))
        return 0;
    return g_pTrackManager->GetQuickRaceWeather(track, clear);
}

bool Named(const RenderFX::Event& event, const char* name)
{
    return event.name && std::strcmp(event.name, name) == 0;
}
} // namespace

QR_MainMenu::QR_MainMenu(const char* clipName) : CarRenderingMenu(clipName) {}

QR_MainMenu::~QR_MainMenu() = default;

bool QR_MainMenu::isRaceModeValid(int mode)
{
    return mode != Game::kModeDrag && mode != Game::kModeLicence;
}

int QR_MainMenu::StepRaceMode(int mode, int step)
{
    if (step == 0)
        return mode;
    int m = mode;
    for (int i = 0; i <= kLastMode; ++i)
    {
        if (step > 0)
            m = m >= kLastCountedMode || m < 0 ? 0 : m + 1;
        else
            m = m <= 0 || m > kLastMode ? kLastMode : m - 1;
        if (m == mode || isRaceModeValid(m))
            return m;
    }
    return mode;
}

int QR_MainMenu::FirstQuickRaceTrack()
{
    if (!g_pTrackManager)
        return -1;
    for (int pos = 0; pos < g_pTrackManager->GetTrackCount(); ++pos)
    {
        const int track = g_pTrackManager->GetSortedTrackAtIndex(pos);
        const TrackDesc* desc = GetTrackDesc(track);
        if (desc && desc->m_nAvailability == TrackDesc::kAvailable)
            return track;
    }
    return -1;
}

void QR_MainMenu::Create()
{
    CarRenderingMenu::Create();
    m_nMenuMusic = kMusic;
    if (m_pOwner && GetCharacter())
    {
        if (gameswf::character* clip = m_pOwner->Find("RenderTrack", GetCharacter()))
            m_pOwner->RegisterDisplayCallback(clip, AbstractMenu::RenderTrackMinimap, this);
        if (gameswf::character* clip = m_pOwner->Find("RenderBrand", GetCharacter()))
            m_pOwner->RegisterDisplayCallback(clip, AbstractMenu::RenderCarLogo, this);
    }
    startCarRotationRail(true);
}

void QR_MainMenu::Show()
{
    CarRenderingMenu::Show();
    if (Game* game = g_pMainGameClass)
        game->m_bHostSetup = 1;
}

void QR_MainMenu::Hide()
{
    CarRenderingMenu::Hide();
    if (Game* game = g_pMainGameClass)
        game->m_bHostSetup = 0;
}

void QR_MainMenu::LostFocus() {}

void QR_MainMenu::ShowClip(const char* path, bool visible)
{
    if (!m_pOwner || !GetCharacter())
        return;
    if (gameswf::character* clip = m_pOwner->Find(path, GetCharacter()))
        clip->set_visible(visible);
}

void QR_MainMenu::WriteCount(const char* path, int value)
{
    if (m_pOwner && GetCharacter())
        m_pOwner->FormatText(m_pOwner->Find(path, GetCharacter()), "%d", value);
}

void QR_MainMenu::ShowModeControls()
{
    const Game* game = g_pMainGameClass;
    if (!game)
        return;
    const int mode = game->m_nGameMode;
    const bool lapArrows = mode != Game::kModeKnockout;
    const bool opponentArrows = mode != Game::kModeTimeAttack;
    ShowClip(kLapsLeft, lapArrows && game->m_nLaps > 1);
    ShowClip(kLapsRight, lapArrows && game->m_nLaps < QuickRaceSetup::kMaxLaps);
    ShowClip(kLapsCount, true);
    ShowClip(kOpponentsLeft, opponentArrows && game->m_nOpponents > 0);
    ShowClip(kOpponentsRight, opponentArrows && game->m_nOpponents < QuickRaceSetup::MaxOpponents());
    ShowClip(kOpponentsCount, opponentArrows);
}

void QR_MainMenu::WriteTrackTexts(int track)
{
    Game* game = g_pMainGameClass;
    gameswf::character* screen = GetCharacter();
    if (!game || !m_pOwner || !screen)
        return;
    const std::string length = GetTrackDesc(track) ? RaceLengthText(track) : std::string();
    m_pOwner->SetText(m_pOwner->Find("TrackName", screen), QuickRaceSetup::TrackName(track).c_str(), false);
    m_pOwner->SetText(m_pOwner->Find("txtRaceLength", screen), length.c_str(), true);
    m_pOwner->GotoFrame(m_pOwner->Find("QRMiddle.RaceType", screen),
                        Game::GetTrackDirection(game->m_nTrackVariant) ? "Reverse" : "Normal", false);
}

void QR_MainMenu::GotFocus()
{
    if (g_pEventManager)
        g_pEventManager->m_nActiveEvent = -1;
    Game* game = g_pMainGameClass;
    if (!game)
    {
        CarRenderingMenu::GotFocus();
        return;
    }
    game->m_bMissionRace = 0;

    // The race set-up from the saved quick race; the saved track (when it is
    // one of the catalogue) is the selected track again, whatever raced since.
    game->m_nRaceClass = game->m_nQRClass;
    game->m_nTrackIndex = game->m_nQRTrack;
    game->m_nTrackVariant = game->m_nQRTrackVariant;
    game->m_nGameMode = game->m_nQRGameMode;
    game->m_nOpponents = game->m_nQROpponents;
    game->m_nLaps = game->m_nQRLaps;
    if (GetTrackDesc(game->m_nQRTrack))
        m_nCrtTrackSelection = game->m_nQRTrack;
    const bool clear = game->m_nQRWeather == 0;
    game->m_nWeather = QuickRaceWeather(m_nCrtTrackSelection, clear);
    game->m_bTimeAttack = 0;
    CopyWhole(game->m_carSetups[0], game->m_qrCarSetup);

    CarRenderingMenu::GotFocus();
    const int slot = QuickRaceSetup::ShownSlot(*game);
    CarSetup& shown = game->m_carSetups[slot];

    // A track the quick race does not offer (locked, left out of its list, or
    // none) gives way to the first one it offers.
    const TrackDesc* selected = GetTrackDesc(m_nCrtTrackSelection);
    if (!selected || selected->m_nAvailability != TrackDesc::kAvailable)
    {
        const int first = FirstQuickRaceTrack();
        if (first != m_nCrtTrackSelection)
            appPrint("Quick race: track %d is not offered, track %d instead", m_nCrtTrackSelection, first);
        m_nCrtTrackSelection = first;
        game->m_nWeather = QuickRaceWeather(first, clear);
    }
    const int track = m_nCrtTrackSelection;

    WriteTrackTexts(track);
    if (m_pOwner && GetCharacter())
    {
        gameswf::character* screen = GetCharacter();
        const std::string car = QuickRaceSetup::CarModelName(shown.m_nCarIndex);
        m_pOwner->SetText(m_pOwner->Find("CarName", screen), car.c_str(), false);
        m_pOwner->SetText(m_pOwner->Find("CarNameBG.MovingCarName.CarName", screen), car.c_str(), false);
        WriteCount(kLapsCount, game->m_nLaps);
        WriteCount(kOpponentsCount, game->m_nOpponents);
        m_pOwner->SetText(m_pOwner->Find(kModeTitle, screen), QuickRaceSetup::ModeTitle(game->m_nGameMode).c_str(),
                          false);
    }
    SetUserCar(0, &shown, "", "");
    if (track >= 0)
        game->m_nTrackIndex = track;
    if (m_pOwner && GetCharacter())
    {
        gameswf::character* weather = m_pOwner->Find("QRMiddle.Weather", GetCharacter());
        if (game->m_nWeather == 0)
            m_pOwner->GotoFrame(weather, "Sunny", false);
        else if (game->m_nWeather == 1 || game->m_nWeather == 2)
            m_pOwner->GotoFrame(weather, "Snow", false);
    }
    ShowModeControls();

    // The rally warning: a rally track for a car that is not made for it.
    const TrackDesc* desc = GetTrackDesc(track);
    const int car = m_nCtrCarIndex;
    const bool rallyCar = g_pCarManager && car >= 0 && car < g_pCarManager->GetCarCount() &&
                          g_pCarManager->m_cars[static_cast<size_t>(car)].m_desc[CarDesc::kSpecialMode] != 0;
    ShowClip("btnPopup", desc && desc->m_nOptionFlag != 0 && !rallyCar);

    ReleaseNetworkManager();
}

void QR_MainMenu::ReleaseNetworkManager()
{
    Game* game = g_pMainGameClass;
    NetworkManager* net = game ? game->m_pNetworkManager : nullptr;
    if (!net || net->m_nState == NetworkManager::STATE_LOGGING_OUT)
        return; // a logout finishes before its connection is dropped
    game->m_pNetworkManager = nullptr;
    delete net;
}

void QR_MainMenu::OnLapsArrow(bool right)
{
    Game* game = g_pMainGameClass;
    if (right)
    {
        game->m_nLaps += 1;
        if (game->m_nLaps > QuickRaceSetup::kMaxLaps - 1)
        {
            game->m_nLaps = QuickRaceSetup::kMaxLaps;
            ShowClip(kLapsRight, false);
        }
        else
            ShowClip(kLapsLeft, true);
        return;
    }
    const int least = QuickRaceSetup::MinLaps(game->m_nGameMode);
    game->m_nLaps -= 1;
    if (game->m_nLaps <= least)
    {
        game->m_nLaps = least;
        ShowClip(kLapsLeft, false);
    }
    else
        ShowClip(kLapsRight, true);
}

void QR_MainMenu::OnOpponentsArrow(bool right)
{
    Game* game = g_pMainGameClass;
    const int most = QuickRaceSetup::MaxOpponents();
    if (right)
    {
        game->m_nOpponents += 1;
        if (game->m_nOpponents < most)
            ShowClip(kOpponentsLeft, true);
        else
        {
            game->m_nOpponents = most;
            ShowClip(kOpponentsRight, false);
        }
    }
    else
    {
        const int least = QuickRaceSetup::MinOpponents(game->m_nGameMode);
        game->m_nOpponents -= 1;
        if (game->m_nOpponents > least)
            ShowClip(kOpponentsRight, true);
        else
        {
            game->m_nOpponents = least;
            ShowClip(kOpponentsLeft, false);
        }
    }
    if (game->m_nGameMode == Game::kModeKnockout)
    {
        game->m_nOpponents = std::min(game->m_nOpponents, kMaxKnockoutOpponents);
        game->m_nLaps = game->m_nOpponents;
        WriteCount(kLapsCount, game->m_nLaps);
    }
}

void QR_MainMenu::OnModeArrow(bool right)
{
    Game* game = g_pMainGameClass;
    game->m_nGameMode = StepRaceMode(game->m_nGameMode, right ? +1 : -1);
    if (m_pOwner && GetCharacter())
        m_pOwner->SetText(m_pOwner->Find(kModeTitle, GetCharacter()),
                          QuickRaceSetup::ModeTitle(game->m_nGameMode).c_str(), false);
    const QuickRaceSetup::ModeDefaults defaults = QuickRaceSetup::DefaultsOf(game->m_nGameMode);
    game->m_nOpponents = defaults.opponents;
    game->m_nLaps = defaults.laps;
    ShowModeControls();
    WriteCount(kLapsCount, game->m_nLaps);
    WriteCount(kOpponentsCount, game->m_nOpponents);
}

void QR_MainMenu::OnEvent(RenderFX::Event& event)
{
    Game* game = g_pMainGameClass;
    const bool right = Named(event, "btnRightArrow");
    if (game && event.type == RenderFX::CLICKED && (right || Named(event, "btnLeftArrow")))
    {
        const char* path = event.GetCharacterPath();
        if (std::strstr(path, "LapsNumber"))
        {
            OnLapsArrow(right);
            WriteCount(kLapsCount, game->m_nLaps);
        }
        else if (std::strstr(path, "OpponentsNumber"))
        {
            OnOpponentsArrow(right);
            WriteCount(kOpponentsCount, game->m_nOpponents);
        }
        else if (std::strstr(path, "GameModeSelection"))
            OnModeArrow(right);
    }
    if (game)
        QuickRaceSetup::SaveModeChoices(*game);
    CarRenderingMenu::OnEvent(event);
}
