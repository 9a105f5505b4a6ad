/*
 * Fills a summary screen from the active profile's statistics. Create looks up the clips once and
 * keeps weak pointers to them; GotFocus writes all texts and sets up the car preview, and Update
 * rewrites the time alone. SummaryText builds each string without touching the movie, and
 * WriteText puts it into its clip.
 */
#include "Menu/career/HomeMenu.h"

#include "Menu/MenuFX.h"
#include "Menu/career/CareerScreens.h"
#include "Menu/frontend/QuickRaceSetup.h"
#include "app/AppLog.h"
#include "career/GameStats.h"
#include "career/ProfileData.h"
#include "career/ProfileManager.h"
#include "game/Game.h"
#include "game/GameText.h"
#include "gameswf/character.h"

#include <cstdio>

using namespace CareerScreens;

namespace
{
constexpr int kTextSize = 64;
// The order must follow HomeMenu::Text, since Create uses the same index for the path and for
// m_pTexts.
constexpr const char* kTextPaths[HomeMenu::kTexts] = {
    "txtCarName.field",          "GameStatus.txtCareerProgNbr", "GameStatus.txtTimeNbr",
    "GameStatus.txtCarsNbr",     "GameStatus.txtEventsNbr",     "GameStatus.txtWinNbr",
    "GameStatus.txtLicencesNbr",
};

std::string Format(const char* format, int a, int b)
{
    char out[kTextSize];
    std::snprintf(out, sizeof(out), format, a, b);
    return out;
}

std::string Percent(int v)
{
    char out[kTextSize];
    std::snprintf(out, sizeof(out), "%d%s", v, "%");
    return out;
}
} // namespace

HomeMenu::HomeMenu(const char* clipName) : CarRenderingMenu(clipName) {}

HomeMenu::~HomeMenu() = default;

void HomeMenu::Create()
{
    CarRenderingMenu::Create();
    gameswf::character* screen = GetCharacter();
    // A missing clip is logged and stays null. The screen still works without it, because each
    // later use tests the weak pointer first.
    auto find = [this, screen](const char* path) -> gameswf::character* {
        gameswf::character* clip = m_pOwner && screen ? m_pOwner->Find(path, screen) : nullptr;
        if (!clip)
            LogFailedCheck();
        return clip;
    };
    m_pGarage = find("btnGarage");
    m_pCarStatic = find("CarStatic");
    m_pBrand = find("RenderBrand");
    if (m_pBrand.get_ptr())
        m_pOwner->RegisterDisplayCallback(m_pBrand.get_ptr(), AbstractMenu::RenderCarLogo, this);
    // Uses the order of kTextPaths, so m_pTexts[kTime] ends up holding "GameStatus.txtTimeNbr".
    for (int t = 0; t < kTexts; ++t)
        m_pTexts[t] = find(kTextPaths[t]);
}

// The manager is used below without a check of its own, because ActiveProfile has already returned
// null if there is none. A profile without an active car gives an empty name.
std::string HomeMenu::SummaryText(Text which)
{
    ProfileData* profile = ActiveProfile();
    Game* game = g_pMainGameClass;
    if (!profile || !game)
        return std::string();
    const GameStats& stats = profile->m_stats;
    switch (which)
    {
    case kCarName:
    {
        const CarSetup* active = g_pProfileManager->GetActiveCarSetup();
        return active ? QuickRaceSetup::CarModelName(active->m_nCarIndex) : std::string();
    }
    case kCareerProgress:
        return Percent(stats.GameStats_Get(GS_COMPLETION));
    case kTime:
    {
        unsigned short out[kTextSize] = {};
        const int ms = stats.GameStats_Get(GS_TIME_PLAYED);
        // A negative time is raised to 0 before the cast; as unsigned, -1 would become 4294967295
        // ms.
        game->FormatShortTime(static_cast<unsigned>(ms > 0 ? ms : 0), out, kTextSize);
        return UTF16ToUTF8(out);
    }
    case kCars:
        return Number(stats.GameStats_Get(GS_CARS_OWNED));
    case kEvents:
        return Format("%d/%d", stats.GameStats_GetEventsWonAll(), stats.GameStats_GetEventsTotalAll());
    case kWins:
        return Percent(stats.GameStats_GetEventsSuccessPct());
    case kLicences:
        return Format("%d/%d", stats.GameStats_GetMissionsPassedAll(), stats.GameStats_GetMissionsTotalAll());
    default:
        return std::string();
    }
}

void HomeMenu::WriteText(Text which)
{
    // The last argument is the html flag: the car name goes in as plain text, the other six as
    // html.
    if (m_pOwner && m_pTexts[which].get_ptr())
        m_pOwner->SetText(m_pTexts[which].get_ptr(), SummaryText(which).c_str(), which != kCarName);
}

void HomeMenu::GotFocus()
{
    CarRenderingMenu::GotFocus();
    const bool car = g_pProfileManager && g_pProfileManager->GetNumberOfCars() >= 1;
    // Garage button, car and logo are shown or hidden together, and clips that Create did not find
    // are skipped.
    for (gameswf::character* clip : {m_pGarage.get_ptr(), m_pCarStatic.get_ptr(), m_pBrand.get_ptr()})
        if (clip)
            clip->set_visible(car);
    for (int t = 0; t < kTexts; ++t)
        WriteText(static_cast<Text>(t));
    // The logo shown is the active car's.
    if (const CarSetup* active = g_pProfileManager ? g_pProfileManager->GetActiveCarSetup() : nullptr)
        m_nCtrCarIndex = active->m_nCarIndex;
    LoadSingleCar();
    s_gs_car_angle_staticOffset = kStaticAngleOffset;
}

void HomeMenu::Update()
{
    CarRenderingMenu::Update();
    // The other texts change only when the screen gains focus again.
    WriteText(kTime);
}
