// Glyph images of a TrueType face rendered with FreeType, for the demo data's
// bitmap font and its pictures of text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct FT_LibraryRec_;
struct FT_FaceRec_;

namespace tools
{

// One rendered glyph: 8-bit coverage rows from the top.
struct GlyphImage
{
    int width = 0, rows = 0;
    int left = 0;    // pixels from the pen to the first column
    int top = 0;     // pixels from the baseline up to the first row
    int advance = 0; // pixels the pen moves on
    std::vector<uint8_t> alpha;
};

class FaceRaster
{
public:
    // The face read from a font file's bytes (kept for the face's lifetime).
    explicit FaceRaster(std::vector<uint8_t> fontFile);
    ~FaceRaster();
    FaceRaster(const FaceRaster&) = delete;
    FaceRaster& operator=(const FaceRaster&) = delete;

    // False when FreeType could not open the bytes as a face.
    bool IsOpen() const { return m_face != nullptr; }
    // The glyph of code at a pixel size; empty (and no advance) when the face
    // has none or is not open.
    GlyphImage Render(uint32_t code, int pixelSize) const;
    // Ascender and descender (positive, below the baseline) at a pixel size.
    int Ascender(int pixelSize) const;
    int Descender(int pixelSize) const;
    // Width of the text (ASCII) at a pixel size.
    int TextWidth(const std::string& text, int pixelSize) const;
    // Blends the text (ASCII) in colour (0xAARRGGBB) into w x h RGBA pixels
    // (rows from the top), the pen starting at (x, baseline).
    void DrawText(std::vector<uint8_t>& rgba, int w, int h, int x, int baseline, int pixelSize,
                  const std::string& text, uint32_t argb) const;

private:
    std::vector<uint8_t> m_file;
    FT_LibraryRec_* m_library = nullptr;
    FT_FaceRec_* m_face = nullptr;
};

} // namespace tools
