#include "gameswf/gif_decoder.h"

#include "gameswf/image_decoder.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>

namespace gameswf
{

namespace
{
constexpr int kGraphicControlLength = 4; // bytes of a graphic control extension

struct memory_source
{
    const uint8_t* data;
    size_t size;
    size_t position;
};

int read_memory(GifFileType* file, GifByteType* out, int wanted)
{
    memory_source* source = static_cast<memory_source*>(file->UserData);
    if (wanted <= 0)
        return 0;
    const size_t n = std::min(static_cast<size_t>(wanted), source->size - source->position);
    std::memcpy(out, source->data + source->position, n);
    source->position += n;
    return static_cast<int>(n);
}

// Closes the file when the decode ends, however it ends.
struct gif_closer
{
    void operator()(GifFileType* file) const { DGifCloseFile(file, nullptr); }
};
using gif_file = std::unique_ptr<GifFileType, gif_closer>;

tu_string failure(const char* what, int code)
{
    const char* text = GifErrorString(code);
    return tu_string("the GIF data does not decode (") + what + ": " + (text ? text : "unknown error") + ")";
}

// The transparent index of a graphic control extension block (its length byte
// first), -1 for none.
int transparent_index(const GifByteType* block)
{
    GraphicsControlBlock control;
    if (!block || block[0] != kGraphicControlLength ||
        DGifExtensionToGCB(kGraphicControlLength, block + 1, &control) != GIF_OK)
        return NO_TRANSPARENT_COLOR;
    return control.TransparentColor;
}

// Rows of an interlaced frame in the order they are stored: every 8th from 0,
// every 8th from 4, every 4th from 2, every 2nd from 1.
int stored_row(int index, int height)
{
    static const int kStart[4] = {0, 4, 2, 1};
    static const int kStep[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
    {
        const int rows = kStart[pass] < height ? (height - kStart[pass] + kStep[pass] - 1) / kStep[pass] : 0;
        if (index < rows)
            return kStart[pass] + index * kStep[pass];
        index -= rows;
    }
    return height - 1;
}

bool too_large(int width, int height)
{
    return width <= 0 || height <= 0 ||
           static_cast<uint64_t>(width) * static_cast<uint64_t>(height) > kMaxDecodedPixels;
}
} // namespace

std::unique_ptr<image> decode_gif(const uint8_t* data, size_t size, tu_string* reason)
{
    static const char kSignature87[] = "GIF87a", kSignature89[] = "GIF89a";
    constexpr size_t kSignatureLength = 6;
    if (!data || size < kSignatureLength ||
        (std::memcmp(data, kSignature87, kSignatureLength) != 0 &&
         std::memcmp(data, kSignature89, kSignatureLength) != 0))
    {
        *reason = "the GIF data does not decode (not a GIF87a or GIF89a file)";
        return nullptr;
    }
    memory_source source{data, size, 0};
    int error = 0;
    gif_file file(DGifOpen(&source, read_memory, &error));
    if (!file)
    {
        *reason = failure("no screen", error);
        return nullptr;
    }
    int transparent = NO_TRANSPARENT_COLOR;
    for (;;)
    {
        GifRecordType record = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(file.get(), &record) != GIF_OK)
        {
            *reason = failure("record", file->Error);
            return nullptr;
        }
        if (record == TERMINATE_RECORD_TYPE)
        {
            *reason = "the GIF data holds no frame";
            return nullptr;
        }
        if (record == EXTENSION_RECORD_TYPE)
        {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(file.get(), &code, &block) != GIF_OK)
            {
                *reason = failure("extension", file->Error);
                return nullptr;
            }
            if (code == GRAPHICS_EXT_FUNC_CODE)
                transparent = transparent_index(block);
            while (block)
                if (DGifGetExtensionNext(file.get(), &block) != GIF_OK)
                {
                    *reason = failure("extension", file->Error);
                    return nullptr;
                }
            continue;
        }
        if (record != IMAGE_DESC_RECORD_TYPE)
            continue;
        if (DGifGetImageDesc(file.get()) != GIF_OK)
        {
            *reason = failure("frame", file->Error);
            return nullptr;
        }
        break;
    }
    const GifImageDesc& frame = file->Image;
    const ColorMapObject* colours = frame.ColorMap ? frame.ColorMap : file->SColorMap;
    if (!colours || !colours->Colors || colours->ColorCount <= 0)
    {
        *reason = "the GIF frame has no colour table";
        return nullptr;
    }
    // A screen of 0 (some writers) is as large as the frame reaches.
    const int width = file->SWidth > 0 ? file->SWidth : frame.Left + frame.Width;
    const int height = file->SHeight > 0 ? file->SHeight : frame.Top + frame.Height;
    if (too_large(width, height) || too_large(frame.Width, frame.Height))
    {
        *reason = "the GIF image is too large";
        return nullptr;
    }
    auto out = std::make_unique<image>(image::RGBA, width, height);
    std::fill(out->m_data.begin(), out->m_data.end(), 0);
    array<GifPixelType> line(static_cast<size_t>(frame.Width));
    for (int i = 0; i < frame.Height; ++i)
    {
        if (DGifGetLine(file.get(), line.data(), frame.Width) != GIF_OK)
        {
            *reason = failure("pixels", file->Error);
            return nullptr;
        }
        const int y = frame.Top + (frame.Interlace ? stored_row(i, frame.Height) : i);
        if (y < 0 || y >= height)
            continue;
        for (int x = 0; x < frame.Width; ++x)
        {
            const int column = frame.Left + x;
            const int index = line[static_cast<size_t>(x)];
            if (column >= width || index == transparent || index >= colours->ColorCount)
                continue; // off the screen, transparent, or no colour: left clear
            const GifColorType& c = colours->Colors[index];
            uint8_t* texel = out->row(y) + column * 4;
            texel[0] = c.Red;
            texel[1] = c.Green;
            texel[2] = c.Blue;
            texel[3] = 255;
        }
    }
    return out;
}

} // namespace gameswf
