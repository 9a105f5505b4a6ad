// The race's own screens of the in-race menus movie that show the finish:
// "LowBarMenu", the finish-line bar the in-race menu state brings to the top
// (its pop-up shows the place, the cup or medal and the race time), and
// "AnalyzerMenu". Neither tracks sliders nor steps sprite timers. The race
// success rule the in-race screens share lives here.
#pragma once

#include "Menu/AbstractMenu.h"

class CCar;

class InGame : public AbstractMenu
{
public:
    // What decides whether the player's race counts as a success.
    struct RaceOutcome
    {
        int gameMode = 0;            // Game::m_nGameMode
        bool eventActive = false;    // a career event is active
        bool missionRace = false;    // Game::m_bMissionRace
        bool hasPlayerCar = false;   // the scene has the player's car
        int rank = 0;                // its rank, 1..12 (0: no place)
        bool missionSuccess = false; // the mission manager's success flag
    };

    // Pop-ups of the finish bar: a finished race (any success, and every
    // failure but a licence test's), and a failed licence test.
    static constexpr const char* kFinishedPopup = "LowBarMenu.FinishLinePopup.files.Finished";
    static constexpr const char* kFailedPopup = "LowBarMenu.FinishFailPopup.files.Failed";
    static constexpr int kRankTextBase = 67613; // text of rank r is 67613 + r
    static constexpr int kEliminatedText = 67670;
    static constexpr int kMedalTextBase = 68646; // medal m (1..3) is 68646 + m

    explicit InGame(const char* clipName);
    // Sets Game::m_bAidsScreenLeft.
    ~InGame() override;

    using AbstractMenu::Update;
    // Clears Game::m_bAidsScreenLeft; the base's Show does not run.
    void Show() override;
    // The base's focus, then the finish pop-up: cup or medal, its title and
    // the race time.
    void GotFocus() override;
    void Update() override {}
    void OnEvent(RenderFX::Event& event) override { (void)event; }

    // The rule: without an active career event, modes 1, 2, 3 need the first
    // place (and, in a mission race, the mission's success), mode 4 always
    // succeeds, mode 5 on the mission's success, any other mode a podium;
    // with an active event, mode 5 on the mission's success, otherwise a
    // podium, or in a mission race the first place with the mission's
    // success. No player car is never a success.
    static bool IsRaceSuccess(const RaceOutcome& outcome);
    // The rule for the running race (Game, scene, career managers).
    static bool IsRaceSuccess();
    static RaceOutcome CurrentOutcome();

    // The cup label of a place: "GoldCup", "SilverCup", "BronzeCup", "Others".
    static const char* CupLabel(int rank);
    // The label of a medal 1..3 ("BronzeCup", "SilverCup", "GoldCup"); null
    // for another value.
    static const char* MedalLabel(int medal);
    // The medal's name (texts 68647..68649); empty for another value.
    static std::string MedalName(int medal);
    // The scene's player car, null without a scene or car.
    static CCar* PlayerCar();
    // A race time (ms; negative counts as none) as the HTML text of the
    // Game's finish-time format, and of its precise race-time format.
    static std::string FinishTimeText(int ms);
    static std::string PreciseTimeText(int ms);
};
