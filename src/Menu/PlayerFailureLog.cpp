#include "Menu/PlayerFailureLog.h"

#include "app/AppLog.h"
#include "gameswf/gameswf.h"

#include <set>

namespace
{
struct FailureState
{
    std::set<std::string> logged;
    bool capped = false; // the line saying the rest go unlogged was written
    std::string movie;   // the movie being loaded, empty outside a load
};

FailureState& State()
{
    static FailureState state;
    return state;
}
} // namespace

void PlayerFailureLog::Install()
{
    gameswf::register_failure_callback(&PlayerFailureLog::OnFailure);
}

void PlayerFailureLog::Remove()
{
    if (gameswf::get_failure_callback() == &PlayerFailureLog::OnFailure)
        gameswf::register_failure_callback(nullptr);
    FailureState& s = State();
    s.logged.clear();
    s.capped = false;
    s.movie.clear();
}

void PlayerFailureLog::OnFailure(const char* text)
{
    if (!text)
        return;
    FailureState& s = State();
    std::string line = s.movie.empty() ? "SWF player: " : "Movie " + s.movie + ": ";
    line += text;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    if (s.logged.count(line))
        return;
    if (s.logged.size() >= kMaxLines)
    {
        if (!s.capped)
            appDebugLog(kLogTag, "SWF player: further failures are not logged");
        s.capped = true;
        return;
    }
    s.logged.insert(line);
    appDebugLog(kLogTag, line.c_str());
}

PlayerFailureLog::LoadingMovie::LoadingMovie(const std::string& path)
{
    State().movie = path;
}

PlayerFailureLog::LoadingMovie::~LoadingMovie()
{
    State().movie.clear();
}
