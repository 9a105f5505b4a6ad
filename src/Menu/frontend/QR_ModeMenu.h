// The quick race's mode choice ("QR_ModeMenu"): a strip of mode buttons that
// the player drags sideways ("ModeDrag", frames 0..100 showing the shared
// AbstractMenu::m_dragPos), the lap and opponent counts with their arrows, and
// the track and car of the race. A release over a mode button writes that
// mode with its opponents and laps (and the rolling start of a time attack).
#pragma once

#include "Menu/CarRenderingMenu.h"

class QR_ModeMenu : public CarRenderingMenu
{
public:
    static constexpr int kStripFrames = 100; // "ModeDrag" frames 0..100
    static constexpr int kStageWidth = 480;  // pixels of the strip that are on screen

    // What a mode button writes.
    struct ModeButton
    {
        const char* name;
        int mode;
        bool timeAttack; // Game::m_bTimeAttack: the rolling start
    };
    // The mode button of that name, null for any other clip.
    static const ModeButton* FindModeButton(const char* name);

    explicit QR_ModeMenu(const char* clipName = "QR_ModeMenu");
    ~QR_ModeMenu() override;

    using CarRenderingMenu::Update;
    void Create() override;
    void GotFocus() override;
    void LostFocus() override;
    // Strip drags (pointer x from the event's controller; without one the
    // event is dropped), the count arrows and the mode buttons; then the
    // saved copy (while Game::m_bHostSetup is set) and the base.
    void OnEvent(RenderFX::Event& event) override;
    // m_dragPos into 0..1 and "ModeDrag" to frame m_dragPos x 100. Safe before
    // the clips are found (Create and Show run it).
    void UpdateDrag() override;

private:
    void OnStripEvent(RenderFX::Event& event, int x);
    void OnCountArrow(const char* path, bool right);
    void WriteCounts();
};
