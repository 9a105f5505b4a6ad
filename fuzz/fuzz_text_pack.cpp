// libFuzzer target of the text packs: the input is read as an unpacked pack
// (slot count, offsets, tables) into tables flagged by its first byte, every
// string of the loaded tables is measured, and the pack is read again to skip
// the loaded tables. The input also goes through both UTF-8 conversions.
#include "career/StringManager.h"
#include "career/StringPack.h"
#include "career/str_utils.h"
#include "game/MemoryFile.h"

#include <cstdint>
#include <vector>

namespace
{
constexpr size_t kMaxUtf8 = 4096; // input bytes converted at most

void MeasureAll(const StringManager& sm, const StringPack* tables)
{
    volatile int total = 0;
    for (int t = 0; t < kStringTableCount; ++t)
        for (int i = 0; i < tables[t].GetCount(); ++i)
            total = total + strlen(tables[t].GetString(i));
    for (int id = 0; id < (kStringTableCount << 10); id += 97)
        total = total + strlen(sm.GetStringShort(id)) + (sm.TestString(id) ? 1 : 0);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const uint8_t pattern = size > 0 ? data[0] : 0;
    {
        StringManager sm;
        for (int t = 0; t < kStringTableCount; ++t)
            sm.SetPackNeeded(t, ((pattern >> (t % 8)) & 1) != 0 || t >= 66);
        StringPack tables[kStringTableCount];
        MemoryFile first(data + (size > 0 ? 1 : 0), size > 0 ? size - 1 : 0);
        sm.ReadPack(&first, tables, StringManager::kRefreshReloadLoaded);
        MeasureAll(sm, tables);
        MemoryFile again(data + (size > 0 ? 1 : 0), size > 0 ? size - 1 : 0);
        sm.ReadPack(&again, tables, 0);
        MeasureAll(sm, tables);
    }

    const size_t n = size < kMaxUtf8 ? size : kMaxUtf8;
    std::vector<char> utf8(data, data + n);
    utf8.push_back(0);
    std::vector<unsigned short> text(n + 1);
    str_utils::ConvertUTF8ToUnicode(text.data(), utf8.data(), static_cast<int>(text.size()));
    std::vector<char> back(3 * n + 1);
    str_utils::ConvertUnicodeToUTF8(back.data(), text.data(), static_cast<int>(back.size()));
    // Bounded forms with the smallest room.
    unsigned short one[1];
    str_utils::ConvertUTF8ToUnicode(one, utf8.data(), 1);
    char two[2];
    str_utils::ConvertUnicodeToUTF8(two, text.data(), 2);
    return 0;
}
