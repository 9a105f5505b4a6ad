// The reward loader: after a career event or a licence test it saves the
// profile, frees the race scene and the race movies, loads the reward movie
// and the pictures of newly unlocked tracks in five steps, one per update,
// behind the general-tips loading screen, and then changes to the reward
// screens. Pushed by Game::quitToRewardScreen on an empty stack.
#pragma once

#include "game/GS_LoadGame.h"

class GS_LoadRewardScreen : public GS_LoadGame
{
public:
    static constexpr int kSteps = 5;

    GS_LoadRewardScreen();
    ~GS_LoadRewardScreen() override; // ForceTerminate, then the loader base

    // Builds the loading screen and starts the loading thread, which runs
    // step 0 before Create returns.
    int Create() override;
    void Update(int dt) override;
    void Render() override { GS_LoadGame::Render(); }
    void ForceTerminate() override;
    // The step of the step index; after each marked sub-step it returns when
    // cancel is set.
    int DoLoading(const bool& cancel) override;
};
