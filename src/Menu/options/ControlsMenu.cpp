/*
 * Edits the steering, throttle and gear modes and their sensitivities, keeping the screen's own
 * modes apart from those in CGameSettings. OnEvent finds the clip's group with GroupOf, then
 * passes sliders to OnSlider, swipes to OnSwipe and arrows to StepMode. UpdateControls afterwards
 * redraws and, when asked to store, copies a valid combination to the settings and to the current
 * kind's scheme. Invalid combinations can be stepped through but stay on the screen. The group
 * index 0 to 2 is shared by ControlsType, kGroups and the local mode arrays, so their orders must
 * match.
 */
#include "Menu/options/ControlsMenu.h"

#include "Menu/MenuFX.h"
#include "Menu/frontend/DriveAidPresets.h"
#include "Menu/options/OptionScreens.h"
#include "career/CGameSettings.h"
#include "game/CSingleton.h"
#include "game/Game.h"
#include "game/GameText.h"
#include "gameswf/character.h"
#include "sound/SoundManager.h"

#include <cstdio>
#include <cstring>

namespace
{
constexpr int kTwips = RenderFX::kTwipsPerPixel;

// The gear modes allowed for a steering and a throttle mode.
enum Allowed
{
    NONE = 0,
    TILT_OR_AUTOMATIC = 1, // gear modes 1 and 2
    ANY = 2,               // 0, 1 and 2
};

// [steering][throttle]: pedals near, pedals far, slider, tilt, brakes only.
constexpr Allowed kCombinations[ControlsMenu::kSteeringModes][ControlsMenu::kThrottleModes] = {
    {NONE, NONE, NONE, TILT_OR_AUTOMATIC, ANY},                                         // side buttons
    {TILT_OR_AUTOMATIC, NONE, TILT_OR_AUTOMATIC, TILT_OR_AUTOMATIC, TILT_OR_AUTOMATIC}, // wheel
    {ANY, TILT_OR_AUTOMATIC, ANY, ANY, ANY},                                            // tilt
};

constexpr const char* kSteeringLabels[ControlsMenu::kSteeringModes] = {"SideButtons", "Wheel",
                                                                       "Accelerometer"};
// One entry short of the mode count: ThrottleLabel picks the last mode's label itself and must do
// so before indexing here.
constexpr const char* kThrottleLabels[ControlsMenu::kThrottleModes - 1] = {"PedalsNear", "PedalsFar",
                                                                           "Slider", "Accelerometer"};
constexpr const char* kGearLabels[ControlsMenu::kGearModes] = {"LeftGears", "Accelerometer", "Automatic"};

struct Group
{
    const char* clip;         // the group's clip
    const char* selectorText; // its mode text
    const char* sliderValue;  // its sensitivity slider
    const char* sliderText;
    int modes;
    int modeText; // text of mode 0
};

// Steering, throttle, gears (the ControlsType order).
constexpr Group kGroups[3] = {
    {"SteeringChange", "ControlsMenu.SteeringChange.Selector.txtSelectorType",
     "SteeringChange.Slider.btnSlider.Value", "SteeringChange.Slider.txtValue", ControlsMenu::kSteeringModes,
     ControlsMenu::kSteeringModeText},
    {"ThrottleChange", "ControlsMenu.ThrottleChange.Selector.txtSelectorType",
     "ThrottleChange.Slider.btnSlider.Value", "ThrottleChange.Slider.txtValue", ControlsMenu::kThrottleModes,
     ControlsMenu::kThrottleModeText},
    {"GearsChange", "ControlsMenu.GearsChange.Selector.txtSelectorType", "GearsChange.Slider.btnSlider.Value",
     "GearsChange.Slider.txtValue", ControlsMenu::kGearModes, ControlsMenu::kGearModeText},
};

CGameSettings& Settings()
{
    return *CSingleton<CGameSettings>::GetInstance();
}

// The settings' percentage of a sensitivity.
int& SettingsPercent(int c)
{
    // The result is a reference so that SetControl can write through it. Anything but throttle or
    // gears falls to steering.
    CGameSettings& s = Settings();
    if (c == ControlsMenu::CONTROL_THROTTLE)
        return s.m_nControlSensitivity;
    if (c == ControlsMenu::CONTROL_GEARS)
        return s.m_nTiltGearSensitivity;
    return s.m_nTiltSteeringSensitivity;
}

bool InRange(int v, int count)
{
    return v >= 0 && v < count;
}

int Wrap(int v, int count)
{
    // In C++ the remainder of a negative number is negative or zero, so count is added before the
    // second remainder: Wrap(-1, 3) is (-1 + 3) % 3 = 2.
    return ((v % count) + count) % count;
}

bool NameIs(const gameswf::character* clip, const char* name)
{
    return clip && std::strcmp(clip->get_name().c_str(), name) == 0;
}
} // namespace

ControlsMenu::ControlsMenu(const char* clipName) : AbstractMenu(clipName) {}

ControlsMenu::~ControlsMenu() = default;

bool ControlsMenu::IsComboValid(int steering, int throttle, int gears, bool dragRun)
{
    // The ranges are checked first because the modes index kCombinations below.
    if (!InRange(steering, kSteeringModes) || !InRange(throttle, kThrottleModes) ||
        !InRange(gears, kGearModes))
        return false;
    // Tested before the table, so in a drag run a TILT_OR_AUTOMATIC cell leaves only tilt, and an
    // ANY cell leaves gear buttons and tilt.
    if (dragRun && gears == GEARS_AUTOMATIC)
        return false;
    switch (kCombinations[steering][throttle])
    {
    case ANY:
        return true;
    case TILT_OR_AUTOMATIC:
        return gears == GEARS_TILT || gears == GEARS_AUTOMATIC;
    default:
        return false;
    }
}

const char* ControlsMenu::SteeringLabel(int steering)
{
    return InRange(steering, kSteeringModes) ? kSteeringLabels[steering] : nullptr;
}

const char* ControlsMenu::ThrottleLabel(int throttle, int steering, int gears)
{
    if (!InRange(throttle, kThrottleModes))
        return nullptr;
    // The last throttle mode has two frames: wheel steering or gear buttons take "OneBrake", while
    // side buttons or tilt steering with tilt or automatic gears take "BrakesOnly".
    if (throttle == kThrottleModes - 1)
        return steering == STEERING_WHEEL || gears == GEARS_BUTTONS ? "OneBrake" : "BrakesOnly";
    return kThrottleLabels[throttle];
}

const char* ControlsMenu::GearsLabel(int gears)
{
    return InRange(gears, kGearModes) ? kGearLabels[gears] : nullptr;
}

bool ControlsMenu::IsComboValid() const
{
    return IsComboValid(m_nSteeringMode, m_nThrottleMode, m_nGearMode, OptionScreens::IsDragRunSetup());
}

void ControlsMenu::ReadSensitivities()
{
    for (int c = CONTROL_STEERING; c <= CONTROL_GEARS; ++c)
        m_fSensitivity[c] = OptionScreens::FromPercent(SettingsPercent(c));
}

void ControlsMenu::Create()
{
    AbstractMenu::Create();
    ReadSensitivities();
    // The modes may still hold their member defaults here, so nothing is stored; GotFocus reads
    // the real ones.
    UpdateControls(false);
}

void ControlsMenu::GotFocus()
{
    AbstractMenu::GotFocus();
    CGameSettings& s = Settings();
    DriveAidPresets::UseControlScheme(s, OptionScreens::SettingsKind());
    m_nThrottleMode = s.m_nThrottleMode;
    m_nSteeringMode = s.m_nSteeringMode;
    m_nGearMode = s.m_nGearMode;
    if (m_pOwner)
    {
        const struct
        {
            const char* clip;
            int text;
        } headings[] = {{"ControlsMenu.txtTurning", kTurningText},
                        {"ControlsMenu.txtThrottle", kThrottleText},
                        {"ControlsMenu.txtGears", kGearsText}};
        for (const auto& h : headings)
            m_pOwner->SetText(OptionScreens::Find(*this, h.clip), GetStringUTF8(h.text).c_str(), false);
    }
    if (!IsComboValid())
    {
        // This resets the settings, not the screen. Modes that are in range but do not fit
        // together stay displayed as "Unavailable" until the player steps to a valid combination.
        s.ResetControls();
        // A stored mode outside its range names no mode: the reset one is shown.
        if (!InRange(m_nSteeringMode, kSteeringModes) || !InRange(m_nThrottleMode, kThrottleModes) ||
            !InRange(m_nGearMode, kGearModes))
        {
            m_nThrottleMode = s.m_nThrottleMode;
            m_nSteeringMode = s.m_nSteeringMode;
            m_nGearMode = s.m_nGearMode;
        }
    }
    ReadSensitivities();
    // Drawing without storing keeps a mere visit from marking the preset custom.
    UpdateControls(false);
}

void ControlsMenu::Hide()
{
    AbstractMenu::Hide();
    OptionScreens::SaveProfile();
    CheckAutoLock();
}

void ControlsMenu::CheckAutoLock()
{
    if (g_pMainGameClass)
        g_pMainGameClass->m_bAutoLock = static_cast<uint8_t>(Settings().CheckAutoLock());
}

void ControlsMenu::Update()
{
    AbstractMenu::Update();
    PlayTutorial();
}

void ControlsMenu::PlayTutorial()
{
    OptionScreens::PlayTutorial(*this, OptionScreens::TUTORIAL_CONTROLS);
}

float ControlsMenu::GetControl(ControlsType c) const
{
    return c >= CONTROL_STEERING && c <= CONTROL_GEARS ? m_fSensitivity[c] : 0.f;
}

void ControlsMenu::SetControl(ControlsType c, float x)
{
    if (c < CONTROL_STEERING || c > CONTROL_GEARS)
        return;
    // The value goes through whole percent and back so that the slider and the settings agree:
    // 0.634 becomes 63 and then 0.63. It is stored whether or not the modes make a valid
    // combination.
    const int percent = OptionScreens::ToPercent(x);
    m_fSensitivity[c] = OptionScreens::FromPercent(percent);
    SettingsPercent(c) = percent;
}

void ControlsMenu::IncControl(ControlsType c, float d)
{
    // SetControl clamps the sum, so a step of 0.05 up from 0.98 ends at 1.
    SetControl(c, GetControl(c) + d);
}

void ControlsMenu::setControls()
{
    if (!m_pOwner)
        return;
    const char* labels[3] = {SteeringLabel(m_nSteeringMode),
                             ThrottleLabel(m_nThrottleMode, m_nSteeringMode, m_nGearMode),
                             GearsLabel(m_nGearMode)};
    const char* clips[3] = {"AllTabs.Display.Steering", "AllTabs.Display.Throttle", "AllTabs.Display.Gears"};
    for (int i = 0; i < 3; ++i)
        if (labels[i])
            m_pOwner->GotoFrame(OptionScreens::Find(*this, clips[i]), labels[i], false);
    m_pOwner->GotoFrame(OptionScreens::Find(*this, "Availability"),
                        IsComboValid() ? "Available" : "Unavailable", false);
}

void ControlsMenu::UpdateControls(bool store)
{
    if (m_pOwner)
    {
        const int modes[3] = {m_nSteeringMode, m_nThrottleMode, m_nGearMode};
        for (int c = CONTROL_STEERING; c <= CONTROL_GEARS; ++c)
        {
            const Group& g = kGroups[c];
            // An out-of-range mode leaves the old text, since adding it to modeText would pick an
            // unrelated string.
            if (InRange(modes[c], g.modes))
                m_pOwner->SetText(OptionScreens::Find(*this, g.selectorText),
                                  GetStringUTF8(g.modeText + modes[c]).c_str(), false);
            const int percent = OptionScreens::ToPercent(m_fSensitivity[c]);
            m_pOwner->GotoFrame(OptionScreens::Find(*this, g.sliderValue), percent, false); // frames 0..100
            char text[16];
            std::snprintf(text, sizeof text, "%d%%", percent);
            m_pOwner->SetText(OptionScreens::Find(*this, g.sliderText), text, false);
        }
    }
    setControls();
    // Reached without an owner too, so storing does not depend on the clips. An invalid
    // combination has been drawn by now but leaves the stored modes and the scheme alone.
    if (!store || !IsComboValid())
        return;
    CGameSettings& s = Settings();
    s.m_nThrottleMode = m_nThrottleMode;
    s.m_nSteeringMode = m_nSteeringMode;
    s.m_nGearMode = m_nGearMode;
    const int kind = OptionScreens::SettingsKind();
    // The kind's scheme is written along with the current modes, because GotFocus calls
    // UseControlScheme for the kind before it reads them.
    CustomAids& scheme = s.m_customAids[kind];
    scheme.throttleMode = m_nThrottleMode;
    scheme.steeringMode = m_nSteeringMode;
    scheme.gearMode = m_nGearMode;
    OptionScreens::MarkCustomAidPreset(kind);
}

void ControlsMenu::saveControls()
{
    if (IsComboValid())
        OptionScreens::SaveProfile();
}

int ControlsMenu::GroupOf(gameswf::character* clip)
{
    // The search starts at the clip itself and climbs, so the nearest matching clip decides the
    // group.
    for (gameswf::character* c = clip; c; c = c->get_parent())
        for (int g = CONTROL_STEERING; g <= CONTROL_GEARS; ++g)
            if (NameIs(c, kGroups[g].clip))
                return g;
    return -1;
}

bool ControlsMenu::StepMode(int group, int step)
{
    int* modes[3] = {&m_nSteeringMode, &m_nThrottleMode, &m_nGearMode};
    int& mode = *modes[group];
    // A mode out of range counts as 0 before the step. Steering mode 2 stepped by 1 gives 0, and 0
    // stepped by -1 gives 2.
    mode = Wrap((InRange(mode, kGroups[group].modes) ? mode : 0) + step, kGroups[group].modes);
    // The screen keeps the new mode even when the combination is invalid, which lets the player
    // pass through it to reach a valid one.
    if (!IsComboValid())
        return false;
    CGameSettings& s = Settings();
    int* settings[3] = {&s.m_nSteeringMode, &s.m_nThrottleMode, &s.m_nGearMode};
    *settings[group] = mode;
    return true;
}

void ControlsMenu::OnSlider(RenderFX::Event& event, int group)
{
    const ControlsType c = static_cast<ControlsType>(group);
    const bool track = OptionScreens::IsNamed(event, "btnSlider");
    if ((event.type == RenderFX::PRESS || event.type == RenderFX::DRAG) && track)
    {
        float span = 0.f, knob = 0.f;
        if (OptionScreens::SliderTrack(*this, event.character, span, knob))
            SetControl(c, (event.x + knob) / span);
        UpdateControls(true);
        event.handled = true;
    }
    else if (event.type == RenderFX::CLICKED &&
             (OptionScreens::IsNamed(event, "btnRight") || OptionScreens::IsNamed(event, "btnLeft")))
    {
        IncControl(c, OptionScreens::IsNamed(event, "btnRight") ? kStep : -kStep);
        UpdateControls(true);
        event.handled = true;
    }
    else if (event.type == RenderFX::RELEASE && track)
    {
        if (Game* game = g_pMainGameClass)
            if (SoundManager* sound = game->m_pSoundManager)
                sound->play(kReleaseSound, false);
        // Dragging changes the settings at each event, but the profile is saved on release. Clicks
        // on "btnLeft" and "btnRight" leave the saving to Hide.
        saveControls();
    }
}

void ControlsMenu::OnSwipe(RenderFX::Event& event, int group)
{
    // event.x is in twips; the division and the cast give whole pixels.
    const int x = static_cast<int>(event.x / kTwips);
    if (event.type == RenderFX::PRESS)
    {
        m_nSwipeX = x;
        m_nSwipeMemory = 0;
        return;
    }
    if (event.type == RenderFX::RELEASE)
    {
        saveControls();
        return;
    }
    if (event.type != RenderFX::DRAG)
        return;
    // Positive when the finger has moved left. After a press at 50, a drag to 47 gives d = 3,
    // which exceeds 2: the memory becomes 2 and the mode steps on by one. A drag to 53 instead
    // gives -3 and steps back. A move of exactly 2 pixels steps nothing.
    const int d = m_nSwipeX - x;
    // While the memory names the side the finger is on, further drags return early, so one long
    // swipe in a single direction steps once.
    if (m_nSwipeMemory == 1 && d < -kSwipePixels)
        return;
    if (m_nSwipeMemory == 2 && d > kSwipePixels)
        return;
    if (m_nSwipeMemory == 0)
    {
        if (d < -kSwipePixels)
            m_nSwipeMemory = 1;
        else if (d > kSwipePixels)
            m_nSwipeMemory = 2;
    }
    else
        m_nSwipeMemory = m_nSwipeMemory == 1 ? 2 : 1;
    if (d > kSwipePixels)
        StepMode(group, 1);
    else if (d < -kSwipePixels)
        StepMode(group, -1);
    // StepMode's result can be ignored above, as the combination is tested again here before it is
    // stored.
    UpdateControls(true);
}

void ControlsMenu::OnEvent(RenderFX::Event& event)
{
    gameswf::character* clip = event.character;
    const int group = clip ? GroupOf(clip) : -1;
    if (group >= 0)
    {
        gameswf::character* parent = clip->get_parent();
        // The direct parent tells which kind of control was touched; NameIs accepts a null parent.
        if (NameIs(parent, "Slider"))
            OnSlider(event, group);
        else if (NameIs(parent, "Selector"))
        {
            if (event.type == RenderFX::RELEASE && (OptionScreens::IsNamed(event, "btnRightArrow") ||
                                                    OptionScreens::IsNamed(event, "btnLeftArrow")))
            {
                // An invalid result is only redrawn; storing and saving wait for a valid one.
                if (StepMode(group, OptionScreens::IsNamed(event, "btnRightArrow") ? 1 : -1))
                {
                    UpdateControls(true);
                    saveControls();
                }
                else
                    UpdateControls(false);
            }
        }
        else if (OptionScreens::IsNamed(event, "btnDrag"))
            OnSwipe(event, group);
    }
    AbstractMenu::OnEvent(event);
}
