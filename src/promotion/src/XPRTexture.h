// A cover of the cover flow: the uploaded picture of a game record's splash
// image with its picture size, its orientation and the four corners of its
// collision box in the logical touch space (set when the cover is drawn).
#pragma once

#include "promotion/src/UIImage.h"
#include "promotion/src/XPRImages.h"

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

    bool isLandScape() const { return m_orientation == kLandscape; }
    UIImage* GetImage() const { return m_image.get(); }

    UIImagePtr m_image; // owned, never null
    int m_width = 0;    // picture size in pixels
    int m_height = 0;
    unsigned int m_texture = 0;    // the image's texture name (0 for a decode-only cover)
    int m_orientation = kPortrait; // kPortrait or kLandscape
    // The collision box: corners 0, 1, 2 and 1, 3, 2 make its two triangles.
    // Zero until the cover is first drawn.
    std::array<Corner, 4> m_corners = {};

private:
    XPRTexture() = default;
};

} // namespace xpr
