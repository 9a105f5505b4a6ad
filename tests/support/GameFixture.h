// A started Game for tests: headless GL context, fresh asset and save folders,
// the test clock, log capture and a recording host bridge. The Game is made the
// g_pMainGameClass and destroyed (with every singleton it owns) at tear-down.
#pragma once

#include "support/EglContext.h"
#include "support/LogCapture.h"
#include "support/RecordingHostBridge.h"
#include "support/RecordingState.h"
#include "support/TempFolders.h"
#include "support/TestClock.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class Game;

namespace testsupport
{

class GameFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Creates the Game and runs InitAppData; no state is pushed. The shell's
    // init-succeeded flag stays clear: the shell does no game work for it.
    void StartGame();
    // The real start (appInit) with a one-preset "shaderSettings.bar" written
    // first; the intro state is then on the stack and the shell runs frames.
    void StartApp();
    // A recording state owned by the stack once pushed.
    RecordingState* NewState(const std::string& name, int kind = 0);

    std::unique_ptr<EglContext> egl;
    std::unique_ptr<TempFolders> folders;
    std::unique_ptr<TestClock> clock;
    std::unique_ptr<LogCapture> log;
    std::unique_ptr<RecordingHostBridge> host;
    Game* game = nullptr;
    std::vector<std::string> journal;
};

} // namespace testsupport
