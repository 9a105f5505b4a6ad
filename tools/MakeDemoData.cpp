// Writes the demo asset folder that the play command runs the game on and,
// when a second folder is given, a save folder with the demo player's profile.
// Every file is made by the format writers of this folder.
#include "AITablesWriter.h"
#include "BarIndexWriter.h"
#include "ByteWriter.h"
#include "DemoCar.h"
#include "DemoCareer.h"
#include "DemoFonts.h"
#include "DemoMenus.h"
#include "DemoObjects.h"
#include "DemoProfile.h"
#include "DemoPromotion.h"
#include "DemoRace.h"
#include "DemoSoundSets.h"
#include "DemoTrack.h"
#include "FaceRaster.h"
#include "HudMovieWriter.h"
#include "InGameMenusMovie.h"
#include "OrvaltConfigWriter.h"
#include "PresetFileWriter.h"
#include "ScreenMovieWriter.h"
#include "SpriteRecordWriter.h"
#include "TextPackWriter.h"
#include "TextureArchiveWriter.h"
#include "frontend/DemoRewardScreens.h"
#include "frontend/DemoTexts.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace
{
constexpr int kSpriteRecords = 8;

// Textures of the demo sprites, in "sprites.ba4": the title picture, the font's
// glyph strip and the legal notice.
constexpr uint16_t kTitleTexture = 900;
constexpr uint16_t kFontTexture = 901;
constexpr uint16_t kNoticeTexture = 902;
constexpr int kTitleSprite = 0;
constexpr int kFontSprite = 3;
constexpr int kNoticeSprite = 6;
constexpr int kFontGlyphs = 96; // codes 32..127
constexpr int kGlyphCell = 8;   // pixels between glyph columns of the strip

// w x h RGBA pixels from a colour function of (x, y).
template <typename F> std::vector<uint8_t> Picture(int w, int h, F colour)
{
    std::vector<uint8_t> px;
    px.reserve(static_cast<size_t>(w * h * 4));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const uint32_t c = colour(x, y); // 0xAARRGGBB
            px.insert(px.end(), {static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8),
                                 static_cast<uint8_t>(c), static_cast<uint8_t>(c >> 24)});
        }
    return px;
}

constexpr int kNoticeWidth = 256;
constexpr int kNoticeHeight = 64;
constexpr int kFontStripWidth = 1024;
constexpr int kFontStripHeight = 16;
constexpr int kFontPixels = 9;   // pixel size of the font's glyphs
constexpr int kFontBaseline = 7; // rows from the top of a glyph cell

// Pictures are drawn from the top; their stored rows run from the bottom up.
void FlipRows(std::vector<uint8_t>& rgba, int w, int h)
{
    const size_t row = static_cast<size_t>(w) * 4;
    for (int y = 0; y < h / 2; ++y)
        std::swap_ranges(rgba.begin() + static_cast<std::ptrdiff_t>(y * row),
                         rgba.begin() + static_cast<std::ptrdiff_t>((y + 1) * row),
                         rgba.begin() + static_cast<std::ptrdiff_t>((h - 1 - y) * row));
}

// Glyph g (code 32 + g) of the font strip, white, at the left of its cell.
void FontStrip(const tools::FaceRaster& mono, std::vector<uint8_t>& rgba)
{
    for (int g = 1; g < kFontGlyphs; ++g)
    {
        const std::string text(1, static_cast<char>(32 + g));
        mono.DrawText(rgba, kFontStripWidth, kFontStripHeight, g * kGlyphCell, kFontBaseline, kFontPixels,
                      text, 0xFFFFFFFF);
    }
    FlipRows(rgba, kFontStripWidth, kFontStripHeight);
}

// The legal notice's lines, centred.

void NoticeText(const tools::FaceRaster& face, std::vector<uint8_t>& rgba)
{
    struct Line
    {
        const char* text;
        int size;     // pixels
        int baseline; // pixels from the top
    };
    const Line lines[] = {
        {"Tarmiq demo", 14, 20},
        {"Every file of this demo is made", 10, 37},
        {"by its own tools. (c) Tarmiq demo", 10, 52},
    };
    FlipRows(rgba, kNoticeWidth, kNoticeHeight);
    for (const Line& l : lines)
        face.DrawText(rgba, kNoticeWidth, kNoticeHeight, (kNoticeWidth - face.TextWidth(l.text, l.size)) / 2,
                      l.baseline, l.size, l.text, 0xFFF0F0F0);
    FlipRows(rgba, kNoticeWidth, kNoticeHeight);
}

std::vector<uint8_t> SpriteTextures(const tools::FaceRaster& face, const tools::FaceRaster& mono)
{
    // The title picture fills the top 154 rows of its texture (the stored rows
    // run from the bottom of the picture up): scaled to the width of an
    // 800 x 480 screen it covers the screen.
    const auto title = Picture(256, 256, [](int x, int y) {
        const int row = 255 - y; // from the top
        return 0xFF000000u | static_cast<uint32_t>((x & 0xFF) << 16) | static_cast<uint32_t>((row * 5 / 3) & 0xFF);
    });
    // The font's glyphs from the monospaced face, one per cell.
    std::vector<uint8_t> font(static_cast<size_t>(kFontStripWidth) * kFontStripHeight * 4, 0);
    FontStrip(mono, font);
    // A framed dark panel with the notice's lines.
    auto notice = Picture(kNoticeWidth, kNoticeHeight,
                          [](int x, int y)
                          {
                              const bool frame =
                                  x < 2 || x > kNoticeWidth - 3 || y < 2 || y > kNoticeHeight - 3;
                              return frame ? 0xFFE0E0E0u : 0xFF202040u;
                          });
    NoticeText(face, notice);
    return tools::WriteBa4Archive({kTitleTexture, kFontTexture, kNoticeTexture},
                                  {tools::WriteRGBARecord(256, 256, title),
                                   tools::WriteRGBARecord(kFontStripWidth, kFontStripHeight, font),
                                   tools::WriteRGBARecord(kNoticeWidth, kNoticeHeight, notice)});
}

// The 2D sprite archive: its index with the eight records the game expects;
// the title picture, the font and the legal notice (frame 0 placed from its
// top-left corner, frame 1 centred on its position) are real sprites.
std::vector<uint8_t> SpriteArchive()
{
    std::vector<std::vector<uint8_t>> records(kSpriteRecords);
    tools::SpriteRecord title;
    title.textureId = kTitleTexture;
    title.modules = {{0, 0, 256, 154}};
    title.frameModules = {{0, 0, 0, 0}, {0, 0, 0, 0}};
    title.frames = {{1, 0}, {1, 1}}; // the title splash draws frame 1
    records[kTitleSprite] = tools::WriteSpriteRecord(title);
    records[kFontSprite] = tools::WriteSpriteRecord(tools::MakeFontRecord(kFontTexture, kFontGlyphs, 10, 4, 6, 1));
    tools::SpriteRecord notice;
    notice.textureId = kNoticeTexture;
    notice.modules = {{0, 0, 256, 64}};
    notice.frameModules = {{0, 0, 0, 0}, {0, -128, -32, 0}};
    notice.frames = {{1, 0}, {1, 1}};
    records[kNoticeSprite] = tools::WriteSpriteRecord(notice);
    return tools::WriteBarArchive(records);
}

// Texts of the start-up screens in table 66 ("General"): the click-to-continue
// line (string 67586), the loading line (67587), the tips heading (67639), the
// tips (67640..67661) and the rights line (67806).
constexpr int kGeneralTable = 66;
constexpr int kClickToContinue = 2;
constexpr int kLoading = 3;
constexpr int kTipsHeading = 55;
constexpr int kFirstTip = 56;
constexpr int kLastTip = 77;
constexpr int kRights = 222;

struct DemoTexts
{
    const char* pack;
    std::u16string click;
    std::u16string loading;
    std::u16string tips;
    std::u16string tip;
};

constexpr const char* kIdentifierPack = "ID.bar"; // field paths, not texts
constexpr const char* kDemoVersion = "1.1.3 demo";  // "Version.txt": the credits show it

const DemoTexts kDemoTexts[] = {
    {kIdentifierPack, u"txtClickToContinue", u"txtLoading", u"txtGeneralTips.field", u"trackText"},
    {"UK.bar", u"Touch the screen to continue", u"Loading...", u"Tip", u"Brake before the corner."},
    {"FR.bar", u"Touchez l'\u00E9cran pour continuer", u"Chargement...", u"Astuce",
     u"Freinez avant le virage."},
    {"DE.bar", u"Bildschirm ber\u00FChren", u"Laden...", u"Tipp", u"Vor der Kurve bremsen."},
    {"SP.bar", u"Toca la pantalla para continuar", u"Cargando...", u"Consejo", u"Frena antes de la curva."},
    {"IT.bar", u"Tocca lo schermo per continuare", u"Caricamento...", u"Suggerimento",
     u"Frena prima della curva."},
    {"JP.bar", u"\u753B\u9762\u3092\u30BF\u30C3\u30C1", u"\u30ED\u30FC\u30C9\u4E2D", u"\u30D2\u30F3\u30C8",
     u"\u30D6\u30EC\u30FC\u30AD"},
    {"KR.bar", u"\uD654\uBA74\uC744 \uD130\uCE58", u"\uB85C\uB529 \uC911", u"\uD301",
     u"\uBE0C\uB808\uC774\uD06C"},
};

std::vector<uint8_t> DemoTextPack(const DemoTexts& texts)
{
    std::vector<tools::TextTable> tables(tools::kTextPackTables);
    std::vector<std::u16string>& general = tables[kGeneralTable].strings;
    general.resize(kRights + 1);
    general[kClickToContinue] = texts.click;
    general[kLoading] = texts.loading;
    general[kTipsHeading] = texts.tips;
    for (int i = kFirstTip; i <= kLastTip; ++i)
        general[i] = texts.tip;
    general[kRights] = u"(c) Tarmiq demo";
    if (texts.pack != std::string(kIdentifierPack))
    {
        tools::AddDemoTexts(tables, tools::DemoMainScreenTexts());
        tools::AddDemoTexts(tables, tools::DemoOptionsScreenTexts());
        tools::AddDemoTexts(tables, tools::DemoQuickRaceScreenTexts());
        tools::AddDemoTexts(tables, tools::DemoCareerScreenTexts());
        tools::AddDemoTexts(tables, tools::DemoGarageScreenTexts());
        tools::AddDemoTexts(tables, tools::DemoMultiplayerScreenTexts());
    }
    return tools::WriteTextPack(tables);
}

// The online client's shipped file: the game's id and version on the service.
std::vector<uint8_t> DemoOnlineConfig()
{
    const std::string text = tools::WriteOconf({{"GGI", "1"}, {"GameVer", "1.0.0"}});
    return std::vector<uint8_t>(text.begin(), text.end());
}

} // namespace

int main(int argc, char** argv)
{
    // --leave-out MOVIE:PATH (repeatable): the demo data without that clip of
    // a screen movie ("Main_Menu_REAL.swf" or "RewardsMenu.swf"), to show how
    // the game copes with a movie that lacks it.
    tools::ScreenMovie frontEnd = tools::DemoFrontEndMovie();
    tools::ScreenMovie rewards = tools::DemoRewardScreensMovie();
    while (argc >= 3 && std::strcmp(argv[1], "--leave-out") == 0)
    {
        const std::string what = argv[2];
        const std::string::size_type colon = what.find(':');
        const std::string file = what.substr(0, colon);
        tools::ScreenMovie* movie =
            colon == std::string::npos ? nullptr
            : file == "Main_Menu_REAL.swf" ? &frontEnd
            : file == "RewardsMenu.swf"    ? &rewards
                                           : nullptr;
        if (!movie || !movie->root.RemovePath(what.substr(colon + 1)))
        {
            std::fprintf(stderr, "make_demo_data: no clip %s (MOVIE:PATH, MOVIE Main_Menu_REAL.swf or"
                                 " RewardsMenu.swf)\n", what.c_str());
            return 2;
        }
        argv += 2;
        argc -= 2;
    }
    if (argc < 2 || argc > 4)
    {
        std::fprintf(stderr, "usage: make_demo_data [--leave-out MOVIE:PATH]... <asset folder> [<save folder>"
                             " [<driver name>]]\n");
        return 2;
    }
    std::string folder = argv[1];
    if (folder.empty() || folder.back() != '/')
        folder.push_back('/');
    std::vector<tools::DemoFontFile> fonts;
    std::string fontError;
    if (!tools::DemoFontFiles(fonts, fontError))
    {
        std::fprintf(stderr, "%s\n", fontError.c_str());
        return 1;
    }
    for (const tools::DemoFontFile& font : fonts)
    {
        if (!tools::WriteFileBytes(folder + font.name, font.bytes))
        {
            std::fprintf(stderr, "cannot write %s%s\n", folder.c_str(), font.name.c_str());
            return 1;
        }
    }
    const tools::FaceRaster face(tools::ReadFileBytes(tools::kDemoTrueTypeFont));
    const tools::FaceRaster mono(tools::ReadFileBytes(tools::kDemoMonospacedFont));
    if (!mono.IsOpen())
    {
        std::fprintf(stderr, "cannot read the TrueType font %s (Debian package fonts-dejavu-core)\n",
                     tools::kDemoMonospacedFont);
        return 1;
    }
    if (!tools::WriteFileBytes(folder + "sprites.bar", SpriteArchive()))
    {
        std::fprintf(stderr, "cannot write %ssprites.bar\n", folder.c_str());
        return 1;
    }
    if (!tools::WriteFileBytes(folder + "sprites.ba4", SpriteTextures(face, mono)))
    {
        std::fprintf(stderr, "cannot write %ssprites.ba4\n", folder.c_str());
        return 1;
    }
    for (const DemoTexts& texts : kDemoTexts)
    {
        if (!tools::WriteFileBytes(folder + texts.pack, DemoTextPack(texts)))
        {
            std::fprintf(stderr, "cannot write %s%s\n", folder.c_str(), texts.pack);
            return 1;
        }
    }
    const tools::TextureSet raceTextures = tools::DemoRaceTextures();
    const std::pair<const char*, std::vector<uint8_t>> catalogues[] = {
        {"demo_car.ba0", tools::DemoCar()},
        {"demo_coupe.ba0", tools::WriteCarArchive(tools::DemoCoupeSpec())},
        {"demo_gt.ba0", tools::WriteCarArchive(tools::DemoGtSpec())},
        {"demo_track.ba2", tools::DemoTrack(kTitleTexture)},
        {"AI.bin", tools::WriteAIFile(tools::AIFileSpec())},
        {"EngineSoundSets.bin", tools::WriteEngineSoundSets(tools::DemoEngineSoundSets())},
        {"shaderSettings.bar", tools::WritePresetFile(tools::DemoPresets())},
        {"objects.ba5", tools::DemoObjects(kTitleTexture)},
        {"race.ba4", tools::WriteBa4Archive(raceTextures.ids, raceTextures.records)},
        {"race.ba5", tools::DemoRaceObjects()},
        {"demo_event.ba1", tools::DemoEvent()},
        {"demo_test.ba3", tools::DemoLicenceTest()},
        {"License.bin", tools::DemoLicenseTable()},
        {"Main_Menu_REAL.swf", tools::WriteScreenMovie(frontEnd)},
        {"LoadingMenu.swf", tools::DemoLoadingMovie()},
        {"RewardsMenu.swf", tools::WriteScreenMovie(rewards)},
        {"Hud_In_Game.swf", tools::WriteHudInGameMovie()},
        {"HudMenus.swf", tools::WriteScreenMovie(tools::InGameMenusMovie(true))},
        {"Version.txt", std::vector<uint8_t>(kDemoVersion, kDemoVersion + std::strlen(kDemoVersion))},
        {"oconf.bar", DemoOnlineConfig()},
    };
    auto write = [&folder](const std::string& name, const std::vector<uint8_t>& bytes) {
        if (tools::WriteFileBytes(folder + name, bytes))
            return true;
        std::fprintf(stderr, "cannot write %s%s\n", folder.c_str(), name.c_str());
        return false;
    };
    for (const auto& [name, bytes] : catalogues)
        if (!write(name, bytes))
            return 1;
    for (const auto& [name, bytes] : tools::DemoChampionshipEvents())
        if (!write(name, bytes))
            return 1;
    std::string promotionError;
    if (!tools::WriteDemoPromotion(folder, promotionError))
    {
        std::fprintf(stderr, "%s\n", promotionError.c_str());
        return 1;
    }
    if (argc >= 3)
    {
        // The driver's name: ASCII letters, digits and spaces, at most 14.
        std::u16string driver = u"Driver";
        if (argc == 4)
        {
            const std::string given = argv[3];
            bool plain = !given.empty() && given.size() <= 14;
            for (char c : given)
                plain = plain && (std::isalnum(static_cast<unsigned char>(c)) || c == ' ');
            if (!plain)
            {
                std::fprintf(stderr, "the driver name must be 1 to 14 letters, digits or spaces\n");
                return 2;
            }
            driver.assign(given.begin(), given.end());
        }
        std::string saves = argv[2];
        if (saves.empty() || saves.back() != '/')
            saves.push_back('/');
        const std::pair<const char*, std::vector<uint8_t>> profile[] = {
            {"profiles.sav", tools::DemoProfileHeaders(driver)},
            {"Profile.0.tqs", tools::DemoProfile(driver)},
        };
        for (const auto& [name, bytes] : profile)
        {
            if (!tools::WriteFileBytes(saves + name, bytes))
            {
                std::fprintf(stderr, "cannot write %s%s\n", saves.c_str(), name);
                return 1;
            }
        }
        std::printf("demo profile written to %s\n", saves.c_str());
    }
    std::printf("demo data written to %s\n", folder.c_str());
    return 0;
}
