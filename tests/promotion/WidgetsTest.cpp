// The promotion widgets drawn on the headless context and read back: labels
// (placement by anchor, colour, clipping, their texts), buttons (dimmed under
// the pointer, link flags on release), image views of a sprite frame or of a
// texture part, and the table cell.
#include "PromotionWidgets.h"

#include "promotion/src/touch/TouchManager.h"
#include "promotion/src/widgets/UIButton.h"
#include "promotion/src/widgets/UIImageView.h"
#include "promotion/src/widgets/UILabel.h"
#include "promotion/src/widgets/UITableView.h"

#include <gtest/gtest.h>

#include <memory>

using namespace xpr;
using promotiontest::HudFrameColor;
using promotiontest::NewText;
using promotiontest::Rgba;
using promotiontest::SameRgb;
using promotiontest::Text;
using promotiontest::WidgetFixture;

namespace
{

constexpr Rgba kBlack = {0, 0, 0, 255};
constexpr Rgba kWhite = {255, 255, 255, 255};

// Integer division rounds down, so 255 becomes 127. Alpha stays opaque because the dimming
// concerns the colour alone.
Rgba Half(Rgba c)
{
    return {static_cast<uint8_t>(c[0] / 2), static_cast<uint8_t>(c[1] / 2), static_cast<uint8_t>(c[2] / 2),
            255};
}

class Widgets : public WidgetFixture
{
protected:
    std::unique_ptr<UILabel> Label(const char16_t* text, int anchor) const
    {
        auto label = std::make_unique<UILabel>();
        // A borrowed pointer: the font belongs to m_xpr and is shared by the labels, so what one
        // paint leaves set on it affects the next.
        label->m_font = m_xpr->m_fontHud.get();
        label->m_anchor = anchor;
        label->m_frame = CGRect{40.f, 100.f, 200.f, 30.f};
        // The text made here goes away at the end of the statement, while the label is painted
        // later. It therefore depends on setText keeping a text of its own.
        label->setText(NewText(text).get());
        return label;
    }
    TouchManager& Touches() const { return *m_xpr->m_touchManager; }
};

TEST_F(Widgets, LabelsAreCentredWithAnchorOneElseStartAtTheCorner)
{
    // "AB" is 16 x 10 units; the rectangle 40, 100, 200 x 30 has its centre at (140, 115).
    Label(u"AB", UILabel::kAnchorCentred)->paint();
    // Painting just queues quads. The flush draws them, so it has to come before a pixel is read.
    // Centred, the text covers x from 140 - 8 = 132 to 148: 133.5 and 146.5 are inside, 130.5 and
    // 149.5 are outside.
    Graphics().Flush();
    EXPECT_TRUE(SameRgb(PixelAtLogical(133.5f, 116.5f), kWhite));
    EXPECT_TRUE(SameRgb(PixelAtLogical(146.5f, 116.5f), kWhite));
    EXPECT_TRUE(SameRgb(PixelAtLogical(130.5f, 116.5f), kBlack));
    EXPECT_TRUE(SameRgb(PixelAtLogical(149.5f, 116.5f), kBlack));
    EXPECT_TRUE(SameRgb(PixelAtLogical(41.5f, 101.5f), kBlack));

    for (int anchor : {0, 0x10, 0x20})
    {
        SCOPED_TRACE(anchor);
        ClearBlack();
        const std::unique_ptr<UILabel> corner = Label(u"AB", anchor);
        // The other anchors shift the text up from the frame's y: 0x10 by 5, half the text height,
        // and 0x20 by 10, the full height. Moving the frame down by the same amount puts the text
        // at y = 100 in all three cases, so the same pixels serve for each.
        corner->m_frame.y = static_cast<float>(100 + (anchor == 0x10 ? 5 : anchor == 0x20 ? 10 : 0));
        corner->paint();
        Graphics().Flush();
        EXPECT_TRUE(SameRgb(PixelAtLogical(41.5f, 101.5f), kWhite)) << "from the corner";
        EXPECT_TRUE(SameRgb(PixelAtLogical(53.5f, 101.5f), kWhite));
        EXPECT_TRUE(SameRgb(PixelAtLogical(133.5f, 116.5f), kBlack));
    }
}

TEST_F(Widgets, LabelColoursAreBytesOfTheTextColour)
{
    const std::unique_ptr<UILabel> label = Label(u"A", 0);
    // The colour is packed as red, green, blue from the high byte down: 0xFF is 255, 0x80 is 128
    // and the last byte is 0.
    label->setTextColor(0xFF8000);
    label->paint();
    Graphics().Flush();
    EXPECT_TRUE(SameRgb(PixelAtLogical(42.5f, 101.5f), {255, 128, 0}));
    // The label tints the shared font while it paints and must set it back, or the next text in
    // this font would come out orange.
    EXPECT_EQ(Hud().m_green, 1.f) << "the font is white again";

    ClearBlack();
    Label(u"A", 0)->paint();
    Graphics().Flush();
    EXPECT_TRUE(SameRgb(PixelAtLogical(42.5f, 101.5f), kWhite)) << "white from construction";
}

TEST_F(Widgets, ClippedLabelsDrawOnlyInsideTheirBand)
{
    const std::unique_ptr<UILabel> label = Label(u"A\nB\nC", 0);
    label->m_clipping = true;
    // The band runs from y = 105 to 125. The line at 100 starts above it and is left out whole,
    // without a quad, while those at 110 and 120 start within it and are drawn.
    label->m_clipRect = CGRect{0.f, 105.f, 320.f, 20.f}; // lines at 100, 110, 120
    label->paint();
    // The font holds a pointer to the rectangle. If it stayed set, other texts in the same font
    // would be clipped as well, and it could outlive the label it points into.
    EXPECT_EQ(Hud().m_clipRect, nullptr) << "cleared after the paint";
    ASSERT_EQ(Graphics().QuadCount(), 2);
    Graphics().Flush();
    EXPECT_TRUE(SameRgb(PixelAtLogical(42.5f, 101.5f), kBlack));
    EXPECT_TRUE(SameRgb(PixelAtLogical(42.5f, 111.5f), kWhite));
    EXPECT_TRUE(SameRgb(PixelAtLogical(42.5f, 121.5f), kWhite));
}

TEST_F(Widgets, LabelTextsHeightsAndLayout)
{
    UILabel label;
    EXPECT_EQ(label.getHeight(), 0) << "no text, no font";
    label.paint(); // nothing to draw
    // Where char is signed, 0xE9 is negative, and widening it directly would give 0xFFE9 instead
    // of 0x00E9.
    const char latin[] = {'c', 'a', 'f', static_cast<char>(0xE9), 0};
    label.setText(latin);
    EXPECT_EQ(Text(label.m_text.get()), u"caf\u00e9") << "bytes widen as unsigned characters";
    // The casts select the narrow and the wide overload, as both accept a null pointer.
    label.setText(static_cast<const char*>(nullptr));
    label.setText(static_cast<const uint16_t*>(nullptr));
    EXPECT_EQ(Text(label.m_text.get()), u"caf\u00e9") << "none leaves the text";
    EXPECT_EQ(label.getHeight(), 0) << "no font";

    label.m_font = &Hud();
    label.setText(NewText(u"aaaa bbbb cccc").get());
    label.m_frame.width = 80;
    // The line break takes the place of the space after "bbbb", so the text keeps its length.
    label.AlignText();
    EXPECT_EQ(Text(label.m_text.get()), u"aaaa bbbb\ncccc");
    EXPECT_EQ(label.getHeight(), 14);

    // With this identity a line may break between two characters where there is no space. The
    // break is inserted, so six characters become seven units and no longer fit the old array.
    SetIdentity("JP");
    label.setText(NewText(u"あいうえおか").get());
    label.m_frame.width = 42;
    label.AlignText(); // a new text replaces the label's own
    EXPECT_EQ(Text(label.m_text.get()), u"あいうえ\nおか");
    EXPECT_EQ(label.getHeight(), 17);
    // The identity is put back before the next layout, which is meant to run under the ordinary
    // rules.
    ClearIdentity();

    label.setText(NewText(u"abcdefghijklmnopqrst").get());
    label.m_frame.width = 84;
    // Text too wide for the frame is cut to leave room for the dots: seven letters and "..."
    // remain of twenty letters at a width of 84.
    label.TrunkText();
    EXPECT_EQ(Text(label.m_text.get()), u"abcdefg...");
}

struct Press
{
    const char* what;
    int id;
    bool enabled;
    bool panelOpen;
    bool release; // else the pointer stays down on the button
    // The last three fields are what is expected after the paint: the image at half brightness,
    // and which of the two link flags is up.
    bool dimmed;
    bool buy;
    bool video;
};

TEST_F(Widgets, ButtonsDimUnderThePointerAndRaiseTheirLinkOnRelease)
{
    for (const Press& c : {
             Press{"buy, pointer down", cXPR::kZoneBuy, true, false, false, true, false, false},
             Press{"buy, released", cXPR::kZoneBuy, true, false, true, true, true, false},
             Press{"video, released", cXPR::kZoneVideo, true, false, true, true, false, true},
             Press{"back, released", cXPR::kZoneBack, true, false, true, true, false, false},
             Press{"disabled, pointer down", cXPR::kZoneBuy, false, false, false, false, false, false},
             Press{"disabled, released", cXPR::kZoneBuy, false, false, true, false, false, false},
             Press{"under the message panel", cXPR::kZoneVideo, true, true, true, false, false, false},
         })
    {
        SCOPED_TRACE(c.what);
        ClearBlack();
        // The flags, touch zones and pointers outlast a button, so each case starts from a clean
        // state. Otherwise the flag raised by "buy, released" would still be up in the video case.
        openBuyLink = openVideoLink = false;
        Touches().clearTouchZones();
        Touches().clearTouchPoints();
        m_xpr->m_panelOpen = c.panelOpen;
        UIButton button;
        button.initWithImage(m_xpr->m_hudSprite.get(), cXPR::m_buyButtonImage);
        button.m_id = c.id;
        button.m_enabled = c.enabled;
        button.setFrame(CGRect{100.f, 50.f, 12.f, 12.f});
        // The order counts: the button gets its image, id and frame, is shown, then is touched,
        // and is painted last. The touch at (105, 55) lies within the frame, which spans x 100 to
        // 112 and y 50 to 62.
        button.show();
        Touches().touchPress(0, 105, 55);
        if (c.release)
            Touches().touchRelease(0, 105, 55);
        // The touch is reported for disabled buttons and under the open panel too. Those two
        // conditions hold back the dimming and the links, not the hit test.
        EXPECT_TRUE(button.isFrame(c.release ? TouchManager::kRelease : TouchManager::kCurrent));
        button.paint();
        Graphics().Flush();
        const Rgba frame = HudFrameColor(cXPR::m_buyButtonImage);
        // The button is still dimmed in the frame in which the pointer is released, not just while
        // it is down.
        EXPECT_TRUE(SameRgb(PixelAtLogical(105.5f, 55.5f), c.dimmed ? Half(frame) : frame));
        // The id decides which flag goes up. The back button dims like the others but raises
        // neither.
        EXPECT_EQ(openBuyLink, c.buy);
        EXPECT_EQ(openVideoLink, c.video);
    }
    m_xpr->m_panelOpen = false;

    // Away from the button: drawn as it is.
    ClearBlack();
    Touches().clearTouchPoints();
    Touches().touchPress(0, 200, 300);
    UIButton button;
    button.initWithImage(m_xpr->m_hudSprite.get(), cXPR::m_videoButtonImage);
    button.m_id = cXPR::kZoneVideo;
    button.m_enabled = true;
    button.setFrame(CGRect{100.f, 50.f, 12.f, 12.f});
    button.show();
    button.paint();
    Graphics().Flush();
    EXPECT_TRUE(SameRgb(PixelAtLogical(105.5f, 55.5f), HudFrameColor(cXPR::m_videoButtonImage)));

    UIButton imageless;
    imageless.show();
    imageless.paint();
    // The count is of quads queued since the last flush, so 0 means that this paint added none.
    EXPECT_EQ(Graphics().QuadCount(), 0) << "a button without a sprite draws nothing";
}

TEST_F(Widgets, ImageViewsDrawASpriteFrameOrATexturePart)
{
    UIImageView frame;
    frame.initWithImage(m_xpr->m_hudSprite.get(), cXPR::m_header);
    // The corner has fractions on purpose. Whether the left edge lands on 30 or 31, the pixel at
    // 31.5 is inside and the one at 29.5 is outside.
    frame.m_frame = CGRect{30.7f, 40.2f, 12.f, 12.f};
    frame.paint();
    EXPECT_EQ(Graphics().QuadCount(), 0) << "hidden from construction";
    frame.m_hidden = false;
    frame.paint();
    Graphics().Flush();
    EXPECT_TRUE(SameRgb(PixelAtLogical(31.5f, 41.5f), HudFrameColor(cXPR::m_header)));
    EXPECT_TRUE(SameRgb(PixelAtLogical(29.5f, 41.5f), kBlack));

    // A texture of 16 x 16 texels, red above and blue below row 8.
    const UIImagePtr texture =
        promotiontest::PatternTexture(16, 16,
                                      [](int, int y) -> Rgba {
                                          return y < 8 ? Rgba{255, 0, 0, 255} : Rgba{0, 0, 255, 255};
                                      });
    ASSERT_NE(texture, nullptr);
    UIImageView view;
    // The view borrows the texture through a plain pointer, so the owner declared above has to
    // stay alive while the view paints.
    view.m_image = texture.get();
    view.m_hidden = false;
    view.m_opacity = 1.f;
    view.m_frame = CGRect{100.f, 200.f, 16.f, 16.f};
    view.m_source = CGRect{0.f, 0.f, 16.f, 16.f};
    ClearBlack();
    view.paint();
    // The second copy is drawn 50 units to the right, so one flush shows both. The upper row reads
    // red in the first and blue in the flipped one.
    view.m_flags = UIImageView::kFlipVertical;
    view.m_frame.x = 150.f;
    view.paint();
    Graphics().Flush();
    EXPECT_TRUE(SameRgb(PixelAtLogical(104.5f, 202.5f), {255, 0, 0}));
    EXPECT_TRUE(SameRgb(PixelAtLogical(104.5f, 213.5f), {0, 0, 255}));
    EXPECT_TRUE(SameRgb(PixelAtLogical(154.5f, 202.5f), {0, 0, 255})) << "flipped by bit 1";
    EXPECT_TRUE(SameRgb(PixelAtLogical(154.5f, 213.5f), {255, 0, 0}));

    // The lower half only, as wide as the picture (not the rectangle), at half opacity.
    ClearBlack();
    view.m_flags = 0;
    view.m_frame = CGRect{100.f, 200.f, 99.f, 99.f};
    // The quad is 16 wide, the texture's width, although frame and source both say 99, and 8 high,
    // the source height. Its texture coordinates run from 8 / 16 = 0.5 to 16 / 16 = 1.
    view.m_source = CGRect{0.f, 8.f, 99.f, 8.f};
    view.m_opacity = 0.5f;
    view.paint();
    ASSERT_EQ(Graphics().QuadCount(), 1);
    // The held quads are read before the flush, which empties the queue.
    const promotiontest::HeldQuad quad = Held()[0];
    EXPECT_EQ(quad.x1 - quad.x0, 16);
    EXPECT_EQ(quad.y1 - quad.y0, 8);
    EXPECT_FLOAT_EQ(quad.top, 0.5f);
    EXPECT_FLOAT_EQ(quad.bottom, 1.f);
    EXPECT_TRUE(quad.hasAlpha);
    EXPECT_FLOAT_EQ(quad.alpha, 0.5f);
    Graphics().Flush();
    // Half of blue 255 over black is 127.5, which comes out as 128.
    EXPECT_TRUE(SameRgb(PixelAtLogical(104.5f, 203.5f), {0, 0, 128}));

    view.m_source.height = 0.f;
    view.paint();
    // The height is restored before the texture is taken away, so that each of the two paints has
    // a single reason to draw nothing.
    view.m_source.height = 8.f;
    view.m_image = nullptr;
    view.paint();
    EXPECT_EQ(Graphics().QuadCount(), 0) << "no source height, no texture: nothing";
}

TEST_F(Widgets, TableCellsOwnTheirWidgets)
{
    std::unique_ptr<UITableView> cell(UITableView::Create());
    ASSERT_NE(cell, nullptr);
    for (const auto& label : cell->m_labels)
        ASSERT_NE(label, nullptr);
    for (const auto& view : cell->m_views)
        ASSERT_NE(view, nullptr);
    for (const auto& star : cell->m_stars)
        ASSERT_NE(star, nullptr);
    // The label gets a text and a font, so it could draw if painted. The count of 0 below thus
    // shows that painting the cell does not paint its labels.
    cell->m_labels[0]->setText(NewText(u"1. Game").get());
    cell->m_labels[0]->m_font = &Hud();
    cell->paint();
    cell->update();
    cell->show();
    cell->hide();
    EXPECT_EQ(Graphics().QuadCount(), 0) << "the cell itself draws nothing";
    // Showing the cell registers no touch zone either, so it does not take touches by itself.
    EXPECT_EQ(m_xpr->m_touchManager->getTouchZoneCount(), 0);
}

} // namespace
