#include "gameswf/gameswf.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace gameswf
{

namespace
{
constexpr int kLogLineSize = 1024; // most lines fit; longer ones get a buffer of their own
log_callback s_logCallback = nullptr;
trace_callback s_traceCallback = nullptr;
fscommand_callback s_fscommandCallback = nullptr;
bool s_verboseParse = false;
} // namespace

void register_fscommand_callback(fscommand_callback callback)
{
    s_fscommandCallback = callback;
}

fscommand_callback get_fscommand_callback()
{
    return s_fscommandCallback;
}

void call_fscommand(character* clip, const char* command, const char* argument)
{
    if (s_fscommandCallback)
        s_fscommandCallback(clip, command ? command : "", argument ? argument : "");
}

void set_verbose_parse(bool verbose)
{
    s_verboseParse = verbose;
}

bool get_verbose_parse()
{
    return s_verboseParse;
}

void register_log_callback(log_callback callback)
{
    s_logCallback = callback;
}

log_callback get_log_callback()
{
    return s_logCallback;
}

void log_msg(const char* format, ...)
{
    if (!s_logCallback || !format)
        return;
    char line[kLogLineSize];
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    const int length = std::vsnprintf(line, sizeof(line), format, args);
    va_end(args);
    if (length >= static_cast<int>(sizeof(line)))
    {
        std::string whole(static_cast<size_t>(length) + 1, '\0');
        std::vsnprintf(whole.data(), whole.size(), format, again);
        va_end(again);
        s_logCallback(whole.c_str());
        return;
    }
    va_end(again);
    if (length >= 0)
        s_logCallback(line);
}

void register_trace_callback(trace_callback callback)
{
    s_traceCallback = callback;
}

trace_callback get_trace_callback()
{
    return s_traceCallback;
}

void trace_msg(const char* text)
{
    if (!text)
        text = "";
    if (s_traceCallback)
        s_traceCallback(text);
    else if (s_logCallback)
    {
        std::string line = text;
        line += '\n';
        s_logCallback(line.c_str());
    }
}

} // namespace gameswf
