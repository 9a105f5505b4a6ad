/*
 * Formats a line in a stack buffer and passes it to the app's debug log, while trace discards its
 * arguments.
 */
#include "promotion/src/util/XPRLog.h"

#include "app/AppLog.h"

#include <cstdarg>
#include <cstdio>

namespace xpr
{
namespace
{
constexpr size_t kLogLineSize = 256;
} // namespace

void LogXPR(const char* format, ...)
{
    char line[kLogLineSize];
    va_list args;
    va_start(args, format);
    // Cuts an overlong line and still terminates it.
    std::vsnprintf(line, sizeof(line), format, args);
    va_end(args);
    appDebugLog(kXprLogTag, line);
}

void trace(int level, const char* format, ...)
{
    (void)level;
    (void)format;
}

} // namespace xpr
