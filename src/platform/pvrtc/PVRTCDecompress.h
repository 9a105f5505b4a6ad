// Software decoder of PVRTC1 textures (2 and 4 bits per pixel) into RGBA8888, used
// when the GL driver has no PVRTC extension. A pure function: no state, no logging.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform
{

// Largest width or height accepted (pixels); larger sizes are refused.
constexpr uint32_t kPvrtcMaxSide = 1u << 15;

// Bytes of PVRTC1 data in one level of width x height pixels: one 64-bit word per
// 4 x 4 (4 bpp) or 8 x 4 (2 bpp) pixels, with a grid of at least 2 x 2 words, so
// levels below 8 x 8 (4 bpp) or 16 x 8 (2 bpp) pixels still hold 32 bytes.
// 0 when width or height is not a power of two (0 included) or exceeds kPvrtcMaxSide.
size_t PvrtcDataSize(uint32_t width, uint32_t height, bool twoBpp);

// Decodes level 0 of PVRTC1 data (little-endian words in reflected Morton order)
// into rgba: width x height pixels of 4 bytes R, G, B, A, first row first. A level
// smaller than the minimum word grid is the top-left corner of the grid's picture.
// Reads only the first PvrtcDataSize() bytes of data and never past dataSize.
// Returns the number of data bytes decoded, or 0 when refused: null pointers, a
// size that PvrtcDataSize() rejects, or dataSize below PvrtcDataSize(). A refusal
// zero-fills rgba (transparent black) when rgba is not null and both sides are
// within kPvrtcMaxSide, so a caller that uploads it anyway uploads no garbage.
size_t PVRTCDecompress(const void* data, size_t dataSize, bool twoBpp, uint32_t width, uint32_t height,
                       uint8_t* rgba);

} // namespace platform
