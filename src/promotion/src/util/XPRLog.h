// The promotion module's log: its lines go through appDebugLog under one tag.
// `trace` is the module's debug print, which prints nothing.
#pragma once

namespace xpr
{

constexpr const char* kXprLogTag = "XPR";

// One printf-style line under kXprLogTag (cut to 255 characters).
void LogXPR(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Does nothing (the level and the text are dropped).
void trace(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));

} // namespace xpr
