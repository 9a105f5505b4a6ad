// Helpers of the promotion sprite tests: sprites written into the data folder
// by the sprite writer, loaded on the headless context, and what their paints
// put in the drawing layer's batch.
#pragma once

#include "PromotionDrawing.h"

#include "promotion/src/sprites/ASpriteXPR.h"

#include "PngImageWriter.h"
#include "PromotionSpriteWriter.h"

#include <string>
#include <vector>

namespace promotiontest
{

// A 16 x 8 atlas: columns 0..3 red, 4..7 green, 8..15 blue.
tools::PngImage SpriteAtlas();

// Two 8 x 8 modules (the red-green square, the blue one), frames 0 and 1 of
// one module each, frame 2 of both (module 1 at (8, 0)), and animation 0 of
// the three frames with durations 3, 1 and 2.
tools::PromotionSprite SmallSprite();

// One quad of the batch as the tests read it back.
struct HeldQuad
{
    int x0, y0, x1, y1;             // corners 0 and 2
    float left, top, right, bottom; // texture coordinates of corners 0 and 2
    uint32_t color;
    bool hasAlpha;
    float alpha;
};

class SpriteFixture : public DrawingFixture
{
protected:
    // The sprite's atlas goes before the context.
    void TearDown() override
    {
        m_sprite.release();
        DrawingFixture::TearDown();
    }
    // Writes the sprite (and the atlas unless null) as name in the data folder.
    void Write(const std::string& name, const tools::PromotionSprite& sprite,
               const tools::PngImage* atlas = nullptr) const;
    // Loads name from the data folder into m_sprite, bound to the drawing layer.
    int Load(const std::string& name, bool images = true);
    std::vector<HeldQuad> Held() const;
    // Empties the batch without drawing.
    void Drop() const { Graphics().m_quadCount = 0; }

    xpr::ASpriteXPR m_sprite;
};

} // namespace promotiontest
