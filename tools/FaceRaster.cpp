#include "FaceRaster.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

namespace tools
{

FaceRaster::FaceRaster(std::vector<uint8_t> fontFile) : m_file(std::move(fontFile))
{
    if (m_file.empty() || FT_Init_FreeType(&m_library) != 0)
    {
        m_library = nullptr;
        return;
    }
    if (FT_New_Memory_Face(m_library, m_file.data(), static_cast<FT_Long>(m_file.size()), 0, &m_face) != 0)
        m_face = nullptr;
}

FaceRaster::~FaceRaster()
{
    if (m_face)
        FT_Done_Face(m_face);
    if (m_library)
        FT_Done_FreeType(m_library);
}

GlyphImage FaceRaster::Render(uint32_t code, int pixelSize) const
{
    GlyphImage g;
    if (!m_face || pixelSize <= 0 || FT_Get_Char_Index(m_face, code) == 0)
        return g;
    if (FT_Set_Pixel_Sizes(m_face, 0, static_cast<FT_UInt>(pixelSize)) != 0 ||
        FT_Load_Char(m_face, code, FT_LOAD_RENDER) != 0)
        return g;
    const FT_GlyphSlot slot = m_face->glyph;
    const FT_Bitmap& b = slot->bitmap;
    g.width = static_cast<int>(b.width);
    g.rows = static_cast<int>(b.rows);
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.advance = static_cast<int>(slot->advance.x / 64);
    g.alpha.resize(static_cast<size_t>(g.width) * static_cast<size_t>(g.rows));
    const int pitch = b.pitch < 0 ? -b.pitch : b.pitch;
    for (int y = 0; y < g.rows && b.buffer; ++y)
        std::copy_n(b.buffer + static_cast<size_t>(y) * static_cast<size_t>(pitch), g.width,
                    g.alpha.begin() + static_cast<std::ptrdiff_t>(y) * g.width);
    return g;
}

int FaceRaster::Ascender(int pixelSize) const
{
    if (!m_face || FT_Set_Pixel_Sizes(m_face, 0, static_cast<FT_UInt>(pixelSize)) != 0)
        return 0;
    return static_cast<int>(m_face->size->metrics.ascender / 64);
}

int FaceRaster::Descender(int pixelSize) const
{
    if (!m_face || FT_Set_Pixel_Sizes(m_face, 0, static_cast<FT_UInt>(pixelSize)) != 0)
        return 0;
    return static_cast<int>(-m_face->size->metrics.descender / 64);
}

int FaceRaster::TextWidth(const std::string& text, int pixelSize) const
{
    int width = 0;
    for (unsigned char c : text)
        width += Render(c, pixelSize).advance;
    return width;
}

void FaceRaster::DrawText(std::vector<uint8_t>& rgba, int w, int h, int x, int baseline, int pixelSize,
                          const std::string& text, uint32_t argb) const
{
    const int colour[3] = {static_cast<int>((argb >> 16) & 0xFF), static_cast<int>((argb >> 8) & 0xFF),
                           static_cast<int>(argb & 0xFF)};
    const int opacity = static_cast<int>(argb >> 24);
    int pen = x;
    for (unsigned char c : text)
    {
        const GlyphImage g = Render(c, pixelSize);
        for (int gy = 0; gy < g.rows; ++gy)
            for (int gx = 0; gx < g.width; ++gx)
            {
                const int px = pen + g.left + gx, py = baseline - g.top + gy;
                if (px < 0 || py < 0 || px >= w || py >= h)
                    continue;
                const int a = g.alpha[static_cast<size_t>(gy * g.width + gx)] * opacity / 255;
                uint8_t* p =
                    &rgba[(static_cast<size_t>(py) * static_cast<size_t>(w) + static_cast<size_t>(px)) * 4];
                for (int k = 0; k < 3; ++k)
                    p[k] = static_cast<uint8_t>((colour[k] * a + p[k] * (255 - a)) / 255);
                p[3] = static_cast<uint8_t>(std::max<int>(p[3], a));
            }
        pen += g.advance;
    }
}

} // namespace tools
