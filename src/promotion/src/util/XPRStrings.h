// String helpers of the promotion module. UTF-16 texts are ACHAR strings
// ending in a zero unit. Every text or buffer returned as "new" comes from the
// module's allocator as an array: the caller frees it with delete[].
#pragma once

#include <cstdint>

namespace xpr
{

using ACHAR = uint16_t; // one UTF-16 unit

class UIImage;

// Units before the first zero; 0 for null.
int m_wcslen(const ACHAR* text);
// A new zero-terminated copy; null for a null or empty text.
char* initWithCString(const char* text);
// A new copy of a UTF-16 text (with its zero unit); null for a null text or a
// failed allocation.
ACHAR* CopyText(const ACHAR* text);
// A new UTF-16 text of a single-byte one, each byte widened as an unsigned
// character (so 233 stays 233, the é of Latin-1); null for a null text or a
// failed allocation.
ACHAR* WidenText(const char* text);
// A new zero-terminated UTF-16 string of length / 2 + 1 units from length
// bytes of UTF-16LE (an odd last byte is dropped); null for null bytes, a
// negative length or a failed allocation.
ACHAR* bufferToACHAR(const uint8_t* bytes, int length);
// A new copy of length bytes (at least one byte is allocated); null for null
// bytes, a negative length or a failed allocation.
uint8_t* imageWithData(const uint8_t* bytes, int length);
// Always null: images are decoded from files (loadImage).
UIImage* imageFromBuffer(const uint8_t* bytes, int length);
// A new text with the first occurrence of search replaced by replacement (a
// plain copy when there is none or search is empty); when freeInput is set
// the input (a new[] text) is freed. Null for a null text.
char* stringByReplacingOccurrencesOfString(char* text, const char* search, const char* replacement,
                                           bool freeInput);
// RFC 822 address syntax: a local part of atoms (printable characters but the
// specials ()<>@,;:\"[] and not starting or ending with a dot, no two dots in
// a row) and quoted strings, an at sign, and a domain of at least two
// non-empty labels. The syntax only: nothing is looked up.
bool spc_email_isvalid(const char* address);

} // namespace xpr
