// A cover of the cover flow: the uploaded picture of a game record's splash
// image with its picture size and orientation, drawn in 3D with its
// reflection, and the collision box that the drawing projects into the
// logical touch space (320 x 480, origin top left) for the cover flow's taps.
//
// Owned by its game record (XPRGame::m_splash); it owns its image and with it
// the GL texture, so it is destroyed on the renderer thread in the context
// that made the texture.
#pragma once

#include "promotion/src/images/UIImage.h"
#include "promotion/src/images/XPRImages.h"

#include <array>

namespace xpr
{

class XPRLZMAFile;

class XPRTexture
{
public:
    static constexpr int kPortrait = 0;
    static constexpr int kLandscape = 1;

    struct Corner
    {
        float x = 0.f;
        float y = 0.f;
    };

    // A cover from the image record at the file position (see
    // readImageRecord); orientation 1 is landscape, any other value portrait.
    // Null when the record gives no picture.
    static XPRTexture* Create(XPRLZMAFile& file, int orientation, ImageUse use = ImageUse::Upload);
    // Releases the image (and with it the texture).
    ~XPRTexture() = default;
    XPRTexture(const XPRTexture&) = delete;
    XPRTexture& operator=(const XPRTexture&) = delete;

    // Draws the cover in the current projection and model-view matrices
    // (those of the cover flow), moved to (x, y, z - 510), scaled by scale and
    // turned by angle degrees about the y axis, then computes the collision
    // box; the model-view matrix is as before afterwards.
    //
    // With w x h the picture size and k = 255 / 169 (portrait) or 169 / 255
    // (landscape), the blend b (held to 0 .. 1) morphs the drawn size from
    // w x h at 0 to w k x h / k at 1. The quad spans x from -w' / 2 to w' / 2
    // and y from 0.9 (h / 2 - h') (the picture's top) to h / 2 (its bottom):
    // at b = 0, -0.45 h to h / 2. Its vertex colours are the shade in red,
    // green and blue (0.5 while the message panel is shown) and the
    // brightness in alpha. With reflection, a mirror image with the same x
    // span runs from just inside the bottom edge (y = h / 2 - 2, grey 0.5,
    // alpha 1) to y = (h + h') / 2 (black, alpha 0): at b = 0 up to h.
    void paint(float x, float y, float z, float scale, float angle, float brightness, float shade,
               bool reflection, float blend);
    // The same with blend 0.
    void paint(float x, float y, float z, float scale, float angle, float brightness, float shade,
               bool reflection);

    // Whether the logical point lies in the collision box (its two triangles
    // 0, 1, 2 and 1, 3, 2, edges included). False while the controller is
    // unloading (state 9) and before the cover was first drawn.
    bool pointInRect(float x, float y) const;

    bool isLandScape() const { return m_orientation == kLandscape; }
    UIImage* GetImage() const { return m_image.get(); }
    bool HasCollisionBox() const { return m_boxValid; }

    UIImagePtr m_image; // owned, never null
    int m_width = 0;    // picture size in pixels
    int m_height = 0;
    unsigned int m_texture = 0;    // the image's texture name (0 for a decode-only cover)
    int m_orientation = kPortrait; // kPortrait or kLandscape
    // The collision box in the logical touch space, from the last paint:
    // corners 0, 1, 2 and 1, 3, 2 make its two triangles. Zero and not valid
    // until the cover is first drawn.
    std::array<Corner, 4> m_corners = {};
    bool m_boxValid = false; // every corner of the last paint could be projected

private:
    XPRTexture() = default;
    // Projects the box of the current matrices into m_corners.
    void UpdateCollisionBox();
};

} // namespace xpr
