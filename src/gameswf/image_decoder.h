// Decoders of the compressed images movies hold and load: JPEG (libjpeg, the
// tables of JPEGTables joined to an image without them), PNG (libpng) and GIF
// (giflib, gif_decoder.h).
#pragma once

#include "gameswf/array.h"
#include "gameswf/image.h"
#include "gameswf/tu_string.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace gameswf
{

enum image_format
{
    IMAGE_UNKNOWN,
    IMAGE_JPEG,
    IMAGE_PNG,
    IMAGE_GIF,
};

// Images larger than this many pixels are not decoded.
constexpr uint64_t kMaxDecodedPixels = 4096ull * 4096ull;

// The format the first bytes announce.
image_format sniff_image(const uint8_t* data, size_t size);

// An RGB image of a JPEG stream; null with the reason in *reason when it does
// not decode (or is too large).
std::unique_ptr<image> decode_jpeg(const uint8_t* data, size_t size, tu_string* reason);
// An RGBA image of a PNG file; null with the reason.
std::unique_ptr<image> decode_png(const uint8_t* data, size_t size, tu_string* reason);
// An image of a JPEG, PNG or GIF file as its first bytes say; null with the
// reason (unknown data included).
std::unique_ptr<image> decode_image(const uint8_t* data, size_t size, tu_string* reason);

// One JPEG stream of separately stored tables (JPEGTables, may be empty) and
// image data: the tables' end marker and the image's start marker go, and so
// does the end-and-start pair some writers put at the front of the image data.
array<uint8_t> join_jpeg(const array<uint8_t>& tables, const uint8_t* data, size_t size);

} // namespace gameswf
