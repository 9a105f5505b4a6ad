// The results screen ("RacingResultsMenu"): for one car class, the career
// events won and their podiums (page 0) or the licence tests passed and their
// medals (page 1). Class buttons choose the class, the arrows the page.
#pragma once

#include "Menu/AbstractMenu.h"
#include "gameswf/smart_ptr.h"

class RacingResultsMenu : public AbstractMenu
{
public:
    static constexpr int kClasses = 4; // C, B, A, S
    static constexpr int kPages = 2;   // 0 career events, 1 licence tests
    static constexpr int kClips = 6;   // "GameType.field", then below "Box" the five others

    explicit RacingResultsMenu(const char* clipName);
    ~RacingResultsMenu() override;

    // The base's Create, then the six text clips (a missing one logs the
    // failed-check line and stays null).
    void Create() override;
    // The base's GotFocus, class 0, page 0, the texts.
    void GotFocus() override;
    // The base's handling, then releases of "btnCClass".."btnSClass" (the
    // class) and the arrows (the page, wrapping).
    void OnEvent(RenderFX::Event& event) override;

    // Writes clips 5 down to 0.
    void UpdateInfo();
    int GetClass() const { return m_nClass; }
    int GetPage() const { return m_nPage; }

private:
    gameswf::weak_ptr<gameswf::character> m_clips[kClips]; // null when missing
    int m_nClass = 0;
    int m_nPage = 0;
};
