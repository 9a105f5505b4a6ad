// Writes the seed corpus of fuzz_bitmap_font into the folder given as
// argument: fonts with runs and literal packets, a missing glyph and large
// cells, and one cut inside its offset table.
#include "BitmapFontWriter.h"

#include "SeedCorpus.h"

#include <vector>

SeedList MakeSeeds()
{
    tools::BitmapFont small;
    small.cellWidth = 4;
    small.cellHeight = 3;
    small.firstCode = 'A';
    tools::BitmapFontGlyph a;
    a.x0 = 1;
    a.x1 = 2;
    a.pixels = {7, 7, 7, 7, 7, 7, 1, 2, 3, 4, 5, 0xFF00FF00u};
    tools::BitmapFontGlyph missing;
    missing.present = false;
    small.glyphs = {a, missing, a};
    tools::BitmapFont large;
    large.cellWidth = 20;
    large.cellHeight = 24;
    large.firstCode = '0';
    tools::BitmapFontGlyph digit;
    digit.x1 = 19;
    digit.pixels.assign(20 * 24, 0x80FFFFFFu);
    large.glyphs = {digit, digit};
    const std::vector<uint8_t> first = tools::WriteBitmapFont(small);
    std::vector<uint8_t> cut(first.begin(), first.begin() + 44);
    return {first, tools::WriteBitmapFont(large), cut};
}

int main(int argc, char** argv)
{
    return RunSeedWriter(argc, argv, &MakeSeeds);
}
