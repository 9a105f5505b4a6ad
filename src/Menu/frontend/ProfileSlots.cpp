#include "Menu/frontend/ProfileSlots.h"

#include "Menu/RenderFX.h"
#include "career/ProfileManager.h"

namespace ProfileSlots
{

int ActiveSlot()
{
    const int slot = g_pProfileManager ? g_pProfileManager->GetActiveProfileIndex() : 0;
    return slot >= 0 && slot < kSlots ? slot : 0;
}

void WriteNoProfile(RenderFX* movie)
{
    if (!movie)
        return;
    const bool empty = !g_pProfileManager || g_pProfileManager->IsProfileSlotEmpty(ActiveSlot());
    movie->SetMember("_root", "NoProfile", empty ? "True" : "False");
}

} // namespace ProfileSlots
