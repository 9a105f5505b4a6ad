// The promotion module's interface texts: 51 strings in each of eight
// languages in "xpr_textinfo.bar" (save folder). The table holds the strings
// of one language at a time for the whole module; all of it is static,
// allocated by AllocStringBuffers (allocation step 7) and freed by Free
// (unloading). Renderer thread only.
//
// Each language has a text block (its 51 strings, UTF-16LE, each ending in a
// zero unit) and an offsets block (a 16-bit count, then 16-bit byte offsets
// into the text block: entry k is where string k + 1 starts, entry 50 the
// end of the block). Offsets pass 65,536 bytes by wrapping: every entry below
// the one before it is taken 65,536 bytes (32,768 units) further than the last.
#pragma once

#include "promotion/src/util/XPRStrings.h"

#include <cstddef>

namespace xpr
{

class XPRResLib;

constexpr int kLanguageCount = 8;
constexpr int kStringsPerLanguage = 51;

// The language codes by module language index: "EN", "FR", "DE", "SP", "IT",
// "JP", "KR", "BR".
extern const char* const LANG_ORDER[kLanguageCount];

struct XPRLanguageInfo
{
    int textBlock;    // block index of the strings
    int offsetsBlock; // block index of the offsets
    int textSize;     // units; only sizes the string buffer
    int offsetsBytes; // bytes of the offsets buffer (a longer block is read only that far)
};
extern const XPRLanguageInfo LANG_INFO[kLanguageCount];

class XPRcStr
{
public:
    static constexpr int kOffsetCount = 1075;   // string starts held
    static constexpr int kExtraUnits = 1048576; // room beyond the largest text size
    static constexpr int kKoreanUnits = 518;    // units of a Korean text block that are kept
    static constexpr const char* kTextFile = "xpr_textinfo.bar";

    // Room for the largest text size plus 1,048,576 units, and the 1,075
    // offsets, all zero. False when an allocation fails (nothing is held).
    static bool AllocStringBuffers();
    static bool InitMemory(int units, int count);
    // Loads language index i (0..7) from "xpr_textinfo.bar" in the save
    // folder. The table is cleared first: a missing or refused file, or a
    // block that cannot be read, leaves those strings empty. For the module
    // language "KR" only the first 518 units of the block are kept.
    static void LoadTexts(int i);
    // The same from an open library.
    static void LoadTexts(XPRResLib& library, int i);
    // String i as UTF-16: string 0 at the start of the buffer, string i > 0
    // at offset i - 1. Always a zero-terminated text inside the buffer ("" for
    // an i outside 0..1075 or before AllocStringBuffers).
    static const ACHAR* GetNSStringT(int i);
    // A new single-byte copy of string i (each unit cut to its low byte),
    // freed with delete[]; null when the allocation fails.
    static char* GetNSString(int i);
    // A new zeroed buffer of 2 x length - 1 bytes for the text (nothing is
    // copied; at least 1 byte), freed with delete[].
    static char* GetNSStringFromACHAR(const ACHAR* text);
    // The language code of index i, "" outside 0..7.
    static const char* currentLanguageAsString(int i);
    // "%s/%s" of the controller's save folder and the name; false (path
    // empty) without a controller or when it does not fit.
    static bool GetFileName(const char* name, char* path, size_t size);
    // Frees both buffers.
    static void Free();

    static ACHAR* _StrMgr_Packs; // the current language's strings, owned; null before allocation
    static int* _StrMgr_Offsets; // kOffsetCount string starts in units, owned
    static int s_packUnits;      // units of _StrMgr_Packs (its last unit always stays 0)
    static int s_offsetCount;    // entries of _StrMgr_Offsets
};

} // namespace xpr
