#include "gameswf/image_decoder.h"

#include "gameswf/gif_decoder.h"

#include <csetjmp>
#include <cstdio> // jpeglib.h needs FILE
#include <cstring>

#include <jpeglib.h>
#include <png.h>

namespace gameswf
{

namespace
{
constexpr uint8_t kMarker = 0xFF;
constexpr uint8_t kStartOfImage = 0xD8;
constexpr uint8_t kEndOfImage = 0xD9;

bool starts_with(const uint8_t* data, size_t size, const uint8_t* prefix, size_t n)
{
    return size >= n && std::memcmp(data, prefix, n) == 0;
}

struct jpeg_failure
{
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void on_jpeg_error(j_common_ptr info)
{
    jpeg_failure* failure = reinterpret_cast<jpeg_failure*>(info->err);
    (*info->err->format_message)(info, failure->message);
    std::longjmp(failure->jump, 1);
}

void on_jpeg_message(j_common_ptr, int) {} // warnings are not fatal and not logged

// Decodes into pixels (RGB rows of width * 3 bytes); no object with a
// destructor lives here, so the error jump leaves nothing behind.
bool run_jpeg(const uint8_t* data, size_t size, array<uint8_t>* pixels, int* width, int* height,
              char* message)
{
    jpeg_decompress_struct info;
    jpeg_failure failure;
    info.err = jpeg_std_error(&failure.manager);
    failure.manager.error_exit = on_jpeg_error;
    failure.manager.emit_message = on_jpeg_message;
    failure.message[0] = 0;
    if (setjmp(failure.jump))
    {
        std::strncpy(message, failure.message, JMSG_LENGTH_MAX);
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK)
    {
        std::strncpy(message, "no image in the stream", JMSG_LENGTH_MAX);
        jpeg_destroy_decompress(&info);
        return false;
    }
    info.out_color_space = JCS_RGB;
    const uint64_t count = static_cast<uint64_t>(info.image_width) * info.image_height;
    if (count == 0 || count > kMaxDecodedPixels)
    {
        std::snprintf(message, JMSG_LENGTH_MAX, "%u x %u pixels is too large", info.image_width,
                      info.image_height);
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_start_decompress(&info);
    *width = static_cast<int>(info.output_width);
    *height = static_cast<int>(info.output_height);
    pixels->resize(static_cast<size_t>(*width) * static_cast<size_t>(*height) * 3);
    while (info.output_scanline < info.output_height)
    {
        JSAMPROW row =
            pixels->data() + static_cast<size_t>(info.output_scanline) * static_cast<size_t>(*width) * 3;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}
} // namespace

image_format sniff_image(const uint8_t* data, size_t size)
{
    static const uint8_t png[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    static const uint8_t gif[] = {'G', 'I', 'F', '8'};
    static const uint8_t jpeg[] = {kMarker, kStartOfImage};
    static const uint8_t swapped[] = {kMarker, kEndOfImage, kMarker, kStartOfImage};
    if (starts_with(data, size, png, sizeof(png)))
        return IMAGE_PNG;
    if (starts_with(data, size, gif, sizeof(gif)))
        return IMAGE_GIF;
    if (starts_with(data, size, jpeg, sizeof(jpeg)) || starts_with(data, size, swapped, sizeof(swapped)))
        return IMAGE_JPEG;
    return IMAGE_UNKNOWN;
}

std::unique_ptr<image> decode_jpeg(const uint8_t* data, size_t size, tu_string* reason)
{
    array<uint8_t> pixels;
    int width = 0, height = 0;
    char message[JMSG_LENGTH_MAX] = {0};
    if (!data || size == 0 || !run_jpeg(data, size, &pixels, &width, &height, message))
    {
        *reason = tu_string("the JPEG data does not decode (") + message + ")";
        return nullptr;
    }
    auto im = std::make_unique<image>(image::RGB, width, height);
    for (int y = 0; y < height; ++y)
        std::memcpy(im->row(y), pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width) * 3,
                    static_cast<size_t>(width) * 3);
    return im;
}

std::unique_ptr<image> decode_png(const uint8_t* data, size_t size, tu_string* reason)
{
    png_image png;
    std::memset(&png, 0, sizeof(png));
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, data, size))
    {
        *reason = tu_string("the PNG data does not decode (") + png.message + ")";
        return nullptr;
    }
    const uint64_t count = static_cast<uint64_t>(png.width) * png.height;
    if (count == 0 || count > kMaxDecodedPixels)
    {
        png_image_free(&png);
        *reason = "the PNG image is too large";
        return nullptr;
    }
    png.format = PNG_FORMAT_RGBA;
    auto im = std::make_unique<image>(image::RGBA, static_cast<int>(png.width), static_cast<int>(png.height));
    if (!png_image_finish_read(&png, nullptr, im->m_data.data(), im->m_pitch, nullptr))
    {
        *reason = tu_string("the PNG data does not decode (") + png.message + ")";
        png_image_free(&png);
        return nullptr;
    }
    return im;
}

std::unique_ptr<image> decode_image(const uint8_t* data, size_t size, tu_string* reason)
{
    switch (sniff_image(data, size))
    {
    case IMAGE_JPEG:
    {
        const array<uint8_t> stream = join_jpeg(array<uint8_t>(), data, size);
        return decode_jpeg(stream.data(), stream.size(), reason);
    }
    case IMAGE_PNG:
        return decode_png(data, size, reason);
    case IMAGE_GIF:
        return decode_gif(data, size, reason);
    default:
        *reason = "it is neither a movie nor an image the player reads";
        return nullptr;
    }
}

array<uint8_t> join_jpeg(const array<uint8_t>& tables, const uint8_t* data, size_t size)
{
    array<uint8_t> out;
    size_t tables_size = tables.size();
    if (tables_size >= 2 && tables[tables_size - 2] == kMarker && tables[tables_size - 1] == kEndOfImage)
        tables_size -= 2;
    if (tables_size > 2)
        out.assign(tables.begin(), tables.begin() + static_cast<std::ptrdiff_t>(tables_size));
    static const uint8_t swapped[] = {kMarker, kEndOfImage, kMarker, kStartOfImage};
    if (starts_with(data, size, swapped, sizeof(swapped)))
    {
        // The pair goes; its start marker stays when the image has none of its own.
        const bool own_start = size >= 6 && data[4] == kMarker && data[5] == kStartOfImage;
        data += own_start ? 4 : 2;
        size -= own_start ? 4 : 2;
    }
    if (!out.empty() && size >= 2 && data[0] == kMarker && data[1] == kStartOfImage)
    {
        data += 2;
        size -= 2;
    }
    out.insert(out.end(), data, data + size);
    // An end-and-start pair between the tables and the image (JPEG2 files of
    // some writers) is dropped, once.
    for (size_t i = 2; i + 4 <= out.size(); ++i)
        if (out[i] == kMarker && out[i + 1] == kEndOfImage && out[i + 2] == kMarker &&
            out[i + 3] == kStartOfImage)
        {
            out.erase(out.begin() + static_cast<std::ptrdiff_t>(i),
                      out.begin() + static_cast<std::ptrdiff_t>(i + 4));
            break;
        }
    return out;
}

} // namespace gameswf
