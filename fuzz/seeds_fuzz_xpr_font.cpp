// Writes the seed corpus of fuzz_xpr_font into the folder given as argument:
// the fixture fonts (Latin, Japanese and Korean sizes) with texts of words,
// line feeds, ideographs with their comma and full stop, a Latin run without
// spaces, characters without glyphs, and fonts that loading refuses.
#include "ByteWriter.h"
#include "PromotionFontWriter.h"

#include "SeedCorpus.h"

#include <string>

namespace
{
std::vector<uint8_t> Seed(uint8_t language, uint8_t width, const std::u16string& text,
                          const tools::PromotionSprite& font)
{
    tools::ByteWriter w;
    w.U8(language);
    w.U8(width);
    w.U16(static_cast<uint16_t>(text.size()));
    for (char16_t c : text)
        w.U16(static_cast<uint16_t>(c));
    w.Bytes(tools::WritePromotionSprite(font));
    return w.Take();
}
} // namespace

SeedList MakeSeeds()
{
    const tools::PromotionSprite latin =
        tools::PromotionFontSprite(tools::FontFace::Hud, tools::kLatinFontGlyphs);
    const tools::PromotionSprite japanese = tools::PromotionFontSprite(tools::FontFace::Title, 1181);
    const tools::PromotionSprite korean = tools::PromotionFontSprite(tools::FontFace::Info, 40);
    tools::PromotionSprite nested = tools::PromotionFontSprite(tools::FontFace::Hud, 60);
    nested.frameModules[31] = {1, 0, 0, 0x10};
    return {
        Seed(0, 60, u"Race the best cars\non every track, caf\u00e9 \u2122 \u2603", latin),
        Seed(0, 40, u"abcdefghijklmnopqrstuvwxyz abc", latin),
        Seed(1, 42, u"\u3042\u3044\u3046\u3048\u3002\u304a\u3001\u304b abcdefghij\n\u30ab", japanese),
        Seed(1, 5, u"abcdefghijklmnop", japanese),
        Seed(2, 30, u"A \uac00\ub098 ?", korean),
        Seed(0, 50, u"A B C", tools::PromotionFontSprite(tools::FontFace::Hud, 32)),
        Seed(0, 50, u"A B C", nested),
    };
}

int main(int argc, char** argv)
{
    return RunSeedWriter(argc, argv, &MakeSeeds);
}
