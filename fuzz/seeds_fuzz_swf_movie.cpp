// Writes the seed corpus of fuzz_swf_movie into the folder given as argument:
// movies with every tag kind the loader reads, plain and compressed.
#include "Avm1Assembler.h"
#include "ByteWriter.h"
#include "GifWriter.h"
#include "NativeImageWriter.h"
#include "SwfWriter.h"

#include "SeedCorpus.h"

#include <cstdio>
#include <string>
#include <vector>

namespace
{
using namespace tools;

SwfWriter Movie()
{
    SwfWriter w(8, {0, 9600, 0, 6400}, 30.f);
    w.Tag(kSwfSetBackgroundColor, SetBackgroundColorTag({0, 0, 0, 255}));
    w.Tag(kSwfDefineBitsLossless2, DefineBitsLosslessTag(1, 2, 5, 2, 2, std::vector<SwfRgba>(4)));
    w.Tag(kSwfDefineBitsLossless, DefineBitsLosslessTag(2, 1, 3, 3, 1, std::vector<SwfRgba>(3)));
    w.Tag(kSwfDefineBitsJpeg2, DefineBitsJpegTag(3, {0xFF, 0xD8, 0xFF, 0xD9}));
    w.Tag(kSwfDefineBitsJpeg2, DefineBitsJpegTag(60, WriteGif(CheckerGif(4, 3))));
    PvrTexture t;
    t.width = t.height = 4;
    t.mipmapCount = 2;
    w.Tag(kSwfNativeImage, NativeImageTag(4, 4, 4, WriteBtex(WritePvrV2(t)), true));
    SwfShapeBuilder s;
    SwfFillStyle gradient;
    gradient.type = 0x12;
    gradient.stops = {{0, {255, 0, 0, 255}}, {255, {0, 0, 255, 255}}};
    SwfFillStyle bitmap;
    bitmap.type = 0x40;
    bitmap.bitmapId = 1;
    s.fills = {SwfFillStyle{}, gradient, bitmap};
    s.lines = {SwfLineStyle{}};
    s.Rectangle({0, 400, 0, 400}, 1);
    s.MoveTo(100, 100);
    s.SetStyles(2, 3, 1);
    s.CurveTo(300, 0, 300, 300);
    s.LineTo(100, 100);
    s.NewStyles({SwfFillStyle{}}, {});
    s.Rectangle({500, 600, 500, 600}, 1);
    w.Tag(kSwfDefineShape4, s.DefineShape(5, 4));
    w.Tag(kSwfDefineShape2, s.DefineShape(6, 2));
    SwfFont f;
    f.version = 3;
    f.id = 7;
    f.name = "Tahoma";
    f.hasLayout = true;
    SwfFontGlyph g;
    g.code = 'A';
    g.shape.Rectangle({0, 10, 0, 10}, 1);
    f.glyphs = {g};
    f.kerning = {{'A', 'A', 3}};
    w.Tag(kSwfDefineFont3, DefineFontTag(f));
    w.Tag(kSwfDefineFontAlignZones, DefineFontAlignZonesTag(7, 1, {{1, 2, 3, 4}}));
    SwfEditText text;
    text.id = 8;
    text.fontId = 7;
    text.hasText = true;
    text.initialText = "Race";
    text.hasLayout = true;
    w.Tag(kSwfDefineEditText, DefineEditTextTag(text));
    SwfBitWriter tags;
    SwfPlaceObject p;
    p.characterId = 5;
    p.hasMatrix = true;
    p.hasCxform = true;
    p.name = "btnPlay";
    WriteTag(tags, kSwfPlaceObject2, PlaceObjectTag(p));
    WriteTag(tags, kSwfFrameLabel, FrameLabelTag("focus_in"));
    WriteTag(tags, kSwfShowFrame, {});
    WriteTag(tags, kSwfRemoveObject2, RemoveObject2Tag(1));
    WriteTag(tags, kSwfShowFrame, {});
    w.Tag(kSwfDefineSprite, DefineSpriteTag(9, tags.Take(), -1));
    SwfFilterListWriter filters;
    filters.DropShadow({0, 0, 0, 128}, 4, 4, 0.7f, 4, 1, 0x21);
    filters.Blur(2, 2, 1);
    filters.Glow({255, 255, 0, 255}, 3, 3, 2, 1);
    filters.Bevel({}, {}, 1, 1, 1, 1, 1, 0);
    filters.Convolution(3, 3);
    SwfPlaceObject p3;
    p3.version = 3;
    p3.characterId = 9;
    p3.depth = 2;
    p3.filterList = filters.Take();
    p3.blendMode = 3;
    w.Tag(kSwfPlaceObject3, PlaceObjectTag(p3));
    w.Tag(kSwfDoAction, Avm1Assembler().Label("top").PushString("n").GetVariable().If("top").Stop().Take());
    w.Tag(kSwfRemoveObject, RemoveObjectTag(5, 1));
    w.ShowFrame();
    return w;
}
} // namespace

SeedList MakeSeeds()
{
    const SwfWriter movie = Movie();
    const SeedList seeds = {
        movie.Fws(),
        movie.Cws(),
        SwfWriter(6, {0, 100, 0, 100}, 12.f).Fws(),
        {'F', 'W', 'S', 8},
    };
    return seeds;
}

int main(int argc, char** argv)
{
    return RunSeedWriter(argc, argv, &MakeSeeds);
}
