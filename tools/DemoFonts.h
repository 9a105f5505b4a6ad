// The font files of the demo data: for every device font the demo movies name,
// the file the game looks it up by in the asset folder, made from one TrueType
// face of Debian's fonts-dejavu-core (copied under the TrueType names, and
// rendered into the ".fnt" bitmap font).
#pragma once

#include "BitmapFontWriter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tools
{

class FaceRaster;

constexpr const char* kDemoTrueTypeFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
// The face of the game's own sprite font (fixed-width glyph cells).
constexpr const char* kDemoMonospacedFont = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf";
constexpr int kDemoBitmapFontSize = 20; // pixels of the ".fnt" glyphs

struct DemoFontFile
{
    std::string name; // in the asset folder
    std::vector<uint8_t> bytes;
};

// The device fonts of the demo movies: ScreenMovie's, the player's own for a
// field without a font (SwfClipMovie's fields), and the game's two named faces.
const std::vector<std::string>& DemoFontFaces();
// The file the game reads for a device font: "tahoma_bold_reflected.fnt" for
// "Arial Black", "MicroFLF-Bold.ttf" for "Tahoma" (bold and italic ignored
// for both), else the face + "B" when bold + "I" when italic + ".ttf".
std::string DeviceFontFileName(const std::string& face, bool bold, bool italic);
// Every file for DemoFontFaces (the TrueType faces plain and bold); false, with
// the cause in error, when the TrueType font cannot be read or opened.
bool DemoFontFiles(std::vector<DemoFontFile>& out, std::string& error,
                   const std::string& trueType = kDemoTrueTypeFont);
// Codes 32..126 of the face at a pixel size as a bitmap font: white glyphs
// whose alpha is the coverage, every cell as wide as the widest glyph.
BitmapFont RenderBitmapFont(const FaceRaster& face, int pixelSize);

} // namespace tools
