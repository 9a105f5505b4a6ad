#include "DemoFonts.h"

#include "ByteWriter.h"
#include "FaceRaster.h"
#include "ScreenMovieWriter.h"
#include "SwfClipMovie.h"

#include <algorithm>

namespace tools
{

namespace
{
constexpr uint32_t kFirstCode = 32;
constexpr uint32_t kLastCode = 126;
constexpr uint32_t kWhite = 0x00FFFFFF;
} // namespace

const std::vector<std::string>& DemoFontFaces()
{
    static const std::vector<std::string> kFaces = {ScreenMovie().fontName, kClipMovieDeviceFont, "Tahoma",
                                                    "Arial Black"};
    return kFaces;
}

std::string DeviceFontFileName(const std::string& face, bool bold, bool italic)
{
    if (face == "Arial Black")
        return "tahoma_bold_reflected.fnt";
    if (face == "Tahoma")
        return "MicroFLF-Bold.ttf";
    return face + (bold ? "B" : "") + (italic ? "I" : "") + ".ttf";
}

BitmapFont RenderBitmapFont(const FaceRaster& face, int pixelSize)
{
    BitmapFont font;
    const int ascent = face.Ascender(pixelSize);
    const int height = ascent + face.Descender(pixelSize);
    std::vector<GlyphImage> images;
    int width = 1;
    for (uint32_t code = kFirstCode; code <= kLastCode; ++code)
    {
        images.push_back(face.Render(code, pixelSize));
        const GlyphImage& g = images.back();
        width = std::max({width, std::max(0, g.left) + g.width, g.advance});
    }
    font.cellWidth = static_cast<uint32_t>(width);
    font.cellHeight = static_cast<uint32_t>(std::max(1, height));
    font.ascent = static_cast<uint32_t>(std::max(0, ascent));
    font.fontSize = static_cast<uint32_t>(pixelSize);
    font.extraAdvance = 1;
    font.firstCode = kFirstCode;
    for (const GlyphImage& g : images)
    {
        BitmapFontGlyph glyph;
        glyph.pixels.assign(static_cast<size_t>(width) * font.cellHeight, kWhite);
        const int x0 = std::max(0, g.left);
        // The ink columns; a glyph without ink (the space) spans its advance.
        glyph.x0 = static_cast<uint16_t>(g.width > 0 ? x0 : 0);
        glyph.x1 = static_cast<uint16_t>(std::max(0, (g.width > 0 ? x0 + g.width : g.advance) - 1));
        for (int y = 0; y < g.rows; ++y)
            for (int x = 0; x < g.width; ++x)
            {
                const int cy = ascent - g.top + y, cx = x0 + x;
                if (cy < 0 || cy >= static_cast<int>(font.cellHeight) || cx >= width)
                    continue;
                const uint32_t a = g.alpha[static_cast<size_t>(y * g.width + x)];
                glyph.pixels[static_cast<size_t>(cy * width + cx)] = a << 24 | kWhite;
            }
        font.glyphs.push_back(std::move(glyph));
    }
    return font;
}

bool DemoFontFiles(std::vector<DemoFontFile>& out, std::string& error, const std::string& trueType)
{
    out.clear();
    std::vector<uint8_t> bytes = ReadFileBytes(trueType);
    if (bytes.empty())
    {
        error = "cannot read the TrueType font " + trueType + " (Debian package fonts-dejavu-core)";
        return false;
    }
    const FaceRaster face(bytes);
    if (!face.IsOpen())
    {
        error = "cannot open " + trueType + " as a TrueType face";
        return false;
    }
    for (const std::string& name : DemoFontFaces())
    {
        if (name == "Arial Black")
        {
            out.push_back({DeviceFontFileName(name, false, false),
                           WriteBitmapFont(RenderBitmapFont(face, kDemoBitmapFontSize))});
            continue;
        }
        for (bool bold : {false, true})
        {
            const std::string file = DeviceFontFileName(name, bold, false);
            const bool listed =
                std::any_of(out.begin(), out.end(), [&](const DemoFontFile& f) { return f.name == file; });
            if (!listed)
                out.push_back({file, bytes});
        }
    }
    return true;
}

} // namespace tools
