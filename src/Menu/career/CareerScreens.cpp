/*
 * Helpers that let career screens write to a movie without checking each clip themselves: a null
 * movie, a null parent or a path that is not found makes the call do nothing. ActiveProfile is the
 * common gate to profile data. PlayStepTutorial builds on it to run one frame of a screen's tour,
 * with the screen supplying the step table as a function.
 */
#include "Menu/career/CareerScreens.h"

#include "Menu/MenuFX.h"
#include "career/ProfileData.h"
#include "career/ProfileManager.h"
#include "career/StringPack.h"
#include "game/GameText.h"
#include "gameswf/character.h"

#include <cstdio>
#include <cstring>

namespace CareerScreens
{

std::string OffsetText(int base, int offset, int range)
{
    // The range check keeps a bad offset from picking an unrelated text: with range 4, offsets 0
    // to 3 give a text, while -1 and 4 give an empty string.
    return offset >= 0 && offset < range ? GetStringUTF8(base + offset) : std::string();
}

std::string PackString(const StringPack* pack, int i)
{
    return pack ? UTF16ToUTF8(pack->GetString(i)) : std::string();
}

bool Named(const RenderFX::Event& event, const char* name)
{
    return event.name && std::strcmp(event.name, name) == 0;
}

void SetText(MenuFX* movie, gameswf::character* parent, const char* path, const std::string& text, bool html)
{
    if (movie && parent)
        if (gameswf::character* field = movie->Find(path, parent))
            movie->SetText(field, text.c_str(), html);
}

void GotoFrame(MenuFX* movie, gameswf::character* parent, const char* path, int frame, bool play)
{
    if (movie && parent)
        if (gameswf::character* clip = movie->Find(path, parent))
            movie->GotoFrame(clip, frame, play);
}

void GotoLabel(MenuFX* movie, gameswf::character* parent, const char* path, const char* label, bool play)
{
    if (movie && parent)
        if (gameswf::character* clip = movie->Find(path, parent))
            movie->GotoFrame(clip, label, play);
}

void Show(MenuFX* movie, gameswf::character* parent, const char* path, bool visible)
{
    if (movie && parent)
        if (gameswf::character* clip = movie->Find(path, parent))
            clip->set_visible(visible);
}

ProfileData* ActiveProfile()
{
    // A non-null result also proves that g_pProfileManager is set, and callers rely on that.
    return g_pProfileManager && g_pProfileManager->IsProfileActive() ? g_pProfileManager->GetProfileData()
                                                                     : nullptr;
}

std::string Number(int v)
{
    return std::to_string(v);
}

// Meant to be called every frame. A step that plays a label must name a different next step, or
// the label would be started again on each call.
void PlayStepTutorial(MenuFX* movie, const char* screen, int stepWord, TutorialShow (*of)(int step),
                      bool switchedShows)
{
    ProfileData* profile = ActiveProfile();
    if (!movie || !profile || stepWord < 0 || stepWord >= ProfileData::kTutorials)
        return;
    char path[160];
    std::snprintf(path, sizeof(path), "%s.AllTutos.FullTuto", screen);
    gameswf::character* tutorial = movie->Find(path);
    if (!tutorial)
        return;
    if (profile->m_tutorials[ProfileData::kTutorialWord] & 1)
    {
        tutorial->set_visible(switchedShows);
        return;
    }
    // Held by reference because the step is advanced in the profile itself. Nothing is saved here;
    // that is left to the caller.
    int& step = profile->m_tutorials[stepWord];
    const TutorialShow show = of(step);
    if (show.hide)
        tutorial->set_visible(false);
    else if (show.label[0])
    {
        tutorial->set_visible(true);
        movie->GotoFrame(tutorial, show.label, true);
    }
    // Runs for all three outcomes, so a table entry that hides the clip or leaves it alone has to
    // return its own step as next to stay where it is.
    step = show.next;
}

} // namespace CareerScreens
