#include "PngImageWriter.h"

#include <png.h>

#include <csetjmp>
#include <cstddef>

namespace tools
{
namespace
{
int Channels(int colorType)
{
    switch (colorType)
    {
    case PNG_COLOR_TYPE_GRAY:
    case PNG_COLOR_TYPE_PALETTE:
        return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        return 2;
    case PNG_COLOR_TYPE_RGB:
        return 3;
    default:
        return 4;
    }
}

// One row packed as PNG stores it: samples of less than 8 bits packed from
// the high bit, 16-bit samples big-endian.
std::vector<uint8_t> PackRow(const PngImage& image, int y)
{
    const size_t values = static_cast<size_t>(image.width) * static_cast<size_t>(Channels(image.colorType));
    const size_t first = static_cast<size_t>(y) * values;
    std::vector<uint8_t> row;
    if (image.bitDepth == 16)
    {
        for (size_t i = 0; i < values; ++i)
        {
            const uint16_t v = first + i < image.samples.size() ? image.samples[first + i] : 0;
            row.push_back(static_cast<uint8_t>(v >> 8));
            row.push_back(static_cast<uint8_t>(v));
        }
        return row;
    }
    row.assign((values * static_cast<size_t>(image.bitDepth) + 7) / 8, 0);
    for (size_t i = 0; i < values; ++i)
    {
        const uint16_t v = first + i < image.samples.size() ? image.samples[first + i] : 0;
        const size_t bit = i * static_cast<size_t>(image.bitDepth);
        const int shift = 8 - image.bitDepth - static_cast<int>(bit % 8);
        row[bit / 8] = static_cast<uint8_t>(row[bit / 8] | ((v & ((1u << image.bitDepth) - 1)) << shift));
    }
    return row;
}

void Append(png_structp png, png_bytep data, size_t length)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void Flush(png_structp) {}

// What Encode writes, prepared outside its frame.
struct EncodeInput
{
    const PngImage* image = nullptr;
    std::vector<png_bytep>* rows = nullptr;
    std::vector<png_color>* palette = nullptr;
    std::vector<uint8_t>* out = nullptr;
};

// libpng jumps back here on an error; nothing with a destructor lives in this
// frame.
bool Encode(png_structp png, png_infop info, const EncodeInput& in)
{
    if (setjmp(png_jmpbuf(png)) != 0)
        return false;
    const PngImage& image = *in.image;
    png_set_write_fn(png, in.out, &Append, &Flush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height),
                 image.bitDepth, image.colorType, image.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!in.palette->empty())
        png_set_PLTE(png, info, in.palette->data(), static_cast<int>(in.palette->size()));
    png_color_16 color = {};
    color.gray = image.transparentGrey;
    color.red = image.transparentRgb[0];
    color.green = image.transparentRgb[1];
    color.blue = image.transparentRgb[2];
    if (!image.paletteAlpha.empty())
        png_set_tRNS(png, info, image.paletteAlpha.data(), static_cast<int>(image.paletteAlpha.size()),
                     nullptr);
    else if (image.hasTransparentColor)
        png_set_tRNS(png, info, nullptr, 0, &color);
    png_write_info(png, info);
    png_write_image(png, in.rows->data());
    png_write_end(png, nullptr);
    return true;
}
} // namespace

std::vector<uint8_t> WritePng(const PngImage& image)
{
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return out;
    png_infop info = png_create_info_struct(png);
    std::vector<std::vector<uint8_t>> rows;
    std::vector<png_bytep> pointers;
    for (int y = 0; y < image.height; ++y)
        rows.push_back(PackRow(image, y));
    for (auto& row : rows)
        pointers.push_back(row.data());
    std::vector<png_color> palette;
    for (const auto& entry : image.palette)
        palette.push_back(png_color{entry[0], entry[1], entry[2]});
    EncodeInput in;
    in.image = &image;
    in.rows = &pointers;
    in.palette = &palette;
    in.out = &out;
    const bool ok = info && Encode(png, info, in);
    png_destroy_write_struct(&png, info ? &info : nullptr);
    if (!ok)
        out.clear();
    return out;
}

PngImage GradientPng(int width, int height, bool alpha)
{
    PngImage image;
    image.width = width;
    image.height = height;
    image.colorType = alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB;
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            image.samples.push_back(static_cast<uint16_t>(x & 0xFF));
            image.samples.push_back(static_cast<uint16_t>(y & 0xFF));
            image.samples.push_back(static_cast<uint16_t>((x + y) & 0xFF));
            if (alpha)
                image.samples.push_back(static_cast<uint16_t>((255 - x) & 0xFF));
        }
    }
    return image;
}

} // namespace tools
