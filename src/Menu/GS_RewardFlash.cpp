#include "Menu/GS_RewardFlash.h"

#include "Lib3D/Lib3D.h"
#include "Menu/CarRenderingMenu.h"
#include "Menu/MenuFX.h"
#include "app/AppLog.h"
#include "career/CarManager.h"
#include "career/CarSetup.h"
#include "career/EventManager.h"
#include "career/MissionManager.h"
#include "career/ProfileManager.h"
#include "career/StringPack.h"
#include "career/str_utils.h"
#include "game/Game.h"
#include "game/GameText.h"
#include "game/Random.h"
#include "sound/SoundManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr const char* kFirstScreen = "FirstEventsScreen";
constexpr const char* kClassFields[] = {"FirstEventsScreen.screen_events.txtCarClass",
                                        "secondEventsScreen.screen_award.txtCarClass",
                                        "ThirdEventsScreen.screen_award.txtCarClass"};
constexpr const char* kTitleFields[] = {"FirstEventsScreen.screen_events.txtEventTile",
                                        "secondEventsScreen.screen_award.txtEventTile",
                                        "ThirdEventsScreen.screen_award.txtEventTile"};
constexpr const char* kPrizeTitle = "FirstEventsScreen.screen_events.txtPrizeTitle";
constexpr const char* kCongrats = "FirstEventsScreen.screen_events.txtCongrats";
constexpr const char* kPlayerMoney = "FirstEventsScreen.screen_events.myMoney.moneyAnim.txtCredits";
constexpr const char* kPrizeMoney = "FirstEventsScreen.screen_events.money.moneyAnim.txtCredits";
constexpr const char* kEventsClip = "FirstEventsScreen.screen_events";
constexpr const char* kPrizesClip = "Prizes";
constexpr const char* kCarName = "secondEventsScreen.screen_award.txtPrizeTitle";
constexpr const char* kCarScreen = "secondEventsScreen";

constexpr int kFirstClassText = 67596; // classes C, B, A, S: 67596..67599
constexpr int kClasses = 4;
constexpr int kPrizeTitleBase = 67626; // result r: text 67626 - r
constexpr int kLicenceTitle = 67721;
constexpr int kMinResult = 1;
constexpr int kMaxResult = 12;
constexpr int kCongratsAbove = 9;
constexpr int kGoldLicence = 3;
constexpr int kMoneyTextSize = 64;
constexpr int kNameTextSize = 256;
constexpr int kFullTuning = 100; // percent

const char* CupLabel(int result)
{
    switch (result)
    {
    case 10:
        return "BronzeCup";
    case 11:
        return "SilverCup";
    case 12:
        return "GoldCup";
    default:
        return "Others";
    }
}

constexpr const char* kLicenceLabels[kClasses] = {"LicenseC", "LicenseB", "LicenseA", "LicenseS"};
} // namespace

GS_RewardFlash::GS_RewardFlash() = default;

int GS_RewardFlash::Create()
{
    m_pMovie = m_pGame ? m_pGame->m_pRewardFX : nullptr;
    if (m_pMovie)
        m_pMovie->PushMenu(kFirstScreen);
    if (g_pEventManager && g_pEventManager->IsEventActive())
        RewardCareerEvent();
    else if (g_pMissionManager && g_pMissionManager->m_bMissionPassed)
        RewardLicence();
    else
    {
        // Leaving here would clear the stack under the call that pushes this
        // state: the leave waits for the next frame.
        LogFailedCheck();
        if (m_pGame)
            m_pGame->PushDelayedAction(kActionLeave, 0);
    }
    return 0;
}

void GS_RewardFlash::RewardCareerEvent()
{
    EventManager& events = *g_pEventManager;
    const int cash = events.GetActiveEventCashPrize();
    const int car = events.GetActiveEventCarPrize();
    const int active = events.m_nActiveEvent;
    const bool known = active >= 0 && active < static_cast<int>(events.m_events.size());
    int result = known ? events.m_events[static_cast<size_t>(active)].m_nState : 0;
    if (result < kMinResult || result > kMaxResult)
    {
        LogFailedCheck();
        result = std::clamp(result, kMinResult, kMaxResult);
    }

    if (g_pProfileManager)
        g_pProfileManager->AwardCashPrize(cash);
    if (car != -1)
        AwardPrizeCar(car);
    else if (m_pMovie)
        m_pMovie->SetMember("_root", "isCarWon", "False");
    if (!m_pMovie)
        return;
    m_pMovie->SetMember("_root", "isTrackWon", events.GetNumberOfTrackunlocked() >= 1 ? "True" : "False");
    SetClassTexts(events.GetActiveEventClass());

    char name[kNameTextSize] = {};
    const StringPack* texts = known ? events.m_events[static_cast<size_t>(active)].m_pTexts.get() : nullptr;
    if (texts && texts->IsLoaded() && texts->GetCount() > 0)
        str_utils::ConvertUnicodeToUTF8(name, texts->GetString(0), kNameTextSize);
    SetTitleTexts(name);

    m_pMovie->SetText(kPrizeTitle, GetStringUTF8(kPrizeTitleBase - result).c_str(), false);
    m_pMovie->SetVisible(kPrizeTitle, true);
    SetMoneyTexts(cash);
    m_pMovie->SetVisible(kCongrats, result > kCongratsAbove);
    m_pMovie->PlayAnim(m_pMovie->Find(kPrizesClip, m_pMovie->Find(kEventsClip)), CupLabel(result), 0);
}

void GS_RewardFlash::RewardLicence()
{
    MissionManager& missions = *g_pMissionManager;
    if (SoundManager* sm = SoundManager::getInstance())
        sm->playEx(kVictorySound, nullptr, false, 1.f, 0, false, 1.f, nullptr);
    const int licence = missions.m_nActiveLicense;
    const bool known = licence >= 0 && licence < MissionManager::kLicenses;
    // The licence table's value is the licence's cash prize.
    const int cash = known ? missions.m_licenses[licence].m_nValue : 0;
    if (g_pProfileManager)
        g_pProfileManager->AwardCashPrize(cash);
    missions.m_bMissionPassed = 0;

    if (m_pMovie)
    {
        m_pMovie->GotoFrame(m_pMovie->Find(kPrizesClip, m_pMovie->Find(kEventsClip)),
                            known ? kLicenceLabels[licence] : "", false);
        SetClassTexts(licence);
        SetTitleTexts(GetStringUTF8(kLicenceTitle).c_str());
        SetMoneyTexts(cash);
        m_pMovie->SetVisible(kPrizeTitle, false);
        m_pMovie->SetVisible(kCongrats, true);
    }

    const int state = known && g_pProfileManager ? g_pProfileManager->GetLicenseState(licence) : 0;
    int car = -1;
    if (known && state == kGoldLicence)
        car = missions.m_licenses[licence].m_nGoldPrizeCar;
    else if (known && state > 0)
        car = missions.m_licenses[licence].m_nPrizeCar;
    if (car != -1)
        AwardPrizeCar(car);
    else if (m_pMovie)
        m_pMovie->SetMember("_root", "isCarWon", "False");
}

void GS_RewardFlash::BuildPrizeCar(int carIndex, CarSetup* out)
{
    if (!out)
        return;
    // Every byte the fields below leave alone (padding included) is 0.
    std::memset(static_cast<void*>(out), 0, sizeof(CarSetup));
    out->m_nUniqueId = -1;
    out->m_nCarIndex = carIndex;
    out->m_nColorIndex = -1;
    out->m_color.rgb[2][0] = kWindowTint[0];
    out->m_color.rgb[2][1] = kWindowTint[1];
    out->m_color.rgb[2][2] = kWindowTint[2];
    out->m_nTorque = out->m_nPower = out->m_nTopSpeed = -1;
    out->m_nTuningA = out->m_nTuningB = kFullTuning;
    const CarManager* cars = g_pCarManager;
    if (!cars || carIndex < 0 || carIndex >= cars->GetCarCount())
        return;
    const CarDesc& car = cars->m_cars[static_cast<size_t>(carIndex)];
    const int colours = cars->GetCarColorCount(carIndex);
    out->m_nColorIndex = getRand(0, colours > 0 ? colours - 1 : 0);
    const OVERLAY_COLOR colour = cars->GetCarColor(carIndex, out->m_nColorIndex);
    std::memcpy(out->m_color.rgb[0], colour.rgb[0], sizeof(colour.rgb[0]));
    std::memcpy(out->m_color.rgb[1], colour.rgb[1], sizeof(colour.rgb[1]));
    for (int g = 0; g < kPartGroups; ++g)
        out->m_partWords[g] = car.m_desc[CarDesc::kFirstPartWord + g];
}

void GS_RewardFlash::AwardPrizeCar(int carId)
{
    const int index = g_pCarManager ? g_pCarManager->GetCarIndex(carId) : -1;
    if (index < 0)
    {
        LogFailedCheck(); // a prize the catalogue does not know is not given
        if (m_pMovie)
            m_pMovie->SetMember("_root", "isCarWon", "False");
        return;
    }
    if (m_pMovie)
        m_pMovie->SetMember("_root", "isCarWon", "True");
    BuildPrizeCar(index, &m_prizeCar);
    CarSetup awarded = m_prizeCar;
    if (g_pProfileManager)
        g_pProfileManager->AwardCarPrize(&awarded);
    if (!m_pMovie)
        return;
    m_pMovie->SetText(kCarName, g_pCarManager->GetCarBrandModelString(index).c_str(), false);
    if (auto* screen = dynamic_cast<CarRenderingMenu*>(m_pMovie->GetState(kCarScreen)))
        screen->SetCustomCar(0, &m_prizeCar, "", "", 0, true);
}

void GS_RewardFlash::SetClassTexts(int licenceClass)
{
    if (!m_pMovie)
        return;
    const std::string text =
        licenceClass >= 0 && licenceClass < kClasses ? GetStringUTF8(kFirstClassText + licenceClass) : "";
    for (const char* field : kClassFields)
        m_pMovie->SetText(field, text.c_str(), false);
}

void GS_RewardFlash::SetTitleTexts(const char* utf8)
{
    if (!m_pMovie)
        return;
    for (const char* field : kTitleFields)
        m_pMovie->SetText(field, utf8, false);
}

void GS_RewardFlash::SetMoneyTexts(int cash)
{
    if (!m_pMovie || !m_pGame)
        return;
    unsigned short wide[kMoneyTextSize] = {};
    char utf8[kMoneyTextSize * 3] = {};
    m_pGame->FormatMoney(g_pProfileManager ? g_pProfileManager->GetMoney() : 0, wide, kMoneyTextSize, false);
    str_utils::ConvertUnicodeToUTF8(utf8, wide, static_cast<int>(sizeof(utf8)));
    m_pMovie->SetText(kPlayerMoney, utf8, false);
    m_pGame->FormatMoney(cash, wide, kMoneyTextSize, false);
    str_utils::ConvertUnicodeToUTF8(utf8, wide, static_cast<int>(sizeof(utf8)));
    m_pMovie->SetText(kPrizeMoney, utf8, false);
}

void GS_RewardFlash::Update(int dt)
{
    if (m_pGame)
        m_pGame->UpdateDetectedOrientation();
    if (g_pLib3D)
        g_pLib3D->m_bTexBindCache = 0;
    if (m_pMovie)
        m_pMovie->Update(dt, true);
}

void GS_RewardFlash::Render()
{
    const float scale = CarRenderingMenu::s_RenderCarsScale;
    if (!(scale >= 0.f) || !std::isfinite(scale))
        LogFailedCheck();
    RenderMovie(true);
    CarRenderingMenu::s_RenderCarsScale = scale;
}

void GS_RewardFlash::DoAction(int type, int value)
{
    (void)value;
    if (type != kActionLeave)
        return;
    if (SoundManager* sm = SoundManager::getInstance())
        sm->stop(kVictorySound, -1, 0);
    // The stack is replaced by the main-menu loader: this state is gone after.
    if (m_pGame)
        m_pGame->quitToMainMenu(false, false);
}

void GS_RewardFlash::ProcessOnMouseButtonDown()
{
    SendTouchSample(true, PressControllerTracking());
}

void GS_RewardFlash::ProcessOnMouseDrag()
{
    SendTouchSample(true, DragController());
}

void GS_RewardFlash::ProcessOnMouseButtonUp()
{
    SendReleaseSamples(ReleaseController());
}
