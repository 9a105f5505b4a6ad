/*
 * Terminates the caller's buffer before it looks for the profile name, so a missing manager or
 * name still leaves a valid empty string behind.
 */
#include "Menu/multiplayer/ProfileNameUtf8.h"

#include "career/ProfileManager.h"
#include "career/str_utils.h"

#include <algorithm>

namespace multiplayer
{
void CopyProfileNameUtf8(char* out, int capacity)
{
    if (!out || capacity < 1)
        return;
    out[0] = '\0';
    const unsigned short* name = g_pProfileManager ? g_pProfileManager->GetProfileName() : nullptr;
    if (name)
        str_utils::ConvertUnicodeToUTF8(out, name, std::min(capacity, kNameFieldSize));
}
} // namespace multiplayer
