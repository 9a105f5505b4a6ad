#include "promotion/src/XPRTexture.h"

#include "promotion/src/XPRMemory.h"

namespace xpr
{

XPRTexture* XPRTexture::Create(XPRLZMAFile& file, int orientation, ImageUse use)
{
    UIImagePtr image(readImageRecord(file, use));
    if (!image)
        return nullptr;
    XPRTexture* texture = new (NEW_XPR) XPRTexture();
    if (!texture)
        return nullptr;
    texture->m_width = image->m_width;
    texture->m_height = image->m_height;
    texture->m_texture = image->m_texture;
    texture->m_orientation = orientation == kLandscape ? kLandscape : kPortrait;
    texture->m_image = std::move(image);
    return texture;
}

} // namespace xpr
