/*
 * Collects textured quads into parallel arrays and later draws them in one pass, and also offers
 * immediate draws for single shapes. paintModule fills one slot across the arrays; Flush reads the
 * slots back in the same order between BeginRendering and EndRendering, then resets the count. The
 * immediate draws skip the batch: DrawState borrows the client arrays around them, and they take
 * their colour from setColor, except DrawCircle, which is given one. Because they reach GL at
 * once, they land beneath quads that are still waiting for a Flush.
 */
#include "promotion/src/drawing/Graphics2D.h"

#include "promotion/src/XPRAD.h"
#include "promotion/src/cXPR.h"
#include "promotion/src/drawing/internal/TextureBindingGuard.h"
#include "promotion/src/util/XPRMemory.h"

#include <GLES/gl.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace xpr
{
namespace
{
// Width and height are swapped on purpose: the portrait screen's long side runs along the
// landscape surface's width.
constexpr float kSurfaceWidth = static_cast<float>(XPRAD::kLogicalHeight); // the landscape surface, units
constexpr float kSurfaceHeight = static_cast<float>(XPRAD::kLogicalWidth);
constexpr float kNear = -100.f;
constexpr float kFar = 1000.f;
constexpr float kTurn = -90.f; // degrees about z: portrait onto landscape
constexpr float kClearGrey = 0.8f;
constexpr float kPanelDim = 0.5f; // colour factor while the message panel is shown
constexpr float kByteScale = 255.f;
constexpr int kOpaqueByte = 255;
constexpr float kCirclePi = 3.1416f;
constexpr int kFanPoints = 4;

// Clamps before narrowing to the batch's 16-bit vertices. A plain cast of 40,000 would wrap to
// -25,536 and throw the corner to the far side of the screen; here it becomes 32,767.
int16_t Coord(int v)
{
    return static_cast<int16_t>(std::clamp(v, static_cast<int>(std::numeric_limits<int16_t>::min()),
                                           static_cast<int>(std::numeric_limits<int16_t>::max())));
}

// The client arrays and 2D texturing of one unbatched draw: set as asked
// while it lives, then as they were.
class DrawState
{
public:
    // The initialiser list reads the four current states before the body changes one of them,
    // which is what lets the destructor put them back. Array pointers are not saved, so a draw has
    // to set its own.
    DrawState(bool textured, bool texCoords)
        : m_texture(glIsEnabled(GL_TEXTURE_2D)), m_vertices(glIsEnabled(GL_VERTEX_ARRAY)),
          m_texCoords(glIsEnabled(GL_TEXTURE_COORD_ARRAY)), m_colors(glIsEnabled(GL_COLOR_ARRAY))
    {
        Set(GL_TEXTURE_2D, textured, false);
        Set(GL_VERTEX_ARRAY, true, true);
        Set(GL_TEXTURE_COORD_ARRAY, texCoords, true);
        Set(GL_COLOR_ARRAY, false, true);
    }
    ~DrawState()
    {
        Set(GL_TEXTURE_2D, m_texture, false);
        Set(GL_VERTEX_ARRAY, m_vertices, true);
        Set(GL_TEXTURE_COORD_ARRAY, m_texCoords, true);
        Set(GL_COLOR_ARRAY, m_colors, true);
    }
    // A copy would restore the same states a second time, at a later and possibly wrong moment.
    DrawState(const DrawState&) = delete;
    DrawState& operator=(const DrawState&) = delete;

private:
    static void Set(GLenum what, bool on, bool clientArray)
    {
        if (clientArray)
            on ? glEnableClientState(what) : glDisableClientState(what);
        else
            on ? glEnable(what) : glDisable(what);
    }
    bool m_texture;
    bool m_vertices;
    bool m_texCoords;
    bool m_colors;
};
} // namespace

// The object can exist while some of its arrays are null, so construction alone proves nothing.
// Allocated decides, and deleting the half-made object releases the arrays that were made.
Graphics2D* Graphics2D::Create()
{
    Graphics2D* graphics = new (NEW_XPR) Graphics2D();
    if (graphics && !graphics->Allocated())
    {
        delete graphics;
        return nullptr;
    }
    return graphics;
}

Graphics2D::~Graphics2D() = default;

void Graphics2D::paintModule(const ModuleQuad& quad)
{
    // Checked before the slot is taken, so the highest index used is 3,998, inside arrays of 4,000
    // entries.
    if (m_quadCount >= kMaxHeldQuads)
        return;
    const int q = m_quadCount++;
    const int16_t x0 = Coord(quad.x);
    const int16_t y0 = Coord(quad.y);
    // The sum is made in int and clamped afterwards. With x = 32,000 and width = 1,000 the right
    // edge is held at 32,767, while the texture coordinates stay whole, so the image is squeezed
    // rather than cropped.
    const int16_t x1 = Coord(quad.x + quad.width);
    const int16_t y1 = Coord(quad.y + quad.height);
    const int16_t corners[kVerticesPerQuad][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    // Twelve shorts per quad, four corners of x, y, z: quad 2 starts at element 24.
    int16_t* v = &m_vertices[static_cast<size_t>(q) * kVerticesPerQuad * 3];
    for (const auto& corner : corners)
    {
        *v++ = corner[0];
        *v++ = corner[1];
        *v++ = 0;
    }
    TexQuadrateFixed& uv = m_texCoords[q];
    uv.points[0] = {quad.left, quad.top};
    uv.points[1] = {quad.right, quad.top};
    uv.points[2] = {quad.right, quad.bottom};
    uv.points[3] = {quad.left, quad.bottom};
    m_textures[q] = quad.texture;
    m_colors[q] = quad.color & 0xFFFFFFu;
    m_flags[q] = quad.hasAlpha ? kAlphaFlag : 0u;
    m_alphas[q] = quad.hasAlpha ? quad.alpha : 1.f;
    // Without vertex colours the slot keeps whatever an earlier quad left there; this zero stops
    // Flush from reading it.
    m_hasVertexColors[q] = quad.vertexColors ? 1 : 0;
    if (quad.vertexColors)
        std::copy(quad.vertexColors, quad.vertexColors + kVerticesPerQuad,
                  &m_vertexColors[static_cast<size_t>(q) * kVerticesPerQuad]);
}

// The transforms apply to a point in reverse order of the calls: the turn maps (x, y) to (y, -x),
// then the translation adds 320 to the second value. Point (100, 50) becomes (50, -100), then (50,
// 220). glOrthof gets bottom = 320 and top = 0, so y grows downwards on the surface too.
void Graphics2D::BeginRendering()
{
    GLint mode = GL_MODELVIEW;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    m_savedMatrixMode = mode;
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glViewport(0, 0, SCREEN_HEIGHT_SCALE, SCREEN_WIDTH_SCALE);
    glOrthof(0.f, kSurfaceWidth, kSurfaceHeight, 0.f, kNear, kFar);
    glTranslatef(0.f, kSurfaceHeight, 0.f);
    glRotatef(kTurn, 0.f, 0.f, 1.f);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_ALPHA_TEST);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

// glPopMatrix works on the stack of the current mode, so each mode is selected before its pop. The
// viewport, tests, blending and vertex array set by BeginRendering stay as they are.
void Graphics2D::EndRendering()
{
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glMatrixMode(static_cast<GLenum>(m_savedMatrixMode));
}

// An empty batch still runs the begin and end pair, and so still sets their GL state.
void Graphics2D::Flush()
{
    BeginRendering();
    if (m_quadCount > 0)
    {
        TextureBindingGuard binding;
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glEnable(GL_TEXTURE_2D);
        // The pointers cover the whole batch and are set once; each quad's indices pick its own
        // vertices out of them.
        glVertexPointer(3, GL_SHORT, 0, m_vertices.get());
        glColorPointer(4, GL_FLOAT, 0, m_vertexColors.get());
        glTexCoordPointer(2, GL_FIXED, 0, m_texCoords.get());
        glEnable(GL_BLEND);
        const float dim = IsMessagePanelShown() ? kPanelDim : 1.f;
        for (int q = 0; q < m_quadCount; ++q)
        {
            // Neighbouring quads with the same texture share one bind: textures A, A, B need two.
            // Sorting the quads to save more would change which one is painted on top.
            if (q == 0 || m_textures[q] != m_textures[q - 1])
                glBindTexture(GL_TEXTURE_2D, m_textures[q]);
            // Every quad with the alpha flag is drawn with its own alpha.
            const float alpha = (m_flags[q] & kAlphaFlag) ? m_alphas[q] : 1.f;
            // SplitColor expects alpha in the low byte, so the colour moves up by 8 bits: 0xFF8000
            // becomes 0xFF800000, giving red 1, green about 0.5 and blue 0. The resulting alpha of
            // 0 is ignored in favour of the one chosen above.
            const VertexColorFloat c = SplitColor(m_colors[q] << 8);
            glColor4f(c.red * dim, c.green * dim, c.blue * dim, alpha);
            // Enabled for this draw alone; left on, the next quad would take its colours from the
            // array even if its slot holds old ones.
            if (m_hasVertexColors[q])
                glEnableClientState(GL_COLOR_ARRAY);
            glDrawElements(GL_TRIANGLES, kIndicesPerQuad, GL_UNSIGNED_SHORT,
                           &m_indices[static_cast<size_t>(q) * kIndicesPerQuad]);
            if (m_hasVertexColors[q])
                glDisableClientState(GL_COLOR_ARRAY);
            // After a draw with the colour array enabled, GL leaves the current colour undefined,
            // so it is set to a known white.
            glColor4f(1.f, 1.f, 1.f, 1.f);
        }
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    EndRendering();
    m_quadCount = 0;
}

void Graphics2D::ClearScreen()
{
    // glClear obeys the colour mask, so alpha writes must be on first or the old alpha would
    // survive the clear. Turning them off afterwards keeps the surface's alpha at 1 whatever is
    // blended onto it.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(kClearGrey, kClearGrey, kClearGrey, 1.f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
}

void Graphics2D::DrawTexture(unsigned int texture, int x, int y, int width, int height,
                             const TexQuadrateFloat& coords, int alpha)
{
    const float fx0 = static_cast<float>(x);
    const float fy0 = static_cast<float>(y);
    const float fx1 = static_cast<float>(x + width);
    const float fy1 = static_cast<float>(y + height);
    const float corners[kVerticesPerQuad * 2] = {fx0, fy0, fx1, fy0, fx1, fy1, fx0, fy1};
    TextureBindingGuard binding;
    DrawState state(true, true);
    glBindTexture(GL_TEXTURE_2D, texture);
    glVertexPointer(2, GL_FLOAT, 0, corners);
    glTexCoordPointer(2, GL_FLOAT, 0, coords.points);
    // 255 stands for the current colour's alpha, and 128 gives about 0.5. Just the low byte
    // counts, so 256 draws fully transparent.
    const float a = alpha == kOpaqueByte ? m_alpha : static_cast<float>(alpha & 0xFF) / kByteScale;
    glColor4f(m_red, m_green, m_blue, a);
    glDrawArrays(GL_TRIANGLE_FAN, 0, kVerticesPerQuad);
    glColor4f(1.f, 1.f, 1.f, 1.f);
}

// points must hold 2 x count floats. With the colour and texture coordinate arrays off, the colour
// passed here applies to the whole shape.
void Graphics2D::DrawUntextured(unsigned int mode, const float* points, int count, float red, float green,
                                float blue, float alpha)
{
    DrawState state(false, false);
    glVertexPointer(2, GL_FLOAT, 0, points);
    glColor4f(red, green, blue, alpha);
    glDrawArrays(static_cast<GLenum>(mode), 0, count);
    glColor4f(1.f, 1.f, 1.f, 1.f);
}

void Graphics2D::DrawLine(int x1, int y1, int x2, int y2)
{
    const float points[] = {static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2),
                            static_cast<float>(y2)};
    DrawUntextured(GL_LINES, points, 2, m_red, m_green, m_blue, m_alpha);
}

void Graphics2D::DrawRect(int x, int y, int width, int height)
{
    const float x0 = static_cast<float>(x);
    const float y0 = static_cast<float>(y);
    const float x1 = static_cast<float>(x + width);
    const float y1 = static_cast<float>(y + height);
    // Corners run around the edge, so the line loop closes the fourth side itself.
    const float points[] = {x0, y0, x1, y0, x1, y1, x0, y1};
    DrawUntextured(GL_LINE_LOOP, points, kVerticesPerQuad, m_red, m_green, m_blue, m_alpha);
}

void Graphics2D::FillRect(int x, int y, int width, int height)
{
    FillRectPointToPoint(x, y, x + width, y + height);
}

void Graphics2D::FillRectPointToPoint(int x1, int y1, int x2, int y2)
{
    const float x0 = static_cast<float>(x1);
    const float y0 = static_cast<float>(y1);
    const float x3 = static_cast<float>(x2);
    const float y3 = static_cast<float>(y2);
    const float points[] = {x0, y0, x3, y0, x3, y3, x0, y3};
    DrawUntextured(GL_TRIANGLE_FAN, points, kVerticesPerQuad, m_red, m_green, m_blue, m_alpha);
}

// Splits the disc into fans of at most two segments that share the centre. For points = 10 there
// are 8 segments of 45 degrees, drawn as four pieces starting at k = 0, 2, 4 and 6. Five points,
// giving a triangle, is the smallest count that encloses an area.
void Graphics2D::DrawCircle(int radius, int points, int x, int y, uint32_t color)
{
    // Also keeps segments at 1 or more, so the division in perimeter is never by zero.
    if (points < 3)
        return;
    const int segments = points - 2; // perimeter points 0 .. segments, the last one closing the disc
    const float r = static_cast<float>(radius);
    const float cx = static_cast<float>(x);
    const float cy = static_cast<float>(y);
    auto perimeter = [&](int k, float* out)
    {
        const float angle = static_cast<float>(2 * k) * kCirclePi / static_cast<float>(segments);
        out[0] = cx + r * std::cos(angle);
        out[1] = cy + r * std::sin(angle);
    };
    const VertexColorFloat c = SplitColor(color);
    // Written once, because the pieces overwrite just the entries after it.
    m_fan[0] = cx;
    m_fan[1] = cy;
    for (int k = 0; k < segments; k += kFanPoints - 2)
    {
        // An odd segment count leaves one for the last piece: with 7, the piece at k = 6 has a
        // single segment and three vertices.
        const int pieceSegments = std::min(kFanPoints - 2, segments - k);
        // The end point is included, so neighbouring pieces meet without a gap: the first covers
        // points 0 to 2, the second 2 to 4.
        for (int p = 0; p <= pieceSegments; ++p)
            perimeter(k + p, &m_fan[2 * (p + 1)]);
        DrawUntextured(GL_TRIANGLE_FAN, m_fan, pieceSegments + 2, c.red, c.green, c.blue, c.alpha);
    }
}

} // namespace xpr
