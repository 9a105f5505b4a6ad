// An OrvaltObserver for tests: every call is kept as one line of text, in
// order, so that a test compares what the game would have heard:
//     "network", "timeout 15", "success 73 4| 2", "success 1 (null) 0",
//     "failure 15 3", "download 7".
// OnCall, when set, runs inside each call before it is recorded: a test can
// send the next request from there, and the recorded rest then shows that the
// text handed over survived it.
#pragma once

#include "lib/Orvalt/src/Online/Common/OrvaltObserver.h"

#include <functional>
#include <string>
#include <vector>

class RecordingOrvaltObserver : public OrvaltObserver
{
public:
    void OnNetworkError() override;
    void OnRequestTimeout(int fid) override;
    void OnRequestSuccess(int fid, char* rest, int length) override;
    void OnRequestFailure(int fid, int code) override;
    void OnDownloadError(int code) override;

    std::vector<std::string> calls;
    std::function<void()> OnCall;

private:
    void Record(const std::string& line);
};
