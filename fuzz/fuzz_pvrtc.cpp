// libFuzzer target of the PVRTC decoder: the first byte picks the mode and the
// log2 sizes, the rest is the data, of any length. The output buffer is exactly
// width x height x 4 bytes and the data is exactly what is left, so a read or
// write past either is caught by AddressSanitizer.
#include "platform/pvrtc/PVRTCDecompress.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    if (size < 2)
        return 0;
    const bool twoBpp = (bytes[0] & 0x80) != 0;
    // Sides of 1 to 128 pixels keep the runs fast.
    const uint32_t width = 1u << (bytes[0] & 0x07);
    const uint32_t height = 1u << ((bytes[0] >> 3) & 0x07);
    // Odd sizes now and then, which must be refused.
    const uint32_t w = (bytes[0] & 0x40) && (bytes[1] & 1) ? width + 1 : width;
    const std::vector<uint8_t> data(bytes + 2, bytes + size);
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * height * 4);
    const size_t used = platform::PVRTCDecompress(data.empty() ? nullptr : data.data(), data.size(), twoBpp,
                                                  w, height, rgba.data());
    if (used > data.size())
        std::abort();
    if (used != 0 && used != platform::PvrtcDataSize(w, height, twoBpp))
        std::abort();
    return 0;
}
