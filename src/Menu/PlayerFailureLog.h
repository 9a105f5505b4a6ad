// The SWF player's failures in the game log: a font that cannot be found or
// opened, a movie or tag refused, an image that is not decoded. Each distinct
// failure is logged once; one that happens while a movie loads names the movie.
// Renderer thread only.
#pragma once

#include <string>

class PlayerFailureLog
{
public:
    // Registers the player's failure hook (RenderFX::Initialize).
    static void Install();
    // Unregisters it when it is still the player's hook, and forgets what was
    // logged (RenderFX::Finalize).
    static void Remove();
    // The hook: one log line "Movie <path>: <text>" during a load, else
    // "SWF player: <text>" (trailing newline dropped), unless the same line was
    // logged before. After kMaxLines distinct lines one more says that the
    // rest go unlogged.
    static void OnFailure(const char* text);

    // While one lives, failures name its movie. Scopes do not nest.
    class LoadingMovie
    {
    public:
        explicit LoadingMovie(const std::string& path);
        ~LoadingMovie();
        LoadingMovie(const LoadingMovie&) = delete;
        LoadingMovie& operator=(const LoadingMovie&) = delete;
    };

    static constexpr size_t kMaxLines = 256;
};
