// The blob text of the request protocol: any bytes written with 64 characters
// that are safe in a URL query (a-z, A-Z, 0-9, '_', '-': index 0 to 63 in that
// order, the order the service decodes with). The bytes are one bit stream,
// each byte from its bit 0 up; every 6 bits make one character, the first bit
// being the index's bit 0. A blob only encodes: it hides nothing.
//
// Every text or array handed out is new[], zero-terminated (zero-filled), and
// owned by the caller, who releases it with delete[].
#pragma once

// index 0..63 to its character; 0 for any other index.
extern "C" char SSEncDec_GetCharFromKeyByIndex(int index);
// The index of an alphabet character, -1 for any other character.
extern "C" int SSEncDec_GetKeyFromChar(char character);

// length bytes as a blob: (length * 8 / 6) + 3 bytes are allocated (2 for
// none). A last group cut by the end has its missing high bits 0; when the
// bytes end exactly at a group's end (length a multiple of 3, not 0) the
// index-0 character 'a' follows. So 1 byte gives 2 characters, 2 give 3, 3 give
// 5. No bytes (or null) give "".
extern "C" char* SSEncDec_ByteArray2Blob(const unsigned char* bytes, int length);
// The blob of a zero-terminated text (null counts as "").
extern "C" char* SSEncDec_String2Blob(const char* text);
// Decodes blob into a new array of (characters * 6 / 8) bytes plus one 0 byte,
// handed out in *bytes; returns the decoded byte count. Bits beyond the last
// whole byte are dropped; a character outside the alphabet counts as index 0.
// A null blob decodes as "".
extern "C" int SSEncDec_Blob2ByteArray(unsigned char** bytes, const char* blob);
// The decoded bytes as a text (zero-terminated by the array's extra byte).
extern "C" char* SSEncDec_Blob2String(const char* blob);
