// The player's base: reference counts and weak pointers, the bit reader, a
// movie loaded from a file through the file hooks, and its failure messages.
#include "Avm1Assembler.h"
#include "RuntimeFixtures.h"
#include "SwfWriter.h"
#include "support/TempFolders.h"

#include "gameswf/gameswf.h"
#include "gameswf/movie_definition.h"
#include "gameswf/smart_ptr.h"
#include "gameswf/stream.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace
{

struct Counted : gameswf::ref_counted
{
    explicit Counted(int* deaths) : m_deaths(deaths) {}
    ~Counted() override { ++*m_deaths; }
    int* m_deaths;
};

TEST(PlayerBaseTest, SmartPointersOwnAndWeakPointersForget)
{
    int deaths = 0;
    gameswf::weak_ptr<Counted> weak;
    {
        gameswf::smart_ptr<Counted> a = new Counted(&deaths);
        gameswf::smart_ptr<Counted> b = a;
        EXPECT_EQ(a->get_ref_count(), 2);
        weak = a;
        b = nullptr;
        EXPECT_EQ(weak.get_ptr(), a.get_ptr());
        gameswf::weak_ptr<Counted> copy = weak;
        a = a; // self-assignment keeps the object
        EXPECT_EQ(deaths, 0);
    }
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(weak.get_ptr(), nullptr);
}

TEST(PlayerBaseTest, StreamReadsBitsAndStaysInsideTags)
{
    // 0b101 then a signed 5-bit -3 (0b11101), padded; then a tag of 2 bytes.
    const uint8_t data[] = {0xBD, 0x00, 0x42, 0x02, 0xAA, 0xBB, 0xCC}; // tag 9 of 2 bytes: 9 << 6 | 2
    gameswf::stream in(data, sizeof(data));
    EXPECT_EQ(in.read_uint(3), 5u);
    EXPECT_EQ(in.read_sint(5), -3);
    EXPECT_EQ(in.read_u8(), 0u);
    EXPECT_EQ(in.open_tag(), 9);
    EXPECT_EQ(in.read_u16(), 0xBBAAu);
    EXPECT_EQ(in.read_u8(), 0u); // past the tag
    EXPECT_TRUE(in.failed());
    in.close_tag();
    EXPECT_EQ(in.get_position(), 6u);
}

TEST(PlayerBaseTest, MovieLoadsFromAFile)
{
    testsupport::TempFolders folders;
    tools::SwfWriter w(9, {0, 2000, 0, 1000}, 24.f);
    w.ShowFrame();
    folders.WriteAsset("menu.swf", w.Cws());
    gameswf::smart_ptr<gameswf::movie_definition> m =
        gameswf::create_movie(folders.AssetPath("menu.swf").c_str());
    ASSERT_TRUE(m);
    EXPECT_EQ(m->get_version(), 9);
    EXPECT_FALSE(gameswf::create_movie(folders.AssetPath("missing.swf").c_str()));
}

TEST(PlayerBaseTest, AssemblerResolvesBranchesFromTheNextAction)
{
    // If over one Stop to the label, then a Jump back to the start.
    const std::vector<uint8_t> code =
        tools::Avm1Assembler().Label("top").If("end").Stop().Label("end").Jump("top").Take();
    const std::vector<uint8_t> expected = {0x9D, 2, 0, 1, 0, 0x07, 0x99, 2, 0, 0xF5, 0xFF, 0x00};
    EXPECT_EQ(code, expected);
}

std::vector<std::string> g_logged;
std::vector<std::string> g_failures;

// Every message reaches the log hook; those that report a failure also the
// failure hook, whole, with or without a log hook.
TEST(PlayerBaseTest, FailureMessagesAlsoReachTheFailureHook)
{
    g_logged.clear();
    g_failures.clear();
    gameswf_test::ScopedHook<gameswf::log_callback> log(gameswf::get_log_callback,
                                                        gameswf::register_log_callback,
                                                        [](const char* t) { g_logged.push_back(t); });
    gameswf_test::ScopedHook<gameswf::failure_callback> failures(
        gameswf::get_failure_callback, gameswf::register_failure_callback,
        [](const char* t) { g_failures.push_back(t); });
    gameswf::log_msg("error: tag %d in frame %d of character %d is corrupt\n", 12, 0, 0);
    gameswf::log_msg("can't find font file '%s'\n", "Sans");
    gameswf::log_msg("some error opening font '%s'\n", "/assets/Sans.ttf");
    gameswf::log_msg("bitmap texture cache not initialized\n");
    gameswf::log_msg("GetURL '%s' ignored\n", "http://x");
    gameswf::log_msg("Hierarchy:\n");
    const std::string longName(2000, 'x');
    gameswf::log_msg("error: can't open movie '%s'\n", longName.c_str());
    EXPECT_EQ(g_logged.size(), 7u);
    EXPECT_THAT(g_failures, ::testing::ElementsAre("error: tag 12 in frame 0 of character 0 is corrupt\n",
                                                   "can't find font file 'Sans'\n",
                                                   "some error opening font '/assets/Sans.ttf'\n",
                                                   "bitmap texture cache not initialized\n",
                                                   "error: can't open movie '" + longName + "'\n"));

    gameswf::register_log_callback(nullptr);
    gameswf::log_msg("error: no frame labelled '%s'\n", "show");
    EXPECT_EQ(g_failures.back(), "error: no frame labelled 'show'\n");
    EXPECT_FALSE(gameswf::is_failure_text(nullptr));
}

} // namespace
