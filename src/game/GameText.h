// Texts of the string manager as the SWF movies take them (UTF-8).
#pragma once

#include <string>

// Text id of the current language converted to UTF-8; empty while the text
// is not loaded (or there is no string manager).
std::string GetStringUTF8(int id);
// A zero-terminated UTF-16 text converted to UTF-8; empty for null.
std::string UTF16ToUTF8(const unsigned short* text);
// The text as literal characters of an HTML text field: "<", ">", "&" and
// '"' become entities, so a name can never open a tag of its own.
std::string EscapeHTML(const std::string& text);
// The local player's name as the movies show it: escaped, in yellow
// ("<font color="#FFCC00">...</font>"), for a field set as HTML.
std::string PlayerNameHTML(const std::string& name);
// Text id used as a format of one string argument (the pack's text is checked
// with FormatArguments first): the text with argument in its place, or the
// text as it is when it takes other arguments; empty while it is not loaded.
std::string FormatTextWithString(int id, const unsigned short* argument);
