// Writes the seed corpus of fuzz_tga into the folder given as argument: 32- and
// 24-bit pictures, a top-left origin, a cut one and a run-length coded header.
#include "TgaWriter.h"

#include "SeedCorpus.h"

#include <vector>

SeedList MakeSeeds()
{
    std::vector<uint8_t> rgba;
    for (int i = 0; i < 3 * 2 * 4; ++i)
        rgba.push_back(static_cast<uint8_t>(i * 29 + 7));
    const std::vector<uint8_t> p32 = tools::WriteTga(tools::TgaFromRgba(3, 2, rgba, 32));
    tools::TgaPicture top = tools::TgaFromRgba(3, 2, rgba, 24);
    top.descriptor = 0x20;
    tools::TgaPicture rle = tools::TgaFromRgba(3, 2, rgba, 32);
    rle.imageType = 10;
    std::vector<uint8_t> cut(p32.begin(), p32.begin() + static_cast<long>(p32.size() - 5));
    return {p32, tools::WriteTga(top), tools::WriteTga(rle), cut};
}

int main(int argc, char** argv)
{
    return RunSeedWriter(argc, argv, &MakeSeeds);
}
