// A decoded picture of the promotion module, uploaded as an OpenGL ES texture
// of power-of-two size. The picture fills the texture's top-left corner (row 0
// is the picture's first row, at texture coordinate t = 0); the texture
// outside it is zero.
//
// Made by the PNG decoder (getPNG, XPRImages.h) with its pixels; once
// uploaded (UploadImage) it holds the texture name and no pixels. Freed only
// through release (or a UIImagePtr, which calls it): release deletes the
// texture in the current context, so it runs on the renderer thread in the
// context that made the name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace xpr
{

class UIImage
{
public:
    // A new image with the picture size, the power-of-two texture size and
    // the stride of bytesPerPixel (3 RGB, 4 RGBA), and texHeight x stride
    // zeroed bytes of pixels; null for sizes of 0 or less, a bytesPerPixel
    // other than 3 or 4, a pixel block whose size overflows, or a failed
    // allocation.
    static UIImage* Create(int width, int height, int bytesPerPixel);

    // Deletes the texture (if any, and only when it was made in the current
    // context: see ForgetTextureNames), frees the pixels (if still held) and
    // frees the object.
    void release();
    // The OpenGL context was lost: every texture name held so far is
    // forgotten, never deleted (the new context may use the same numbers for
    // textures of its own). Images made later delete theirs again.
    static void ForgetTextureNames() { ++s_contextGeneration; }
    // Frees the pixels only (after the upload).
    void FreePixels();

    bool HasAlpha() const { return m_stride == m_texWidth * 4; }
    // Bytes of the pixel block: m_texHeight x m_stride.
    size_t PixelBytes() const { return static_cast<size_t>(m_texHeight) * static_cast<size_t>(m_stride); }

    // The smallest power of two not below size (1 for sizes of 0 or less);
    // 0 when it would not fit an int.
    static int PowerOfTwo(int size);

    int m_height = 0; // picture size in pixels
    int m_width = 0;
    uint8_t* m_pixels = nullptr; // owned, texHeight x stride bytes; null once uploaded
    unsigned int m_texture = 0;  // OpenGL texture name, 0 none
    int m_texHeight = 0;         // texture size: powers of two not below the picture's
    int m_texWidth = 0;
    int m_stride = 0; // bytes per texture row: texWidth x 4 with alpha, else x 3
    unsigned int m_context = 0; // s_contextGeneration when the texture was made

    static unsigned int s_contextGeneration; // counts the lost contexts

private:
    UIImage() = default;
    ~UIImage();
    UIImage(const UIImage&) = delete;
    UIImage& operator=(const UIImage&) = delete;
};

// Calls release: an owning pointer to an image.
struct UIImageRelease
{
    void operator()(UIImage* image) const
    {
        if (image)
            image->release();
    }
};
using UIImagePtr = std::unique_ptr<UIImage, UIImageRelease>;

// Uploads the pixels as level 0 of a new texture (GL_RGBA for a stride of 4
// bytes per pixel, else GL_RGB; unsigned bytes; GL_LINEAR filters, GL_REPEAT
// wraps) and frees them. The unpack alignment is 1 during the upload and the
// texture binding of the active unit is put back afterwards, so the render
// core's binding cache stays true. False, with no texture and the pixels
// kept, when there are no pixels, no name can be made or GL reports an error.
bool UploadImage(UIImage& image);

} // namespace xpr
