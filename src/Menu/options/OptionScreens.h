// What the option screens of both movies share (the controls, tilt, camera
// and options-hub screens, and the driving-aid option screen): the settings
// kind they edit, the custom driving-aid preset, the one-time option tutorial,
// the race camera view, percentages of the settings and clip lookup inside a
// screen. Renderer thread only.
#pragma once

#include "Menu/RenderFX.h"

class MenuFXState;
namespace gameswf
{
class character;
}

class OptionScreens
{
public:
    // The two kinds of control and driving-aid settings (CGameSettings keeps
    // one scheme and one aid preset per kind).
    static constexpr int kKindRaces = 0;
    static constexpr int kKindDragRuns = 1;
    static constexpr int kCustomAidPreset = 5;

    // The tutorial-seen flag of each option screen (CGameSettings::m_bTutorialSeen).
    enum Tutorial
    {
        TUTORIAL_ACCELEROMETER = 0,
        TUTORIAL_CONTROLS = 1,
        TUTORIAL_CAMERA = 2,
        TUTORIAL_DRIVE_AIDS = 3,
        TUTORIAL_OPTIONS = 4,
    };

    static constexpr int kFirstCameraView = 1;
    static constexpr int kLastCameraView = 6;

    // The kind the option screens edit: kKindDragRuns while a drag run is being
    // set up (Game::m_nGameMode 3 and the pre-race aid screen not left,
    // Game::m_bAidsScreenLeft 0), otherwise kKindRaces (also without a Game).
    static int SettingsKind();
    // True while a drag run is being set up (the rule of SettingsKind).
    static bool IsDragRunSetup();
    // The kind's driving-aid preset becomes the custom one; a kind outside
    // 0..1 changes nothing.
    static void MarkCustomAidPreset(int kind);

    // The option tutorial of a screen, run from its Update: the clip "<state
    // name>.AllTutos.FullTuto" is made visible on every call while bit 0 of
    // the active profile's tutorial word is set; otherwise it plays from
    // "Step1" once, when the screen's flag is still clear, and the flag is set
    // and the active profile saved. A tutorial outside the five does nothing.
    static void PlayTutorial(MenuFXState& screen, int tutorial);

    // Saves the active profile (it carries the settings); nothing without one.
    static void SaveProfile();

    // The settings' camera view stepped by step (+1 or -1) within 1..6 with
    // wrap-around (a stored view outside 1..6 is brought into it first); a
    // race scene whose race camera is set and whose race state is 2..8 takes
    // the view and refreshes its reflection meshes. The new view.
    static int StepCameraView(int step);
    // The settings' camera view brought into 1..6 (stored back).
    static int CameraView();

    // x (0..1, clamped; NaN counts as 0) as the settings keep it: a rounded
    // percentage 0..100.
    static int ToPercent(float x);
    // A settings percentage (clamped to 0..100) as 0..1.
    static float FromPercent(int percent);

    // A slider's geometry in the local twips of its track clip ("btnSlider"):
    // the track's width less the width of its knob (the "Value" clip below
    // it), and the knob's width. False, nothing written, when the difference
    // is not a positive finite width (a track no wider than its knob).
    static bool SliderTrack(MenuFXState& screen, gameswf::character* track, float& span, float& knob);

    // Shows or hides the clip Find gives; false without it.
    static bool SetVisible(const MenuFXState& screen, const char* path, bool visible);

    // The event's clip path after its first "." (empty without a clip), the
    // part the screens look their controls up in.
    static const char* PathAfterFirstDot(RenderFX::Event& event);
    // Whether the event's clip has exactly this instance name.
    static bool IsNamed(const RenderFX::Event& event, const char* name);

    // The clip at path below the screen's own clip (a path may begin with the
    // screen's name), else anywhere in its movie; null without one.
    static gameswf::character* Find(const MenuFXState& screen, const char* path);
};
