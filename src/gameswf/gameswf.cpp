#include "gameswf/gameswf.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

namespace gameswf
{

namespace
{
constexpr int kLogLineSize = 1024; // most lines fit; longer ones get a buffer of their own
log_callback s_logCallback = nullptr;
failure_callback s_failureCallback = nullptr;
trace_callback s_traceCallback = nullptr;
fscommand_callback s_fscommandCallback = nullptr;
bool s_verboseParse = false;

// The providers' failure lines, which carry no "error" prefix.
constexpr const char* kFailurePrefixes[] = {
    "error",
    "can't find font file",
    "some error opening font",
    "can't init FreeType",
    "bitmap texture cache not initialized",
    "filter texture cache allocation failed",
};

void deliver(const char* text)
{
    if (s_logCallback)
        s_logCallback(text);
    if (s_failureCallback && is_failure_text(text))
        s_failureCallback(text);
}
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

void register_failure_callback(failure_callback callback)
{
    s_failureCallback = callback;
}

failure_callback get_failure_callback()
{
    return s_failureCallback;
}

bool is_failure_text(const char* text)
{
    if (!text)
        return false;
    for (const char* prefix : kFailurePrefixes)
        if (std::strncmp(text, prefix, std::strlen(prefix)) == 0)
            return true;
    return false;
}

void log_msg(const char* format, ...)
{
    if ((!s_logCallback && !s_failureCallback) || !format)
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
        deliver(whole.c_str());
        return;
    }
    va_end(again);
    if (length >= 0)
        deliver(line);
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
