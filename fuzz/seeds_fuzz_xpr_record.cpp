// Writes the seed corpus of fuzz_xpr_record into the folder given as argument:
// records with pictures of every colour type, shared images, long texts, and
// cut, corrupt and lying ones.
#include "PngImageWriter.h"
#include "PromotionPackWriter.h"

#include "SeedCorpus.h"

#include <string>
#include <vector>

namespace
{
std::vector<uint8_t> Png(int colorType, int depth, int width, int height, bool interlaced = false)
{
    tools::PngImage png;
    png.width = width;
    png.height = height;
    png.colorType = colorType;
    png.bitDepth = depth;
    png.interlaced = interlaced;
    const int channels = colorType == 2 ? 3 : colorType == 4 ? 2 : colorType == 6 ? 4 : 1;
    for (int i = 0; i < width * height * channels; ++i)
        png.samples.push_back(static_cast<uint16_t>((i * 37) & ((1 << depth) - 1)));
    if (colorType == 3)
    {
        for (int i = 0; i < (1 << depth); ++i)
            png.palette.push_back({{static_cast<uint8_t>(i * 16), static_cast<uint8_t>(255 - i), 7}});
        png.paletteAlpha = {0, 128};
    }
    return tools::WritePng(png);
}
} // namespace

SeedList MakeSeeds()
{
    tools::PromotionRecord every;
    every.images[0] = tools::PromotionImage::Inline(Png(2, 8, 12, 7));
    every.images[1] = tools::PromotionImage::Inline(Png(6, 8, 4, 4));
    every.images[2] = tools::PromotionImage::Inline(Png(0, 1, 9, 3));
    every.images[3] = tools::PromotionImage::Inline(Png(3, 4, 5, 5, true));
    every.images[4] = tools::PromotionImage::Inline(Png(4, 16, 3, 2));
    every.texts[0].text = u"Name";
    every.texts[1].text = u"N";
    every.texts[2].text = std::u16string(300, u'd');

    tools::PromotionRecord shared = tools::SimpleRecord(Png(2, 16, 6, 6, true));
    shared.images[1] = tools::PromotionImage::SharedWith(0, 0);
    shared.images[2] = tools::PromotionImage::SharedWith(0, 1);
    shared.images[4] = tools::PromotionImage::AtOffset(-3);

    tools::PromotionRecord lying = tools::SimpleRecord(Png(0, 8, 2, 2));
    lying.images[1].lengthOverride = true;
    lying.images[1].length = 12;
    lying.texts[2].lengthOverride = true;
    lying.texts[2].length = 0x7FFFFFFF;

    std::vector<uint8_t> cut = tools::WriteGameRecordFile(every);
    cut.resize(cut.size() / 2);
    std::vector<uint8_t> corrupt = tools::WriteGameRecordFile(every);
    corrupt[40] ^= 0x5A;

    return {
        tools::WriteGameRecordFile(every),
        tools::WriteGameRecordFile(shared),
        tools::WriteGameRecordFile(lying),
        cut,
        corrupt,
        tools::WriteGameRecordFile(tools::SimpleRecord(Png(2, 8, 1, 1))),
    };
}

int main(int argc, char** argv)
{
    return RunSeedWriter(argc, argv, &MakeSeeds);
}
