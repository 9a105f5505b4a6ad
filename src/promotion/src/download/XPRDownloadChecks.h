// Checks of downloaded bytes, made in memory before anything is written, so
// that a cut or corrupt download never replaces a good file.
#pragma once

#include <cstdint>

namespace xpr
{

// A configuration: the version, the game count and every one of its entries
// read whole by the configuration reader.
bool CheckConfigBody(const uint8_t* data, int length);
// A game's own record file: first byte 0 (an inline splash); the splash, the
// icon, the three texts and the three screenshots all inside the body; every
// inline image starts with the PNG signature, every reference names an inline
// image record inside the body; every text length is even and not negative;
// and the MD5 of the body equals digest (32 hexadecimal characters; a null
// or malformed digest refuses every record).
bool CheckRecordBody(const uint8_t* data, int length, const char* digest);
// A demo icon: a PNG that decodes within the module's picture limits.
bool CheckDemoIcon(const uint8_t* data, int length);
// A demo text: the UTF-16LE mark FF FE first and an even length.
bool CheckDemoText(const uint8_t* data, int length);

} // namespace xpr
