// GIF decoding (giflib) for the images movies hold (DefineBitsJPEG2/3 data that
// is a GIF) and load: the first frame of the file on its logical screen.
#pragma once

#include "gameswf/image.h"
#include "gameswf/tu_string.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace gameswf
{

// An RGBA image of the first frame of a GIF87a or GIF89a file, the size of
// the file's logical screen: the frame at its position, its transparent colour
// (graphic control extension) and the screen outside the frame at alpha 0.
// Interlaced frames come out in row order. Null with the reason in *reason when
// the data is cut or corrupt, has no frame or no colour table, or is larger
// than kMaxDecodedPixels.
std::unique_ptr<image> decode_gif(const uint8_t* data, size_t size, tu_string* reason);

} // namespace gameswf
