/*
 * Draws a view either as a sprite frame or as a textured quad, whose pixel rectangle is turned
 * into fixed-point texture coordinates before it goes to the drawing layer.
 */
#include "promotion/src/widgets/UIImageView.h"

#include "promotion/src/cXPR.h"
#include "promotion/src/drawing/Graphics2D.h"
#include "promotion/src/images/UIImage.h"
#include "promotion/src/sprites/ASpriteXPR.h"

#include <utility>

namespace xpr
{

void UIImageView::initWithImage(ASpriteXPR* sprite, int frame)
{
    m_sprite = sprite;
    m_frameIndex = frame;
}

void UIImageView::paint()
{
    if (m_hidden)
        return;
    const int x = static_cast<int>(m_frame.x);
    const int y = static_cast<int>(m_frame.y);
    // The sprite wins when both a sprite and an image are set.
    if (m_sprite)
    {
        m_sprite->PaintFrame(m_frameIndex, x, y, 0, m_flags, m_opacity);
        return;
    }
    if (!m_image || !s_xprInstance || !s_xprInstance->m_graphics)
        return;
    // The width comes from the image but the height from the source rectangle; the size in m_frame
    // plays no part.
    const int width = m_image->m_width;
    const int height = static_cast<int>(m_source.height);
    if (width <= 0 || height <= 0 || m_image->m_texWidth <= 0 || m_image->m_texHeight <= 0)
        return;
    const int sourceX = static_cast<int>(m_source.x);
    const int sourceY = static_cast<int>(m_source.y);
    const fixed texWidth(m_image->m_texWidth);
    const fixed texHeight(m_image->m_texHeight);

    ModuleQuad quad;
    quad.x = x;
    quad.y = y;
    quad.width = width;
    quad.height = height;
    quad.texture = m_image->m_texture;
    // Coordinates are fractions of the texture size: texel 64 of a 256 wide texture gives 0.25.
    // Both operands pass through fixed, so sizes above 32,767 would wrap.
    quad.left = fixed(sourceX) / texWidth;
    quad.right = fixed(sourceX + width) / texWidth;
    quad.top = fixed(sourceY) / texHeight;
    quad.bottom = fixed(sourceY + height) / texHeight;
    // Only the texture coordinates change places; the quad stays where it is.
    if (m_flags & kFlipVertical)
        std::swap(quad.top, quad.bottom);
    quad.hasAlpha = true;
    quad.alpha = m_opacity;
    quad.color = 0xFFFFFF;
    quad.vertexColors = m_vertexColorsOn ? m_vertexColors : nullptr;
    s_xprInstance->m_graphics->paintModule(quad);
}

} // namespace xpr
