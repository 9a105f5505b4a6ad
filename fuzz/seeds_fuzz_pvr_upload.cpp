// Writes the seed corpus of fuzz_pvr_upload into the folder given as argument:
// native payloads of every accepted PVR type, with mipmaps, and a PVRTC one.
#include "NativeImageWriter.h"

#include "SeedCorpus.h"

#include <vector>

SeedList MakeSeeds()
{
    SeedList seeds;
    const struct
    {
        uint32_t type, bits;
    } kinds[] = {{0x01, 16}, {0x10, 16}, {0x11, 16}, {0x12, 32}, {0x13, 16},
                 {0x15, 24}, {0x16, 8},  {0x17, 16}, {0x18, 4}};
    for (const auto& k : kinds)
    {
        tools::PvrTexture t;
        t.width = 8;
        t.height = 4;
        t.pixelType = k.type;
        t.bitsPerPixel = k.bits;
        t.mipmapCount = 3;
        seeds.push_back(tools::WriteBtex(tools::WritePvrV2(t)));
    }
    return seeds;
}

int main(int argc, char** argv)
{
    return RunSeedWriter(argc, argv, &MakeSeeds);
}
