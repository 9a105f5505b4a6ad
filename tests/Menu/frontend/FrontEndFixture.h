// What the front-end screen tests share: a started Game on a headless context
// with the game-data managers (profiles on real files in the test's save
// folder), a text pack whose text N reads "T<N>", and a front-end movie (the
// demo front end unless a test names another) loaded as the Game's main-menu
// movie with the screens of the main menu, profiles, statistics and best
// times registered on the classes the main-menu loader builds.
#pragma once

#include "ScreenMovieWriter.h"
#include "support/GameFixture.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class MenuFX;
class MenuFXState;
struct CarSetup;

namespace frontendtest
{

// The default profile name (text 67757): longer than a name may be.
constexpr const char16_t* kLongDefaultName = u"Default driver name";

class FrontEndTest : public testsupport::GameFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The movie the fixture loads.
    virtual tools::ScreenMovie FrontEndMovie() const;
    // The screens registered (built by the main-menu loader), by name.
    virtual std::vector<std::string> ScreenNames() const;

    // A catalogue track (index = the order of the calls) named name.
    int AddTrack(const std::u16string& name, signed char availability);
    // A catalogue car of class cls (index = the order of the calls) whose model is model.
    int AddCar(const std::u16string& model, int cls);
    // A career event of that class, category and state.
    void AddEvent(int cls, int category, int state);
    // A profile created (and saved) in slot 0..2 under that name; the slot stays active.
    void CreateProfile(int slot, const char16_t* name);

    MenuFX& Movie() const;
    template <typename Screen> Screen& ScreenOf(const char* name) const
    {
        return *static_cast<Screen*>(State(name));
    }
    MenuFXState* State(const char* name) const;
    void Push(const char* name);
    void Pop();
    // An event of the clip at path delivered as the movie delivers it (to the
    // screen that handles the clip).
    void Send(const char* path, int type);
    void Release(const char* path);
    void Click(const char* path);
    // One Update of the top screen.
    void UpdateTop();

    std::string Text(const char* path) const; // "(none)" without such a text
    bool Visible(const char* path) const;     // false without such a clip
    // Whether the clip's current frame is the frame of label.
    bool AtLabel(const char* path, const char* label) const;
    std::string RootMember(const char* name) const;
    // The slot headers as "profiles.sav" holds them: "name 12%" per used slot, "-" for an empty one.
    std::vector<std::string> SavedSlots() const;
    // The loaded profile's name, "(none)" without a loaded profile.
    std::string LoadedName() const;
    // One frame through the shell, ms after the last.
    void Frame(uint32_t ms = 16);
    // A press and release at the screen point through the shell's touch entry.
    static void Tap(int x, int y);
    // The centre of a clip on the screen (pixels).
    void ClipCentre(const char* path, int& x, int& y) const;
};

std::string Utf8(const std::u16string& text);

} // namespace frontendtest
