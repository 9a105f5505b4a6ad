#include "DemoFonts.h"
#include "app/AppLog.h"
#include "career/CGameSettings.h"
#include "game/CSingleton.h"
#include "game/Memory.h"
#include "game/OpjMemory.h"
#include "game/SwfFileHooks.h"
#include "support/LogCapture.h"
#include "support/TempFolders.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using testsupport::LogCapture;
using testsupport::TempFolders;

namespace
{

bool AllZero(const void* p, size_t n)
{
    const auto* b = static_cast<const uint8_t*>(p);
    for (size_t i = 0; i < n; ++i)
        if (b[i] != 0)
            return false;
    return true;
}

uint32_t OpjHeader(const void* p)
{
    uint32_t size;
    std::memcpy(&size, static_cast<const uint8_t*>(p) - 4, sizeof(size));
    return size;
}

TEST(Memory, BlocksAreZeroFilled)
{
    void* a = Alloc(4096);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(AllZero(a, 4096));
    void* s = SwfAlloc(100, swf::MEMHINT_TEMPORARY, "movie", 3);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(AllZero(s, 100));
    Dealloc(a);
    SwfFree(s);
    Dealloc(Alloc(0)); // whatever the system gives for 0 bytes goes back
    Dealloc(nullptr);
    MemSetAllocTag("InitGame");
    MemPrintAllocations("");
}

struct ReallocCase
{
    size_t from;
    size_t to;
};

TEST(OpjMemory, ReallocKeepsThePrefixAndZeroFillsTheRest)
{
    for (const ReallocCase& c :
         {ReallocCase{10, 4}, ReallocCase{10, 20}, ReallocCase{10, 10}, ReallocCase{1, 70000}})
    {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        auto* p = static_cast<uint8_t*>(imp_opj_alloc(c.from));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(OpjHeader(p), c.from);
        for (size_t i = 0; i < c.from; ++i)
            p[i] = static_cast<uint8_t>(i + 1);
        auto* q = static_cast<uint8_t*>(imp_opj_realloc(p, c.to));
        ASSERT_NE(q, nullptr);
        EXPECT_EQ(OpjHeader(q), c.to);
        const size_t kept = c.from < c.to ? c.from : c.to;
        for (size_t i = 0; i < kept; ++i)
            ASSERT_EQ(q[i], i + 1) << i;
        EXPECT_TRUE(AllZero(q + kept, c.to - kept));
        imp_opj_free(q);
    }
}

TEST(OpjMemory, EdgeCases)
{
    LogCapture log;
    void* fresh = imp_opj_realloc(nullptr, 8); // null: a new block
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(OpjHeader(fresh), 8u);
    EXPECT_EQ(imp_opj_realloc(fresh, 0), nullptr); // 0: freed
    imp_opj_free(nullptr);

    EXPECT_EQ(imp_opj_alloc(SIZE_MAX - 2), nullptr); // the size does not fit the header
    EXPECT_EQ(log.Count(kLogTag, kFailedCheckText), 1);

    // A failed re-allocation keeps the old block and its bytes.
    auto* p = static_cast<uint8_t*>(imp_opj_alloc(16));
    ASSERT_NE(p, nullptr);
    std::memset(p, 0x5A, 16);
    EXPECT_EQ(imp_opj_realloc(p, SIZE_MAX - 2), nullptr);
    EXPECT_EQ(OpjHeader(p), 16u);
    EXPECT_EQ(p[0], 0x5A);
    EXPECT_EQ(p[15], 0x5A);
    imp_opj_free(p);
}

struct FontCase
{
    const char* face;
    bool bold;
    bool italic;
    int language;
    bool ok;
    const char* file; // after the asset folder
};

TEST(GetFontFile, FacesStylesAndLanguages)
{
    TempFolders folders; // sets the asset folder
    const FontCase cases[] = {
        {"Arial", false, false, 1, true, "Arial.ttf"},
        {"Arial", true, false, 1, true, "ArialB.ttf"},
        {"Arial", false, true, 1, true, "ArialI.ttf"},
        {"Arial", true, true, 1, true, "ArialBI.ttf"},
        {"Arial Black", true, true, 1, true, "tahoma_bold_reflected.fnt"},
        {"Tahoma", true, false, 6, true, "mplus-1c-regular.ttf"},
        {"Tahoma", false, true, 1, true, "MicroFLF-Bold.ttf"},
        {"Tahoma", false, false, 7, true, "MicroFLF-Bold.ttf"},
        {"../etc/passwd", false, false, 1, false, ""},
        {"fonts/Arial", false, false, 1, false, ""},
        {"fonts\\Arial", false, false, 1, false, ""},
        {"a..b", false, false, 1, false, ""},
        {nullptr, false, false, 1, false, ""},
    };
    for (const FontCase& c : cases)
    {
        SCOPED_TRACE(c.face ? c.face : "(null)");
        CSingleton<CGameSettings>::GetInstance()->m_nLanguage = c.language;
        char out[256] = "old";
        EXPECT_EQ(get_fontfile(c.face, c.bold, c.italic, out, sizeof(out)), c.ok);
        EXPECT_EQ(std::string(out), c.ok ? folders.Assets() + c.file : std::string());
    }
    CSingleton<CGameSettings>::Destroy();

    // The path is bounded by the buffer: one that does not fit is refused.
    const std::string full = folders.Assets() + "Arial.ttf";
    std::vector<char> exact(full.size() + 1);
    EXPECT_TRUE(get_fontfile("Arial", false, false, exact.data(), static_cast<int>(exact.size())));
    EXPECT_EQ(std::string(exact.data()), full);
    std::vector<char> tight(full.size(), 'x');
    EXPECT_FALSE(get_fontfile("Arial", false, false, tight.data(), static_cast<int>(tight.size())));
    EXPECT_EQ(tight[0], '\0');
    EXPECT_FALSE(get_fontfile("Arial", false, false, nullptr, 256));
}

// Every device font the demo movies name, plain and bold, is a file the demo
// data writes, under the name the game looks it up by.
TEST(GetFontFile, TheDemoDataHoldsTheFileOfEveryDeviceFontItsMoviesName)
{
    TempFolders folders;
    ASSERT_TRUE(folders.WriteDemoFonts());
    CSingleton<CGameSettings>::GetInstance()->m_nLanguage = 1;
    for (const std::string& face : tools::DemoFontFaces())
        for (bool bold : {false, true})
        {
            SCOPED_TRACE(face + (bold ? " bold" : ""));
            char path[256] = {};
            ASSERT_TRUE(get_fontfile(face.c_str(), bold, false, path, sizeof(path)));
            EXPECT_EQ(std::string(path), folders.AssetPath(tools::DeviceFontFileName(face, bold, false)));
            EXPECT_TRUE(TempFolders::Exists(path));
        }
    CSingleton<CGameSettings>::Destroy();
}

TEST(SwfFileHooks, FileFunctionsReportWhatHappened)
{
    TempFolders folders;
    LogCapture log;
    const std::string path = folders.AssetPath("movie.bin");

    void* out = fs_open_func(path.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(fs_write_func("abcdef", 6, out), 6);
    EXPECT_EQ(fs_close_func(out), 0);

    void* in = fs_open_func(path.c_str(), "rb");
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(fs_write_func("xy", 2, in), 0); // a read-only stream writes nothing
    EXPECT_EQ(fs_seek_to_end_func(in), 0);
    EXPECT_EQ(fs_tell_func(in), 6);
    EXPECT_EQ(fs_seek_func(2, in), 0);
    char buffer[8] = {};
    EXPECT_EQ(fs_read_func(buffer, 8, in), 4);
    EXPECT_STREQ(buffer, "cdef");
    EXPECT_TRUE(fs_get_eof_func(in));
    EXPECT_EQ(fs_seek_func(-1, in), -1);
    EXPECT_EQ(fs_close_func(in), 0);

    EXPECT_EQ(fs_seek_func(0, nullptr), -1);
    EXPECT_EQ(fs_seek_to_end_func(nullptr), -1);
    EXPECT_EQ(fs_tell_func(nullptr), -1);
    EXPECT_TRUE(fs_get_eof_func(nullptr));
    EXPECT_EQ(fs_close_func(nullptr), 0);
    EXPECT_EQ(fs_read_func(buffer, 8, nullptr), 0);
    EXPECT_EQ(fs_write_func("a", 1, nullptr), 0);

    EXPECT_EQ(fs_open_func(nullptr, "rb"), nullptr);
    EXPECT_EQ(fs_open_func(path.c_str(), nullptr), nullptr);
    EXPECT_EQ(log.Count(kLogTag, kFailedCheckText), 2);
    EXPECT_EQ(fs_open_func(folders.AssetPath("missing.bin").c_str(), "rb"), nullptr);
}

} // namespace
