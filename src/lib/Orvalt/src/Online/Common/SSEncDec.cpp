#include "lib/Orvalt/src/Online/Common/SSEncDec.h"

#include <climits>
#include <cstring>

namespace
{
constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-";
constexpr int kAlphabetSize = 64;
constexpr int kBitsPerChar = 6;
constexpr int kBitsPerByte = 8;
static_assert(sizeof(kAlphabet) == kAlphabetSize + 1, "64 characters");
} // namespace

char SSEncDec_GetCharFromKeyByIndex(int index)
{
    return index >= 0 && index < kAlphabetSize ? kAlphabet[index] : '\0';
}

int SSEncDec_GetKeyFromChar(char character)
{
    if (character >= 'a' && character <= 'z')
        return character - 'a';
    if (character >= 'A' && character <= 'Z')
        return 26 + (character - 'A');
    if (character >= '0' && character <= '9')
        return 52 + (character - '0');
    if (character == '_')
        return 62;
    if (character == '-')
        return 63;
    return -1;
}

char* SSEncDec_ByteArray2Blob(const unsigned char* bytes, int length)
{
    if (!bytes || length <= 0)
        return new char[2]();
    const long long bits = static_cast<long long>(length) * kBitsPerByte;
    char* blob = new char[static_cast<size_t>(bits / kBitsPerChar) + 3]();
    int out = 0;
    int index = 0;  // the group being filled
    int filled = 0; // its bits so far
    for (long long bit = 0; bit < bits; ++bit)
    {
        const int value = bytes[bit / kBitsPerByte] >> (bit % kBitsPerByte) & 1;
        index |= value << filled;
        if (++filled == kBitsPerChar)
        {
            blob[out++] = kAlphabet[index];
            index = 0;
            filled = 0;
        }
    }
    // A cut last group, or the index-0 mark when the stream ended on a group.
    blob[out] = kAlphabet[index];
    return blob;
}

char* SSEncDec_String2Blob(const char* text)
{
    const size_t length = text ? std::strlen(text) : 0;
    return SSEncDec_ByteArray2Blob(reinterpret_cast<const unsigned char*>(text),
                                   length > static_cast<size_t>(INT_MAX) ? INT_MAX
                                                                         : static_cast<int>(length));
}

int SSEncDec_Blob2ByteArray(unsigned char** bytes, const char* blob)
{
    const size_t characters = blob ? std::strlen(blob) : 0;
    const size_t count = characters * kBitsPerChar / kBitsPerByte;
    unsigned char* out = new unsigned char[count + 1]();
    const size_t bits = count * kBitsPerByte;
    for (size_t c = 0; c < characters; ++c)
    {
        const int key = SSEncDec_GetKeyFromChar(blob[c]);
        const int index = key < 0 ? 0 : key;
        for (int b = 0; b < kBitsPerChar; ++b)
        {
            const size_t bit = c * kBitsPerChar + static_cast<size_t>(b);
            if (bit >= bits)
                break;
            out[bit / kBitsPerByte] = static_cast<unsigned char>(out[bit / kBitsPerByte] |
                                                                 ((index >> b & 1) << (bit % kBitsPerByte)));
        }
    }
    if (bytes)
        *bytes = out;
    else
        delete[] out;
    return static_cast<int>(count);
}

char* SSEncDec_Blob2String(const char* blob)
{
    unsigned char* bytes = nullptr;
    SSEncDec_Blob2ByteArray(&bytes, blob);
    return reinterpret_cast<char*>(bytes);
}
