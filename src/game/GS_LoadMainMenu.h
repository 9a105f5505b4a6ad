// The main-menu loader: in 14 paced steps it tears down what the previous
// screen left (race scene, Flash movies), creates the game-data managers, the
// object index and the trail pools on the first start, builds the front-end
// movie "Main_Menu_REAL.swf" with its 55 screens, and then hands over to the
// title splash (first start) or to the front end on Game::m_sReturnMenu.
//
// A failed creation or initialisation of a manager, the object library or a
// trail pool (or no car to start with) is logged and ends the loading in the
// error state: no later step or screen runs with a manager missing.
#pragma once

#include "game/GS_LoadGame.h"

#include <cstdint>

class MenuFXState;

class GS_LoadMainMenu : public GS_LoadGame
{
public:
    static constexpr int kSteps = 14;
    static constexpr int kMainMenuScreens = 55;
    // The loader sleeps this long at a time while a step must wait (ms).
    static constexpr unsigned kPacingSleepMs = 125;

    // withSplash: 1 only on the first start of the application (from the legal
    // notice); the loader then ends in the title splash.
    explicit GS_LoadMainMenu(unsigned char withSplash);
    ~GS_LoadMainMenu() override; // ForceTerminate, then the loader base

    int Create() override;
    void Update(int dt) override;
    void Render() override { GS_LoadGame::Render(); }
    void ForceTerminate() override;
    // One step of the table of the .cpp by the step index.
    int DoLoading(const bool& cancel) override;

    int GetStepIndex() const { return m_nMenuStep; }
    bool IsFirstStart() const { return m_bFirstStart != 0; }
    bool HasFailed() const { return m_nFailedStep >= 0; }

    // The clip name of front-end screen i (0..54), null outside.
    static const char* ScreenName(int i);
    // A new screen object for front-end screen i, built on its base class with
    // its clip name; null outside 0..54 or when it cannot be allocated.
    static MenuFXState* CreateScreen(int i);

private:
    // Logs why the start cannot go on; Update then ends in the error state.
    void Fail(const char* what);
    // Steps 2 to 5 of a first start; false when a sub-step failed or the step
    // was cancelled (the step then ends there).
    bool InitLibraries(const bool& cancel);
    bool CreateManagers(const bool& cancel);
    bool CreateCareerManagers(const bool& cancel);
    bool ChooseFirstCar();

    uint8_t m_bWithSplash = 0; // 1 on the first start: the splash follows
    // The managers are created here: the first start, or an entry that finds
    // them missing (a return from the background during the legal notice
    // rebuilds the front end without the splash).
    uint8_t m_bFirstStart = 0;
    int m_nMenuStep = 0;    // next step, 0..13 (and on while the thread runs)
    int m_nFailedStep = -1; // step whose sub-step failed, -1 none
};
