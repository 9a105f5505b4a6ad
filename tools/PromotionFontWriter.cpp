#include "PromotionFontWriter.h"

namespace tools
{
namespace
{
constexpr int kWhite = 255;
constexpr int kOpaque = 255;

int FaceIndex(FontFace face)
{
    return static_cast<int>(face);
}
} // namespace

FontCell FontCellSize(FontFace face)
{
    switch (face)
    {
    case FontFace::Hud:
        return {8, 10};
    case FontFace::Title:
        return {10, 12};
    case FontFace::Info:
        return {6, 8};
    case FontFace::SubTitle:
        break;
    }
    return {9, 11};
}

std::string PromotionFontName(FontFace face, FontScript script)
{
    static const char* const kNames[] = {"font_hud", "font_title", "font_info", "sub_title"};
    const char* suffix = script == FontScript::Japanese ? "_jp" : script == FontScript::Korean ? "_kr" : "";
    return std::string(kNames[FaceIndex(face)]) + suffix;
}

std::array<uint8_t, 3> FontGlyphColor(FontFace face, FontScript script, int glyph)
{
    return {static_cast<uint8_t>(40 + 50 * FaceIndex(face)), static_cast<uint8_t>(glyph & 0xFF),
            static_cast<uint8_t>(60 * static_cast<int>(script) + 40 * (glyph >> 8))};
}

PromotionSprite PromotionFontSprite(FontFace face, int glyphs)
{
    const FontCell cell = FontCellSize(face);
    std::vector<PromotionSpriteModule> modules;
    for (int g = 0; g < glyphs; ++g)
        modules.push_back({0, static_cast<int16_t>(g % kFontAtlasColumns * cell.width),
                           static_cast<int16_t>(g / kFontAtlasColumns * cell.height),
                           static_cast<uint16_t>(cell.width), static_cast<uint16_t>(cell.height)});
    return FramePerModuleSprite(modules);
}

PngImage PromotionFontAtlas(FontFace face, FontScript script, int glyphs)
{
    const FontCell cell = FontCellSize(face);
    PngImage png;
    png.colorType = 6;
    png.width = kFontAtlasColumns * cell.width;
    png.height = (glyphs + kFontAtlasColumns - 1) / kFontAtlasColumns * cell.height;
    png.samples.assign(static_cast<size_t>(png.width) * static_cast<size_t>(png.height) * 4, 0);
    for (int g = 0; g < glyphs; ++g)
    {
        const std::array<uint8_t, 3> color = FontGlyphColor(face, script, g);
        const int left = g % kFontAtlasColumns * cell.width;
        const int top = g / kFontAtlasColumns * cell.height;
        for (int y = 0; y < cell.height - 1; ++y)
            for (int x = 0; x < cell.width - 1; ++x)
            {
                uint16_t* p = &png.samples[(static_cast<size_t>(top + y) * png.width + left + x) * 4];
                const bool white = y < cell.height / 2;
                for (int i = 0; i < 3; ++i)
                    p[i] = white ? kWhite : color[i];
                p[3] = kOpaque;
            }
    }
    return png;
}

bool WritePromotionFont(const std::string& folder, FontFace face, FontScript script, int glyphs,
                        bool withAtlas)
{
    if (glyphs < 1)
        glyphs = 1;
    const std::string name = PromotionFontName(face, script);
    const PromotionSprite sprite = PromotionFontSprite(face, glyphs);
    if (!withAtlas)
        return WritePromotionSpriteFiles(folder, name, sprite, nullptr);
    const PngImage atlas = PromotionFontAtlas(face, script, glyphs);
    return WritePromotionSpriteFiles(folder, name, sprite, &atlas);
}

bool WritePromotionFonts(const std::string& folder, FontScript script, int glyphs, bool withAtlas)
{
    for (FontFace face : {FontFace::Hud, FontFace::Title, FontFace::Info, FontFace::SubTitle})
        if (!WritePromotionFont(folder, face, script, glyphs, withAtlas))
            return false;
    return true;
}

} // namespace tools
