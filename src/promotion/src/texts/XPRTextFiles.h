// Single UTF-16 text files of the promotion module: the font maps and each
// demo's title "<demo>_gametitle_<lang>.txt" and description
// "<demo>_gamedescription_<lang>.txt". A file is the byte order mark FF FE and
// UTF-16LE characters, no terminator. Each loader returns a new
// zero-terminated string (freed with delete[]) or null.
#pragma once

#include "promotion/src/util/XPRStrings.h"

namespace xpr
{

// The text of the file at path, read (at most 524,288 bytes) through the
// controller's scratch buffer. Null without a controller, for a missing file,
// for fewer than 2 bytes (logged "empty  description file") and without the
// FF FE mark (logged "non unicode  description file"). A file of the mark
// alone gives "".
ACHAR* loadUnicodeFile(const char* path);
// The demo's title and description in the data folder; null also when the
// demo code or the language code cannot name a demo file.
ACHAR* loadDemoTitle(const char* demoCode, const char* languageCode);
ACHAR* loadDemoDescription(const char* demoCode, const char* languageCode);
// The check and the copy of loadUnicodeFile over bytes in memory.
ACHAR* UnicodeTextFromBytes(const uint8_t* bytes, int length);

} // namespace xpr
