#include "DemoPromotion.h"

#include "ByteWriter.h"
#include "PngImageWriter.h"
#include "PromotionFilesWriter.h"
#include "PromotionFontWriter.h"
#include "PromotionPackWriter.h"
#include "PromotionSpriteWriter.h"
#include "PromotionTextsWriter.h"

#include <algorithm>

namespace tools
{

namespace
{
constexpr int kHudFrames = 46;
constexpr int kAtlasWidth = 1024;
constexpr int kShotWidth = 240;
constexpr int kShotHeight = 160;
constexpr int kIconSide = 57;

struct FrameSize
{
    int frame;
    int width;
    int height;
};

// The frames whose size is not the 60 x 40 of a button.
constexpr FrameSize kFrameSizes[] = {
    {1, 200, 140},  {22, 140, 200}, {3, 200, 80},  {2, 30, 30},   {5, 30, 30},   {6, 30, 30},
    {12, 30, 30},   {13, 30, 30},   {28, 30, 30},  {29, 30, 30},  {30, 30, 30},  {31, 30, 30},
    {32, 30, 30},   {15, 12, 12},   {16, 12, 12},  {17, 12, 12},  {19, 12, 12},  {20, 320, 60},
    {24, 320, 2},   {25, 320, 480}, {26, 320, 49}, {27, 70, 44},  {33, 320, 70}, {34, 32, 32},
    {44, 300, 200}, {45, 300, 200}, {9, 64, 64},   {23, 320, 70},
};

FrameSize SizeOf(int frame)
{
    for (const FrameSize& s : kFrameSizes)
        if (s.frame == frame)
            return s;
    if (frame >= 35 && frame <= 43)
        return {frame, 30, 30}; // the rank marks
    return {frame, 60, 40};
}

std::vector<uint8_t> SolidPng(int w, int h, std::array<uint8_t, 3> rgb)
{
    PngImage png;
    png.width = w;
    png.height = h;
    png.samples.resize(static_cast<size_t>(w) * h * 3);
    for (size_t i = 0; i < png.samples.size(); ++i)
        png.samples[i] = rgb[i % 3];
    return WritePng(png);
}

// The interface sprite: one module and one frame per interface frame, packed
// in shelves on one RGBA atlas, and animation 0 (the loading mark) of frame
// 34 centred on the point it is drawn at.
void HudSprite(PromotionSprite& sprite, PngImage& atlas)
{
    std::vector<PromotionSpriteModule> modules;
    int x = 0, y = 0, shelf = 0;
    for (int f = 0; f < kHudFrames; ++f)
    {
        const FrameSize s = SizeOf(f);
        if (x + s.width > kAtlasWidth)
        {
            x = 0;
            y += shelf;
            shelf = 0;
        }
        PromotionSpriteModule m;
        m.x = static_cast<int16_t>(x);
        m.y = static_cast<int16_t>(y);
        m.width = static_cast<uint16_t>(s.width);
        m.height = static_cast<uint16_t>(s.height);
        modules.push_back(m);
        x += s.width;
        shelf = std::max(shelf, s.height);
    }
    const int height = y + shelf;
    sprite = FramePerModuleSprite(modules);
    PromotionSpriteAnimFrame spin;
    spin.frame = 34;
    spin.duration = 1;
    spin.x = -16;
    spin.y = -16;
    sprite.animFrames.push_back(spin);
    sprite.animations.push_back({1, 0});

    atlas.width = kAtlasWidth;
    atlas.height = height;
    atlas.colorType = 6;
    atlas.samples.assign(static_cast<size_t>(kAtlasWidth) * height * 4, 0);
    for (int f = 0; f < kHudFrames; ++f)
    {
        const PromotionSpriteModule& m = modules[static_cast<size_t>(f)];
        const std::array<uint8_t, 3> c = DemoPromotionFrameColor(f);
        for (int py = 0; py < m.height; ++py)
            for (int px = 0; px < m.width; ++px)
            {
                const size_t o = (static_cast<size_t>(m.y + py) * kAtlasWidth + m.x + px) * 4;
                // The background darkens downwards; the rest is solid.
                const int shade = f == 25 ? 255 - py * 160 / m.height : 255;
                for (int k = 0; k < 3; ++k)
                    atlas.samples[o + static_cast<size_t>(k)] =
                        static_cast<uint16_t>(c[static_cast<size_t>(k)] * shade / 255);
                atlas.samples[o + 3] = 255;
            }
    }
}

std::vector<uint8_t> FontMap(int first, int count)
{
    std::u16string map;
    for (int i = 0; i < count; ++i)
        map.push_back(static_cast<char16_t>(first + i));
    return WriteUtf16File(map);
}
} // namespace

const std::vector<DemoPromotionGame>& DemoPromotionGames()
{
    static const std::vector<DemoPromotionGame> games = {
        {"RLY1", "XXXX", {1, 0, 1, 0}, {220, 40, 40}, u"Rally Dust", "http://packages.xpr.invalid/buy/RLY1"},
        {"KRT2", "XXXX", {2, 0, 2, 0}, {40, 200, 60}, u"Kart Arena", "http://packages.xpr.invalid/buy/KRT2"},
        {"BKE3", "XXXX", {3, 0, 3, 0}, {50, 80, 230}, u"Bike Trials", "http://packages.xpr.invalid/buy/BKE3"},
        {"SKY4", "XXXX", {4, 1, 0, 0}, {230, 210, 40}, u"Sky Racer", "http://packages.xpr.invalid/buy/SKY4"},
        {"SEA5", "DMO5", {5, 2, 0, 0}, {210, 50, 210}, u"Sea Jets", "http://packages.xpr.invalid/buy/SEA5"},
        {"TRK6", "XXXX", {6, 3, 0, 0}, {40, 200, 210}, u"Truck Haul", "http://packages.xpr.invalid/buy/TRK6"},
        {"DRF7",
         "XXXX",
         {7, 0, 0, 1},
         {240, 140, 30},
         u"Drift Night",
         "http://packages.xpr.invalid/buy/DRF7"},
        {"CTY8", "XXXX", {8, 0, 0, 2}, {150, 150, 150}, u"City Cab", "http://packages.xpr.invalid/buy/CTY8"},
    };
    return games;
}

std::array<uint8_t, 3> DemoPromotionFrameColor(int frame)
{
    if (frame == 25)
        return {30, 60, 140};
    if (frame == 26)
        return {50, 50, 50};
    // Light colours that differ from frame to frame.
    return {static_cast<uint8_t>(120 + frame * 37 % 136), static_cast<uint8_t>(120 + frame * 71 % 136),
            static_cast<uint8_t>(120 + frame * 13 % 136)};
}

std::string DemoPromotionRecordName(int game)
{
    return DemoPromotionGames()[static_cast<size_t>(game)].code + "_EN.XPR";
}

bool WriteDemoPromotion(const std::string& folder, std::string& error)
{
    const auto write = [&](const std::string& name, const std::vector<uint8_t>& bytes)
    {
        if (!bytes.empty() && WriteFileBytes(folder + name, bytes))
            return true;
        error = "cannot write " + folder + name;
        return false;
    };
    PromotionIdentity identity;
    identity.languages = {"EN"};
    if (!write("xprdata", WriteXprData(identity)))
        return false;

    PromotionConfig config;
    PromotionPack pack;
    const std::vector<DemoPromotionGame>& games = DemoPromotionGames();
    for (size_t g = 0; g < games.size(); ++g)
    {
        const DemoPromotionGame& game = games[g];
        PromotedGameEntry entry;
        entry.code = game.code;
        entry.demoCode = game.demoCode;
        std::copy(game.priorities, game.priorities + 4, entry.priorities);
        entry.lists[0] = ValueList({{"US", std::to_string(1000 + 250 * g)}});
        entry.lists[1] = ValueList({{"US", std::to_string(3 + g % 3)}});
        entry.lists[5] = ValueList({{"US", std::to_string(g % 4) + ".99 USD"}});
        entry.link = game.link;
        entry.fileName = DemoPromotionRecordName(static_cast<int>(g));
        config.games.push_back(entry);

        PromotionRecord record =
            SimpleRecord(SolidPng(kDemoPromotionCoverWidth, kDemoPromotionCoverHeight, game.cover), game.name,
                         game.name, u"A demo game of the promotion screen.");
        record.images[kPromotionIcon] = PromotionImage::Inline(SolidPng(kIconSide, kIconSide, game.cover));
        for (int s = 0; s < 3; ++s)
        {
            const std::array<uint8_t, 3> shot = {static_cast<uint8_t>(game.cover[0] / (s + 2)),
                                                 static_cast<uint8_t>(game.cover[1] / (s + 2)),
                                                 static_cast<uint8_t>(game.cover[2] / (s + 2))};
            record.images[kPromotionFirstShot + s] =
                PromotionImage::Inline(SolidPng(kShotWidth, kShotHeight, shot));
        }
        pack.entries.push_back({entry.fileName, record, false, 0});
    }
    if (!write("XPRConfig", WriteXprConfig(config)) || !write("textures", WritePromotionPack(pack)))
        return false;

    const DemoPromotionGame& withDemo = games[kDemoPromotionDemoGame];
    DemoData demo;
    demo.groups.push_back(DemoGroup(withDemo.demoCode, SolidPng(kIconSide, kIconSide, withDemo.cover),
                                    {{"EN", {u"Sea Jets Lite", u"Three courses to try for free."}}}));
    if (!write("demodata", WriteDemoData(demo)))
        return false;

    std::vector<std::vector<std::u16string>> texts = SamplePromotionTexts();
    if (!write("xpr_textinfo.bar", WritePromotionTexts(texts)))
        return false;

    PromotionSprite hud;
    PngImage atlas;
    HudSprite(hud, atlas);
    if (!WritePromotionSpriteFiles(folder, "xpr_hud", hud, &atlas))
    {
        error = "cannot write the interface sprite xpr_hud into " + folder;
        return false;
    }
    if (!WritePromotionFonts(folder, FontScript::Latin, kLatinFontGlyphs))
    {
        error = "cannot write the promotion fonts into " + folder;
        return false;
    }
    // The maps of the Japanese and Korean fonts (only those languages read them).
    return write("FontMapping_JP.map", FontMap(0x3041, 83)) &&
           write("FontMapping_KR.map", FontMap(0xAC00, 64));
}

} // namespace tools
