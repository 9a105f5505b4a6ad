// Small text helpers of the chat client's files.
#pragma once

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace orvalt_chat
{

// The text, "" for null.
inline std::string TextOf(const char* text)
{
    return text ? std::string(text) : std::string();
}

// ASCII lower case (user names and domains of addresses).
inline std::string Lowered(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Whether a list of names holds name (null counts as "").
inline bool HasName(const std::vector<std::string>& names, const char* name)
{
    return std::find(names.begin(), names.end(), TextOf(name)) != names.end();
}

// Appends name unless the list holds it: 1 when appended, else 0.
inline int AddName(std::vector<std::string>& names, const char* name)
{
    if (HasName(names, name))
        return 0;
    names.push_back(TextOf(name));
    return 1;
}

// The i-th name of a list, null past either end.
inline const char* NameAt(const std::vector<std::string>& names, int i)
{
    if (i < 0 || i >= static_cast<int>(names.size()))
        return nullptr;
    return names[static_cast<size_t>(i)].c_str();
}

} // namespace orvalt_chat
