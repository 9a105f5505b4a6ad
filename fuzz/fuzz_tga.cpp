// libFuzzer target of the TGA reader behind LibEffects::LoadTGA: the input is
// one TGA file, read from memory. A picture that is taken must hold exactly
// width x height pixels of its depth; every read stays inside the input and a
// huge header is refused before anything is allocated.
#include "Lib3D/TextureImage.h"
#include "Lib3D/TgaCodec.h"
#include "game/MemoryFile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    MemoryFile file(bytes, size);
    TextureImage image;
    if (TgaCodec::Read(file, image))
    {
        const size_t expected = static_cast<size_t>(image.width) * image.height * (image.bpp / 8);
        if (image.imageData.size() != expected || expected > size || image.width > TgaCodec::kMaxSide ||
            image.height > TgaCodec::kMaxSide)
            std::abort();
    }
    else if (!image.imageData.empty() || image.width != 0)
    {
        std::abort(); // a refused picture leaves nothing behind
    }
    return 0;
}
