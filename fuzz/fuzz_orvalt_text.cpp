// libFuzzer target of the online client's text decoders: the input is read as
// a blob (decoded, then encoded and decoded again, which must give the same
// bytes), as UTF-8 (all the decoding forms, from a block of exactly its size),
// and as a separated reply text, split at the separator its first byte names
// with every splitter, bounded and unbounded.
#include "lib/Orvalt/src/Online/Common/QV_API.h"
#include "lib/Orvalt/src/Online/Common/SSEncDec.h"
#include "lib/Orvalt/src/Online/Common/Utf8Convert.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
constexpr size_t kMaxInput = 8192;
constexpr int kFields = 10;
constexpr int kSmallField = 8;
constexpr char kSeparators[] = "|^,:";

void Blob(const std::vector<char>& text)
{
    unsigned char* bytes = nullptr;
    const int count = SSEncDec_Blob2ByteArray(&bytes, text.data());
    char* again = SSEncDec_ByteArray2Blob(bytes, count);
    unsigned char* back = nullptr;
    const int backCount = SSEncDec_Blob2ByteArray(&back, again);
    if (backCount != count || std::memcmp(back, bytes, static_cast<size_t>(count)) != 0)
        std::abort();
    delete[] back;
    delete[] again;
    delete[] bytes;
    delete[] SSEncDec_Blob2String(text.data());
}

void Utf8(const uint8_t* data, size_t size, const std::vector<char>& text)
{
    const std::vector<char> exact(data, data + size); // no terminator: reads past size are caught
    const int length = static_cast<int>(size);
    std::vector<unsigned short> units(size + 1);
    const int n = ConvertUTF8ToUnicode(units.data(), exact.data(), length);
    std::vector<char> utf8(static_cast<size_t>(n) * 3 + 1);
    ConvertUnicodeToUTF8(utf8.data(), units.data(), n);

    wchar_t* wide = nullptr;
    const int wideCount = TranslateUtf82WChar(&wide, exact.data(), length, 1);
    char* fromWide = nullptr;
    TranslateWChar2Utf8(&fromWide, wide, wideCount, 1);
    delete[] fromWide;
    delete[] wide;

    std::vector<unsigned short> old(size + 1);
    UTF8ToUnicode_Old(old.data(), text.data());
    old.back() = 0;
    const int needed = ConvertUnicodeToUTF8_Old(nullptr, old.data());
    std::vector<char> oldUtf8(static_cast<size_t>(needed));
    ConvertUnicodeToUTF8_Old(oldUtf8.data(), old.data());
}

void Split(const std::vector<char>& text, char separator)
{
    std::vector<char> whole(text.size());
    for (int n = -1; n < kFields; ++n)
    {
        QV_API_PARSE_DATA(text.data(), whole.data(), n, separator);
        getValue(text.data(), whole.data(), n, separator);
        std::vector<char> small(kSmallField);
        QV_API_PARSE_DATA_N(text.data(), small.data(), kSmallField, n, separator);
        getValueN(text.data(), small.data(), kSmallField, n, separator);
        char* field = nullptr;
        QV_API_PARSE_DATA_NEW(text.data(), &field, n, separator);
        delete[] field;
        QV_API_PARSE_DATA_NEW_N(text.data(), &field, kSmallField, n, separator);
        delete[] field;
        QV_API_STRCHRFIND(text.data(), separator, n);
    }
    volatile unsigned address = QV_API_IP_STR2INT(text.data());
    (void)address;
    std::vector<char> trimmed(text);
    QV_API_STRTRIM(trimmed.data());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > kMaxInput)
        size = kMaxInput;
    std::vector<char> text(data, data + size);
    text.push_back('\0');
    Blob(text);
    Utf8(data, size, text);
    const char separator = size > 0 ? kSeparators[data[0] % (sizeof(kSeparators) - 1)] : '|';
    Split(text, separator);
    return 0;
}
