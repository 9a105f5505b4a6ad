#include "TgaWriter.h"

#include "ByteWriter.h"

namespace tools
{

std::vector<uint8_t> WriteTga(const TgaPicture& p)
{
    ByteWriter w;
    w.U8(p.idLength);
    w.U8(p.colourMapType);
    w.U8(p.imageType);
    w.U16(0); // colour-map first index
    w.U16(0); // colour-map length
    w.U8(0);  // colour-map entry size
    w.U16(0); // x origin
    w.U16(0); // y origin
    w.U16(p.width);
    w.U16(p.height);
    w.U8(p.bitsPerPixel);
    w.U8(p.descriptor);
    w.Bytes(p.pixels);
    return w.Take();
}

TgaPicture TgaFromRgba(uint16_t width, uint16_t height, const std::vector<uint8_t>& rgba,
                       uint8_t bitsPerPixel)
{
    TgaPicture p;
    p.width = width;
    p.height = height;
    p.bitsPerPixel = bitsPerPixel;
    const bool alpha = bitsPerPixel == 32;
    p.descriptor = alpha ? 8 : 0;
    for (size_t i = 0; i + 3 < rgba.size(); i += 4)
    {
        p.pixels.push_back(rgba[i + 2]);
        p.pixels.push_back(rgba[i + 1]);
        p.pixels.push_back(rgba[i]);
        if (alpha)
            p.pixels.push_back(rgba[i + 3]);
    }
    return p;
}

} // namespace tools
