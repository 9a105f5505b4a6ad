/*
 * Writes the chosen event category and race class into the Game when a button is released, and
 * keeps a guided tour going alongside. The tour's step is stored in the active profile:
 * UpdateTutorial advances and saves it whenever focus comes or goes, and PlayTutorial passes it to
 * PlayStepTutorial on each update, with ShowOf saying what belongs to a step.
 */
#include "Menu/career/RaceCenterMenu.h"

#include "Menu/MenuFX.h"
#include "Menu/career/CareerScreens.h"
#include "app/AppLog.h"
#include "career/EventManager.h"
#include "career/ProfileData.h"
#include "career/ProfileManager.h"
#include "game/Game.h"
#include "gameswf/character.h"

#include <cstdio>

using namespace CareerScreens;

namespace
{
constexpr int kPathSize = 160;
constexpr int kLicenceC = 0;

struct ButtonValue
{
    const char* name;
    int value;
};
constexpr ButtonValue kCategories[] = {
    {"btnChampionship", 0}, {"btnConstructorEvents", 1}, {"btnPilotContracts", 2}, {"btnEvents", 3}};
constexpr ButtonValue kClassButtons[] = {{"btnCLicenseClass", 0}, {"btnBLicenseClass", 1}, {"btnALicenseClass", 2}};
} // namespace

RaceCenterMenu::RaceCenterMenu(const char* clipName) : AbstractMenu(clipName) {}

RaceCenterMenu::~RaceCenterMenu() = default;

int RaceCenterMenu::NextTutorialStep(int step, bool licenceC)
{
    if (step < 0 || step > kFinished)
        return kFinished;
    // Runs before the licence test so that one call goes all the way: 2 becomes 3, then 4 with
    // licence C or 1 without it. In the same way 5 becomes 6, while 4 and 6 stay as they are.
    if (step == 2 || step == 5)
        ++step;
    if (step == 0)
        step = 1;
    if (step == 1 || step == 3)
        step = licenceC ? 4 : 1;
    return step;
}

TutorialShow RaceCenterMenu::ShowOf(int step)
{
    switch (step)
    {
    // The numbers paired with steps 1 and 4 are 2 and 5, the two values that NextTutorialStep
    // moves on from at the next focus change.
    case 1:
        return {"Step7", 2, false};
    case 4:
        return {"Step1", 5, false};
    case 2:
    case 5:
        return {"", step, false};
    default:
        return {"", step, true};
    }
}

void RaceCenterMenu::GotFocus()
{
    AbstractMenu::GotFocus();
    UpdateTutorial();
    bool unlocked = false;
    // One class with an unlocked event is enough for frame 1; without an event manager the loop
    // does not run and the frame is 0.
    for (int licence = 0; licence < CareerScreens::kClasses && g_pEventManager; ++licence)
        unlocked = unlocked || g_pEventManager->GetEventUnlockedOfLicense(licence);
    if (m_pOwner)
    {
        char path[kPathSize];
        std::snprintf(path, sizeof(path), "%s.btnEvents.NewPop", m_name);
        m_pOwner->GotoFrame(path, unlocked ? 1 : 0, false);
    }
}

void RaceCenterMenu::LostFocus()
{
    AbstractMenu::LostFocus();
    UpdateTutorial();
}

void RaceCenterMenu::Update()
{
    AbstractMenu::Update();
    PlayTutorial();
}

void RaceCenterMenu::OnEvent(RenderFX::Event& event)
{
    Game* game = g_pMainGameClass;
    if (event.type != RenderFX::RELEASE || !game)
        return;
    for (const ButtonValue& b : kCategories)
        if (Named(event, b.name))
            game->m_nEventCategory = b.value;
    for (const ButtonValue& b : kClassButtons)
        if (Named(event, b.name))
            game->m_nRaceClass = b.value;
}

void RaceCenterMenu::UpdateTutorial()
{
    ProfileData* profile = ActiveProfile();
    if (!profile)
        return;
    // A reference, so the assignment below changes the profile itself before it is saved. The log
    // call has to come first, while the bad value is still there.
    int& step = profile->m_tutorials[ProfileData::kRaceCenterTutorialStep];
    if (step < 0 || step > kFinished)
        appPrint("Race centre tutorial: step %d is not one, the tour ends", step);
    step = NextTutorialStep(step, g_pProfileManager->GetLicenseState(kLicenceC) != 0);
    g_pProfileManager->SaveActiveProfile();
}

void RaceCenterMenu::PlayTutorial()
{
    PlayStepTutorial(m_pOwner, m_name, ProfileData::kRaceCenterTutorialStep, ShowOf, true);
}
