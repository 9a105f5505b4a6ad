// Writes the seed corpus of fuzz_xpr_textinfo into the folder given as
// argument: complete text libraries (small and with wrapped offsets), libraries
// with bad offsets and counts, and UTF-16 text files.
#include "PromotionFilesWriter.h"
#include "PromotionTextsWriter.h"

#include "SeedCorpus.h"

#include <string>
#include <vector>

SeedList MakeSeeds()
{
    const auto texts = tools::SamplePromotionTexts();
    auto wrapped = texts;
    wrapped[0][0] = std::u16string(30000, u'a');
    wrapped[0][1] = std::u16string(30000, u'b');

    std::vector<std::vector<uint8_t>> blocks;
    for (size_t i = 0; i < texts.size(); ++i)
    {
        blocks.push_back(tools::PromotionTextBlock(texts[i]));
        blocks.push_back(tools::PromotionOffsetsBlock(texts[i], i == 0 ? 0xFFFF : -1));
    }
    std::vector<int32_t> decreasing = {0, 40, 20, 60};

    return {
        tools::WritePromotionTexts(texts),
        tools::WritePromotionTexts(wrapped),
        tools::WriteResLibrary(blocks),
        tools::WriteResLibrary(blocks, decreasing),
        tools::WriteResLibrary({{1, 2, 3}}, {0, 1000}),
        tools::WriteUtf16File(u"Title"),
        {0xFE, 0xFF, 0, 'a'},
        {0xFF},
    };
}

int main(int argc, char** argv)
{
    return RunSeedWriter(argc, argv, &MakeSeeds);
}
