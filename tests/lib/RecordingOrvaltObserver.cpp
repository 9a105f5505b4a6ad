/*
 * Turns each observer callback into one line of text appended to calls, running the OnCall hook
 * first.
 */
#include "RecordingOrvaltObserver.h"

void RecordingOrvaltObserver::Record(const std::string& line)
{
    if (OnCall)
        OnCall();
    calls.push_back(line);
}

void RecordingOrvaltObserver::OnNetworkError()
{
    Record("network");
}

void RecordingOrvaltObserver::OnRequestTimeout(int fid)
{
    Record("timeout " + std::to_string(fid));
}

// A negative length is read as 0 for the text but recorded as given: fid 5 with length -1 gives
// "success 5  -1", with two blanks around the empty text.
void RecordingOrvaltObserver::OnRequestSuccess(int fid, char* rest, int length)
{
    if (OnCall)
        OnCall();
    // Read only after OnCall: the text must outlive a send from the callback.
    const std::string text =
        rest ? std::string(rest, static_cast<size_t>(length < 0 ? 0 : length)) : "(null)";
    calls.push_back("success " + std::to_string(fid) + " " + text + " " + std::to_string(length));
}

void RecordingOrvaltObserver::OnRequestFailure(int fid, int code)
{
    Record("failure " + std::to_string(fid) + " " + std::to_string(code));
}

void RecordingOrvaltObserver::OnDownloadError(int code)
{
    Record("download " + std::to_string(code));
}
