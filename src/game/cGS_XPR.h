// The promotion state: hands the screen, the frame and the touches to the
// cross-promotion module, and returns through the main-menu loader when the
// module reports that it has finished. Only the resume manager constructs it;
// the frame recognises it by the current-screen name "XPR_SEC".
//
// Touches that reach the host's touch entry while the state runs are queued
// here (from any thread) and handed to the module by Update, on the game
// thread, before it steps the module.
#pragma once

#include "game/gxGameState.h"

#include <atomic>
#include <cstdint>

class XPRAD;

class cGS_XPR : public gxGameState
{
public:
    static constexpr int kFolderSize = 128;
    static constexpr int kRestartAfterSeconds = 5; // a longer gap between renders re-enters the module
    static constexpr int kTouchQueueSize = 50;     // touches beyond it wait in no queue: they are dropped
    static constexpr int kTouchRelease = 0;        // the host's touch actions
    static constexpr int kTouchPress = 1;
    static constexpr int kTouchMove = 2;

    // Makes the module's entry object; tests install their own (null: the real one).
    using ModuleFactory = XPRAD* (*)();

    explicit cGS_XPR(Game* game);
    ~cGS_XPR() override = default;

    // isKindOf keeps the base answer: false for every kind.
    // Creates and enters a new module; a module still live (a re-entry after a
    // long gap) is shut down and freed first.
    int Create() override;
    // The first update frees the front end's movies, brand logos and track
    // pictures; then the queued touches and one module step. A finished module
    // is shut down and freed and the main-menu loader follows.
    void Update(int dt) override;
    void Render() override;
    // Shuts down and frees a module still live (the state left another way:
    // quit, or a resume that replaces it). Does not change the state stack.
    void Release() override;

    // A touch for the module in its own coordinates (action as the host's).
    // Any thread; nothing else happens until the next Update.
    static void QueueTouch(int action, int x, int y);
    static int QueuedTouchCount();
    static void SetModuleFactory(ModuleFactory factory) { s_factory = factory; }

    // The module's entry object while the state runs; null before the first
    // Create and after the module was freed. Owned by this class.
    static XPRAD* xpr;
    static std::atomic<bool>
        state_xpr;                 // set while the promotion state runs; read by the touch entry (any thread)
    static uint8_t from_state_xpr; // cleared by the main-menu loader
    static uint32_t T_old;         // s on the monotonic clock at the last Render or start

private:
    static void FreeModule();
    static void DeliverQueuedTouches();

    static ModuleFactory s_factory;
};

// Set at the end of Create: the first Update frees the front end's assets.
extern uint8_t g_bJustLoaded;
