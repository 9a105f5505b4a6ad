// The quit confirmation ("Exit_Menu"): its four texts, and "btnExitYes", which
// ends the application. The quit is a request to the shell: inside a frame the
// shell destroys the Game once the frame is over, never under the handler
// that asked for it.
#pragma once

#include "Menu/AbstractMenu.h"

class Exit_Menu : public AbstractMenu
{
public:
    // Text ids of the confirmation, in the order of the clips.
    static constexpr int kQuitText = 68617;
    static constexpr int kQuestionText = 67825;
    static constexpr int kYesText = 67584;
    static constexpr int kNoText = 67585;

    explicit Exit_Menu(const char* clipName);
    ~Exit_Menu() override;

    // The base's Create, then the texts.
    void Create() override;
    // The texts again; the base's GotFocus does not run.
    void GotFocus() override;
    // Does nothing.
    void LostFocus() override;
    // A release over "btnExitYes" asks for the quit (nativeExit) and nothing
    // else; any other event goes to the base.
    void OnEvent(RenderFX::Event& event) override;

private:
    void WriteTexts();
};
