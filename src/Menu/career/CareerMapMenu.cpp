/*
 * Runs a guided tour whose whole state is one step number kept in the active profile. Gaining or
 * losing focus moves the step on by what the player holds (UpdateTutorial, through
 * NextTutorialStep) and saves the profile. Each Update then plays what ShowOf gives for the step
 * and marks a building by HighlightOf. The three static functions hold the tour's rules and touch
 * no movie or profile.
 */
#include "Menu/career/CareerMapMenu.h"

#include "Menu/MenuFX.h"
#include "Menu/career/CareerScreens.h"
#include "app/AppLog.h"
#include "career/ProfileData.h"
#include "career/ProfileManager.h"
#include "game/Game.h"
#include "game/GameText.h"
#include "gameswf/character.h"
#include "network/NetworkManager.h"

#include <cstdio>

using namespace CareerScreens;

namespace
{
constexpr int kPathSize = 160;
constexpr int kLicenceC = 0;
} // namespace

CareerMapMenu::CareerMapMenu(const char* clipName) : AbstractMenu(clipName) {}

CareerMapMenu::~CareerMapMenu() = default;

// Steps come in threes per building: 1, 4, 7 are due to be shown, 2, 5, 8 have been shown, 3, 6, 9
// are put away. A shown step is first put away, then the loop skips goals already met. From 2 with
// the licence and a car it goes 3, 4, 7; from 2 with neither it stays at 3. Each pass raises the
// step, so the loop ends.
int CareerMapMenu::NextTutorialStep(int step, bool licenceC, bool car)
{
    if (step < 0 || step > kFinished)
        return kFinished;
    if (step == 2 || step == 5 || step == 8)
        ++step;
    for (;;)
    {
        if (step == 0)
            step = 1;
        else if ((step == 1 || step == 3) && licenceC)
            step = 4;
        else if ((step == 4 || step == 6) && car)
            step = 7;
        else
            return step;
    }
}

// Steps 1, 4 and 7 start their label and move on at once, so that the label is started once and
// not every frame. Steps 2, 5 and 8 leave the clip playing, and the rest hide it.
TutorialShow CareerMapMenu::ShowOf(int step)
{
    switch (step)
    {
    case 1:
        return {"Step7", 2, false};
    case 4:
        return {"Step5", 5, false};
    case 7:
        return {"Step9", 8, false};
    case 2:
    case 5:
    case 8:
        return {"", step, false};
    default:
        return {"", step, true};
    }
}

const char* CareerMapMenu::HighlightOf(int step)
{
    if (step >= 1 && step <= 3)
        return "LicenseCenter";
    if (step >= 4 && step <= 6)
        return "CarDealer";
    if (step >= 7 && step <= 9)
        return "RaceCenter";
    return "Empty";
}

void CareerMapMenu::Create()
{
    AbstractMenu::Create();
    SetMenuMusic(kMusic);
}

void CareerMapMenu::GotFocus()
{
    if (m_pOwner)
    {
        m_pOwner->SetMember("_root", "InCareer", "true");
        m_pOwner->GotoFrame("_root.CurrentCash", "Show", true);
    }
    AbstractMenu::GotFocus();
    UpdateTutorial();
    char path[kPathSize];
    if (m_pOwner)
    {
        std::snprintf(path, sizeof(path), "%s.AllTutos.FullTuto", m_name);
        // The clip starts hidden; the next Update shows it again if the step is 1, 4 or 7.
        // UpdateTutorial has just run, so the step cannot be 2, 5 or 8 here.
        m_pOwner->SetVisible(path, false);
        std::snprintf(path, sizeof(path), "%s.txtTitle.text.field", m_name);
        m_pOwner->SetText(path, GetStringUTF8(kTitleText).c_str(), false);
        const bool car = g_pProfileManager && g_pProfileManager->GetNumberOfCars() >= 1;
        for (const char* button : {"btnTestCenter", "btnRaceCenter"})
        {
            std::snprintf(path, sizeof(path), "%s.%s", m_name, button);
            m_pOwner->GotoFrame(path, car ? "Show" : "Disabled", true);
        }
    }
    // A network manager left from a multiplayer game goes, unless it is still logging out.
    Game* game = g_pMainGameClass;
    if (NetworkManager* net = game ? game->m_pNetworkManager : nullptr)
        if (net->m_nState != NetworkManager::STATE_LOGGING_OUT)
        {
            // The game's pointer is cleared before the delete, so that it never points at a
            // destroyed manager.
            game->m_pNetworkManager = nullptr;
            delete net;
        }
}

void CareerMapMenu::LostFocus()
{
    AbstractMenu::LostFocus();
    UpdateTutorial();
}

void CareerMapMenu::Update()
{
    AbstractMenu::Update();
    PlayTutorial();
    ShowHighlight();
}

void CareerMapMenu::OnEvent(RenderFX::Event& event)
{
    AbstractMenu::OnEvent(event);
}

void CareerMapMenu::UpdateTutorial()
{
    ProfileData* profile = ActiveProfile();
    if (!profile)
        return;
    // A reference into the profile, so the assignment below is what SaveActiveProfile finds. The
    // manager needs no null check: ActiveProfile returns null without it.
    int& step = profile->m_tutorials[ProfileData::kCareerMapTutorialStep];
    const int before = step;
    step = NextTutorialStep(step, g_pProfileManager->GetLicenseState(kLicenceC) != 0,
                            g_pProfileManager->GetNumberOfCars() >= 1);
    if (before < 0 || before > kFinished)
        appPrint("Career map tutorial: step %d is not one, the tour ends", before);
    g_pProfileManager->SaveActiveProfile();
}

void CareerMapMenu::PlayTutorial()
{
    PlayStepTutorial(m_pOwner, m_name, ProfileData::kCareerMapTutorialStep, ShowOf, false);
}

void CareerMapMenu::ShowHighlight()
{
    ProfileData* profile = ActiveProfile();
    if (!m_pOwner)
        return;
    // Without a profile the step counts as 0, which gives the "Empty" frame.
    const int step = profile ? profile->m_tutorials[ProfileData::kCareerMapTutorialStep] : 0;
    char path[kPathSize];
    std::snprintf(path, sizeof(path), "%s.CareerMapHighlight", m_name);
    m_pOwner->GotoFrame(path, HighlightOf(step), false);
}
