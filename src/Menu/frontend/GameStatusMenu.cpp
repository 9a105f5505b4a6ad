#include "Menu/frontend/GameStatusMenu.h"

#include "Menu/MenuFX.h"
#include "app/AppLog.h"
#include "career/CarManager.h"
#include "career/GameStats.h"
#include "career/ProfileManager.h"
#include "career/StringManager.h"
#include "career/str_utils.h"
#include "game/Game.h"
#include "game/GameText.h"
#include "gameswf/character.h"

#include <cstring>

namespace
{
constexpr const char* kTitleClip = "GameType.field";
constexpr const char* kInfoBox = "InfoBox";
constexpr const char* kInfoClips[GameStatusMenu::kClips - 1] = {
    "txtProgression",
    "txtProgressionNbr",
    "txtMileage",
    "txtMileageNbr",
    "txtTimeInGame",
    "txtTimeInGameNbr",
    "txtWinRatio",
    "txtWinRatioNbr",
    "txtCurrentBalance",
    "txtCurrentBalanceNbr",
    "txtTotalWinnings",
    "txtTotalWinningsNbr",
    "txtTarmiqEventsWon",
    "txtTarmiqEventsWonNbr",
    "txtConstructorEventsWon",
    "txtConstructorEventsWonNbr",
    "txtPilotContractsEventsWon",
    "txtPilotContractsEventsWonNbr",
    "txtSpecialInvitationsEventsWon",
    "txtSpecialInvitationsEventsWonNbr",
};

// The texts of the label clips 0, 1, 3, 5, 7, 9 and 11 of each page.
constexpr int kLabelRows = 7;
constexpr int kLabels[GameStatusMenu::kPages][kLabelRows] = {
    {67760, 67764, 67767, 67770, 67771, 67772, 67773},
    {67761, 67765, 67769, 67774, 67775, 67776, 67777},
    {67762, 67778, 67779, 67780, 67781, 67782, 67783},
    {67763, 67784, 67785, 67786, 67787, 67788, 67789},
};

constexpr int kWorkSize = CarManager::kTextSize; // UTF-16 units of one cell

// The label row of clip n (0, 1, 3, ..., 11), or -1 for a value clip.
int LabelRow(int n)
{
    if (n == 0 || n == 1)
        return n;
    return n % 2 == 1 && n < GameStatusMenu::kFilledClips ? (n + 1) / 2 : -1;
}

void Percent(int v, unsigned short* out, int capacity)
{
    snprintf(out, capacity, "%d%%", v);
}

void WonOfTotal(int won, int total, unsigned short* out, int capacity)
{
    snprintf(out, capacity, "%d/%d", won, total);
}

// The value clips 2, 4, ..., 12 of each page, by their index 0..5.
void ValueText(const GameStats& stats, int page, int value, unsigned short* out, int capacity)
{
    Game* game = g_pMainGameClass;
    unsigned short work[kWorkSize] = {};
    switch (page * 10 + value)
    {
    case 0:
        Percent(stats.m_stats[GS_COMPLETION], out, capacity);
        return;
    case 1:
        Percent(stats.GameStats_GetEventsSuccessPct(), out, capacity);
        return;
    case 2:
    case 3:
    case 4:
    case 5:
        WonOfTotal(stats.GameStats_GetEventsWonSingle(value - 2, -1),
                   stats.GameStats_GetEventsTotalSingle(value - 2, -1), out, capacity);
        return;
    case 10:
        if (game)
            game->FormatDistanceInKM(stats.m_stats[GS_DISTANCE], out, capacity, false, 0);
        return;
    case 11:
        stats.GameStats_GetFormattedMoney(GS_PRIZE_MONEY, out, capacity);
        return;
    case 12:
        stats.GameStats_GetFormattedMoney(GS_CAR_VALUE, out, capacity);
        return;
    case 13:
        stats.GameStats_GetFormattedMoney(GS_CAR_SPENDING, out, capacity);
        return;
    case 14:
        stats.GameStats_GetFormattedMoney(GS_PART_SPENDING, out, capacity);
        return;
    case 15:
    {
        // A car index that names no car of the catalogue (a damaged or old
        // profile) shows nothing.
        const int car = stats.m_stats[GS_FIRST_CAR];
        if (car == -1)
            strlcpy(out, GetStringShort(GameStatusMenu::kNoFirstCarText), capacity);
        else if (g_pCarManager && car >= 0 && car < g_pCarManager->GetCarCount())
        {
            g_pCarManager->WriteCarModelStringShort(car, work, false);
            strlcpy(out, work, capacity);
        }
        return;
    }
    case 20:
        Percent(stats.GameStats_GetMissionAdvancePct(), out, capacity);
        return;
    case 21:
    case 22:
    case 23:
    case 24:
        WonOfTotal(stats.GameStats_GetMissionsPassedSingle(value - 1, -1),
                   stats.GameStats_GetMissionsTotalSingle(value - 1), out, capacity);
        return;
    case 25:
        Percent(stats.GameStats_GetMissionSuccessPct(), out, capacity);
        return;
    case 30:
        stats.GameStats_GetArcadeWinRatio(work);
        break;
    case 31:
        Percent(stats.GameStats_GetArcadeSuccessPct(), out, capacity);
        return;
    case 32:
        stats.GameStats_GetLocalWinRatio(work);
        break;
    case 33:
        Percent(stats.GameStats_GetLocalSuccessPct(), out, capacity);
        return;
    case 34:
        stats.GameStats_GetOnlineWinRatio(work);
        break;
    case 35:
        Percent(stats.GameStats_GetOnlineSuccessPct(), out, capacity);
        return;
    default:
        return;
    }
    strlcpy(out, work, capacity);
}

const GameStats& ActiveStats()
{
    static const GameStats kNone;
    ProfileData* profile = g_pProfileManager ? g_pProfileManager->GetProfileData() : nullptr;
    return profile ? profile->m_stats : kNone;
}
} // namespace

GameStatusMenu::GameStatusMenu(const char* clipName) : AbstractMenu(clipName) {}

GameStatusMenu::~GameStatusMenu() = default;

void GameStatusMenu::Create()
{
    AbstractMenu::Create();
    if (!m_pOwner)
        return;
    // The search starts below this screen (the base's Create made it the context).
    m_clips[0] = m_pOwner->Find(kTitleClip);
    gameswf::character* box = m_pOwner->Find(kInfoBox);
    for (int n = 1; n < kClips; ++n)
        m_clips[n] = box ? m_pOwner->Find(kInfoClips[n - 1], box) : nullptr;
    for (const auto& clip : m_clips)
        if (!clip.get_ptr())
            LogFailedCheck();
}

void GameStatusMenu::GotFocus()
{
    m_nPage = 0;
    AbstractMenu::GotFocus();
    UpdateInfo();
}

void GameStatusMenu::OnEvent(RenderFX::Event& event)
{
    AbstractMenu::OnEvent(event);
    if (event.type != RenderFX::RELEASE || !event.name)
        return;
    if (std::strcmp(event.name, "btnLeftArrow") == 0)
        m_nPage = (m_nPage + kPages - 1) % kPages;
    else if (std::strcmp(event.name, "btnRightArrow") == 0)
        m_nPage = (m_nPage + 1) % kPages;
    else
        return;
    UpdateInfo();
}

void GameStatusMenu::CellText(const GameStats& stats, int page, int n, unsigned short* out, int capacity)
{
    if (!out || capacity < 1)
        return;
    out[0] = 0;
    if (page < 0 || page >= kPages || n < 0 || n >= kFilledClips)
        return;
    const int row = LabelRow(n);
    if (row >= 0)
        strlcpy(out, GetStringShort(kLabels[page][row]), capacity);
    else
        ValueText(stats, page, n / 2 - 1, out, capacity);
}

void GameStatusMenu::UpdateInfo()
{
    if (!m_pOwner)
        return;
    const GameStats& stats = ActiveStats();
    for (int n = kClips - 1; n >= 0; --n)
    {
        CellText(stats, m_nPage, n, m_wText, kTextBufferSize);
        m_pOwner->SetText(m_clips[n].get_ptr(), UTF16ToUTF8(m_wText).c_str(), true);
    }
}
