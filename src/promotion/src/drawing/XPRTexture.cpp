/*
 * Makes a cover from an image record, draws it as a textured quad with fixed-function OpenGL ES
 * and, on request, adds a mirrored copy past its bottom edge. A paint that draws ends by
 * projecting a hit box through the matrices still loaded, and keeps the result in m_corners and
 * m_boxValid. Tap tests read only those two, so they make no GL calls and answer for the pose last
 * drawn. Painting therefore has to come before a tap can hit.
 */
#include "promotion/src/drawing/XPRTexture.h"

#include "promotion/src/XPRAD.h"
#include "promotion/src/cXPR.h"
#include "promotion/src/drawing/XPRProjection.h"
#include "promotion/src/drawing/internal/TextureBindingGuard.h"
#include "promotion/src/util/XPREasing.h"
#include "promotion/src/util/XPRGeometry.h"
#include "promotion/src/util/XPRMemory.h"

#include <GLES/gl.h>

#include <algorithm>
#include <cmath>

namespace xpr
{
namespace
{
// A cover's picture is 169 x 255 pixels upright, 255 x 169 lying.
constexpr float kCoverLong = 255.f;
constexpr float kCoverShort = 169.f;
// Half of 255 and of 169, rounded down to whole units: the box measures 254 x 168.
constexpr float kBoxHalfLong = 127.f; // the collision box's half sides
constexpr float kBoxHalfShort = 84.f;
constexpr float kDepthOffset = 510.f; // the covers stand this far behind their z
constexpr float kTopFactor = 0.9f;    // the picture's top edge: 0.9 (h / 2 - h')
constexpr float kReflectionOverlap = 2.f;
constexpr float kReflectionGrey = 0.5f;
constexpr float kPanelShade = 0.5f;
constexpr int kStripVertices = 4;

// Four corners of a strip: left top, right top, left bottom, right bottom.
void Strip(float* out, float left, float right, float top, float bottom)
{
    // In this order a triangle strip fills the quad with two triangles that share the edge from
    // right top to left bottom. The texture coordinates and colours in paint follow the same
    // corner order and must change with it.
    const float corners[kStripVertices * 3] = {left, top,    0.f, right, top,    0.f,
                                               left, bottom, 0.f, right, bottom, 0.f};
    std::copy(corners, corners + kStripVertices * 3, out);
}
} // namespace

XPRTexture* XPRTexture::Create(XPRLZMAFile& file, int orientation, ImageUse use)
{
    UIImagePtr image(readImageRecord(file, use));
    if (!image)
        return nullptr;
    XPRTexture* texture = new (NEW_XPR) XPRTexture();
    // The local image still owns the picture at this point, so leaving here releases it.
    if (!texture)
        return nullptr;
    texture->m_width = image->m_width;
    texture->m_height = image->m_height;
    texture->m_texture = image->m_texture;
    texture->m_orientation = orientation == kLandscape ? kLandscape : kPortrait;
    // The move empties the local pointer, so the size and texture name have to be copied out
    // before it.
    texture->m_image = std::move(image);
    return texture;
}

void XPRTexture::paint(float x, float y, float z, float scale, float angle, float brightness, float shade,
                       bool reflection)
{
    paint(x, y, z, scale, angle, brightness, shade, reflection, 0.f);
}

void XPRTexture::paint(float x, float y, float z, float scale, float angle, float brightness, float shade,
                       bool reflection, float blend)
{
    // An empty picture would make the division for uMax below divide by zero. Leaving here also
    // keeps the collision box of the paint before.
    if (m_width <= 0 || m_height <= 0)
        return;
    const float w = static_cast<float>(m_width);
    const float h = static_cast<float>(m_height);
    const float k = isLandScape() ? kCoverShort / kCoverLong : kCoverLong / kCoverShort;
    const float b = std::clamp(blend, 0.f, 1.f);
    // At blend 1 the sides of a cover with the nominal proportions change places: a 169 x 255
    // portrait picture is drawn 169 x 255 / 169 = 255 wide and 255 x 169 / 255 = 169 high. Its top
    // edge is then at 0.9 x (127.5 - 169) = -37.35 and its bottom stays at 127.5.
    const float drawnWidth = lineal(b, 1.f, w, w * k);
    const float drawnHeight = lineal(b, 1.f, h, h / k);
    const float left = -drawnWidth / 2.f;
    const float right = drawnWidth / 2.f;
    // Independent of the blend: the same part of the texture is stretched over whatever size is
    // drawn.
    const float uMax = kCoverShort / (w * k);
    // Replaces the caller's shade only; the brightness in alpha and the reflection's fixed colours
    // stay as they are.
    if (IsMessagePanelShown())
        shade = kPanelShade;

    float vertices[kStripVertices * 3];
    const float texCoords[kStripVertices * 2] = {0.f, 0.f, uMax, 0.f, 0.f, 1.f, uMax, 1.f};
    float colors[kStripVertices * 4];
    for (int i = 0; i < kStripVertices; ++i)
    {
        colors[i * 4 + 0] = shade;
        colors[i * 4 + 1] = shade;
        colors[i * 4 + 2] = shade;
        colors[i * 4 + 3] = brightness;
    }
    Strip(vertices, left, right, kTopFactor * (h / 2.f - drawnHeight), h / 2.f);

    // The caller may have another matrix stack current, so its mode is kept and set again after
    // the pop.
    GLint mode = GL_MODELVIEW;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    // GL applies these to a vertex in reverse: turn, scale, then move. The position and the depth
    // offset are therefore not multiplied by scale.
    glTranslatef(x, y, z - kDepthOffset);
    glScalef(scale, scale, scale);
    glRotatef(angle, 0.f, 1.f, 0.f);
    {
        // The inner block sets the guard's lifetime: the caller's texture is bound again at its
        // closing brace, after both draws.
        TextureBindingGuard binding;
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, m_texture);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        // GL keeps only the addresses of these local arrays and reads them in glDrawArrays. They
        // must live until the last draw, and the arrays are disabled before the function returns.
        glVertexPointer(3, GL_FLOAT, 0, vertices);
        glTexCoordPointer(2, GL_FLOAT, 0, texCoords);
        glColorPointer(4, GL_FLOAT, 0, colors);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, kStripVertices);
        if (reflection)
        {
            // The picture's top (v 0) far from the cover, faded out; its
            // bottom (v 1) just inside the cover's bottom edge.
            Strip(vertices, left, right, (h + drawnHeight) / 2.f, h / 2.f - kReflectionOverlap);
            const float fade[kStripVertices * 4] = {0.f,
                                                    0.f,
                                                    0.f,
                                                    0.f,
                                                    0.f,
                                                    0.f,
                                                    0.f,
                                                    0.f,
                                                    kReflectionGrey,
                                                    kReflectionGrey,
                                                    kReflectionGrey,
                                                    1.f,
                                                    kReflectionGrey,
                                                    kReflectionGrey,
                                                    kReflectionGrey,
                                                    1.f};
            // Only the colour pointer changes. The vertex pointer still names the array that Strip
            // has just refilled, and the unchanged texture coordinates produce the mirroring, as
            // the first two corners now lie farthest from the cover.
            glColorPointer(4, GL_FLOAT, 0, fade);
            glDrawArrays(GL_TRIANGLE_STRIP, 0, kStripVertices);
        }
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glDisableClientState(GL_COLOR_ARRAY);
    }
    // Has to run before glPopMatrix, because it reads the cover's own model-view matrix back from
    // GL.
    UpdateCollisionBox();
    glPopMatrix();
    glMatrixMode(static_cast<GLenum>(mode));
}

// Builds a box of fixed size around (0, c) in the cover's own plane and projects its corners to
// touch coordinates. Neither the blend nor the picture height enters into it. A width of 256 gives
// c = 0.5 and y from -126.5 to 127.5 for portrait, c = 43.5 and y from -40.5 to 127.5 for
// landscape.
void XPRTexture::UpdateCollisionBox()
{
    const float w = static_cast<float>(m_width);
    float halfX = kBoxHalfShort;
    float halfY = kBoxHalfLong;
    float c = (w - kCoverLong) / 2.f;
    if (isLandScape())
    {
        halfX = kBoxHalfLong;
        halfY = kBoxHalfShort;
        c = (w - kCoverShort) / 2.f;
    }
    const Corner box[4] = {{-halfX, c - halfY}, {halfX, c - halfY}, {-halfX, c + halfY}, {halfX, c + halfY}};

    float modelView[16];
    float projection[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    // The logical screen seen as the landscape surface (480 x 320 units, y
    // up): a window point (wx, wy) is the logical point (wy, wx).
    const int viewport[4] = {0, 0, XPRAD::kLogicalHeight, XPRAD::kLogicalWidth};
    // Cleared first and set only after all four corners succeed. If one fails, the old corners
    // remain in m_corners but pointInRect refuses them.
    m_boxValid = false;
    std::array<Corner, 4> corners;
    for (int i = 0; i < 4; ++i)
    {
        float wx = 0.f;
        float wy = 0.f;
        float wz = 0.f;
        if (!gluProject(box[i].x, box[i].y, 0.f, modelView, projection, viewport, &wx, &wy, &wz) ||
            !std::isfinite(wx) || !std::isfinite(wy))
            return;
        // Swaps the axes and drops the fraction of the logical x only: window point (120.5, 200.7)
        // is stored as (200, 120.5).
        corners[i] = {std::trunc(wy), wx};
    }
    m_corners = corners;
    m_boxValid = true;
}

bool XPRTexture::pointInRect(float x, float y) const
{
    if (s_xprInstance && s_xprInstance->m_state == cXPR::kStateUnloading)
        return false;
    if (!m_boxValid)
        return false;
    // The triangles share the diagonal from corner 1 to corner 2, so the test also holds for the
    // slanted outline of a turned cover.
    const Corner* c = m_corners.data();
    return pointInTriangle(x, y, c[0].x, c[0].y, c[1].x, c[1].y, c[2].x, c[2].y) ||
           pointInTriangle(x, y, c[1].x, c[1].y, c[3].x, c[3].y, c[2].x, c[2].y);
}

} // namespace xpr
