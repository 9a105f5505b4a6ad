#include "career/GameStats.h"

#include "app/AppLog.h"
#include "career/EventManager.h"
#include "career/MissionManager.h"
#include "career/PhoneBase.h"
#include "career/ProfileManager.h"
#include "game/BaseFile.h"
#include "game/SaveWriter.h"
#include "scene/Scene.h"

#include <climits>
#include <cstdio>
#include <cstring>

namespace
{
int SatAdd(int a, long long b)
{
    const long long v = static_cast<long long>(a) + b;
    return v > INT_MAX ? INT_MAX : (v < INT_MIN ? INT_MIN : static_cast<int>(v));
}

// Digits of v grouped by threes with ','.
void Grouped(int v, char* out, size_t size)
{
    char digits[16];
    const long long x = v;
    std::snprintf(digits, sizeof(digits), "%lld", x < 0 ? -x : x);
    size_t n = 0;
    const size_t len = std::strlen(digits);
    if (x < 0 && n + 1 < size)
        out[n++] = '-';
    for (size_t i = 0; i < len && n + 1 < size; ++i)
    {
        if (i > 0 && (len - i) % 3 == 0 && n + 1 < size)
            out[n++] = ',';
        if (n + 1 < size)
            out[n++] = digits[i];
    }
    out[n] = 0;
}
} // namespace

void GameStats::GameStats_Init()
{
    for (int& s : m_stats)
        s = 0;
    m_stats[GS_FIRST_CAR] = -1;
    m_stats[GS_MONEY] = kStartMoney;
}

int GameStats::GameStats_Get(eGameStatsElems e) const
{
    if (e < 0 || e >= GS_COUNT)
    {
        LogFailedCheck();
        return 0;
    }
    return m_stats[e];
}

void GameStats::Save()
{
    if (g_pProfileManager && g_pProfileManager->GetProfileData() &&
        &g_pProfileManager->GetProfileData()->m_stats == this)
        g_pProfileManager->SaveActiveProfile();
}

void GameStats::Add(int e, int v)
{
    m_stats[e] = SatAdd(m_stats[e], v);
}

void GameStats::GameStats_SetProgression(int pct)
{
    m_stats[GS_COMPLETION] = pct;
}

void GameStats::GameStats_SetTimePlayed(long ms)
{
    if (ms > 0)
        m_stats[GS_TIME_PLAYED] = SatAdd(m_stats[GS_TIME_PLAYED] < 0 ? 0 : m_stats[GS_TIME_PLAYED], ms);
}

void GameStats::GameStats_SetDistance(int d)
{
    if (d <= 0)
        return;
    Add(GS_DISTANCE, d);
    Save();
}

void GameStats::GameStats_OnPrizeGain(int a)
{
    Add(GS_MONEY, a);
    Add(GS_PRIZE_MONEY, a);
    Save();
}

void GameStats::GameStats_OnModifierBuy(int a)
{
    m_stats[GS_MONEY] = SatAdd(m_stats[GS_MONEY], -static_cast<long long>(a));
    Add(GS_PART_SPENDING, a);
    Save();
}

void GameStats::GameStats_OnCarBuy(int car, int price)
{
    m_stats[GS_MONEY] = SatAdd(m_stats[GS_MONEY], -static_cast<long long>(price));
    Add(GS_CARS_OWNED, 1);
    Add(GS_CAR_VALUE, price);
    Add(GS_CAR_SPENDING, price);
    if (m_stats[GS_FIRST_CAR] == -1)
        m_stats[GS_FIRST_CAR] = car;
    Save();
}

void GameStats::GameStats_OnCarWin(int car, int value)
{
    Add(GS_CARS_OWNED, 1);
    Add(GS_CAR_VALUE, value);
    if (m_stats[GS_FIRST_CAR] == -1)
        m_stats[GS_FIRST_CAR] = car;
    Save();
}

void GameStats::GameStats_OnCarSell(int a)
{
    Add(GS_MONEY, a);
    Add(GS_CARS_OWNED, -1);
    Save();
}

void GameStats::GameStats_OnRaceEnd(int kind, eGameType mode)
{
    const bool race = kind >= 0 && kind <= 2;
    const bool test = kind == 5;
    if (!race && !test)
        return;
    int entered = -1;
    int won = -1;
    if (test)
    {
        entered = GS_TESTS_TAKEN;
        won = GS_TESTS_PASSED;
    }
    else
        switch (mode)
        {
        case GAME_TYPE_CAREER:
            entered = GS_CAREER_ENTERED;
            won = GS_CAREER_WON;
            break;
        case GAME_TYPE_QUICK:
            entered = GS_QUICK_ENTERED;
            won = GS_QUICK_WON;
            break;
        case GAME_TYPE_MP_LOCAL:
            entered = GS_LOCAL_ENTERED;
            won = GS_LOCAL_WON;
            break;
        case GAME_TYPE_MP_ONLINE:
            entered = GS_ONLINE_ENTERED;
            won = GS_ONLINE_WON;
            break;
        case GAME_TYPE_MP_BLUETOOTH:
            entered = GS_LOCAL2_ENTERED;
            won = GS_LOCAL2_WON;
            break;
        default:
            break;
        }
    if (entered >= 0)
        Add(entered, 1);
    Game* game = g_pMainGameClass;
    if (game && game->IsRaceSuccess())
    {
        // A race counts as a win only in first place.
        const bool first = game->m_pScene && game->m_pScene->m_nPlayerRank == 1;
        if (won >= 0 && (test || first))
            Add(won, 1);
        if (race && first)
        {
            if (mode == GAME_TYPE_MP_ONLINE)
                PhoneBase::PhoneBase_AddWin(WIN_MODE_ONLINE, game->m_nRaceClass);
            else if (mode == GAME_TYPE_CAREER || mode == GAME_TYPE_QUICK)
                PhoneBase::PhoneBase_AddWin(WIN_MODE_SINGLE, game->m_nRaceClass);
        }
    }
    Save();
}

int GameStats::Pct(int won, int entered) const
{
    const long long e = m_stats[entered];
    return e > 0 ? static_cast<int>(m_stats[won] * 100LL / e) : 0;
}

int GameStats::GameStats_GetLocalSuccessPct() const
{
    const long long e = GameStats_GetLocalPlayed();
    return e > 0 ? static_cast<int>(GameStats_GetLocalWon() * 100LL / e) : 0;
}

void GameStats::GameStats_GetRatio(int a, int b, unsigned short* out)
{
    if (!out)
        return;
    char sa[24];
    char sb[24];
    Grouped(a, sa, sizeof(sa));
    Grouped(b, sb, sizeof(sb));
    char text[kRatioSize];
    std::snprintf(text, sizeof(text), "%s/%s", sa, sb);
    int i = 0;
    for (; text[i] && i < kRatioSize - 1; ++i)
        out[i] = static_cast<unsigned char>(text[i]);
    out[i] = 0;
}

void GameStats::GameStats_GetArcadeWinRatio(unsigned short* out) const
{
    GameStats_GetRatio(m_stats[GS_QUICK_WON], GameStats_GetArcadeGetLoss(), out);
}

void GameStats::GameStats_GetOnlineWinRatio(unsigned short* out) const
{
    GameStats_GetRatio(m_stats[GS_ONLINE_WON], GameStats_GetOnlineLoss(), out);
}

void GameStats::GameStats_GetLocalWinRatio(unsigned short* out) const
{
    GameStats_GetRatio(GameStats_GetLocalWon(), GameStats_GetLocalLoss(), out);
}

void GameStats::GameStats_GetRatioFromStats(int a, int b, unsigned short* out) const
{
    if (a < 0 || a >= GS_COUNT || b < 0 || b >= GS_COUNT)
    {
        LogFailedCheck();
        return;
    }
    GameStats_GetRatio(m_stats[a], m_stats[b], out);
}

void GameStats::GameStats_GetFormattedMoney(int e, unsigned short* out, int capacity) const
{
    if (!out || capacity < 1)
        return;
    out[0] = 0;
    if (e < 0 || e >= GS_COUNT)
    {
        LogFailedCheck();
        return;
    }
    if (Game* game = g_pMainGameClass)
        game->FormatMoney(m_stats[e], out, capacity, false);
}

int GameStats::GameStats_GetEventsTotalAll() const
{
    return g_pEventManager ? static_cast<int>(g_pEventManager->m_events.size()) : 0;
}

int GameStats::GameStats_GetEventsTotalSingle(int category, int licence) const
{
    return g_pEventManager ? g_pEventManager->GetEventCountOfCategoryAndLicense(category, licence) : 0;
}

int GameStats::GameStats_GetEventsWonAll() const
{
    return g_pEventManager ? g_pEventManager->GetEventWon(-1, -1) : 0;
}

int GameStats::GameStats_GetEventsWonSingle(int category, int licence) const
{
    return g_pEventManager ? g_pEventManager->GetEventWon(category, licence) : 0;
}

int GameStats::GameStats_GetEventsAdvancePct() const
{
    const long long total = GameStats_GetEventsTotalAll();
    return total > 0 ? static_cast<int>(GameStats_GetEventsWonAll() * 100LL / total) : 0;
}

int GameStats::GameStats_GetMissionsTotalSingle(int licence) const
{
    return g_pMissionManager ? g_pMissionManager->GetLicenseTestCount(licence) : 0;
}

int GameStats::GameStats_GetMissionsTotalAll() const
{
    int n = 0;
    for (int l = 0; l < MissionManager::kLicenses; ++l)
        n += GameStats_GetMissionsTotalSingle(l);
    return n;
}

int GameStats::GameStats_GetMissionsPassedSingle(int licence, int medal) const
{
    if (!g_pProfileManager)
        return 0;
    int n = 0;
    const int tests = GameStats_GetMissionsTotalSingle(licence);
    for (int t = 0; t < tests; ++t)
    {
        const int m = g_pProfileManager->GetLicenseMissionState(licence, t);
        if ((medal == -1 && m > 0) || (medal != -1 && m == medal))
            ++n;
    }
    return n;
}

int GameStats::GameStats_GetMissionsPassedAll() const
{
    int n = 0;
    for (int l = 0; l < MissionManager::kLicenses; ++l)
        n += GameStats_GetMissionsPassedSingle(l, -1);
    return n;
}

int GameStats::GameStats_GetMissionAdvancePct() const
{
    const long long total = GameStats_GetMissionsTotalAll();
    return total > 0 ? static_cast<int>(GameStats_GetMissionsPassedAll() * 100LL / total) : 0;
}

bool GameStats::GameStats_Write(SaveWriter& out) const
{
    bool ok = true;
    for (int s : m_stats)
        ok = ok && out.WriteI32(s);
    return ok;
}

bool GameStats::GameStats_Read(BaseFile& in)
{
    int v[GS_COUNT];
    for (int& s : v)
        s = in.readInt();
    if (in.HasShortRead())
        return false;
    for (int i = 0; i < GS_COUNT; ++i)
        m_stats[i] = v[i];
    return true;
}

void GameStats_SetTimePlayed(int ms)
{
    if (g_pProfileManager && g_pProfileManager->IsProfileActive())
        g_pProfileManager->AddTimePlayed(ms);
}
