// Restores what the system took away while the application was in the
// background (textures, the scene's resources, the Flash images) in six steps,
// one per update, behind the general-tips loading screen (a black screen during
// the intro and the legal notice), then pops itself. The interrupted state
// then continues, or is replaced by a fresh promotion state (kind 11), or the
// front end is rebuilt by the main-menu loader (kind 2). It refuses delayed
// actions, so a race's pause waits for it to leave.
#pragma once

#include "game/GS_LoadGame.h"

#include <cstdint>

class GS_ResumeManager : public GS_LoadGame
{
public:
    static constexpr int kSteps = 6;

    GS_ResumeManager();
    ~GS_ResumeManager() override; // ForceTerminate, then the loader base

    bool isKindOf(int kind) const override { return kind == STATE_KIND_RESUME; }
    int Create() override;
    void Update(int dt) override;
    void Render() override;
    // Frees the loading screen (when one was built), then asks the loading
    // thread to cancel.
    void ForceTerminate() override;
    // One restoring step; the cancel flag is not looked at.
    int DoLoading(const bool& cancel) override;

    bool IsBlackScreen() const { return m_bBlackScreen != 0; }

    int m_nInterruptedKind = STATE_KIND_MENU; // written by the creator before the push

private:
    uint8_t m_bResumeScene = 0; // a scene existed at Create and is not resumed yet
    uint8_t m_bBlackScreen = 0; // no loading screen: the screen is filled black
};
