// The Game's 13 achievements: unlock conditions, the "data.sav" block and the
// main menu's trophy pop-up.
#include "Menu/MenuFX.h"
#include "app/AppLog.h"
#include "career/CarManager.h"
#include "career/ProfileManager.h"
#include "career/StringManager.h"
#include "career/str_utils.h"
#include "game/BaseFile.h"
#include "game/DataSavBlocks.h"
#include "game/Game.h"
#include "game/SaveWriter.h"

#include <cstdio>

namespace
{
constexpr int kTargets[kAchievementCount] = {1, 20, 10, 20, 1, 100000, 1, 1, 1, 1, 20, 1, 1};
constexpr int kPoints[kAchievementCount] = {40, 50, 80, 80, 100, 100, 150, 150, 150, 200, 200, 250, 450};
constexpr int kKnownFlags = Achievement::kLocked | Achievement::kAwarded | Achievement::kWaiting;
constexpr int kTitleString = 24576; // + 2 id; the description is the next id
constexpr int kPopupLabelString = 24602;
constexpr int kPointsFormatString = 24603;
constexpr int kPopupLines = 3;
constexpr int kTextUnits = 512;
constexpr int kUtf8Bytes = 3 * kTextUnits;
constexpr int kLicenceCount = 4;
constexpr int kCarBuyAchievement = 6;
constexpr int kAllSilverAchievement = 4;
constexpr int kAllGoldAchievement = 8;

bool ValidId(int id)
{
    if (id >= 0 && id < kAchievementCount)
        return true;
    LogFailedCheck();
    return false;
}

bool WriteBlock(SaveWriter& out)
{
    return g_pMainGameClass ? g_pMainGameClass->SaveAchievements(out) : false;
}

bool ReadBlock(BaseFile& in)
{
    return g_pMainGameClass ? g_pMainGameClass->LoadAchievements(in) : false;
}

void ResetBlock()
{
    if (g_pMainGameClass)
        g_pMainGameClass->ResetAchievements();
}

// UTF-8 of a text id into out (kUtf8Bytes); empty without a text.
void TextUtf8(int id, char* out)
{
    out[0] = 0;
    const unsigned short* text = GetStringShort(id);
    if (text)
        str_utils::ConvertUnicodeToUTF8(out, text, kUtf8Bytes);
}
} // namespace

void Game::RegisterAchievementsDataSavBlock()
{
    DataSavBlockFns fns;
    fns.write = &WriteBlock;
    fns.read = &ReadBlock;
    fns.reset = &ResetBlock;
    SetDataSavBlock(DATA_SAV_ACHIEVEMENTS, fns);
}

void Game::ResetAchievements()
{
    for (int i = 0; i < kAchievementCount; ++i)
    {
        Achievement& a = m_achievements[i];
        a.m_nFlags = Achievement::kLocked;
        a.m_nCurrent = 0;
        a.m_nReserved = 0;
        a.m_nTarget = kTargets[i];
        a.m_nPoints = kPoints[i];
    }
}

int Game::AwardAchievement(int id)
{
    if (!ValidId(id))
        return 0;
    Achievement& a = m_achievements[id];
    if (a.m_nFlags & Achievement::kLocked)
    {
        a.m_nCurrent = a.m_nTarget;
        a.m_nFlags = (a.m_nFlags & ~Achievement::kLocked) | Achievement::kAwarded | Achievement::kWaiting;
    }
    return 1;
}

void Game::UpdateAchievement(int id)
{
    if (ValidId(id) && (m_achievements[id].m_nFlags & Achievement::kLocked) && CheckUnlockCondition(id))
        AwardAchievement(id);
}

bool Game::CheckUnlockCondition(int id)
{
    if (id < 0 || id >= kAchievementCount)
    {
        LogFailedCheck();
        return false;
    }
    const Achievement& a = m_achievements[id];
    switch (id)
    {
    case 1:
    case 3:
    case 5:
    case 10:
        return a.m_nCurrent >= a.m_nTarget;
    case kAllSilverAchievement:
    case kAllGoldAchievement:
    {
        if (!g_pProfileManager)
            return false;
        const int need = id == kAllSilverAchievement ? 2 : 3;
        for (int l = 0; l < kLicenceCount; ++l)
            if (g_pProfileManager->GetLicenseState(l) < need)
                return false;
        return true;
    }
    case kCarBuyAchievement:
    {
        const int cars = g_pCarManager ? g_pCarManager->GetCarCount() : 0;
        const int owned = g_pProfileManager ? g_pProfileManager->GetNumberOfCars() : 0;
        return owned > (cars / 100) * 75;
    }
    default:
        return a.m_nCurrent >= 1;
    }
}

bool Game::IsAchievementLocked(int id)
{
    return ValidId(id) && (m_achievements[id].m_nFlags & Achievement::kLocked) != 0;
}

int Game::GetAchievementCrtStatus(int id)
{
    return ValidId(id) ? m_achievements[id].m_nCurrent : 0;
}

int Game::GetAchievementTargetStatus(int id)
{
    return ValidId(id) ? m_achievements[id].m_nTarget : 0;
}

void Game::SetAchievementCrtStatus(int id, int value)
{
    if (ValidId(id))
        m_achievements[id].m_nCurrent = value;
}

void Game::IncAchievementCrtStatus(int id)
{
    if (ValidId(id) && m_achievements[id].m_nCurrent < INT32_MAX)
        ++m_achievements[id].m_nCurrent;
}

bool Game::SaveAchievements(SaveWriter& out)
{
    bool ok = true;
    for (const Achievement& a : m_achievements)
        ok = ok && out.WriteI32(a.m_nFlags) && out.WriteI32(a.m_nCurrent);
    return ok;
}

bool Game::LoadAchievements(BaseFile& in)
{
    int flags[kAchievementCount];
    int current[kAchievementCount];
    for (int i = 0; i < kAchievementCount; ++i)
    {
        flags[i] = in.readInt();
        current[i] = in.readInt();
        if (flags[i] & ~kKnownFlags)
            return false;
    }
    if (in.HasShortRead())
        return false;
    for (int i = 0; i < kAchievementCount; ++i)
    {
        m_achievements[i].m_nFlags = flags[i];
        m_achievements[i].m_nCurrent = current[i];
    }
    return true;
}

int Game::FormatAchievementPoints(const unsigned short* format, int points, unsigned short* out, int capacity)
{
    if (!out || capacity < 1)
        return -1;
    out[0] = 0;
    if (!format)
        return -1;
    char kinds[2] = {};
    const int arguments = FormatArguments(format, kinds, 2);
    if (arguments > 1 || (arguments == 1 && kinds[0] != 'd'))
    {
        appPrint("text %d is refused as the points format: it may hold one %%d and no other value",
                 kPointsFormatString);
        return -1;
    }
    return snprintf(out, capacity, format, points);
}

void Game::ShowAwardedAchievements()
{
    if (!m_pMainMenuFX)
        return;
    int lines = 0;
    for (int id = kAchievementCount - 1; id >= 0; --id)
    {
        Achievement& a = m_achievements[id];
        if (!(a.m_nFlags & Achievement::kWaiting))
            continue;
        if (lines == kPopupLines)
            break; // a fourth one stays waiting for the next pop-up
        a.m_nFlags &= ~Achievement::kWaiting;
        ++lines;
        char base[48];
        std::snprintf(base, sizeof(base), "_root.TrophyPop.Text%d", lines);
        char path[80];
        char text[kUtf8Bytes];
        TextUtf8(kPopupLabelString, text);
        std::snprintf(path, sizeof(path), "%s.Achievement", base);
        m_pMainMenuFX->SetText(path, text, false);
        TextUtf8(kTitleString + 2 * id, text);
        std::snprintf(path, sizeof(path), "%s.Title", base);
        m_pMainMenuFX->SetText(path, text, false);
        TextUtf8(kTitleString + 2 * id + 1, text);
        std::snprintf(path, sizeof(path), "%s.Description", base);
        m_pMainMenuFX->SetText(path, text, false);
        text[0] = 0;
        unsigned short points[kTextUnits];
        const unsigned short* format = GetStringShort(kPointsFormatString);
        if (FormatAchievementPoints(format, a.m_nPoints, points, kTextUnits) >= 0)
            str_utils::ConvertUnicodeToUTF8(text, points, kUtf8Bytes);
        std::snprintf(path, sizeof(path), "%s.Points", base);
        m_pMainMenuFX->SetText(path, text, false);
    }
    if (lines == 0)
        return;
    char frame[8];
    std::snprintf(frame, sizeof(frame), "Text%d", lines);
    m_pMainMenuFX->GotoFrame("_root.TrophyPop", frame, true);
    SaveSettingData();
}
