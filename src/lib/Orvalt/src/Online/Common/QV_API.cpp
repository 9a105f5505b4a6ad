#include "lib/Orvalt/src/Online/Common/QV_API.h"

#include "game/GameClock.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <strings.h>

namespace
{
constexpr int kItoaMaxDigits = QV_API_ITOA_SIZE - 1; // digits and sign, no terminator
constexpr const char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr int kMinBase = 2;
constexpr int kMaxBase = 36;
constexpr int kIpParts = 4;
constexpr int kIpPartChars = 15; // an address part is read from at most this many characters
constexpr unsigned int kMsPerSecond = 1000;
// srand48's fixed low 16 bits of the 48-bit state.
constexpr unsigned short kRand48SeedLow = 0x330E;

std::FILE* l_file_list[QV_API_MAX_FILES] = {};

// The open stream of a handle, or null for a refused handle.
std::FILE* StreamOf(int handle)
{
    if (handle < 1 || handle > QV_API_MAX_FILES)
        return nullptr;
    return l_file_list[handle - 1];
}

size_t Count(int count)
{
    return count > 0 ? static_cast<size_t>(count) : 0u;
}

const char* OrEmpty(const char* text)
{
    return text ? text : "";
}

// Where field n of text starts (-1: empty or missing) and how many characters
// it has: the separators are counted down from n, the characters read while
// the count is 0 make the field, the walk stops at the first character after it.
struct FieldSpan
{
    int start = -1;
    int length = 0;
};

FieldSpan FindField(const char* text, int n, char separator)
{
    FieldSpan span;
    if (!text)
        return span;
    int count = n;
    for (int i = 0; text[i] != '\0'; ++i)
    {
        if (text[i] == separator)
        {
            --count;
            continue;
        }
        if (count < 0)
            break;
        if (count == 0)
        {
            if (span.start < 0)
                span.start = i;
            ++span.length;
        }
    }
    if (span.length == 0)
        span.start = -1;
    return span;
}

// Copies field n into field (capacity bytes with the terminator, cut when
// longer); the field's offset or -1.
int CopyField(const char* text, char* field, int capacity, int n, char separator)
{
    if (!field || capacity <= 0)
        return -1;
    const FieldSpan span = FindField(text, n, separator);
    const int copied = span.length < capacity - 1 ? span.length : capacity - 1;
    if (copied > 0)
        std::memcpy(field, text + span.start, static_cast<size_t>(copied));
    field[copied] = '\0';
    return span.start;
}

int NewField(const char* text, char** field, int maxLength, int n, char separator)
{
    if (!field)
        return -1;
    *field = nullptr;
    const FieldSpan span = FindField(text, n, separator);
    if (span.start < 0 || maxLength <= 0)
        return -1;
    const int copied = span.length < maxLength ? span.length : maxLength;
    char* out = new char[static_cast<size_t>(copied) + 1]();
    std::memcpy(out, text + span.start, static_cast<size_t>(copied));
    *field = out;
    return span.start;
}
} // namespace

int QV_API_FILE_OPEN(const char* path, const char* mode)
{
    if (!path || !mode)
        return 0;
    for (int i = 0; i < QV_API_MAX_FILES; ++i)
    {
        if (l_file_list[i])
            continue;
        std::FILE* f = std::fopen(path, mode);
        if (!f)
            return 0;
        l_file_list[i] = f;
        return i + 1;
    }
    return 0;
}

int QV_API_FILE_WRITE(const void* data, int size, int count, int handle)
{
    std::FILE* f = StreamOf(handle);
    if (!f || !data || size <= 0 || count <= 0)
        return 0;
    return static_cast<int>(std::fwrite(data, static_cast<size_t>(size), static_cast<size_t>(count), f));
}

int QV_API_FILE_READ(void* buffer, int size, int count, int handle)
{
    std::FILE* f = StreamOf(handle);
    if (!f || !buffer || size <= 0 || count <= 0)
        return 0;
    return static_cast<int>(std::fread(buffer, static_cast<size_t>(size), static_cast<size_t>(count), f));
}

int QV_API_FILE_CLOSE(int handle)
{
    std::FILE* f = StreamOf(handle);
    if (!f)
        return -1;
    l_file_list[handle - 1] = nullptr;
    return std::fclose(f);
}

int QV_API_FILE_GET_LENGTH(int handle)
{
    std::FILE* f = StreamOf(handle);
    if (!f)
        return -1;
    if (std::fseek(f, 0, SEEK_SET) != 0)
        return -1;
    const long start = std::ftell(f);
    if (std::fseek(f, 0, SEEK_END) != 0)
        return -1;
    const long end = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    if (start < 0 || end < start || end - start > INT_MAX)
        return -1;
    return static_cast<int>(end - start);
}

int QV_API_STRLEN(const char* text)
{
    return text ? static_cast<int>(std::strlen(text)) : 0;
}

char* QV_API_STRCPY(char* destination, const char* source)
{
    return destination ? std::strcpy(destination, OrEmpty(source)) : destination;
}

char* QV_API_STRCAT(char* destination, const char* source)
{
    return destination ? std::strcat(destination, OrEmpty(source)) : destination;
}

char* QV_API_STRNCPY(char* destination, const char* source, int count)
{
    return destination ? std::strncpy(destination, OrEmpty(source), Count(count)) : destination;
}

int QV_API_STRCMP(const char* a, const char* b)
{
    return std::strcmp(OrEmpty(a), OrEmpty(b));
}

int QV_API_STRCASECMP(const char* a, const char* b)
{
    return strcasecmp(OrEmpty(a), OrEmpty(b));
}

int QV_API_STRNCMP(const char* a, const char* b, int count)
{
    return std::strncmp(OrEmpty(a), OrEmpty(b), Count(count));
}

char* QV_API_STRSTR(const char* text, const char* pattern)
{
    return text ? const_cast<char*>(std::strstr(text, OrEmpty(pattern))) : nullptr;
}

char* QV_API_STRCHR(const char* text, int character, int direction)
{
    if (!text)
        return nullptr;
    return const_cast<char*>(direction == 1 ? std::strchr(text, character) : std::strrchr(text, character));
}

void* QV_API_MEMCPY(void* destination, const void* source, int count)
{
    if (destination && source && count > 0)
        std::memcpy(destination, source, static_cast<size_t>(count));
    return destination;
}

void* QV_API_MEMSET(void* block, int value, int count)
{
    if (block && count > 0)
        std::memset(block, value, static_cast<size_t>(count));
    return block;
}

int QV_API_ATOI(const char* text)
{
    return text ? std::atoi(text) : 0;
}

double QV_API_ATOF(const char* text)
{
    return text ? std::strtod(text, nullptr) : 0.0;
}

char* QV_API_FTOA(float value, char* buffer)
{
    if (buffer)
        std::snprintf(buffer, QV_API_FTOA_SIZE, "%f", static_cast<double>(value));
    return buffer;
}

char* QV_API_STRNEW(const char* text)
{
    if (!text)
        return nullptr;
    const size_t length = std::strlen(text);
    char* copy = new char[length + 1]();
    std::memcpy(copy, text, length);
    return copy;
}

void* QV_API_MALLOC(int size)
{
    return size > 0 ? std::malloc(static_cast<size_t>(size)) : nullptr;
}

void QV_API_FREE(void* block)
{
    ::operator delete(block);
}

void QV_API_GetNationality(char* buffer)
{
    if (buffer)
        std::strcpy(buffer, "CN");
}

unsigned int QV_API_GET_TIME()
{
    return OS_Android_GetTime();
}

const char* QV_API_TOLOWER(const char* source, char* destination)
{
    if (!source || !destination)
        return source;
    int i = 0;
    for (; source[i] != '\0'; ++i)
    {
        const char c = source[i];
        destination[i] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    destination[i] = '\0';
    return source;
}

char* QV_API_ITOA(int value, char* buffer, int base)
{
    if (!buffer)
        return buffer;
    buffer[0] = '\0';
    if (base < kMinBase || base > kMaxBase)
        return buffer;
    // Unsigned magnitude, so the most negative value has its digits too.
    unsigned int magnitude =
        value < 0 ? 0u - static_cast<unsigned int>(value) : static_cast<unsigned int>(value);
    int pos = 0;
    if (value < 0)
        buffer[pos++] = '-';
    const int first = pos;
    do
    {
        buffer[pos++] = kDigits[magnitude % static_cast<unsigned int>(base)];
        magnitude /= static_cast<unsigned int>(base);
    } while (magnitude != 0 && pos < kItoaMaxDigits);
    buffer[pos] = '\0';
    for (int i = first, j = pos - 1; i < j; ++i, --j)
    {
        const char t = buffer[i];
        buffer[i] = buffer[j];
        buffer[j] = t;
    }
    return buffer;
}

char* QV_API_STRTRIM(char* text)
{
    if (!text)
        return text;
    size_t blanks = 0;
    while (text[blanks] == ' ')
        ++blanks;
    if (blanks > 0)
        std::memmove(text, text + blanks, std::strlen(text + blanks) + 1);
    return text;
}

char* QV_API_STRCHRFIND(const char* text, char character, int count)
{
    if (!text || count < 0)
        return nullptr;
    const char* p = text;
    for (int found = 0; found < count; ++found)
    {
        // The terminator is never an occurrence, even when character is 0.
        const char* hit = character != '\0' ? std::strchr(p, character) : nullptr;
        if (!hit)
            return nullptr;
        p = hit + 1;
    }
    return const_cast<char*>(p);
}

char* QV_API_IP_INT2STR(unsigned int address, char* buffer)
{
    if (buffer)
        std::snprintf(buffer, QV_API_IP_TEXT_SIZE, "%d.%d.%d.%d", static_cast<int>(address & 0xFF),
                      static_cast<int>(address >> 8 & 0xFF), static_cast<int>(address >> 16 & 0xFF),
                      static_cast<int>(address >> 24 & 0xFF));
    return buffer;
}

unsigned int QV_API_IP_STR2INT(const char* text)
{
    if (!text)
        return 0;
    unsigned int address = 0;
    const char* p = text;
    for (int part = 0; part < kIpParts; ++part)
    {
        char work[kIpPartChars + 1] = {};
        int length = 0;
        while (p[length] != '\0' && p[length] != '.')
            ++length;
        std::memcpy(work, p, static_cast<size_t>(length < kIpPartChars ? length : kIpPartChars));
        // strtol: 15 digits fit a long, where atoi would overflow.
        const unsigned long value = static_cast<unsigned long>(std::strtol(work, nullptr, 10));
        address |= static_cast<unsigned int>(value & 0xFF) << (8 * part);
        if (p[length] != '.')
            break;
        p += length + 1;
    }
    return address;
}

long QV_API_GET_RANDOM(const char* seedText)
{
    const unsigned long seconds = QV_API_GET_TIME() / kMsPerSecond;
    // The state srand48(seconds) would set: the seed's low 32 bits above 0x330E.
    unsigned short state[3] = {kRand48SeedLow, static_cast<unsigned short>(seconds & 0xFFFF),
                               static_cast<unsigned short>(seconds >> 16 & 0xFFFF)};
    long value = nrand48(state);
    for (const char* p = seedText; p && *p; ++p)
        value += static_cast<signed char>(*p);
    return value;
}

int QV_API_PARSE_DATA(const char* text, char* field, int n, char separator)
{
    return CopyField(text, field, INT_MAX, n, separator);
}

int getValue(const char* text, char* field, int n, char separator)
{
    CopyField(text, field, INT_MAX, n, separator);
    return 0;
}

int QV_API_PARSE_DATA_N(const char* text, char* field, int capacity, int n, char separator)
{
    return CopyField(text, field, capacity, n, separator);
}

int getValueN(const char* text, char* field, int capacity, int n, char separator)
{
    CopyField(text, field, capacity, n, separator);
    return 0;
}

int QV_API_PARSE_DATA_NEW(const char* text, char** field, int n, char separator)
{
    return NewField(text, field, INT_MAX, n, separator);
}

int QV_API_PARSE_DATA_NEW_N(const char* text, char** field, int maxLength, int n, char separator)
{
    return NewField(text, field, maxLength, n, separator);
}
