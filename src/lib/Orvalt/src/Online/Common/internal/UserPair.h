// The two ways the users' and friends' requests name another user: by name,
// "un|<name>|", or by user number, "n|<number>|".
#pragma once

#include "lib/Orvalt/src/Online/Common/OrvaltRequestText.h"

namespace orvalt_internal
{

// Writes the pair; a null user makes the text invalid (a required user).
inline OrvaltRequestText& AddUserPair(OrvaltRequestText& text, const char* user, bool byName)
{
    return text.Add(byName ? "un" : "n", user);
}

// Writes the pair only when a user is given (not null, not "").
inline OrvaltRequestText& AddOptionalUserPair(OrvaltRequestText& text, const char* user, bool byName)
{
    return text.AddOptional(byName ? "un" : "n", user);
}

} // namespace orvalt_internal
