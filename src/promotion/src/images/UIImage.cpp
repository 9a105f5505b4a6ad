/*
 * Allocates power-of-two pixel blocks for pictures and turns them into OpenGL ES textures. Create
 * sizes and allocates the block, a decoder fills it, and UploadImage hands it to OpenGL, stores
 * the texture name with the current context generation and frees the block. release compares that
 * generation with the shared counter to decide whether the name may still be deleted. The GL calls
 * in both need the context to be current on the calling thread.
 */
#include "promotion/src/images/UIImage.h"

#include "app/AppLog.h"
#include "promotion/src/util/XPRLog.h"
#include "promotion/src/util/XPRMemory.h"

#include <GLES/gl.h>

#include <climits>
#include <cstdint>

namespace xpr
{
namespace
{
constexpr int kRgbBytes = 3;
constexpr int kRgbaBytes = 4;
constexpr int kMaxDrainedErrors = 16; // earlier GL errors dropped before the upload

// Keeps GL_UNPACK_ALIGNMENT at 1 and puts the alignment and the texture
// binding of the active unit back when it ends.
class UploadState
{
public:
    UploadState()
    {
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &m_alignment);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &m_binding);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    }
    ~UploadState()
    {
        glPixelStorei(GL_UNPACK_ALIGNMENT, m_alignment);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(m_binding));
    }
    UploadState(const UploadState&) = delete;
    UploadState& operator=(const UploadState&) = delete;

private:
    GLint m_alignment = 4;
    GLint m_binding = 0;
};
} // namespace

unsigned int UIImage::s_contextGeneration = 0;

UIImage* UIImage::Create(int width, int height, int bytesPerPixel)
{
    if (width <= 0 || height <= 0 || (bytesPerPixel != kRgbBytes && bytesPerPixel != kRgbaBytes))
        return nullptr;
    // A 100 x 60 RGB picture gets a 128 x 64 texture, a stride of 384 bytes and a block of 24,576
    // bytes.
    const int texWidth = PowerOfTwo(width);
    const int texHeight = PowerOfTwo(height);
    // PowerOfTwo gives 0 when the side does not fit an int; the division keeps the stride product
    // below from overflowing.
    if (texWidth == 0 || texHeight == 0 || texWidth > INT_MAX / bytesPerPixel)
        return nullptr;
    const int stride = texWidth * bytesPerPixel;
    const size_t rows = static_cast<size_t>(texHeight);
    if (rows > SIZE_MAX / static_cast<size_t>(stride))
        return nullptr;
    UIImage* image = new (NEW_XPR) UIImage();
    if (!image)
        return nullptr;
    image->m_width = width;
    image->m_height = height;
    image->m_texWidth = texWidth;
    image->m_texHeight = texHeight;
    image->m_stride = stride;
    image->m_pixels = new (NEW_XPR) uint8_t[image->PixelBytes()];
    if (!image->m_pixels)
    {
        delete image;
        return nullptr;
    }
    return image;
}

UIImage::~UIImage()
{
    FreePixels();
}

void UIImage::release()
{
    if (m_texture && m_context == s_contextGeneration)
    {
        const GLuint name = m_texture;
        glDeleteTextures(1, &name);
        m_texture = 0;
    }
    delete this;
}

void UIImage::FreePixels()
{
    delete[] m_pixels;
    m_pixels = nullptr;
}

int UIImage::PowerOfTwo(int size)
{
    int p = 1;
    while (p < size)
    {
        // The largest power of two in an int is 1,073,741,824, so a size above it ends here
        // instead of overflowing p.
        if (p > INT_MAX / 2)
            return 0;
        p *= 2;
    }
    return p;
}

bool UploadImage(UIImage& image)
{
    // A second call on an uploaded image also ends here, so the texture name it holds is not
    // overwritten.
    if (!image.m_pixels)
        return false;
    int drained = 0;
    while (drained < kMaxDrainedErrors && glGetError() != GL_NO_ERROR)
        ++drained; // an error seen after the upload is then the upload's
    GLuint name = 0;
    glGenTextures(1, &name);
    if (name == 0)
    {
        appDebugLog(kXprLogTag, "image upload: no texture name (no context?)");
        return false;
    }
    const GLenum format = image.HasAlpha() ? GL_RGBA : GL_RGB;
    GLenum error = GL_NO_ERROR;
    {
        UploadState state;
        glBindTexture(GL_TEXTURE_2D, name);
        // Rows follow each other without padding: an RGB texture 2 pixels wide has rows of 6
        // bytes, and an unpack alignment of 4 would make OpenGL step 8.
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), image.m_texWidth, image.m_texHeight, 0,
                     format, GL_UNSIGNED_BYTE, image.m_pixels);
        glTexParameterx(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameterx(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameterx(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameterx(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        // Read before state ends, so an error from putting the old state back does not count
        // against this upload.
        error = glGetError();
    }
    if (error != GL_NO_ERROR)
    {
        // The earlier binding is already back, so deleting the refused texture does not reset it
        // to 0.
        glDeleteTextures(1, &name);
        appDebugLog(kXprLogTag, "image upload: the texture was refused");
        return false;
    }
    image.m_texture = name;
    image.m_context = UIImage::s_contextGeneration;
    image.FreePixels();
    return true;
}

} // namespace xpr
