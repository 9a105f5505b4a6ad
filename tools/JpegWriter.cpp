#include "JpegWriter.h"

#include <cstdio> // jpeglib.h needs FILE
#include <cstdlib>

#include <jpeglib.h>

namespace tools
{

namespace
{
// Compresses into out; with tables false the tables are left out (an
// abbreviated image), with image false only the tables are written.
void Compress(const JpegImage& image, bool tables, bool picture, std::vector<uint8_t>* out)
{
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(image.width);
    info.image_height = static_cast<JDIMENSION>(image.height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, image.quality, TRUE);
    if (!picture)
        jpeg_write_tables(&info);
    else
    {
        if (!tables)
            jpeg_suppress_tables(&info, TRUE);
        jpeg_start_compress(&info, tables ? TRUE : FALSE);
        while (info.next_scanline < info.image_height)
        {
            JSAMPROW row = const_cast<JSAMPROW>(image.rgb.data() + static_cast<size_t>(info.next_scanline) *
                                                                       static_cast<size_t>(image.width) * 3);
            jpeg_write_scanlines(&info, &row, 1);
        }
        jpeg_finish_compress(&info);
    }
    out->assign(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
}
} // namespace

std::vector<uint8_t> WriteJpeg(const JpegImage& image)
{
    std::vector<uint8_t> out;
    Compress(image, true, true, &out);
    return out;
}

JpegParts WriteJpegParts(const JpegImage& image)
{
    JpegParts parts;
    Compress(image, true, false, &parts.tables);
    Compress(image, false, true, &parts.image);
    return parts;
}

JpegImage SolidJpeg(int width, int height, uint8_t r, uint8_t g, uint8_t b)
{
    JpegImage image;
    image.width = width;
    image.height = height;
    image.rgb.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    for (size_t i = 0; i < image.rgb.size(); i += 3)
    {
        image.rgb[i] = r;
        image.rgb[i + 1] = g;
        image.rgb[i + 2] = b;
    }
    return image;
}

} // namespace tools
