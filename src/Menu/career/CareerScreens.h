// Small pieces the career screens share: texts picked by an offset from data,
// strings of text packs, texts and frames of clips below a parent that may be
// missing, and the guided tours' clip.
#pragma once

#include "Menu/RenderFX.h"

#include <string>

class MenuFX;
class StringPack;
struct ProfileData;

namespace gameswf
{
class character;
} // namespace gameswf

namespace CareerScreens
{
constexpr int kClasses = 4; // C, B, A, S

// Text base + offset (UTF-8) for an offset in 0..range - 1; empty otherwise.
std::string OffsetText(int base, int offset, int range = kClasses);
// String i of a text pack as UTF-8; empty without the pack.
std::string PackString(const StringPack* pack, int i);
// Whether the event's clip has that instance name.
bool Named(const RenderFX::Event& event, const char* name);
// The text, frame or label of the clip at path below parent (nothing when either is missing).
void SetText(MenuFX* movie, gameswf::character* parent, const char* path, const std::string& text,
             bool html = false);
void GotoFrame(MenuFX* movie, gameswf::character* parent, const char* path, int frame, bool play = false);
void GotoLabel(MenuFX* movie, gameswf::character* parent, const char* path, const char* label,
               bool play = false);
void Show(MenuFX* movie, gameswf::character* parent, const char* path, bool visible);
// The active profile's data, null without an active profile.
ProfileData* ActiveProfile();
// "%d" of v.
std::string Number(int v);

// What a step of a guided tour shows: the label its clip plays from ("" none)
// and the step it becomes, or that the clip is hidden.
struct TutorialShow
{
    const char* label;
    int next;
    bool hide;
};
// The tour's clip "<screen>.AllTutos.FullTuto" for the profile's step: when
// bit 0 of the profile's tutorial word is set the clip is shown (switchedShows)
// or hidden and the step stays; otherwise the step's show (of(step)) is
// played (the clip made visible first) or hides it, and the step becomes its
// next. Nothing without the movie, the clip or an active profile.
void PlayStepTutorial(MenuFX* movie, const char* screen, int stepWord, TutorialShow (*of)(int step),
                      bool switchedShows);
} // namespace CareerScreens
