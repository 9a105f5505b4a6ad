#include "gameswf/gameswf.h"

#include <cstdarg>
#include <cstdio>

namespace gameswf
{

namespace
{
constexpr int kLogLineSize = 1024;
log_callback s_logCallback = nullptr;
fscommand_callback s_fscommandCallback = nullptr;
} // namespace

void register_fscommand_callback(fscommand_callback callback)
{
    s_fscommandCallback = callback;
}

void call_fscommand(character* clip, const char* command, const char* argument)
{
    if (s_fscommandCallback)
        s_fscommandCallback(clip, command ? command : "", argument ? argument : "");
}

void register_log_callback(log_callback callback)
{
    s_logCallback = callback;
}

void log_msg(const char* format, ...)
{
    if (!s_logCallback || !format)
        return;
    char line[kLogLineSize];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof(line), format, args);
    va_end(args);
    s_logCallback(line);
}

} // namespace gameswf
