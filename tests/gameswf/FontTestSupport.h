// The font-file look-up of the glyph tests: DejaVu from the system fonts
// stands in for the movies' faces, a few names map to bad or bitmap fonts,
// and every look-up is counted. Restores the game's own look-up when it goes.
#pragma once

#include "gameswf/font_file_lookup.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

namespace gameswf_test
{

constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kDejaVuSansBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

class FontFiles
{
public:
    FontFiles()
    {
        Paths().clear();
        Lookups().clear();
        gameswf::register_fontfile_callback(&Lookup);
    }
    ~FontFiles() { gameswf::register_fontfile_callback(nullptr); }
    FontFiles(const FontFiles&) = delete;
    FontFiles& operator=(const FontFiles&) = delete;

    // The path answered for a face and style ("Name", "NameB", "NameBI", ...).
    void Map(const std::string& key, const std::string& path) { Paths()[key] = path; }
    int Lookups(const std::string& key) const
    {
        const auto it = Lookups().find(key);
        return it == Lookups().end() ? 0 : it->second;
    }

private:
    static std::map<std::string, std::string>& Paths()
    {
        static std::map<std::string, std::string> paths;
        return paths;
    }
    static std::map<std::string, int>& Lookups()
    {
        static std::map<std::string, int> counts;
        return counts;
    }
    static bool Lookup(const char* face, bool bold, bool italic, char* out, int size)
    {
        std::string key = face;
        if (bold)
            key += "B";
        if (italic)
            key += "I";
        ++Lookups()[key];
        const auto it = Paths().find(key);
        if (it == Paths().end())
            return false;
        std::snprintf(out, static_cast<size_t>(size), "%s", it->second.c_str());
        return true;
    }
};

} // namespace gameswf_test
