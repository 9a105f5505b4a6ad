// The 24 statistics of a profile (money, progress, distance and time, cars and
// parts bought and won, races entered and won per mode). Part of the profile
// data; a change saves the active profile, except the play time, which the
// frame adds every frame and the next save stores.
#pragma once

#include "game/Game.h"

class BaseFile;
class SaveWriter;

enum eGameStatsElems
{
    GS_COMPLETION = 0,
    GS_DISTANCE = 1,
    GS_TIME_PLAYED = 2, // ms
    GS_MONEY = 3,
    GS_PRIZE_MONEY = 4,
    GS_CAREER_ENTERED = 5,
    GS_CAREER_WON = 6,
    GS_TESTS_TAKEN = 7,
    GS_TESTS_PASSED = 8,
    GS_CARS_OWNED = 9,
    GS_CAR_VALUE = 10,
    GS_CAR_SPENDING = 11,
    GS_PART_SPENDING = 12,
    GS_FIRST_CAR = 13, // car index, -1 none
    GS_QUICK_ENTERED = 16,
    GS_QUICK_WON = 17,
    GS_LOCAL_ENTERED = 18,
    GS_LOCAL_WON = 19,
    GS_LOCAL2_ENTERED = 20,
    GS_LOCAL2_WON = 21,
    GS_ONLINE_ENTERED = 22,
    GS_ONLINE_WON = 23,
    GS_COUNT = 24,
};

class GameStats
{
public:
    static constexpr int kStartMoney = 3500;
    static constexpr int kRatioSize = 64; // UTF-16 units of a ratio text

    GameStats() { GameStats_Init(); }

    void GameStats_Init();
    // A failed check and 0 outside 0..23.
    int GameStats_Get(eGameStatsElems e) const;
    void GameStats_SetProgression(int pct);
    // Adds positive ms (the total stops at INT_MAX); does not save.
    void GameStats_SetTimePlayed(long ms);
    void GameStats_SetDistance(int d);
    void GameStats_OnPrizeGain(int a);
    void GameStats_OnModifierBuy(int a);
    void GameStats_OnCarBuy(int car, int price);
    void GameStats_OnCarWin(int car, int value);
    void GameStats_OnCarSell(int a);
    // kind 0..2 a race, 5 a licence test; mode as eGameType.
    void GameStats_OnRaceEnd(int kind, eGameType mode);
    // The race loader's hand-over to the race (game mode, game type): nothing
    // is counted at the start.
    void GameStats_OnRaceStart(int mode, eGameType type)
    {
        (void)mode;
        (void)type;
    }

    int GameStats_GetEventsSuccessPct() const { return Pct(GS_CAREER_WON, GS_CAREER_ENTERED); }
    int GameStats_GetMissionSuccessPct() const { return Pct(GS_TESTS_PASSED, GS_TESTS_TAKEN); }
    int GameStats_GetArcadeSuccessPct() const { return Pct(GS_QUICK_WON, GS_QUICK_ENTERED); }
    int GameStats_GetOnlineSuccessPct() const { return Pct(GS_ONLINE_WON, GS_ONLINE_ENTERED); }
    int GameStats_GetLocalPlayed() const { return m_stats[GS_LOCAL_ENTERED] + m_stats[GS_LOCAL2_ENTERED]; }
    int GameStats_GetLocalWon() const { return m_stats[GS_LOCAL_WON] + m_stats[GS_LOCAL2_WON]; }
    int GameStats_GetLocalSuccessPct() const;
    int GameStats_GetLocalLoss() const { return GameStats_GetLocalPlayed() - GameStats_GetLocalWon(); }
    int GameStats_GetArcadeGetLoss() const { return m_stats[GS_QUICK_ENTERED] - m_stats[GS_QUICK_WON]; }
    int GameStats_GetOnlineLoss() const { return m_stats[GS_ONLINE_ENTERED] - m_stats[GS_ONLINE_WON]; }
    // "%s/%s" of both numbers grouped; out holds kRatioSize units.
    static void GameStats_GetRatio(int a, int b, unsigned short* out);
    void GameStats_GetArcadeWinRatio(unsigned short* out) const;
    void GameStats_GetOnlineWinRatio(unsigned short* out) const;
    void GameStats_GetLocalWinRatio(unsigned short* out) const;
    void GameStats_GetRatioFromStats(int a, int b, unsigned short* out) const;
    // Counter e (0..23) as money through Game::FormatMoney without the font
    // tag, into out (capacity characters with the terminator); a failed check
    // and an empty text outside 0..23, an empty text without a Game.
    void GameStats_GetFormattedMoney(int e, unsigned short* out, int capacity) const;

    // Career and licence figures from the event and licence managers.
    int GameStats_GetEventsTotalAll() const;
    int GameStats_GetEventsTotalSingle(int category, int licence) const;
    int GameStats_GetEventsWonAll() const;
    int GameStats_GetEventsWonSingle(int category, int licence) const;
    int GameStats_GetEventsAdvancePct() const;
    int GameStats_GetMissionsTotalSingle(int licence) const;
    int GameStats_GetMissionsTotalAll() const;
    // Tests of the licence with that medal (-1 = any medal).
    int GameStats_GetMissionsPassedSingle(int licence, int medal) const;
    int GameStats_GetMissionsPassedAll() const;
    int GameStats_GetMissionAdvancePct() const;

    bool GameStats_Write(SaveWriter& out) const;
    // False on a short read (nothing changed).
    bool GameStats_Read(BaseFile& in);

private:
    int Pct(int won, int entered) const;
    void Add(int e, int v);
    // Saves the active profile when these are its statistics.
    void Save();

public:
    int m_stats[GS_COUNT] = {}; // by eGameStatsElems; money is GS_MONEY
};

// Adds ms of play time to the active profile: nothing without a profile manager
// or an active profile, and only positive values count. Does not save.
void GameStats_SetTimePlayed(int ms);
