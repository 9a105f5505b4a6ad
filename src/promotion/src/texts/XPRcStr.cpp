#include "promotion/src/texts/XPRcStr.h"

#include "promotion/src/cXPR.h"
#include "promotion/src/files/XPRFiles.h"
#include "promotion/src/texts/XPRResLib.h"
#include "promotion/src/util/XPRMemory.h"

#include <algorithm>
#include <cstring>

namespace xpr
{

const char* const LANG_ORDER[kLanguageCount] = {"EN", "FR", "DE", "SP", "IT", "JP", "KR", "BR"};

const XPRLanguageInfo LANG_INFO[kLanguageCount] = {
    {0, 1, 1596, 104}, {2, 3, 1974, 104},   {4, 5, 2100, 104},  {6, 7, 2174, 104},
    {8, 9, 1806, 104}, {10, 11, 1048, 104}, {12, 13, 982, 104}, {14, 15, 1844, 104},
};

ACHAR* XPRcStr::_StrMgr_Packs = nullptr;
int* XPRcStr::_StrMgr_Offsets = nullptr;
int XPRcStr::s_packUnits = 0;
int XPRcStr::s_offsetCount = 0;

namespace
{
constexpr const ACHAR kEmpty[1] = {0};
constexpr int kWrapUnits = 32768; // 65,536 bytes
constexpr int kCountBytes = 2;

int LargestTextSize()
{
    int largest = 0;
    for (const XPRLanguageInfo& info : LANG_INFO)
        largest = std::max(largest, info.textSize);
    return largest;
}

int ReadUnit(const uint8_t* bytes)
{
    return bytes[0] | (bytes[1] << 8);
}

void Clear()
{
    if (XPRcStr::_StrMgr_Packs)
        std::memset(XPRcStr::_StrMgr_Packs, 0, sizeof(ACHAR) * static_cast<size_t>(XPRcStr::s_packUnits));
    if (XPRcStr::_StrMgr_Offsets)
        std::memset(XPRcStr::_StrMgr_Offsets, 0, sizeof(int) * static_cast<size_t>(XPRcStr::s_offsetCount));
}
} // namespace

bool XPRcStr::AllocStringBuffers()
{
    return InitMemory(LargestTextSize() + kExtraUnits, kOffsetCount);
}

bool XPRcStr::InitMemory(int units, int count)
{
    Free();
    if (units <= 0 || count <= 0)
        return false;
    _StrMgr_Packs = new (NEW_XPR) ACHAR[static_cast<size_t>(units)];
    _StrMgr_Offsets = new (NEW_XPR) int[static_cast<size_t>(count)];
    if (!_StrMgr_Packs || !_StrMgr_Offsets)
    {
        Free();
        return false;
    }
    s_packUnits = units;
    s_offsetCount = count;
    return true;
}

void XPRcStr::LoadTexts(int i)
{
    Clear();
    char path[kPathSize];
    if (i < 0 || i >= kLanguageCount || !GetFileName(kTextFile, path, sizeof(path)))
        return;
    XPRResLib* library = XPRResLib::Open(path);
    if (!library)
        return;
    LoadTexts(*library, i);
    XPRResLib::Close(library);
}

void XPRcStr::LoadTexts(XPRResLib& library, int i)
{
    Clear();
    if (!_StrMgr_Packs || i < 0 || i >= kLanguageCount)
        return;
    const XPRLanguageInfo& info = LANG_INFO[i];

    uint8_t* text = nullptr;
    int textBytes = 0;
    if (library.ReadFile(&text, info.textBlock, 0, &textBytes))
    {
        int units = textBytes / 2;
        if (std::strcmp(cXPR::s_xprDataLang, "KR") == 0)
            units = std::min(units, kKoreanUnits);
        units = std::min(units, s_packUnits - 1); // the last unit stays the final zero
        for (int u = 0; u < units; ++u)
            _StrMgr_Packs[u] = static_cast<ACHAR>(ReadUnit(text + 2 * u));
    }
    delete[] text;

    uint8_t* offsets = new (NEW_XPR) uint8_t[static_cast<size_t>(info.offsetsBytes)];
    int offsetsRead = 0;
    if (!offsets || !library.ReadFile(&offsets, info.offsetsBlock, info.offsetsBytes, &offsetsRead) ||
        offsetsRead < kCountBytes)
    {
        delete[] offsets;
        return;
    }
    const int count =
        std::min({ReadUnit(offsets), (offsetsRead - kCountBytes) / 2, kStringsPerLanguage, s_offsetCount});
    int previous = 0;
    int wrap = 0;
    for (int k = 0; k < count; ++k)
    {
        const int raw = ReadUnit(offsets + kCountBytes + 2 * k);
        if (raw < previous)
            wrap += kWrapUnits;
        previous = raw;
        _StrMgr_Offsets[k] = std::min(raw / 2 + wrap, s_packUnits - 1);
    }
    delete[] offsets;
}

const ACHAR* XPRcStr::GetNSStringT(int i)
{
    if (!_StrMgr_Packs || i < 0 || i > s_offsetCount)
        return kEmpty;
    return i == 0 ? _StrMgr_Packs : _StrMgr_Packs + _StrMgr_Offsets[i - 1];
}

char* XPRcStr::GetNSString(int i)
{
    const ACHAR* text = GetNSStringT(i);
    const int n = m_wcslen(text);
    char* copy = new (NEW_XPR) char[static_cast<size_t>(n) + 1];
    if (!copy)
        return nullptr;
    for (int k = 0; k < n; ++k)
        copy[k] = static_cast<char>(text[k] & 0xFF);
    copy[n] = '\0';
    return copy;
}

char* XPRcStr::GetNSStringFromACHAR(const ACHAR* text)
{
    const int n = 2 * m_wcslen(text) - 1;
    return new (NEW_XPR) char[n > 0 ? static_cast<size_t>(n) : 1];
}

const char* XPRcStr::currentLanguageAsString(int i)
{
    return i >= 0 && i < kLanguageCount ? LANG_ORDER[i] : "";
}

bool XPRcStr::GetFileName(const char* name, char* path, size_t size)
{
    return PathInFolder(s_xprInstance ? s_xprInstance->m_saveDir.c_str() : nullptr, name, path, size);
}

void XPRcStr::Free()
{
    delete[] _StrMgr_Packs;
    _StrMgr_Packs = nullptr;
    delete[] _StrMgr_Offsets;
    _StrMgr_Offsets = nullptr;
    s_packUnits = 0;
    s_offsetCount = 0;
}

} // namespace xpr
