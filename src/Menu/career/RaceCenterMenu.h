// The race centre ("RaceCenterMenu"): the event category (championships,
// constructor events, pilot contracts, invitations) and the class of the
// career events the events screen then lists, written into the Game's race
// set-up, with a short guided tour kept in the profile (its race-centre step,
// 0..6): "Step7" until licence C is held, then "Step1". "btnEvents.NewPop"
// marks newly unlocked invitations.
#pragma once

#include "Menu/AbstractMenu.h"
#include "Menu/career/CareerScreens.h"

class RaceCenterMenu : public AbstractMenu
{
public:
    static constexpr int kFinished = 6;

    explicit RaceCenterMenu(const char* clipName = "RaceCenterMenu");
    ~RaceCenterMenu() override;

    using AbstractMenu::Update;
    void GotFocus() override;
    void LostFocus() override;
    void Update() override;
    // Releases of the category and class buttons (nothing goes to the base).
    void OnEvent(RenderFX::Event& event) override;
    void UpdateTutorial() override;
    void PlayTutorial() override;

    // The step an update ends on; without licence C the tour goes back to 1;
    // a step outside 0..6 (a damaged profile) ends finished.
    static int NextTutorialStep(int step, bool licenceC);
    static CareerScreens::TutorialShow ShowOf(int step);
};
