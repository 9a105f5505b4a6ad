// The online client's porting layer: plain C-linkage functions over the C
// library (strings, memory, files named by a handle 1..8 of a process-wide
// table of eight, time, random numbers), the number and IPv4 texts, the field
// splitters of the request protocol's separated texts, and the client's debug
// log line and traffic capture.
//
// Ownership: every text or array these functions hand out (all but
// QV_API_MALLOC) is allocated with new[] and zero-filled beyond the copied
// bytes; the receiver releases it with delete[].
// Threads: the file table and the capture streams belong to the frame thread;
// QV_DEBUG_OUT, QV_API_MEMSET and QV_API_STRNEW may also run on the host-name
// lookup thread, every other function only on the frame thread.
#pragma once

constexpr int QV_API_MAX_FILES = 8;
// Room QV_API_ITOA needs: 32 binary digits, the sign and the terminator.
constexpr int QV_API_ITOA_SIZE = 34;
// Room QV_API_FTOA needs for any float written with "%f".
constexpr int QV_API_FTOA_SIZE = 48;
// Room QV_API_IP_INT2STR needs ("255.255.255.255").
constexpr int QV_API_IP_TEXT_SIZE = 16;

// ---- Files ----------------------------------------------------------------

// Opens path with fopen into the lowest free slot: its handle 1..8, or 0 when
// all eight are open or fopen fails.
extern "C" int QV_API_FILE_OPEN(const char* path, const char* mode);
// fwrite / fread on the handle's stream: items written / read. A handle outside
// 1..8, or one that is not open, is refused with 0.
extern "C" int QV_API_FILE_WRITE(const void* data, int size, int count, int handle);
extern "C" int QV_API_FILE_READ(void* buffer, int size, int count, int handle);
// fclose's result (0 on success); the slot is free afterwards. A refused handle
// gives -1.
extern "C" int QV_API_FILE_CLOSE(int handle);
// Length in bytes; the stream is left at the start of the file (not where it
// was). -1 for a refused handle or a stream that cannot be measured.
extern "C" int QV_API_FILE_GET_LENGTH(int handle);

// ---- The C library's string and memory functions ---------------------------
// A null source or compared text counts as ""; a null destination is returned
// untouched. Counts below 0 count as 0.

extern "C" int QV_API_STRLEN(const char* text);
extern "C" char* QV_API_STRCPY(char* destination, const char* source);
extern "C" char* QV_API_STRCAT(char* destination, const char* source);
// strncpy: exactly count bytes are written (zero-padded), and, as with strncpy,
// no terminator when the source has count characters or more.
extern "C" char* QV_API_STRNCPY(char* destination, const char* source, int count);
extern "C" int QV_API_STRCMP(const char* a, const char* b);
extern "C" int QV_API_STRCASECMP(const char* a, const char* b);
extern "C" int QV_API_STRNCMP(const char* a, const char* b, int count);
// The first match of pattern in text, or null (also for a null text).
extern "C" char* QV_API_STRSTR(const char* text, const char* pattern);
// direction 1: the first occurrence of character (strchr); any other value: the
// last (strrchr). Null when it does not occur or text is null.
extern "C" char* QV_API_STRCHR(const char* text, int character, int direction);
extern "C" void* QV_API_MEMCPY(void* destination, const void* source, int count);
extern "C" void* QV_API_MEMSET(void* block, int value, int count);
// atoi (0 for null) and strtod (0.0 for null).
extern "C" int QV_API_ATOI(const char* text);
extern "C" double QV_API_ATOF(const char* text);
// The value written with "%f" into buffer (QV_API_FTOA_SIZE bytes); returns buffer.
extern "C" char* QV_API_FTOA(float value, char* buffer);
// A new zero-terminated copy (length + 1 bytes, new[]); null for a null text.
extern "C" char* QV_API_STRNEW(const char* text);
// An uninitialised block of size bytes from the C heap (malloc; release it with
// free); null when size is not positive or the heap is exhausted.
extern "C" void* QV_API_MALLOC(int size);
// Releases one object made with plain new of a type without a destructor
// (operator delete); null does nothing. Not for new[] or malloc blocks.
extern "C" void QV_API_FREE(void* block);
// Writes "CN" (always) into buffer, which holds at least 3 bytes.
extern "C" void QV_API_GetNationality(char* buffer);
// The game's monotonic millisecond clock (OS_Android_GetTime), 32 bits that
// wrap: take differences as unsigned (now - start), never compare two times.
extern "C" unsigned int QV_API_GET_TIME();

// ---- Texts with their own logic --------------------------------------------

// Copies source into destination, terminator included, turning only 'A'..'Z'
// into lower case; returns source. Nothing is copied when either is null.
extern "C" const char* QV_API_TOLOWER(const char* source, char* destination);
// value in base 2..36 with upper-case digits and a leading '-' when negative
// (the most negative int too) into buffer (QV_API_ITOA_SIZE bytes); an empty
// text for another base. Returns buffer.
extern "C" char* QV_API_ITOA(int value, char* buffer, int base);
// Removes the leading blanks (' ' only) in place; the rest, trailing blanks
// included, stays. Returns text.
extern "C" char* QV_API_STRTRIM(char* text);
// The character just after the count-th occurrence of character in text; text
// itself for count 0; null when text holds fewer occurrences, count is negative
// or text is null.
extern "C" char* QV_API_STRCHRFIND(const char* text, char character, int count);
// The four bytes of an address held as they arrive from the network (the
// lowest byte is the first number), written "%d.%d.%d.%d" into buffer
// (QV_API_IP_TEXT_SIZE bytes). Returns buffer.
extern "C" char* QV_API_IP_INT2STR(unsigned int address, char* buffer);
// The inverse: up to four parts separated by '.', each read as a decimal number
// (only its first 15 characters; the low 8 bits kept) into bits 0-7, 8-15,
// 16-23 and 24-31 in that order. Missing parts are 0; text after a fourth '.'
// is ignored; null gives 0.
extern "C" unsigned int QV_API_IP_STR2INT(const char* text);
// A pseudo-random number: a private 48-bit generator (the process's lrand48
// stream is left alone) seeded like srand48 with the clock's current second,
// its next value (0 .. 2^31 - 1), plus the sum of the seed text's characters,
// each read as a signed byte (null adds nothing). Two calls within one second
// of the clock with the same text give the same number.
extern "C" long QV_API_GET_RANDOM(const char* seedText);

// ---- Field splitters --------------------------------------------------------
// A text such as "f|61|r|s|3|" is a row of fields separated by one separator
// character; field 0 starts at the first character, n counts separators.
//
// QV_API_PARSE_DATA and getValue copy field n into field, which has no bound
// of its own: the caller's buffer must hold the longest field that can come
// (the whole text is always enough). QV_API_PARSE_DATA returns the field's
// offset in text, or -1 when it is empty or missing (field then ""); getValue
// always returns 0 and callers test the field. The _N and N forms take the
// buffer's capacity (terminator included) and cut a longer field to
// capacity - 1 characters; new code uses those.
extern "C" int QV_API_PARSE_DATA(const char* text, char* field, int n, char separator);
extern "C" int getValue(const char* text, char* field, int n, char separator);
extern "C" int QV_API_PARSE_DATA_N(const char* text, char* field, int capacity, int n, char separator);
extern "C" int getValueN(const char* text, char* field, int capacity, int n, char separator);
// Field n as a new text (new[], zero-terminated) handed out in *field, and its
// offset; whether a separator follows or the field ends the text, the field's
// characters are copied. An empty or missing field gives -1 and *field null.
// The _N form copies at most maxLength characters.
extern "C" int QV_API_PARSE_DATA_NEW(const char* text, char** field, int n, char separator);
extern "C" int QV_API_PARSE_DATA_NEW_N(const char* text, char** field, int maxLength, int n, char separator);

// ---- Debug output -----------------------------------------------------------

// Formats with "%d" (int) and "%s" (text; null prints nothing) only; a '%'
// before any other character is dropped and that character printed. The text
// (cut at 81919 characters) is written as one log line; returns its length.
// errno is the same afterwards. Callers log function ids and lengths, never request texts or secrets.
extern "C" int QV_DEBUG_OUT(const char* format, ...);
// Nothing to set up or tear down: both do nothing.
extern "C" void QV_DEBUG_INIT();
extern "C" void QV_DEBUG_FINALIZE();

// Traffic capture into "log_send.txt" and "log_recv.txt" of the current folder
// (mode "wt"). Sent and received bytes carry passwords and session ids, so the
// capture only writes in a build with TARMIQ_TRAFFIC_CAPTURE on (off by
// default): otherwise no file is opened and nothing is written. OPEN returns 1
// when the file is open, SAVE the bytes written (0 when the file is not open),
// CLOSE 0 when a file was closed, else -1. The client never opens them itself.
extern "C" int QV_DEBUG_OPEN_SENDDATA_LOG();
extern "C" int QV_DEBUG_OPEN_RECVDATA_LOG();
extern "C" int QV_DEBUG_SAVE_SENDDATA_LOG(const void* data, int length);
extern "C" int QV_DEBUG_SAVE_RECVDATA_LOG(const void* data, int length);
extern "C" int QV_DEBUG_CLOSE_SENDDATA_LOG();
extern "C" int QV_DEBUG_CLOSE_RECVDATA_LOG();
