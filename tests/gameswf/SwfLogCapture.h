// Captures the player's log lines while it lives (and silences the player
// again afterwards).
#pragma once

#include "gameswf/gameswf.h"

#include <algorithm>
#include <string>
#include <vector>

namespace gameswf_test
{

class SwfLogCapture
{
public:
    SwfLogCapture()
    {
        Lines().clear();
        gameswf::register_log_callback(&Capture);
    }
    ~SwfLogCapture() { gameswf::register_log_callback(nullptr); }
    SwfLogCapture(const SwfLogCapture&) = delete;
    SwfLogCapture& operator=(const SwfLogCapture&) = delete;

    const std::vector<std::string>& lines() const { return Lines(); }
    int Count(const std::string& text) const
    {
        return static_cast<int>(std::count(Lines().begin(), Lines().end(), text));
    }

private:
    static std::vector<std::string>& Lines()
    {
        static std::vector<std::string> lines;
        return lines;
    }
    static void Capture(const char* text) { Lines().push_back(text); }
};

} // namespace gameswf_test
