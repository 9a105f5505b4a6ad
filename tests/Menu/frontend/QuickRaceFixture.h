// What the quick-race screen tests share: the career world (a small car and
// track catalogue, the event, mission and profile managers), the demo front
// end's movie loaded as the Game's main-menu movie with the quick-race screens
// registered on their classes, a text pack with the screens' texts (the mode
// titles and the locked-class tutorial read "T<id>", the race length "Length
// %s"), and a current game state whose touch table gives the pointer of the
// screens' drags. DeviceConfig::s_MaxCars is 12 (11 opponents at most).
#pragma once

#include "Menu/MenuFX.h"
#include "Menu/frontend/GhostTypeMenu.h"
#include "Menu/frontend/QR_ClassMenu.h"
#include "Menu/frontend/QR_MainMenu.h"
#include "Menu/frontend/QR_ModeMenu.h"
#include "Menu/frontend/TimeAttackMenu.h"
#include "Menu/frontend/TrackSelectionMenu.h"
#include "ScreenMovieWriter.h"
#include "career/CareerWorld.h"

#include <map>
#include <memory>
#include <string>

namespace quickracetest
{

class QuickRaceTest : public careertest::CareerWorld
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Changes the demo front end before it is written (the default keeps it).
    virtual void Tweak(tools::ScreenMovie& movie) const { (void)movie; }
    // The text pack with these texts (id -> text) over the fixture's own.
    void LoadTexts(const std::map<int, std::u16string>& texts);

    // A catalogue track with its length (m), reverse layouts, rally byte and,
    // with sprite, a menu sprite whose animations 0 and 1 each step once per update.
    int AddQuickRaceTrack(int id, signed char availability, bool reverse = true, int length = 1500,
                          bool rally = false, bool sprite = false);

    // Pushes the screen on the movie's stack (Show, GotFocus) or pops the top.
    void Push(const char* screen);
    void Pop();
    // The clip at path below the screen's clip, null when there is none.
    gameswf::character* Clip(MenuFXState& screen, const char* path) const;
    // An event of the clip at path, delivered as the movie does: refused when
    // the screen's CanHandleEvent refuses it. Whether it was delivered.
    bool Send(MenuFXState& screen, const char* path, int type) { return SendAt(screen, path, type, 0.f); }
    // The same with the pointer at local x (twips).
    bool SendAt(MenuFXState& screen, const char* path, int type, float x);
    void Click(MenuFXState& screen, const char* path) { Send(screen, path, RenderFX::CLICKED); }
    // The pointer of controller 0 at x (pixels); Lift() takes it away.
    static void Pointer(int x);
    static void Lift();

    std::string Text(MenuFXState& screen, const char* path) const; // "(none)" without a text clip
    bool Visible(MenuFXState& screen, const char* path) const;     // false without the clip
    int Frame(MenuFXState& screen, const char* path) const;        // -1 without a sprite clip
    bool AtLabel(MenuFXState& screen, const char* path, const char* label) const;

    MenuFX movie;
    std::unique_ptr<QR_MainMenu> setUp;
    std::unique_ptr<QR_ModeMenu> mode;
    std::unique_ptr<QR_ClassMenu> classes;
    std::unique_ptr<TimeAttackMenu> timeAttack;
    std::unique_ptr<GhostTypeMenu> ghost;
    std::unique_ptr<TrackSelectionMenu> tracksMenu;
    int savedMaxCars = 0;
};

// "T<id>" as the pack's text of id.
std::u16string TextOf(int id);

} // namespace quickracetest
