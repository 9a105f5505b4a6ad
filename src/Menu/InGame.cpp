/*
 * Fills the popup shown after a race with a cup or medal, a title and the finish time. GotFocus
 * drives it: it takes a snapshot of the global game state through CurrentOutcome, lets
 * IsRaceSuccess judge that snapshot, then picks the popup and writes its clips. Show and the
 * destructor share one flag on the game object, cleared on showing and set again on destruction.
 */
#include "Menu/InGame.h"

#include "car/CCar.h"
#include "career/EventManager.h"
#include "career/MissionManager.h"
#include "game/Game.h"
#include "game/GameText.h"
#include "scene/Scene.h"

#include <algorithm>

namespace
{
constexpr int kPodium = 3;
constexpr int kTimeTextSize = 64;

constexpr const char* kPrizesClip = "Prizes";
constexpr const char* kMedalTitle = "txtPrizeTitle";
constexpr const char* kRankTitle = "Texts.txtPrizeTitle";
constexpr const char* kCompletionTime = "Texts.txtCompletionTime";
} // namespace

InGame::InGame(const char* clipName) : AbstractMenu(clipName) {}

InGame::~InGame()
{
    if (Game* game = g_pMainGameClass)
        game->m_bAidsScreenLeft = 1;
}

void InGame::Show()
{
    if (Game* game = g_pMainGameClass)
        game->m_bAidsScreenLeft = 0;
}

// Works only on the snapshot passed in, so a result can be judged without the globals. An active
// event is decided before the per-mode rules and relaxes them: second place in a knockout passes
// in an event but fails outside one, unless it is a mission race, which needs first place and
// mission success in both.
bool InGame::IsRaceSuccess(const RaceOutcome& o)
{
    if (!o.hasPlayerCar)
        return false;
    const bool first = o.rank == 1;
    const bool podium = o.rank >= 1 && o.rank <= kPodium;
    if (o.eventActive)
    {
        if (o.gameMode == Game::kModeLicence)
            return o.missionSuccess;
        return o.missionRace ? first && o.missionSuccess : podium;
    }
    switch (o.gameMode)
    {
    case Game::kModeKnockout:
    case Game::kModeRoadRage:
    case Game::kModeDrag:
        return o.missionRace ? first && o.missionSuccess : first;
    // Finishing position is irrelevant here, but the check above still demands a player car.
    case Game::kModeTimeAttack:
        return true;
    case Game::kModeLicence:
        return o.missionSuccess;
    default:
        return podium;
    }
}

InGame::RaceOutcome InGame::CurrentOutcome()
{
    RaceOutcome o;
    if (const Game* game = g_pMainGameClass)
    {
        o.gameMode = game->m_nGameMode;
        o.missionRace = game->m_bMissionRace != 0;
    }
    // A missing manager counts as no event or no success.
    o.eventActive = g_pEventManager && g_pEventManager->IsEventActive();
    o.missionSuccess = g_pMissionManager && g_pMissionManager->IsMissionSuccess();
    if (const CCar* car = PlayerCar())
    {
        o.hasPlayerCar = true;
        o.rank = car->m_nRank;
    }
    return o;
}

bool InGame::IsRaceSuccess()
{
    return IsRaceSuccess(CurrentOutcome());
}

CCar* InGame::PlayerCar()
{
    const Game* game = g_pMainGameClass;
    return game && game->m_pScene ? game->m_pScene->GetPlayerCar() : nullptr;
}

const char* InGame::CupLabel(int rank)
{
    switch (rank)
    {
    case 1:
        return "GoldCup";
    case 2:
        return "SilverCup";
    case 3:
        return "BronzeCup";
    default:
        return "Others";
    }
}

const char* InGame::MedalLabel(int medal)
{
    // Medals count upwards while ranks count downwards, so the value is mirrored: medal 3 gives
    // CupLabel(1), "GoldCup", and medal 1 gives CupLabel(3), "BronzeCup". Out of range gives null,
    // which callers must check.
    return medal >= 1 && medal <= kPodium ? CupLabel(kPodium + 1 - medal) : nullptr;
}

std::string InGame::MedalName(int medal)
{
    return medal >= 1 && medal <= kPodium ? GetStringUTF8(kMedalTextBase + medal) : std::string();
}

void InGame::GotFocus()
{
    AbstractMenu::GotFocus();
    Game* game = g_pMainGameClass;
    MenuFX* movie = m_pOwner;
    if (!game || !movie)
        return;
    const RaceOutcome outcome = CurrentOutcome();
    const bool success = IsRaceSuccess(outcome);
    const int mode = game->m_nGameMode;
    // Only a failed licence test gets the failed popup; a lost race in another mode still uses the
    // finished one.
    gameswf::character* popup = movie->Find(success || mode != Game::kModeLicence ? kFinishedPopup : kFailedPopup);
    if (!popup)
        return;
    const CCar* car = PlayerCar();

    if (gameswf::character* prizes = movie->Find(kPrizesClip, popup))
    {
        if (mode == Game::kModeLicence)
        {
            const MissionManager* missions = g_pMissionManager;
            if (missions && missions->IsMissionSuccess())
            {
                if (const char* label = MedalLabel(missions->m_nMedal))
                    movie->GotoFrame(prizes, label, false);
                gameswf::character* title = movie->Find(kMedalTitle, popup);
                movie->ShowClip(title, true);
                movie->SetText(title, MedalName(missions->m_nMedal).c_str(), false);
            }
        }
        else
        {
            const int rank = outcome.rank;
            const bool dragWin = rank == 1 && outcome.missionSuccess;
            // Drag has no silver or bronze: second place shows "Others", where other modes would
            // show "SilverCup".
            movie->GotoFrame(prizes, mode == Game::kModeDrag && !dragWin ? "Others" : CupLabel(rank), false);
            bool eliminated = false;
            if (mode == Game::kModeDrag)
                eliminated = car && (car->m_nFlags & CCarBase::kFlagOut);
            else if (mode == Game::kModeKnockout)
                eliminated = !success;
            // Rank titles have consecutive text ids, so rank 2 reads kRankTextBase + 2.
            const int text = eliminated ? kEliminatedText : kRankTextBase + rank;
            movie->SetText(movie->Find(kRankTitle, popup), GetStringUTF8(text).c_str(), false);
        }
    }

    if (gameswf::character* time = movie->Find(kCompletionTime, popup))
        movie->SetText(time, FinishTimeText(car ? car->m_nRaceTime : 0).c_str(), true);
}

std::string InGame::FinishTimeText(int ms)
{
    char text[kTimeTextSize] = {};
    // Clamping comes before the cast because -1 would wrap to a huge unsigned time. Without a game
    // the zeroed buffer yields an empty string.
    if (Game* game = g_pMainGameClass)
        game->FormatPrecisionFinishTime(static_cast<unsigned>(std::max(ms, 0)), text, kTimeTextSize);
    return text;
}

std::string InGame::PreciseTimeText(int ms)
{
    char text[kTimeTextSize] = {};
    if (Game* game = g_pMainGameClass)
        game->FormatPrecisionTime(static_cast<unsigned>(std::max(ms, 0)), text, kTimeTextSize, true);
    return text;
}
