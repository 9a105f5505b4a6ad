// A PVRTC1 decoder for the tests, written pixel by pixel straight from the
// format's definition (no block runs, no tables): slow, but the shape of its
// code shares nothing with the library's decoder, so the two check each other.
#pragma once

#include <cstdint>
#include <vector>

namespace pvrtctest
{

// Decodes a level of width x height pixels (powers of two, data as
// PvrtcDataSize() gives it) into RGBA8888, first row first.
std::vector<uint8_t> ReferenceDecode(const std::vector<uint8_t>& data, bool twoBpp, uint32_t width,
                                     uint32_t height);

} // namespace pvrtctest
