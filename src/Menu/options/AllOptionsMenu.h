// The options hub of the front end ("AllOptionsMenu"): the movie's buttons
// open the option screens; the screen itself only plays its tutorial. (The
// in-race menus movie's screen of that name is a plain AbstractMenu.)
#pragma once

#include "Menu/AbstractMenu.h"

class AllOptionsMenu : public AbstractMenu
{
public:
    explicit AllOptionsMenu(const char* clipName);
    ~AllOptionsMenu() override;

    // The tutorial, then the base's Update.
    void Update() override;
    void PlayTutorial() override;
};
