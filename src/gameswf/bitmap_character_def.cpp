/*
 * Reads bitmap tags into decoded pixels or a raw payload and later hands these to the render
 * handler. A reader starts just after the character id and leaves its result in m_image or
 * m_native_data; get_bitmap_info builds the back-end bitmap from whichever is there and keeps it
 * in m_bitmap_info. Reading has to come first, because once m_bitmap_info is set the pixels and
 * payload are no longer looked at. Bad sizes, formats or compressed data are logged and still
 * return true, so one broken image does not count as a broken stream.
 */
#include "gameswf/bitmap_character_def.h"

#include "gameswf/bitmap_info.h"
#include "gameswf/gameswf.h"
#include "gameswf/gif_decoder.h"
#include "gameswf/image_decoder.h"
#include "gameswf/render_handler.h"
#include "gameswf/stream.h"
#include "gameswf/zlib_adapter.h"

namespace gameswf
{

namespace
{
constexpr int kTagDefineBits = 6;
constexpr int kTagJpeg3 = 35;
constexpr int kTagJpeg4 = 90;
constexpr int kTagLossless2 = 36;
constexpr int kFormatColorMapped = 3;
constexpr int kFormatRgb15 = 4;
constexpr int kFormatRgb32 = 5;
constexpr uint64_t kMaxBitmapPixels = 4096ull * 4096ull;
constexpr uint32_t kMaxNativeBytes = 32u << 20; // payload after decompression

// Rounds a row up to a multiple of 4 bytes: 5 becomes 8, and 8 stays 8.
uint64_t padded(uint64_t row_bytes)
{
    return (row_bytes + 3) & ~static_cast<uint64_t>(3);
}

// Undoes premultiplied alpha, rounding to nearest: c 64 with a 128 gives (16320 + 64) / 128 = 128.
// Zero alpha has no colour to recover and would divide by zero. A colour above its alpha is
// malformed and would not fit a byte, so 200 with 100 gives 510 and is clamped to 255.
uint8_t unpremultiply(uint8_t c, uint8_t a)
{
    if (a == 0)
        return 0;
    const unsigned v = (static_cast<unsigned>(c) * 255u + a / 2u) / a;
    return static_cast<uint8_t>(v > 255u ? 255u : v);
}

// Repeats the top bits in the low ones to reach the full range: 31 becomes 255, where a bare shift
// would stop at 248, and 16 becomes 132.
uint8_t expand5(unsigned v)
{
    return static_cast<uint8_t>((v << 3) | (v >> 2));
}
} // namespace

bool bitmap_character_def::read_lossless(stream& in, int tag_type)
{
    const bool alpha = tag_type == kTagLossless2;
    const int format = in.read_u8();
    m_width = in.read_u16();
    m_height = in.read_u16();
    int table_size = 0;
    // The tag stores the entry count less one, so a byte of 255 means 256 entries.
    if (format == kFormatColorMapped)
        table_size = in.read_u8() + 1;
    if (in.failed())
        return false;

    // Widened before multiplying, because two 16-bit sides can overflow a 32-bit int.
    const uint64_t pixels = static_cast<uint64_t>(m_width) * static_cast<uint64_t>(m_height);
    // Stays 0 for an unknown format and for 15-bit pixels in an alpha tag, which the test below
    // refuses. A colour-mapped 5 x 2 image with 4 entries and no alpha needs 4 * 3 + 8 * 2 = 28
    // bytes.
    uint64_t expected = 0;
    const uint64_t entry = alpha ? 4 : 3;
    if (format == kFormatColorMapped)
        expected =
            table_size * entry + padded(static_cast<uint64_t>(m_width)) * static_cast<uint64_t>(m_height);
    else if (format == kFormatRgb15 && !alpha)
        expected = padded(static_cast<uint64_t>(m_width) * 2) * static_cast<uint64_t>(m_height);
    else if (format == kFormatRgb32)
        expected = pixels * 4;
    // Tested before any buffer is allocated. The limit is on the pixel count and not on a side, so
    // 8192 x 2048 passes as well as 4096 x 4096.
    if (expected == 0 || pixels == 0 || pixels > kMaxBitmapPixels)
    {
        log_msg("error: bitmap %d: format %d of %d x %d pixels is not decoded\n", get_id(), format, m_width,
                m_height);
        return true;
    }
    array<uint8_t> raw;
    // The row loops below index this buffer by computed offsets without checking its end, so they
    // depend on it having exactly the expected length.
    if (!zlib_adapter::inflate_exact(in.get_data_at_position(), in.get_remaining(),
                                     static_cast<size_t>(expected), raw))
    {
        log_msg("error: bitmap %d: its pixel data does not inflate to %llu bytes\n", get_id(),
                static_cast<unsigned long long>(expected));
        return true;
    }

    std::unique_ptr<image> im(new image(alpha ? image::RGBA : image::RGB, m_width, m_height));
    const size_t channels = alpha ? 4 : 3;
    if (format == kFormatColorMapped)
    {
        const uint8_t* table = raw.data();
        const uint8_t* indices = table + table_size * entry;
        const size_t pitch = static_cast<size_t>(padded(static_cast<uint64_t>(m_width)));
        for (int y = 0; y < m_height; ++y)
        {
            uint8_t* out = im->row(y);
            for (int x = 0; x < m_width; ++x, out += channels)
            {
                const int index = indices[static_cast<size_t>(y) * pitch + static_cast<size_t>(x)];
                // With fewer than 256 entries an index can point past the table, into the index
                // rows that follow it. Such a pixel becomes black, and fully transparent when
                // there is alpha.
                if (index >= table_size)
                {
                    out[0] = out[1] = out[2] = 0;
                    if (alpha)
                        out[3] = 0;
                    continue;
                }
                const uint8_t* c = table + static_cast<size_t>(index) * entry;
                const uint8_t a = alpha ? c[3] : 255;
                out[0] = alpha ? unpremultiply(c[0], a) : c[0];
                out[1] = alpha ? unpremultiply(c[1], a) : c[1];
                out[2] = alpha ? unpremultiply(c[2], a) : c[2];
                if (alpha)
                    out[3] = a;
            }
        }
    }
    else if (format == kFormatRgb15)
    {
        const size_t pitch = static_cast<size_t>(padded(static_cast<uint64_t>(m_width) * 2));
        for (int y = 0; y < m_height; ++y)
        {
            uint8_t* out = im->row(y);
            const uint8_t* in_row = raw.data() + static_cast<size_t>(y) * pitch;
            for (int x = 0; x < m_width; ++x, out += 3)
            {
                // Big-endian, with five bits each for red, green and blue below an ignored top
                // bit: 0x7C00 gives (255, 0, 0).
                const unsigned v = static_cast<unsigned>(in_row[x * 2] << 8 | in_row[x * 2 + 1]);
                out[0] = expand5((v >> 10) & 0x1F);
                out[1] = expand5((v >> 5) & 0x1F);
                out[2] = expand5(v & 0x1F);
            }
        }
    }
    else
    {
        const uint8_t* p = raw.data();
        for (int y = 0; y < m_height; ++y)
        {
            uint8_t* out = im->row(y);
            for (int x = 0; x < m_width; ++x, p += 4, out += channels)
            {
                // Lossless: reserved, R, G, B. Lossless2: A, then premultiplied R, G, B.
                const uint8_t a = alpha ? p[0] : 255;
                out[0] = alpha ? unpremultiply(p[1], a) : p[1];
                out[1] = alpha ? unpremultiply(p[2], a) : p[2];
                out[2] = alpha ? unpremultiply(p[3], a) : p[3];
                if (alpha)
                    out[3] = a;
            }
        }
    }
    // Reached only with every row filled. The logged failures above leave the tag's width and
    // height in place without an image.
    m_image = std::move(im);
    return true;
}

bitmap_character_def::bitmap_character_def(bitmap_info* info) : character_def(-1), m_source_tag(0)
{
    // get_bitmap_info returns this bitmap directly. A null info leaves the size at 0 and makes
    // that call ask the handler for an empty bitmap.
    m_bitmap_info = info;
    if (info)
    {
        m_width = info->get_width();
        m_height = info->get_height();
    }
}

// Members initialise in the order of their declaration, so both sizes are read from im before
// m_image takes it. Declaring m_image ahead of them would leave im null at that point and make the
// sizes 0.
bitmap_character_def::bitmap_character_def(int id, std::unique_ptr<image> im)
    : character_def(id), m_source_tag(0), m_width(im ? im->m_width : 0), m_height(im ? im->m_height : 0),
      m_image(std::move(im))
{
}

bool bitmap_character_def::read_jpeg(stream& in, int tag_type, const array<uint8_t>& tables)
{
    // Without a size field the image fills the rest of the tag.
    size_t image_size = in.get_remaining();
    if (tag_type == kTagJpeg3 || tag_type == kTagJpeg4)
    {
        // Tested ahead of the reads, so that a cut header counts as a missing image and not as a
        // stream failure.
        if (in.get_remaining() < (tag_type == kTagJpeg4 ? 6u : 4u))
        {
            log_msg("error: bitmap %d: its image data is cut, no image\n", get_id());
            return true;
        }
        image_size = in.read_u32();
        if (tag_type == kTagJpeg4)
            in.read_u16(); // deblocking strength
        if (in.failed())
            return false;
        if (image_size > in.get_remaining())
        {
            log_msg("error: bitmap %d: image data of %zu bytes runs past the tag\n", get_id(), image_size);
            return true;
        }
    }
    const uint8_t* data = in.get_data_at_position();
    tu_string reason;
    std::unique_ptr<image> im;
    // DefineBits is taken as JPEG without looking at its bytes; the other tags are told apart by
    // content.
    const image_format format = tag_type != kTagDefineBits ? sniff_image(data, image_size) : IMAGE_JPEG;
    if (format == IMAGE_PNG)
        im = decode_png(data, image_size, &reason);
    else if (format == IMAGE_GIF)
        im = decode_gif(data, image_size, &reason);
    else
    {
        // Only DefineBits needs the movie's shared tables; the other tags are joined with an empty
        // array.
        const array<uint8_t> joined =
            join_jpeg(tag_type == kTagDefineBits ? tables : array<uint8_t>(), data, image_size);
        im = decode_jpeg(joined.data(), joined.size(), &reason);
    }
    // Moves on by the size of the image data, not by what the decoder used, so the stream stands
    // at the alpha plane if there is one.
    in.skip_bytes(image_size);
    if (!im)
    {
        log_msg("error: bitmap %d: %s, no image\n", get_id(), reason.c_str());
        return !in.failed();
    }
    // The alpha plane is a zlib block of one byte per pixel, in row order without padding. An
    // image that already decoded with its own alpha skips it.
    if ((tag_type == kTagJpeg3 || tag_type == kTagJpeg4) && in.get_remaining() > 0 &&
        im->m_kind == image::RGB)
    {
        array<uint8_t> alpha;
        const size_t count = static_cast<size_t>(im->m_width) * static_cast<size_t>(im->m_height);
        if (zlib_adapter::inflate_exact(in.get_data_at_position(), in.get_remaining(), count, alpha))
        {
            auto rgba = std::make_unique<image>(image::RGBA, im->m_width, im->m_height);
            for (int y = 0; y < im->m_height; ++y)
                for (int x = 0; x < im->m_width; ++x)
                {
                    const uint8_t* c = im->row(y) + x * 3;
                    uint8_t* out = rgba->row(y) + x * 4;
                    out[0] = c[0];
                    out[1] = c[1];
                    out[2] = c[2];
                    out[3] = alpha[static_cast<size_t>(y) * static_cast<size_t>(im->m_width) +
                                   static_cast<size_t>(x)];
                }
            im = std::move(rgba);
        }
        else
            log_msg("error: bitmap %d: its alpha does not inflate to %zu bytes, drawn opaque\n", get_id(),
                    count);
    }
    // The size comes from the decoded image, since these tags carry none; a failed decode leaves
    // it unchanged.
    m_width = im->m_width;
    m_height = im->m_height;
    m_image = std::move(im);
    return !in.failed();
}

bitmap_info* bitmap_character_def::get_bitmap_info()
{
    if (m_bitmap_info)
        return m_bitmap_info.get_ptr();
    render_handler* handler = get_render_handler();
    if (!handler)
        return nullptr;
    if (m_image)
    {
        // The pixel kind picks the call, so that an opaque image is passed on with three channels.
        m_bitmap_info = m_image->m_kind == image::RGBA ? handler->create_bitmap_info_rgba(*m_image)
                                                       : handler->create_bitmap_info_rgb(*m_image);
        m_image.reset();
    }
    else if (!m_native_data.empty())
        m_bitmap_info = handler->create_bitmap_info_native(m_width, m_height, m_native_data);
    else
        m_bitmap_info = handler->create_bitmap_info_empty();
    return m_bitmap_info.get_ptr();
}

bool bitmap_character_def::read_native(stream& in)
{
    m_width = in.read_u16();
    m_height = in.read_u16();
    const bool compressed = in.read_u8() == 1;
    // Length of the payload once decompressed; for an uncompressed payload it is also the byte
    // count in the tag.
    const uint32_t length = in.read_u32();
    if (in.failed())
        return false;
    if (length > kMaxNativeBytes)
    {
        log_msg("error: native image %d: payload of %u bytes is too large\n", get_id(), length);
        return true;
    }
    if (compressed)
    {
        if (!zlib_adapter::inflate_exact(in.get_data_at_position(), in.get_remaining(), length,
                                         m_native_data))
        {
            // Emptied so that get_bitmap_info falls back to an empty bitmap instead of passing on
            // unusable bytes.
            m_native_data.clear();
            log_msg("error: native image %d: payload does not inflate to %u bytes\n", get_id(), length);
        }
        return true;
    }
    // Compared before the resize, so a length beyond the tag allocates nothing.
    if (length > in.get_remaining())
    {
        log_msg("error: native image %d: payload of %u bytes runs past its tag\n", get_id(), length);
        return true;
    }
    m_native_data.resize(length);
    return in.read_bytes(m_native_data.data(), length);
}

} // namespace gameswf
