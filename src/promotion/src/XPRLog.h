// The promotion module's log: its lines go through appDebugLog under one tag.
// `trace` is the module's debug print, which prints nothing.
#pragma once

namespace xpr
{

constexpr const char* kXprLogTag = "XPR";

// Does nothing (the level and the text are dropped).
void trace(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));

} // namespace xpr
