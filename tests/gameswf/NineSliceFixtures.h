// Nine-slice movies for the player tests: a 16 x 16 pixel square of nine
// parts (red corners 4 pixels wide, green edges, a blue centre) held by a
// sprite or a button whose scaling grid cuts it at its parts, placed by
// a matrix, with a frame script after the placement.
#pragma once

#include "SwfScriptTags.h"
#include "SwfWriter.h"

#include <vector>

namespace gameswf_test
{

constexpr tools::SwfRect kNineSliceGrid{80, 240, 80, 240}; // twips of the clip

inline std::vector<uint8_t> NineSliceShape(uint16_t id)
{
    tools::SwfShapeBuilder b;
    tools::SwfFillStyle red, green, blue;
    red.color = {255, 0, 0, 255};
    green.color = {0, 255, 0, 255};
    blue.color = {0, 0, 255, 255};
    b.fills = {red, green, blue};
    const int32_t cuts[4] = {0, 80, 240, 320};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
        {
            const int edges = (row == 1) + (column == 1); // 0 corner, 1 edge, 2 centre
            b.Rectangle({cuts[column], cuts[column + 1], cuts[row], cuts[row + 1]}, edges + 1);
        }
    return b.DefineShape(id, 3);
}

struct NineSliceClip
{
    bool grid = true;    // a DefineScalingGrid for the clip
    bool nested = false; // the square sits in a clip inside the clip
    bool button = false; // the clip is a button (its up state shows the square)
    tools::SwfMatrix matrix;
    std::vector<uint8_t> script; // actions of the first frame, after the placement
    std::vector<uint8_t> shape;  // another DefineShape with id 1 in place of the square
    std::vector<uint8_t> mask;   // a DefineShape with id 5 masking the square in the sprite
};

// The clip (id 3, named "clip") at depth 1 of the root.
inline std::vector<uint8_t> NineSliceMovie(const tools::SwfRect& stage, const NineSliceClip& c)
{
    tools::SwfWriter w(8, stage, 12.f);
    w.Tag(tools::kSwfDefineShape3, c.shape.empty() ? NineSliceShape(1) : c.shape);
    tools::SwfPlaceObject inner;
    inner.characterId = c.nested ? 2 : 1;
    if (c.nested)
    {
        tools::SwfBitWriter body;
        tools::SwfPlaceObject square;
        square.characterId = 1;
        tools::WriteTag(body, tools::kSwfPlaceObject2, tools::PlaceObjectTag(square));
        tools::WriteTag(body, tools::kSwfShowFrame, {});
        w.Tag(tools::kSwfDefineSprite, tools::DefineSpriteTag(2, body.Take(), 1));
    }
    if (c.button)
    {
        tools::SwfButton b;
        b.id = 3;
        tools::SwfButtonRecord up;
        up.characterId = static_cast<uint16_t>(inner.characterId);
        b.records = {up};
        w.Tag(tools::kSwfDefineButton2, tools::DefineButton2Tag(b));
    }
    else
    {
        tools::SwfBitWriter body;
        if (!c.mask.empty())
        {
            w.Tag(tools::kSwfDefineShape3, c.mask);
            tools::SwfPlaceObject mask;
            mask.characterId = 5;
            mask.clipDepth = 2;
            tools::WriteTag(body, tools::kSwfPlaceObject2, tools::PlaceObjectTag(mask));
            inner.depth = 2;
        }
        tools::WriteTag(body, tools::kSwfPlaceObject2, tools::PlaceObjectTag(inner));
        tools::WriteTag(body, tools::kSwfShowFrame, {});
        w.Tag(tools::kSwfDefineSprite, tools::DefineSpriteTag(3, body.Take(), 1));
    }
    if (c.grid)
        w.Tag(tools::kSwfDefineScalingGrid, tools::DefineScalingGridTag(3, kNineSliceGrid));
    tools::SwfPlaceObject clip;
    clip.characterId = 3;
    clip.name = "clip";
    clip.hasMatrix = true;
    clip.matrix = c.matrix;
    w.Tag(tools::kSwfPlaceObject2, tools::PlaceObjectTag(clip));
    if (!c.script.empty())
        w.Tag(tools::kSwfDoAction, c.script);
    w.ShowFrame();
    return w.Fws();
}

} // namespace gameswf_test
