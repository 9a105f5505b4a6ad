// Texts of the string manager as the SWF movies take them (UTF-8).
#pragma once

#include <string>

// Text id of the current language converted to UTF-8; empty while the text
// is not loaded (or there is no string manager).
std::string GetStringUTF8(int id);
