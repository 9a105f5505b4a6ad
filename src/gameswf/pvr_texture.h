// Checks of the game's native image payload: the "BTEX" wrapper around a PVR
// version 2 texture, with every level size computed in 64 bits.
#pragma once

#include <cstddef>
#include <cstdint>

namespace gameswf
{

struct pvr_texture
{
    uint32_t m_width = 0, m_height = 0; // pixels
    uint32_t m_mipmap_count = 0;        // levels after the first
    uint32_t m_pixel_type = 0;          // low byte of the format flags (PVR v2 numbering)
    uint32_t m_bits_per_pixel = 0;
    uint32_t m_data_size = 0;          // bytes of all levels
    const uint8_t* m_levels = nullptr; // into the checked payload, largest level first

    // Bytes of level n (0 the largest): max(w, 1) x max(h, 1) x bpp / 8.
    uint64_t level_size(uint32_t level) const;
};

constexpr uint32_t kPvrHeaderSize = 52;
constexpr uint32_t kPvrMaxSide = 4096; // pixels; larger textures are refused

// True for the uncompressed pixel types the back end uploads.
bool is_supported_pvr_pixel_type(uint32_t type);
// Bits per pixel of a supported type (0 for any other): a texture whose header
// gives other bits would make the upload read past its levels.
uint32_t pvr_pixel_type_bits(uint32_t type);
// Reads and checks a PVR v2 texture: header size 52, "PVR!", the rest exactly
// 52 + data size bytes, a supported pixel type with its own bits per pixel,
// sides 1..4096, at most as many levels as halvings, and every level inside
// the data.
bool read_pvr_texture(const uint8_t* data, size_t size, pvr_texture& out);
// The payload of tag 200: "BTEX", "pvr" and a zero byte, then the texture.
bool read_native_texture(const uint8_t* data, size_t size, pvr_texture& out);

} // namespace gameswf
