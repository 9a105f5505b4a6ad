// An image view of the promotion pages: one frame of a sprite (usually the
// interface sprite "xpr_hud"), or a part of a texture (a game's icon or
// screenshot) drawn as one quad through the controller's drawing layer.
#pragma once

#include "promotion/src/drawing/VertexColorFloat.h"
#include "promotion/src/util/CGGeometry.h"
#include "promotion/src/widgets/UIViewController.h"

namespace xpr
{

class ASpriteXPR;
class UIImage;

class UIImageView : public UIViewController
{
public:
    static constexpr int kFlipVertical = 0x02; // drawing flag (bit 1): a texture view is drawn upside down

    // Hidden, opacity 0, no sprite and no texture, flags 0, vertex colours
    // white and off.
    UIImageView() = default;

    // The sprite (borrowed; null: a texture view) and its frame to draw.
    void initWithImage(ASpriteXPR* sprite, int frame);

    // Nothing while hidden. With a sprite: its frame at the rectangle's x and
    // y (truncated) with the drawing flags; the opacity reaches the sprite's
    // PaintFrame, which uses it only when the sprite's opacity flag is set.
    // Else, with a texture: the part of the texture from the source
    // rectangle's x and y, as wide as the picture and as high as the source
    // rectangle, as one quad of that size at the rectangle's position, white,
    // with the view's opacity and (when on) the vertex colours, upside down
    // with kFlipVertical; nothing when the picture width or the source height
    // is not positive, or without a controller.
    void paint() override;

    ASpriteXPR* m_sprite = nullptr; // borrowed; null for texture views
    int m_frameIndex = 0;           // the sprite's frame
    CGRect m_frame;                 // where the view is drawn (its x and y; the size for hit zones)
    CGRect m_source;                // texture views: the part of the texture, texels
    bool m_hidden = true;
    float m_opacity = 0.f;      // 0 .. 1
    UIImage* m_image = nullptr; // texture views: borrowed (a game's icon or screenshot); null none
    int m_flags = 0;            // drawing flags of the sprite's paint; kFlipVertical for texture views
    VertexColorFloat m_vertexColors[4]; // corners left top, right top, right bottom, left bottom
    bool m_vertexColorsOn = false;
};

} // namespace xpr
