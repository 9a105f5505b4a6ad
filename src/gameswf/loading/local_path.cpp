#include "gameswf/loading/local_path.h"

#include "gameswf/array.h"
#include "platform/StorageFolders.h"

#include <climits>
#include <cstdlib>

namespace gameswf
{

namespace
{
tu_string s_sandbox; // empty: the asset folder

// Splits a '/' path into its parts with "." and ".." resolved; false when a
// ".." would climb above the first part.
bool normalized_parts(const tu_string& path, array<tu_string>* parts)
{
    size_t from = 0;
    while (from <= path.size())
    {
        size_t slash = path.find('/', from);
        if (slash == tu_string::npos)
            slash = path.size();
        const tu_string part = path.substr(from, slash - from);
        from = slash + 1;
        if (part.empty() || part == ".")
            continue;
        if (part == "..")
        {
            if (parts->empty())
                return false;
            parts->pop_back();
            continue;
        }
        parts->push_back(part);
    }
    return true;
}

tu_string joined(const array<tu_string>& parts)
{
    tu_string out;
    for (const tu_string& p : parts)
        out += "/" + p;
    return out.empty() ? tu_string("/") : out;
}

// The path with the symbolic links of the part that exists followed (the
// rest appended as it is); the path itself when none of it exists, as for
// files the game's hooks find elsewhere than on disk.
tu_string real_path(const tu_string& path)
{
    tu_string existing = path;
    tu_string rest;
    for (;;)
    {
        if (char* real = ::realpath(existing.c_str(), nullptr))
        {
            tu_string out(real);
            std::free(real);
            if (!rest.empty())
                out += (out.back() == '/' ? "" : "/") + rest;
            return out;
        }
        const size_t slash = existing.find_last_of('/');
        if (slash == tu_string::npos || slash == 0)
            return path;
        rest = existing.substr(slash + 1) + (rest.empty() ? tu_string() : "/" + rest);
        existing = existing.substr(0, slash);
    }
}

// Whether path lies inside folder (which ends with '/').
bool inside(const tu_string& path, const tu_string& folder)
{
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0;
}

// A colon before the first '/' ("http:", "file:", "C:"): a scheme or a drive,
// neither of which the player reads.
bool has_scheme(const tu_string& url)
{
    const size_t colon = url.find(':');
    const size_t slash = url.find('/');
    return colon != tu_string::npos && (slash == tu_string::npos || colon < slash);
}
} // namespace

void set_local_sandbox(const char* folder)
{
    s_sandbox = folder ? folder : "";
}

tu_string get_local_sandbox()
{
    tu_string folder = s_sandbox.empty() ? tu_string(platform::AssetFolder()) : s_sandbox;
    array<tu_string> parts;
    normalized_parts(folder, &parts);
    folder = joined(parts);
    if (folder.back() != '/')
        folder += '/';
    return folder;
}

tu_string folder_of(const tu_string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == tu_string::npos ? tu_string() : path.substr(0, slash + 1);
}

bool resolve_local_url(const tu_string& base_folder, const tu_string& url, tu_string* path, tu_string* reason)
{
    tu_string text = url;
    for (char& c : text)
        if (c == '\\')
            c = '/';
    const size_t cut = text.find_first_of("?#");
    if (cut != tu_string::npos)
        text.resize(cut);
    if (text.empty())
    {
        *reason = "no file named";
        return false;
    }
    if (has_scheme(text))
    {
        *reason = "offline: the player loads no URL with a scheme";
        return false;
    }
    if (text.compare(0, 2, "//") == 0)
    {
        *reason = "offline: the player loads no network path";
        return false;
    }
    const tu_string sandbox = get_local_sandbox();
    tu_string base = base_folder.empty() ? sandbox : base_folder;
    if (base[0] != '/')
        base = sandbox + base;
    const tu_string full = text[0] == '/' ? text : base + "/" + text;
    array<tu_string> parts;
    if (!normalized_parts(full, &parts))
    {
        *reason = "the path leaves the asset folder";
        return false;
    }
    const tu_string resolved = joined(parts);
    // Lexically, and again with symbolic links followed: a link inside the
    // folder that leads out of it is refused like a "..".
    tu_string real_sandbox = real_path(sandbox);
    if (real_sandbox.back() != '/')
        real_sandbox += '/';
    if (!inside(resolved, sandbox) || !inside(real_path(resolved), real_sandbox))
    {
        *reason = "the path leaves the asset folder";
        return false;
    }
    *path = resolved;
    return true;
}

} // namespace gameswf
