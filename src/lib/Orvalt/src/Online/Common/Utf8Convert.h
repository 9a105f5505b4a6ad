// The online client's text conversions between UTF-8, UTF-16 (16-bit units; no
// surrogate pairs are combined) and 32-bit wide characters, with C linkage.
//
// These take a count of units or bytes to convert, not the room of the
// destination: the caller sizes the destination (at most 3 bytes per unit plus
// the terminator towards UTF-8, at most one unit per byte plus the terminator
// towards UTF-16). The game's own conversions of the same names, which take a
// capacity, are in career/str_utils.h (namespace str_utils).
// Decoding rule for a byte that starts no sequence: it becomes one unit,
// sign-extended (0x80..0xFF give 0xFF80..0xFFFF), and decoding goes on.
#pragma once

// Encodes count units of source (1, 2 or 3 bytes each) and a terminating 0:
// the bytes written without the terminator. destination holds count * 3 + 1.
extern "C" int ConvertUnicodeToUTF8(char* destination, const unsigned short* source, int count);
// Decodes the first length bytes of source (a 0 byte among them is a unit like
// any other) and writes a terminating 0 unit: the units written without it.
// A lead byte 0xE0..0xFF takes three bytes, 0xC0..0xDF two, the continuation
// bytes' low 6 bits being used as they are; a sequence that the length cuts
// short is decoded byte by byte by the stray-byte rule, so nothing past length
// is read. destination holds length + 1 units.
extern "C" int ConvertUTF8ToUnicode(unsigned short* destination, const char* source, int length);

// With allocate non-zero, *destination first receives a new[] array (count * 3
// + 1 bytes); otherwise *destination is the caller's array of that size. The
// array is zero-filled and converted into: ConvertUnicodeToUTF8's result.
extern "C" int TranslateUnicode2Utf8(char** destination, const unsigned short* source, int count,
                                     int allocate);
// The same towards UTF-16 with length + 1 units: ConvertUTF8ToUnicode's result.
extern "C" int TranslateUtf82Unicode(unsigned short** destination, const char* source, int length,
                                     int allocate);
// UTF-8 to wide characters, each UTF-16 unit zero-extended; with allocate a
// new[] zero-filled array of units + 1 wide characters goes to *destination,
// otherwise the caller's array holds length + 1. A terminating 0 follows the
// units. Returns the unit count.
extern "C" int TranslateUtf82WChar(wchar_t** destination, const char* source, int length, int allocate);
// The low 16 bits of count wide characters, then TranslateUnicode2Utf8.
extern "C" int TranslateWChar2Utf8(char** destination, const wchar_t* source, int count, int allocate);

// An older pair over zero-terminated texts, which nothing in the client calls.
// ConvertUnicodeToUTF8_Old: with a null destination only the bytes needed,
// terminator included; otherwise writes the bytes and the terminator and
// returns the count without it. A source at an odd address is read byte by
// byte, low byte first.
extern "C" int ConvertUnicodeToUTF8_Old(char* destination, const unsigned short* source);
// Decodes taking each sequence's length from the leading 1 bits of its lead
// byte (up to six bytes, the value cut to 16 bits); a lead byte announcing more
// than six, or a lone continuation byte, is a unit by itself, and a sequence
// cut by the terminator ends the text. Writes no terminator; returns the last
// unit written, or null when none was.
extern "C" unsigned short* UTF8ToUnicode_Old(unsigned short* destination, const char* source);
