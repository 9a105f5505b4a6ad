#include "Menu/frontend/QuickRaceSetup.h"

#include "Menu/CarRenderingMenu.h"
#include "Menu/MenuFX.h"
#include "career/CarManager.h"
#include "career/ProfileManager.h"
#include "career/TrackManager.h"
#include "career/DeviceConfig.h"
#include "game/Game.h"
#include "game/GameText.h"

#include <algorithm>

namespace QuickRaceSetup
{
namespace
{
constexpr int kRoadRageLaps = 3;
constexpr int kTimeAttackLaps = 10;
constexpr int kTimeAttackMinLaps = 2;
constexpr int kTextSize = 128;
constexpr int kLengthDecimals = 3;
} // namespace

int MaxOpponents()
{
    return std::max(0, DeviceConfig::GetMaxCars() - 1);
}

ModeDefaults DefaultsOf(int mode)
{
    const int full = MaxOpponents();
    switch (mode)
    {
    case Game::kModeKnockout:
        return {full, full};
    case Game::kModeRoadRage:
        return {full, kRoadRageLaps};
    case Game::kModeTimeAttack:
        return {0, kTimeAttackLaps};
    default:
        return {full, 1};
    }
}

int MinLaps(int mode)
{
    return mode == Game::kModeTimeAttack ? kTimeAttackMinLaps : 1;
}

int MinOpponents(int mode)
{
    return mode == Game::kModeKnockout ? 1 : 0;
}

int ShownSlot(const Game& game)
{
    return game.m_pNetworkManager ? std::max(0, game.LocalPlayerSlot()) : 0;
}

std::string ModeTitle(int mode)
{
    return mode >= 0 && mode < kModes ? GetStringUTF8(kModeTextBase + mode) : std::string();
}

std::string TrackName(int track)
{
    const TrackDesc* desc = AbstractMenu::GetTrackDesc(track);
    if (!desc || !desc->m_pTexts)
        return std::string();
    return UTF16ToUTF8(desc->m_pTexts->GetString(TrackDesc::kNameString));
}

std::string TrackLength(int track, bool tag)
{
    const TrackDesc* desc = AbstractMenu::GetTrackDesc(track);
    Game* game = g_pMainGameClass;
    if (!desc || !game)
        return std::string();
    unsigned short text[kTextSize] = {};
    game->FormatDistanceInKM(desc->m_nSecondValue, text, kTextSize, tag, kLengthDecimals);
    return UTF16ToUTF8(text);
}

std::string CarModelName(int car)
{
    if (!g_pCarManager || car < 0 || car >= g_pCarManager->GetCarCount())
        return std::string();
    return g_pCarManager->GetCarModelString(car);
}

void SaveModeChoices(Game& game)
{
    if (!game.m_bHostSetup)
        return;
    game.m_nQRGameMode = game.m_nGameMode;
    game.m_nQROpponents = game.m_nOpponents;
    game.m_nQRLaps = game.m_nLaps;
}
void ShowModeCar(CarRenderingMenu& screen, bool withBrand)
{
    Game* game = g_pMainGameClass;
    MenuFX* movie = screen.GetOwner();
    if (!game)
        return;
    if (movie && screen.GetCharacter())
    {
        const int car = game->m_carSetups[0].m_nCarIndex;
        std::string name;
        if (g_pCarManager && car >= 0 && car < g_pCarManager->GetCarCount())
            name = withBrand ? g_pCarManager->GetCarBrandModelString(car) : g_pCarManager->GetCarModelString(car);
        movie->SetText(movie->Find("CarName", screen.GetCharacter()), name.c_str(), false);
        movie->SetText(movie->Find("txtRaceMode", screen.GetCharacter()), ModeTitle(game->m_nGameMode).c_str(),
                       false);
    }
    if (CarSetup* active = g_pProfileManager ? g_pProfileManager->GetActiveCarSetup() : nullptr)
        screen.SetUserCar(0, active, "", "");
    if (AbstractMenu::GetTrackDesc(AbstractMenu::m_nCrtTrackSelection))
        game->m_nTrackIndex = AbstractMenu::m_nCrtTrackSelection;
}
} // namespace QuickRaceSetup
