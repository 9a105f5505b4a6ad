// The career's hub ("CareerMapMenu"): buttons (through the movie) to the
// licence centre, the car dealer, the race centre and the test centre, and a
// guided tour kept in the active profile (its career-map step, 0..9): a new
// player is shown the licence centre ("Step7") until he holds licence C, then
// the car dealer ("Step5") until he owns a car, then the race centre
// ("Step9"); "CareerMapHighlight" marks the building of the current step.
// The race-centre and test-centre buttons are disabled without a car.
#pragma once

#include "Menu/AbstractMenu.h"
#include "Menu/career/CareerScreens.h"

class CareerMapMenu : public AbstractMenu
{
public:
    static constexpr int kMusic = 144;
    static constexpr int kTitleText = 68610;
    static constexpr int kFinished = 9;

    explicit CareerMapMenu(const char* clipName = "CareerMapMenu");
    ~CareerMapMenu() override;

    using AbstractMenu::Update;
    void Create() override;
    void GotFocus() override;
    void LostFocus() override;
    void Update() override;
    void OnEvent(RenderFX::Event& event) override;
    // Advances the profile's step by what the player holds and saves the profile.
    void UpdateTutorial() override;
    void PlayTutorial() override;
    void ShowHighlight();

    // The step an update ends on from step, with licence C held and a car
    // owned or not; a step outside 0..9 (a damaged profile) ends finished.
    static int NextTutorialStep(int step, bool licenceC, bool car);
    static CareerScreens::TutorialShow ShowOf(int step);
    // "LicenseCenter" (1..3), "CarDealer" (4..6), "RaceCenter" (7..9), "Empty".
    static const char* HighlightOf(int step);
};
