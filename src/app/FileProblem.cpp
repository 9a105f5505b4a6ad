#include "app/FileProblem.h"

#include "app/AppLog.h"

#include <mutex>

namespace
{
std::mutex s_lock;
std::string s_last; // "<file>: <cause>", guarded by s_lock
} // namespace

void LogFileProblem(const char* file, const char* cause, const char* outcome)
{
    file = file ? file : "";
    cause = cause ? cause : "";
    appPrint("%s cannot be used (%s): %s", file, cause, outcome ? outcome : "");
    std::lock_guard<std::mutex> lock(s_lock);
    s_last = std::string(file) + ": " + cause;
}

bool FileProblemCheck(const char* file, const char* cause, const char* outcome)
{
    LogFileProblem(file, cause, outcome);
    LogFailedCheck();
    return false;
}

std::string LastFileProblem()
{
    std::lock_guard<std::mutex> lock(s_lock);
    return s_last;
}

void ClearFileProblem()
{
    std::lock_guard<std::mutex> lock(s_lock);
    s_last.clear();
}
