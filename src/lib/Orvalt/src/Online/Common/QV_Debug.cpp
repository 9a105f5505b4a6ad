#include "lib/Orvalt/src/Online/Common/QV_API.h"

#include "app/AppLog.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace
{
constexpr int kDebugOutSize = 81920;
// Whether this build may write the traffic capture files (the build option
// TARMIQ_TRAFFIC_CAPTURE, defined 0 or 1 for the library's sources).
constexpr bool kTrafficCapture = TARMIQ_TRAFFIC_CAPTURE != 0;
constexpr const char* kSendCaptureName = "log_send.txt";
constexpr const char* kRecvCaptureName = "log_recv.txt";

std::FILE* fp_send = nullptr;
std::FILE* fp_recv = nullptr;

// Appends text to out (holding used characters of capacity), cutting at the end.
void Append(char* out, int& used, int capacity, const char* text)
{
    for (int i = 0; text[i] != '\0' && used < capacity - 1; ++i)
        out[used++] = text[i];
    out[used] = '\0';
}

int OpenCapture(std::FILE*& stream, const char* name)
{
    if (!kTrafficCapture)
        return 0;
    if (!stream)
        stream = std::fopen(name, "wt");
    return stream ? 1 : 0;
}

int SaveCapture(std::FILE* stream, const void* data, int length)
{
    if (!stream || !data || length <= 0)
        return 0;
    return static_cast<int>(std::fwrite(data, 1, static_cast<size_t>(length), stream));
}

int CloseCapture(std::FILE*& stream)
{
    if (!stream)
        return -1;
    const int result = std::fclose(stream);
    stream = nullptr;
    return result;
}
} // namespace

int QV_DEBUG_OUT(const char* format, ...)
{
    if (!format)
        return 0;
    // A trace never changes errno: callers trace a failure, then read its cause.
    const int savedErrno = errno;
    char text[kDebugOutSize];
    std::memset(text, 0, sizeof(text));
    int used = 0;
    va_list args;
    va_start(args, format);
    for (int i = 0; format[i] != '\0' && used < kDebugOutSize - 1; ++i)
    {
        if (format[i] != '%')
        {
            text[used++] = format[i];
            continue;
        }
        const char directive = format[i + 1];
        if (directive == 'd')
        {
            char number[QV_API_ITOA_SIZE];
            Append(text, used, kDebugOutSize, QV_API_ITOA(va_arg(args, int), number, 10));
            ++i;
        }
        else if (directive == 's')
        {
            const char* s = va_arg(args, const char*);
            if (s)
                Append(text, used, kDebugOutSize, s);
            ++i;
        }
        // Any other character after '%' is handled on its own by the next step.
    }
    va_end(args);
    text[used] = '\0';
    appDebugLog(kLogTag, text);
    errno = savedErrno;
    return used;
}

void QV_DEBUG_INIT() {}

void QV_DEBUG_FINALIZE() {}

int QV_DEBUG_OPEN_SENDDATA_LOG()
{
    return OpenCapture(fp_send, kSendCaptureName);
}

int QV_DEBUG_OPEN_RECVDATA_LOG()
{
    return OpenCapture(fp_recv, kRecvCaptureName);
}

int QV_DEBUG_SAVE_SENDDATA_LOG(const void* data, int length)
{
    return SaveCapture(fp_send, data, length);
}

int QV_DEBUG_SAVE_RECVDATA_LOG(const void* data, int length)
{
    return SaveCapture(fp_recv, data, length);
}

int QV_DEBUG_CLOSE_SENDDATA_LOG()
{
    return CloseCapture(fp_send);
}

int QV_DEBUG_CLOSE_RECVDATA_LOG()
{
    return CloseCapture(fp_recv);
}
