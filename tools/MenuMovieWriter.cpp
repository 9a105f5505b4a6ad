#include "MenuMovieWriter.h"

namespace tools
{

namespace
{
constexpr int kTwips = 20;
constexpr uint16_t kBitmapId = 1, kPlateId = 2, kBadgeId = 3, kFontId = 4, kFirstTextId = 5;
constexpr uint16_t kButtonId = 100, kMaskId = 101;

std::vector<uint8_t> Rect(uint16_t id, int w, int h, const SwfRgba& c)
{
    SwfShapeBuilder b;
    SwfFillStyle fill;
    fill.color = c;
    b.fills.push_back(fill);
    b.Rectangle({0, w * kTwips, 0, h * kTwips}, 1);
    return b.DefineShape(id, 3);
}

std::vector<uint8_t> Place(uint16_t depth, int id, const std::string& name, int x, int y, int clipDepth = -1)
{
    SwfPlaceObject p;
    p.depth = depth;
    p.characterId = id;
    p.name = name;
    p.hasMatrix = true;
    p.matrix.translateX = x * kTwips;
    p.matrix.translateY = y * kTwips;
    p.clipDepth = clipDepth;
    return PlaceObjectTag(p);
}
} // namespace

std::vector<uint8_t> WriteMenuMovie(const MenuMovie& m)
{
    SwfWriter w(8, {0, 480 * kTwips, 0, 320 * kTwips}, 30.f);
    w.Tag(kSwfSetBackgroundColor, SetBackgroundColorTag(m.background));
    const int side = MenuMovie::kBadgeSize;
    w.Tag(kSwfDefineBitsLossless2,
          DefineBitsLosslessTag(kBitmapId, 2, 5, side, side, std::vector<SwfRgba>(side * side, m.badge)));
    w.Tag(kSwfDefineShape3, Rect(kPlateId, MenuMovie::kPlateWidth, MenuMovie::kPlateHeight, m.plate));

    // The badge: the bitmap filling a square of its own size (20 twips a texel).
    SwfShapeBuilder badge;
    SwfFillStyle fill;
    fill.type = 0x41; // clipped bitmap
    fill.bitmapId = kBitmapId;
    fill.matrix.hasScale = true;
    fill.matrix.scaleX = fill.matrix.scaleY = static_cast<float>(kTwips);
    badge.fills.push_back(fill);
    badge.Rectangle({0, side * kTwips, 0, side * kTwips}, 1);
    w.Tag(kSwfDefineShape3, badge.DefineShape(kBadgeId, 3));

    SwfFont font;
    font.id = kFontId;
    font.name = m.fontName;
    w.Tag(kSwfDefineFont2, DefineFontTag(font));

    SwfBitWriter button;
    WriteTag(button, kSwfPlaceObject2, Place(1, kPlateId, "", 0, 0));
    WriteTag(button, kSwfPlaceObject2, Place(2, kBadgeId, "", 4, 6));
    WriteTag(button, kSwfShowFrame, {});
    w.Tag(kSwfDefineSprite, DefineSpriteTag(kButtonId, button.Take(), 1));

    uint16_t depth = 1;
    if (m.masked)
    {
        w.Tag(kSwfDefineShape3, Rect(kMaskId, 480, 160, {255, 255, 255, 255}));
        w.Tag(kSwfPlaceObject2, Place(depth, kMaskId, "mask", 0, 0, depth + m.clips));
        ++depth;
    }
    for (int i = 0; i < m.clips; ++i)
        w.Tag(kSwfPlaceObject2,
              Place(depth++, kButtonId, "btn" + std::to_string(i), MenuMovie::ButtonX(i), MenuMovie::ButtonY(i)));
    for (int i = 0; i < m.textFields; ++i)
    {
        SwfEditText t;
        t.id = static_cast<uint16_t>(kFirstTextId + i);
        t.bounds = {0, 300 * kTwips, 0, (m.textHeight + 4) * kTwips};
        t.fontId = kFontId;
        t.fontHeight = static_cast<uint16_t>(m.textHeight * kTwips);
        t.hasColor = true;
        t.color = m.text;
        t.hasText = true;
        t.initialText = "Menu " + std::to_string(i);
        t.flags = 0x08; // read-only
        w.Tag(kSwfDefineEditText, DefineEditTextTag(t));
        w.Tag(kSwfPlaceObject2, Place(depth++, t.id, "txt" + std::to_string(i), MenuMovie::TextX(), MenuMovie::TextY(i)));
    }
    w.ShowFrame();
    return w.Fws();
}

} // namespace tools
