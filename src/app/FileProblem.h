// The one log line for a game file that a loader refuses or uses only in part,
// naming the file and the cause, and the last such problem, so that a step
// that fails because of it (the race loader) can name it again.
#pragma once

#include <string>

// Logs "<file> cannot be used (<cause>): <outcome>" under "CORVANE" and
// remembers file and cause. Null texts are taken as "". Any thread; the
// loaders call it on the renderer thread.
void LogFileProblem(const char* file, const char* cause, const char* outcome);

// LogFileProblem, then the failed-check line, for a loader's refusal or
// fallback where the check is part of its contract. Returns false (a refusal).
bool FileProblemCheck(const char* file, const char* cause, const char* outcome);

// "<file>: <cause>" of the last LogFileProblem since ClearFileProblem, or ""
// when there was none.
std::string LastFileProblem();
void ClearFileProblem();
