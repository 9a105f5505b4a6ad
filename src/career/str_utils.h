// The game's UTF-16 string functions (unsigned short strings, zero-terminated):
// copy, concatenate, compare, integer text, UTF-8 conversion and a small sprintf.
// The forms that take a capacity (in characters or bytes, terminator included)
// never write past it and always terminate; the game's own code uses those.
#pragma once

#include <cstdarg>
#include <cstddef>

// Characters before the zero; 0 for null.
int strlen(const unsigned short* s);
// Copies with the terminator; the characters copied.
int strcpy(unsigned short* dst, const unsigned short* src);
// Widens each byte as a signed 8-bit value (ASCII text); the characters copied.
int strcpy(unsigned short* dst, const char* src);
// Keeps the low byte of each character; the characters copied.
int strcpy(char* dst, const unsigned short* src);
void strcat(unsigned short* dst, const unsigned short* src);
void strcat(unsigned short* dst, const char* src);
// Difference of the first differing characters (as unsigned 16-bit values), 0
// when equal.
int strcmp(const unsigned short* a, const unsigned short* b);
// Decimal, "-" before negative values; writes the terminator (at most 12
// characters with it); the characters written.
int itoa(int value, unsigned short* out);
// Same as the widening copy.
int CharToUnicode(unsigned short* dst, const char* src);
// Widens the 8-bit text in place: the buffer must hold two bytes per character
// plus two. Returns the buffer, now a UTF-16 string.
char* toUnicode(char* text);
// Formats into dst: %d (optional zero-padding width), %s (UTF-16 string), %%.
// The 8-bit form widens the format's bytes as signed values and, in French
// (settings language 2), writes each ':' of the format as " :".
int sprintf(unsigned short* dst, const unsigned short* format, ...);
int sprintf(unsigned short* dst, const char* format, ...);

// Bounded forms: capacity counts characters (bytes for UTF-8 output) including
// the terminator; text that does not fit is cut, and nothing is written when the
// capacity is not positive. They return what their unbounded forms return,
// counted on what was written.
int strlcpy(unsigned short* dst, const unsigned short* src, int capacity);
int strlcpy(unsigned short* dst, const char* src, int capacity);
void strlcat(unsigned short* dst, const unsigned short* src, int capacity);
void strlcat(unsigned short* dst, const char* src, int capacity);
int snprintf(unsigned short* dst, int capacity, const unsigned short* format, ...);
int snprintf(unsigned short* dst, int capacity, const char* format, ...);
int vsnprintf(unsigned short* dst, int capacity, const unsigned short* format, va_list args);
int vsnprintf(unsigned short* dst, int capacity, const char* format, va_list args);

// The game's UTF-8 conversions over zero-terminated texts. They live in this
// namespace because the online client's C functions of the same names take the
// same parameters with another meaning (a count of units or bytes to convert,
// not a capacity: lib/Orvalt/src/Online/Common/Utf8Convert.h). A stray byte
// differs too: here a lone continuation byte or an invalid lead becomes U+FFFD,
// there it becomes one unit 0xFF80..0xFFFF.
namespace str_utils
{
// Each character as 1, 2 or 3 bytes of UTF-8, then a zero byte.
void ConvertUnicodeToUTF8(char* dst, const unsigned short* src);
// Decodes UTF-8 of 1 to 3 bytes up to the zero byte; a broken, overlong or
// 4-byte sequence becomes U+FFFD. Terminated.
void ConvertUTF8ToUnicode(unsigned short* dst, const char* src);
// Bounded forms: capacity in bytes (UTF-8 out) or characters (UTF-16 out),
// terminator included; a character is never cut; nothing is written when the
// capacity is not positive.
void ConvertUnicodeToUTF8(char* dst, const unsigned short* src, int capacity);
void ConvertUTF8ToUnicode(unsigned short* dst, const char* src, int capacity);
} // namespace str_utils

// The arguments a format takes, in order: their count, and the letter of each
// ('d' an int, 's' a UTF-16 string) into kinds (the first capacity of them; kinds
// may be null). %% and unknown conversions take none. Text from outside (a
// pack) is checked with this before it is used as a format.
int FormatArguments(const unsigned short* format, char* kinds, int capacity);

// The capacity of a UTF-16 array, for the bounded forms.
template <size_t N> constexpr int Capacity(const unsigned short (&)[N])
{
    return static_cast<int>(N);
}
